#pragma once

#include "game/world/ClipPlay.h"
#include "game/world/Facing.h"
#include "game/world/cCharacter.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGuest.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Orvel {

class cCustomerLevel;
class cItem;
class cLevelServices;
struct cAction;

// An animal guest: a walking character of one kind that comes in from the street, waits at the
// door, queues, sits at a table (its legs become a "foot" object under it), orders, wishes,
// reacts to service, eats, drinks or reads, pays and leaves through the exit queue. One state
// machine of 27 state numbers, one step per 10 ms tick; a pair acts through its leader (seat 0).
//
// Patience counts milliseconds (one heart is 20000, at most six): it rises with good service
// and falls with bad service, never with waiting, and decides the mood, the tip and whether the
// customer pays.
class cCustomer : public cCharacter, public cGuest {
public:
    enum State : std::int32_t {
        kEntering = 0,
        kGoingAway = 1,
        kWaitingAtDoor = 2,
        kPassingDoor = 3,
        kInSeatQueue = 4,
        kDancing = 5,
        kWaitingAtPlace = 6,
        kReadingMenu = 7,
        kIdle = 8,
        kIdleAgain = 9,
        kWalkingToTarget = 10,
        kReacting = 11,
        kLooking = 13,
        kWishing = 14,
        kMinigamePending = 15,
        kWaitingForWaiter = 16,
        kBeingServed = 17,
        kServedWaiting = 18,
        kTableWishShown = 19,
        kReactingToWish = 20,
        kConsuming = 21,
        kLeavingSeatQueue = 22,
        kInExitQueue = 23,
        kWaitingToLeave = 25,
        kPassingDoorOut = 26,
    };
    // Animations 0..2 are the standing clips by direction, 3.. the kind's body clips.
    static constexpr std::int32_t kStayIdle = 0;
    static constexpr std::int32_t kStayMove = 1;
    static constexpr std::int32_t kStayDance = 2;
    static constexpr std::int32_t kFirstBodyAnimation = 3;
    static constexpr std::int32_t kHeart = 20000;
    static constexpr std::int32_t kMaxPatience = 120000;
    static constexpr std::int32_t kStartPatience = 40000;
    static constexpr std::int32_t kCoinUnit = 10000;
    // The overlays stand on the top of the guest's box (its head, ears included), whatever the
    // guest's height: the hearts just above it, the wish bubble's tail above the hearts, the
    // waiting bonus coins on the top of the head, between the hearts and the face.
    static constexpr float kHeartsAboveBox = 14.0f;
    static constexpr float kBubbleAboveBox = 28.0f;
    // The wish bubble grows in over its first milliseconds of waiting.
    static constexpr std::int32_t kWishBubbleGrowMs = 300;
    static constexpr float kCoinsBelowBox = 4.0f;
    // How deep a guest's feet cover the floor: two guests closer than this in y and than half
    // their widths in x stand on each other.
    static constexpr float kFootprintDepth = 40.0f;
    // A guest giving way keeps this much more apart, so that the one it waits for may still
    // wander a little along its path (toward it, too) without stepping onto it.
    static constexpr float kGiveWayMargin = 8.0f;

    cCustomer();

    // cObject and cCharacter
    void Init() override;
    void OnSceneLoaded() override;
    void Update() override;
    void DropDeadLinks() override;
    void SetHighlighted(bool on) override;
    void Draw(const SceneColors& colors, std::uint8_t drawMode) override;
    // The wish bubble, the hearts and the tip coins above the guest.
    void DrawOverlay(const SceneColors& colors) override;
    bool HitTest(FloatPoint world, FloatPoint pickSize) override;
    std::int32_t GetPickUpKind() const override;
    void TakePickUp(std::int32_t carryKind) override;
    bool WalkStep() override;
    void LoadAnimation(const std::string& file, const std::string& section) override;
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    // The service protocol.
    cAction* GetWish() const override { return mWish; }
    void StartService(std::int32_t queuePosition, bool withMinigame) override;
    void CancelService(bool release) override;
    void SetWaitingForWaiter() override { mState = kWaitingForWaiter; }
    void SetQueuePosition(std::int32_t position) override { mQueuePosition = position; }
    bool IsWaitingForWaiter() const override { return mState == kWaitingForWaiter; }
    bool IsServiceQueued() const override { return mState == kWaitingForWaiter; }
    void DropWish() override;
    void CompleteWish() override;
    void BeginServing() override;
    bool OnMiniGameResult(std::int32_t grade, std::int32_t value, std::int32_t unused, std::int32_t money) override;
    bool IsWishing() const override { return mState == kWishing; }
    bool CanQueueService() const override;
    bool HasServedWish() const override { return mServedWish != nullptr; }
    std::int32_t GetWishWaitTime() const override { return mWishTimer; }
    void OnServiceDone() override;
    void ReactAngry() override;
    bool TickWaitTimer() override;
    std::int32_t GetMood() const override;

