#pragma once

#include "engine/display/ScreenBackdrop.h"
#include "engine/graphics/IntPoint.h"
#include "engine/graphics/Rect.h"
#include "game/level/cGoalProgress.h"
#include "game/level/cLevelActions.h"
#include "game/level/cLevelDialogs.h"
#include "game/level/cLevelStart.h"
#include "game/level/cLevelStats.h"
#include "game/objects/cEffectPool.h"
#include "game/objects/cLetterCaption.h"
#include "game/objects/cParticleSystem.h"
#include "game/services/CBaseMenu.h"
#include "game/services/cImageCache.h"
#include "game/world/cCustomerLevel.h"
#include "game/world/cCustomerQueue.h"
#include "game/world/cFlyManager.h"
#include "game/world/cLevelServices.h"
#include "game/world/cProtoSources.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvel {

class Font;
class Graphics;
class Image;
class MemoryImage;
class cCook;
class cCustomer;
class cEntrance;
class cItem;
class cLevelDialogs;
class cScene;
class cTask;
class cWaiter;
struct sProfile;

// One queued service: a numbered place in the waiters' queue.
struct cWaiterTask {
    std::int32_t position = 0; // 1-based; 0 for a free record
    cAction* wish = nullptr;
    cObject* target = nullptr;
    cWaiter* waiter = nullptr;
    std::int32_t comboCount = 0;
    std::int32_t comboResult = 1;
    std::int32_t mood = -1;
};

// Consecutive queued wishes of one order, and the last minigame's outcome.
struct cComboRecord {
    std::int32_t lastOrder = 26;
    std::int32_t count = 0;
    std::int32_t longest = 1;
    std::int32_t result = 2;
    std::int32_t value = 0;
    std::int32_t reward = 0;
};

// An announcement of the level: 0 trophy (parameter: its index), 1 Main, 2 Master, 3 Expert,
// 4 Complete, 5 Loose.
struct cLevelMessage {
    static constexpr std::int32_t kTrophy = 0;
    static constexpr std::int32_t kMain = 1;
    static constexpr std::int32_t kMaster = 2;
    static constexpr std::int32_t kExpert = 3;
    static constexpr std::int32_t kComplete = 4;
    static constexpr std::int32_t kLoose = 5;
    std::int32_t kind = 0;
    std::int32_t parameter = 0;
};

// A caption that floats up from a world point (score gains, reactions).
struct cFloatingCaption {
    FloatPoint world;
    std::unique_ptr<cLetterCaption> caption = std::make_unique<cLetterCaption>();
};

// The screen of one cafe level: it owns the level scene, runs the level's rules every 10 ms
// update (spawning, the waiters' task queue, combos and scoring, goals, minigames, the level's
// end) and is what the world objects and characters ask of the running level.
//
// Built on the loading thread (constructor, CreateSceneAndQueues, LoadLevelScene, SetupLevel)
// and used on the main thread only once the loading has finished.
class cGame : public CBaseMenu, public cFlyManager, public cLevelServices, public cCustomerLevel {
public:
    static constexpr std::int32_t kTaskPoolSize = 9;
    static constexpr std::int32_t kTick = 10;
    static constexpr std::int32_t kNoMinigame = 15;
    static constexpr std::int32_t kMinigameMoney = 5;
    static constexpr std::array<const char*, 9> kKindNames{"beaver", "panda", "cat",      "fox",  "dog",
                                                           "turtle", "bunny", "squirrel", "sheep"};

    // Binds the task of gGameData the start names and prepares the schedule; the kinds' prototypes
    // are the published ones when they are all there, else loaded into a registry of the level's
    // own.
    cGame(std::string_view layoutName, const cLevelStart& start);
    // For the current profile's level.
    explicit cGame(std::string_view layoutName);
    ~cGame() override;

