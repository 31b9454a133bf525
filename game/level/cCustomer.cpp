/*
 * Drives one guest through a visit as a state machine: Update runs down the timers, walks, lets
 * StepState act on mState and then moves the figure. SetWish gives the guest an action and
 * GoToWish brings it to where that action can be asked for. StartService, OnServiceDone and
 * CompleteWish report the waiter's progress, after which ConsumeWish plays the activity and
 * EndActivity leads back to idling. In a pair the seat leader asks for the table and decides when
 * both leave. Patience, counted in hearts, steers those decisions, and Draw shows it together with
 * the wish.
 */
#include "game/level/cCustomer.h"

#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/Image.h"
#include "game/level/GameHelpers.h"
#include "game/level/SaveLinks.h"
#include "game/level/SceneView.h"
#include "game/level/cAction.h"
#include "game/level/cCustomerLevel.h"
#include "game/level/cCustomerQueue.h"
#include "game/level/cEntrance.h"
#include "game/level/cGameData.h"
#include "game/level/cItem.h"
#include "game/level/cItemProto.h"
#include "game/level/cItemSlot.h"
#include "game/level/cLevelServices.h"
#include "game/level/cPlate.h"
#include "game/level/cSaveReader.h"
#include "game/level/cSaveWriter.h"
#include "game/level/cScene.h"
#include "game/level/cTable.h"
#include "game/objects/GameRandom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvel {

namespace {

// Every Update takes this much off the timers, so kLookTime runs out after 500 / 10 = 50 updates
// and kSongTime after 500.
constexpr std::int32_t kTick = 10;
constexpr std::int32_t kLookTime = 500;
constexpr std::int32_t kSongTime = 5000;
// Counted in whole hearts: GetMood compares it with mPatience / kHeart, and Draw lays out the same
// five hearts.
constexpr std::int32_t kVeryHappyLevel = 5;
constexpr std::int32_t kMaxRatingBonus = 2;
constexpr std::int32_t kFaceFront = 4;
constexpr std::uint32_t kSpawnedByCode = 0x800;

// Order kinds.
enum Order : std::int32_t {
    kOrderTable,
    kOrderFood,
    kOrderBook,
    kOrderNotebook,
    kOrderTea,
    kOrderFishtank,
    kOrderOrigami,
    kOrderKaraoke,
    kOrderBill,
    kOrderCharge,
    kOrderFoodBack,
    kOrderClean,
    kOrderFlowers,
    kOrderPelmen,
    kOrderCarver,
    kOrderFruits,
    kOrderMagazine,
    kOrderPhone,
    kOrderCruasan,
    kOrderCoconut,
    kOrderIcecreem,
    kOrderPan,
    kOrderBlender,
    kOrderShashlik,
    kOrderCookies,
    kOrderBento,
};

// Carry kinds put on the table when a wish is served.
enum Carry : std::int32_t {
    // Written out because only the kinds CarryOfOrder can return are listed; each number is the
    // position in kCarryKinds, where "pelmen" is entry 16.
    kCarryFood = 1,
    kCarryBook = 2,
    kCarryNotebook = 3,
    kCarryBento = 6,
    kCarryPancake = 7,
    kCarryFruits1 = 8,
    kCarryFruits2 = 9,
    kCarryCoctail = 10,
    kCarryCookies = 11,
    kCarryCurver = 12,
    kCarryPelmen = 16,
    kCarryShashlik = 18,
    kCarryNone = 20,
};

using A = cCustomerProto::Action;

// What a served wish leaves on the table at the customer's seat.
std::int32_t CarryOfOrder(std::int32_t order) {
    switch (order) {
        case kOrderFood:
        case kOrderFoodBack:
            return kCarryFood;
        case kOrderBook:
            return kCarryBook;
        case kOrderNotebook:
            return kCarryNotebook;
        case kOrderPelmen:
        case kOrderCruasan:
            return kCarryPelmen;
        case kOrderCarver:
            return kCarryCurver;
        // The numbers run against the order of the wishes: fruits put down kCarryFruits2 (9),
        // while coconut puts down kCarryFruits1 (8).
        case kOrderFruits:
            return kCarryFruits2;
        case kOrderCoconut:
            return kCarryFruits1;
        case kOrderPan:
            return kCarryPancake;
        case kOrderBlender:
            return kCarryCoctail;
        case kOrderShashlik:
            return kCarryShashlik;
        case kOrderCookies:
            return kCarryCookies;
        case kOrderBento:
            return kCarryBento;
        // Wishes such as tea or the phone put nothing on the table, and CompleteWishWith then
        // leaves the row alone.
        default:
            return kCarryNone;
    }
}

// The waste plate an eaten order leaves; empty when none.
const char* WasteOf(std::int32_t order) {
    switch (order) {
        case kOrderFood:
        case kOrderFoodBack:
        case kOrderPelmen:
        case kOrderCarver:
        case kOrderCruasan:
        case kOrderPan:
        case kOrderShashlik:
        case kOrderCookies:
            return "plate_trash";
        case kOrderFruits:
            return "fruits_trash";
        case kOrderCoconut:
            return "coconut_trash";
        case kOrderBlender:
            return "blender_trash";
        default:
            return "";
    }
}

// Decides whether ConsumeWish plays the eating clip. It covers the kinds WasteOf names and bento
// as well, so a new dish has to be considered in both switches.
bool IsEatenOrder(std::int32_t order) {
    switch (order) {
        case kOrderFood:
        case kOrderFoodBack:
        case kOrderPelmen:
        case kOrderCarver:
        case kOrderFruits:
        case kOrderCruasan:
        case kOrderCoconut:
        case kOrderPan:
        case kOrderBlender:
        case kOrderShashlik:
        case kOrderCookies:
        case kOrderBento:
            return true;
        default:
            return false;
    }
}

// The slots of a place are named by seat: "foot" with seat 1 gives "foot1". The names have to
// match those in the item's prototype.
std::string SeatSlotName(const char* prefix, std::int32_t seat) {
    return prefix + std::to_string(seat);
}

// Order kinds that carry no tip and give no patience when served without a minigame.
bool IsServiceOrder(std::int32_t order) {
    switch (order) {
        case kOrderTable:
        case kOrderKaraoke:
        case kOrderBill:
        case kOrderCharge:
        case kOrderClean:
            return true;
        default:
            return false;
    }
}

} // namespace

cCustomer::cCustomer() {
    SetFlag(kNoOwnerFind, true);
    SetArrivalRadius(0.5f);
}

// Null when there are no services or when they are not a cCustomerLevel, which is why callers test
// the result before using it.
cCustomerLevel* cCustomer::Level() const {
    return dynamic_cast<cCustomerLevel*>(GetLevelServices());
}

cLevelServices* cCustomer::Services() const {
    return GetLevelServices();
}

bool cCustomer::PassEnded() const {
    return mSprite.GetPlayer().PassEnded();
}

bool cCustomer::KindHas(std::int32_t action) const {
    return mKind != nullptr && mKind->HasBodyClip(action);
}

// One number range serves two clip tables. Below kFirstBodyAnimation it picks a stay clip by row;
// from there on it is a body action, and the row is ignored: kFirstBodyAnimation + 3 is action 3.
// A guest without a kind, or an action past the last one, gives null.
const cAnimClip* cCustomer::ClipOf(std::int32_t animation, std::int32_t row) const {
    if (mKind == nullptr)
        return nullptr;
    if (animation < kFirstBodyAnimation)
        return &mKind->GetStayClip(static_cast<std::size_t>(row), static_cast<std::size_t>(animation));
    const std::int32_t action = animation - kFirstBodyAnimation;
    if (action >= static_cast<std::int32_t>(cCustomerProto::kActionCount))
        return nullptr;
    return &mKind->GetBodyClip(static_cast<std::size_t>(action));
}

// Does not force the clip, so asking for the body clip that is already set changes nothing and
// lets it run on.
void cCustomer::PlayBody(std::int32_t action, bool loop) {
    SetAnim(kFirstBodyAnimation + action, mDirection, loop, false, false);
}

// ---- Object operations -------------------------------------------------------------------

void cCustomer::Init() {
    cCharacter::Init();
    if (GetScene() != nullptr)
        mKind = dynamic_cast<cCustomerProto*>(GetScene()->FindProto(GetSubType()));
    if (mKind != nullptr)
        SetSpeed(mKind->GetSpeed());
    // Forced, because mAnimation and mDirection already hold the values passed in, and an unforced
    // call would return before any clip is set.
    SetAnim(mAnimation, mDirection, true, false, true);
    const cClipGeometry& g = mSprite.GetGeometry();
    // Both values are insets from the edges of the cel. With a box from -20 to 20 in a cel from
    // -50 to 50, left is 30 and right is -30. Only the x entries, at even indices, are written.
    const float left = g.boxOrigin.x - g.drawOffset.x;
    const float right = (g.boxOrigin.x + g.boxSize.x) - (g.drawOffset.x + g.celSize.x);
    mSelectOutline[0] = left;
    mSelectOutline[2] = left;
    mSelectOutline[4] = right;
    mSelectOutline[6] = right;
}

void cCustomer::LoadAnimation(const std::string& file, const std::string& section) {
    // The clips come from the kind.
    static_cast<void>(file);
    static_cast<void>(section);
}

// Has to be called before OnSceneLoaded, which uses the side and the fraction to put the guest on
// its way in.
void cCustomer::SetSpawnInfo(std::int32_t seat, float wayInFraction, bool wayInSide) {
    mSeat = seat;
    mWayInFraction = wayInFraction;
    mWayInSide = wayInSide ? 1 : 0;
}

void cCustomer::OnSceneLoaded() {
    cCharacter::OnSceneLoaded();
    mState = kEntering;
    cCustomerLevel* level = Level();
    if (level == nullptr || level->GetEntrance() == nullptr)
        return;
    // The side picks the path in and, later in GoAway, the path out. A nonzero side comes by
    // "way2enter0" and leaves by "way2leave1".
    const std::string slot = mWayInSide != 0 ? "way2enter0" : "way2enter1";
    PlaceOnSlot(level->GetEntrance(), &slot, mWayInFraction);
}

