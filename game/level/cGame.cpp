/*
 * Builds, runs and draws one cafe level. The constructor picks the task, the customer kinds and
 * the spawn schedule; CreateSceneAndQueues, LoadLevelScene and SetupLevel must follow in that
 * order, as each uses the scene or objects the one before made, and MakeRunning then publishes the
 * level. Each Update passes through UpdateLevel, which handles the pauses, and reaches RunTick
 * only when none holds. Update also counts the updates in which nothing changed, and Draw uses
 * that count to choose between the kept picture and a full DrawLevel. The pause state is shared
 * through the globals gFocusLost and gPauseDim.
 */
#include "game/level/cGame.h"

#include "engine/graphics/Graphics.h"
#include "game/level/cLevelDialogs.h"
#include "game/level/cTutorial.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ParallelJobs.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/services/CFade.h"
#include "game/services/GameGlobals.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameHost.h"
#include "game/services/GameScreen.h"
#include "game/services/PauseText.h"
#include "game/services/SceneView.h"
#include "game/services/SoundBank.h"
#include "game/world/LoadingProgress.h"
#include "game/world/PicturePrefetch.h"
#include "game/world/Profiles.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/TutorialCode.h"
#include "game/world/cCook.h"
#include "game/world/cCustomer.h"
#include "game/world/cEntrance.h"
#include "game/world/cGameData.h"
#include "game/world/cItem.h"
#include "game/world/cItemProto.h"
#include "game/world/cKitchen.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cTask.h"
#include "game/world/cUpgradeList.h"
#include "game/world/cWaiter.h"
#include "game/world/cWaiterProto.h"
#include "platform/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace Orvel {

// Set by MakeRunning and not by the constructor, so a level still being built is not seen through
// it.
cGame* gGame = nullptr;

bool IsLevelActive() {
    return gGame != nullptr;
}

namespace {

constexpr std::int32_t kParticles = 500;
constexpr std::int32_t kEmitters = 10;
constexpr std::int32_t kPoolEffects = 15;
constexpr std::array<std::string_view, 2> kFlyerGlowKeys{"play1_glow", "play1_glow1"};
// UpdateLevel moves gPauseDim by kTick (10), so the way from 0 to 1500 takes 150 updates.
constexpr std::int32_t kPauseDimMax = 1500;
// Still updates are counted up to here (past two they all mean the same).
constexpr std::int32_t kStillUpdatesCounted = 1000;
constexpr std::int32_t kPulsePeriod = 2000;
constexpr std::int32_t kFadingOut = 1;
// Room for the goal icons in flight at once, so a new flyer's record stays put.
constexpr std::size_t kFlyerRoom = 25;
// Far above the few dozen guests any cafe seats and queues: a bound for files that claim more.
constexpr std::int64_t kMaxStartGuests = 1000;

// Null for a missing name, an object of another type or a hidden one, so callers can try numbered
// names in turn until one fits.
template <typename T>
T* FindVisible(const cScene& scene, const std::string& name) {
    auto* object = dynamic_cast<T*>(scene.FindObject(name));
    return object != nullptr && !object->HasFlag(cSceneObject::kHidden) ? object : nullptr;
}

// Without a host or a fader nothing is fading, so a level waiting on the fade starts at its first
// update.
bool IsFaderFadingOut() {
    const CFade* fader = gGameHost != nullptr ? gGameHost->GetFader() : nullptr;
    return fader != nullptr && fader->GetState() == kFadingOut;
}

} // namespace

sProfile* cGame::Profile() const {
    return CurrentProfile();
}

cGame::cGame(std::string_view layoutName) : cGame(layoutName, cLevelStart::FromProfile(CurrentProfile())) {}

