/*
 * Runs a cafe guest: its animation, its walk and the state machine that takes it from the street
 * to a table and out again, plus the saving of its fields. An update counts the timers down,
 * walks, settles dancing in the queue and then lets StepState call the handler for mState. Many
 * handlers wait until the guest stands, its clip has ended or mStateTimer is zero, and then move
 * on. One animation number names a clip, which SetAnim applies to the body and, when seated, to
 * the foot object. Init has to find mKind first, since without a kind there is no clip to show.
 */
#include "game/world/cCustomer.h"

#include "game/objects/GameRandom.h"
#include "game/world/OrderKinds.h"
#include "game/world/SaveLinks.h"
#include "game/world/TutorialCode.h"
#include "game/world/cAction.h"
#include "game/world/cCustomerLevel.h"
#include "game/world/cCustomerQueue.h"
#include "game/world/cEntrance.h"
#include "game/world/cItemSlot.h"
#include "game/world/cLevelServices.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

using A = cCustomerProto::Action;

cCustomer::cCustomer() {
    SetFlag(kNoOwnerFind, true);
    SetArrivalRadius(0.5f);
}

// Null when the level services are absent or of another class, so callers test the result before
// using it.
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

// Numbers below kFirstBodyAnimation pick a standing clip by row; the rest are body actions, for
// which the row is ignored. Animation 5, for example, is body action 2. The answer is null without
// a kind or past the last action, and a clip that is found may still have no image.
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

// The call is not forced, so asking for the action already on show in the same direction changes
// nothing and a running loop runs on.
void cCustomer::PlayBody(std::int32_t action, bool loop) {
    SetAnim(kFirstBodyAnimation + action, mDirection, {.loop = loop});
}

// ---- Object operations -------------------------------------------------------------------

