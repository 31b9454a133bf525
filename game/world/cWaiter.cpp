/*
 * Drives a waiter through tasks with a state machine held in mTaskState. SetTask leaves a target
 * and an action, Dispatch picks the first walk, and StepTask moves on when the walk arrives, the
 * timer reaches the action's time or a clip finishes its pass. Tasks end in Finish, or in
 * AbortTask when they are withdrawn or cannot be carried out; both clear target, action and food
 * index. Update fixes the order within a tick: timer, walking, task, sprites, then position. The
 * rest picks clips by direction, draws body, hand and load, and saves enough state to resume in
 * the middle of a task.
 */
#include "game/world/cWaiter.h"

#include "engine/graphics/Image.h"
#include "game/objects/GameRandom.h"
#include "game/services/GameHelpers.h"
#include "game/world/OrderKinds.h"
#include "game/world/WorldDrawing.h"
#include "game/world/cAction.h"
#include "game/world/cCook.h"
#include "game/world/cGameData.h"
#include "game/world/cItem.h"
#include "game/world/cItemSlot.h"
#include "game/world/cLevelServices.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cWaiterProto.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvel {

namespace {

constexpr float kTurnSpeed = 0.9f;
// A guest served where it stands is served from its right, a little nearer the viewer.
constexpr float kBesideTargetDown = 5.0f;
// More things than the three rows of a table can hold: a target that never runs empty.
constexpr std::int32_t kMostPickUps = 3 * 20 * 255;
// The two kinds ending in In lead into the loops kIdle1 and kIdle4, so ChooseIdle reaches those
// loops through them and they are not drawn directly.
constexpr std::array<std::int32_t, 5> kRareIdles{cWaiter::kIdle1In, cWaiter::kIdle2, cWaiter::kIdle3, cWaiter::kIdle4In,
                                                 cWaiter::kIdle5};

// These two kinds have a body and hand record for each view; the others are single clips that look
// the same in every direction.
bool IsDirectional(std::int32_t kind) {
    return kind == cWaiter::kMove || kind == cWaiter::kIdle0;
}

enum class Part { Body, Hand, Carried };
using PartOrder = std::array<Part, 3>;

// What is drawn in front of what, by direction, so the hand and its load turn with the body.
PartOrder OrderForDirection(std::int32_t direction) {
    // Parts are drawn in the order listed, so the last one ends up in front.
    switch (direction) {
        case 0:
            return {Part::Carried, Part::Hand, Part::Body};
        case 1:
        case 4:
            return {Part::Body, Part::Hand, Part::Carried};
        case 2:
        case 7:
            return {Part::Hand, Part::Carried, Part::Body};
        default:
            return {Part::Hand, Part::Body, Part::Carried};
    }
}

} // namespace

void cWaiter::ReadIni(const std::string& file, const std::string& section) {
    cCharacter::ReadIni(file, section);
    SetSpeed(ReadIniFloat(file, section, "speed"));
}

void cWaiter::Init() {
    mProto = GetScene() != nullptr ? dynamic_cast<cWaiterProto*>(GetScene()->FindProto(GetSubType())) : nullptr;
    SetArrivalRadius(0.5f);
    // The animation kind is already set, so without force SetAnimation could take this for a
    // repeat and load no clip.
    SetAnimation(mAnimationKind, mDirection, mBusy, {.loop = true, .force = true});
}

void cWaiter::OnSceneLoaded() {
    // The loaded position becomes the home that Finish sends him back to; LoadState replaces it
    // with the saved one.
    mHome = mPosition;
    mTaskState = kIdleLoaded;
    cCharacter::OnSceneLoaded();
}

void cWaiter::SetTask(cObject* target, cAction* action) {
    // Only stores the task. The state is untouched, so the work starts when StepTask next finds
    // the waiter idle or stepping home.
    mTarget = target;
    mAction = action;
}