cGame::cGame(std::string_view layoutName, const cLevelStart& start)
    : CBaseMenu(layoutName), mEpisode(start.episode), mLevel(start.level), mLocationLevel(start.locationLevel) {
    ReserveFlyers(kFlyerRoom);
    mParticles.Init(kParticles, kEmitters);
    mEffects.Init(kPoolEffects);
    for (std::size_t i = 0; i < kFlyerGlowKeys.size(); ++i)
        mFlyerGlows[i] = GetResource(kFlyerGlowKeys[i]);
    mSeatQueue.SetMode(cCustomerQueue::kSeatQueue);
    mExitQueue.SetMode(cCustomerQueue::kExitQueue);
    // Stands in when there is no game data, so mTask is never null. It is static because mTask
    // keeps its address after the constructor returns.
    static cTask noTask;
    mTask = gGameData != nullptr ? &gGameData->GetTask(mEpisode, mLevel) : &noTask;
    mClosedText = GetText("txtClosed");
    mClosedText1 = GetText("txtClosed1");
    // On a first play both pauses are set from the start, so the level stands still until they are
    // cleared.
    mDialogPause = start.firstPlay;
    mStartPause = start.firstPlay;
    // Fills mKinds as well as returning the registry, so it has to come before the statistics are
    // sized and the first kind is chosen.
    mLevelKinds = PickCustomerKinds(*mTask, mKinds, 0.0f, 0.0f);
    InitGoalProgress();
    mStats.Reset(mKinds.size());
    // The clamp comes before the cast: a time of -1 would otherwise turn into 4294967295 ms, a
    // level of almost 50 days.
    mTimeLimit = static_cast<std::uint32_t>(std::max(mTask->time, 0));
    // The counter starts one above respawn_count, so 3 gives 4; it stays 0 unless both counts are
    // positive.
    mRushCounter = mTask->respawn_count > 0 && mTask->respawn_count1 > 0 ? mTask->respawn_count + 1 : 0;
    mSpawnTimer = NextSpawnInterval();
    mStartCount = mTask->start_num;
    mRapidCounter = mTask->rapid_base + RandomBelow(mTask->rapid_delta);
    // A start_index that names a known kind is used as it is: with three kinds, 2 is taken, while
    // 3 or -1 leads to a random pick.
    const auto kindCount = static_cast<std::int32_t>(mKinds.size());
    if (mTask->start_index >= 0 && mTask->start_index < kindCount)
        mCurrentKind = mTask->start_index;
    else
        mCurrentKind = RandomBelow(kindCount);
}

cGame::~cGame() {
    gLevelInPlay = 0;
    mEffects.Free();
    for (std::size_t i = 0; i < kFlyerGlowKeys.size(); ++i)
        if (mFlyerGlows[i] != nullptr)
            ReleaseResource(kFlyerGlowKeys[i]);
    gTutorial.CloseStep();
    // The scene is cut loose from the level and destroyed here by hand. As the first data member
    // declared it would otherwise go last, after the queues and lists of this class.
    if (mScene) {
        mScene->SetLevel(nullptr);
        mScene.reset();
    }
    // Only the running level clears the global; one that was built but never made running must
    // leave another level's pointer and kinds alone. The kinds are withdrawn only if the published
    // registry is still this level's.
    if (gGame == this) {
        gGame = nullptr;
        // The kinds go with the level that ran them.
        if (gGameData != nullptr && gGameData->GetPublishedLevelProtos() == mLevelKinds)
            gGameData->PublishLevelProtos(nullptr);
    }
}

void cGame::CreateSceneAndQueues() {
    std::shared_ptr<cEpisodeData> episode =
        gGameData != nullptr ? gGameData->BuildEpisode(mEpisode, false, 0.0f, 0.45f) : nullptr;
    const std::string map = EpisodeFilePath(mEpisode, ".map");
    mSeatQueue.Read(map, "seat_queue");
    mExitQueue.Read(map, "exit_queue");
    mScene = std::make_unique<cScene>();
    // The kinds are shared with the scene and not moved, because FindLevelProto and the destructor
    // still use mLevelKinds; the level reaches its episode data through the scene.
    mScene->SetProtoSources({mLevelKinds, std::move(episode)});
}

