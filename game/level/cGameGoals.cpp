/*
 * Turns what happens in the level into progress on the task's goals, shows it on the goal board
 * and derives the level's grade. An event first raises a tally in mStats, then runs through
 * mGoals; a goal that accepts it sends a flyer to its board place, and the flyer's arrival raises
 * that goal's arrived count. UpdateGoals ticks the goals with mStats and posts the messages for
 * those won or lost. The urgency and pick methods read the same progress to favour goals with much
 * left to do. InitGoalProgress must come first, and the position in mGoals identifies a goal from
 * then on.
 */
#include "engine/graphics/Image.h"
#include "engine/graphics/MemoryImage.h"
#include "game/level/cGame.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/cEmitShape.h"
#include "game/objects/cParticleEmitter.h"
#include "game/objects/cPoolEffect.h"
#include "game/services/SceneView.h"
#include "game/world/GameImages.h"
#include "game/world/OrderKinds.h"
#include "game/world/ServiceGrade.h"
#include "game/world/cGameData.h"
#include "game/world/cTask.h"
#include "game/world/cTaskGoal.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// Share of the goal still to do, in percent: 6 of 8 counted gives 2 * 100 / 8 = 25. Multiplying
// first keeps the integer division from dropping the fraction too early. A goal with no count
// weighs 0 instead of dividing by zero.
std::int32_t Weight(const cGoalProgress& goal) {
    const std::int32_t count = goal.goal->count;
    return count > 0 ? (count - goal.counted) * 100 / count : 0;
}

// A goal may still be running after its count is reached, so both are tested; such a goal should
// no longer attract customers or orders.
bool IsOpen(const cGoalProgress& goal, std::int32_t type) {
    return goal.IsRunning() && goal.goal->type == type && goal.counted < goal.goal->count;
}

} // namespace

// Needs mTask. Flyers carry the index given here, so the list must keep its order while they are
// under way.
void cGame::InitGoalProgress() {
    mGoals.clear();
    const auto count = static_cast<std::int32_t>(mTask->goals.size());
    for (std::int32_t i = 0; i < count; ++i)
        mGoals.emplace_back(mTask->goals[static_cast<std::size_t>(i)], i, count);
}

// True for an empty list as well, since no goal is running then.
bool cGame::AreGoalsSettled() const {
    return std::none_of(mGoals.begin(), mGoals.end(), [](const cGoalProgress& g) { return g.IsRunning(); });
}

void cGame::UpdateGoals() {
    for (std::size_t i = 0; i < mGoals.size(); ++i) {
        // A positive result means the goal is won, a negative one that it is lost, and zero
        // changes nothing here. A lost goal leaves mGoalGrade as it was.
        const std::int32_t result = mGoals[i].Tick(mStats);
        if (result > 0) {
            OnGoalCompleted(static_cast<std::int32_t>(i));
        } else if (result < 0) {
            PostLevelMessage(cLevelMessage::kLoose, 0);
            BurstAtGoal(mGoals[i].boardX, mGoals[i].boardY);
        }
    }
}

// The grade depends on how many goals the task has. A single goal gives 3 at once. Of two, the
// first raises 0 to 2 and the second finds 2 and gives 1 | 2 = 3, so grade 1 is skipped. With
// more, each goal adds one, up to 3.
void cGame::OnGoalCompleted(std::int32_t goal) {
    switch (mGoals.size()) {
        case 1:
            mGoalGrade = 3;
            break;
        case 2:
            mGoalGrade = (mGoalGrade > 1 ? 1 : 0) | 2;
            break;
        default:
            mGoalGrade = std::min(mGoalGrade + 1, 3);
            break;
    }
    // The grade doubles as the message kind. As lower kinds are shown first, two grades reached in
    // the same tick appear in rising order.
    if (mGoalGrade >= 1 && mGoalGrade <= 3)
        PostLevelMessage(mGoalGrade, 0);
    const cGoalProgress& progress = mGoals[static_cast<std::size_t>(goal)];
    BurstAtGoal(progress.boardX, progress.boardY);
}

