/*
 * Merges posted messages, termination requests, system events and timers into one sequence that
 * Poll hands out one message at a time. Poll runs the queued calls first and then returns from the
 * first source that has something, so a timer is looked at when the others are empty.
 */
#include "platform/EventSource.h"

#include "platform/TerminationSignals.h"

namespace Orvel::Platform {

EventSource::EventSource(Clock& clock) : mClock(clock) {
    mCalls.SetWakeUp([this] { WakeUp(); });
}

EventSource::~EventSource() {
    mCalls.Stop();
}

bool EventSource::Poll(WindowMessage& message) {
    mCalls.Drain();
    {
        const std::lock_guard lock(mMutex);
        if (!mPosted.empty()) {
            message = mPosted.front();
            mPosted.pop_front();
            return true;
        }
    }
    if (TerminationSignals::TakeRequest()) {
        message = {WM_CLOSE, 0, 0};
        return true;
    }
    if (PollSystem(message))
        return true;
    const std::uint32_t now = mClock.TickCount();
    for (auto& [id, timer] : mTimers) {
        // Unsigned subtraction survives the tick count wrapping: last 0xFFFFFFF0 and now 0x10 give
        // 32 ms. Restarting from now means missed periods are not made up.
        if (now - timer.last >= timer.interval) {
            timer.last = now;
            message = {WM_TIMER, id, 0};
            return true;
        }
    }
    return false;
}

void EventSource::Post(const WindowMessage& message) {
    {
        const std::lock_guard lock(mMutex);
        mPosted.push_back(message);
    }
    WakeUp();
}

void EventSource::SetTimer(std::uint32_t id, std::uint32_t intervalMilliseconds) {
    mTimers[id] = Timer{intervalMilliseconds == 0 ? 1u : intervalMilliseconds, mClock.TickCount()};
}

void EventSource::KillTimer(std::uint32_t id) {
    mTimers.erase(id);
}

} // namespace Orvel::Platform