void cWaiter::AbortTask(const cObject* object) {
    // Cleared for whichever object is passed, so Update adds no movement this tick. The rest
    // applies only if that object is the current target.
    mStep = {};
    if (object == nullptr || object != mTarget)
        return;
    cLevelServices* level = GetLevelServices();
    cCook* cook = level != nullptr ? level->GetCook() : nullptr;
    const bool fetchingDish = mTaskState == kToKitchen || mTaskState == kTakingDish || mTaskState == kCarryingDish;
    // The cook knows the request by target and food index, so it must be withdrawn before both are
    // cleared below.
    if (fetchingDish && cook != nullptr && mFoodIndex >= 0)
        cook->RemoveRequest(mTarget, mFoodIndex);
    if (mRightHand.kind != kEmptyHand)
        EmptyHands();
    CancelRoute();
    mTimer = 0;
    mTaskState = kIdle;
    ChooseIdle();
    mTarget = nullptr;
    mAction = nullptr;
    mFoodIndex = -1;
}

void cWaiter::Finish() {
    mTimer = 0;
    mTaskState = kIdle;
    ChooseIdle();
    // A guest served where it stands waits in the seat queue: the next one moves up onto that
    // place, so the waiter does not stay on it.
    const FloatPoint toHome{mHome.x - mPosition.x, mHome.y - mPosition.y};
    // Compares squared lengths, so he walks home only when more than one unit away. Other tasks
    // leave mBesideTarget false and end where he stands.
    if (mBesideTarget && toHome.x * toHome.x + toHome.y * toHome.y > 1.0f) {
        SetRouteToPoint(mHome);
        mTaskState = kSteppingHome;
    }
    mBesideTarget = false;
    mTarget = nullptr;
    mAction = nullptr;
    mFoodIndex = -1;
}

void cWaiter::FailTask() {
    // A task the waiter cannot carry out goes back to the level as withdrawn.
    cObject* target = mTarget;
    // AbortTask clears mTarget, hence the copy. The waiter is already idle when the level hears of
    // the withdrawal.
    AbortTask(target);
    if (cLevelServices* level = GetLevelServices(); level != nullptr && target != nullptr)
        level->RemoveTask(*target, TaskEnd::Dropped);
}

bool cWaiter::HasSomethingToShow() const {
    // A true result also promises a prototype, which DrawParts relies on when it reads the
    // records.
    if (mProto == nullptr)
        return false;
    if (IsDirectional(mAnimationKind)) {
        const cWaiterProto::Record* record = mProto->GetRecord(mRow, mAnimationKind == kMove ? 0 : 1);
        return record != nullptr && record->enabled != 0;
    }
    const cAnimClip* clip = mProto->GetExtraClip(mAnimationKind);
    return clip != nullptr && clip->image != nullptr;
}

void cWaiter::SetAnimation(std::int32_t kind, std::int32_t direction, BusyHands hands, ClipPlay play) {
    if (mProto == nullptr || kind < kMove || kind > kIdle5)
        return;
    mLoop = play.loop;
    if (!IsDirectional(kind)) {
        // Extra clips have no views and no hand, so they go straight to the body sprite. The row
        // set here is not read while such a clip is current.
        mSprite.SetClipTable({mProto->GetExtraClip(kind), 1});
        mSprite.Play(0, play);
        mSprite.SetFlipX(false);
        mAnimationKind = kind;
        mDirection = direction;
        mBusy = hands;
        mRow = 4;
        return;
    }
    // WalkStep asks for the walk on each moving tick; without this return the clip could not be
    // left to run on.
    if (!play.force && kind == mAnimationKind && direction == mDirection && hands == mBusy)
        return;
    const std::int32_t mode = kind == kMove ? 0 : 1;
    auto [row, mirror] = DirectionToRow(direction);
    if (mProto->GetRecord(row, mode)->enabled == 0) {
        // A missing view falls back to the first one drawn, unmirrored.
        std::int32_t fallback = 0;
        while (fallback < cWaiterProto::kRowCount && mProto->GetRecord(fallback, mode)->enabled == 0)
            ++fallback;
        // With no view drawn for this kind, the previous clip stays in place.
        if (fallback == cWaiterProto::kRowCount)
            return;
        row = fallback;
        mirror = false;
    }
    const cWaiterProto::Record& record = *mProto->GetRecord(row, mode);
    ClipStart start = ClipStart::Restart;
    bool bodyForce = play.force;
    bool handForce = play.force;
    if (!play.force) {
        const bool wasDirectional = IsDirectional(mAnimationKind);
        const cWaiterProto::Record* old =
            wasDirectional ? mProto->GetRecord(mRow, mAnimationKind == kMove ? 0 : 1) : nullptr;
        if (HasSomethingToShow() && kind == mAnimationKind) {
            // Turning keeps the step: the new view continues where the old one was.
            start = ClipStart::KeepPlace;
            // The hand has a place to keep only if the old view showed one. Turning from a view
            // without a hand to one with it starts the hand's clip while the body carries on.
            handForce = record.handEnabled != 0 && (old == nullptr || old->handEnabled == 0);
        } else {
            // Changing kind, such as from walking to standing, starts both clips from the
            // beginning.
            bodyForce = true;
            handForce = true;
        }
    }
    mSprite.SetClipTable({&record.body, 1});
    mSprite.Play(0, {.loop = play.loop, .backward = play.backward, .force = bodyForce}, start);
    mSprite.SetFlipX(mirror);
    if (record.handEnabled != 0) {
        mHandSprite.SetClipTable(record.hand);
        // The hand record holds two clips: 0 for an empty right hand, 1 for a full one.
        mHandSprite.Play(hands.right ? 1 : 0, {.loop = play.loop, .backward = play.backward, .force = handForce},
                         start);
        mHandSprite.SetFlipX(mirror);
    }
    SetFlipped(mirror);
    mAnimationKind = kind;
    mDirection = direction;
    mRow = row;
    mBusy = hands;
}

