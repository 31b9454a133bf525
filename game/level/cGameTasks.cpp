/*
 * Carries an order from the click to the score. QueueTask takes a pool entry for an object's wish
 * and extends or restarts the combo, AssignTasks hands waiting entries to free waiters, ScoreWish
 * turns a served wish into points and a caption, and RemoveTask ends the service and closes the
 * gap in the queue. ScoreWish looks the task up, so it has to come before RemoveTask. The rest
 * builds the floating captions, chooses the customers' next wishes and keeps count of the songs
 * being sung.
 */
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/Image.h"
#include "game/level/cGame.h"
#include "game/level/cLevelDialogs.h"
#include "game/objects/GameRandom.h"
#include "game/objects/TextTable.h"
#include "game/objects/cCaptionMotion.h"
#include "game/services/ResourceId.h"
#include "game/services/SceneView.h"
#include "game/world/GameImages.h"
#include "game/world/OrderKinds.h"
#include "game/world/TutorialCode.h"
#include "game/world/cCook.h"
#include "game/world/cCustomer.h"
#include "game/world/cGameData.h"
#include "game/world/cItem.h"
#include "game/world/cItemProto.h"
#include "game/world/cItemSlot.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cTask.h"
#include "game/world/cWaiter.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// The position of "food" in the type names that cLevelActions reads.
constexpr std::int32_t kFoodType = 4;

bool IsCustomer(const cObject& object) {
    return object.GetType() == cObject::kTypeCustomer;
}

bool IsItemKind(const cObject& object) {
    const std::uint8_t t = object.GetType();
    return t == cObject::kTypeItem || t == cObject::kTypeTable || t == cObject::kTypeKitchen ||
           t == cObject::kTypeDummy || t == cObject::kTypeCharge;
}

// v x sqrt(c - 1), single precision, nearest with ties to even.
std::int32_t ComboBonus(std::int32_t value, std::int32_t combo) {
    // The first order of a chain earns no bonus; this also keeps the root's argument positive.
    if (combo <= 1)
        return 0;
    // A value of 50 at combo 3 gives 50 x 1.414 = 70.7, rounded to 71.
    const float bonus = static_cast<float>(value) * std::sqrt(static_cast<float>(combo - 1));
    return static_cast<std::int32_t>(std::nearbyint(bonus));
}

cCaptionMotion Motion(std::int32_t flags, float offsetX, float offsetY, float scale) {
    cCaptionMotion motion;
    motion.flags = flags;
    motion.letterDelay = 40;
    motion.duration = 300;
    motion.offsetX = offsetX;
    motion.offsetY = offsetY;
    motion.scaleAmplitude = scale;
    return motion;
}

FloatPoint CaptionPoint(const cObject& object) {
    const FloatPoint at = object.GetPosition();
    return {at.x, at.y + object.GetSprite().GetGeometry().drawOffset.y + 10.0f};
}

} // namespace

// Position 0 marks a pool entry as free, so the caller must number the entry at once or it would
// be handed out again. Null when none is free.
cWaiterTask* cGame::AllocTask() {
    for (cWaiterTask& task : mTaskPool)
        if (task.position == 0) {
            ++mTasksInUse;
            mTaskList.push_back(&task);
            return &task;
        }
    return nullptr;
}