// Customer goals take any kind, while kSimCustomer goals take only the kind they name. A kind
// outside mStats.kinds is left out of the tally but still goes through the goals.
void cGame::CountKindGoals(std::int32_t kind, std::int32_t result, std::int32_t mood, FloatPoint at) {
    if (kind >= 0 && static_cast<std::size_t>(kind) < mStats.kinds.size())
        ++mStats.kinds[static_cast<std::size_t>(kind)];
    for (std::size_t i = 0; i < mGoals.size(); ++i) {
        cGoalProgress& goal = mGoals[i];
        const auto index = static_cast<std::int32_t>(i);
        if (goal.goal->type == cTaskGoal::kCustomer) {
            if (goal.CountStreak(result, mood))
                FlyToGoal(index, at, GameImageOf(GameImage::GoalCustomer), 1.0f);
        } else if (goal.goal->type == cTaskGoal::kSimCustomer) {
            // The goal is told of every kind, the wrong ones too, before the match is tested.
            // CountStreak then runs only for the right kind.
            goal.TrackIndex(kind);
            if (kind == goal.goal->index && goal.CountStreak(result, mood)) {
                // The icon may stay null when the kind has no prototype in this level; the flyer
                // is started all the same.
                Image* icon = nullptr;
                if (kind >= 0 && static_cast<std::size_t>(kind) < mKinds.size())
                    if (const cGenericProto* proto = FindLevelProto(mKinds[static_cast<std::size_t>(kind)]))
                        icon = proto->GetIconImage();
                FlyToGoal(index, at, icon, 1.0f);
            }
        }
    }
}

void cGame::CountFoodGoals(std::int32_t food, std::int32_t result, std::int32_t mood, FloatPoint at) {
    if (food >= 0 && food < 6)
        ++mStats.foods[static_cast<std::size_t>(food)];
    for (std::size_t i = 0; i < mGoals.size(); ++i) {
        cGoalProgress& goal = mGoals[i];
        if (goal.goal->type != cTaskGoal::kFood)
            continue;
        // Must come before the comparison, so that the goal also hears of foods it does not want.
        goal.TrackIndex(food);
        if (food != goal.goal->index || !goal.CountStreak(result, mood))
            continue;
        const cEpisodeFood* dish = FindLevelFood(food);
        Image* image = dish != nullptr ? dish->image : nullptr;
        float scale = 1.0f;
        if (image != nullptr) {
            // Fits the picture's longer side to 60 pixels: a cel of 120 by 80 gets scale 0.5, one
            // of 30 by 20 gets 2. A missing or zero-sized image keeps scale 1.
            const std::int32_t larger = std::max(image->GetCelWidth(), image->GetCelHeight());
            scale = larger > 0 ? 60.0f / static_cast<float>(larger) : 1.0f;
        }
        FlyToGoal(static_cast<std::int32_t>(i), at, image, scale);
    }
}

void cGame::CountOrderGoals(std::int32_t order, std::int32_t result, std::int32_t mood, FloatPoint at) {
    // The tally keeps the order kind as it came in, so a dish brought back is counted under its
    // own kind here even if a food goal accepts it below.
    if (order >= 0 && order < kOrderKindCount)
        ++mStats.orders[static_cast<std::size_t>(order)];
    for (std::size_t i = 0; i < mGoals.size(); ++i) {
        cGoalProgress& goal = mGoals[i];
        if (goal.goal->type != cTaskGoal::kOrder)
            continue;
        // A dish brought back counts as the food it is.
        const std::int32_t c = goal.goal->index == kOrderFood && order == kOrderFoodBack ? kOrderFood : order;
        goal.TrackIndex(c);
        if (c == goal.goal->index && goal.CountStreak(result, mood))
            FlyToGoal(static_cast<std::int32_t>(i), at,
                      gGameData != nullptr ? gGameData->GetOrderImage(goal.goal->index) : nullptr, 1.0f);
    }
}

