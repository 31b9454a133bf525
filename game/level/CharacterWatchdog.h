#pragma once

#include "game/world/cObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Orvel {

class cCustomer;
class cGame;

// Finds characters stuck in a running level: a customer that keeps one state for a minute of the
// level's clock without a reason its rules give (a table wish while every table is taken, a
// partner behind its leader, the queues, a service the waiter has queued), or the waiter that
// keeps one task step for a minute while tasks wait. Fed with the level after its updates.
class CharacterWatchdog {
public:
    static constexpr std::uint32_t kStuckMs = 60000;

    // Looks at the level now; true once something is stuck (the reason is kept).
    bool Watch(cGame& level);
    const std::string& Reason() const { return mReason; }
    // Forgets every character: a new level begins.
    void Reset();
    // What a guest's wait hangs on, to trace a stuck one: kind, state, wish, position, its table and
    // seat, the waiter task queued for it, whether its wish can be queued, its partner.
    static std::string DescribeGuest(cGame& level, const cCustomer& guest);

private:
    bool HasReasonToWait(cGame& level, const cCustomer& c) const;
    void WatchWaiter(const cGame& level);

    std::string mReason;
    std::pair<std::int32_t, const cObject*> mWaiterStep{-1, nullptr};
    std::uint32_t mWaiterSince = 0;
    // Per customer: its state and the clock since when it has held it without a reason.
    std::map<const cCustomer*, std::pair<std::int32_t, std::uint32_t>> mSince;
};

} // namespace Orvel