void cGame::MakeRunning() {
    gGame = this;
    // The batch is moved out, so the level holds no copies of its own after this.
    if (gImageCache != nullptr)
        gImageCache->AdoptScaledCopies(std::move(mScaledCopies));
    if (gGameData == nullptr || mScene == nullptr)
        return;
    const cProtoSources& sources = mScene->GetProtoSources();
    // Without episode data of its own the level leaves the published episode as it is, whereas the
    // kinds below are published even when null.
    if (sources.episode != nullptr)
        gGameData->PublishEpisode(sources.episode);
    gGameData->PublishLevelProtos(sources.level);
}

cGenericProto* cGame::FindLevelProto(const std::string& name) const {
    if (mScene != nullptr)
        return mScene->FindProto(name);
    return gGameData != nullptr ? gGameData->FindProto(name, mLevelKinds.get(), nullptr) : nullptr;
}

const cEpisodeFood* cGame::FindLevelFood(std::int32_t index) const {
    const cEpisodeData* episode = mScene != nullptr ? mScene->GetProtoSources().episode.get() : nullptr;
    if (episode != nullptr)
        return episode->GetFood(index);
    return gGameData != nullptr ? gGameData->GetFood(index) : nullptr;
}

// Needs the scene from CreateSceneAndQueues. A failed load is only logged here; SetupLevel still
// runs and turns the level down if the objects it needs are absent.
void cGame::LoadLevelScene() {
    if (!LoadScene(*mScene, EpisodeFilePath(mEpisode, ""), 0.45f, 0.5f))
        Platform::Diagnostics::Log("level: the scene of episode " + std::to_string(mEpisode) + " did not load");
}

bool cGame::SetupLevel() {
    const std::string base = EpisodeFilePath(mEpisode, "");
    mScene->SetLevel(this);
    // The cafe as the player furnished it: unbought upgrades hidden, the walk grid around the rest.
    // The lists were read from the profile when the job started (the shop may draw them still).
    const cUpgradeList& upgrades = gUpgradeLists.at(static_cast<std::size_t>(mEpisode));
    // This has to precede the lookups below: FindVisible skips hidden objects, so the upgrades
    // decide which entrance, cook and waiter are found.
    upgrades.ApplyToScene(*mScene);
    // Halves round to the even star count.
    mRatingStars = static_cast<std::int32_t>(std::nearbyint(upgrades.GetRatingStars(nullptr)));
    // Any location level other than 0 is scaled so that 1400 world units span the screen's width;
    // level 0 is drawn at scale 1.
    if (mLocationLevel != 0)
        mScene->SetView({0.0f, 525.0f}, kGameScreenSize, kGameScreenSize.x / 1400.0f);
    else
        mScene->SetView({0.0f, kGameScreenSize.y / 2.0f}, kGameScreenSize, 1.0f);
    // An unreadable file does not stop the setup at this point; ValidateLevel refuses the level if
    // a special action is still null.
    if (!mActions.Load(base, *mScene))
        Platform::Diagnostics::Log("level: cannot read " + base + ".act");
    CollectSeatItems();
    // A visible entrance0 is preferred. The fallback, entrance1, is taken even when it is hidden.
    mEntrance = FindVisible<cEntrance>(*mScene, "entrance0");
    if (mEntrance == nullptr)
        mEntrance = dynamic_cast<cEntrance*>(mScene->FindObject("entrance1"));
    // The lowest-numbered visible cook wins, and the null test ends the search as soon as one is
    // found.
    for (std::int32_t i = 0; i < 10 && mCook == nullptr; ++i)
        mCook = FindVisible<cCook>(*mScene, "cook" + std::to_string(i));
    // Stays null when the cook's owner is not a kitchen, which ValidateLevel reports together with
    // a missing cook.
    mKitchen = mCook != nullptr ? dynamic_cast<cKitchen*>(mCook->GetOwnerObject()) : nullptr;
    for (std::int32_t i = 0; i < 4 && mWaiter == nullptr; ++i)
        mWaiter = FindVisible<cWaiter>(*mScene, "hero" + std::to_string(i));
    if (mWaiter != nullptr)
        mWaiters.push_back(mWaiter);
    // Checked before any guest is spawned, so spawning can rely on the kinds, entrance, waiter and
    // cook being there.
    mSetupError = ValidateLevel();
    if (!mSetupError.empty()) {
        Platform::Diagnostics::Log("level: " + mSetupError);
        return false;
    }
    BoundStartCount();
    // Spreads the fractions evenly from 0 and short of 1: four guests get 0, 0.25, 0.5 and 0.75. A
    // count of zero or less skips the loop, so nothing is divided by zero.
    for (std::int32_t i = 0; i < mStartCount; ++i)
        SpawnCustomers(static_cast<float>(i) / static_cast<float>(mStartCount));
    MakeScaledCopies();
    ReportLoadingProgress(1.0f);
    return true;
}