// Other methods test these links only for null, so a partner or foot that has lost kAlive must be
// forgotten here before it is used again.
void cCustomer::DropDeadLinks() {
    cCharacter::DropDeadLinks();
    if (mPartner != nullptr && !mPartner->HasFlag(kAlive))
        mPartner = nullptr;
    if (mFoot != nullptr && !mFoot->HasFlag(kAlive))
        mFoot = nullptr;
}

// The foot of a seated guest is an object of its own and has to be lit together with the body.
void cCustomer::SetHighlighted(bool on) {
    cCharacter::SetHighlighted(on);
    if (mFoot != nullptr)
        mFoot->SetHighlighted(on);
}

// Offers something only while the guest is actually at its table: mTable may already be set when
// it is still walking there, and mOwner tells the difference.
std::int32_t cCustomer::GetPickUpKind() const {
    auto* table = dynamic_cast<cTable*>(mTable);
    if (table == nullptr || mOwner != mTable)
        return kNothingToPickUp;
    return table->GetRowPickUpKind(mSeat);
}

void cCustomer::TakePickUp(std::int32_t carryKind) {
    if (auto* table = dynamic_cast<cTable*>(mTable))
        table->TakeFromRow(carryKind, mSeat);
}

bool cCustomer::WalkStep() {
    const bool moving = cCharacter::WalkStep();
    if (moving) {
        const FloatPoint v = GetVelocity();
        // A velocity of 0.1 or less on both axes keeps the last direction, since so small a vector
        // says little about where the guest is heading.
        if (std::fabs(v.x) > 0.1f || std::fabs(v.y) > 0.1f)
            mDirection = DirectionFromVector(v);
        SetAnim(kStayMove, mDirection, true, false, false);
    }
    return moving;
}

// ---- Animation ---------------------------------------------------------------------------

void cCustomer::SetAnim(std::int32_t animation, std::int32_t direction, bool loop, bool backward, bool force) {
    if (!force && animation == mAnimation && direction == mDirection)
        return;
    const DirectionRow dr = DirectionToRow(direction);
    std::int32_t row = dr.row;
    bool mirrored = dr.mirrored;
    const cAnimClip* clip = ClipOf(animation, row);
    // A stay animation without a picture for this row borrows the first row that has one.
    // Mirroring is dropped with it, because it was worked out for the row that was asked for. Body
    // clips have no rows and skip this search.
    if (clip != nullptr && clip->image == nullptr && animation < kFirstBodyAnimation) {
        for (std::int32_t other = 0; other < static_cast<std::int32_t>(cCustomerProto::kRowCount); ++other) {
            const cAnimClip* candidate = ClipOf(animation, other);
            if (candidate != nullptr && candidate->image != nullptr) {
                clip = candidate;
                row = other;
                mirrored = false;
                break;
            }
        }
    }
    // Leaves mAnimation, mDirection and mRow as they were when there is nothing to show.
    // ReactToWish depends on this: it looks at mAnimation to see whether a body clip is on at all.
    if (clip == nullptr || clip->image == nullptr)
        return;
    bool restart = true;
    if (!force) {
        // Reads the clip on show through the old mAnimation and mRow, so it has to come before
        // they are overwritten at the end.
        const cAnimClip* showing = ClipOf(mAnimation, mRow);
        if (showing == nullptr || showing->image == nullptr || animation != mAnimation)
            force = true;
        else
            restart = false; // only the row turns: a walking figure keeps its step
    }
    mSprite.SetClipTable({clip, 1});
    mSprite.Play(0, loop, backward, force, restart, 0);
    mSprite.SetScale(1.0f);
    // Body and foot get the same action with the same playing flags, so that the two halves of a
    // seated figure stay in step.
    if (mFoot != nullptr && animation >= kFirstBodyAnimation && mKind != nullptr) {
        const std::size_t action = static_cast<std::size_t>(animation - kFirstBodyAnimation);
        if (action < cCustomerProto::kActionCount) {
            cAnimSprite& foot = mFoot->GetSprite();
            foot.SetClipTable({&mKind->GetFootClip(action), 1});
            foot.Play(0, loop, backward, force, restart, 0);
            foot.SetScale(1.0f);
        }
    }
    SetFlipped(mirrored);
    if (mFoot != nullptr)
        mFoot->SetFlipped(mirrored);
    mAnimation = animation;
    mDirection = direction;
    mRow = row;
}

void cCustomer::ChooseIdle() {
    if (!IsSeated()) {
        SetAnim(kStayIdle, mDirection, true, false, false);
        return;
    }
    // The draw is from 0 to 32767, and r * 100 >> 15 turns it into a percentage: 9830 gives 29 and
    // passes, 9831 gives 30 and does not. So about three idles in ten try a variation.
    const std::int32_t r = NextRandom15();
    const std::int32_t count = mKind != nullptr ? mKind->GetIdleCount() : 0;
    if ((r * 100 >> 15) < 30 && count >= 1) {
        // Scales a second draw to 0 up to count - 1: with a count of 6 and a draw of 20000, 120000
        // / 32768 gives variation 3. Variation 0 falls through to the plain idle at the end.
        const std::int32_t m = count * NextRandom15() / 32768;
        if (m == 1) {
            // Variation 1 may have a lead-in clip. It plays once, and PlayFollowUp then goes on to
            // the looping part.
            if (KindHas(A::kIdle1In))
                PlayBody(A::kIdle1In, false);
            else
                PlayBody(KindHas(A::kIdle1) ? A::kIdle1 : A::kIdle0, true);
            return;
        }
        if (m >= 2 && m <= 5) {
            PlayBody(KindHas(A::kIdle0 + m) ? A::kIdle0 + m : A::kIdle0, true);
            return;
        }
    }
    PlayBody(A::kIdle0, true);
}

// Continues a lead-in clip with its main part and returns true if it started one, which callers
// read as "not finished yet". After kGoodIn it starts kGood; when that ends, kGood is not in the
// "from" column, so the answer is false and the state may move on.
bool cCustomer::PlayFollowUp() {
    if (!IsSeated())
        return false;
    struct FollowUp {
        std::int32_t from;
        std::int32_t to;
        bool loop;
    };
    static constexpr FollowUp kFollowUps[] = {
        {A::kIdle1In, A::kIdle1, true},        {A::kGoodIn, A::kGood, false},
        {A::kEvilIn, A::kEvil, false},         {A::kVeryGoodIn, A::kVeryGood, false},
        {A::kVeryEvilIn, A::kVeryEvil, false}, {A::kIceCreamIn, A::kIceCream, true},
        {A::kPhoneIn, A::kPhone, true},
    };
    for (const FollowUp& f : kFollowUps)
        if (mAnimation == kFirstBodyAnimation + f.from) {
            PlayBody(f.to, f.loop);
            return true;
        }
    return false;
}

// ---- Per tick ----------------------------------------------------------------------------

void cCustomer::Update() {
    mClock += kTick;
    mStateTimer = std::max(mStateTimer - kTick, 0);
    mReservedTimer = std::max(mReservedTimer - kTick, 0);
    // Worked out once, so that the queue step and the state step agree in this tick on whether the
    // guest has arrived.
    const bool standing = !WalkStep();
    StepQueueFlag(standing);
    StepState(standing);
    const cAnimClip* clip = mSprite.GetClip();
    if (clip != nullptr && clip->image != nullptr)
        mSprite.Step();
    // Added last, after the states have looked at where the guest stands.
    mPosition.x += GetVelocity().x;
    mPosition.y += GetVelocity().y;
}

// Makes guests in the seat queue dance while somebody sings. It runs before StepState, which
// therefore already sees kDancing in the same tick.
void cCustomer::StepQueueFlag(bool standing) {
    if (mInSeatQueue == 0)
        return;
    cCustomerLevel* level = Level();
    const std::int32_t singing = level != nullptr ? level->GetSingingCount() : 0;
    if (standing) {
        if (singing == 0) {
            SetAnim(kStayIdle, kFaceFront, true, false, false);
        } else if (mState != kDancing) {
            // The leader dances while it wishes for a table. Its partner has no wish of its own in
            // the queue, so it joins in once it sees the leader dancing.
            const bool wishesTable = mState == kWishing && mWish != nullptr && mWish->orderId == kOrderTable;
            const bool partnerDances = mState == kInSeatQueue && mPartner != nullptr && mPartner->mState == kDancing;
            if (wishesTable || partnerDances)
                StartDancing();
        }
    } else if (mState == kDancing) {
        // A dancer that has to walk, for example because its queue place changed, returns to the
        // state of its role: the leader to its wish, the partner to the queue.
        mState = !IsSeatLeader() ? kInSeatQueue : kWishing;
    }
}