    // The episode's data (the published one when it fits, else built for this level), the queues
    // and an empty scene that finds its prototypes in the level's kinds and that episode.
    void CreateSceneAndQueues();
    void LoadLevelScene();
    // False, with the reason in GetSetupError, when the level cannot run (no kinds, no door,
    // waiter or cook, a special action missing): the game then returns to the map.
    bool SetupLevel();
    const std::string& GetSetupError() const { return mSetupError; }
    // What the player is told of a level that runs otherwise than its files ask (too many start
    // guests); empty when it runs as they say.
    const std::string& GetSetupNotice() const { return mSetupNotice; }
    // How many parties the level can hold at once: each seat item takes one, each place of the
    // seat queue that the level lets fill one. A start guest past these reaches a full door.
    std::int32_t GetStartGuestRoom() const;
    // The ".act" file, the scene and the task checked for what the level relies on; empty when
    // they can run.
    std::string ValidateLevel() const;

    void SetDialogs(cLevelDialogs* dialogs) { mDialogs = dialogs; }
    cLevelDialogs* GetDialogs() const { return mDialogs; }
    // The game's own dialogs live as long as the level.
    void AdoptDialogs(std::unique_ptr<cLevelDialogs> dialogs) {
        mOwnedDialogs = std::move(dialogs);
        mDialogs = mOwnedDialogs.get();
    }

    // Widget
    void Update() override;
    void Draw(Graphics& g) override;
    void OnChar(char16_t ch) override;
    void OnKeyUp(std::int32_t key) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    // sListener
    void OnButtonClick(std::string name) override;

    // The sounds of every scene object; enabling waits while the sound hold is set.
    void SetSoundsEnabled(bool enabled);
    void ClearSoundHold() { mSoundHold = false; }

    // Pauses (the dialogs clear theirs when they close).
    void SetDialogPause(bool on) { mDialogPause = on; }
    void SetStartPause(bool on) { mStartPause = on; }
    void SetMiniGameTutorialPause(bool on) { mMiniGameTutorialPause = on; }
    bool IsDialogPaused() const { return mDialogPause; }
    bool IsStartPaused() const { return mStartPause; }
    bool IsMiniGameTutorialPaused() const { return mMiniGameTutorialPause; }

    // Actions and wishes.
    cAction* FindActionByName(std::string_view name) { return mActions.FindByName(name); }
    cAction* ChooseWishAction(const cAction* current, const cObject* partner, bool pair, std::int32_t levelMin,
                              std::int32_t levelMax);
    cLevelActions& GetActions() { return mActions; }

    // Spawning.
    // The known kinds c0..c3 of the task into kinds, and a registry holding their prototypes: the
    // published one when it holds them all, else a new one, loaded now (null without game data).
    static std::shared_ptr<cProtoMap> PickCustomerKinds(const cTask& task, std::vector<std::string>& kinds, float from,
                                                        float span);
    // Main thread, once the level is built: it becomes the running level (gGame), and the game
    // database publishes the episode and kinds it was built with, for the dialogs over it.
    void MakeRunning();
    // A prototype as the level's scene finds it (before the scene exists: as gGameData does).
    cGenericProto* FindLevelProto(const std::string& name) const;
    // A food of the level's episode; null outside 0..5.
    const cEpisodeFood* FindLevelFood(std::int32_t index) const;
    std::int32_t NextSpawnInterval();
    void UpdateSpawning();
    void SpawnCustomers(float fraction);
    cCustomer* SpawnCustomer(bool second, float fraction, std::int32_t side, std::int32_t kind);
    void CollectSeatItems();
    bool AreTablesFree() const;

    // Tasks, combos and scoring.
    bool QueueTask(cObject& object);
    void AssignTasks();
    cWaiter* FindFreeWaiter();
    // Adds to the level's score through its caps; returns the points the score really gained.
    std::int32_t AddScore(std::int32_t points);
    const std::vector<cWaiterTask*>& GetTasks() const { return mTaskList; }
    std::int32_t GetTasksInUse() const { return mTasksInUse; }
    const cComboRecord& GetCombo() const { return mCombo; }
    // Floating captions at a world point: the coin or a heart before the text, or an icon alone.
    void ShowScoreCaption(FloatPoint world, const std::u16string& text);
    void ShowHeartCaption(FloatPoint world, const std::u16string& text);
    void ShowHeartCaptionAlt(FloatPoint world, const std::u16string& text);
    void ShowIconCaption(FloatPoint world, Image* icon);
    const std::list<cFloatingCaption>& GetFloatingCaptions() const { return mCaptions; }