    // Set by the level's spawn before OnSceneLoaded.
    void SetSpawnInfo(std::int32_t seat, float wayInFraction, bool wayInSide);
    void SetPartner(cCustomer* partner) { mPartner = partner; }
    void SetAnim(std::int32_t animation, std::int32_t direction, ClipPlay play);
    // Told by a queue: its place index and point; it walks there when in that queue's phase.
    void SetQueuePlace(std::int32_t mode, std::int32_t place, FloatPoint point);
    // The index of its kind in the level's list of kinds; -1 when absent.
    std::int32_t GetKindIndex() const;
    bool IsSeatLeader() const { return mPartner == nullptr || mSeat == 0; }

    // The wish layer.
    void SetWish(cAction* wish, bool isNew);
    void CompleteWishWith(const cAction* wish);
    bool ApplyMiniGameResult(std::int32_t grade, std::int32_t value, std::int32_t money);
    std::int32_t GetPatienceLevel() const override { return mPatience / kHeart; }
    bool WantsToLeave() const;
    // The tip in money: 25 per coin still left, in states 14 to 18; else 0.
    std::int32_t GetBonus() const;
    void AddPatience(std::int32_t hearts);
    void SetPatience(std::int32_t patience) { mPatience = std::clamp(patience, 0, kMaxPatience); }

    // cGuest: what its table asks of it.
    void ServeWish(const cAction* action) override { CompleteWishWith(action); }
    bool ReactToMiniGame(std::int32_t grade, std::int32_t value, std::int32_t money) override {
        return ApplyMiniGameResult(grade, value, money);
    }
    cGenericProto* GetGuestKind() const override { return mKind; }
    cCustomer* GetPartner() const override { return mPartner; }

    // A seat of the table: its customer slot or its foot slot.
    void SetTable(cObject* place);
    void ReserveSeat();

    std::int32_t GetState() const { return mState; }
    std::int32_t GetSeat() const { return mSeat; }
    cCustomerProto* GetKind() const { return mKind; }
    cObject* GetTable() const { return mTable; }
    cObject* GetFootObject() const { return mFoot; }
    bool IsWaitingAtPlace() const { return mWaitingAtPlace != 0; }
    std::int32_t GetPatience() const { return mPatience; }
    std::int32_t GetWishCount() const { return mWishCount; }
    std::int32_t GetQueuePosition() const { return mQueuePosition; }
    std::int32_t GetQueuePlaceIndex() const { return mQueuePlace; }
    FloatPoint GetQueuePoint() const { return mQueuePoint; }
    bool IsInSeatQueue() const { return mInSeatQueue != 0; }
    std::int32_t GetAnimation() const { return mAnimation; }
    std::int32_t GetDirection() const { return mDirection; }
    std::int32_t GetRow() const { return mRow; }
    std::int32_t GetReactionGrade() const { return mReactionGrade; }
    std::int32_t GetStateTimer() const { return mStateTimer; }
    std::int32_t GetBonusUnits() const { return mBonus; }
    std::int32_t GetBonusCoins() const { return mBonusCoins; }
    const cAction* GetServedWish() const { return mServedWish; }
    bool IsQueueable() const { return mQueueable != 0; }
    // The bubble's tail point: above the middle of the box, over the hearts.
    FloatPoint GetBubbleAnchor() const;
    // Whether the two guests' footprints (box width, kFootprintDepth) overlap, this one at `at`,
    // each footprint grown by `margin` on every side.
    bool FootprintOverlaps(FloatPoint at, const cCustomer& other, float margin = 0.0f) const;
    // The height of the box's top (the head) in the world.
    float GetBoxTop() const;
    // The bubble's screen point handed to the tutorial.
    FloatPoint GetBubbleScreenPoint() const;

    // Called by the level when a new song starts while it dances.
    void DanceBonus();
    void IncreaseDanceScore() { ++mDanceScore; }

private:
    static constexpr std::int32_t kTick = 10;
    static constexpr std::int32_t kLookTime = 500;
    static constexpr std::int32_t kSongTime = 5000;
    static constexpr std::int32_t kVeryHappyLevel = 5;
    static constexpr std::int32_t kMaxRatingBonus = 2;
    static constexpr std::uint32_t kSpawnedByCode = 0x800;

