/*
 * Follows one goal of a level from start to verdict. The counting methods raise the number of
 * events under the goal's emotion rule, while Tick runs the clock and compares the arrived events
 * with the target. An event that has been counted but has not arrived therefore does not finish
 * the goal yet. Once the state leaves kRunning, Tick returns 0.
 */
#include "game/level/cGoalProgress.h"

#include "game/level/cLevelStats.h"
#include "game/world/ServiceGrade.h"
#include "game/world/cTaskGoal.h"

#include <algorithm>

namespace Orvel {

namespace {
constexpr std::int32_t kBoardLeft = 520;
constexpr std::int32_t kBoardWidth = 330;
constexpr std::int32_t kBoardY = 730;
constexpr std::int32_t kTick = 10;
} // namespace

// Keeps a pointer to the definition, which must outlive this object. A time below 1 means no
// limit.
cGoalProgress::cGoalProgress(const cTaskGoal& definition, std::int32_t index, std::int32_t goalCount)
    : timer(definition.time < 1 ? kNoTimeLimit : definition.time), target(definition.count), goal(&definition) {
    // Centres each goal in an equal part of the board: three goals are 110 apart, at 575, 685 and
    // 795.
    const std::int32_t spacing = kBoardWidth / std::max(goalCount, 1);
    boardX = kBoardLeft + spacing / 2 + index * spacing;
    boardY = kBoardY;
}

std::int32_t cGoalProgress::Tick(const cLevelStats& stats) {
    if (state != kRunning)
        return 0;
    if (timer != kNoTimeLimit)
        timer = std::max(timer - kTick, 0);
    if (goal->type == cTaskGoal::kScore)
        counted = arrived = stats.scoreTotal;
    // This goal works the other way round: one loss fails it and running out of time completes it.
    // The loss is tested first, so one on the last tick still fails.
    if (goal->type == cTaskGoal::kNotLoose) {
        counted = arrived = stats.patienceLosses;
        if (arrived > 0) {
            state = kFailed;
            return -1;
        }
        if (timer == 0) {
            state = kDone;
            return 1;
        }
        return 0;
    }
    // Tested before the clock, so a target reached on the last tick counts as done.
    if (arrived >= target) {
        state = kDone;
        return 1;
    }
    if (timer == 0) {
        state = kFailed;
        return -1;
    }
    return 0;
}

bool cGoalProgress::Advance(std::int32_t& streak) {
    ++streak;
    // With combo 3 the third event in a row counts and the streak starts again; with 1 or less
    // each event counts.
    if (streak < goal->combo)
        return false;
    ++counted;
    streak = 0;
    return true;
}

bool cGoalProgress::CountStreak(std::int32_t result, std::int32_t mood) {
    switch (goal->emotion) {
        case cTaskGoal::kNoBad:
            if (result >= kGradeNeutral)
                return Advance(noBadStreak);
            noBadStreak = 0;
            return false;
        case cTaskGoal::kGood:
            if (result > kGradeNeutral)
                return Advance(goodStreak);
            goodStreak = 0;
            return false;
        case cTaskGoal::kHappy:
            if (mood > 0)
                return Advance(happyStreak);
            happyStreak = 0;
            return false;
        default:
            return Advance(plainStreak);
    }
}

bool cGoalProgress::CountCombo(std::int32_t comboCount, std::int32_t result, std::int32_t mood) {
    if (goal->type != cTaskGoal::kCombo)
        return false;
    const std::int32_t length = goal->combo;
    // A set length must match exactly, so a chain growing from 3 to 4 counts once for length 3.
    // Without one, each step from 2 upwards qualifies.
    if (length > 1 ? comboCount != length : comboCount < 2)
        return false;
    bool counts = false;
    switch (goal->emotion) {
        case cTaskGoal::kNoBad:
            counts = result >= kGradeNeutral;
            // The streak is cleared whether or not the combo counts.
            noBadStreak = 0;
            break;
        case cTaskGoal::kGood:
            counts = result > kGradeNeutral;
            goodStreak = 0;
            break;
        case cTaskGoal::kHappy:
            counts = mood > 0;
            happyStreak = 0;
            break;
        default:
            counts = true;
            plainStreak = 0;
            break;
    }
    if (counts)
        ++counted;
    return counts;
}

bool cGoalProgress::CompleteIfUnharmed() {
    if (state != kRunning || goal->type != cTaskGoal::kNotLoose)
        return false;
    state = kDone;
    return true;
}

void cGoalProgress::TrackIndex(std::int32_t index) {
    if (index != lastIndex)
        goodStreak = happyStreak = noBadStreak = plainStreak = 0;
    lastIndex = index;
}

} // namespace Orvel