// Returns false before anything has changed if the pool is full, the object cannot queue or it has
// no wish.
bool cGame::QueueTask(cObject& object) {
    if (mTasksInUse >= kTaskPoolSize || !object.CanQueueService())
        return false;
    cAction* wish = object.GetWish();
    if (wish == nullptr)
        return false;
    cWaiterTask* task = AllocTask();
    if (task == nullptr)
        return false;
    task->target = &object;
    // The entry is already in the list, so positions start at 1 and 0 stays reserved for free
    // entries.
    task->position = static_cast<std::int32_t>(mTaskList.size());
    task->wish = wish;
    task->waiter = nullptr;
    // Another kind of order breaks the chain, and table orders never build one. Two tea orders
    // followed by a menu order count 1, 2, 1.
    if (wish->orderId != mCombo.lastOrder || wish->orderId == kOrderTable) {
        mCombo.count = 0;
        mCombo.result = 2;
        mCombo.value = 0;
        mCombo.reward = 0;
    }
    ++mCombo.count;
    mCombo.longest = std::max(mCombo.longest, mCombo.count);
    // The task keeps its own copy of the combo, because orders queued later change mCombo before
    // this one is scored.
    task->comboCount = mCombo.count;
    task->comboResult = mCombo.result;
    task->mood = object.GetMood();
    if (mCombo.count > 1)
        TriggerTutorial(kTutorialComboGrew, mCombo.count, wish->orderId, 0, nullptr);
    // Served without a game when the wish has none, the object skips it or the wish was already
    // served.
    if (wish->minigame == kNoMinigame || object.SkipsMiniGame() || object.HasServedWish()) {
        object.StartService(task->position, false);
    } else if (IsCustomer(object) && wish->type != kFoodType && wish->orderId == mCombo.lastOrder) {
        // A combo of a minigame order: served with the result of the chain's first game.
        object.StartService(task->position, false);
        auto& customer = static_cast<cCustomer&>(object);
        mCombo.lastOrder = wish->orderId;
        // If the result is not accepted the customer gives the wish up and the new task is removed
        // again. The call still returns true, so true does not promise that the task is in the
        // list.
        if (!customer.ApplyMiniGameResult(mCombo.result, mCombo.value, mCombo.reward)) {
            customer.DropWish();
            customer.ReactAngry();
            RemoveTask(customer, TaskEnd::Dropped);
        }
        return true;
    } else {
        object.StartService(task->position, true);
        // The game does not start here; the entry waits its turn in the queue.
        mMinigameQueue.push_back({wish->minigame, &object});
    }
    // Set only after the branches above, which compare against the previous order. Set earlier,
    // the first game of a chain would look like a repeat and be skipped.
    mCombo.lastOrder = wish->orderId;
    return true;
}

// Prefers a free waiter other than the one chosen last, so the work is passed around; the last one
// is taken again only if nobody else is free. The loop does not stop at a match, so the last free
// waiter in the list wins.
cWaiter* cGame::FindFreeWaiter() {
    cWaiter* found = nullptr;
    for (cWaiter* waiter : mWaiters)
        if (waiter != mLastWaiter && waiter->GetTarget() == nullptr)
            found = waiter;
    if (found != nullptr) {
        mLastWaiter = found;
        return found;
    }
    return mLastWaiter != nullptr && mLastWaiter->GetTarget() == nullptr ? mLastWaiter : nullptr;
}

void cGame::AssignTasks() {
    // Runs in queue order, so the oldest orders get the free waiters first.
    for (cWaiterTask* task : mTaskList) {
        // Passes over tasks that already have a waiter and targets not ready for one; they stay
        // queued for a later call.
        if (task->waiter != nullptr || task->target == nullptr || task->wish == nullptr ||
            !task->target->IsWaitingForWaiter() || !task->target->CanQueueService())
            continue;
        cWaiter* waiter = FindFreeWaiter();
        if (waiter == nullptr)
            continue;
        task->waiter = waiter;
        waiter->SetTask(task->target, task->wish);
    }
}

// Puts the entry back to its defaults, which is what lets AllocTask find it again, and takes it
// off the list.
void cGame::FreeTask(std::size_t index) {
    cWaiterTask* task = mTaskList[index];
    *task = cWaiterTask{};
    mTaskList.erase(mTaskList.begin() + static_cast<std::ptrdiff_t>(index));
    --mTasksInUse;
    // The tasks behind move up and their targets are told: with the second of four removed,
    // positions 3 and 4 become 2 and 3.
    for (std::size_t i = index; i < mTaskList.size(); ++i) {
        mTaskList[i]->position = static_cast<std::int32_t>(i + 1);
        if (mTaskList[i]->target != nullptr)
            mTaskList[i]->target->SetQueuePosition(mTaskList[i]->position);
    }
}

