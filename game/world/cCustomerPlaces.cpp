/*
 * Moves a guest between the door, the two queues, its table and the targets of its wishes, and
 * keeps the slot bookings in step with that. mTable is the place booked for the guest and mOwner
 * the thing it is attached to now, so comparing them tells whether it is at its place or away. The
 * Go methods set a route and a state together; DecideAfterActivity chooses among them, and
 * LeaveTable gives up wish, foot and bookings before the way out. Bookings are found through
 * mTable, so they must be released before it changes.
 */
#include "game/world/cCustomer.h"

#include "game/objects/GameRandom.h"
#include "game/world/cAction.h"
#include "game/world/cCustomerLevel.h"
#include "game/world/cCustomerQueue.h"
#include "game/world/cEntrance.h"
#include "game/world/cItem.h"
#include "game/world/cItemProto.h"
#include "game/world/cItemSlot.h"
#include "game/world/cPlate.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

using A = cCustomerProto::Action;

namespace {

// Slots are found by name, with the seat number at the end: "customer" and seat 1 give
// "customer1".
std::string SeatSlotName(const char* prefix, std::int32_t seat) {
    return prefix + std::to_string(seat);
}

} // namespace

// ---- Places ------------------------------------------------------------------------------

bool cCustomer::IsAtQueuePlace() const {
    return !IsWalking() && IsNear(mQueuePoint);
}

bool cCustomer::IsAtRealTable() const {
    return mTable != nullptr && mTable->GetType() == kTypeTable;
}

// Being attached to the table is not enough: the slot's name must also carry this guest's seat
// number.
bool cCustomer::SitsOnOwnSeat() const {
    return mTable != nullptr && mOwner == mTable && GetCurrentSlot() != nullptr &&
           GetCurrentSlot()->name == SeatSlotName("customer", mSeat);
}

// A guest passing the door counts as queueing even before mInSeatQueue is set. From
// kLeavingSeatQueue on it no longer does, so it then has the way over those in line.
bool cCustomer::IsQueueing() const {
    return mState == kPassingDoor || (mInSeatQueue != 0 && mState < kLeavingSeatQueue);
}

// Guests with the same queue place are ordered by seat, so that two of them do not each wait for
// the other.
bool cCustomer::IsAheadInQueue(const cCustomer& other) const {
    if (mQueuePlace != other.mQueuePlace)
        return mQueuePlace < other.mQueuePlace;
    return mSeat < other.mSeat;
}

// Each footprint grows by the margin on all sides, hence twice the margin on each axis. Widths 40
// and 60 with margin 5 overlap when the centres are less than 60 apart; at exactly 60 they do not.
bool cCustomer::FootprintOverlaps(FloatPoint at, const cCustomer& other, float margin) const {
    const float halfWidths = (mSprite.GetGeometry().boxSize.x + other.mSprite.GetGeometry().boxSize.x) / 2.0f;
    const FloatPoint there = other.GetPosition();
    return std::fabs(at.x - there.x) < halfWidths + 2.0f * margin &&
           std::fabs(at.y - there.y) < kFootprintDepth + 2.0f * margin;
}

// The first free spot of the row 0, +1, -1, +2, ... body widths from where the way in ends; the
// door picture hides the row, the passing guest walks from its spot to the door.
void cCustomer::StandClearAtDoor(const cCustomerLevel& level) {
    // When all 16 spots are taken the guest stays where it is.
    constexpr std::int32_t kMostSpots = 16;
    const FloatPoint end = mPosition;
    const float width = mSprite.GetGeometry().boxSize.x;
    for (std::int32_t k = 0; k < kMostSpots; ++k) {
        const float side = k % 2 == 1 ? 1.0f : -1.0f;
        // Integer division pairs the spots: k = 1 and 2 give one width to either side, k = 3 and 4
        // give two. For k = 0 the factor is 0, so the side does not matter.
        const FloatPoint spot{end.x + side * static_cast<float>((k + 1) / 2) * width, end.y};
        const auto& inside = level.GetCustomersInside();
        if (std::none_of(inside.begin(), inside.end(), [&](const cCustomer* other) {
                return other != this && other->mState == kWaitingAtDoor && FootprintOverlaps(spot, *other);
            })) {
            SetPosition(spot);
            return;
        }
    }
}