// Needs mSeatItems filled by CollectSeatItems. With 12 seat items, a queue of 8 places and a task
// queue of 5 the room is 12 + 5 = 17. A negative task queue counts as 0, and the sum is made in 64
// bits so it cannot overflow before it is capped.
std::int32_t cGame::GetStartGuestRoom() const {
    // The level lets no more places fill than its task's queue; the queue has no more than its size.
    const std::int64_t queuePlaces =
        std::clamp<std::int64_t>(std::min(mSeatQueue.GetQueueSize(), mTask->queue), 0, kMaxStartGuests);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(mSeatItems.size()) + queuePlaces, kMaxStartGuests));
}

// Start guests past the room would only walk up to a full door and away again, each one drawn
// and walked every frame: 100,000 of them stopped the level, 2^31 - 1 never finished building.
void cGame::BoundStartCount() {
    const std::int32_t room = GetStartGuestRoom();
    if (mStartCount <= room)
        return;
    // The text is built before mStartCount is lowered, so it can name both numbers: with 40 asked
    // and room for 17 it gives 40, then 17 twice.
    mSetupNotice = TaskFilePath(mEpisode, mLevel) + ": start_num " + std::to_string(mStartCount) +
                   " is more guests than the level can hold at once (" + std::to_string(room) +
                   "); the level starts with " + std::to_string(room) + ".";
    Platform::Diagnostics::Log("level: " + mSetupNotice);
    mStartCount = room;
}