void cGame::CountGroupGoals(std::int32_t resultA, std::int32_t resultB, std::int32_t moodA, std::int32_t moodB,
                            FloatPoint at) {
    // The pair's grade: bad when either was, good when both were.
    std::int32_t e = resultA < kGradeNeutral || resultB < kGradeNeutral ? kGradeBad : kGradeNeutral;
    if (resultA > kGradeNeutral && resultB > kGradeNeutral)
        e = kGradeGood;
    // The moods are joined by the same rule into -1, 0 or 1.
    std::int32_t m = 0;
    if (moodA < 0 || moodB < 0)
        m = -1;
    else if (moodA > 0 && moodB > 0)
        m = 1;
    for (std::size_t i = 0; i < mGoals.size(); ++i)
        if (mGoals[i].goal->type == cTaskGoal::kGroup && mGoals[i].CountStreak(e, m))
            FlyToGoal(static_cast<std::int32_t>(i), at, GameImageOf(GameImage::Group), 1.0f);
}

// Goals for happy dances count runs, other dance goals count each dance. With a combo of 3, three
// happy dances in a row add one and the run starts again; a mood of 0 or below breaks it.
void cGame::CountDanceGoals(std::int32_t mood, FloatPoint at) {
    ++mStats.dances;
    for (std::size_t i = 0; i < mGoals.size(); ++i) {
        cGoalProgress& goal = mGoals[i];
        if (goal.goal->type != cTaskGoal::kDance)
            continue;
        if (goal.goal->emotion == cTaskGoal::kHappy) {
            if (mood <= 0) {
                goal.happyStreak = 0;
                continue;
            }
            if (++goal.happyStreak < goal.goal->combo)
                continue;
            goal.happyStreak = 0;
        }
        ++goal.counted;
        FlyToGoal(static_cast<std::int32_t>(i), at, GameImageOf(GameImage::Dance), 1.0f);
    }
}

void cGame::CountComboGoals(std::int32_t combo, std::int32_t result, std::int32_t mood, FloatPoint at) {
    if (combo >= 0 && combo < 12)
        ++mStats.comboLengths[static_cast<std::size_t>(combo)];
    // No type is tested here, unlike in the other loops; CountCombo is asked for each goal.
    for (std::size_t i = 0; i < mGoals.size(); ++i)
        if (mGoals[i].CountCombo(combo, result, mood))
            FlyToGoal(static_cast<std::int32_t>(i), at, GameImageOf(GameImage::Combo), 1.0f);
}

// Takes the open goal with the most left, not a sum. The 20 on top lifts even a nearly finished
// goal: 50 percent left gives 70. Zero means there is nothing to favour.
std::int32_t cGame::GetKindGoalUrgency(std::int32_t type) const {
    std::int32_t most = 0;
    for (const cGoalProgress& goal : mGoals)
        if (IsOpen(goal, type))
            most = std::max(most, Weight(goal));
    return most > 0 ? most + 20 : 0;
}

// Draws among the open goals by weight, so the one furthest behind is the likeliest. Null means no
// goal of this type is open, and a single one is returned without using up a random number.
const cTaskGoal* cGame::PickKindGoal(std::int32_t type) const {
    std::vector<const cGoalProgress*> open;
    std::int32_t total = 0;
    for (const cGoalProgress& goal : mGoals)
        if (IsOpen(goal, type)) {
            open.push_back(&goal);
            total += Weight(goal);
        }
    if (open.empty())
        return nullptr;
    if (open.size() == 1)
        return open.front()->goal;
    const std::int32_t r = RandomBelow(total);
    std::int32_t sum = 0;
    // Adds up the weights until they reach the draw. With weights 75 and 25, a draw of 40 stops at
    // the first goal and one of 90 at the second.
    for (const cGoalProgress* goal : open) {
        sum += Weight(*goal);
        if (sum >= r)
            return goal->goal;
    }
    return open.back()->goal;
}

