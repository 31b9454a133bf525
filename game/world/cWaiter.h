#pragma once

#include "game/world/ClipPlay.h"
#include "game/world/Facing.h"
#include "game/world/cAnimSprite.h"
#include "game/world/cCharacter.h"

#include <cstdint>

namespace Orvel {

class cCook;
class cItem;
class cWaiterProto;
struct cAction;

// The player's waiter. The level hands it a task (a target and the action it wishes) and the
// waiter runs it as a state machine: walks there along a found path, fetches from source items,
// collects dishes from the cook, carries them in its right hand, serves and completes the wish,
// and idles with random idle animations in between. Its sprite has a body and a right-hand layer
// for five view rows, moving and standing, plus nine whole-body clips.
class cWaiter : public cCharacter {
public:
    // Task states; the gaps are states no task passes through.
    static constexpr std::int32_t kIdleLoaded = 0;
    // Idle, walking back to where it started the level after serving a guest where it stands.
    static constexpr std::int32_t kSteppingHome = 1;
    static constexpr std::int32_t kIdle = 2;
    static constexpr std::int32_t kToTarget = 3;
    static constexpr std::int32_t kServing = 4;
    static constexpr std::int32_t kToSource = 5;
    static constexpr std::int32_t kTaking = 6;
    static constexpr std::int32_t kCarrying = 7;
    static constexpr std::int32_t kPuttingDown = 8;
    static constexpr std::int32_t kToChargeItem = 12;
    static constexpr std::int32_t kCharging = 13;
    static constexpr std::int32_t kToKitchen = 15;
    static constexpr std::int32_t kTakingDish = 17;
    static constexpr std::int32_t kCarryingDish = 18;
    static constexpr std::int32_t kServingDish = 19;
    // Animation kinds: 0 and 1 by direction, the others whole-body clips.
    static constexpr std::int32_t kMove = 0;
    static constexpr std::int32_t kIdle0 = 1;
    static constexpr std::int32_t kGet = 2;
    static constexpr std::int32_t kPut = 3;
    static constexpr std::int32_t kIdle1In = 4;
    static constexpr std::int32_t kIdle1 = 5;
    static constexpr std::int32_t kIdle2 = 6;
    static constexpr std::int32_t kIdle3 = 7;
    static constexpr std::int32_t kIdle4In = 8;
    static constexpr std::int32_t kIdle4 = 9;
    static constexpr std::int32_t kIdle5 = 10;
    static constexpr std::int32_t kEmptyHand = 20;

    // A thing in a hand: its carry kind (20 for none) and, for a dish, its food.
    struct Hand {
        std::int32_t kind = kEmptyHand;
        std::int32_t value = -1;
    };

    void ReadIni(const std::string& file, const std::string& section) override;
    void Init() override;
    void OnSceneLoaded() override;
    void Update() override;
    void DropDeadLinks() override;
    void Draw(const SceneColors& colors, std::uint8_t drawMode) override;
    bool WalkStep() override;
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    // The level hands the waiter a task; it starts on the next tick from an idle state.
    void SetTask(cObject* target, cAction* action);
    // Drops the task when the object is its target: a dish request of it is withdrawn, the hands
    // are emptied, the walk stops and the waiter idles. The waiter stands still in any case.
    void AbortTask(const cObject* object);
    // Which hands hold something; a busy right hand shows the carrying hand clips.
    struct BusyHands {
        bool left = false;
        bool right = false;
        bool operator==(const BusyHands&) const = default;
    };
    void SetAnimation(std::int32_t kind, std::int32_t direction, BusyHands hands, ClipPlay play);
    void TakeInRightHand(std::int32_t kind, std::int32_t value);
    void PutFromRightHand(std::int32_t kind, std::int32_t value);
    void DropFromRightHand(std::int32_t kind);
    void EmptyHands();
    // The next idle animation kind: from "idle0" one pass in five starts another idle.
    std::int32_t PickIdle() const;

    std::int32_t GetTaskState() const { return mTaskState; }
    cObject* GetTarget() const { return mTarget; }
    cAction* GetAction() const { return mAction; }
    std::int32_t GetFoodIndex() const { return mFoodIndex; }
    std::int32_t GetAnimationKind() const { return mAnimationKind; }
    std::int32_t GetDirection() const { return mDirection; }
    std::int32_t GetRow() const { return mRow; }
    const Hand& GetRightHand() const { return mRightHand; }
    cWaiterProto* GetWaiterProto() const { return mProto; }
    // Whether the current animation has a picture (a record of the row, or a clip with an image).
    bool HasSomethingToShow() const;

private:
    void StepTask(bool arrived);
    void Dispatch();
    void Finish();
    void FailTask();
    void ClearPickUps();
    void ChooseIdle();
    void GoToTarget();
    void GoToItem(cObject* item);
    void GoToKitchen();
    // Arrived: the waiter stands and works there for the action's time.
    void StepAtSource(bool arrived, bool passEnded, std::int32_t time, cObject* owner, cLevelServices* level);
    void BeginPuttingDown(std::int32_t state);
    void FinishPuttingDown();
    void FinishCharging(cObject& charged);
    void CarryDishToTarget();
    void ServeDish();
    void BeginWorkOnTheSpot(std::int32_t state);
    void ArriveAtKitchen(cCook& cook);
    bool IsWalkingState() const;
    void PlayExtra(std::int32_t kind, ClipPlay play);
    void PlayDirectional(std::int32_t kind, bool loop);
    void StepSprites();
    void DrawParts(const SceneColors& colors, std::uint8_t drawMode) const;
    void DrawCarried(const SceneColors& colors, std::uint8_t drawMode) const;

    std::int32_t mTimer = 0;
    cAnimSprite mHandSprite;
    std::int32_t mDirection = kFaceFront;
    std::int32_t mRow = 4;
    std::int32_t mAnimationKind = kIdle0;
    BusyHands mBusy;
    bool mLoop = true;
    cWaiterProto* mProto = nullptr;
    std::int32_t mTaskState = kIdleLoaded;
    Hand mLeftHand;
    Hand mRightHand;
    FloatPoint mHome;
    cObject* mTarget = nullptr;
    // The target is a guest standing on the floor (in the seat queue): served from beside it.
    bool mBesideTarget = false;
    cAction* mAction = nullptr;
    std::int32_t mFoodIndex = -1;
    cAction* mSecondAction = nullptr;
    std::uint8_t mIdleReturn = 0;
    FloatPoint mStep; // the movement of this tick, from the walk only
};

} // namespace Orvel