void cGame::MakeScaledCopies() {
    const float scale = mScene->GetScale();
    if (gImageCache == nullptr || !DrawsFromScaledCopies(scale))
        return;
    // The scene's layers and objects first: the budget takes the pictures in this order.
    std::vector<std::string> paths;
    // Takes its list by value, so the path strings can be moved into the common list and not
    // copied.
    const auto add = [&paths](std::vector<std::string> more) {
        paths.insert(paths.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    for (const char* layer : {".bk0", ".bk1", ".obj", ".frt"})
        add(PicturePathsOfIniFile(EpisodeFilePath(mEpisode, layer)));
    add(PicturePathsOfProtoList(EpisodeFilePath(mEpisode, ".prt")));
    add(KindPicturePaths());
    add(cGameData::WorldPicturePaths());
    mScaledCopies = gImageCache->MakeScaledCopies(paths, scale, PictureWorkerCount());
}

// The first failure found is the one returned, and the order matters: the waiter is tested for
// null before its prototype is read. SetupLevel must have looked up the objects first.
std::string cGame::ValidateLevel() const {
    const std::string base = EpisodeFilePath(mEpisode, "");
    const std::string task = TaskFilePath(mEpisode, mLevel);
    if (mKinds.empty())
        return task + ": no known customer kind among c0 to c3";
    if (mScene == nullptr)
        return base + ": no scene";
    if (mEntrance == nullptr)
        return base + ".obj: no entrance (entrance0 or entrance1)";
    if (mWaiter == nullptr)
        return base + ".obj: no visible waiter (hero0 to hero3)";
    // The waiter's own file unreadable (zeroed, too large, a folder): it would walk unseen.
    if (const cWaiterProto* waiter = mWaiter->GetWaiterProto(); waiter == nullptr || waiter->HasNothingToShow())
        return (waiter != nullptr ? waiter->GetPath() : base + ".obj") + ": the waiter has no pictures to show";
    if (mCook == nullptr || mKitchen == nullptr)
        return base + ".obj: no visible cook (cook0 to cook9) in a kitchen";
    // The karaoke action is not in this list, so a level without one still runs.
    const std::pair<const cAction*, const char*> specials[] = {
        {mActions.food, "food"},   {mActions.foodBack, "food_back"},
        {mActions.bill, "bill"},   {mActions.billWithMoney, "money bill"},
        {mActions.table, "table"}, {mActions.clean, "clean"}};
    for (const auto& [action, name] : specials)
        if (action == nullptr)
            return base + ".act: no " + name + " action";
    return {};
}

cObject* cGame::GetKitchen() {
    return mKitchen;
}

void cGame::SetSoundsEnabled(bool enabled) {
    // The request is dropped and not remembered: after ClearSoundHold somebody has to enable the
    // sounds again. Switching them off works even during the hold.
    if (enabled && mSoundHold)
        return;
    if (mScene)
        mScene->SetSoundsEnabled(enabled);
}

// The gPauseDim test keeps the level paused after the focus returns until the sign has faded, up
// to 150 updates. An open minigame is not a pause in itself.
bool cGame::IsPaused() const {
    return mDialogPause || mMiniGameTutorialPause || mStartPause || gFocusLost != 0 || gPauseDim > 0;
}

void cGame::Update() {
    // Cleared first because UpdateLevel can return before it ticks the wait timers, and a value
    // left from the previous update would make a still level look as if it moved.
    mWaitTimersMoved = false;
    UpdateLevel();
    mStillUpdates = StandsStill() ? std::min(mStillUpdates + 1, kStillUpdatesCounted) : 0;
    // Anything that may have changed makes the kept picture stale, so it goes at once and the next
    // Draw renders the scene.
    if (mStillUpdates == 0)
        mKeptPicture.Drop();
    // The marking falls on every second update: until two updates in a row changed nothing, what
    // the one before changed has still to be drawn.
    if (std::exchange(mMarkingDue, false) && mStillUpdates <= 2)
        Invalidate();
}

// Only notes the request. Update decides once its work is done: at a still count of 0, 1 or 2 it
// becomes an Invalidate, from 3 on it is swallowed.
void cGame::InvalidateUpdated() {
    mMarkingDue = true;
}

bool cGame::StandsStill() const {
    const bool pausedByDialog = (mDialogPause || mStartPause) && !mMiniGameOpen && !mStartWait;
    // The sign rests only at the ends of its range: fully in while the focus is lost, fully out
    // while it is held. Anywhere between, the next update moves it.
    const bool signAtRest = gFocusLost != 0 ? gPauseDim >= kPauseDimMax : gPauseDim <= 0;
    const bool messagesAtRest = std::all_of(mMessageCaptions.begin(), mMessageCaptions.end(),
                                            [](const cLetterCaption& c) { return c.IsIdle() || c.IsGone(); });
    const bool fadeIdle = gGameHost == nullptr || gGameHost->IsFaderIdle();
    return pausedByDialog && signAtRest && messagesAtRest && fadeIdle && !mWaitTimersMoved && LayoutSettled();
}

void cGame::Unsettle() {
    mStillUpdates = 0;
    mKeptPicture.Drop();
}

// The order decides what still moves during a pause: message captions, the base menu, the pause
// sign and the wish bubbles are updated before the pause test, the level's rules after it.
void cGame::UpdateLevel() {
    if (mStartWait && IsFaderFadingOut())
        return;
    mStartWait = false;
    for (cLetterCaption& caption : mMessageCaptions)
        caption.Update();
    CBaseMenu::Update();
    // An open minigame freezes the pause sign where it is.
    if (!mMiniGameOpen)
        gPauseDim = gFocusLost != 0 ? std::min(gPauseDim + kTick, kPauseDimMax) : std::max(gPauseDim - kTick, 0);
    if (mScene)
        mWaitTimersMoved = mScene->TickWaitTimers();
    // A nonzero result from the tutorial ends the update here, so the level's clock stands still.
    if (!mStartPause && gTutorial.Update() != 0) {
        DropHover();
        return;
    }
    // Has to come before the pause test: on a first play the constructor has already set the
    // pauses, so further down this dialog would not be reached. The flag is cleared even if no
    // dialog opens, giving it one try.
    if (mGoalDialogPending) {
        if (Profile() != nullptr && Profile()->mFirstPlay != 0 && mDialogs != nullptr) {
            mDialogs->OpenStartLevel(mCook != nullptr ? mCook->GetProduct() : 4, mRatingStars);
            DropHover();
        }
        mGoalDialogPending = false;
    }
    if (IsPaused()) {
        DropHover();
        return;
    }
    // Placed after the pause test, so the tutorial hears of the start in the first update that
    // really runs, and only once.
    if (mTutorialStartPending) {
        TriggerTutorial(kTutorialLevelStarted, 0, 0, 0, nullptr);
        mTutorialStartPending = false;
    }
    RunTick();
}

void cGame::RunTick() {
    // Runs from 0 to 1990 in steps of 10, then wraps to 0.
    mPulse = (mPulse + kTick) % kPulsePeriod;
    mClock += kTick;
    UpdateSpawning();
    LaunchPendingMinigame();
    // The flag was clear when the tick began, or UpdateLevel would have returned, so it was set by
    // the calls just above. The clock and the spawning have already advanced; the rest of the tick
    // is skipped.
    if (mMiniGameTutorialPause) {
        DropHover();
        return;
    }
    AssignTasks();
    mScene->Update();
    // Must run before the purge, or the hover could be left pointing at an object that has been
    // deleted.
    DropDeadHover();
    mScene->PurgeDeadObjects();
    if (!mMiniGameOpen)
        UpdateFlyers();
    UpdateGoals();
    // The erase hands back the next entry, so a caption that ends in this tick is removed without
    // breaking the walk.
    for (auto it = mCaptions.begin(); it != mCaptions.end();) {
        it->caption->Update();
        it = it->caption->IsGone() ? mCaptions.erase(it) : std::next(it);
    }
    CheckTimeOut();
    CheckTrophies();
    // Equality ends the level here; the time-out above needs the clock past the limit.
    if (AreGoalsSettled() || mClock >= mTimeLimit)
        mLevelOver = true;
    UpdateLevelMessages();
    mParticles.Update();
    mEffects.Update();
    mClickedThisTick = false;
}

// Running out of time is not enough: guests still inside or tables in use hold this back. With a
// limit of 60000 the level is marked over at 60000, but the goals are settled here at 60010 at the
// earliest.
void cGame::CheckTimeOut() {
    if (mClock <= mTimeLimit || !mInside.empty() || !AreTablesFree())
        return;
    for (cGoalProgress& goal : mGoals)
        goal.CompleteIfUnharmed();
    PostLevelMessage(cLevelMessage::kComplete, 0);
}

// A still level's picture is kept from a whole frame and put back with a plain copy when the
// dialog over it is drawn again (a button's hover, its fade), in place of drawing the scene anew.
void cGame::Draw(Graphics& g) {
    if (mStartWait && IsFaderFadingOut())
        return;
    Image* screen = g.mDestImage;
    // The picture is kept in screen coordinates, so it only fits a drawing with no offset.
    const bool kept = DrawsKeptPicture() && screen != nullptr && g.mTransX == 0.0f && g.mTransY == 0.0f;
    if (kept && mKeptPicture.Restore(*screen, g.mClipRect))
        return;
    DrawLevel(g);
    if (!kept)
        return;
    const Rect whole(0, 0, screen->GetWidth(), screen->GetHeight());
    // Saved only when the clip covers the whole screen. After a partial redraw the rest of the
    // screen need not show this frame, and a later Restore would bring that back.
    if (g.mClipRect.Intersection(whole) == whole)
        (void)mKeptPicture.Save(*screen);
}

// Later calls paint over earlier ones, so the order here is the stacking: scene, floating
// captions, menu, HUD, messages, flyers, particles, effects, tip and, on top, the pause text.
void cGame::DrawLevel(Graphics& g) {
    ++mLevelDraws;
    const GameGraphicsScope scope(g);
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, kGameScreenWidth, kGameScreenHeight);
    if (mScene)
        mScene->Draw();
    for (cFloatingCaption& floating : mCaptions) {
        if (floating.caption->IsIdle() || floating.caption->IsGone())
            continue;
        // Worked out anew for each drawing, so the caption stays on its world point if the view
        // changes.
        floating.caption->mCentre = gSceneView.WorldToScreen(floating.world);
        floating.caption->Draw(g);
    }
    CBaseMenu::Draw(g);
    DrawHud(g);
    for (cLetterCaption& caption : mMessageCaptions)
        caption.Draw(g);
    cFlyManager::DrawFlyers(g);
    mParticles.Draw(g);
    mEffects.Draw(g);
    // A level tip is drawn only over the level itself: under a dialog (a minigame, the results,
    // the menu) its box would show beside the dialog.
    if (!mStartPause && !mMiniGameOpen && !mDialogPause)
        gTutorial.Draw(g, cTutorial::Arrows::Drawn, TipKeepClear());
    DrawPauseText(g);
}

// The list is empty without a visible cook that has a clip.
std::vector<Rect> cGame::TipKeepClear() const {
    std::vector<Rect> areas;
    if (mCook == nullptr || mCook->HasFlag(cSceneObject::kHidden) || mCook->GetSprite().GetClip() == nullptr)
        return areas;
    const cClipGeometry& geometry = mCook->GetSprite().GetGeometry();
    const FloatPoint at = mCook->GetPosition();
    const FloatPoint topLeft = gSceneView.WorldToScreen({at.x + geometry.boxOrigin.x, at.y + geometry.boxOrigin.y});
    const FloatPoint bottomRight = gSceneView.WorldToScreen(
        {at.x + geometry.boxOrigin.x + geometry.boxSize.x, at.y + geometry.boxOrigin.y + geometry.boxSize.y});
    // Rounds outwards so the area covers every pixel touched: edges at 10.4 and 50.2 give left 10
    // and width 51 - 10 = 41.
    const auto left = static_cast<std::int32_t>(std::floor(topLeft.x));
    const auto top = static_cast<std::int32_t>(std::floor(topLeft.y));
    areas.emplace_back(left, top, static_cast<std::int32_t>(std::ceil(bottomRight.x)) - left,
                       static_cast<std::int32_t>(std::ceil(bottomRight.y)) - top);
    return areas;
}

void cGame::TriggerTutorial(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t c, const cAction* action) {
    // The namespace is needed: this method hides the free function of the same name, and an
    // unqualified call would recurse without end.
    Orvel::TriggerTutorial(code, a, b, c, action);
}

void cGame::PlaySound(std::string_view name) {
    if (gSoundBank)
        gSoundBank->PlayByName(name);
}

} // namespace Orvel