void cWaiter::PlayExtra(std::int32_t kind, ClipPlay play) {
    // Forced, so that asking for the clip already playing starts a new pass; the states that wait
    // for the end of a pass depend on that.
    play.force = true;
    SetAnimation(kind, mDirection, mBusy, play);
}

void cWaiter::PlayDirectional(std::int32_t kind, bool loop) {
    SetAnimation(kind, mDirection, mBusy, {.loop = loop});
}

void cWaiter::TakeInRightHand(std::int32_t kind, std::int32_t value) {
    // A full hand keeps what it holds; the new thing is ignored.
    if (mRightHand.kind != kEmptyHand)
        return;
    mRightHand = {kind, value};
    SetAnimation(mAnimationKind, mDirection, {.left = mBusy.left, .right = kind != kEmptyHand}, {.loop = mLoop});
}

void cWaiter::PutFromRightHand(std::int32_t kind, std::int32_t value) {
    PlayWorldSound("PUT_ITEM");
    // Both kind and value must match, so a dish is put down only under its own food index. The
    // sound plays either way.
    if (mRightHand.kind != kind || mRightHand.value != value)
        return;
    mRightHand.kind = kEmptyHand;
    SetAnimation(mAnimationKind, mDirection, {.left = mBusy.left, .right = false}, {.loop = mLoop});
}

void cWaiter::DropFromRightHand(std::int32_t kind) {
    PlayWorldSound("PUT_ITEM");
    // Compares the kind alone, which suits things taken from a source: they all carry the value
    // -1.
    if (mRightHand.kind != kind)
        return;
    mRightHand = {};
    SetAnimation(mAnimationKind, mDirection, {.left = mBusy.left, .right = false}, {.loop = mLoop});
}

void cWaiter::EmptyHands() {
    mLeftHand = {};
    // The first call stores the left hand as free in mBusy, and the second builds on that.
    SetAnimation(mAnimationKind, mDirection, {.left = false, .right = mBusy.right}, {.loop = mLoop});
    mRightHand = {};
    SetAnimation(mAnimationKind, mDirection, {.left = mBusy.left, .right = false}, {.loop = mLoop});
}

std::int32_t cWaiter::PickIdle() const {
    const std::int32_t r = RandomBelow(100);
    // A rare idle can follow only kIdle0, with a chance of 20 in 100 shared by five kinds, so 4 in
    // 100 each. After a rare one the waiter returns to kIdle0.
    if (r >= 20 || mAnimationKind != kIdle0)
        return kIdle0;
    return kRareIdles[static_cast<std::size_t>(RandomBelow(5))];
}

