#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "platform/Clock.h"
#include "platform/MainThreadCalls.h"
#include "platform/WindowMessage.h"

namespace Orvel::Platform {

// Where the engine's window procedure gets its messages: messages posted from any
// thread come first, then WM_CLOSE for a termination signal (TerminationSignals), then the
// system's input and window messages, then WM_TIMER for each
// window timer that is due (never more than one waiting per timer, as on Windows). Each
// poll also runs the calls other threads carried to the main thread.
class EventSource {
public:
    explicit EventSource(Clock& clock);
    virtual ~EventSource();
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // Main thread: the next message, false when none is waiting.
    bool Poll(WindowMessage& message);
    // Main thread: waits up to the time given for a message to arrive.
    virtual void Wait(std::uint32_t milliseconds) = 0;

    // Any thread.
    void Post(const WindowMessage& message);

    // A WM_TIMER with wParam = id about every interval; setting an id again restarts it.
    void SetTimer(std::uint32_t id, std::uint32_t intervalMilliseconds);
    void KillTimer(std::uint32_t id);

    MainThreadCalls& Calls() { return mCalls; }
    Clock& GetClock() { return mClock; }

protected:
    // The next message of the system, false when none.
    virtual bool PollSystem(WindowMessage& message) = 0;
    // Called from a posting thread so that a Wait returns.
    virtual void WakeUp() {}

private:
    struct Timer {
        std::uint32_t interval = 0;
        std::uint32_t last = 0;
    };

    Clock& mClock;
    MainThreadCalls mCalls;
    std::mutex mMutex;
    std::deque<WindowMessage> mPosted;
    std::map<std::uint32_t, Timer> mTimers;
};

} // namespace Orvel::Platform