void cCustomer::Init() {
    cCharacter::Init();
    if (GetScene() != nullptr)
        mKind = dynamic_cast<cCustomerProto*>(GetScene()->FindProto(GetSubType()));
    if (mKind != nullptr)
        SetSpeed(mKind->GetSpeed());
    // Forced, because mAnimation and mDirection already hold these values and SetAnim would
    // otherwise return before giving the sprite a clip. The geometry read below depends on that
    // clip.
    SetAnim(mAnimation, mDirection, {.loop = true, .force = true});
    const cClipGeometry& g = mSprite.GetGeometry();
    // Insets of the box from the edges of the drawn cel. With a cel from -50 to 50 and a box from
    // -20 to 20, left is 30 and right is -30.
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

// Only stores the values. OnSceneLoaded uses the side and the fraction to place the guest, and
// seat 0 makes it the leader of a pair.
void cCustomer::SetSpawnInfo(std::int32_t seat, float wayInFraction, bool wayInSide) {
    mSeat = seat;
    mWayInFraction = wayInFraction;
    mWayInSide = wayInSide ? 1 : 0;
}

void cCustomer::OnSceneLoaded() {
    cCharacter::OnSceneLoaded();
    mState = kEntering;
    cCustomerLevel* level = Level();
    // With a level but no entrance the guest keeps its position, and StepEntering sends it away
    // once it stands.
    if (level == nullptr || level->GetEntrance() == nullptr)
        return;
    const std::string slot = mWayInSide != 0 ? "way2enter0" : "way2enter1";
    PlaceOnSlot(level->GetEntrance(), &slot, mWayInFraction);
}

void cCustomer::DropDeadLinks() {
    cCharacter::DropDeadLinks();
    // The flag is read through the pointer, so this has to run while dead objects still exist in
    // memory. A guest that loses its partner here counts as seat leader from then on, whatever its
    // seat.
    if (mPartner != nullptr && !mPartner->HasFlag(kAlive))
        mPartner = nullptr;
    if (mFoot != nullptr && !mFoot->HasFlag(kAlive))
        mFoot = nullptr;
}

void cCustomer::SetHighlighted(bool on) {
    cCharacter::SetHighlighted(on);
    if (mFoot != nullptr)
        mFoot->SetHighlighted(on);
}

std::int32_t cCustomer::GetPickUpKind() const {
    auto* table = dynamic_cast<cTable*>(mTable);
    // Having a table assigned is not enough: the guest answers for its row only while that table
    // is also its owner.
    if (table == nullptr || mOwner != mTable)
        return kNothingToPickUp;
    return table->GetRowPickUpKind(mSeat);
}

void cCustomer::TakePickUp(std::int32_t carryKind) {
    if (auto* table = dynamic_cast<cTable*>(mTable))
        table->TakeFromRow(carryKind, mSeat);
}

// Returns true for a held step as well, so the state handlers do not mistake a guest giving way
// for one that has arrived.
bool cCustomer::WalkStep() {
    const bool moving = cCharacter::WalkStep();
    if (moving && MustGiveWay()) {
        HoldStep();
        SetAnim(kStayIdle, mDirection, {.loop = true});
    } else if (moving) {
        const FloatPoint v = GetVelocity();
        // A nearly zero velocity gives no usable heading, so with (0.05, 0) the guest keeps the
        // direction it had.
        if (std::fabs(v.x) > 0.1f || std::fabs(v.y) > 0.1f)
            mDirection = DirectionFromVector(v);
        SetAnim(kStayMove, mDirection, {.loop = true});
    }
    return moving;
}

// ---- Animation ---------------------------------------------------------------------------

void cCustomer::SetAnim(std::int32_t animation, std::int32_t direction, ClipPlay play) {
    // Handlers ask for the same animation tick after tick; returning here lets the clip run on
    // instead of starting over.
    if (!play.force && animation == mAnimation && direction == mDirection)
        return;
    const DirectionRow dr = DirectionToRow(direction);
    std::int32_t row = dr.row;
    bool mirrored = dr.mirrored;
    const cAnimClip* clip = ClipOf(animation, row);
    // A kind may lack the image for a standing row. The first row that has one is then shown
    // unmirrored, because the mirroring belonged to the row that was asked for. Body clips have no
    // rows and so no such substitute.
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
    // Leaves before any field changes, so mAnimation, mDirection and mRow go on describing the
    // clip that is really showing.
    if (clip == nullptr || clip->image == nullptr)
        return;
    ClipStart start = ClipStart::Restart;
    if (!play.force) {
        // mAnimation and mRow still name the old clip here; they are overwritten only at the end,
        // after this comparison.
        const cAnimClip* showing = ClipOf(mAnimation, mRow);
        if (showing == nullptr || showing->image == nullptr || animation != mAnimation)
            play.force = true;
        else
            start = ClipStart::KeepPlace; // only the row turns: a walking figure keeps its step
    }
    mSprite.SetClipTable({clip, 1});
    mSprite.Play(0, play, start);
    mSprite.SetScale(1.0f);
    // The legs get the same action, play mode and start as the body, so both halves begin
    // together. Standing animations leave the foot's clip alone.
    if (mFoot != nullptr && animation >= kFirstBodyAnimation && mKind != nullptr) {
        const std::size_t action = static_cast<std::size_t>(animation - kFirstBodyAnimation);
        if (action < cCustomerProto::kActionCount) {
            cAnimSprite& foot = mFoot->GetSprite();
            foot.SetClipTable({&mKind->GetFootClip(action), 1});
            foot.Play(0, play, start);
            foot.SetScale(1.0f);
        }
    }
    SetFlipped(mirrored);
    if (mFoot != nullptr)
        mFoot->SetFlipped(mirrored);
    mAnimation = animation;
    mDirection = direction;
    // This is the row actually shown, which can differ from the direction's own row after the
    // substitution above.
    mRow = row;
}

void cCustomer::ChooseIdle() {
    if (!IsSeated()) {
        SetAnim(kStayIdle, mDirection, {.loop = true});
        return;
    }
    // About 30 times in 100 a variant is drawn, and drawing 0 still means the plain idle. With
    // three idles, variants 1 and 2 together come up in about 20 of 100 calls and kIdle0 in the
    // other 80.
    const std::int32_t r = NextRandom15();
    const std::int32_t count = mKind != nullptr ? mKind->GetIdleCount() : 0;
    if (ScaleRandom15(r, 100) < 30 && count >= 1) {
        const std::int32_t m = RandomBelow(count);
        if (m == 1) {
            // Variant 1 may have a lead-in clip. It plays once, and PlayFollowUp then starts the
            // kIdle1 loop.
            if (KindHas(A::kIdle1In))
                PlayBody(A::kIdle1In, false);
            else
                PlayBody(KindHas(A::kIdle1) ? A::kIdle1 : A::kIdle0, true);
            return;
        }
        // Adding m to kIdle0 relies on the idle actions being numbered consecutively. A variant
        // the kind lacks falls back to kIdle0.
        if (m >= 2 && m <= 5) {
            PlayBody(KindHas(A::kIdle0 + m) ? A::kIdle0 + m : A::kIdle0, true);
            return;
        }
    }
    PlayBody(A::kIdle0, true);
}

bool cCustomer::PlayFollowUp() {
    // True means a second clip has just begun and the caller must keep waiting. When kGoodIn ends,
    // kGood starts and the answer is true; when kGood ends, no row matches and the state may
    // change. Call it only after PassEnded, or the lead-in is cut short.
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
    // Timers stop at 0, so a handler can test for zero however late it looks. A timer set to 500
    // runs out after 50 ticks.
    mStateTimer = std::max(mStateTimer - kTick, 0);
    mReservedTimer = std::max(mReservedTimer - kTick, 0);
    const bool standing = !WalkStep();
    // Comes before StepState because it may start or end dancing, and the handler called next has
    // to be the one for the new state.
    StepQueueFlag(standing);
    StepState(standing);
    const cAnimClip* clip = mSprite.GetClip();
    if (clip != nullptr && clip->image != nullptr)
        mSprite.Step();
    // The step is applied last, so the handlers above see the position from before this tick's
    // velocity was added.
    mPosition.x += GetVelocity().x;
    mPosition.y += GetVelocity().y;
}

void cCustomer::StepQueueFlag(bool standing) {
    if (mInSeatQueue == 0)
        return;
    cCustomerLevel* level = Level();
    const std::int32_t singing = level != nullptr ? level->GetSingingCount() : 0;
    if (standing) {
        if (singing == 0) {
            SetAnim(kStayIdle, kFaceFront, {.loop = true});
        } else if (mState != kDancing) {
            // The leader dances while its table wish is open, and the other guest of the pair
            // follows once it sees the leader dancing. A guest wishing for something else is left
            // alone.
            const bool wishesTable = mState == kWishing && mWish != nullptr && mWish->orderId == kOrderTable;
            const bool partnerDances = mState == kInSeatQueue && mPartner != nullptr && mPartner->mState == kDancing;
            if (wishesTable || partnerDances)
                StartDancing();
        }
    } else if (mState == kDancing) {
        // The queue has moved up during a song. Each guest returns to the state from which it can
        // dance, so StartDancing picks it up again if the music still plays when it stops.
        mState = !IsSeatLeader() ? kInSeatQueue : kWishing;
    }
}

// Long on purpose: one case per state, each a call or two.
void cCustomer::StepState(bool standing) {
    cCustomerLevel* level = Level();
    switch (mState) {
        case kEntering:
            StepEntering(level, standing);
            break;
        case kGoingAway:
            // Clearing kAlive is how the guest ends; a partner still pointing at it lets go in
            // DropDeadLinks.
            if (standing)
                SetFlag(kAlive, false);
            break;
        case kWaitingAtDoor:
            if (UsesTheDoor(level))
                GoToDoor();
            break;
        case kPassingDoor:
            StepPassingDoorIn(level, standing);
            break;
        case kInSeatQueue:
            StepInSeatQueue(level);
            break;
        case kDancing:
            StepDancing(level);
            break;
        case kWaitingAtPlace:
            StepWaitingAtPlace(level);
            break;
        case kReadingMenu:
            StepReadingMenu(level);
            break;
        case kIdle:
            StepIdle();
            break;
        case kIdleAgain:
            StepIdleAgain();
            break;
        case kWalkingToTarget:
            StepWalkingToTarget(standing);
            break;
        case kReacting:
            StepReacting();
            break;
        case kLooking:
            StepLooking();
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
            // Ends by the timer and not by the clip, so the length of the animation has no say in
            // how long this lasts.
            if (mStateTimer <= 0)
                EndActivity();
            break;
        case kLeavingSeatQueue:
            if (standing) {
                // The state is set before joining, because SetQueuePlace, through which a queue
                // assigns a place, walks the guest there only in that queue's phase.
                mState = kInExitQueue;
                JoinExitQueue();
            }
            break;
        case kInExitQueue:
            StepInExitQueue(level, standing);
            break;
        case kWaitingToLeave:
            if (UsesTheDoor(level))
                GoToExitDoor();
            break;
        case kPassingDoorOut:
            StepPassingDoorOut(level, standing);
            break;
        default:
            break;
    }
}

bool cCustomer::UsesTheDoor(cCustomerLevel* level) const {
    return level != nullptr && level->GetEntrance() != nullptr && level->GetEntrance()->GetDoorUser() == this;
}

// Once at the door, a guest comes in when the entrance and the seat queue have room, else leaves.
void cCustomer::StepEntering(cCustomerLevel* level, bool standing) {
    if (!standing || level == nullptr)
        return;
    // Both are asked before either is changed, so a guest that is turned away leaves no entry
    // behind in the seat queue or the entrance.
    if (level->GetEntrance() != nullptr && level->GetEntrance()->CanEnter(*this) &&
        level->GetSeatQueue().CanJoin(*this)) {
        // These entries are undone at different times: StepPassingDoorIn pops the entrance's
        // entry, while the level counts the guest as inside until StepPassingDoorOut.
        level->GetSeatQueue().Add(*this);
        level->GetEntrance()->AddEntering(*this);
        level->AddCustomerInside(*this);
        mState = kWaitingAtDoor;
        StandClearAtDoor(*level);
        SetAnim(kStayIdle, mDirection, {.loop = true});
    } else {
        GoAway();
    }
}

void cCustomer::StepPassingDoorIn(cCustomerLevel* level, bool standing) {
    if (!standing || level == nullptr)
        return;
    if (level->GetEntrance() != nullptr)
        level->GetEntrance()->PopEntering();
    // The old route led through the door. mQueuePoint can be used at once because the guest joined
    // the seat queue while still outside. Setting mInSeatQueue turns on StepQueueFlag, and with it
    // dancing.
    ClearRoute();
    SetRouteToPoint(mQueuePoint);
    mInSeatQueue = 1;
    mState = kInSeatQueue;
}

// The pair's leader asks for a table once both stand at their queue places.
void cCustomer::StepInSeatQueue(cCustomerLevel* level) {
    // A guest without a partner is its own leader and asks at once. The other guest of a pair
    // stays in this state and leaves the asking to its leader.
    if (IsSeatLeader() && IsAtQueuePlace() && (mPartner == nullptr || mPartner->IsAtQueuePlace()) && level != nullptr) {
        CafeRatingBonus();
        SetWish(level->GetTableAction(), true);
    }
}

void cCustomer::StepDancing(cCustomerLevel* level) {
    if (level == nullptr || level->GetSingingCount() == 0) {
        // StartDancing leaves mWish in place, so the leader can go back to wishing without a new
        // SetWish.
        mState = IsSeatLeader() ? kWishing : kInSeatQueue;
        SetAnim(kStayIdle, kFaceFrontLeft, {.loop = true});
    }
}

void cCustomer::StepWaitingAtPlace(cCustomerLevel* level) {
    // The leader waits for its partner to reach this state too. Until then, and for the partner
    // throughout, a seated guest fills the time with idle clips.
    if (IsSeatLeader() && (mPartner == nullptr || mPartner->mState == kWaitingAtPlace) && level != nullptr &&
        level->GetTableAction() != nullptr)
        SetWish(level->GetTableAction(), true);
    else if (IsSeated() && PassEnded() && !PlayFollowUp())
        ChooseIdle();
}

// After the menu: the next wish, else the leader orders food once the pair sits at its table.
void cCustomer::StepReadingMenu(cCustomerLevel* level) {
    if (!PassEnded())
        return;
    // Wishes still to come go before the meal, so food is ordered only when mWishCount has reached
    // 0.
    if (mWishCount > 0) {
        NextWish();
    } else if (auto* table = dynamic_cast<cTable*>(mTable); table != nullptr && mOwner == mTable && IsSeatLeader() &&
                                                            (mPartner == nullptr || mPartner->mOwner == mTable) &&
                                                            level != nullptr && level->GetFoodAction() != nullptr) {
        // The order goes through the table and not through SetWish, because it belongs to the
        // whole pair; hence the test that both guests have this table as owner.
        mWish = level->GetFoodAction();
        table->StartOrder(mWish);
        mState = kTableWishShown;
    } else {
        // Reached by the guest that is not the leader and by a leader whose partner is not seated
        // yet: reading again is how they wait, and the conditions are tested anew after each pass.
        StartReadingMenu();
    }
}

void cCustomer::StepIdle() {
    if (PassEnded() && !PlayFollowUp()) {
        // A guest with no patience left skips the second idle and decides at once.
        if (mPatience <= 0)
            DecideAfterActivity();
        else
            GoIdleAgain();
    }
}

void cCustomer::StepIdleAgain() {
    if (!PassEnded())
        return;
    // Leaving is tested first, so a guest that wants to go does not open the menu or take up
    // another wish.
    if (WantsToLeave())
        DecideAfterActivity();
    else if (IsSeated() && mOwner == mTable && mTable != nullptr)
        StartReadingMenu();
    else
        NextWish();
}

// Arrived: sit down on a guest slot of the own table, then go on to the wish or wait.
void cCustomer::StepWalkingToTarget(bool standing) {
    if (!standing)
        return;
    // The foot object exists only while seated, so the test on mFoot keeps a guest from sitting
    // down twice.
    if (mTable != nullptr && mOwner == mTable && GetCurrentSlot() != nullptr &&
        GetCurrentSlot()->kind == cItemSlot::kCustomer && mFoot == nullptr)
        TakeSeat();
    // A pending wish goes before everything else. Without one, a guest with no table or at a real
    // table idles, while one at any other place waits there, from where StepWaitingAtPlace asks
    // for a table.
    if (mWish != nullptr) {
        GoToWish();
    } else if (mTable == nullptr || IsAtRealTable()) {
        GoIdleAgain();
    } else {
        mState = kWaitingAtPlace;
        mWaitingAtPlace = 1;
    }
}

void cCustomer::StepReacting() {
    if (!PassEnded() || PlayFollowUp())
        return;
    // A guest in the seat queue has no table to return to, so it decides on the spot, as does one
    // whose patience is used up.
    if (mPatience <= 0 || mInSeatQueue != 0)
        DecideAfterActivity();
    else if (mTable != nullptr && mOwner == mTable)
        GoIdleAgain();
    else
        GoToTable();
}

// After a look at the wish's object, its rating decides the reaction.
void cCustomer::StepLooking() {
    if (mStateTimer > 0)
        return;
    // The wish's owner is judged if it has one, else its target. Rating 2 gives a happy reaction,
    // -1 an angry one, and 0 or nothing to look at leads back to idling.
    const cObject* seen = mWish == nullptr ? nullptr : mWish->owner != nullptr ? mWish->owner : mWish->target;
    const std::int32_t rating = seen != nullptr ? seen->GetRating() : 0;
    if (rating >= 1)
        ReactHappy();
    else if (rating < 0)
        ReactAngry();
    else
        GoIdleAgain();
}

void cCustomer::StepInExitQueue(cCustomerLevel* level, bool standing) {
    if (!standing)
        return;
    // Only the front guest asks for the door, and the change of state makes it ask once. The
    // others stay in this state and are tested every tick until the queue gives them place 0.
    if (mQueuePlace == 0) {
        SetAnim(kStayIdle, kFaceBack, {.loop = true});
        if (level != nullptr && level->GetEntrance() != nullptr)
            level->GetEntrance()->AddLeaving(*this);
        mState = kWaitingToLeave;
    } else {
        SetAnim(kStayIdle, kFaceBackRight, {.loop = true});
    }
}

void cCustomer::StepPassingDoorOut(cCustomerLevel* level, bool standing) {
    if (!standing || level == nullptr)
        return;
    level->RemoveCustomerInside(*this);
    if (level->GetEntrance() != nullptr)
        level->GetEntrance()->PopLeaving();
    GoAway();
}

void cCustomer::StartDancing() {
    SetAnim(kStayDance, kFaceFront, {.loop = true});
    mState = kDancing;
    mDanceScore = 1;
    const FloatPoint bubble = GetBubbleScreenPoint();
    if (cLevelServices* services = Services())
        services->TriggerTutorial(kTutorialDanceStarted, static_cast<std::int32_t>(bubble.x),
                                  static_cast<std::int32_t>(bubble.y), 0, nullptr);
    // Called here for the song already playing; the level makes this call itself for songs that
    // start later.
    DanceBonus();
}

// ---- Saving ------------------------------------------------------------------------------

void cCustomer::SaveState(cSaveWriter& writer) const {
    // The order and width of these writes are the save format. LoadState reads them back one for
    // one, so a change here needs the same change there.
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
    // Four zeros keep places in the format that LoadState reads and throws away, like the single
    // zero byte further down.
    for (int i = 0; i < 4; ++i)
        writer.WriteInt(0);
    writer.WriteInt(mWishCount);
    // Saved in whole units: a queue point at 12.7 comes back as 12.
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
    // Keeps the direction within the eight there are; a stored 9 would become 1.
    mDirection = reader.ReadByte() & 7;
    mRow = reader.ReadByte();
    mAnimation = reader.ReadByte();
    mState = reader.ReadByte();
    mSeat = reader.ReadInt() != 0 ? 1 : 0;
    mWayInFraction = reader.ReadFloat();
    mWayInSide = reader.ReadByte();
    mQueuePosition = reader.ReadInt();
    // Goes through the setter so that the value is clamped: a stored 150000 becomes 120000.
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
    // Upper limits are enough, since these values came from single bytes and cannot be negative.
    // ClipOf uses the row and the animation to pick clips. The fields are already assigned by now,
    // so after a false result the guest must not be used.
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