void cWaiter::ChooseIdle() {
    // Kinds 1 and 4 run in three parts: the lead-in forward, the loop for one pass, then the
    // lead-in backward. mIdleReturn tells the two lead-ins apart; without it the backward one
    // would enter the loop again. After it the last branch clears the mark and returns to kIdle0.
    if (mAnimationKind == kIdle1In && mIdleReturn == 0) {
        PlayExtra(kIdle1, {.loop = true});
    } else if (mAnimationKind == kIdle1) {
        PlayExtra(kIdle1In, {.backward = true});
        mIdleReturn = 1;
    } else if (mAnimationKind == kIdle4In && mIdleReturn == 0) {
        PlayExtra(kIdle4, {.loop = true});
    } else if (mAnimationKind == kIdle4) {
        PlayExtra(kIdle4In, {.backward = true});
        mIdleReturn = 1;
    } else {
        mIdleReturn = 0;
        const std::int32_t kind = PickIdle();
        const bool loop = kind != kIdle1In && kind != kIdle4In;
        if (IsDirectional(kind))
            PlayDirectional(kind, loop);
        else
            PlayExtra(kind, {.loop = loop});
    }
}

void cWaiter::GoToTarget() {
    // A target that belongs to another object is served from that object's free waiter slot; a
    // target on its own is approached by position.
    cObject* owner = mTarget->GetOwnerObject();
    mBesideTarget = owner == nullptr && mTarget->GetType() == kTypeCustomer;
    if (owner != nullptr) {
        const auto* item = dynamic_cast<const cItem*>(owner);
        SetRouteToSlot(owner, item != nullptr ? item->FindFreeSlot(cItemSlot::kWaiter) : nullptr);
        return;
    }
    // Body beside body: the two boxes' half widths apart, so he never stands over the guest.
    const float apart = (mTarget->GetSprite().GetGeometry().boxSize.x + mSprite.GetGeometry().boxSize.x) / 2.0f;
    const FloatPoint at = mTarget->GetPosition();
    SetRouteToPoint({at.x + apart, at.y + kBesideTargetDown});
}

void cWaiter::GoToItem(cObject* item) {
    const auto* asItem = dynamic_cast<const cItem*>(item);
    SetRouteToSlot(item, asItem != nullptr ? asItem->FindFreeSlot(cItemSlot::kWaiter) : nullptr);
}

void cWaiter::GoToKitchen() {
    cLevelServices* level = GetLevelServices();
    if (cObject* kitchen = level != nullptr ? level->GetKitchen() : nullptr)
        SetRouteToNamedSlot(kitchen, "waiter");
}

void cWaiter::ClearPickUps() {
    // The loop normally ends when nothing is left; the bound of 15300 ends it for a target that
    // goes on reporting things.
    for (std::int32_t i = 0; i < kMostPickUps; ++i) {
        const std::int32_t kind = mTarget->GetPickUpKind();
        if (kind == kNothingToPickUp)
            return;
        mTarget->TakePickUp(kind);
    }
}

void cWaiter::Dispatch() {
    // Reset for each task, because only GoToTarget sets it and Finish would otherwise send him
    // home after an unrelated job.
    mBesideTarget = false;
    if (mAction == nullptr) {
        FailTask();
        return;
    }
    // Order 8 is the one that leaves the things lying at the target.
    if (mAction->orderId != 8)
        ClearPickUps();
    // An action without an object of its own is carried out at the task's target.
    cObject* source = mAction->target != nullptr ? static_cast<cObject*>(mAction->target) : mTarget;
    switch (mAction->type) {
        case cAction::kAction:
        case cAction::kUse:
            GoToTarget();
            mTimer = 0;
            mTaskState = kToTarget;
            return;
        case cAction::kCarry:
            // A carried thing needs its source.
            if (mAction->owner == nullptr) {
                FailTask();
                return;
            }
            // He walks to the source, but StepAtSource draws the charge from the action's owner,
            // which is why the owner was checked above.
            GoToItem(source);
            mTimer = 0;
            mTaskState = kToSource;
            return;
        case cAction::kFood: {
            const auto* table = dynamic_cast<const cTable*>(mTarget);
            cLevelServices* level = GetLevelServices();
            // Only a table with a chosen food can be served a dish, and only from a kitchen.
            if (table == nullptr || table->GetFoodIndex() < 0 || table->GetFoodIndex() >= cCook::kFoodCount ||
                level == nullptr || level->GetCook() == nullptr || level->GetKitchen() == nullptr) {
                FailTask();
                return;
            }
            // For a dish the target is told at once, before the trip to the kitchen; the other
            // tasks tell it on arrival.
            mTarget->BeginServing();
            mTaskState = kToKitchen;
            mFoodIndex = table->GetFoodIndex();
            GoToKitchen();
            mTimer = 0;
            return;
        }
        case cAction::kCharge:
            GoToItem(source);
            mTimer = 0;
            mTaskState = kToChargeItem;
            return;
        // The state stays idle and the target stays set, so Dispatch runs again on the following
        // ticks until the task is withdrawn or replaced.
        default:
            // "see": the waiter stands by with the task.
            return;
    }
}

