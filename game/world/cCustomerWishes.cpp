/*
 * Carries a customer's wish from its start to the next one. SetWish stores it and GoToWish sends
 * the customer to where it can be shown; StartService queues it, by way of a minigame if asked;
 * CompleteWish scores it and lets the customer react, and ConsumeWish starts the activity it leads
 * to. EndActivity then clears up, and NextWish picks the following wish or makes the customer
 * ready to leave. mState says which step is running, mPatience counts in units of kHeart, and
 * bookings of seats and item charges have to be undone when a wish is given up.
 */
#include "game/world/cCustomer.h"

#include "engine/graphics/Image.h"
#include "game/objects/GameRandom.h"
#include "game/world/OrderKinds.h"
#include "game/world/TutorialCode.h"
#include "game/world/cAction.h"
#include "game/world/cCustomerLevel.h"
#include "game/world/cCustomerQueue.h"
#include "game/world/cGameData.h"
#include "game/world/cItemSlot.h"
#include "game/world/cLevelServices.h"
#include "game/world/cTable.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

using A = cCustomerProto::Action;

// ---- The service protocol ----------------------------------------------------------------

void cCustomer::TellTutorial(std::int32_t code, std::int32_t a, const cAction* action) const {
    cLevelServices* services = Services();
    if (services == nullptr || services->IsMinigameOpen())
        return;
    const FloatPoint bubble = GetBubbleScreenPoint();
    services->TriggerTutorial(code, a, static_cast<std::int32_t>(std::lround(bubble.x)),
                              static_cast<std::int32_t>(std::lround(bubble.y)), action);
}

// A table wish books a seat and a carry wish a charge of its item at queueing time, before the
// waiter comes; CancelService with release set undoes both.
void cCustomer::StartService(std::int32_t queuePosition, bool withMinigame) {
    mQueuePosition = queuePosition;
    mState = withMinigame ? kMinigamePending : kWaitingForWaiter;
    if (mWish == nullptr)
        return;
    TellTutorial(kTutorialWishQueued, mWish->orderId, nullptr);
    if (mWish->orderId == kOrderTable)
        ReserveSeat();
    if (mWish->type == cAction::kCarry && mWish->owner != nullptr)
        mWish->owner->ReserveCharge();
}

// Without release the customer goes back to wishing but keeps its bookings.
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
    if (mState == kTableWishShown && mTable != nullptr)
        mTable->DropWish();
    if (cLevelServices* services = Services())
        services->RemoveTask(*this, TaskEnd::Dropped);
    // Has to come before mWish is cleared, as the booked target is known only through the wish.
    if (mWish != nullptr && (mWish->type == cAction::kSee || mWish->type == cAction::kUse))
        ReleaseBookings(mWish->target);
    mWish = nullptr;
    mBonus = 0;
    mBonusCoins = 0;
    mServedWish = nullptr;
    mReactionGrade = kGradeNeutral;
}

