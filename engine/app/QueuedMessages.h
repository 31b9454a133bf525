#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/WindowMessage.h"

namespace Orvel {

// Which of the application's two windows a message came from.
enum class AppWindow : std::uint8_t { Main, Invisible };

struct QueuedMessage {
    AppWindow window = AppWindow::Main;
    Platform::WindowMessage message;

    friend bool operator==(const QueuedMessage&, const QueuedMessage&) = default;
};

// The application's deferred messages: the window procedure appends, the main loop takes
// them from the front between updates. Appending coalesces against what waits: nothing
// is queued behind a close, a timer is not queued right behind a timer, and a colour or
// display change is not queued while either is waiting.
class QueuedMessages {
public:
    // False when the message was dropped by the coalescing rules.
    bool Append(const QueuedMessage& message);
    std::optional<QueuedMessage> TakeFront();

    bool Empty() const { return mQueue.empty(); }
    std::size_t Size() const { return mQueue.size(); }
    const std::deque<QueuedMessage>& Waiting() const { return mQueue; }

private:
    bool Holds(std::uint32_t message) const;

    std::deque<QueuedMessage> mQueue;
};

} // namespace Orvel