void cGame::EraseMinigameEntries(const cObject& object) {
    // Besides saving work, this makes begin() + 1 valid below.
    if (mMinigameQueue.empty())
        return;
    // The front entry of an open minigame stays until its dialog reports back.
    const auto first = mMiniGameOpen ? mMinigameQueue.begin() + 1 : mMinigameQueue.begin();
    mMinigameQueue.erase(std::remove_if(first, mMinigameQueue.end(),
                                        [&](const PendingMinigame& entry) { return entry.object == &object; }),
                         mMinigameQueue.end());
}

// Ends the first task queued for the object; an object without one is left alone. Served confirms
// the service, while the other ends stop the waiter and cancel it.
void cGame::RemoveTask(cObject& object, TaskEnd end) {
    const auto found = std::find_if(mTaskList.begin(), mTaskList.end(),
                                    [&](const cWaiterTask* task) { return task->target == &object; });
    if (found == mTaskList.end())
        return;
    // Used again by FreeTask at the bottom, so the calls in between must not remove tasks at or
    // before this position.
    const auto index = static_cast<std::size_t>(found - mTaskList.begin());
    cWaiterTask* task = *found;
    if (end == TaskEnd::Served) {
        object.OnServiceDone();
    } else {
        if (mMiniGameOpen && !mMinigameQueue.empty() && mMinigameQueue.front().object == &object) {
            // The open game loses its object before the dialog is told to finish, so its result no
            // longer points to an object whose service is ending.
            mMinigameQueue.front().object = nullptr;
            if (mDialogs != nullptr)
                mDialogs->FinishMinigame();
        }
        if (task->waiter != nullptr)
            task->waiter->AbortTask(&object);
        object.CancelService(end == TaskEnd::Dropped);
    }
    EraseMinigameEntries(object);
    FreeTask(index);
}

// Target and wish must both match, so a wish the object was not queued with scores nothing.
void cGame::ScoreWish(cObject& object, const cAction* wish) {
    const auto found = std::find_if(mTaskList.begin(), mTaskList.end(), [&](const cWaiterTask* task) {
        return task->target == &object && task->wish == wish;
    });
    if (found == mTaskList.end() || wish == nullptr)
        return;
    const cWaiterTask& task = **found;
    const std::int32_t c = task.comboCount;
    const std::int32_t s = wish->score;
    // With a score of 50 at combo 3 each guest is worth 50 + 71 = 121. A table with two guests and
    // a bonus of 10 then brings 2 x 121 + 10 = 252.
    const std::int32_t each = s + ComboBonus(s, c);
    std::int32_t points = each;
    if (IsCustomer(object)) {
        points += static_cast<cCustomer&>(object).GetBonus();
    } else if (IsItemKind(object)) {
        const auto* item = dynamic_cast<const cItem*>(&object);
        std::int32_t guests = 0;
        if (item != nullptr && item->GetItemProto() != nullptr) {
            const auto& slots = item->GetItemProto()->GetSlots();
            for (std::size_t i = 0; i < slots.size(); ++i) {
                const cObject* occupant = item->GetOccupant(static_cast<std::int32_t>(i));
                // Only customers on customer places are counted as guests, not whatever occupies
                // the other slots.
                if (slots[i].kind == cItemSlot::kCustomer && occupant != nullptr && IsCustomer(*occupant))
                    ++guests;
            }
        }
        // With no guests the item pays the amount once, and a table adds no bonus.
        if (guests > 0) {
            points = each * guests;
            if (const auto* table = dynamic_cast<const cTable*>(&object))
                points += table->GetBonus();
        }
    }
    if (points != 0) {
        const std::int32_t gained = AddScore(points);
        // A wish without a score can still bring a bonus, which is added above but counts for no
        // combo goal and shows no caption.
        if (s > 0) {
            if (c >= 2)
                CountComboGoals(c, task.comboResult, task.mood, object.GetPosition());
            // The caption tells what the score gained: past the level's score cap a dish adds
            // less, or nothing, and then no caption promises points the score never shows.
            if (gained != 0) {
                std::u16string text = MakeWideString("+" + std::to_string(gained));
                if (c >= 2)
                    text += MakeWideString(" ") + GetText("txtCombo") + MakeWideString("x" + std::to_string(c));
                ShowScoreCaption(CaptionPoint(object), text);
            }
        }
    }
    if (!mMiniGameOpen)
        TriggerTutorial(kTutorialComboServed, c, wish->orderId, 0, nullptr);
}