void cCustomer::CompleteWish() {
    cAction* wish = mWish;
    if (cLevelServices* services = Services()) {
        // Scored first, while patience and state are still those of the waiting customer;
        // CompleteWishWith can change both.
        services->ScoreWish(*this, wish);
        services->RemoveTask(*this, TaskEnd::Served);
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
    // False means patience is gone: the state is left alone and no waiter is awaited.
    if (!ApplyMiniGameResult(grade, value, money))
        return false;
    mState = kWaitingForWaiter;
    return true;
}

bool cCustomer::CanQueueService() const {
    if (mWish == nullptr)
        return true;
    if (mWish->orderId != kOrderTable) {
        // A carry wish needs a free charge only while it is not yet queued. Once StartService has
        // moved the state on, its own charge is reserved, and having none left over must not block
        // it.
        const bool blocked = mWish->type == cAction::kCarry && mState == kWishing && mWish->owner != nullptr &&
                             !mWish->owner->CanTakeCharge();
        return !blocked;
    }
    cCustomerLevel* level = Level();
    const bool freeTable = level != nullptr && level->FindFreeTable(*this) != nullptr;
    // A customer that already has a table is held back only when mWaitingAtPlace is set, it is not
    // at a real table and no table is free.
    if (mTable != nullptr)
        return IsAtRealTable() || freeTable || mWaitingAtPlace == 0;
    if (freeTable)
        return true;
    if (mWaitingAtPlace != 0)
        return false;
    // With no table free a waiting place will do, but only for a customer that is not at such a
    // place already.
    return level != nullptr && level->FindFreePlace(*this) != nullptr;
}

void cCustomer::RefreshQueueable() {
    const bool queueable = CanQueueService();
    // Told on the change from queueable to blocked, not on each refresh.
    if (!queueable && mQueueable != 0 && mWish != nullptr)
        TellTutorial(kTutorialWishUnqueueable, mWish->orderId, mWish);
    mQueueable = queueable ? 1 : 0;
}

void cCustomer::OnServiceDone() {
    // mWish stays set; ServedWishUpkeep watches mServedWish until the food or charge is ready.
    mServedWish = mWish;
    mQueuePosition = 0;
    mState = kServedWaiting;
    if (IsSeated())
        PlayBody(A::kIdle0, true);
    else
        SetAnim(kStayIdle, mDirection, {.loop = true});
}

void cCustomer::ReactAngry() {
    mState = kReacting;
    if (IsSeated()) {
        PlayReaction(false);
    } else {
        // PlayReaction brings its own sound; the standing branch has to play it itself.
        SetAnim(kStayIdle, mDirection, {.force = true});
        if (cCustomerLevel* level = Level(); level != nullptr && mKind != nullptr)
            level->PlaySound(mKind->GetSoundAngry());
    }
    AddPatience(-1);
}

void cCustomer::ReactHappy() {
    mState = kReacting;
    if (IsSeated()) {
        PlayReaction(true);
    } else {
        SetAnim(kStayIdle, mDirection, {.force = true});
        if (cCustomerLevel* level = Level(); level != nullptr && mKind != nullptr)
            level->PlaySound(mKind->GetSoundHappy());
    }
    AddPatience(1);
}

void cCustomer::PlayReaction(bool happy) {
    if (cCustomerLevel* level = Level(); level != nullptr && mKind != nullptr)
        level->PlaySound(happy ? mKind->GetSoundHappy() : mKind->GetSoundAngry());
    // One random bit picks the stronger or the milder clip. The draw comes before the clip check,
    // so a kind without the clips uses one up too.
    const bool very = ((NextRandomSeed() >> 30) & 1) != 0;
    const std::int32_t lead = happy ? (very ? A::kVeryGoodIn : A::kGoodIn) : (very ? A::kVeryEvilIn : A::kEvilIn);
    // Counts on each lead-in action standing right before its main one: kGoodIn is 7, kGood is 8.
    const std::int32_t main = lead + 1;
    if (!KindHas(main))
        return;
    PlayBody(KindHas(lead) ? lead : main, false);
}

bool cCustomer::TickWaitTimer() {
    if (mWish == nullptr)
        return false;
    // Read before the timer moves, so the tick that reaches kWishBubbleGrowMs still returns true.
    const bool growing = mWishTimer < kWishBubbleGrowMs;
    mWishTimer += kTick;
    return growing;
}

// 1 from kVeryHappyLevel whole hearts up, -1 with no patience left, 0 between.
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
    mReactionGrade = kGradeNeutral;
    if (isNew) {
        mBonus = 0;
        mBonusCoins = 0;
    }
    if (wish == nullptr)
        return;
    if (isNew && !IsServiceOrder(wish->orderId)) {
        // Only whole hearts earn coins: patience of 3.5 hearts gives 3 coins and a bonus of 3 x
        // kCoinUnit, which WishUpkeep runs down. A wish that is not new keeps what is left.
        mBonusCoins = mPatience / kHeart;
        mBonus = mBonusCoins * kCoinUnit;
    }
    // Preset to 1 so that a wish blocked from the start still counts as a change and is reported
    // by RefreshQueueable.
    mQueueable = 1;
    RefreshQueueable();
    GoToWish();
    if (cCustomerLevel* level = Level())
        level->PlaySound("WISH_START");
}