// Acts on the current state once a tick. States that wait for a walk test standing, those that
// wait for a clip test PassEnded, and those with a fixed length test mStateTimer.
void cCustomer::StepState(bool standing) {
    cCustomerLevel* level = Level();
    switch (mState) {
        case kEntering:
            if (!standing || level == nullptr)
                break;
            // Both the door and the seat queue must accept the guest before it is added anywhere,
            // so one that is turned away leaves no entry behind.
            if (level->GetEntrance() != nullptr && level->GetEntrance()->CanEnter(*this) &&
                level->GetSeatQueue().CanJoin(*this)) {
                level->GetSeatQueue().Add(*this);
                level->GetEntrance()->AddEntering(*this);
                level->AddCustomerInside(*this);
                mState = kWaitingAtDoor;
                SetAnim(kStayIdle, mDirection, true, false, false);
            } else {
                GoAway();
            }
            break;
        case kGoingAway:
            // The end of the way out is reached. Without kAlive the guest counts as gone, and
            // DropDeadLinks clears a partner's link to it.
            if (standing)
                SetFlag(kAlive, false);
            break;
        case kWaitingAtDoor:
            // Guests pass the door one at a time: this one waits until the entrance names it as
            // the door's user.
            if (level != nullptr && level->GetEntrance() != nullptr && level->GetEntrance()->GetDoorUser() == this)
                GoToDoor();
            break;
        case kPassingDoor:
            if (!standing || level == nullptr)
                break;
            // The door is given up once the guest stands on the inner side, not when it starts to
            // walk.
            if (level->GetEntrance() != nullptr)
                level->GetEntrance()->PopEntering();
            ClearRoute();
            SetRouteToPoint(mQueuePoint);
            // From here on SetQueuePlace sends the guest walking whenever its place changes. Until
            // now it only stored the point, which the route above uses.
            mInSeatQueue = 1;
            mState = kInSeatQueue;
            break;
        case kInSeatQueue:
            // The leader speaks for the pair, so it waits until both stand at their places. The
            // table wish then takes it out of this state, which keeps the rating bonus from being
            // given again.
            if (IsSeatLeader() && IsAtQueuePlace() && (mPartner == nullptr || mPartner->IsAtQueuePlace()) &&
                level != nullptr) {
                CafeRatingBonus();
                SetWish(level->GetTableAction(), true);
            }
            break;
        case kDancing:
            if (level == nullptr || level->GetSingingCount() == 0) {
                mState = IsSeatLeader() ? kWishing : kInSeatQueue;
                SetAnim(kStayIdle, 3, true, false, false);
            }
            break;
        case kWaitingAtPlace:
            // A party parked at a waiting place asks for a real table again, but not before both
            // guests have arrived there.
            if (IsSeatLeader() && (mPartner == nullptr || mPartner->mState == kWaitingAtPlace) && level != nullptr &&
                level->GetTableAction() != nullptr)
                SetWish(level->GetTableAction(), true);
            else if (IsSeated() && PassEnded() && !PlayFollowUp())
                ChooseIdle();
            break;
        case kReadingMenu:
            if (!PassEnded())
                break;
            // The count is 0 until the first wish other than the table is served, so the first
            // menu leads to the food order and later ones to NextWish.
            if (mWishCount > 0) {
                NextWish();
            } else if (auto* table = dynamic_cast<cTable*>(mTable);
                       table != nullptr && mOwner == mTable && IsSeatLeader() &&
                       (mPartner == nullptr || mPartner->mOwner == mTable) && level != nullptr &&
                       level->GetFoodAction() != nullptr) {
                // Food is ordered once for the whole table, when everyone sits: the leader holds
                // the wish and the table shows it. A partner without a wish takes the table's in
                // CompleteWishWith.
                mWish = level->GetFoodAction();
                table->StartOrder(mWish);
                mState = kTableWishShown;
            } else {
                StartReadingMenu();
            }
            break;
        case kIdle:
            if (PassEnded() && !PlayFollowUp()) {
                // With no patience left the decision comes at once; otherwise the guest goes on to
                // kIdleAgain, where wanting to leave is checked.
                if (mPatience <= 0)
                    DecideAfterActivity();
                else
                    GoIdleAgain();
            }
            break;
        case kIdleAgain:
            if (!PassEnded())
                break;
            if (WantsToLeave())
                DecideAfterActivity();
            else if (IsSeated() && mOwner == mTable && mTable != nullptr)
                StartReadingMenu();
            else
                NextWish();
            break;
        case kWalkingToTarget:
            if (!standing)
                break;
            // The guest arrived at its seat rather than at another kind of slot. The test for a
            // missing foot makes sure it sits down once for each arrival.
            if (mTable != nullptr && mOwner == mTable && GetCurrentSlot() != nullptr &&
                GetCurrentSlot()->kind == cItemSlot::kCustomer && mFoot == nullptr)
                TakeSeat();
            // The walk may have been made for a wish. GoToWish then finds the guest in the right
            // place and starts the wish instead of another walk.
            if (mWish != nullptr) {
                GoToWish();
            } else if (mTable == nullptr || IsAtRealTable()) {
                GoIdleAgain();
            } else {
                // mTable is a waiting place and not a table. The flag is remembered so that
                // ReserveSeat and CanQueueService do not offer a second waiting place.
                mState = kWaitingAtPlace;
                mWaitingAtPlace = 1;
            }
            break;
        case kReacting:
            if (!PassEnded() || PlayFollowUp())
                break;
            // A guest that is still in the seat queue has no seat to go back to, so it takes the
            // same way as one without patience.
            if (mPatience <= 0 || mInSeatQueue != 0)
                DecideAfterActivity();
            else if (mTable != nullptr && mOwner == mTable)
                GoIdleAgain();
            else
                GoToTable();
            break;
        case kLooking:
            if (mStateTimer > 0)
                break;
            {
                // Judges the wish's owner if it has one, otherwise its target. A rating of 1 or
                // more pleases, a negative one annoys, and 0 or nothing to look at just leads back
                // to idling.
                const cObject* seen = mWish == nullptr          ? nullptr
                                      : mWish->owner != nullptr ? mWish->owner
                                                                : mWish->target;
                const std::int32_t rating = seen != nullptr ? seen->GetRating() : 0;
                if (rating >= 1)
                    ReactHappy();
                else if (rating < 0)
                    ReactAngry();
                else
                    GoIdleAgain();
            }
            break;
        case kWishing:
        case kMinigamePending:
        case kWaitingForWaiter:
        case kBeingServed:
        case kTableWishShown:
            WishUpkeep();
            break;
        case kServedWaiting:
            ServedWishUpkeep();
            break;
        case kReactingToWish:
            if (PassEnded() && !PlayFollowUp())
                ConsumeWish();
            break;
        case kConsuming:
            if (mStateTimer <= 0)
                EndActivity();
            break;
        case kLeavingSeatQueue:
            if (standing) {
                // The guest has walked from the seat queue to the line of the exit queue, and
                // joins it only now.
                mState = kInExitQueue;
                JoinExitQueue();
            }
            break;
        case kInExitQueue:
            if (!standing)
                break;
            // Only the guest in front asks for the door; those behind stand turned another way
            // until their place becomes 0.
            if (mQueuePlace == 0) {
                SetAnim(kStayIdle, 0, true, false, false);
                if (level != nullptr && level->GetEntrance() != nullptr)
                    level->GetEntrance()->AddLeaving(*this);
                mState = kWaitingToLeave;
            } else {
                SetAnim(kStayIdle, 7, true, false, false);
            }
            break;
        case kWaitingToLeave:
            if (level != nullptr && level->GetEntrance() != nullptr && level->GetEntrance()->GetDoorUser() == this)
                GoToExitDoor();
            break;
        case kPassingDoorOut:
            if (!standing || level == nullptr)
                break;
            // The guest counts as inside until it has passed the door, and only then is the door
            // given up to the next one leaving.
            level->RemoveCustomerInside(*this);
            if (level->GetEntrance() != nullptr)
                level->GetEntrance()->PopLeaving();
            GoAway();
            break;
        default:
            break;
    }
}

void cCustomer::StartDancing() {
    SetAnim(kStayDance, kFaceFront, true, false, false);
    mState = kDancing;
    // Has to be set before DanceBonus, which shows it as "+1" and then clears it.
    mDanceScore = 1;
    const FloatPoint bubble = GetBubbleScreenPoint();
    if (cLevelServices* services = Services())
        services->TriggerTutorial(24, static_cast<std::int32_t>(bubble.x), static_cast<std::int32_t>(bubble.y), 0,
                                  nullptr);
    DanceBonus();
}

// ---- Places ------------------------------------------------------------------------------

bool cCustomer::IsAtQueuePlace() const {
    // Both tests are needed: a guest passing over its point is near it but has not arrived.
    return !IsWalking() && IsNear(mQueuePoint);
}

// mTable also holds waiting places, so its type has to be looked at. The answer says nothing about
// whether the guest has got there yet.
bool cCustomer::IsAtRealTable() const {
    return mTable != nullptr && mTable->GetType() == kTypeTable;
}

// Being at the table is not enough: with seat 1 the slot has to be "customer1", so standing at
// another slot of the same table does not count.
bool cCustomer::SitsOnOwnSeat() const {
    return mTable != nullptr && mOwner == mTable && GetCurrentSlot() != nullptr &&
           GetCurrentSlot()->name == SeatSlotName("customer", mSeat);
}

// Stores the place in any case but starts a walk only for a guest that already takes part in that
// queue. One still outside the door walks to the stored point later, in kPassingDoor.
void cCustomer::SetQueuePlace(std::int32_t mode, std::int32_t place, FloatPoint point) {
    mQueuePoint = point;
    mQueuePlace = place;
    if ((mode == cCustomerQueue::kSeatQueue && mInSeatQueue != 0) ||
        (mode == cCustomerQueue::kExitQueue && mState == kInExitQueue))
        SetRouteToPoint(point);
}

std::int32_t cCustomer::GetKindIndex() const {
    const cCustomerLevel* level = Level();
    return level != nullptr ? level->GetKindIndex(GetSubType()) : -1;
}

// Called whenever the guest gets up. The cleared link is also what lets kWalkingToTarget seat it
// again after its next walk.
void cCustomer::RemoveFootObject() {
    if (mFoot == nullptr)
        return;
    mFoot->SetFlag(kAlive, false);
    mFoot = nullptr;
}

// Frees every slot of the place that this guest holds, by looking at the occupants, so callers
// need not know which were booked. Null and things that are not items are ignored.
void cCustomer::ReleaseBookings(cObject* place) {
    auto* item = dynamic_cast<cItem*>(place);
    if (item == nullptr)
        return;
    for (std::int32_t i = 0; i < item->GetSlotCount(); ++i)
        if (item->GetOccupant(i) == this)
            item->ReleaseSlot(i);
}

// Gives up the old place before booking the new one. The booking is made on the seat's foot slot,
// "foot0" for seat 0, and so holds the seat while the guest is still on its way.
void cCustomer::SetTable(cObject* place) {
    ReleaseBookings(mTable);
    mTable = place;
    auto* item = dynamic_cast<cItem*>(place);
    if (item == nullptr || item->GetItemProto() == nullptr)
        return;
    const std::string footName = SeatSlotName("foot", mSeat);
    const auto& slots = item->GetItemProto()->GetSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == footName)
            item->OccupySlot(static_cast<std::int32_t>(i), this);
}

// A real table comes first and is counted as reserved; DecideAtTable takes that count back when
// the party gives the table up. A waiting place is the second choice, and a party already at one
// keeps it. Both guests get the same place and each books its own seat.
void cCustomer::ReserveSeat() {
    cCustomerLevel* level = Level();
    if (!IsSeatLeader() || level == nullptr)
        return;
    cObject* place = level->FindFreeTable(*this);
    if (place != nullptr)
        level->ChangeReservedTables(1);
    else if (mWaitingAtPlace == 0)
        place = level->FindFreePlace(*this);
    if (place == nullptr)
        return;
    SetTable(place);
    if (mPartner != nullptr)
        mPartner->SetTable(place);
}

