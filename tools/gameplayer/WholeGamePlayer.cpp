#include "WholeGamePlayer.h"

#include "engine/graphics/Rect.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/CDialogStartLevel.h"
#include "game/app/CMapMenu.h"
#include "game/app/CShop.h"
#include "game/app/CSlide.h"
#include "game/app/DialogIds.h"
#include "game/app/GameApp.h"
#include "game/drivers/GameScript.h"
#include "game/drivers/MiniGameAutoPlayer.h"
#include "game/level/cGame.h"
#include "game/level/cTutorial.h"
#include "game/level/cTutorialMessage.h"
#include "game/level/cTutorialStep.h"
#include "game/minigames/CDialogMini.h"
#include "game/objects/GameRandom.h"
#include "game/objects/sObj.h"
#include "game/services/CBaseDialog.h"
#include "game/services/GameGlobals.h"
#include "game/services/SceneView.h"
#include "game/services/ScreenSlots.h"
#include "game/services/sProfile.h"
#include "game/world/Profiles.h"
#include "game/world/cCustomer.h"
#include "game/world/cUpgradeList.h"
#include "game/world/cUpgradePlace.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "platform/WindowMessage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

namespace Orvel {

namespace {

// Frames in which nothing moves on before the run is called stuck (each frame runs many updates).
constexpr std::int32_t kIdleFrameLimit = 3000;
// Where the running level draws its goal board.
constexpr Rect kGoalBoard(505, 674, 373, 94);

// A person does not click again within a few updates: the game sees each click first.
constexpr std::int32_t kUpdatesBetweenClicks = 30;
// Frames into the closing scene when its picture is taken (the scene has come in by then).
constexpr std::int32_t kClosingShotFrame = 40;
// Level clock past the time limit in which some guest must leave.
constexpr std::uint32_t kLevelEndPatienceMs = 120000;

// The screen in front: the highest filled slot among those a person sees.
std::int32_t FrontSlot(GameApp& app) {
    const Widget* top = nullptr;
    for (Widget* child : app.GetWidgetManager().mChildren)
        for (std::int32_t slot = 0; slot < kScreenSlotCount; ++slot)
            if (app.GetScreen(static_cast<ScreenSlot>(slot)) == child)
                top = child;
    for (std::int32_t slot = 0; slot < kScreenSlotCount; ++slot)
        if (top != nullptr && app.GetScreen(static_cast<ScreenSlot>(slot)) == top)
            return slot;
    return -1;
}

std::int32_t Round(float value) {
    return static_cast<std::int32_t>(std::lround(value));
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

// The open dialog among those the player answers, fully shown; null otherwise.
const CBaseDialog* ShownDialog(GameApp& app, std::int32_t id) {
    const auto* dialog = dynamic_cast<const CBaseDialog*>(app.FindDialog(id));
    if (dialog == nullptr || dialog->Fader().IsRunning())
        return nullptr;
    return dialog;
}

// What keeps a level open: the guests inside by state, the queues and the goals.
std::string DescribeLevel(const cGame& level) {
    std::map<std::int32_t, std::int32_t> states;
    for (const cCustomer* guest : level.GetCustomersInside())
        ++states[guest->GetState()];
    std::string text = std::to_string(level.GetCustomersInside().size()) + " guests inside (by state";
    for (const auto& [state, count] : states)
        text += " " + std::to_string(state) + ":" + std::to_string(count);
    text += "), tables " + std::string(level.AreTablesFree() ? "free" : "in use") + ", " +
            std::to_string(level.GetTasksInUse()) + " tasks queued, " +
            std::to_string(level.GetMinigameQueue().size()) + " games queued, goal grade " +
            std::to_string(level.GetGoalGrade()) + ", goals";
    for (const cGoalProgress& goal : level.GetGoalProgress())
        text += " " + std::to_string(goal.arrived) + "/" + std::to_string(goal.target) +
                (goal.state == cGoalProgress::kDone ? " done"
                 : goal.IsRunning()                 ? " running"
                                                    : " failed");
    return text;
}

} // namespace

WholeGamePlayer::WholeGamePlayer(std::uint32_t seed, std::string name, std::int32_t levelsToPlay)
    : mSeed(seed), mRandom(seed), mName(std::move(name)), mLevelsToPlay(levelsToPlay), mLevelPlayer(seed) {}

std::int32_t WholeGamePlayer::WonLevels() const {
    return static_cast<std::int32_t>(
        std::count_if(mLevels.begin(), mLevels.end(), [](const PlayedLevel& level) { return level.grade >= 2; }));
}

bool WholeGamePlayer::Fail(std::string why) {
    if (mFailure.empty())
        mFailure = std::move(why);
    return false;
}

bool WholeGamePlayer::ClickObject(GameApp& app, const char* name) {
    if (app.GetUpdateCount() < mNextClickUpdate)
        return false;
    const sObj* object = GameScript::FindOnTopScreen(app, name);
    if (object == nullptr || !object->mVisible)
        return false;
    GameScript::PostMouseAt(
        app, {static_cast<std::int32_t>(object->mCenter.x), static_cast<std::int32_t>(object->mCenter.y)}, true);
    mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
    return true;
}

void WholeGamePlayer::WatchTutorial() {
    const cTutorialStep* step = gTutorial.ShownStep();
    if (step == nullptr) {
        mEndedTips.insert(mEndedTips.end(), mChainTips.begin(), mChainTips.end());
        mChainTips.clear();
        return;
    }
    // Within one chain a step may come again (the kitchen plan's steps lead back to each other).
    if (std::find(mChainTips.begin(), mChainTips.end(), step->mName) != mChainTips.end())
        return;
    if (std::find(mEndedTips.begin(), mEndedTips.end(), step->mName) != mEndedTips.end())
        Fail("the tutorial step \"" + step->mName + "\" started again after it had been shown");
    mChainTips.push_back(step->mName);
}

// A layout object's box; empty when the layout has no such object.
Rect ObjectBox(const CBaseDialog& dialog, std::string_view name) {
    const sObj* object = dialog.Find(name);
    if (object == nullptr)
        return {};
    const FloatPoint& topLeft = object->mQuad.corners[0];
    const FloatPoint& bottomRight = object->mQuad.corners[2];
    return {Round(topLeft.x), Round(topLeft.y), Round(bottomRight.x - topLeft.x), Round(bottomRight.y - topLeft.y)};
}

// What a tip on the level-start dialog must leave in view: the goals' heading, hint and rows, the
// coming guests' portraits (their faces answer the dish under the pointer) and the kitchen plan's
// dishes (but for an arrow, which points at one); null when it leaves them all.
std::optional<std::string> CoveredOnStartDialog(const CDialogStartLevel& start, const Rect& box, bool dishes) {
    if (Overlaps(box, ObjectBox(start, "txtTitle")))
        return "the goals' heading";
    if (Overlaps(box, ObjectBox(start, "txtGoalsHint")))
        return "the goals' hint";
    if (Overlaps(box, start.GoalsArea()))
        return "the goals";
    for (const CustomerPortrait& portrait : start.Portraits()) {
        const Rect area(Round(portrait.x), Round(portrait.y - CustomerPortrait::kHeight),
                        Round(CustomerPortrait::kWidth), Round(CustomerPortrait::kHeight));
        if (Overlaps(box, area))
            return "a guest's portrait";
    }
    if (!dishes)
        return std::nullopt;
    for (const auto* buttons : {&start.FoodButtons(), &start.PortionButtons()})
        for (const FoodButton& dish : *buttons) {
            const Rect area(Round(dish.x + dish.offsetX), Round(dish.y + dish.offsetY), Round(dish.width),
                            Round(dish.height));
            if (dish.width > 0.0f && Overlaps(box, area))
                return "the kitchen plan";
        }
    return std::nullopt;
}

// A tip must leave what the player reads and picks from in view: on the level-start dialog the
// goals, the guests' portraits and the kitchen plan, in the running level the goal board and the
// cook. The box counts with its Next button.
void WholeGamePlayer::WatchTipPlacement(GameApp& app) {
    const cTutorialStep* step = gTutorial.ShownStep();
    if (step == nullptr)
        return;
    const cTutorialMessage& m = step->mMessage;
    const std::int32_t bottom =
        m.mButtonShown ? std::max(m.mY + m.mHeight, m.mButtonY + m.mButtonHeight) : m.mY + m.mHeight;
    const Rect box(m.mX, m.mY, m.mWidth, bottom - m.mY);
    const std::string boxText = " (box " + std::to_string(box.mX) + "," + std::to_string(box.mY) + " " +
                                std::to_string(box.mWidth) + "x" + std::to_string(box.mHeight) + ")";
    const cGame* level = LevelAutoPlayer::FindLevel(app);
    if (const auto* start = dynamic_cast<const CDialogStartLevel*>(app.FindDialog(kDialogLevelGoal))) {
        if (const auto covered = CoveredOnStartDialog(*start, box, true))
            Fail("the tip \"" + step->mName + "\" covers " + *covered + " of the level-start dialog" + boxText);
        for (const cTutorialArrow& arrow : step->mArrows)
            if (const auto covered = CoveredOnStartDialog(*start, arrow.Bounds(gTutorial.Images()), false))
                Fail("the arrow of the tip \"" + step->mName + "\" covers " + *covered + " of the level-start dialog");
    } else if (level != nullptr && FrontSlot(app) == static_cast<std::int32_t>(ScreenSlot::Level) &&
               !level->IsMiniGameOpen()) {
        if (Overlaps(box, kGoalBoard))
            Fail("the tip \"" + step->mName + "\" covers the level's goal board" + boxText);
        // The cook at work keeps its face: an arrow's bubble turns to the other side.
        const std::vector<Rect> cook = level->TipKeepClear();
        for (const cTutorialArrow& arrow : step->mArrows)
            for (const Rect& area : cook)
                if (Overlaps(arrow.Bounds(gTutorial.Images(), cook), area))
                    Fail("the arrow of the tip \"" + step->mName + "\" covers the cook");
    }
}

WholeGamePlayer::Status WholeGamePlayer::Step(GameApp& app) {
    if (!mFailure.empty())
        return Status::Failed;
    WatchTutorial();
    WatchTipPlacement(app);
    if (!mFailure.empty())
        return Status::Failed;
    if (mAwaitStore && app.IsFaderIdle() && FrontSlot(app) != static_cast<std::int32_t>(ScreenSlot::Level))
        StoreFinishedLevel();
    if (mLevelsToPlay > 0 && WonLevels() >= mLevelsToPlay && !mAwaitStore && !ReplaysLeft())
        return Status::Done;
    const std::int32_t slot = FrontSlot(app);
    // Where the game stands: a change of screen, dialog or level clock is progress.
    std::string place = std::to_string(slot);
    for (const std::int32_t id : {kDialogName, kDialogLoadLevel, kDialogLevelGoal, kDialogLevelUp, kDialogTrophy,
                                  kDialogBuy, kDialogScores, kDialogLowRating})
        if (app.FindDialog(id) != nullptr)
            place += "/" + std::to_string(id);
    if (const cGame* level = LevelAutoPlayer::FindLevel(app))
        place += ":" + std::to_string(level->GetClock() / 1000);
    if (place != mLastPlace) {
        mLastPlace = place;
        mIdleFrames = 0;
    } else if (++mIdleFrames > kIdleFrameLimit) {
        Fail("nothing moved on for " + std::to_string(kIdleFrameLimit) + " frames at " + place);
        return Status::Failed;
    }
    // While the loading thread builds the game's data (the tutorial among them) a person waits.
    if (!app.IsFaderIdle() || !app.IsLoadingFinished())
        return Status::Running;
    if (HandleDialogs(app))
        return mFailure.empty() ? Status::Running : Status::Failed;
    // A tutorial step with a Next button waits for it on every screen.
    if (const auto next = LevelAutoPlayer::TutorialNextButton()) {
        if (app.GetUpdateCount() >= mNextClickUpdate) {
            GameScript::PostMouseAt(app, *next, true);
            mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
        }
        return Status::Running;
    }
    // A shop left is a visit over; the next shop may come at the same address.
    if (slot != static_cast<std::int32_t>(ScreenSlot::Shop) && app.FindDialog(kDialogBuy) == nullptr)
        mInShop = false;
    switch (static_cast<ScreenSlot>(slot)) {
        case ScreenSlot::Loading:
            (void)ClickObject(app, "btnClickHere");
            break;
        case ScreenSlot::MainMenu:
            if (mHighScoreShown && !ReplaysLeft())
                return Status::Done;
            (void)ClickObject(app, "btnStart");
            break;
        case ScreenSlot::Map:
            if (mReplayPass > 0)
                PickReplayLevel(app);
            else
                (void)ClickObject(app, "btnPlay");
            break;
        case ScreenSlot::Shop:
            PlayShop(app);
            break;
        case ScreenSlot::Level:
            if (cGame* level = LevelAutoPlayer::FindLevel(app))
                PlayLevel(app, *level);
            break;
        case ScreenSlot::Slide:
            if (app.GetScreen(ScreenSlot::Slide) != mSlide) {
                mSlide = app.GetScreen(ScreenSlot::Slide);
                mClosingSeen = mClosingSeen || gSlideScene == CSlide::kClosingScene;
                mSlideFrames = 0;
                // The game's ending is watched to its end.
                mSkipSlide = mRandom() % 2 == 0 && gSlideScene != CSlide::kClosingScene;
                ++(mSkipSlide ? mScenesSkipped : mScenesWatched);
            }
            ++mSlideFrames;
            if (mSkipSlide)
                (void)ClickObject(app, "btnSkip");
            break;
        default:
            break;
    }
    return mFailure.empty() ? Status::Running : Status::Failed;
}

std::string WholeGamePlayer::DueShot(GameApp& app) {
    // While the loading thread builds the game's data (the tutorial among them) nothing is shown;
    // the replays show nothing new.
    if (!app.IsFaderIdle() || !app.IsLoadingFinished() || mReplayPass > 0)
        return {};
    // A tutorial tip with its Next button would cover the screen the other pictures are meant to
    // show; each tip gets a picture of its own at its first showing, with or without a Next
    // button, so every tip and its arrows are seen where the game places them (a minigame's tip
    // comes up as the game starts fading in).
    const cGame* level = LevelAutoPlayer::FindLevel(app);
    if (LevelAutoPlayer::TutorialNextButton())
        return TipShot();
    if (std::string tip = TipShot(); !tip.empty())
        return tip;
    std::string due;
    const auto slot = static_cast<ScreenSlot>(FrontSlot(app));
    // The high-score table opens over the main menu.
    if (mClosingSeen && ShownDialog(app, kDialogScores) != nullptr)
        due = "scores";
    else if (ShownDialog(app, kDialogLevelGoal) != nullptr)
        due = "goals";
    else if (ShownDialog(app, kDialogLevelUp) != nullptr)
        due = "result";
    else if (slot == ScreenSlot::MainMenu && mNameTyped && app.FindDialog(kDialogName) == nullptr)
        due = "menu";
    else if (slot == ScreenSlot::Map && GameScript::FindOnTopScreen(app, "btnPlay") != nullptr)
        due = "map";
    else if (slot == ScreenSlot::Shop && app.FindDialog(kDialogLoadLevel) == nullptr)
        due = "shop";
    else if (level != nullptr && LevelAutoPlayer::OpenMinigame(*level) != nullptr &&
             LevelAutoPlayer::OpenMinigame(*level)->FadeAlpha() == 255)
        due = MinigameShot(MiniGameAutoPlayer::NameOf(*LevelAutoPlayer::OpenMinigame(*level)));
    else if (level != nullptr && IsGoalIconHalfway(*level) && !level->IsMiniGameOpen() && !level->IsDialogPaused())
        due = "goal-flyer";
    else if (level != nullptr && level->ShowsMessage() && !level->IsMiniGameOpen())
        due = "message" + EpisodeSuffix();
    else if (level != nullptr && level->GetClock() > 120000 && !level->IsMiniGameOpen() && !level->IsDialogPaused())
        due = "level-late" + EpisodeSuffix();
    else if (level != nullptr && level->GetClock() > 30000 && !level->IsMiniGameOpen() && !level->IsDialogPaused())
        due = "level" + EpisodeSuffix();
    else if (slot == ScreenSlot::Slide && gSlideScene == CSlide::kClosingScene && mSlideFrames >= kClosingShotFrame)
        due = "closing";
    if (due.empty() || std::find(mShotsTaken.begin(), mShotsTaken.end(), due) != mShotsTaken.end())
        return {};
    mShotsTaken.push_back(due);
    return due;
}

// Each episode's cafe is drawn on its own floor and walls: the running level's pictures are
// taken once an episode ("level.png", then "level-e2.png" ...).
std::string WholeGamePlayer::EpisodeSuffix() const {
    return mCurrent.episode > 0 ? "-e" + std::to_string(mCurrent.episode + 1) : std::string();
}

// A goal icon in flight for a third of a second: its trail and both glows are on their way.
bool WholeGamePlayer::IsGoalIconHalfway(const cGame& level) {
    return std::any_of(level.Flyers().begin(), level.Flyers().end(),
                       [](const cFlyObject& flyer) { return flyer.mSecondFollower != nullptr && flyer.mTimer >= 300; });
}

// The first three kinds of minigame met: "minigame", "minigame2", "minigame3"; empty for a kind
// already shown or past the third.
std::string WholeGamePlayer::MinigameShot(const std::string& kind) {
    const auto seen = std::find(mMinigamesShown.begin(), mMinigamesShown.end(), kind);
    if (seen != mMinigamesShown.end())
        return {};
    if (mMinigamesShown.size() >= 3)
        return {};
    mMinigamesShown.push_back(kind);
    return mMinigamesShown.size() == 1 ? "minigame" : "minigame" + std::to_string(mMinigamesShown.size());
}

// "tip-NAME" for the first showing of each tutorial tip; empty for a tip already shown.
std::string WholeGamePlayer::TipShot() {
    const cTutorialStep* step = gTutorial.ShownStep();
    if (step == nullptr || step->mName.empty())
        return {};
    const std::string due = "tip-" + step->mName;
    if (std::find(mShotsTaken.begin(), mShotsTaken.end(), due) != mShotsTaken.end())
        return {};
    mShotsTaken.push_back(due);
    return due;
}

// True while a dialog holds the player's attention.
bool WholeGamePlayer::HandleDialogs(GameApp& app) {
    if (app.FindDialog(kDialogName) != nullptr) {
        if (!mNameTyped && ShownDialog(app, kDialogName) != nullptr) {
            Platform::EventSource& events = app.Services().Events();
            for (const char c : mName)
                events.Post({Platform::WM_CHAR, static_cast<std::uint8_t>(c), 0});
            events.Post({Platform::WM_KEYDOWN, Platform::VK_RETURN, 0});
            events.Post({Platform::WM_CHAR, 13, 0});
            events.Post({Platform::WM_KEYUP, Platform::VK_RETURN, 0});
            mNameTyped = true;
        }
        return true;
    }
    if (app.FindDialog(kDialogScores) != nullptr) {
        if (ShownDialog(app, kDialogScores) != nullptr && mClosingSeen && ClickObject(app, "btnOk"))
            mHighScoreShown = true;
        return true;
    }
    if (app.FindDialog(kDialogLowRating) != nullptr) {
        if (ShownDialog(app, kDialogLowRating) != nullptr)
            (void)ClickObject(app, "btnOk");
        return true;
    }
    // A trophy can also be won in the shop (the cafe's rating): read and closed.
    if (app.FindDialog(kDialogTrophy) != nullptr && LevelAutoPlayer::FindLevel(app) == nullptr) {
        if (ShownDialog(app, kDialogTrophy) != nullptr)
            (void)ClickObject(app, "btnOK");
        return true;
    }
    if (app.FindDialog(kDialogBuy) != nullptr) {
        // Bought when the money allows, else the dialog only says why not.
        if (ShownDialog(app, kDialogBuy) != nullptr) {
            if (ClickObject(app, "btnOK")) {
                ++mShopPurchases;
                ++mUpgradesBought;
            } else if (!ClickObject(app, "btnDone")) {
                (void)ClickObject(app, "btnCancel");
            }
        }
        return true;
    }
    if (app.FindDialog(kDialogLoadLevel) != nullptr)
        return true;
    // The level's start dialog may show before the level's screen comes to the front.
    if (app.FindDialog(kDialogLevelGoal) != nullptr) {
        PlanKitchen(app);
        return true;
    }
    return false;
}

// Spends the money as a person would: a seeded number (1 to 3) of upgrades it can pay for, one at a
// time through its label (the room through its button) and the buy dialog, then starts the level.
// The room comes first, as the places that need its space open with it; then the places the
// level's tips point at, then any.
void WholeGamePlayer::PlayShop(GameApp& app) {
    auto* shop = dynamic_cast<CShop*>(app.GetScreen(ScreenSlot::Shop));
    if (shop == nullptr || shop->Scene() == nullptr)
        return;
    if (!mInShop) {
        mInShop = true;
        mShopPurchases = 0;
        mShopWanted = 1 + static_cast<std::int32_t>(mRandom() % 3);
        // A replay plays the level as the last pass found it.
        if (mReplayPass > 0)
            mShopWanted = 0;
        mShopDone = false;
    }
    if (app.GetUpdateCount() < mNextClickUpdate || shop->StarsFlying())
        return;
    if (!mShopDone && mShopPurchases < mShopWanted) {
        if (cUpgradePlace* room = shop->List().FindPlace("location");
            room != nullptr && !room->AllBought() &&
            room->GetBuyStatus(static_cast<std::int32_t>(room->mCurrentLevel) + 1) == 0 &&
            ClickObject(app, "btnLocation")) {
            mShopWanted = std::min(mShopWanted, mShopPurchases + 1);
            return;
        }
        std::vector<cUpgradePlace*> affordable;
        std::vector<cUpgradePlace*> tipped;
        for (cUpgradePlace& place : shop->List().Places()) {
            const auto k = static_cast<std::int32_t>(place.mCurrentLevel) + 1;
            if (place.mIsLocation || place.AllBought() || place.GetBuyStatus(k) != 0)
                continue;
            affordable.push_back(&place);
            if (place.mTip)
                tipped.push_back(&place);
        }
        const std::vector<cUpgradePlace*>& pick = tipped.empty() ? affordable : tipped;
        if (!pick.empty()) {
            cUpgradePlace* place = pick[mRandom() % pick.size()];
            const FloatPoint at = gSceneView.WorldToScreen({place->mX, place->mY});
            GameScript::PostMouseAt(
                app, {static_cast<std::int32_t>(std::lround(at.x)), static_cast<std::int32_t>(std::lround(at.y))},
                true);
            mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
            // A label that does not open the dialog is not clicked again.
            mShopWanted = std::min(mShopWanted, mShopPurchases + 1);
            return;
        }
    }
    mShopDone = true;
    if (ClickObject(app, "btnPlay") && mReplayPass > 0)
        RestartDraws();
}

// A replayed level starts from the same draws (the game's, the player's and its level player's)
// in every pass, so that it is played the same way and meets the same content each time.
void WholeGamePlayer::RestartDraws() {
    const std::uint32_t seed = mSeed + static_cast<std::uint32_t>(mReplayNext);
    gRandomSeed = static_cast<std::int32_t>(seed);
    mRandom.seed(seed);
    mLevelPlayer = LevelAutoPlayer(seed);
}

// Plans the kitchen in the start dialog: portions of the foods in turn until the budget is used,
// then opens the cafe; the tutorial's Next buttons are pressed on the way.
void WholeGamePlayer::PlanKitchen(GameApp& app) {
    if (app.GetUpdateCount() < mNextClickUpdate)
        return;
    if (const auto next = LevelAutoPlayer::TutorialNextButton()) {
        GameScript::PostMouseAt(app, *next, true);
        mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
        return;
    }
    const auto* start = dynamic_cast<const CDialogStartLevel*>(ShownDialog(app, kDialogLevelGoal));
    if (start == nullptr)
        return;
    if (start->PortionsLeft() > 0) {
        const auto& buttons = start->FoodButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const FoodButton& food = buttons[(i + mRandom()) % buttons.size()];
            if (food.food != nullptr && food.disabled == 0) {
                GameScript::PostMouseAt(app, {static_cast<std::int32_t>(food.x), static_cast<std::int32_t>(food.y)},
                                        true);
                mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
                return;
            }
        }
    }
    (void)ClickObject(app, "btnStart");
}

void WholeGamePlayer::PlayLevel(GameApp& app, cGame& level) {
    if (&level != mLevel) {
        mLevel = &level;
        mCurrent = {};
        if (mReplayPass > 0)
            mCurrent.minigames.reserve(kMinigamesKept);
        if (const sProfile* profile = CurrentProfile()) {
            mCurrent.episode = profile->mEpisode;
            mCurrent.level = profile->mLevel;
        }
        mResultTaken = false;
        mGamesMetBefore = mLevelPlayer.GamesMet();
        mMistakesBefore = mLevelPlayer.GamesWithMistakes();
        mLastGame = nullptr;
        mWatchdog.Reset();
        mGuestsInside = 0;
        mGuestsSince = 0;
    }
    if (app.FindDialog(kDialogLevelUp) != nullptr) {
        FinishLevel(app, level);
        return;
    }
    // Past its time limit no guest comes in any more, and the level ends once the last guest inside
    // has left: a level whose guests inside stay the same for two minutes of its clock does not end.
    const std::size_t inside = level.GetCustomersInside().size();
    if (level.GetClock() <= level.GetTimeLimit() || inside != mGuestsInside) {
        mGuestsInside = inside;
        mGuestsSince = level.GetClock();
    } else if (level.GetClock() - mGuestsSince > kLevelEndPatienceMs) {
        Fail("level " + std::to_string(mCurrent.episode + 1) + "-" + std::to_string(mCurrent.level + 1) +
             " does not end: past its time limit no guest left for " + std::to_string(kLevelEndPatienceMs / 1000) +
             " s; " + DescribeLevel(level) + "; minigames " + std::to_string(mCurrent.minigames.size()) +
             ", the last " + (mCurrent.minigames.empty() ? std::string("-") : mCurrent.minigames.back()) +
             (level.IsMiniGameOpen() ? " (open)" : ""));
        return;
    }
    if (mWatchdog.Watch(level)) {
        const CDialogMini* game = LevelAutoPlayer::OpenMinigame(level);
        Fail("stuck in level " + std::to_string(mCurrent.episode + 1) + "-" + std::to_string(mCurrent.level + 1) +
             " at " + std::to_string(level.GetClock() / 1000) + " s: " + mWatchdog.Reason() + "; " +
             DescribeLevel(level) + "; minigames " + std::to_string(mCurrent.minigames.size()) + ", open " +
             (game != nullptr ? MiniGameAutoPlayer::NameOf(*game) : std::string("-")));
        return;
    }
    if (const CDialogMini* game = LevelAutoPlayer::OpenMinigame(level); game != nullptr && game != mLastGame) {
        mLastGame = game;
        mCurrent.minigames.emplace_back(MiniGameAutoPlayer::NameOf(*game));
    } else if (game == nullptr) {
        mLastGame = nullptr;
    }
    if (const auto action = mLevelPlayer.Next(app))
        GameScript::PostMouseAt(app, action->at, action->click);
}

// The result dialog: its answer (close the cafe, or the level is over) once its buttons show.
void WholeGamePlayer::FinishLevel(GameApp& app, cGame& level) {
    if (!mResultTaken) {
        mCurrent.grade = level.GetGoalGrade() + 1;
        mCurrent.score = level.GetScore();
        mCurrent.clockMs = level.GetClock();
        mCurrent.gamesWithMistakes = mLevelPlayer.GamesWithMistakes() - mMistakesBefore;
    }
    if (ShownDialog(app, kDialogLevelUp) == nullptr)
        return;
    if (ClickObject(app, "btnYes") || ClickObject(app, "btnDone")) {
        mResultTaken = true;
        mAwaitStore = true;
    }
}

void WholeGamePlayer::StoreFinishedLevel() {
    mAwaitStore = false;
    mLevel = nullptr;
    // The guests it watched are gone with the level.
    mWatchdog.Reset();
    const sProfile* profile = CurrentProfile();
    if (profile != nullptr)
        mCurrent.money = profile->mMoney;
    if (mReplayPass > 0) {
        // Reported as played (the record keeps the best grade), and kept nowhere: the player's
        // list of levels does not grow while the replays measure the heap.
        mCurrent.replayPass = mReplayPass;
        mCurrent.replaySlot = static_cast<std::int32_t>(mReplayNext);
        if (mReport)
            mReport(mCurrent);
        if (++mReplayNext == mReplayLevels.size()) {
            mReplayNext = 0;
            ++mReplayPass;
        }
        return;
    }
    if (profile != nullptr)
        mCurrent.grade =
            profile->mLevelGrades[static_cast<std::size_t>(mCurrent.episode)][static_cast<std::size_t>(mCurrent.level)];
    mLevels.push_back(mCurrent);
    if (mReport)
        mReport(mLevels.back());
}

bool WholeGamePlayer::ReplaysLeft() {
    if (mReplayPass == 0 && mReplayPasses > 0) {
        // The last level won in each episode: the most of that episode's content.
        for (const PlayedLevel& played : mLevels) {
            if (played.grade < 2)
                continue;
            if (!mReplayLevels.empty() && mReplayLevels.back().first == played.episode)
                mReplayLevels.back().second = std::max(mReplayLevels.back().second, played.level);
            else
                mReplayLevels.emplace_back(played.episode, played.level);
        }
        mReplayPass = 1;
    }
    return !mReplayLevels.empty() && mReplayPass >= 1 && mReplayPass <= mReplayPasses;
}

// Presses the replay's level on the map once its reward show is over, then plays it.
void WholeGamePlayer::PickReplayLevel(GameApp& app) {
    auto* map = dynamic_cast<CMapMenu*>(app.GetScreen(ScreenSlot::Map));
    if (map == nullptr || map->State() != CMapMenu::kInteractive || app.GetUpdateCount() < mNextClickUpdate)
        return;
    const auto [episode, level] = mReplayLevels[mReplayNext];
    sMapPoint* point = map->FindPoint(episode, level);
    const std::string name = std::to_string(episode + 1) + "-" + std::to_string(level + 1);
    if (point == nullptr) {
        Fail("the map has no point for level " + name);
        return;
    }
    if (map->Selected() == point) {
        (void)ClickObject(app, "btnPlay");
        return;
    }
    // The point's flag stands above it.
    constexpr std::int32_t kFlagReach = 64;
    for (std::int32_t up = 0; up < kFlagReach; up += 2) {
        if (map->PointAt({static_cast<float>(point->x), static_cast<float>(point->y - up)}) == point) {
            GameScript::PostMouseAt(app, {point->x, point->y - up}, true);
            mNextClickUpdate = app.GetUpdateCount() + kUpdatesBetweenClicks;
            return;
        }
    }
    Fail("level " + name + " cannot be pressed on the map");
}

} // namespace Orvel