// As for the kinds, but a goal counts only if the level has an action for its order and that
// action's level lies within the bounds, both included.
std::int32_t cGame::GetOrderGoalUrgency(std::int32_t levelMin, std::int32_t levelMax) {
    std::int32_t most = 0;
    for (const cGoalProgress& goal : mGoals) {
        if (!IsOpen(goal, cTaskGoal::kOrder))
            continue;
        const cAction* action = mActions.FindByOrder(goal.goal->index);
        if (action != nullptr && action->level >= levelMin && action->level <= levelMax)
            most = std::max(most, Weight(goal));
    }
    return most > 0 ? most + 20 : 0;
}

cAction* cGame::PickOrderGoalAction(std::int32_t levelMin, std::int32_t levelMax) {
    // The weight is kept beside the action, since the action alone does not lead back to its goal.
    std::vector<std::pair<cAction*, std::int32_t>> open;
    std::int32_t total = 0;
    for (const cGoalProgress& goal : mGoals) {
        if (!IsOpen(goal, cTaskGoal::kOrder))
            continue;
        cAction* action = mActions.FindByOrder(goal.goal->index);
        if (action != nullptr && action->level >= levelMin && action->level <= levelMax) {
            open.emplace_back(action, Weight(goal));
            total += Weight(goal);
        }
    }
    if (open.empty())
        return nullptr;
    if (open.size() == 1)
        return open.front().first;
    const std::int32_t r = RandomBelow(total);
    std::int32_t sum = 0;
    for (const auto& [action, weight] : open) {
        sum += weight;
        if (sum >= r)
            return action;
    }
    return open.back().first;
}

// The start is given in world coordinates and converted; the board place is used as it is. If no
// flyer is to be had, neither trail nor glows are started.
void cGame::FlyToGoal(std::int32_t goal, FloatPoint at, Image* image, float scale) {
    const cGoalProgress& progress = mGoals[static_cast<std::size_t>(goal)];
    const FloatPoint start = gSceneView.WorldToScreen(at);
    cFlyObject* flyer =
        AddFlyer(start, {static_cast<float>(progress.boardX), static_cast<float>(progress.boardY)}, 1.0f, nullptr, 0);
    if (flyer == nullptr)
        return;
    flyer->mMaxSpeed = 20.0f;
    flyer->mAcceleration = 0.07f;
    flyer->mImage = image;
    flyer->mScale = scale;
    // OnFlyArrived reads this index to know which goal to credit.
    flyer->mOwnerValue = goal;
    flyer->mTrail = StartFlyerTrail(start);
    StartFlyerGlows(*flyer, start);
}

// Returns null when no emitter is free, and the flyer then goes without a trail.
cParticleEmitter* cGame::StartFlyerTrail(FloatPoint start) {
    cParticleEmitter* trail = mParticles.FindFreeEmitter();
    if (trail == nullptr)
        return nullptr;
    trail->Start(-1, 100.0f, gFxRocketSpark, cEmitShape::Point(start.x, start.y),
                 cEmitShape::Ring(0.0f, 0.0f, 2.0f, 0.0f), 300, 200, 0);
    if (trail->templateCount < 5 && gFxRocketTrail != nullptr)
        trail->AddTemplate(gFxRocketTrail);
    static constexpr std::array<std::array<float, 3>, 6> kTints{
        {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {-1, -1, 0}, {0, -1, -1}, {-1, 0, -1}}};
    // The 6 must match the number of rows in kTints.
    trail->tintRange = kTints[static_cast<std::size_t>(RandomBelow(6))];
    return trail;
}