// Getting up and sitting down are separate: the foot goes away here, and kWalkingToTarget makes a
// new one when the guest arrives.
void cCustomer::GoToTable() {
    if (mTable != nullptr)
        SetRouteToNamedSlot(mTable, SeatSlotName("customer", mSeat));
    mState = kWalkingToTarget;
    RemoveFootObject();
}

void cCustomer::GoToTargetSlot(std::int32_t slotKind) {
    // Bookings at the place being left are released, except at the guest's own table, whose seat
    // has to wait for its return.
    if (mOwner != nullptr && mOwner != mTable) {
        const std::uint8_t type = mOwner->GetType();
        if (type == kTypeItem || type == kTypeTable || type == kTypeKitchen || type == kTypeDummy ||
            type == kTypeCharge)
            ReleaseBookings(mOwner);
    }
    cItem* target = mWish != nullptr ? mWish->target : nullptr;
    const cItemSlot* slot = target != nullptr ? target->FindFreeSlot(slotKind) : nullptr;
    if (target != nullptr && slot != nullptr && target->GetItemProto() != nullptr) {
        // FindFreeSlot gives a pointer into this array, so the distance from its start is the
        // slot's index. Booking it before the walk keeps another guest from choosing it meanwhile.
        const auto& slots = target->GetItemProto()->GetSlots();
        target->OccupySlot(static_cast<std::int32_t>(slot - slots.data()), this);
    }
    SetRouteToSlot(target, slot);
    mState = kWalkingToTarget;
    RemoveFootObject();
}

// GoToWish checks for the same slot kind on arrival, kWalk for a kSee wish and kCustomer for a
// kUse wish. A change here needs the same change there.
void cCustomer::GoToSeeTarget() {
    GoToTargetSlot(cItemSlot::kWalk);
}

void cCustomer::GoToUseTarget() {
    GoToTargetSlot(cItemSlot::kCustomer);
}

void cCustomer::GoToDoor() {
    if (cCustomerLevel* level = Level())
        SetRouteToNamedSlot(level->GetEntrance(), "enter");
    mState = kPassingDoor;
}

void cCustomer::GoToExitDoor() {
    cCustomerLevel* level = Level();
    if (level == nullptr)
        return;
    // The place in the exit queue is given up before the walk through the door, while the guest
    // stays on the level's inside list until kPassingDoorOut is done.
    level->GetExitQueue().Remove(*this);
    mState = kPassingDoorOut;
    SetRouteToNamedSlot(level->GetEntrance(), "exit");
}

void cCustomer::GoAway() {
    // Names the base class on purpose of the call: the guest's own OnSceneLoaded would set
    // kEntering and put it back on the way in.
    cObject::OnSceneLoaded();
    mState = kGoingAway;
    if (cCustomerLevel* level = Level())
        SetRouteToNamedSlot(level->GetEntrance(), mWayInSide != 0 ? "way2leave1" : "way2leave0");
}

void cCustomer::JoinExitQueue() {
    if (cCustomerLevel* level = Level())
        level->GetExitQueue().Add(*this);
}

// DropWish comes first because it still needs mState and mTable; the bookings follow, and only
// then is the table forgotten.
void cCustomer::LeaveTable() {
    DropWish();
    RemoveFootObject();
    ReleaseBookings(mTable);
    mTable = nullptr;
    cCustomerLevel* level = Level();
    if (mInSeatQueue != 0) {
        mState = kLeavingSeatQueue;
        if (level != nullptr) {
            level->GetSeatQueue().Remove(*this);
            // Walks to the height of the exit queue while keeping its own x: a guest at x 300 with
            // the front point at y 700 heads for (300, 700). It joins the queue on arrival.
            SetRouteToPoint({mPosition.x, level->GetExitQueue().GetFrontPoint(mSeat).y});
        }
        return;
    }
    mState = kInExitQueue;
    JoinExitQueue();
}

void cCustomer::LeaveWithPartner() {
    // A guest past kConsuming is already on its way out and must not leave the table twice,
    // whichever of the two makes the call.
    if (mState > kConsuming)
        return;
    cCustomer* partner = mPartner;
    LeaveTable();
    if (partner != nullptr && partner->mState <= kConsuming)
        partner->LeaveTable();
}

void cCustomer::TakeSeat() {
    // The foot has to exist before SetAnim, which starts the foot's clip and mirrors it together
    // with the body.
    CreateFootObject();
    const cItemSlot* slot = GetCurrentSlot();
    SetAnim(kFirstBodyAnimation + A::kIdle0, slot != nullptr && slot->flip != 0 ? 6 : 2, true, false, false);
}

// A seated figure is drawn as two objects. The second shows the kind's foot clip, belongs to the
// table and stands at its "foot" slot for this seat. Without an owning item, a scene or a kind
// nothing is made.
void cCustomer::CreateFootObject() {
    auto* table = dynamic_cast<cItem*>(mOwner);
    if (table == nullptr || GetScene() == nullptr || mKind == nullptr)
        return;
    const cItemSlot* slot = table->FindSlot(SeatSlotName("foot", mSeat));
    auto* foot = dynamic_cast<cObject*>(GetScene()->Spawn(kTypeBase, "", "foot"));
    if (foot == nullptr)
        return;
    foot->ShowClip(&mKind->GetFootClip(A::kIdle0));
    foot->SetFlipped(HasFlag(kFlipped));
    foot->GetSprite().SetScale(1.0f);
    table->AddChild(foot);
    if (slot != nullptr)
        slot->Place(*table, *foot);
    foot->SetFlag(kSpawnedByCode, true);
    foot->OnSceneLoaded();
    // Linked only when complete; from now on SetAnim, SetHighlighted and RemoveFootObject act on
    // it.
    mFoot = foot;
}

void cCustomer::StartReadingMenu() {
    mState = kReadingMenu;
    PlayBody(KindHas(A::kMenu) ? A::kMenu : A::kIdle0, true);
}

void cCustomer::GoIdle() {
    ChooseIdle();
    mState = kIdle;
    NextRandomSeed(); // drawn and dropped
}

// kIdleAgain is where WantsToLeave is asked once the clip has ended, so a finished activity or a
// pleased look comes through here before the next menu.
void cCustomer::GoIdleAgain() {
    mState = kIdleAgain;
    mStateTimer = 0;
    ChooseIdle();
}

// Where the guest is decides what follows. Without a table the whole party leaves, at a real table
// DecideAtTable takes over, and at a waiting place it idles on. Away from its place it walks back
// without a wish.
void cCustomer::DecideAfterActivity() {
    if (mTable == nullptr) {
        if (mState <= kConsuming)
            LeaveWithPartner();
        return;
    }
    if (mOwner == mTable && IsAtRealTable()) {
        DecideAtTable();
        return;
    }
    if (mOwner == mTable) {
        GoIdle();
        return;
    }
    GoToTable();
    // A null wish does not touch the state, so the walk just begun goes on; it only frees the old
    // target's slot and clears the bonus.
    SetWish(nullptr, true);
}

void cCustomer::DecideAtTable() {
    cCustomerLevel* level = Level();
    auto* table = dynamic_cast<cTable*>(mTable);
    if (level == nullptr || table == nullptr)
        return;
    // In a pair only the leader passes, and only when it wants to leave and the partner idles at
    // the same table. Otherwise the guest idles on and asks again later, so nobody is pulled away
    // from a meal. A single guest goes straight on.
    if (mPartner != nullptr &&
        (!IsSeatLeader() || !WantsToLeave() || (mPartner->mState != kIdle && mPartner->mState != kIdleAgain) ||
         mPartner->mTable != mTable)) {
        GoIdle();
        return;
    }
    const bool leader = IsSeatLeader();
    cCustomer* partner = mPartner;
    // Closing time with no party waiting: they pay and leave whatever their mood, without karaoke.
    if (level->IsNobodyWaitingForTable() && level->IsClosing()) {
        ReportResult();
        LeaveTrash();
        table->PlaceMoney(this, true);
        LeaveWithPartner();
    } else {
        // Both guests need five hearts for karaoke; one with four sends the pair home the ordinary
        // way.
        const bool veryHappy = GetPatienceLevel() >= kVeryHappyLevel &&
                               (partner == nullptr || partner->GetPatienceLevel() >= kVeryHappyLevel);
        cAction* karaoke = level->GetKaraokeAction();
        if (!veryHappy || karaoke == nullptr) {
            ReportResult();
            LeaveTrash();
            // One guest out of patience is enough for the pair not to pay.
            const bool paying = mPatience > 0 && (partner == nullptr || partner->mPatience > 0);
            if (paying) {
                table->PlaceMoney(this, false);
            } else {
                // Picks the guest that ran out, this one first. With a leader at two hearts and a
                // partner at none, the departure is shown at the partner.
                const cCustomer* angry = mPatience <= 0 ? this : partner;
                level->CountAngryDeparture(angry->GetPosition());
                table->SetNeedsCleaning();
            }
            LeaveWithPartner();
        } else {
            // Tested before anything is reported or paid, because the party keeps its table if
            // there is no room and comes through here again.
            if (!level->HasKaraokeRoom(partner != nullptr ? 2 : 1)) {
                GoIdle();
                return;
            }
            ReportResult();
            LeaveTrash();
            table->PlaceMoney(this, false);
            // Both guests give up their seats and get a karaoke wish each. With mTable cleared
            // they count as having no table from now on.
            for (cCustomer* guest : {this, partner}) {
                if (guest == nullptr)
                    continue;
                guest->RemoveFootObject();
                guest->ReleaseBookings(guest->mTable);
                guest->mTable = nullptr;
                guest->SetWish(karaoke, true);
            }
        }
    }
    // The table was counted once for the party, so only the leader takes it back. The idle exits
    // above skip this, as the table is still held there.
    if (leader)
        level->ChangeReservedTables(-1);
}

void cCustomer::LeaveTrash() {
    auto* table = dynamic_cast<cTable*>(mTable);
    if (table == nullptr || GetScene() == nullptr)
        return;
    const cItemSlot* slot = table->FindSlot("trash");
    if (slot == nullptr)
        return;
    // What already lies at the trash slot is taken off first, so repeated parties do not pile up
    // plates there.
    table->RemovePlatesAt(slot);
    auto* plate = dynamic_cast<cPlate*>(GetScene()->Spawn(kTypePlate, "table_trash", "table_trash"));
    if (plate == nullptr)
        return;
    slot->Place(*this, *plate);
    plate->OnSceneLoaded();
    plate->SetSlot(slot);
    table->AddChild(plate);
}