bool cWaiter::IsWalkingState() const {
    // Update moves the waiter and detects arrival only in these states. A new walking state must
    // be listed here, or it would wait forever.
    return mTaskState == kSteppingHome || mTaskState == kToTarget || mTaskState == kToSource ||
           mTaskState == kCarrying || mTaskState == kToChargeItem || mTaskState == kToKitchen ||
           mTaskState == kCarryingDish;
}

bool cWaiter::WalkStep() {
    const bool walking = cCharacter::WalkStep();
    if (walking) {
        const FloatPoint velocity = GetVelocity();
        // One velocity component must exceed 0.9 for a turn. A step of (0.5, 0.3) keeps the old
        // view, while (1.2, 0) picks a new one, so tiny steps do not make him flicker between
        // views.
        const bool turns = std::fabs(velocity.x) > kTurnSpeed || std::fabs(velocity.y) > kTurnSpeed;
        SetAnimation(kMove, turns ? DirectionFromVector(velocity) : mDirection, mBusy, {.loop = true});
    }
    return walking;
}

void cWaiter::Update() {
    // Ten units per tick, the scale of the action's time: a time of 1000 lasts 100 ticks from the
    // moment the timer is set to 0.
    mTimer += 10;
    mStep = {};
    bool arrived = false;
    if (IsWalkingState()) {
        arrived = !WalkStep();
        // The step is kept aside and applied at the end, so that an AbortTask during StepTask can
        // still cancel it.
        mStep = GetVelocity();
    }
    StepTask(arrived);
    // Runs after the task step, so a clip just started there refreshes mPassEnded in the same
    // tick. The next state therefore does not mistake the end of the previous clip for its own.
    StepSprites();
    if (mStep.x != 0.0f || mStep.y != 0.0f)
        SetPosition({mPosition.x + mStep.x, mPosition.y + mStep.y});
}

void cWaiter::StepSprites() {
    // A clip with nothing to show has its pass over at once.
    if (!HasSomethingToShow()) {
        mPassEnded = true;
        return;
    }
    mPassEnded = mSprite.Step();
    if (IsDirectional(mAnimationKind)) {
        const cWaiterProto::Record* record = mProto->GetRecord(mRow, mAnimationKind == kMove ? 0 : 1);
        if (record != nullptr && record->handEnabled != 0)
            mHandSprite.Step();
    }
}

void cWaiter::StepTask(bool arrived) {
    const bool passEnded = mPassEnded;
    const std::int32_t time = mAction != nullptr ? mAction->time : 0;
    cObject* owner = mAction != nullptr ? mAction->owner : nullptr;
    cLevelServices* level = GetLevelServices();
    switch (mTaskState) {
        case kIdleLoaded:
        case kIdle:
            if (mTarget != nullptr)
                Dispatch();
            else if (passEnded)
                ChooseIdle();
            return;
        case kSteppingHome:
            // A new task interrupts the walk home. The old route has to go first, since Dispatch
            // may set a new one or leave him standing.
            if (mTarget != nullptr) {
                CancelRoute();
                mTaskState = kIdle;
                Dispatch();
            } else if (arrived) {
                mTaskState = kIdle;
                ChooseIdle();
            }
            return;
        case kToTarget:
            if (arrived)
                BeginWorkOnTheSpot(kServing);
            return;
        case kServing:
            if (mTimer >= time) {
                mTarget->CompleteWish();
                Finish();
            }
            return;
        case kToSource:
        case kTaking:
            StepAtSource(arrived, passEnded, time, owner, level);
            return;
        case kCarrying:
            if (arrived)
                BeginPuttingDown(kPuttingDown);
            return;
        case kPuttingDown:
            if (passEnded)
                FinishPuttingDown();
            return;
        case kToChargeItem:
            if (arrived)
                BeginWorkOnTheSpot(kCharging);
            return;
        case kCharging:
            if (mTimer >= time)
                FinishCharging(owner != nullptr ? *owner : *mTarget);
            return;
        case kToKitchen:
            if (arrived) {
                cCook* cook = level != nullptr ? level->GetCook() : nullptr;
                if (cook == nullptr)
                    FailTask();
                else
                    ArriveAtKitchen(*cook);
            }
            return;
        case kTakingDish:
            if (passEnded)
                CarryDishToTarget();
            return;
        case kCarryingDish:
            if (arrived)
                BeginPuttingDown(kServingDish);
            return;
        case kServingDish:
            if (passEnded)
                ServeDish();
            return;
        default:
            // A state without a case here falls back to idle, so the next tick can start afresh.
            mTaskState = kIdle;
            return;
    }
}