// The glows are optional: with one free effect only the first is started. They get opposite turns
// and are faded out in OnFlyArrived.
void cGame::StartFlyerGlows(cFlyObject& flyer, FloatPoint start) {
    constexpr float kTurn = 6.2831855f;
    const auto hue = [] { return RandomBelow(255); };
    if (cPoolEffect* first = mEffects.FindFree()) {
        // Each effect draws its to-colour's hue first.
        const std::int32_t to = hue();
        const std::int32_t from = hue();
        first->Start(mFlyerGlows[0], start, 1000, 0.0f, kTurn, 100.0f, 50.0f, {from, 128, 255, 32}, {to, 128, 255, 64},
                     cPoolEffect::kLoop);
        flyer.mFirstFollower = first;
    }
    if (cPoolEffect* second = mEffects.FindFree()) {
        // Drawn into locals in a fixed order; inside the call, the order of the arguments'
        // evaluation would be up to the compiler.
        const std::int32_t to = hue();
        const std::int32_t from = hue();
        second->Start(mFlyerGlows[1], start, 1000, 0.0f, -kTurn, 150.0f, -50.0f, {from, 128, 255, 64},
                      {to, 128, 255, 32}, cPoolEffect::kLoop);
        flyer.mSecondFollower = second;
    }
}

void cGame::OnFlyArrived(cFlyObject& flyer) {
    // Clears the lowest bit and keeps the others, so 3 becomes 2.
    if (flyer.mTrail != nullptr)
        flyer.mTrail->active &= static_cast<std::uint8_t>(~1u);
    for (cPoolEffect* glow : {flyer.mFirstFollower, flyer.mSecondFollower})
        if (glow != nullptr)
            glow->FadeTo({255, 255, 255, 0}, 100, 200.0f);
    const std::int32_t goal = flyer.mOwnerValue;
    // The range test leaves out flyers whose owner value is not a goal's index; they only have
    // their effects ended.
    if (goal >= 0 && static_cast<std::size_t>(goal) < mGoals.size())
        ++mGoals[static_cast<std::size_t>(goal)].arrived;
}

// Used for won and lost goals alike. Each of the three effects looks for its own free emitter and
// is skipped if there is none.
void cGame::BurstAtGoal(std::int32_t boardX, std::int32_t boardY) {
    const auto x = static_cast<float>(boardX);
    const auto y = static_cast<float>(boardY);
    if (cParticleEmitter* glow = mParticles.FindFreeEmitter())
        glow->Start(0, 1.0f, gFxGlowSpot, cEmitShape::Point(x, y), cEmitShape::Point(0.0f, 0.0f), 200, 0, 0);
    for (const cParticleTemplate* spark : {gFxFireworkSpark, gFxBombSpark})
        if (cParticleEmitter* burst = mParticles.FindFreeEmitter())
            burst->Start(100, 50.0f, spark, cEmitShape::Ring(x, y, 24.0f, 0.0f),
                         cEmitShape::Ring(0.0f, 0.0f, 1.5f, 0.0f), 500, 200, 0);
}

} // namespace Orvel

namespace Orvel {

// Changes only the tally. Goals can take it into account when UpdateGoals next passes mStats to
// them.
void cGame::CountAngryReaction() {
    ++mStats.patienceLosses;
}

void cGame::CountAngryDeparture(FloatPoint) {
    ++mStats.angryLeaves;
}

// Grades come first and moods second, each in the order of the two customers. No profile counter
// is raised here.
void cGame::ReportServedPair(std::int32_t grade0, std::int32_t grade1, std::int32_t mood0, std::int32_t mood1,
                             FloatPoint position) {
    CountGroupGoals(grade0, grade1, mood0, mood1, position);
}

void cGame::ReportOrder(std::int32_t orderId, std::int32_t grade, std::int32_t mood, FloatPoint position) {
    CountOrderGoals(orderId, grade, mood, position);
}

void cGame::ReportFood(std::int32_t food, std::int32_t grade, std::int32_t mood, FloatPoint position) {
    CountFoodGoals(food, grade, mood, position);
}

void cGame::ReportDance(std::int32_t mood, FloatPoint position) {
    CountDanceGoals(mood, position);
}

} // namespace Orvel