// ---- The service protocol ----------------------------------------------------------------

void cCustomer::TellTutorial(std::int32_t code, std::int32_t a, const cAction* action) const {
    cLevelServices* services = Services();
    // Hints are held back while a minigame is open.
    if (services == nullptr || services->IsMinigameOpen())
        return;
    const FloatPoint bubble = GetBubbleScreenPoint();
    services->TriggerTutorial(code, a, static_cast<std::int32_t>(std::lround(bubble.x)),
                              static_cast<std::int32_t>(std::lround(bubble.y)), action);
}

// Queues the wish and at once reserves what it needs: seats for a table wish, a charge of the
// owner for a carried one. Another guest asking before the waiter comes then finds them taken.
// Draw shows queuePosition as a number on the bubble.
void cCustomer::StartService(std::int32_t queuePosition, bool withMinigame) {
    mQueuePosition = queuePosition;
    mState = withMinigame ? kMinigamePending : kWaitingForWaiter;
    if (mWish == nullptr)
        return;
    TellTutorial(21, mWish->orderId, nullptr);
    if (mWish->orderId == kOrderTable)
        ReserveSeat();
    if (mWish->type == cAction::kCarry && mWish->owner != nullptr)
        mWish->owner->ReserveCharge();
}

// With release false only the queue number and the state go back and the reservations stay; with
// true the reserved charge is returned too.
void cCustomer::CancelService(bool release) {
    mQueuePosition = 0;
    mState = kWishing;
    if (!release || mWish == nullptr)
        return;
    if (mWish->orderId == kOrderTable) {
        ReleaseBookings(mTable);
        mTable = nullptr;
    }
    if (mWish->type == cAction::kCarry && mWish->owner != nullptr)
        mWish->owner->UnreserveCharge();
}

void cCustomer::DropWish() {
    // A food order is shown by the table, so the table has to drop it as well. The state is what
    // tells this case, so it must be tested before anything changes it.
    if (mState == kTableWishShown && mTable != nullptr)
        mTable->DropWish();
    if (cLevelServices* services = Services())
        services->RemoveTask(*this, true, false);
    if (mWish != nullptr && (mWish->type == cAction::kSee || mWish->type == cAction::kUse))
        ReleaseBookings(mWish->target);
    mWish = nullptr;
    mBonus = 0;
    mBonusCoins = 0;
    mServedWish = nullptr;
    mReactionGrade = kNeutralGrade;
}

void cCustomer::CompleteWish() {
    cAction* wish = mWish;
    if (cLevelServices* services = Services()) {
        // Scoring comes before CompleteWishWith, which may add a heart and moves the guest on, so
        // that the score is taken from the guest as it was served.
        services->ScoreWish(*this, wish);
        services->RemoveTask(*this, false, true);
    }
    CompleteWishWith(wish);
}

void cCustomer::BeginServing() {
    mState = kBeingServed;
    if (cLevelServices* services = Services())
        services->OnObjectServed(*this);
}

bool cCustomer::OnMiniGameResult(std::int32_t grade, std::int32_t value, std::int32_t unused, std::int32_t money) {
    static_cast<void>(unused);
    // False means the guest has run out of patience. The state is then left as it is, and the
    // guest does not go on waiting for the waiter.
    if (!ApplyMiniGameResult(grade, value, money))
        return false;
    mState = kWaitingForWaiter;
    return true;
}

// Tells whether the wish could be met now. A table wish needs a free table or, for a party not yet
// parked at one, a free waiting place. A party at a waiting place with every table taken gets
// false.
bool cCustomer::CanQueueService() const {
    if (mWish == nullptr)
        return true;
    if (mWish->orderId != kOrderTable) {
        // The charge is checked only while the wish is not queued: StartService reserves one, and
        // a queued guest must not be blocked by its own reservation.
        const bool blocked = mWish->type == cAction::kCarry && mState == kWishing && mWish->owner != nullptr &&
                             !mWish->owner->CanTakeCharge();
        return !blocked;
    }
    cCustomerLevel* level = Level();
    const bool freeTable = level != nullptr && level->FindFreeTable(*this) != nullptr;
    if (mTable != nullptr)
        return IsAtRealTable() || freeTable || mWaitingAtPlace == 0;
    if (freeTable)
        return true;
    if (mWaitingAtPlace != 0)
        return false;
    return level != nullptr && level->FindFreePlace(*this) != nullptr;
}

void cCustomer::RefreshQueueable() {
    const bool queueable = CanQueueService();
    // The hint is given when the wish turns from possible to impossible, not on every tick it
    // stays so.
    if (!queueable && mQueueable != 0 && mWish != nullptr)
        TellTutorial(20, mWish->orderId, mWish);
    mQueueable = queueable ? 1 : 0;
}

void cCustomer::OnServiceDone() {
    // Remembered so that ServedWishUpkeep knows what is being waited for, and so that Draw shows
    // the waiting picture in place of the wish.
    mServedWish = mWish;
    mQueuePosition = 0;
    mState = kServedWaiting;
    if (IsSeated())
        PlayBody(A::kIdle0, true);
    else
        SetAnim(kStayIdle, mDirection, true, false, false);
}

void cCustomer::ReactAngry() {
    mState = kReacting;
    if (IsSeated()) {
        PlayReaction(false);
    } else {
        // Forced, so that the idle clip starts afresh and kReacting has a full pass to wait for. A
        // standing guest has no reaction clip and answers with a sound.
        SetAnim(kStayIdle, mDirection, false, false, true);
        if (cCustomerLevel* level = Level(); level != nullptr && mKind != nullptr)
            level->PlaySound(mKind->GetSoundAngry());
    }
    // Takes a heart and, being negative, also counts an angry reaction for the level.
    AddPatience(-1);
}

void cCustomer::ReactHappy() {
    mState = kReacting;
    if (IsSeated()) {
        PlayReaction(true);
    } else {
        SetAnim(kStayIdle, mDirection, false, false, true);
        if (cCustomerLevel* level = Level(); level != nullptr && mKind != nullptr)
            level->PlaySound(mKind->GetSoundHappy());
    }
    AddPatience(1);
}

void cCustomer::PlayReaction(bool happy) {
    if (cCustomerLevel* level = Level(); level != nullptr && mKind != nullptr)
        level->PlaySound(happy ? mKind->GetSoundHappy() : mKind->GetSoundAngry());
    // One random bit chooses between the plain and the strong reaction, so each comes up about
    // half the time.
    const bool very = ((NextRandomSeed() >> 30) & 1) != 0;
    const std::int32_t lead = happy ? (very ? A::kVeryGoodIn : A::kGoodIn) : (very ? A::kVeryEvilIn : A::kEvilIn);
    // Relies on each main action standing right after its lead-in in cCustomerProto::Action;
    // putting one between them would play the wrong clip.
    const std::int32_t main = lead + 1;
    // Without the main clip the old animation stays, which ReactToWish checks for afterwards.
    // Without just the lead-in the main clip starts directly.
    if (!KindHas(main))
        return;
    PlayBody(KindHas(lead) ? lead : main, false);
}

// Kept apart from Update, so the caller decides when a wish ages. Draw uses the first 300, which
// are 30 calls, to open the bubble.
void cCustomer::TickWaitTimer() {
    if (mWish != nullptr)
        mWishTimer += kTick;
}

// Gives 1 from five whole hearts, -1 at no patience and 0 between. The division drops part hearts,
// so one point short of five still gives 0.
std::int32_t cCustomer::GetMood() const {
    if (mPatience / kHeart >= kVeryHappyLevel)
        return 1;
    return mPatience <= 0 ? -1 : 0;
}

// ---- Wishes ------------------------------------------------------------------------------

void cCustomer::SetWish(cAction* wish, bool isNew) {
    if (mWish != nullptr && (mWish->type == cAction::kSee || mWish->type == cAction::kUse))
        ReleaseBookings(mWish->target);
    mWish = wish;
    mReactionGrade = kNeutralGrade;
    if (isNew) {
        mBonus = 0;
        mBonusCoins = 0;
    }
    if (wish == nullptr)
        return;
    if (isNew && !IsServiceOrder(wish->orderId)) {
        // Each whole heart is worth one bonus coin: three and a half hearts give 3 coins, and
        // mBonus starts at 3 * kCoinUnit. WishUpkeep then lets it melt.
        mBonusCoins = mPatience / kHeart;
        mBonus = mBonusCoins * kCoinUnit;
    }
    // Set to 1 first, so that RefreshQueueable sees a change and gives its hint if the new wish
    // cannot be met right away.
    mQueueable = 1;
    RefreshQueueable();
    GoToWish();
    if (cCustomerLevel* level = Level())
        level->PlaySound("WISH_START");
}

// Called when a wish is set and again after each walk made for it. Each time it either starts the
// walk that is still needed or, if the guest is in place, starts the wish itself.
void cCustomer::GoToWish() {
    if (mWish == nullptr)
        return;
    const cItemSlot* slot = GetCurrentSlot();
    const bool onTarget = mWish->target != nullptr && mOwner == mWish->target && slot != nullptr;
    // A table is asked for on the spot, in the queue or at the waiting place.
    if (mWish->orderId == kOrderTable) {
        StartWishing();
    } else if (mWish->type == cAction::kCharge) {
        return;
    } else if (mWish->type == cAction::kSee) {
        if (onTarget && slot->kind == cItemSlot::kWalk) {
            mState = kLooking;
            mStateTimer = kLookTime;
            SetAnim(kStayIdle, mDirection, true, false, false);
        } else {
            GoToSeeTarget();
        }
    } else if (mWish->type == cAction::kUse) {
        if (!onTarget) {
            GoToUseTarget();
        } else if (slot->kind == cItemSlot::kCustomer) {
            SetAnim(kStayIdle, mDirection, true, false, false);
            StartWishing();
        }
    } else if (!SitsOnOwnSeat()) {
        GoToTable();
    } else {
        StartWishing();
    }
}