// Walking to the source of what the task carries, then taking it; an empty source ends the task.
void cWaiter::StepAtSource(bool arrived, bool passEnded, std::int32_t time, cObject* owner, cLevelServices* level) {
    if (owner == nullptr) {
        FailTask();
        return;
    }
    // Checked on arrival and again on each tick of taking, because the source can run empty while
    // he is still at work.
    if ((mTaskState == kTaking || arrived) && owner->IsChargeEmpty()) {
        // The source ran empty: the level counts the task as done.
        cObject* target = mTarget;
        if (level != nullptr)
            level->RemoveTask(*target, TaskEnd::Served);
        AbortTask(target);
        return;
    }
    if (mTaskState == kToSource && arrived) {
        PlayExtra(kGet, {});
        mTaskState = kTaking;
        mTimer = 0;
        mTarget->BeginServing();
    } else if (mTaskState == kTaking && passEnded && mTimer >= time) {
        mTaskState = kCarrying;
        mTimer = 0;
        // The charge is used up only now, so a task withdrawn during the taking costs the source
        // nothing.
        owner->UseCharge();
        if (mAction->carryKind != cAction::kNoCarry)
            TakeInRightHand(mAction->carryKind, -1);
        GoToTarget();
    }
}

void cWaiter::BeginPuttingDown(std::int32_t state) {
    // Plain carried things and dishes share this start; the state passed in decides whether
    // FinishPuttingDown or ServeDish ends it.
    PlayExtra(kPut, {});
    mTaskState = state;
    mTimer = 0;
}

void cWaiter::FinishPuttingDown() {
    if (mAction->carryKind != cAction::kNoCarry)
        DropFromRightHand(mAction->carryKind);
    // The wish must be completed before Finish, which clears the target.
    mTarget->CompleteWish();
    Finish();
}

void cWaiter::FinishCharging(cObject& charged) {
    charged.StartRecharge();
    // The charged object receives the completion, which need not be the task's target.
    charged.CompleteWish();
    Finish();
}

void cWaiter::CarryDishToTarget() {
    // The target of a food task is a table, as Dispatch checked, so he heads for a waiter slot of
    // the table itself.
    GoToItem(mTarget);
    PlayDirectional(kMove, mLoop);
    mTaskState = kCarryingDish;
    mTimer = 0;
}

void cWaiter::ServeDish() {
    // Must come before Finish, which resets the food index to -1 and would spoil the comparison
    // with the hand.
    PutFromRightHand(kCarryFood, mFoodIndex);
    mTarget->CompleteWish();
    Finish();
}

void cWaiter::BeginWorkOnTheSpot(std::int32_t state) {
    // Serving and charging have no clip of their own: he stands in kIdle0 until the timer reaches
    // the action's time.
    PlayDirectional(kIdle0, true);
    mTaskState = state;
    mTimer = 0;
    mTarget->BeginServing();
}