// A guest in line never steps onto a walking guest it must let pass: it stands until the way is
// clear. The order is strict (queue places front to back, and those not queueing, who never
// wait), and a guest that stands is never waited for, so every wait ends: a guest held waits for
// one ahead that walks on. Steps that do not bring it nearer are always taken.
bool cCustomer::MustGiveWay() const {
    const cCustomerLevel* level = Level();
    if (level == nullptr || !IsQueueing())
        return false;
    // The place after one more step, if the guest is let go on.
    const FloatPoint next{mPosition.x + GetVelocity().x, mPosition.y + GetVelocity().y};
    // Squared distance is enough, since the results are only compared with each other.
    const auto apart = [](FloatPoint a, FloatPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    for (const cCustomer* other : level->GetCustomersInside()) {
        if (other == this || other->IsSeated() || other->mState == kWaitingAtDoor)
            continue;
        const bool hasTheWay = other->IsWalking() && (!other->IsQueueing() || other->IsAheadInQueue(*this));
        // A guest that stands fails IsWalking and so has no way to be given. The distance test
        // lets a guest that already overlaps another walk out of it instead of freezing.
        if (hasTheWay && FootprintOverlaps(next, *other, kGiveWayMargin) &&
            apart(next, other->GetPosition()) < apart(mPosition, other->GetPosition()))
            return true;
    }
    return false;
}

// Place and point are stored in any case, but a route is set only when the guest is really in the
// queue that calls. For the exit queue this means mState must already be kInExitQueue.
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

// The foot is not deleted here: it is marked as no longer alive and the pointer is dropped. A
// second call does nothing.
void cCustomer::RemoveFootObject() {
    if (mFoot == nullptr)
        return;
    mFoot->SetFlag(kAlive, false);
    mFoot = nullptr;
}

// Compares the occupants, so bookings of other guests stay. A null place or one that is not a
// cItem has nothing to release.
void cCustomer::ReleaseBookings(cObject* place) {
    auto* item = dynamic_cast<cItem*>(place);
    if (item == nullptr)
        return;
    for (std::int32_t i = 0; i < item->GetSlotCount(); ++i)
        if (item->GetOccupant(i) == this)
            item->ReleaseSlot(i);
}

void cCustomer::SetTable(cObject* place) {
    // The old bookings go first, while mTable still points to them. Passing the same place again
    // frees its slots and books them anew.
    ReleaseBookings(mTable);
    mTable = place;
    auto* item = dynamic_cast<cItem*>(place);
    if (item == nullptr || item->GetItemProto() == nullptr)
        return;
    const std::string footName = SeatSlotName("foot", mSeat);
    // Waiting at a thing that is not a table, the guest stands on its customer place: booked, so
    // that no guest using the thing is sent onto the same spot.
    const std::string standName = place->GetType() != kTypeTable ? SeatSlotName("customer", mSeat) : std::string();
    const auto& slots = item->GetItemProto()->GetSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == footName || (!standName.empty() && slots[i].name == standName))
            item->OccupySlot(static_cast<std::int32_t>(i), this);
}