void cCustomer::StartWishing() {
    mState = kWishing;
    // Restarted so that the bubble opens anew for this wish.
    mWishTimer = 0;
    // The calling clip plays once and the upkeep goes on with idles afterwards; a kind without it
    // loops the plain idle.
    if (IsSeated())
        PlayBody(KindHas(A::kCall) ? A::kCall : A::kIdle0, !KindHas(A::kCall));
    if (mWish != nullptr)
        TellTutorial(19, mWish->orderId, mWish);
}

void cCustomer::WishUpkeep() {
    if (IsSeated() && PassEnded() && !PlayFollowUp())
        ChooseIdle();
    RefreshQueueable();
    const cCustomerLevel* level = Level();
    const bool singing = level != nullptr && level->GetSingingCount() > 0;
    if (singing && mWish != nullptr && mWish->orderId == kOrderTable)
        return;
    // Falls by 10 an update, so slower service earns less. Readers of the bonus treat 0 and below
    // as none.
    if (mBonus > 0)
        mBonus -= kTick;
}

// Waits for what was ordered. mReactionValue, set by the minigame, tells IsFoodReady which food it
// is.
void cCustomer::ServedWishUpkeep() {
    cCustomerLevel* level = Level();
    const cAction* served = mServedWish;
    bool ready = false;
    if (served != nullptr && level != nullptr) {
        if (served->type == cAction::kFood)
            ready = level->IsFoodReady(*this, mReactionValue);
        else if (served->type == cAction::kCharge)
            ready = served->owner != nullptr && served->owner->CanTakeCharge();
    }
    cAction* foodBack = Services() != nullptr ? Services()->GetFoodBackAction() : nullptr;
    if (ready && foodBack != nullptr) {
        // The wish turns into having the food brought, and the guest calls for the waiter a second
        // time. It is not a new wish, so the bonus goes on from where it was.
        SetWish(foodBack, false);
        return;
    }
    WishUpkeep();
}

// One minigame moves patience by one heart at most: down below the neutral grade, up above it. The
// return value tells whether the guest still has patience to be served.
bool cCustomer::ApplyMiniGameResult(std::int32_t grade, std::int32_t value, std::int32_t money) {
    mReactionGrade = grade;
    mReactionValue = value;
    cCustomerLevel* level = Level();
    FloatPoint iconPoint = GetBubbleAnchor();
    if (gGameData != nullptr)
        if (const Image* icon = gGameData->GetImage(GameImage::ReactionBad))
            iconPoint.y -= 2.0f * static_cast<float>(icon->GetHeight());
    if (grade < kNeutralGrade) {
        // SetPatience and not AddPatience, which would count the angry reaction a second time.
        SetPatience(mPatience - kHeart);
        if (level != nullptr) {
            level->CountAngryReaction();
            level->ShowReaction(cCustomerLevel::Reaction::Bad, iconPoint);
        }
        TellTutorial(18, mPatience > 0 ? -1 : -2, nullptr);
    } else if (grade == kNeutralGrade) {
        TellTutorial(18, 0, nullptr);
        if (level != nullptr)
            level->ShowReaction(cCustomerLevel::Reaction::Neutral, iconPoint);
    } else {
        SetPatience(mPatience + kHeart);
        const bool veryHappy = GetPatienceLevel() >= kVeryHappyLevel;
        TellTutorial(18, veryHappy ? 2 : 1, nullptr);
        if (level != nullptr)
            level->ShowReaction(veryHappy ? cCustomerLevel::Reaction::Happy : cCustomerLevel::Reaction::Good,
                                iconPoint);
    }
    // Tested before the money is added: a guest that has lost its last patience pays nothing for
    // the minigame.
    if (mPatience < 1)
        return false;
    if (level != nullptr) {
        level->AddMinigameMoney(*this, money);
        level->ShowCaption("+" + std::to_string(money),
                           {mPosition.x, mPosition.y + mSprite.GetGeometry().drawOffset.y + 10.0f});
    }
    return true;
}

void cCustomer::CompleteWishWith(const cAction* wish) {
    // A guest served through its table without a wish of its own takes the table's.
    if (mWish == nullptr && wish != nullptr)
        mWish = const_cast<cAction*>(wish);
    cCustomerLevel* level = Level();
    const std::int32_t order = wish != nullptr ? wish->orderId : cAction::kNoOrder;
    TellTutorial(22, order, nullptr);
    // The table wish does not count, so mWishCount is still 0 when the party first reads the menu.
    if (order != kOrderTable && wish != nullptr) {
        ++mWishCount;
        // Wishes without a minigame give their heart here. The others had their patience changed
        // by ApplyMiniGameResult, and bringing the food is only the second half of an order.
        if (wish->minigame == cAction::kNoMinigame && !IsServiceOrder(order) && order != kOrderFoodBack)
            SetPatience(mPatience + kHeart);
    }
    if (level != nullptr)
        level->ReportOrder(order, mReactionGrade, GetMood(), mPosition);
    const std::int32_t currentOrder = mWish != nullptr ? mWish->orderId : cAction::kNoOrder;
    const std::int32_t carry = CarryOfOrder(currentOrder);
    if (carry != kCarryNone) {
        // The thing goes to this guest's own side of the table, from where EndActivity later
        // clears it.
        if (auto* table = dynamic_cast<cTable*>(mTable))
            table->PutOnRow(carry, mSeat);
        if (carry == kCarryFood && level != nullptr)
            level->ReportFood(mReactionValue, mReactionGrade, GetMood(), mPosition);
    }
    // Comes after the reports and the table row because it may go straight to ConsumeWish, which
    // clears mWish for a table wish.
    ReactToWish();
    mServedWish = nullptr;
    if (level != nullptr)
        level->PlaySound("WISH_COMPLETE");
}

void cCustomer::ReactToWish() {
    // Without a seated reaction clip to wait for, the sound is the whole reaction and the wish is
    // consumed in the same call.
    if (!IsSeated() || mWaitingAtPlace != 0) {
        cCustomerLevel* level = Level();
        if (level != nullptr && mKind != nullptr && mReactionGrade != kNeutralGrade)
            level->PlaySound(mReactionGrade > kNeutralGrade ? mKind->GetSoundHappy() : mKind->GetSoundAngry());
        ConsumeWish();
        return;
    }
    mState = kReactingToWish;
    if (mReactionGrade > kNeutralGrade)
        PlayReaction(true);
    else if (mReactionGrade == kNeutralGrade)
        PlayBody(A::kIdle0, false);
    else
        PlayReaction(false);
    // A kind without the reaction clips shows nothing to wait for.
    if (mAnimation < kFirstBodyAnimation)
        ConsumeWish();
}

// Turns the served order into what the guest does next. Most activities last the kind's activity
// time, after which kConsuming calls EndActivity.
void cCustomer::ConsumeWish() {
    const std::int32_t order = mWish != nullptr ? mWish->orderId : cAction::kNoOrder;
    const std::int32_t activity = mKind != nullptr ? mKind->GetActivityTime() : cCustomerProto::kActivityMilliseconds;
    const auto consume = [this, activity](std::int32_t action, bool loop) {
        mState = kConsuming;
        mStateTimer = activity;
        PlayBody(action, loop);
    };
    cCustomerLevel* level = Level();
    if (order == kOrderTable) {
        // The leader's table wish covers the pair, so both leave the queue and walk to the place
        // ReserveSeat gave them.
        for (cCustomer* guest : {this, mPartner}) {
            if (guest == nullptr)
                continue;
            guest->mWish = nullptr;
            if (guest->mInSeatQueue != 0 && level != nullptr)
                level->GetSeatQueue().Remove(*guest);
            // Cleared before the walk, so that a later change of queue places cannot send the
            // guest back.
            guest->mInSeatQueue = 0;
            guest->GoToTable();
        }
    } else if (IsEatenOrder(order)) {
        consume(A::kEat, true);
    } else if (order == kOrderBook || order == kOrderMagazine) {
        consume(A::kBook, true);
    } else if (order == kOrderNotebook) {
        consume(A::kNotebook, true);
    } else if (order == kOrderTea) {
        consume(A::kDrink, true);
    } else if (order == kOrderPhone) {
        consume(A::kPhoneIn, false);
    } else if (order == kOrderIcecreem) {
        consume(A::kIceCreamIn, false);
    } else if (order == kOrderKaraoke) {
        mState = kConsuming;
        // A song has a length of its own, whatever the kind's activity time is.
        mStateTimer = kSongTime;
        SetAnim(kStayDance, kFaceFront, true, false, false);
        if (level != nullptr)
            level->StartSong(*this);
    } else if (order == kOrderBill) {
        // A bill ends the visit at once for both guests, with no activity in between.
        LeaveWithPartner();
    } else {
        GoIdle();
    }
}

void cCustomer::EndActivity() {
    const cAction* wish = mWish;
    const std::int32_t order = wish != nullptr ? wish->orderId : cAction::kNoOrder;
    if (order == kOrderKaraoke) {
        if (cCustomerLevel* level = Level())
            level->EndSong(*this);
        // Each singer has its own wish and timer and so leaves for itself. The seats were given up
        // before the song, and this leads to the exit queue.
        LeaveTable();
        return;
    }
    if (auto* table = dynamic_cast<cTable*>(mTable)) {
        const std::string waste = WasteOf(order);
        if (!waste.empty()) {
            // The served plate goes before its waste takes the same side of the table: eaten
            // fruits become "fruits_trash".
            table->RemoveRowPlate(mSeat);
            table->AddPlate(waste, mSeat);
        }
    }
    if ((order == kOrderBook || order == kOrderNotebook) && wish != nullptr)
        TakePickUp(wish->carryKind);
    // Books, notebooks and phones are lent, and returning the charge lets the owner serve the next
    // guest. The phone is missing from the test above because nothing was put on the table for it.
    if ((order == kOrderBook || order == kOrderNotebook || order == kOrderPhone) && wish != nullptr &&
        wish->owner != nullptr)
        wish->owner->AddCharge();
    GoIdleAgain();
}