    // Goals.
    void InitGoalProgress();
    void UpdateGoals();
    bool AreGoalsSettled() const;
    void OnGoalCompleted(std::int32_t goal);
    void CountKindGoals(std::int32_t kind, std::int32_t result, std::int32_t mood, FloatPoint at);
    void CountFoodGoals(std::int32_t food, std::int32_t result, std::int32_t mood, FloatPoint at);
    void CountOrderGoals(std::int32_t order, std::int32_t result, std::int32_t mood, FloatPoint at);
    void CountGroupGoals(std::int32_t resultA, std::int32_t resultB, std::int32_t moodA, std::int32_t moodB,
                         FloatPoint at);
    void CountDanceGoals(std::int32_t mood, FloatPoint at);
    void CountComboGoals(std::int32_t combo, std::int32_t result, std::int32_t mood, FloatPoint at);
    std::int32_t GetKindGoalUrgency(std::int32_t type) const;
    const cTaskGoal* PickKindGoal(std::int32_t type) const;
    std::int32_t GetOrderGoalUrgency(std::int32_t levelMin, std::int32_t levelMax);
    cAction* PickOrderGoalAction(std::int32_t levelMin, std::int32_t levelMax);
    void OnFlyArrived(cFlyObject& flyer) override;
    const std::vector<cGoalProgress>& GetGoalProgress() const { return mGoals; }
    std::vector<cGoalProgress>& GetGoalProgress() { return mGoals; }
    const cLevelStats& GetStats() const { return mStats; }
    std::int32_t GetGoalGrade() const { return mGoalGrade; }

    // Level messages and the end.
    void PostLevelMessage(std::int32_t kind, std::int32_t parameter);
    const cLevelMessage* PickLevelMessage() const;
    void UpdateLevelMessages();
    const std::vector<cLevelMessage>& GetLevelMessages() const { return mMessages; }
    std::optional<cLevelMessage> GetCurrentMessage() const { return mCurrentMessage; }
    // Writes the finished level into the current profile; true when the last level of the game
    // has been won. The level-up dialog calls it.
    bool CommitLevelResult();
    // The level-up dialog's time bonus.
    void AddTimeBonus(std::int32_t scoreBonus, std::int32_t extraMs);

    // Minigames.
    void LaunchPendingMinigame();
    void OnMiniGameResult(std::int32_t resultA, std::int32_t resultB, std::int32_t value, std::int32_t reward);
    bool IsMiniGameOpen() const { return mMiniGameOpen; }
    // The level's message lines ("Goal reached!", "Master!" ...), fully in.
    bool ShowsMessage() const;
    struct PendingMinigame {
        std::int32_t minigame = 0;
        cObject* object = nullptr;
    };
    const std::vector<PendingMinigame>& GetMinigameQueue() const { return mMinigameQueue; }
    // The dialog of each minigame: layout, id, tutorial step (-1 none).
    static cMinigameLaunch DescribeMinigame(std::int32_t minigame);
    static std::int32_t MinigameTutorialStep(std::int32_t minigame);
    // The name of the game's data prototype for that variant; empty for an unknown game.
    static std::string MinigameProtoName(std::int32_t minigame, std::int32_t variant);

    // Input and hover.
    void UpdateHover(std::int32_t x, std::int32_t y);
    void DropHover();
    void UnhighlightObject(cObject& object);
    void DropDeadHover();
    cObject* GetHovered() const { return mHovered; }
    static bool IsInGoalsArea(std::int32_t x, std::int32_t y);
    // The objects whose wish a click would queue now, the longest waiting first (as a person
    // serves them; in layer order a guest at the door could wait behind seated guests for good).
    std::vector<cObject*> FindQueueableWishes() const;
    // A screen point where a click picks the object (the goal board and the buttons excluded);
    // none when the object shows nowhere. The last drawn view maps the world to the screen.
    std::optional<IntPoint> FindPointOver(const cObject& object) const;

