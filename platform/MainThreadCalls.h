#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvel::Platform {

// Carries calls from any thread to the main thread (the thread that made this object):
// system dialogs and window calls must run there. The main thread runs what waits each
// time it drains, which the event source does on every poll.
class MainThreadCalls {
public:
    MainThreadCalls();
    ~MainThreadCalls();
    MainThreadCalls(const MainThreadCalls&) = delete;
    MainThreadCalls& operator=(const MainThreadCalls&) = delete;

    bool OnMainThread() const { return std::this_thread::get_id() == mMainThread; }

    // Runs the call on the main thread and returns once it ran: at once on the main
    // thread, else at the main thread's next drain. False, without running it, once the
    // main thread takes no more calls.
    bool Run(const std::function<void()>& call);

    // Main thread: runs every waiting call.
    void Drain();
    // Main thread: runs the calls that come until finished holds (asked under the object's own
    // lock, so it must not call in here). A thread that changes what finished reads calls Notify
    // after the change. From another thread: only waits.
    void DrainUntil(const std::function<bool()>& finished);
    void Notify();
    // Main thread: no more calls are taken; waiting callers are released with false, and
    // Stop returns once none of them is still inside Run, so the object may go then. Not to
    // be called from inside a carried call.
    void Stop();

    // Called (from the posting thread) when a call is waiting, to wake the main thread.
    void SetWakeUp(std::function<void()> wakeUp);

private:
    struct Pending {
        std::function<void()> call;
        bool done = false;
        bool ran = false;
    };

    std::thread::id mMainThread;
    std::mutex mMutex;
    std::condition_variable mDone;
    std::condition_variable mPosted; // a call came or Notify was called
    std::condition_variable mLeft;   // the last caller left Run after Stop
    int mInside = 0;                 // callers of other threads inside Run
    std::deque<std::shared_ptr<Pending>> mQueue;
    std::function<void()> mWakeUp;
    bool mStopped = false;
};

} // namespace Orvel::Platform