// The seat leader books for both guests, so a pair takes one table and counts once.
void cCustomer::ReserveSeat() {
    cCustomerLevel* level = Level();
    if (!IsSeatLeader() || level == nullptr)
        return;
    cObject* place = level->FindFreeTable(*this);
    // Only a real table is counted as reserved; DecideAtTable takes the count back when the guests
    // give the table up. A guest already waiting at another place does not look for a second one.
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

void cCustomer::GoToTable() {
    if (mTable != nullptr)
        SetRouteToNamedSlot(mTable, SeatSlotName("customer", mSeat));
    mState = kWalkingToTarget;
    RemoveFootObject();
}

void cCustomer::GoToTargetSlot(std::int32_t slotKind) {
    // Bookings at the place being left are released, but those at the guest's own table are kept
    // so that it can come back to its seat.
    if (mOwner != nullptr && mOwner != mTable) {
        const std::uint8_t type = mOwner->GetType();
        if (type == kTypeItem || type == kTypeTable || type == kTypeKitchen || type == kTypeDummy ||
            type == kTypeCharge)
            ReleaseBookings(mOwner);
    }
    cItem* target = mWish != nullptr ? mWish->target : nullptr;
    const cItemSlot* slot = target != nullptr ? target->FindFreeSlot(slotKind) : nullptr;
    if (target != nullptr && slot != nullptr && target->GetItemProto() != nullptr) {
        // The slot is booked before the walk begins, so that it is taken while the guest is still
        // on its way. The index comes from the slot's address, which requires FindFreeSlot to
        // return a pointer into this same vector.
        const auto& slots = target->GetItemProto()->GetSlots();
        target->OccupySlot(static_cast<std::int32_t>(slot - slots.data()), this);
    }
    SetRouteToSlot(target, slot);
    mState = kWalkingToTarget;
    RemoveFootObject();
}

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
    // Leaving the exit queue comes before the way through the door, so the guest no longer holds a
    // place in line.
    level->GetExitQueue().Remove(*this);
    mState = kPassingDoorOut;
    SetRouteToNamedSlot(level->GetEntrance(), "exit");
}

void cCustomer::GoAway() {
    cObject::OnSceneLoaded();
    mState = kGoingAway;
    // The guest leaves on the side given by mWayInSide.
    if (cCustomerLevel* level = Level())
        SetRouteToNamedSlot(level->GetEntrance(), mWayInSide != 0 ? "way2leave1" : "way2leave0");
}

void cCustomer::JoinExitQueue() {
    if (cCustomerLevel* level = Level())
        level->GetExitQueue().Add(*this);
}

void cCustomer::LeaveTable() {
    DropWish();
    RemoveFootObject();
    ReleaseBookings(mTable);
    mTable = nullptr;
    cCustomerLevel* level = Level();
    // A guest still in the seat queue first walks straight up or down, keeping its x, to the
    // height of the exit queue's front. Others join the exit queue at once.
    if (mInSeatQueue != 0) {
        mState = kLeavingSeatQueue;
        if (level != nullptr) {
            level->GetSeatQueue().Remove(*this);
            SetRouteToPoint({mPosition.x, level->GetExitQueue().GetFrontPoint(mSeat).y});
        }
        return;
    }
    // The state comes before joining: SetQueuePlace routes a guest to an exit place only in
    // kInExitQueue.
    mState = kInExitQueue;
    JoinExitQueue();
}

// States after kConsuming are already part of leaving. Testing both guests keeps either from being
// taken out twice, for example when the partner left first.
void cCustomer::LeaveWithPartner() {
    if (mState > kConsuming)
        return;
    cCustomer* partner = mPartner;
    LeaveTable();
    if (partner != nullptr && partner->mState <= kConsuming)
        partner->LeaveTable();
}

// The seat's slot decides which way the guest faces: a flip other than 0 means right, and no slot
// means left.
void cCustomer::TakeSeat() {
    CreateFootObject();
    const cItemSlot* slot = GetCurrentSlot();
    SetAnim(kFirstBodyAnimation + A::kIdle0, slot != nullptr && slot->flip != 0 ? kFaceRight : kFaceLeft,
            {.loop = true});
}

void cCustomer::CreateFootObject() {
    auto* table = dynamic_cast<cItem*>(mOwner);
    if (table == nullptr || GetScene() == nullptr || mKind == nullptr)
        return;
    // The slot may be missing: the foot is still added to the table, just not placed by a slot.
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
    mFoot = foot;
}