void cCustomer::NextWish() {
    cCustomerLevel* level = Level();
    cAction* next = level != nullptr ? level->ChooseNextWish(*this, mWish, mWishCount) : nullptr;
    if (next == nullptr) {
        // Done: idle once more, where wanting to leave is decided (reading the menu never asks).
        mWishCount = (mKind != nullptr ? mKind->GetWantMax() : 0) + 1;
        GoIdleAgain();
        return;
    }
    // Things to look at or to use are reached on foot; the other wishes have to be brought to a
    // table.
    const bool needsTable = next->type != cAction::kSee && next->type != cAction::kUse;
    if (!needsTable || IsAtRealTable()) {
        SetWish(next, true);
    } else if (IsSeated()) {
        // Seated at a waiting place, the guest lets the chosen wish go and idles on, because
        // nothing can be brought to it there.
        GoIdle();
    } else {
        GoToTable();
        SetWish(nullptr, true);
    }
}

// One guest can make the pair leave, by having no patience or enough wishes served. With a want
// maximum of 4, four served wishes still let it stay and the fifth does not. The partner's count
// is measured against this guest's maximum.
bool cCustomer::WantsToLeave() const {
    const std::int32_t wantMax = mKind != nullptr ? mKind->GetWantMax() : 0;
    const bool stays = mWishCount <= wantMax && mPatience > 0 &&
                       (mPartner == nullptr || (mPartner->mPatience > 0 && mPartner->mWishCount <= wantMax));
    return !stays;
}

// Worth 25 for each full coin unit, in proportion to what is left: two and a half units give 62,
// the fraction being dropped. Outside the waiting states there is none, even if mBonus still holds
// a value.
std::int32_t cCustomer::GetBonus() const {
    if (mState < kWishing || mState > kServedWaiting || mBonus <= 0 || mBonusCoins <= 0)
        return 0;
    return mBonus * 25 / kCoinUnit;
}

void cCustomer::AddPatience(std::int32_t hearts) {
    SetPatience(mPatience + hearts * kHeart);
    // Counts one angry reaction however many hearts are lost.
    if (hearts < 0)
        if (cCustomerLevel* level = Level())
            level->CountAngryReaction();
}

void cCustomer::CafeRatingBonus() {
    cCustomerLevel* level = Level();
    if (level == nullptr || mKind == nullptr)
        return;
    std::int32_t t = level->GetCafeRating() - mKind->GetLevel();
    if (t <= 0)
        return;
    // Capped, so a rating of 5 against a kind's level of 1 gives 2 hearts and not 4. A rating no
    // higher than the level gives nothing.
    t = std::min(t, kMaxRatingBonus);
    AddPatience(t);
    if (mPartner != nullptr)
        mPartner->AddPatience(t);
    level->ShowCaption("+" + std::to_string(t),
                       {mPosition.x, mPosition.y + mSprite.GetGeometry().drawOffset.y + 10.0f});
}

void cCustomer::DanceBonus() {
    SetPatience(mPatience + kHeart);
    cCustomerLevel* level = Level();
    if (level != nullptr)
        level->ShowCaption("+" + std::to_string(mDanceScore),
                           {mPosition.x, mPosition.y + mSprite.GetGeometry().drawOffset.y + 10.0f});
    mDanceScore = 0;
    if (level != nullptr)
        level->ReportDance(GetMood(), mPosition);
}

void cCustomer::ReportResult() {
    cCustomerLevel* level = Level();
    if (level == nullptr)
        return;
    level->ReportServedCustomer(GetKindIndex(), mReactionGrade, GetMood(), mPosition);
    // The partner does not get as far as reporting in DecideAtTable, so the leader reports it too,
    // and then the two as a pair.
    if (IsSeatLeader() && mPartner != nullptr) {
        level->ReportServedCustomer(mPartner->GetKindIndex(), mPartner->mReactionGrade, mPartner->GetMood(),
                                    mPartner->mPosition);
        level->ReportServedPair(mReactionGrade, mPartner->mReactionGrade, GetMood(), mPartner->GetMood(), mPosition);
    }
    if (GetPatienceLevel() >= kVeryHappyLevel)
        level->CountVeryHappyCustomer();
}

// ---- Drawing and picking -----------------------------------------------------------------

FloatPoint cCustomer::GetBubbleAnchor() const {
    const cClipGeometry& g = mSprite.GetGeometry();
    return {mPosition.x + g.boxOrigin.x + g.boxSize.x / 2.0f, mPosition.y - kBubbleHeight};
}

FloatPoint cCustomer::GetBubbleScreenPoint() const {
    const Image* bubble = gGameData != nullptr ? gGameData->GetImage(GameImage::WantEmpty) : nullptr;
    const float height = bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) : 0.0f;
    const FloatPoint anchor = GetBubbleAnchor();
    // The top of the bubble rather than its anchor, turned into whole screen points for the
    // tutorial.
    const FloatPoint screen = gSceneView.WorldToScreen({anchor.x, anchor.y - height});
    return {std::round(screen.x), std::round(screen.y)};
}

namespace {

// One cel of an image centred on a world point, scaled, through the scene view.
void DrawCentred(Image* image, FloatPoint centre, float scale, const Color& color, std::int32_t mode,
                 std::int32_t row = 0) {
    if (image == nullptr)
        return;
    // Half sizes, since the quad spreads both ways from the centre: a cel 80 wide at scale 1.3
    // reaches 52 to each side.
    const float w = static_cast<float>(image->GetCelWidth()) * scale / 2.0f;
    const float h = static_cast<float>(image->GetCelHeight()) * scale / 2.0f;
    FloatQuad quad;
    quad.corners = {
        gSceneView.WorldToScreen({centre.x - w, centre.y - h}), gSceneView.WorldToScreen({centre.x + w, centre.y - h}),
        gSceneView.WorldToScreen({centre.x + w, centre.y + h}), gSceneView.WorldToScreen({centre.x - w, centre.y + h})};
    DrawSpriteFrame(image, quad, {color, color, color, color}, false, false, mode, row);
}

// The left `fraction` of an image with its top-left corner at a world point.
void DrawPart(Image* image, FloatPoint topLeft, float fraction, const Color& color, std::int32_t mode) {
    if (image == nullptr)
        return;
    const float w = static_cast<float>(image->GetWidth()) * fraction;
    const auto h = static_cast<float>(image->GetHeight());
    // A sliver narrower than about one unit is not drawn.
    if (w <= 0.99f)
        return;
    FloatQuad quad;
    quad.corners = {gSceneView.WorldToScreen(topLeft), gSceneView.WorldToScreen({topLeft.x + w, topLeft.y}),
                    gSceneView.WorldToScreen({topLeft.x + w, topLeft.y + h}),
                    gSceneView.WorldToScreen({topLeft.x, topLeft.y + h})};
    // The width taken from the picture equals the width drawn, so a part is cut off and not
    // squeezed: half of a picture 30 wide shows its left 15.
    DrawSpriteRegion(image, quad, {color, color, color, color}, false, false, mode, 0.0f, 0, w,
                     static_cast<float>(image->GetHeight()));
}

Color Grey(std::int32_t value, std::int32_t alpha = 255) {
    return Color(value, value, value, alpha);
}

} // namespace