void cWaiter::ArriveAtKitchen(cCook& cook) {
    // Only a dish that is there: one finished for this table, or one nobody has claimed.
    if (cook.IsRequestDone(mTarget, mFoodIndex) || cook.FreeCount(mFoodIndex) > 0) {
        cook.Reserve(mFoodIndex);
        cook.Consume(mTarget, mFoodIndex);
        TakeInRightHand(kCarryFood, mFoodIndex);
        PlayExtra(kGet, {});
        mTaskState = kTakingDish;
        mTimer = 0;
        return;
    }
    // With no dish ready he leaves an order and the level counts this task as served, so he is
    // free for other work instead of waiting at the kitchen.
    cook.AddRequest(mTarget, mFoodIndex);
    cObject* target = mTarget;
    if (cLevelServices* level = GetLevelServices())
        level->RemoveTask(*target, TaskEnd::Served);
    Finish();
}

void cWaiter::DropDeadLinks() {
    cCharacter::DropDeadLinks();
    // The flag is read through the pointer, so this has to run before dead objects are destroyed.
    if (mTarget != nullptr && !mTarget->HasFlag(kAlive))
        AbortTask(mTarget);
}

void cWaiter::Draw(const SceneColors& colors, std::uint8_t drawMode) {
    if (!HasSomethingToShow())
        return;
    if (HasFlag(kPulsing)) {
        // Pulsing replaces the caller's colours and draw mode, and the timer bar is left out.
        if (HasFlag(kHighlighted)) {
            const std::int32_t a = GetPulseBrightness();
            DrawParts(UniformColors(255, 255, 255, 200), kDrawNormal);
            DrawParts(UniformColors(a, a, a, 255), kDrawHighlight);
        } else {
            DrawParts(UniformColors(255, 255, 255, 64), kDrawNormal);
        }
        return;
    }
    DrawParts(colors, drawMode);
    if (HasFlag(kHighlighted))
        DrawParts(UniformColors(140, 140, 140, 255), kDrawHighlight);
    // These are the states that compare mTimer with the action's time, so the bar shows real
    // progress; during walks the timer runs without a goal.
    if ((mTaskState == kServing || mTaskState == kTaking || mTaskState == kCharging) && mAction != nullptr)
        DrawTimerBar(GetBarPoint(), mTimer, mAction->time, colors, drawMode);
}

void cWaiter::DrawParts(const SceneColors& colors, std::uint8_t drawMode) const {
    // Extra clips have no record, so neither hand nor load is drawn with them, even if the hand is
    // full.
    const cWaiterProto::Record* record =
        IsDirectional(mAnimationKind) ? mProto->GetRecord(mRow, mAnimationKind == kMove ? 0 : 1) : nullptr;
    for (const Part part : OrderForDirection(mDirection)) {
        switch (part) {
            case Part::Body:
                mSprite.Draw(mPosition, colors, drawMode);
                break;
            case Part::Hand:
                if (record != nullptr && record->handEnabled != 0)
                    mHandSprite.Draw(mPosition, colors, drawMode);
                break;
            case Part::Carried:
                DrawCarried(colors, drawMode);
                break;
        }
    }
}

void cWaiter::DrawCarried(const SceneColors& colors, std::uint8_t drawMode) const {
    if (!IsDirectional(mAnimationKind) || !mBusy.right || mRightHand.kind < 0 || mRightHand.kind >= kCarryKindCount ||
        gGameData == nullptr)
        return;
    const cWaiterProto::Record* record = mProto->GetRecord(mRow, mAnimationKind == kMove ? 0 : 1);
    const cMiscIcon& icon = gGameData->GetCarryIcon(mRightHand.kind);
    // The hand's offset is mirrored with its sprite, but the icon's own shift is not: an offset of
    // 12 and a shift of 3 give 15, or -9 when mirrored.
    const float handX = mHandSprite.HasFlag(cAnimSprite::kMirrorX) ? -record->handOffset.x : record->handOffset.x;
    DrawCentred(icon.image, {mPosition.x + handX + icon.x, mPosition.y + record->handOffset.y + icon.y}, 1.0f, colors,
                drawMode);
}