    // State.
    cScene* GetScene() const { return mScene.get(); }
    // Where the pointer was last seen over the level.
    IntPoint GetLastMousePoint() const { return {mMouseX, mMouseY}; }
    cWaiter* GetWaiter() const { return mWaiter; }
    std::uint32_t GetClock() const { return mClock; }
    std::uint32_t GetTimeLimit() const { return mTimeLimit; }
    void SetTimeLimit(std::uint32_t limit);
    bool IsLevelOver() const { return mLevelOver; }
    std::int32_t GetScore() const { return mScore; }
    const std::vector<std::string>& GetCustomerKinds() const { return mKinds; }
    const std::vector<cCustomer*>& GetCustomersInside() const override { return mInside; }
    const std::vector<cItem*>& GetSeatItems() const { return mSeatItems; }
    std::int32_t GetRatingStars() const { return mRatingStars; }
    const cTask& GetTask() const { return *mTask; }
    bool IsStartWaiting() const { return mStartWait; }
    // Live particles of the level's own system (goal trails, glows and bursts).
    std::int32_t GetLiveParticleCount() const { return mParticles.ActiveParticleCount(); }
    // Updates in a row after which nothing the level draws changed (paused under a dialog, with
    // nothing moving); 0 while anything may change.
    std::int32_t GetStillUpdates() const { return mStillUpdates; }
    // Frames in which the level was drawn (not put back from the picture kept of it).
    std::uint32_t GetLevelDrawCount() const { return mLevelDraws; }

    // cLevelServices
    void RemoveTask(cObject& object, TaskEnd end) override;
    void ScoreWish(cObject& object, const cAction* action) override;
    void OnObjectServed(cObject& object) override;
    cAction* FindAction(std::string_view name) override { return mActions.FindByName(name); }
    cAction* FindActionByOrder(std::int32_t orderId, std::string_view name) override {
        return mActions.FindByOrderAndName(orderId, name);
    }
    cAction* GetFoodBackAction() override { return mActions.foodBack; }
    cAction* GetBillAction(bool withMinigame) override {
        return withMinigame && !mLevelEndMoney ? mActions.billWithMoney : mActions.bill;
    }
    cAction* GetCleanAction() override { return mActions.clean; }
    cCook* GetCook() override { return mCook; }
    // What a tip's arrow keeps its bubble off on the screen: the cook at work.
    std::vector<Rect> TipKeepClear() const;
    cObject* GetKitchen() override;
    bool IsStartDialogPending() const override { return mStartPause; }
    bool IsEndSequenceRunning() const override { return mLevelEndMoney; }
    bool IsMinigameOpen() const override { return mMiniGameOpen; }
    void TriggerTutorial(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t c,
                         const cAction* action) override;

