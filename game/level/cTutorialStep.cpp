/*
 * Decides when one help step of the tutorial starts, when it ends and which step follows it. Load
 * fills a step from its INI text. Accepts then tests a game event against the step's start rule,
 * and Advances tests later events against its end rule, handing back either the chain successor or
 * a step looked up by name through the manager. The two share state: gTutorialPause is raised by
 * one and lowered by the other, and mTarget, stored at the start of the menu step, is needed to
 * choose its follow-up. SetShownIfLast and SetChainShown finally record a chain in the profile.
 */
#include "game/level/cTutorialStep.h"

#include <array>

#include "game/level/cTutorial.h"
#include "game/level/cTutorialEvent.h"
#include "game/level/cTutorialMenuTarget.h"
#include "game/services/GameHelpers.h"
#include "game/services/sProfile.h"
#include "game/world/TutorialCode.h"
#include "game/world/cAction.h"
#include "game/world/cChargeItem.h"
#include "game/world/cObject.h"

namespace Orvel {

namespace {

// The position of a name is the step's index everywhere: in the Step values, in the minigame code
// table and in the profile's mTutorialShown. Inserting or reordering a name shifts all of these,
// so they have to change together.
constexpr std::array<std::string_view, cTutorialStep::kEventCount> kEventNames = {
    "pre_intro",          "pre_select",         "pre_number",
    "pre_start",          "pre_cancel0",        "pre_cancel1",
    "pre_reselect",       "pre_cancel2",        "pre_cancel3",
    "pre_rating0",        "pre_rating1",        "game_goal",
    "game_score",         "game_clock",         "game_start_table",
    "game_start_food",    "game_reaction_good", "game_reaction_neutral",
    "game_reaction_bad",  "game_bill",          "game_clear",
    "game_food_again",    "game_fruits_charge", "game_fruits_recharge",
    "game_phone_empty",   "game_happy",         "game_angry",
    "game_combo0",        "game_dance",         "mini_menu",
    "mini_menu_complete", "mini_menu_process",  "mini_menu_incomplete",
    "mini_tea",           "mini_blender",       "mini_fish",
    "mini_pelmen",        "mini_carver",        "mini_origami",
    "mini_money",         "mini_flowers",       "mini_pan",
    "mini_bento",         "mini_cookies",       "mini_icecreem",
    "mini_shashlik",      "shop_buy",           "shop_stars",
    "shop_location",
};

// Step indexes with a rule of their own.
enum Step : std::int32_t {
    // Each value must equal the position of its name in kEventNames, for example kBill = 19 for
    // "game_bill". The indexes left out (10, 12, 13 and 33 to 45) are handled by the default
    // branches and the minigame range test.
    kPreIntro = 0,
    kPreSelect = 1,
    kPreNumber = 2,
    kPreStart = 3,
    kPreCancel0 = 4,
    kPreCancel1 = 5,
    kPreReselect = 6,
    kPreCancel2 = 7,
    kPreCancel3 = 8,
    kPreRating0 = 9,
    kGameGoal = 11,
    kStartTable = 14,
    kStartFood = 15,
    kReactionGood = 16,
    kReactionNeutral = 17,
    kReactionBad = 18,
    kBill = 19,
    kClear = 20,
    kFoodAgain = 21,
    kFruitsCharge = 22,
    kFruitsRecharge = 23,
    kPhoneEmpty = 24,
    kHappy = 25,
    kAngry = 26,
    kCombo0 = 27,
    kDance = 28,
    kMiniMenu = 29,
    kMenuComplete = 30,
    kMenuProcess = 31,
    kMenuIncomplete = 32,
    kShopBuy = 46,
    kShopStars = 47,
    kShopLocation = 48,
};

// The code the menu minigame's dialog raises on opening.
constexpr std::int32_t kMenuAppeared = 4;

// The minigame steps 33..45 and the codes of the dialogs that start them.
constexpr std::array<std::int32_t, 13> kMinigameCodes = {16, 6, 13, 7, 12, 15, 8, 9, 5, 17, 14, 10, 11};
// The step at index i uses entry i - 33 of the table. For "mini_bento", index 42, that is entry 9,
// code 17.
constexpr std::int32_t kFirstMinigameStep = 33;

// Order ids of the wishes some steps explain.
constexpr std::int32_t kStepOrderTable = 0;
constexpr std::int32_t kStepOrderFood = 1;
// These ids are compared with p1 of wish events and are a separate numbering from Step: order 8
// belongs to step 19, kBill.
constexpr std::int32_t kStepOrderBill = 8;
constexpr std::int32_t kStepOrderFruits = 9;
constexpr std::int32_t kStepOrderFoodAgain = 10;
constexpr std::int32_t kStepOrderClear = 11;
constexpr std::int32_t kStepOrderPhone = 17;

// The null checks run before the owner's name is read, so an event without a wish, or a wish
// without an owner, simply does not match.
bool IsFruitBowl(const cAction* wish) {
    return wish != nullptr && wish->owner != nullptr && wish->owner->GetName() == "fruit1";
}

} // namespace

std::int32_t cTutorialStep::EventIndex(std::string_view name) {
    for (std::size_t i = 0; i < kEventNames.size(); ++i) {
        if (kEventNames[i] == name)
            return static_cast<std::int32_t>(i);
    }
    // A caller cannot tell an unknown name from a real "pre_intro", so a mistyped name silently
    // selects step 0.
    return kPreIntro;
}

void cTutorialStep::Load(std::string_view file, const cTutorialImages& images) {
    mName = ReadIniString(file, "main", "name");
    mIndex = EventIndex(mName);
    const std::string autoName = ReadIniString(file, "main", "auto");
    // The empty name has to be caught first, because EventIndex would turn it into 0 and chain the
    // step to "pre_intro". kNone is 49, one past the last valid index. Only the index is stored
    // here; mNextStep and mPreviousStep are not touched.
    mAuto = autoName.empty() ? kNone : EventIndex(autoName);
    mFlags = 0;
    if (ReadIniInt(file, "main", "pause") != 0)
        mFlags |= kPause;
    if (ReadIniInt(file, "main", "next") != 0)
        mFlags |= kNext;
    // Emptied first so that loading a step again replaces its arrows instead of adding to them.
    mArrows.clear();
    // Sections are read as point0, point1 and so on until one has no x0. A gap ends the list: with
    // point0 and point2 present, only point0 is loaded.
    for (std::int32_t i = 0;; ++i) {
        const std::string section = "point" + std::to_string(i);
        // The text is tested, not the number, so an arrow whose x0 is 0 still counts.
        if (ReadIniString(file, section, "x0").empty())
            break;
        cTutorialArrow& arrow = mArrows.emplace_back();
        arrow.Load(file, section);
    }
    // Comes after the flags are read, since the message is told whether the step has kNext.
    mMessage.Load(file, "message0", images, HasFlag(kNext));
}

// A true answer has side effects: depending on the step it may have moved the first arrow, raised
// the pause or stored the menu target. The done check comes first so that a finished step changes
// nothing.
bool cTutorialStep::Accepts(const cTutorialEvent& e, const sProfile& profile) {
    if (profile.IsTutorialStepDone(mIndex))
        return false;
    // Both helpers return true so that they can close an && chain, which moves the arrow only
    // after every condition has passed. For a point (200, 300), pointAbove(10) sets the arrow from
    // (200, 290) to (200, 300).
    const auto pointAbove = [this, &e](std::int32_t dy) {
        SetFirstArrow(e.p2, e.p3 - dy, e.p2, e.p3);
        return true;
    };
    // The arrow lies level, dy below the event's point: (200, 300) with dy 80 gives (195, 380) to
    // (200, 380).
    const auto pointBelow = [this, &e](std::int32_t dy) {
        SetFirstArrow(e.p2 - 5, e.p3 + dy, e.p2, e.p3 + dy);
        return true;
    };
    switch (mIndex) {
        case kPreIntro:
            if (e.code != kTutorialStartDialogOpened)
                return false;
            // Stays raised until Advances sees the next button pressed in this same step.
            gTutorialPause = 1;
            return true;
        case kPreRating0:
            // Reacts to the same event as kPreIntro, but only once the intro has been recorded as
            // shown.
            return e.code == kTutorialStartDialogOpened && profile.mTutorialShown[kPreIntro] != 0;
        case kGameGoal:
            return e.code == kTutorialLevelStarted;
        case kStartTable:
            return e.code == kTutorialWishShown && e.p1 == kStepOrderTable && pointBelow(30);
        case kStartFood:
            return e.code == kTutorialWishShown && e.p1 == kStepOrderFood && pointBelow(80);
        case kReactionGood:
            // The reaction rules overlap: 2 satisfies both this step and kHappy, and -2 both
            // kReactionBad and kAngry. Nothing here picks between them.
            return e.code == kTutorialReaction && e.p1 > 0 && pointAbove(10);
        case kReactionNeutral:
            return e.code == kTutorialReaction && e.p1 == 0 && pointAbove(10);
        case kReactionBad:
            return e.code == kTutorialReaction && e.p1 < 0 && pointAbove(10);
        case kBill:
            return e.code == kTutorialWishShown && e.p1 == kStepOrderBill && pointBelow(80);
        case kClear:
            return e.code == kTutorialWishShown && e.p1 == kStepOrderClear && pointBelow(80);
        case kFoodAgain:
            return e.code == kTutorialWishShown && e.p1 == kStepOrderFoodAgain && pointBelow(80);
        case kFruitsCharge:
            return e.code == kTutorialWishShown && e.p1 == kStepOrderFruits && IsFruitBowl(e.wish);
        case kFruitsRecharge: {
            if (e.code != kTutorialWishShown || e.p1 != kStepOrderFruits || !IsFruitBowl(e.wish))
                return false;
            // IsFruitBowl has already established that the wish and its owner are not null. An
            // owner of another type gives a null cast and is refused.
            const auto* item = dynamic_cast<const cChargeItem*>(e.wish->owner);
            if (item == nullptr || !item->IsChargeEmpty())
                return false;
            SetFirstArrow(e.p2, e.p3, e.p2, e.p3 + 10);
            return true;
        }
        case kPhoneEmpty:
            return e.code == kTutorialWishUnqueueable && e.p1 == kStepOrderPhone && pointAbove(10);
        case kHappy:
            return e.code == kTutorialReaction && e.p1 == 2 && pointAbove(10);
        case kAngry:
            return e.code == kTutorialReaction && e.p1 == -2 && pointAbove(10);
        case kCombo0:
            // Level 0 of episode 0 is excluded, as are all other episodes.
            return e.code == kTutorialLevelStarted && profile.mEpisode == 0 && profile.mLevel > 0;
        case kDance:
            if (e.code != kTutorialDanceStarted)
                return false;
            // This event carries its point in p1 and p2, not in p2 and p3 as the wish and reaction
            // events do; the menu event below does the same.
            SetFirstArrow(e.p1, e.p2 - 10, e.p1, e.p2);
            return true;
        case kMiniMenu:
            if (e.code != kMenuAppeared)
                return false;
            // Kept because the later button event is answered by asking this dialog about its food
            // icons. The pointer must stay valid until the step is advanced or the target is
            // cleared.
            mTarget = e.menu;
            SetFirstArrow(e.p1, e.p2 - 10, e.p1, e.p2);
            return true;
        case kShopStars:
            return e.code == kTutorialShopOpened;
        case kShopLocation:
            return e.code == kTutorialLocationOffered;
        default:
            break;
    }
    // The upper bound comes from the table's size, 33 + 13 = 46, so index 45 is the last one
    // looked up and "shop_buy" at 46 falls through.
    if (mIndex >= kFirstMinigameStep && mIndex < kFirstMinigameStep + static_cast<std::int32_t>(kMinigameCodes.size()))
        return e.code == kMinigameCodes[static_cast<std::size_t>(mIndex - kFirstMinigameStep)];
    // Steps such as "pre_select" or "mini_menu_complete" are started by no event and appear only
    // as the successor of another step.
    return false;
}

bool cTutorialStep::Advances(const cTutorialEvent& e, cTutorialStep*& next) {
    // Set even when the answer is false, so the caller may use next only after true.
    next = mNextStep;
    const auto queuedWith = [&e](std::int32_t order) { return e.code == kTutorialWishQueued && e.p1 == order; };
    switch (mIndex) {
        case kPreIntro:
            if (e.code != kTutorialNextPressed)
                return false;
            gTutorialPause = 0;
            return true;
        case kPreSelect:
        case kPreReselect:
            if (e.code != kTutorialPortionAdded)
                return false;
            // Any added portion ends the step and p1 picks the branch. In "pre_select", 0 follows
            // the chain, 1 or 4 goes to "pre_cancel0" and 2 goes to "pre_cancel1"; "pre_reselect"
            // uses "pre_cancel3" and "pre_cancel2" instead.
            if (e.p1 == 1 || e.p1 == 4)
                next = Named(mIndex == kPreSelect ? "pre_cancel0" : "pre_cancel3");
            else if (e.p1 != 0)
                next = Named(mIndex == kPreSelect ? "pre_cancel1" : "pre_cancel2");
            return true;
        case kPreNumber:
            if (e.code == kTutorialPortionAdded && e.p2 == 0)
                return true;
            if (e.code == kTutorialPortionRemoved && e.p2 == 2) {
                next = Named("pre_reselect");
                return true;
            }
            return false;
        case kPreStart:
            // No event ends this step, not even the next button that ends the default ones.
            return false;
        case kPreCancel0:
        case kPreCancel1:
        case kPreCancel2:
        case kPreCancel3:
            return e.code == kTutorialPortionRemoved && e.p2 == 2;
        case kStartTable:
            return queuedWith(kStepOrderTable);
        case kStartFood:
            return queuedWith(kStepOrderFood);
        case kBill:
            return queuedWith(kStepOrderBill);
        case kClear:
            return queuedWith(kStepOrderClear);
        case kFoodAgain:
            return queuedWith(kStepOrderFoodAgain);
        case kFruitsCharge:
        case kFruitsRecharge:
            return queuedWith(kStepOrderFruits);
        case kMiniMenu:
        case kMenuComplete:
        case kMenuProcess:
            if (e.code != kTutorialNextPressed)
                return false;
            // Each menu step asks only about states after its own: "mini_menu" tries ready,
            // cooking, then missing; "mini_menu_complete" tries cooking, then missing;
            // "mini_menu_process" tries missing alone. The sequence therefore never returns to an
            // earlier state.
            if (cTutorialStep* found = MenuSuccessor(mIndex == kMiniMenu, mIndex != kMenuProcess))
                next = found;
            return true;
        case kShopBuy:
            return e.code == kTutorialPlaceClicked;
        case kShopLocation:
            return e.code == kTutorialLocationClicked;
        default:
            return e.code == kTutorialNextPressed;
    }
}

// The menu step for the first food icon state the target dialog shows; null when none
// applies (the chain successor follows then).
cTutorialStep* cTutorialStep::MenuSuccessor(bool askReady, bool askCooking) {
    if (mTarget == nullptr)
        return nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    const char* name = nullptr;
    // The first search that succeeds stops the others, so x and y belong to the state whose name
    // is chosen.
    if (askReady && mTarget->FindReadyFoodPoint(x, y))
        name = "mini_menu_complete";
    else if (askCooking && mTarget->FindCookingFoodPoint(x, y))
        name = "mini_menu_process";
    else if (mTarget->FindMissingFoodPoint(x, y))
        name = "mini_menu_incomplete";
    if (name == nullptr)
        return nullptr;
    cTutorialStep* step = Named(name);
    if (step != nullptr) {
        // The successor gets no menu event of its own, so the target is passed on; without it, its
        // own search would stop at the null check. An icon at (120, 90) gives an arrow from (120,
        // 70) to (120, 90).
        step->mTarget = mTarget;
        step->SetFirstArrow(x, y - 20, x, y);
    }
    return step;
}

cTutorialStep* cTutorialStep::Named(std::string_view name) const {
    return mManager->FindStep(EventIndex(name));
}

void cTutorialStep::SetShownIfLast(sProfile* profile) {
    // In a chain A, B, C the call does nothing on A or B; on C it records all three. A null
    // profile records nothing but still lets the target go.
    if (mNextStep != nullptr)
        return;
    const std::size_t limit = mManager->StepCount();
    std::size_t walked = 0;
    for (cTutorialStep* step = this; step != nullptr && walked <= limit; step = step->mPreviousStep, ++walked) {
        if (profile != nullptr)
            profile->mTutorialShown[static_cast<std::size_t>(step->mIndex)] = 1;
    }
    mTarget = nullptr;
}

void cTutorialStep::SetChainShown(sProfile* profile) {
    // Chains are cut where they would loop when they are linked; the limits only keep a walk
    // finite whatever the links hold.
    const std::size_t limit = mManager->StepCount();
    // Goes to the end of the chain first, so the walk back also covers the steps after this one.
    cTutorialStep* last = this;
    for (std::size_t walked = 0; last->mNextStep != nullptr && walked < limit; ++walked)
        last = last->mNextStep;
    std::size_t walked = 0;
    for (cTutorialStep* step = last; step != nullptr && walked <= limit; step = step->mPreviousStep, ++walked) {
        if (profile != nullptr)
            profile->mTutorialShown[static_cast<std::size_t>(step->mIndex)] = 1;
    }
    // Written separately because the walk back may miss this step: when two steps share a
    // successor, its single mPreviousStep can name only one of them.
    if (profile != nullptr)
        profile->mTutorialShown[static_cast<std::size_t>(mIndex)] = 1;
    mTarget = nullptr;
}

void cTutorialStep::SetFirstArrow(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
    // Only the first arrow follows events; the others keep their loaded points. A step without
    // arrows is still accepted.
    if (!mArrows.empty())
        mArrows.front().SetPoints(fromX, fromY, toX, toY);
}

void cTutorialStep::Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer, std::uint8_t tips,
                         std::span<const Rect> keepClear) const {
    mMessage.Draw(g, images, timer, tips);
    for (const cTutorialArrow& arrow : mArrows)
        arrow.Draw(g, images, timer, keepClear);
}

} // namespace Orvel