// Adds points and returns what was really added. Above cap0 a gain shrinks with the square root of
// the way to cap1, and from cap1 on it is zero. Losses are always taken in full.
std::int32_t cGame::AddScore(std::int32_t points) {
    const std::int32_t cap0 = mTask->cap0;
    const std::int32_t cap1 = mTask->cap1;
    if (points > 0 && cap0 > 0 && cap1 > 0 && mScore > cap0) {
        if (mScore >= cap1) {
            points = 0;
        } else {
            // Here cap0 < mScore < cap1, so the divisor is positive. With caps 1000 and 2000 and a
            // score of 1250 the share is 1 - sqrt(0.25) = 0.5, and 40 points become 20.
            const float share = 1.0f - std::sqrt(static_cast<float>(mScore - cap0) / static_cast<float>(cap1 - cap0));
            points = static_cast<std::int32_t>(std::nearbyint(share * static_cast<float>(points)));
        }
    }
    mScore += points;
    mStats.scoreTotal += points;
    return points;
}

void cGame::OnObjectServed(cObject& object) {
    UnhighlightObject(object);
}

void cGame::ShowTextCaption(FloatPoint world, Image* icon, const std::u16string& text) {
    cFloatingCaption& floating = mCaptions.emplace_back();
    floating.world = world;
    cLetterCaption& caption = *floating.caption;
    // The icon goes in first so that it stands ahead of the text. A missing icon or font leaves
    // out just that part.
    caption.Clear();
    if (icon != nullptr)
        caption.AddImageLetter(icon, 0, 0, 5, 0);
    if (auto* font = dynamic_cast<ImageFont*>(FONT_BLUE_BOLD))
        caption.AddText(text, *font);
    caption.SetMotion(Motion(26, 20.0f, 0.0f, 2.0f), Motion(26, 0.0f, -20.0f, -1.0f), 700);
    caption.mCentre = gSceneView.WorldToScreen(world);
    caption.StartFlyIn();
}

void cGame::ShowScoreCaption(FloatPoint world, const std::u16string& text) {
    ShowTextCaption(world, GameImageOf(GameImage::TaskCoin), text);
}

void cGame::ShowHeartCaption(FloatPoint world, const std::u16string& text) {
    ShowTextCaption(world, GameImageOf(GameImage::InternalHeart1), text);
}

void cGame::ShowHeartCaptionAlt(FloatPoint world, const std::u16string& text) {
    ShowTextCaption(world, GameImageOf(GameImage::InternalHeart2), text);
}

void cGame::ShowIconCaption(FloatPoint world, Image* icon) {
    cFloatingCaption& floating = mCaptions.emplace_back();
    floating.world = world;
    cLetterCaption& caption = *floating.caption;
    caption.Clear();
    if (icon != nullptr)
        caption.AddImageLetter(icon, 0, 0, 0, 0);
    caption.SetMotion(Motion(26, 0.0f, 50.0f, -1.0f), Motion(10, 0.0f, 0.0f, 2.0f), 700);
    caption.mCentre = gSceneView.WorldToScreen(world);
    caption.StartFlyIn();
}

void cGame::ShowCaption(const std::string& text, FloatPoint world) {
    ShowScoreCaption(world, MakeWideString(text));
}

void cGame::ShowHeartsCaption(const std::string& text, FloatPoint world) {
    ShowHeartCaption(world, MakeWideString(text));
}

void cGame::ShowDanceHeartCaption(const std::string& text, FloatPoint world) {
    ShowHeartCaptionAlt(world, MakeWideString(text));
}

void cGame::ShowReaction(Reaction reaction, FloatPoint world) {
    // The reaction's value is the index, so the images must follow the order of the Reaction
    // values.
    static constexpr std::array<GameImage, 4> kImages{GameImage::ReactionBad, GameImage::ReactionNeutral,
                                                      GameImage::ReactionGood, GameImage::ReactionHappy};
    Image* icon = gGameData != nullptr ? gGameData->GetImage(kImages[static_cast<std::size_t>(reaction)]) : nullptr;
    ShowIconCaption(world, icon);
}