    // cCustomerLevel
    cEntrance* GetEntrance() override { return mEntrance; }
    cCustomerQueue& GetSeatQueue() override { return mSeatQueue; }
    cCustomerQueue& GetExitQueue() override { return mExitQueue; }
    void AddCustomerInside(cCustomer& customer) override;
    void RemoveCustomerInside(cCustomer& customer) override;
    cObject* FindFreeTable(const cCustomer& customer) override;
    cObject* FindFreePlace(const cCustomer& customer) override;
    void ChangeReservedTables(std::int32_t delta) override { mReservedTables += delta; }
    bool IsNobodyWaitingForTable() const override;
    bool IsClosing() const override;
    cAction* GetTableAction() override { return mActions.table; }
    cAction* GetFoodAction() override { return mActions.food; }
    cAction* GetKaraokeAction() override { return mActions.karaoke; }
    cAction* ChooseNextWish(cCustomer& customer, const cAction* current, std::int32_t wishCount) override;
    bool IsFoodReady(const cCustomer& customer, std::int32_t key) override;
    bool HasKaraokeRoom(std::int32_t customers) override;
    std::int32_t GetSingingCount() const override { return mSinging; }
    void StartSong(cCustomer& singer) override;
    void EndSong(cCustomer& singer) override;
    std::int32_t GetCafeRating() const override { return mRatingStars; }
    std::int32_t GetKindIndex(std::string_view kindName) const override;
    void CountAngryReaction() override;
    void CountAngryDeparture(FloatPoint position) override;
    void ReportServedCustomer(std::int32_t kindIndex, std::int32_t grade, std::int32_t mood,
                              FloatPoint position) override;
    void ReportServedPair(std::int32_t grade0, std::int32_t grade1, std::int32_t mood0, std::int32_t mood1,
                          FloatPoint position) override;
    void CountVeryHappyCustomer() override;
    void ReportOrder(std::int32_t orderId, std::int32_t grade, std::int32_t mood, FloatPoint position) override;
    void ReportFood(std::int32_t food, std::int32_t grade, std::int32_t mood, FloatPoint position) override;
    void ReportDance(std::int32_t mood, FloatPoint position) override;
    std::int32_t AddMinigameMoney(cCustomer& customer, std::int32_t money) override;
    void ShowCaption(const std::string& text, FloatPoint world) override;
    void ShowHeartsCaption(const std::string& text, FloatPoint world) override;
    void ShowDanceHeartCaption(const std::string& text, FloatPoint world) override;
    void ShowReaction(Reaction reaction, FloatPoint world) override;
    void PlaySound(std::string_view name) override;

private:
    // The level's sprites at the scale it is drawn at, made while it is built (on the loading
    // thread) and handed to the image cache by MakeRunning, so its first frames make none.
    void MakeScaledCopies();
    // Holds the start guests to the room, telling why (GetSetupNotice).
    void BoundStartCount();
    // The picture files of the level's customer kinds.
    std::vector<std::string> KindPicturePaths() const;
    bool IsPaused() const;
    // The update's work; Update marks what it changed afterwards.
    void UpdateLevel();
    void RunTick();
    // A paused level marks itself for the next frame only while something it draws may change.
    void InvalidateUpdated() override;
    // Paused under a dialog, nothing the level draws changes until input or the pause's end: no
    // input is settling, no message, pause sign or wish bubble moves, no fade runs.
    bool StandsStill() const;
    // Something the level draws changed outside its update (the dialog over it counted a bonus).
    void Unsettle();
    // The picture kept of the still level stands for drawing it again.
    bool DrawsKeptPicture() const { return mStillUpdates > 0 && LayoutSettled(); }
    void DrawLevel(Graphics& g);
    void CheckTimeOut();
    void CheckTrophies();
    cWaiterTask* AllocTask();
    void FreeTask(std::size_t index);
    void EraseMinigameEntries(const cObject& object);
    void ShowTextCaption(FloatPoint world, Image* icon, const std::u16string& text);
    void FlyToGoal(std::int32_t goal, FloatPoint at, Image* image, float scale);
    // The flyer's rocket trail, then its two glows (a random tint, then random hues).
    cParticleEmitter* StartFlyerTrail(FloatPoint start);
    void StartFlyerGlows(cFlyObject& flyer, FloatPoint start);
    void BurstAtGoal(std::int32_t boardX, std::int32_t boardY);
    void StartMessage(const cLevelMessage& message);
    void EndCurrentMessage();
    void ShowMessageLines(const std::array<std::u16string, 3>& texts, const std::array<Font*, 3>& fonts,
                          const std::array<float, 3>& ys, std::int32_t hold, bool bouncing);
    // The tutorial sees every mouse event first (unless the start pause is set); true when it took it.
    enum class TutorialInput { Move, Press, Release };
    bool TutorialTakes(std::int32_t x, std::int32_t y, TutorialInput input);
    void OpenGameMenu();
    void OpenGoals();
    void CompleteGoalByWord(std::size_t goal);
    void DrawHud(Graphics& g);
    void DrawScore(Graphics& g);
    void DrawComboPanel(Graphics& g);
    void DrawGoalBoard(Graphics& g);
    void DrawClock(Graphics& g);
    sProfile* Profile() const;

