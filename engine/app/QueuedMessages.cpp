/*
 * Keeps waiting window messages in arrival order, with Append filtering at the back and TakeFront
 * emptying from the front.
 */
#include "engine/app/QueuedMessages.h"

#include <algorithm>

namespace Orvel {

bool QueuedMessages::Holds(std::uint32_t message) const {
    return std::any_of(mQueue.begin(), mQueue.end(),
                       [message](const QueuedMessage& queued) { return queued.message.message == message; });
}

bool QueuedMessages::Append(const QueuedMessage& message) {
    using namespace Platform;
    const std::uint32_t code = message.message.message;
    // This holds for a second close too, so at most one waits, and it is the last entry.
    if (Holds(WM_CLOSE))
        return false;
    // Only the back is compared: timer, key, timer keeps both timers.
    if (code == WM_TIMER && !mQueue.empty() && mQueue.back().message.message == WM_TIMER)
        return false;
    if ((code == WM_SYSCOLORCHANGE || code == WM_DISPLAYCHANGE) &&
        (Holds(WM_SYSCOLORCHANGE) || Holds(WM_DISPLAYCHANGE)))
        return false;
    mQueue.push_back(message);
    return true;
}

std::optional<QueuedMessage> QueuedMessages::TakeFront() {
    if (mQueue.empty())
        return std::nullopt;
    QueuedMessage front = mQueue.front();
    mQueue.pop_front();
    return front;
}

} // namespace Orvel