std::int32_t cGame::AddMinigameMoney(cCustomer&, std::int32_t money) {
    // Money goes through the same caps as dishes, so the amount returned can be less than the
    // amount given.
    return AddScore(money);
}

// Picks the least used action in the level range that is not the current one and has room. Null
// when nothing fits.
cAction* cGame::ChooseWishAction(const cAction* current, const cObject* partner, bool pair, std::int32_t levelMin,
                                 std::int32_t levelMax) {
    if (mActions.IsEmpty())
        return nullptr;
    const std::int32_t need = partner != nullptr && pair ? 2 : 1;
    // An action wanted by a goal may come first, by percentage. It skips the checks below and its
    // use is not counted here; if no such action is found the normal choice follows.
    if (RandomBelow(100) < GetOrderGoalUrgency(levelMin, levelMax))
        if (cAction* urgent = PickOrderGoalAction(levelMin, levelMax))
            return urgent;
    cAction* best = nullptr;
    for (cAction& action : mActions.All()) {
        // Narrowed to a signed byte, so a level of 255 compares as -1.
        const auto level = static_cast<std::int8_t>(action.level);
        if (&action == current || level < levelMin || level > levelMax)
            continue;
        if (action.type == cAction::kSee || action.type == cAction::kUse) {
            // Counted in the places the customer will book: walk places to look at, customer
            // places to use. Standing places alone would send it to a place that is not there.
            const std::int32_t kind = action.type == cAction::kSee ? cItemSlot::kWalk : cItemSlot::kCustomer;
            const cItem* target = action.target;
            const cItemProto* proto = target != nullptr ? target->GetItemProto() : nullptr;
            // Four places with three taken leave one, which is enough for a single customer but
            // not for a pair.
            if (proto == nullptr || proto->GetSlotCount(kind) - target->GetOccupiedCount(kind) < need)
                continue;
        }
        // The strict comparison gives ties to the earlier action: use counts of 2, 1 and 1 pick
        // the second.
        if (best == nullptr || action.timesChosen < best->timesChosen)
            best = &action;
    }
    // Counting the choice lets the other actions have their turn next time.
    if (best != nullptr)
        ++best->timesChosen;
    return best;
}

cAction* cGame::ChooseNextWish(cCustomer& customer, const cAction* current, std::int32_t wishCount) {
    // Both bounds are the wish count, so a customer's wishes move through the action levels one by
    // one.
    return ChooseWishAction(current, customer.GetPartner(), customer.GetPartner() != nullptr, wishCount, wishCount);
}

bool cGame::IsFoodReady(const cCustomer& customer, std::int32_t key) {
    // The dish may have been requested for the customer or for its table, so both are asked.
    return mCook != nullptr && (mCook->IsRequestDone(&customer, key) || mCook->IsRequestDone(customer.GetTable(), key));
}

bool cGame::HasKaraokeRoom(std::int32_t customers) {
    const cAction* karaoke = mActions.karaoke;
    const cItem* place = karaoke != nullptr ? karaoke->target : nullptr;
    if (place == nullptr || place->GetItemProto() == nullptr)
        return false;
    return place->GetItemProto()->GetSlotCount(cItemSlot::kCustomer) - place->GetOccupiedCount(cItemSlot::kCustomer) >=
           customers;
}

// A new song rewards everybody who is dancing at that moment, whoever sings it.
void cGame::StartSong(cCustomer&) {
    for (const auto& object : mScene->GetLayer(cScene::kObjectLayer))
        if (auto* dancer = dynamic_cast<cCustomer*>(object.get());
            dancer != nullptr && dancer->GetState() == cCustomer::kDancing) {
            dancer->IncreaseDanceScore();
            dancer->DanceBonus();
        }
    ++mSinging;
}

void cGame::EndSong(cCustomer&) {
    // Held at zero, so an end without a matching start cannot push the count below it.
    mSinging = std::max(mSinging - 1, 0);
}

} // namespace Orvel