    std::unique_ptr<cScene> mScene;
    cWaiter* mWaiter = nullptr;
    cEntrance* mEntrance = nullptr;
    cCook* mCook = nullptr;
    cObject* mKitchen = nullptr;
    std::vector<cWaiter*> mWaiters;
    cWaiter* mLastWaiter = nullptr;
    cTask* mTask = nullptr;
    std::int32_t mEpisode = 0;
    std::int32_t mLevel = 0;
    std::int32_t mLocationLevel = 0;
    std::shared_ptr<cProtoMap> mLevelKinds;
    cImageCache::ScaledCopyBatch mScaledCopies;
    std::uint32_t mClock = 0;
    std::uint32_t mTimeLimit = 0;
    bool mLevelOver = false;
    std::int32_t mGoalGrade = 0;
    std::int32_t mScore = 0;
    cLevelStats mStats;
    std::vector<cGoalProgress> mGoals;
    cLevelActions mActions;
    std::vector<std::string> mKinds;
    std::int32_t mSpawnTimer = 0;
    std::int32_t mRushCounter = 0;
    bool mRush = false;
    std::int32_t mRapidCounter = 0;
    std::int32_t mCurrentKind = 0;
    std::int32_t mStartCount = 0;
    std::vector<cItem*> mSeatItems;
    std::vector<cCustomer*> mInside;
    std::int32_t mReservedTables = 0;
    std::int32_t mSinging = 0;
    cCustomerQueue mSeatQueue;
    cCustomerQueue mExitQueue;
    std::array<cWaiterTask, kTaskPoolSize> mTaskPool{};
    std::vector<cWaiterTask*> mTaskList;
    std::int32_t mTasksInUse = 0;
    cComboRecord mCombo;
    std::vector<PendingMinigame> mMinigameQueue;
    bool mMiniGameOpen = false;
    std::vector<cLevelMessage> mMessages;
    std::optional<cLevelMessage> mCurrentMessage;
    std::array<cLetterCaption, 3> mMessageCaptions;
    std::list<cFloatingCaption> mCaptions;
    cParticleSystem mParticles;
    cEffectPool mEffects;
    // The pictures of the two glows that follow a goal icon ("play1_glow", "play1_glow1").
    std::array<MemoryImage*, 2> mFlyerGlows{};
    std::u16string mClosedText;
    std::u16string mClosedText1;
    cObject* mHovered = nullptr;
    std::int32_t mMouseX = 0;
    std::int32_t mMouseY = 0;
    bool mGoalsHover = false;
    bool mGoalsPressed = false;
    std::int32_t mPulse = 0;
    bool mClickedThisTick = false;
    bool mLevelEndMoney = false;
    bool mSoundHold = false;
    std::int32_t mRatingStars = 0;
    bool mDialogPause = false;
    bool mMiniGameTutorialPause = false;
    bool mStartPause = false;
    bool mGoalDialogPending = true;
    bool mStartWait = true;
    bool mTutorialStartPending = true;
    // Still updates in a row, a marking asked for by this update, and the level's picture kept
    // from a whole frame drawn while it stood still (put back in place of drawing it again).
    std::int32_t mStillUpdates = 0;
    bool mMarkingDue = false;
    bool mWaitTimersMoved = false; // a wish bubble grew in this update
    std::uint32_t mLevelDraws = 0;
    ScreenBackdrop mKeptPicture;
    cLevelDialogs* mDialogs = nullptr;
    std::unique_ptr<cLevelDialogs> mOwnedDialogs;
    std::string mSetupError;
    std::string mSetupNotice;
};

// The running level; null when no level exists.
extern cGame* gGame;

// True while a level exists.
bool IsLevelActive();

// The integer with the game database's thousands separator between groups of three digits
// (after the sign).
std::u16string FormatGroupedNumber(std::int32_t n);

} // namespace Orvel