// Where the customer has to be depends on the wish: anywhere for a table, at the target for seeing
// or using something, on its own seat for the rest. A charge wish changes nothing here.
void cCustomer::GoToWish() {
    if (mWish == nullptr)
        return;
    const cItemSlot* slot = GetCurrentSlot();
    // Includes the slot check, so slot->kind below is read only for a slot that exists.
    const bool onTarget = mWish->target != nullptr && mOwner == mWish->target && slot != nullptr;
    if (mWish->orderId == kOrderTable) {
        StartWishing();
    } else if (mWish->type == cAction::kCharge) {
        return;
    } else if (mWish->type == cAction::kSee) {
        if (onTarget && slot->kind == cItemSlot::kWalk) {
            mState = kLooking;
            mStateTimer = kLookTime;
            SetAnim(kStayIdle, mDirection, {.loop = true});
        } else {
            GoToSeeTarget();
        }
    } else if (mWish->type == cAction::kUse) {
        if (!onTarget) {
            GoToUseTarget();
        } else if (slot->kind == cItemSlot::kCustomer) {
            SetAnim(kStayIdle, mDirection, {.loop = true});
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
    mWishTimer = 0;
    // The call clip plays once; a kind without it loops idle0 instead.
    if (IsSeated())
        PlayBody(KindHas(A::kCall) ? A::kCall : A::kIdle0, !KindHas(A::kCall));
    if (mWish != nullptr)
        TellTutorial(kTutorialWishShown, mWish->orderId, mWish);
}

void cCustomer::WishUpkeep() {
    if (IsSeated() && PassEnded() && !PlayFollowUp())
        ChooseIdle();
    RefreshQueueable();
    const cCustomerLevel* level = Level();
    // While the level counts anyone singing, the bonus of a table wish does not run down.
    const bool singing = level != nullptr && level->GetSingingCount() > 0;
    if (singing && mWish != nullptr && mWish->orderId == kOrderTable)
        return;
    // The last step may leave it below 0; GetBonus answers 0 then.
    if (mBonus > 0)
        mBonus -= kTick;
}

void cCustomer::ServedWishUpkeep() {
    cCustomerLevel* level = Level();
    const cAction* served = mServedWish;
    bool ready = false;
    // Food is ready when the level says so for mReactionValue, a charge wish when its item has a
    // charge to take. Only then does the food-back wish replace the served one, and not as a new
    // wish, so the bonus is kept.
    if (served != nullptr && level != nullptr) {
        if (served->type == cAction::kFood)
            ready = level->IsFoodReady(*this, mReactionValue);
        else if (served->type == cAction::kCharge)
            ready = served->owner != nullptr && served->owner->CanTakeCharge();
    }
    cAction* foodBack = Services() != nullptr ? Services()->GetFoodBackAction() : nullptr;
    if (ready && foodBack != nullptr) {
        SetWish(foodBack, false);
        return;
    }
    WishUpkeep();
}

bool cCustomer::ApplyMiniGameResult(std::int32_t grade, std::int32_t value, std::int32_t money) {
    // Kept for later: ReactToWish picks the clip by the grade, and ServedWishUpkeep asks for the
    // food by the value.
    mReactionGrade = grade;
    mReactionValue = value;
    cCustomerLevel* level = Level();
    FloatPoint iconPoint = GetBubbleAnchor();
    if (gGameData != nullptr)
        if (const Image* icon = gGameData->GetImage(GameImage::ReactionBad))
            iconPoint.y -= 2.0f * static_cast<float>(icon->GetHeight());
    if (grade < kGradeNeutral) {
        SetPatience(mPatience - kHeart);
        if (level != nullptr) {
            level->CountAngryReaction();
            level->ShowReaction(cCustomerLevel::Reaction::Bad, iconPoint);
        }
        // Patience is changed first, so the number sent tells whether any is left: -1 with some,
        // -2 with none.
        TellTutorial(kTutorialReaction, mPatience > 0 ? -1 : -2, nullptr);
    } else if (grade == kGradeNeutral) {
        TellTutorial(kTutorialReaction, 0, nullptr);
        if (level != nullptr)
            level->ShowReaction(cCustomerLevel::Reaction::Neutral, iconPoint);
    } else {
        SetPatience(mPatience + kHeart);
        const bool veryHappy = GetPatienceLevel() >= kVeryHappyLevel;
        TellTutorial(kTutorialReaction, veryHappy ? 2 : 1, nullptr);
        if (level != nullptr)
            level->ShowReaction(veryHappy ? cCustomerLevel::Reaction::Happy : cCustomerLevel::Reaction::Good,
                                iconPoint);
    }
    if (mPatience < 1)
        return false;
    if (level != nullptr) {
        // Past the level's score cap a reward adds less, or nothing: the caption shows what it added.
        const std::int32_t gained = level->AddMinigameMoney(*this, money);
        // A reward of 50 that adds 0 shows nothing; a reward of 0 shows its caption even so.
        if (gained != 0 || money <= 0)
            level->ShowCaption("+" + std::to_string(gained),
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
    TellTutorial(kTutorialWishDone, order, nullptr);
    if (order != kOrderTable && wish != nullptr) {
        ++mWishCount;
        // A wish with a minigame has its patience changed in ApplyMiniGameResult, so only one
        // without a minigame earns the heart here. The report below then carries the new mood.
        if (wish->minigame == cAction::kNoMinigame && !IsServiceOrder(order) && order != kOrderFoodBack)
            SetPatience(mPatience + kHeart);
    }
    if (level != nullptr)
        level->ReportOrder(order, mReactionGrade, GetMood(), mPosition);
    const std::int32_t currentOrder = mWish != nullptr ? mWish->orderId : cAction::kNoOrder;
    const std::int32_t carry = CarryOfOrder(currentOrder);
    if (carry != kCarryNone) {
        if (auto* table = dynamic_cast<cTable*>(mTable))
            table->PutOnRow(carry, mSeat);
        if (carry == kCarryFood && level != nullptr)
            level->ReportFood(mReactionValue, mReactionGrade, GetMood(), mPosition);
    }
    ReactToWish();
    mServedWish = nullptr;
    if (level != nullptr)
        level->PlaySound("WISH_COMPLETE");
}

void cCustomer::ReactToWish() {
    // Away from a table there is no clip to wait for: the customer gets at most the sound and
    // consumes at once.
    if (!IsSeated() || mWaitingAtPlace != 0) {
        cCustomerLevel* level = Level();
        if (level != nullptr && mKind != nullptr && mReactionGrade != kGradeNeutral)
            level->PlaySound(mReactionGrade > kGradeNeutral ? mKind->GetSoundHappy() : mKind->GetSoundAngry());
        ConsumeWish();
        return;
    }
    mState = kReactingToWish;
    if (mReactionGrade > kGradeNeutral)
        PlayReaction(true);
    else if (mReactionGrade == kGradeNeutral)
        PlayBody(A::kIdle0, false);
    else
        PlayReaction(false);
    // A kind without the reaction clips shows nothing to wait for.
    if (mAnimation < kFirstBodyAnimation)
        ConsumeWish();
}

// During a timed activity mWish stays set, because EndActivity and NextWish still read it.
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
        // One table order sends both of a pair to the table. Each leaves the seat queue before
        // walking off, so the places behind can move up.
        for (cCustomer* guest : {this, mPartner}) {
            if (guest == nullptr)
                continue;
            guest->mWish = nullptr;
            if (guest->mInSeatQueue != 0 && level != nullptr)
                level->GetSeatQueue().Remove(*guest);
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
        // The activity timer starts together with the lead-in, which plays once.
        consume(A::kPhoneIn, false);
    } else if (order == kOrderIcecreem) {
        consume(A::kIceCreamIn, false);
    } else if (order == kOrderKaraoke) {
        mState = kConsuming;
        mStateTimer = kSongTime;
        SetAnim(kStayDance, kFaceFront, {.loop = true});
        if (level != nullptr)
            level->StartSong(*this);
    } else if (order == kOrderBill) {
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
        LeaveTable();
        return;
    }
    if (auto* table = dynamic_cast<cTable*>(mTable)) {
        // The waste plate takes the place of the served one on the customer's side; an order
        // without waste leaves the row as it is.
        const std::string waste = WasteOf(order);
        if (!waste.empty()) {
            table->RemoveRowPlate(mSeat);
            table->AddPlate(waste, mSeat);
        }
    }
    if ((order == kOrderBook || order == kOrderNotebook) && wish != nullptr)
        TakePickUp(wish->carryKind);
    // A finished book, notebook or phone gives its owner one charge back; a magazine does not.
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
    // Wishes to see or use something need no table. For the others, a customer not at a real table
    // goes idle or to its table first, and the choice made here is not stored.
    const bool needsTable = next->type != cAction::kSee && next->type != cAction::kUse;
    if (!needsTable || IsAtRealTable()) {
        SetWish(next, true);
    } else if (IsSeated()) {
        GoIdle();
    } else {
        GoToTable();
        SetWish(nullptr, true);
    }
}

// NextWish sets the count one past want_max to end the visit: with want_max 3 a count of 3 stays
// and 4 leaves. Either partner being over the count or out of patience is enough, and the
// partner's count is measured against this customer's want_max.
bool cCustomer::WantsToLeave() const {
    const std::int32_t wantMax = mKind != nullptr ? mKind->GetWantMax() : 0;
    const bool stays = mWishCount <= wantMax && mPatience > 0 &&
                       (mPartner == nullptr || (mPartner->mPatience > 0 && mPartner->mWishCount <= wantMax));
    return !stays;
}

std::int32_t cCustomer::GetBonus() const {
    if (mState < kWishing || mState > kServedWaiting || mBonus <= 0 || mBonusCoins <= 0)
        return 0;
    // Three full coin units give 75, two and a half give 62, as the division drops the rest.
    return mBonus * 25 / kCoinUnit;
}

// Takes hearts, not patience units. A loss also counts an angry reaction, so ApplyMiniGameResult,
// which counts its own, uses SetPatience instead.
void cCustomer::AddPatience(std::int32_t hearts) {
    SetPatience(mPatience + hearts * kHeart);
    if (hearts < 0)
        if (cCustomerLevel* level = Level())
            level->CountAngryReaction();
}

void cCustomer::CafeRatingBonus() {
    cCustomerLevel* level = Level();
    if (level == nullptr || mKind == nullptr)
        return;
    // Rating 5 against kind level 2 gives 3 hearts, if kMaxRatingBonus allows; a rating not above
    // the level gives none.
    std::int32_t t = level->GetCafeRating() - mKind->GetLevel();
    if (t <= 0)
        return;
    t = std::min(t, kMaxRatingBonus);
    AddPatience(t);
    if (mPartner != nullptr)
        mPartner->AddPatience(t);
    level->ShowHeartsCaption("+" + std::to_string(t),
                             {mPosition.x, mPosition.y + mSprite.GetGeometry().drawOffset.y + 10.0f});
}

void cCustomer::DanceBonus() {
    // The gain is one heart whatever the score, which only goes into the caption and is cleared
    // after that.
    SetPatience(mPatience + kHeart);
    cCustomerLevel* level = Level();
    if (level != nullptr)
        level->ShowDanceHeartCaption("+" + std::to_string(mDanceScore),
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
    // The seat leader reports its partner and the pair as well as itself.
    if (IsSeatLeader() && mPartner != nullptr) {
        level->ReportServedCustomer(mPartner->GetKindIndex(), mPartner->mReactionGrade, mPartner->GetMood(),
                                    mPartner->mPosition);
        level->ReportServedPair(mReactionGrade, mPartner->mReactionGrade, GetMood(), mPartner->GetMood(), mPosition);
    }
    if (GetPatienceLevel() >= kVeryHappyLevel)
        level->CountVeryHappyCustomer();
}

} // namespace Orvel