void cCustomer::StartReadingMenu() {
    mState = kReadingMenu;
    // A kind without a menu animation plays the idle one instead, in the same state.
    PlayBody(KindHas(A::kMenu) ? A::kMenu : A::kIdle0, true);
}

void cCustomer::GoIdle() {
    ChooseIdle();
    mState = kIdle;
    NextRandomSeed(); // drawn and dropped
}

void cCustomer::GoIdleAgain() {
    mState = kIdleAgain;
    mStateTimer = 0;
    ChooseIdle();
}

// Chooses by where the guest is. Without a table it leaves, unless it is already leaving; at a
// real table it decides about going; at another booked place it idles; anywhere else it returns to
// its table and drops its wish.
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
    SetWish(nullptr, true);
}

void cCustomer::DecideAtTable() {
    cCustomerLevel* level = Level();
    auto* table = dynamic_cast<cTable*>(mTable);
    if (level == nullptr || table == nullptr)
        return;
    // For a pair the leader alone decides, and only once it wants to leave and the partner idles
    // at the same table. Until then each call just sends the guest back to idling.
    if (mPartner != nullptr &&
        (!IsSeatLeader() || !WantsToLeave() || (mPartner->mState != kIdle && mPartner->mState != kIdleAgain) ||
         mPartner->mTable != mTable)) {
        GoIdle();
        return;
    }
    const bool leader = IsSeatLeader();
    cCustomer* partner = mPartner;
    // At closing time with nobody waiting the guests go without karaoke, and money is placed
    // whatever their patience.
    if (level->IsNobodyWaitingForTable() && level->IsClosing()) {
        ReportResult();
        LeaveTrash();
        table->PlaceMoney(this, true);
        LeaveWithPartner();
    } else {
        // One less happy guest is enough to rule out karaoke for the pair.
        const bool veryHappy = GetPatienceLevel() >= kVeryHappyLevel &&
                               (partner == nullptr || partner->GetPatienceLevel() >= kVeryHappyLevel);
        cAction* karaoke = level->GetKaraokeAction();
        if (!veryHappy || karaoke == nullptr) {
            ReportResult();
            LeaveTrash();
            // A pair pays together: if either guest has no patience left, no money is placed and
            // the table is marked for cleaning instead.
            const bool paying = mPatience > 0 && (partner == nullptr || partner->mPatience > 0);
            if (paying) {
                table->PlaceMoney(this, false);
            } else {
                // If this guest still has patience, paying can have failed only through the
                // partner, so partner is not null here.
                const cCustomer* angry = mPatience <= 0 ? this : partner;
                level->CountAngryDeparture(angry->GetPosition());
                table->SetNeedsCleaning();
            }
            LeaveWithPartner();
        } else {
            // Both guests need room. Otherwise they stay at the table and, because of the early
            // return, it remains counted as reserved.
            if (!level->HasKaraokeRoom(partner != nullptr ? 2 : 1)) {
                GoIdle();
                return;
            }
            // Trash and money come before the table is given up, because LeaveTrash finds it
            // through mTable.
            ReportResult();
            LeaveTrash();
            table->PlaceMoney(this, false);
            // The guests free the table but stay inside: they get the karaoke wish instead of
            // joining the exit queue. A single guest leaves a null entry in the list, which is
            // skipped.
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
    // Balances the +1 from ReserveSeat, which was also made by the leader alone. All ways that
    // reach this line have given up the table.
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
    // Plates already in the trash slot are removed first, so the new one does not lie on top of
    // them.
    table->RemovePlatesAt(slot);
    auto* plate = dynamic_cast<cPlate*>(GetScene()->Spawn(kTypePlate, "table_trash", "table_trash"));
    if (plate == nullptr)
        return;
    slot->Place(*this, *plate);
    plate->OnSceneLoaded();
    plate->SetSlot(slot);
    table->AddChild(plate);
}

} // namespace Orvel
