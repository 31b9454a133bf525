/*
 * Detects a level that has stopped moving and says why in text. The caller runs Watch again and
 * again; it times how long the waiter stays on one step and how long each customer stays in one
 * state, and once a time exceeds kStuckMs without a known excuse it writes a description into
 * mReason. The first reason is kept until Reset. Times are read from the level's own clock, and
 * the remembered object addresses are only compared or used as keys.
 */
#include "game/level/CharacterWatchdog.h"

#include "game/level/cGame.h"
#include "game/world/cAction.h"
#include "game/world/cCustomer.h"
#include "game/world/cItemSlot.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cTask.h"
#include "game/world/cWaiter.h"

namespace Orvel {

namespace {

// The waiter comes in queue order: a wish of the customer, or its table's order, is queued.
bool IsServiceQueued(const cGame& level, const cCustomer& c) {
    // The null test matters: without it, a task with no target would match a guest who has no
    // table.
    for (const cWaiterTask* task : level.GetTasks())
        if (task->target == &c || (task->target != nullptr && task->target == c.GetTable()))
            return true;
    return false;
}

std::string NameOf(const cObject* object) {
    if (object == nullptr)
        return "-";
    return object->GetName().empty() ? object->GetSubType() : object->GetName();
}

std::string PointText(FloatPoint point) {
    return "(" + std::to_string(static_cast<std::int32_t>(point.x)) + ", " +
           std::to_string(static_cast<std::int32_t>(point.y)) + ")";
}

// Every table: its state, its seated guests and the guests inside that claim it.
std::string DescribeTables(const cGame& level) {
    std::string text;
    for (const auto& object : level.GetScene()->GetLayer(cScene::kObjectLayer)) {
        const auto* table = dynamic_cast<const cTable*>(object.get());
        if (table == nullptr)
            continue;
        text += (text.empty() ? "" : "; ") + NameOf(table) + " state " + std::to_string(table->GetTableState()) +
                " seated " + std::to_string(table->GetOccupiedCount(cItemSlot::kCustomer)) +
                (table->HasFlag(cSceneObject::kHidden) ? " hidden" : "");
        // Claims are read from the guests and not from the table, so a guest that holds a table
        // without being counted as seated there shows up in the text.
        for (const cCustomer* guest : level.GetCustomersInside())
            if (guest->GetTable() == table)
                text += " claimed by " + guest->GetSubType() + " in state " + std::to_string(guest->GetState());
    }
    return text;
}

} // namespace

// Gathers the facts that HasReasonToWait weighs, such as wish, partner, queue and tasks, so a
// reader of the text can see which excuse did not apply. States are printed as their enum numbers.
std::string CharacterWatchdog::DescribeGuest(cGame& level, const cCustomer& c) {
    std::string text = c.GetSubType() + " in state " + std::to_string(c.GetState()) + " wish " +
                       (c.GetWish() != nullptr ? c.GetWish()->name : std::string("-")) + " at " +
                       PointText(c.GetPosition()) + ", table " + NameOf(c.GetTable()) + " seat " +
                       std::to_string(c.GetSeat()) + ", foot " + NameOf(c.GetFootObject()) +
                       (c.IsWaitingAtPlace() ? ", waiting at a place" : "") + ", queue position " +
                       std::to_string(c.GetQueuePosition()) + ", can queue " + (c.CanQueueService() ? "yes" : "no") +
                       ", free table " + NameOf(level.FindFreeTable(c));
    for (const cWaiterTask* task : level.GetTasks())
        if (task->target == &c || (task->target != nullptr && task->target == c.GetTable()))
            text += ", task " + std::to_string(task->position) + " (" +
                    (task->wish != nullptr ? task->wish->name : std::string("-")) + " for " + NameOf(task->target) +
                    (task->waiter != nullptr ? ", taken" : "") + ")";
    if (const cWaiter* waiter = level.GetWaiter(); waiter != nullptr && waiter->GetTarget() != nullptr &&
                                                   (waiter->GetTarget() == &c || waiter->GetTarget() == c.GetTable()))
        text += ", the waiter at it in task state " + std::to_string(waiter->GetTaskState());
    if (const cCustomer* partner = c.GetPartner())
        text += ", partner " + partner->GetSubType() + " in state " + std::to_string(partner->GetState()) + " table " +
                NameOf(partner->GetTable()) + " at " + PointText(partner->GetPosition());
    return text + ", patience " + std::to_string(c.GetPatience()) + ", wish timer " +
           std::to_string(c.GetWishWaitTime()) + "; tables: " + DescribeTables(level);
}

// Needed to go on watching after a reason was found, and before another level is watched, since
// the times and addresses kept here belong to the old one.
void CharacterWatchdog::Reset() {
    mReason.clear();
    mWaiterStep = {-1, nullptr};
    mWaiterSince = 0;
    mSince.clear();
}

bool CharacterWatchdog::HasReasonToWait(cGame& level, const cCustomer& c) const {
    // The null test keeps a guest without a wish from matching if the lookup of "table" gives
    // null.
    if (c.GetWish() != nullptr && c.GetWish() == level.FindActionByName("table") && !c.CanQueueService())
        return true;
    const cCustomer* partner = c.GetPartner();
    // Excuses only the companion of a seat leader at the same table; the leader does not get this
    // excuse and has to move on.
    if (c.GetState() == cCustomer::kReadingMenu && !c.IsSeatLeader() && partner != nullptr && c.GetTable() != nullptr &&
        partner->GetTable() == c.GetTable())
        return true;
    // A partner waiting beside a thing while its leader there waits for a table.
    if (c.GetState() == cCustomer::kWaitingAtPlace && partner != nullptr &&
        partner->GetWish() == level.FindActionByName("table") && !partner->CanQueueService())
        return true;
    return c.GetState() == cCustomer::kInSeatQueue || c.GetState() == cCustomer::kEntering ||
           c.GetState() == cCustomer::kWaitingAtDoor || IsServiceQueued(level, c);
}

void CharacterWatchdog::WatchWaiter(const cGame& level) {
    const cWaiter* waiter = level.GetWaiter();
    const bool busy = waiter != nullptr && !level.GetTasks().empty();
    const std::pair<std::int32_t, const cObject*> step{waiter != nullptr ? waiter->GetTaskState() : -1,
                                                       waiter != nullptr ? waiter->GetTarget() : nullptr};
    // The time restarts when the task state or target changes, and on each call while there is
    // nothing to do, so idle time does not count. In the branch below busy is true, which also
    // means that waiter is not null.
    if (!busy || step != mWaiterStep) {
        mWaiterStep = step;
        mWaiterSince = level.GetClock();
    } else if (level.GetClock() - mWaiterSince > kStuckMs && mReason.empty()) {
        const cCustomer* guest = dynamic_cast<const cCustomer*>(step.second);
        mReason = "the waiter in task state " + std::to_string(step.first) + " for " +
                  (step.second == nullptr
                       ? std::string("no target")
                       : step.second->GetSubType() +
                             (guest != nullptr ? " in state " + std::to_string(guest->GetState()) : std::string())) +
                  (waiter->GetAction() != nullptr ? " (" + waiter->GetAction()->name + ")" : std::string()) + ", " +
                  std::to_string(level.GetTasks().size()) + " tasks queued";
    }
}

bool CharacterWatchdog::Watch(cGame& level) {
    // The waiter goes first, so its reason is the one kept if a guest gets stuck in the same call.
    WatchWaiter(level);
    const std::uint32_t now = level.GetClock();
    std::map<const cCustomer*, std::pair<std::int32_t, std::uint32_t>> seenNow;
    for (const auto& object : level.GetScene()->GetLayer(cScene::kObjectLayer)) {
        const auto* c = dynamic_cast<const cCustomer*>(object.get());
        if (c == nullptr)
            continue;
        const auto seen = mSince.find(c);
        const bool same = seen != mSince.end() && seen->second.first == c->GetState();
        // An excused guest starts again from now on each call, so kStuckMs runs from the last call
        // that found an excuse. A guest in one state since 1000 has waited 5000 at clock 6000;
        // with an excuse at 6000 the wait is 0 again.
        const std::uint32_t since = same && !HasReasonToWait(level, *c) ? seen->second.second : now;
        seenNow[c] = {c->GetState(), since};
        if (now - since > kStuckMs && mReason.empty())
            mReason = DescribeGuest(level, *c);
    }
    // The new map drops guests that have left the layer. It replaces the old one only here because
    // the loop still reads the earlier times from mSince.
    mSince = std::move(seenNow);
    // Stays true on later calls until Reset, even if the guest or waiter has moved on since.
    return !mReason.empty();
}

} // namespace Orvel