    cCustomerLevel* Level() const;
    cLevelServices* Services() const;
    bool PassEnded() const;
    bool IsSeated() const { return mFoot != nullptr; }
    const cAnimClip* ClipOf(std::int32_t animation, std::int32_t row) const;
    bool KindHas(std::int32_t action) const;
    void PlayBody(std::int32_t action, bool loop);
    void DrawWishBubble(FloatPoint anchor) const;
    void DrawActivityFill(FloatPoint anchor) const;
    void DrawDanceBubble(FloatPoint anchor) const;
    void DrawHearts(FloatPoint anchor) const;
    void DrawBonusCoins(FloatPoint anchor) const;

    // Movement and places.
    void StepQueueFlag(bool standing);
    void StepState(bool standing);
    bool UsesTheDoor(cCustomerLevel* level) const;
    void StepEntering(cCustomerLevel* level, bool standing);
    void StepPassingDoorIn(cCustomerLevel* level, bool standing);
    void StepInSeatQueue(cCustomerLevel* level);
    void StepDancing(cCustomerLevel* level);
    void StepWaitingAtPlace(cCustomerLevel* level);
    void StepReadingMenu(cCustomerLevel* level);
    void StepIdle();
    void StepIdleAgain();
    void StepWalkingToTarget(bool standing);
    void StepReacting();
    void StepLooking();
    void StepInExitQueue(cCustomerLevel* level, bool standing);
    void StepPassingDoorOut(cCustomerLevel* level, bool standing);
    void StartDancing();
    void GoToTable();
    void GoToSeeTarget();
    void GoToUseTarget();
    void GoToTargetSlot(std::int32_t slotKind);
    void GoToDoor();
    void GoToExitDoor();
    void GoAway();
    void LeaveTable();
    void LeaveWithPartner();
    void ReleaseBookings(cObject* place);
    void RemoveFootObject();
    void TakeSeat();
    void CreateFootObject();
    void DecideAfterActivity();
    void DecideAtTable();
    void LeaveTrash();
    void ChooseIdle();
    bool PlayFollowUp();
    void StartReadingMenu();
    void GoIdle();
    void GoIdleAgain();
    bool IsAtQueuePlace() const;
    // Coming in through the door or standing in line for a table.
    bool IsQueueing() const;
    // Nearer the seat queue's front: a lower place, or the leader's seat of the same place.
    bool IsAheadInQueue(const cCustomer& other) const;
    // Its next step would take it onto a walking guest that has the way: one ahead of it in the
    // queue, or one that is not queueing (going to a table, leaving).
    bool MustGiveWay() const;
    // Outside the door guests wait side by side, a body apart, not on the way in's one spot.
    void StandClearAtDoor(const cCustomerLevel& level);
    bool SitsOnOwnSeat() const;
    bool IsAtRealTable() const;
    void JoinExitQueue();

    // Wishes.
    void GoToWish();
    void StartWishing();
    void RefreshQueueable();
    void WishUpkeep();
    void ServedWishUpkeep();
    void ReactToWish();
    void ReactHappy();
    void PlayReaction(bool happy);
    void ConsumeWish();
    void EndActivity();
    void NextWish();
    void CafeRatingBonus();
    void ReportResult();
    void TellTutorial(std::int32_t code, std::int32_t a, const cAction* action) const;

    std::int32_t mClock = 0;
    std::int32_t mStateTimer = 0;
    std::int32_t mReservedTimer = 0;
    cObject* mFoot = nullptr;
    std::int32_t mDirection = kFaceFront;
    std::int32_t mRow = 4;
    std::int32_t mAnimation = kStayIdle;
    cCustomerProto* mKind = nullptr;
    std::int32_t mState = kEntering;
    std::int32_t mSeat = 0;
    float mWayInFraction = 0.0f;
    std::uint8_t mWayInSide = 0;
    cCustomer* mPartner = nullptr;
    cAction* mWish = nullptr;
    cObject* mTable = nullptr;
    std::int32_t mQueuePosition = 0;
    std::int32_t mPatience = kStartPatience;
    std::uint8_t mQueueable = 0;
    std::int32_t mWishCount = 0;
    FloatPoint mQueuePoint;
    std::int32_t mQueuePlace = 0;
    std::uint8_t mInSeatQueue = 0;
    std::int32_t mReactionGrade = kGradeNeutral;
    std::int32_t mReactionValue = -1;
    std::uint8_t mWaitingAtPlace = 0;
    std::int32_t mWishTimer = 0;
    cAction* mServedWish = nullptr;
    std::int32_t mDanceScore = 0;
    std::int32_t mBonus = 0;
    std::int32_t mBonusCoins = 0;
};

} // namespace Orvel
