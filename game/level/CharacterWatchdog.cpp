#include "game/level/CharacterWatchdog.h"

#include "game/level/cGame.h"
#include "game/world/cAction.h"
#include "game/world/cCustomer.h"
#include "game/world/cScene.h"
#include "game/world/cTask.h"
#include "game/world/cWaiter.h"

namespace Orvel {

namespace {

// The waiter comes in queue order: a wish of the customer, or its table's order, is queued.
bool IsServiceQueued(const cGame& level, const cCustomer& c) {
    for (const cWaiterTask* task : level.GetTasks())
        if (task->target == &c || (task->target != nullptr && task->target == c.GetTable()))
            return true;
    return false;
}

} // namespace

void CharacterWatchdog::Reset() {
    mReason.clear();
    mWaiterStep = {-1, nullptr};
    mWaiterSince = 0;
    mSince.clear();
}

bool CharacterWatchdog::HasReasonToWait(cGame& level, const cCustomer& c) const {
    if (c.GetWish() != nullptr && c.GetWish() == level.FindActionByName("table") && !c.CanQueueService())
        return true;
    const cCustomer* partner = c.GetPartner();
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
    WatchWaiter(level);
    const std::uint32_t now = level.GetClock();
    std::map<const cCustomer*, std::pair<std::int32_t, std::uint32_t>> seenNow;
    for (const auto& object : level.GetScene()->GetLayer(cScene::kObjectLayer)) {
        const auto* c = dynamic_cast<const cCustomer*>(object.get());
        if (c == nullptr)
            continue;
        const auto seen = mSince.find(c);
        const bool same = seen != mSince.end() && seen->second.first == c->GetState();
        const std::uint32_t since = same && !HasReasonToWait(level, *c) ? seen->second.second : now;
        seenNow[c] = {c->GetState(), since};
        if (now - since > kStuckMs && mReason.empty())
            mReason = c->GetSubType() + " in state " + std::to_string(c->GetState()) + " wish " +
                      (c->GetWish() != nullptr ? c->GetWish()->name : std::string("-"));
    }
    mSince = std::move(seenNow);
    return !mReason.empty();
}

} // namespace Orvel
