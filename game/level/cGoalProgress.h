#pragma once

#include <cstdint>

namespace Orvel {

class cTaskGoal;
struct cLevelStats;

// One goal of the running level while it is played: its state, its time left, the events
// counted and those whose icon has reached the goal board, and the streaks of its emotion rule.
struct cGoalProgress {
    static constexpr std::int32_t kRunning = 0;
    static constexpr std::int32_t kDone = 1;
    static constexpr std::int32_t kFailed = 2;
    static constexpr std::int32_t kNoTimeLimit = -1;

    cGoalProgress(const cTaskGoal& definition, std::int32_t index, std::int32_t goalCount);

    // One 10 ms tick: 1 completed now, -1 failed now, 0 otherwise.
    std::int32_t Tick(const cLevelStats& stats);
    // An accepted event under the goal's emotion rule; true when it counted.
    bool CountStreak(std::int32_t result, std::int32_t mood);
    // A combo of the given length for a combo goal; true when it counted.
    bool CountCombo(std::int32_t comboCount, std::int32_t result, std::int32_t mood);
    // At time-out a running not_loose goal is done; true when it was.
    bool CompleteIfUnharmed();
    // A last-index rule: another index than the last one restarts the streaks.
    void TrackIndex(std::int32_t index);
    bool IsRunning() const { return state == kRunning; }
    // +1 done, -1 failed, 0 running.
    std::int32_t Sign() const { return state == kDone ? 1 : (state == kFailed ? -1 : 0); }

    std::int32_t state = kRunning;
    std::int32_t timer = kNoTimeLimit;
    std::int32_t counted = 0;
    std::int32_t arrived = 0;
    std::int32_t target = 0;
    const cTaskGoal* goal = nullptr;
    std::int32_t boardX = 0;
    std::int32_t boardY = 0;
    std::int32_t goodStreak = 0;
    std::int32_t happyStreak = 0;
    std::int32_t noBadStreak = 0;
    std::int32_t plainStreak = 0;
    std::int32_t lastIndex = -1;

private:
    bool Advance(std::int32_t& streak);
};

} // namespace Orvel