void cWaiter::SaveState(cSaveWriter& writer) const {
    cCharacter::SaveState(writer);
    writer.WriteMarker("waiter_beg");
    // LoadState reads the same fields in the same order and widths, so a change here needs the
    // same change there. Target and action are written separately by SaveLinks.
    writer.WriteInt(mTimer);
    writer.WriteByte(static_cast<std::uint8_t>(mDirection));
    writer.WriteByte(static_cast<std::uint8_t>(mRow));
    writer.WriteByte(static_cast<std::uint8_t>(mAnimationKind));
    writer.WriteByte(mBusy.left ? 1 : 0);
    writer.WriteByte(mBusy.right ? 1 : 0);
    writer.WriteByte(static_cast<std::uint8_t>(mTaskState));
    for (const Hand& hand : {mLeftHand, mRightHand}) {
        writer.WriteByte(static_cast<std::uint8_t>(hand.kind));
        writer.WriteInt(hand.value);
    }
    writer.WriteFloat(mHome.x);
    writer.WriteFloat(mHome.y);
    writer.WriteInt(mFoodIndex);
    writer.WriteMarker("waiter_end");
}

bool cWaiter::LoadState(cSaveReader& reader) {
    if (!cCharacter::LoadState(reader) || !reader.ExpectMarker("waiter_beg"))
        return false;
    mTimer = reader.ReadInt();
    // Direction, row and kind stay in local variables until the range check below, because they
    // select records and clips.
    const std::int32_t direction = reader.ReadByte();
    const std::int32_t row = reader.ReadByte();
    const std::int32_t kind = reader.ReadByte();
    mBusy.left = reader.ReadByte() != 0;
    mBusy.right = reader.ReadByte() != 0;
    mTaskState = reader.ReadByte();
    for (Hand* hand : {&mLeftHand, &mRightHand}) {
        hand->kind = reader.ReadByte();
        hand->value = reader.ReadInt();
    }
    mHome.x = reader.ReadFloat();
    mHome.y = reader.ReadFloat();
    mFoodIndex = reader.ReadInt();
    reader.ExpectMarker("waiter_end");
    constexpr std::array<std::int32_t, 15> kStates{
        kIdleLoaded,  kSteppingHome, kIdle,     kToTarget,  kServing,    kToSource,     kTaking,     kCarrying,
        kPuttingDown, kToChargeItem, kCharging, kToKitchen, kTakingDish, kCarryingDish, kServingDish};
    const bool known = std::find(kStates.begin(), kStates.end(), mTaskState) != kStates.end();
    if (direction > 7 || row > 4 || kind > kIdle5 || !known || mLeftHand.kind > kEmptyHand ||
        mRightHand.kind > kEmptyHand || mFoodIndex < -1 || mFoodIndex >= cCook::kFoodCount)
        reader.Fail();
    if (reader.HasFailed())
        return false;
    // The prototype is not saved; it is looked up again from the scene by subtype.
    mProto = GetScene() != nullptr ? dynamic_cast<cWaiterProto*>(GetScene()->FindProto(GetSubType())) : nullptr;
    mRow = row;
    SetAnimation(kind, direction, mBusy, {.loop = true, .force = true});
    // SetAnimation can return without storing anything, for example without a prototype, so the
    // saved kind and direction are set again here.
    mAnimationKind = kind;
    mDirection = direction;
    return true;
}

void cWaiter::SaveLinks(cSaveWriter& writer) const {
    cCharacter::SaveLinks(writer);
    // LoadLinks expects exactly these marker texts, so existing saves depend on them.
    writer.WriteMarker("link_cook_beg");
    WriteObjectLink(writer, mTarget);
    WriteActionLink(writer, mAction);
    WriteActionLink(writer, mSecondAction);
    writer.WriteMarker("link_cook_end");
}

bool cWaiter::LoadLinks(cSaveReader& reader) {
    if (!cCharacter::LoadLinks(reader) || !reader.ExpectMarker("link_cook_beg"))
        return false;
    mTarget = ReadObjectLink(reader);
    mAction = ReadActionLink(reader, GetLevelServices());
    mSecondAction = ReadActionLink(reader, GetLevelServices());
    reader.ExpectMarker("link_cook_end");
    // A waiter at work needs what it works on.
    const bool busy = mTaskState != kIdleLoaded && mTaskState != kIdle && mTaskState != kSteppingHome;
    if (busy && (mTarget == nullptr || mAction == nullptr))
        reader.Fail();
    return !reader.HasFailed();
}

} // namespace Orvel