void cCustomer::Draw(const SceneColors& colors, std::uint8_t drawMode) {
    const cAnimClip* clip = mSprite.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return;
    mSprite.Draw(mPosition, colors, drawMode);
    // The highlight is a second pass of the same clip in grey over the first.
    if (HasFlag(kHighlighted))
        mSprite.Draw(mPosition, {Grey(140), Grey(140), Grey(140), Grey(140)}, 5);
    if (mState < kInSeatQueue || mState > kConsuming || gGameData == nullptr)
        return;
    const FloatPoint anchor = GetBubbleAnchor();
    const bool highlighted = HasFlag(kHighlighted);

    if (mState >= kWishing && mState <= kServedWaiting) {
        Image* bubble = gGameData->GetImage(GameImage::WantEmpty);
        const float bubbleHeight = bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) : 0.0f;
        const FloatPoint centre{anchor.x, anchor.y - bubbleHeight / 2.0f};
        // A wish that cannot be met now is shown faint.
        const std::int32_t base = mQueueable != 0 ? 255 : 80;
        float scale = 1.0f;
        std::int32_t alpha = base;
        if (mWishTimer < 300) {
            const float t = static_cast<float>(mWishTimer) / 300.0f;
            // Opens the bubble over the first 300 of the wish timer. At t = 0 the scale is -0.45 +
            // 0.5 = 0.05, at t = 0.5 it is about 1.07, and at t = 1 it settles at 1.0. So it
            // swells slightly past its size and comes back.
            scale = std::sin(t * 4.712389f + 4.712389f) * 0.45f + t * 0.5f + 0.5f;
            alpha = static_cast<std::int32_t>(std::lround(t * static_cast<float>(base)));
            if (highlighted)
                scale += 0.3f;
        } else if (highlighted) {
            scale = 1.3f;
        }
        // Draws bubble, picture and queue number as one layer, so that the highlight can repeat
        // all three exactly. Position 3 takes row 2 of the number image; 0 and anything above 9
        // show no number.
        const auto drawLayer = [&](const Color& color, std::int32_t mode) {
            DrawCentred(bubble, centre, scale, color, mode);
            Image* picture = mState == kServedWaiting && mServedWish != nullptr
                                 ? gGameData->GetImage(GameImage::Wait)
                                 : gGameData->GetOrderImage(mWish != nullptr ? mWish->orderId : cAction::kNoOrder);
            DrawCentred(picture, {centre.x, centre.y - 7.0f}, scale, color, mode);
            if (mQueuePosition >= 1 && mQueuePosition <= 9)
                DrawCentred(gGameData->GetImage(GameImage::WantOrder), {centre.x + 20.0f, centre.y - 20.0f}, scale,
                            color, mode, mQueuePosition - 1);
        };
        drawLayer(Color(255, 255, 255, alpha), 0);
        if (highlighted) {
            // Fades in with the opening bubble: at 150 it is 50, at the end 100. A bubble with a
            // queue number is lit less.
            const std::int32_t grey =
                mWishTimer < 300
                    ? static_cast<std::int32_t>(std::lround(static_cast<float>(mWishTimer) / 300.0f * 100.0f))
                : mQueuePosition >= 1 && mQueuePosition <= 9 ? 64
                                                             : 100;
            drawLayer(Grey(grey), 5);
        }
    }
    if ((mState == kReactingToWish || mState == kConsuming) && mPatience > 0 && mWish != nullptr) {
        const std::int32_t order = mWish->orderId;
        const GameImage fill = order == kOrderBook       ? GameImage::FillBook
                               : order == kOrderNotebook ? GameImage::FillNotebook
                               : order == kOrderPhone    ? GameImage::FillPhone
                                                         : GameImage::Count;
        // GameImage::Count stands for "no picture" here: activities other than book, notebook and
        // phone show none.
        if (fill != GameImage::Count) {
            Image* empty = gGameData->GetImage(GameImage::FillEmpty);
            const float h = empty != nullptr ? static_cast<float>(empty->GetHeight()) : 0.0f;
            const FloatPoint centre{anchor.x, anchor.y + 20.0f - h / 2.0f};
            DrawCentred(empty, centre, 1.0f, Grey(255), 0);
            DrawCentred(gGameData->GetImage(fill), centre, 1.0f, Grey(255), 0);
        }
    }
    if (mState == kDancing) {
        Image* bubble = gGameData->GetImage(GameImage::WantEmpty);
        const float h = bubble != nullptr ? static_cast<float>(bubble->GetCelHeight()) : 0.0f;
        const FloatPoint centre{anchor.x, anchor.y + 20.0f - h / 2.0f};
        DrawCentred(bubble, centre, 1.0f, Grey(255), 0);
        DrawCentred(gGameData->GetImage(GameImage::Dance), centre, 1.0f, Grey(255), 0);
    }
    if (mPatience >= 1) {
        Image* emptyHeart = gGameData->GetImage(GameImage::HeartEmpty);
        Image* fullHeart = gGameData->GetImage(GameImage::HeartFull);
        const float w = emptyHeart != nullptr ? static_cast<float>(emptyHeart->GetWidth()) : 0.0f;
        const float y = mPosition.y - 200.0f;
        // Centres the five hearts on the anchor: with a width of 20 and an anchor at 400 they
        // stand at 360, 380, 400, 420 and 440.
        const float x0 = anchor.x - 2.0f * w;
        for (int i = 0; i < 5; ++i)
            DrawCentred(emptyHeart, {x0 + static_cast<float>(i) * w, y}, 1.0f, Grey(255), 0);
        const std::int32_t full = std::min(mPatience / kHeart, 5);
        const auto drawFull = [&](float scale, const Color& color, std::int32_t mode) {
            for (int i = 0; i < full; ++i)
                DrawCentred(fullHeart, {x0 + static_cast<float>(i) * w, y}, scale, color, mode);
            // The heart after the full ones is drawn in part. Two and a half hearts of patience
            // give two whole ones and the left half of the third, over its empty picture.
            if (full < 5 && fullHeart != nullptr) {
                const float part = static_cast<float>(mPatience % kHeart) / static_cast<float>(kHeart);
                const float fw = static_cast<float>(fullHeart->GetWidth());
                const float fh = static_cast<float>(fullHeart->GetHeight());
                DrawPart(fullHeart, {x0 + static_cast<float>(full) * w - fw / 2.0f, y - fh / 2.0f}, part, color, mode);
            }
        };
        drawFull(1.0f, Grey(255), 0);
        if (full >= 5) {
            // With all five hearts full a second set swells and fades in a loop of 1000 of the
            // clock, or 100 updates. At phase 250 the scale is 1.125 and the grey 105.
            const std::int32_t phase = mClock % 1000;
            drawFull(1.0f + static_cast<float>(phase) * 0.5f / 1000.0f, Grey((1000 - phase) * 140 / 1000), 5);
        }
    }
    if (mState >= kWishing && mState <= kServedWaiting && mBonus > 0 && mBonusCoins > 0) {
        Image* coin = gGameData->GetImage(GameImage::BonusMoney);
        if (coin != nullptr) {
            const auto width = static_cast<float>(coin->GetWidth());
            const std::int32_t whole = mBonus / kCoinUnit;
            const float y = mPosition.y - 165.0f;
            // Centres the whole coins on the anchor: three coins 20 wide with the anchor at 400
            // start at 380. The melting coin follows on their right, so the row shortens from that
            // end.
            const float x0 = anchor.x - static_cast<float>(whole) * width / 2.0f + width / 2.0f;
            for (std::int32_t i = 0; i < whole; ++i)
                DrawCentred(coin, {x0 + static_cast<float>(i) * width, y}, 1.0f, Grey(255), 0);
            const float part = static_cast<float>(mBonus % kCoinUnit) / static_cast<float>(kCoinUnit);
            DrawPart(coin,
                     {x0 + static_cast<float>(whole) * width - width / 2.0f,
                      y - static_cast<float>(coin->GetHeight()) / 2.0f},
                     part, Grey(255), 0);
        }
    }
}

// The bubble is what gets picked, not the figure, and only while the wish is open or queued for
// the waiter.
bool cCustomer::HitTest(FloatPoint world, FloatPoint pickSize) {
    static_cast<void>(pickSize);
    if ((mState != kWishing && mState != kWaitingForWaiter) || gGameData == nullptr)
        return false;
    const Image* bubble = gGameData->GetImage(GameImage::WantEmpty);
    if (bubble == nullptr)
        return false;
    // The same enlargement Draw gives a highlighted bubble, so the pick area matches what is
    // shown.
    const float scale = HasFlag(kHighlighted) ? 1.3f : 1.0f;
    const float w = static_cast<float>(bubble->GetCelWidth()) * scale / 2.0f;
    const float h = static_cast<float>(bubble->GetCelHeight()) * scale / 2.0f;
    const FloatPoint anchor = GetBubbleAnchor();
    const FloatPoint centre{anchor.x, anchor.y - static_cast<float>(bubble->GetCelHeight()) / 2.0f};
    // The pointer is passed as a polygon whose four corners coincide, which turns the polygon test
    // into a point test. It is shifted by its distance from the centre and does not move.
    const std::array<FloatPoint, 4> point{};
    const std::array<FloatPoint, 4> box{{{-w, -h}, {w, -h}, {w, h}, {-w, h}}};
    FloatPoint normal;
    float time = 1.0f;
    return PolygonsIntersect(point, box, {world.x - centre.x, world.y - centre.y}, {0.0f, 0.0f}, normal, time);
}

// ---- Saving ------------------------------------------------------------------------------

void cCustomer::SaveState(cSaveWriter& writer) const {
    cCharacter::SaveState(writer);
    writer.WriteMarker("char_beg");
    writer.WriteInt(mClock);
    writer.WriteInt(mStateTimer);
    writer.WriteInt(mReservedTimer);
    writer.WriteByte(static_cast<std::uint8_t>(mDirection));
    writer.WriteByte(static_cast<std::uint8_t>(mRow));
    writer.WriteByte(static_cast<std::uint8_t>(mAnimation));
    writer.WriteByte(static_cast<std::uint8_t>(mState));
    writer.WriteInt(mSeat);
    writer.WriteFloat(mWayInFraction);
    writer.WriteByte(mWayInSide);
    writer.WriteInt(mQueuePosition);
    writer.WriteInt(mPatience);
    writer.WriteByte(mQueueable);
    // Four fixed fields that LoadState reads and drops; they keep the positions of the values
    // after them.
    for (int i = 0; i < 4; ++i)
        writer.WriteInt(0);
    writer.WriteInt(mWishCount);
    // Stored as whole numbers: 312.7 comes back as 312.
    writer.WriteInt(static_cast<std::int32_t>(mQueuePoint.x));
    writer.WriteInt(static_cast<std::int32_t>(mQueuePoint.y));
    writer.WriteInt(mQueuePlace);
    writer.WriteByte(mInSeatQueue);
    writer.WriteByte(static_cast<std::uint8_t>(mReactionGrade));
    writer.WriteInt(mReactionValue);
    writer.WriteByte(0);
    writer.WriteInt(mWishTimer);
    writer.WriteByte(mWaitingAtPlace);
    writer.WriteInt(mDanceScore);
    writer.WriteInt(mBonus);
    writer.WriteInt(mBonusCoins);
    writer.WriteMarker("char_end");
}

bool cCustomer::LoadState(cSaveReader& reader) {
    if (!cCharacter::LoadState(reader) || !reader.ExpectMarker("char_beg"))
        return false;
    mClock = reader.ReadInt();
    mStateTimer = reader.ReadInt();
    mReservedTimer = reader.ReadInt();
    // Keeps the direction within 0 to 7 whatever was stored: a 9 becomes 1.
    mDirection = reader.ReadByte() & 7;
    mRow = reader.ReadByte();
    mAnimation = reader.ReadByte();
    mState = reader.ReadByte();
    // There are two seats, so any value other than 0 becomes seat 1 and the slot names built from
    // it stay valid.
    mSeat = reader.ReadInt() != 0 ? 1 : 0;
    mWayInFraction = reader.ReadFloat();
    mWayInSide = reader.ReadByte();
    mQueuePosition = reader.ReadInt();
    SetPatience(reader.ReadInt());
    mQueueable = reader.ReadByte();
    for (int i = 0; i < 4; ++i)
        reader.ReadInt();
    mWishCount = reader.ReadInt();
    mQueuePoint.x = static_cast<float>(reader.ReadInt());
    mQueuePoint.y = static_cast<float>(reader.ReadInt());
    mQueuePlace = reader.ReadInt();
    mInSeatQueue = reader.ReadByte();
    mReactionGrade = reader.ReadByte();
    mReactionValue = reader.ReadInt();
    reader.ReadByte();
    mWishTimer = reader.ReadInt();
    mWaitingAtPlace = reader.ReadByte();
    mDanceScore = reader.ReadInt();
    mBonus = reader.ReadInt();
    mBonusCoins = reader.ReadInt();
    reader.ExpectMarker("char_end");
    // mRow indexes the kind's clip table and mState drives StepState, so values outside their
    // ranges make the load fail instead of being used later.
    if (mRow >= static_cast<std::int32_t>(cCustomerProto::kRowCount) || mState > kPassingDoorOut ||
        mAnimation >= kFirstBodyAnimation + static_cast<std::int32_t>(cCustomerProto::kActionCount))
        reader.Fail();
    return !reader.HasFailed();
}

void cCustomer::SaveLinks(cSaveWriter& writer) const {
    cCharacter::SaveLinks(writer);
}

bool cCustomer::LoadLinks(cSaveReader& reader) {
    return cCharacter::LoadLinks(reader);
}

} // namespace Orvel
