/*
 * Lets other threads have a function run on the main thread and wait for it. Run queues a shared
 * Pending and sleeps on mDone until Drain has run it or Stop has given it up; its result tells
 * which. One mutex guards the queue, the flags and mInside, the count of waiting callers, which
 * Stop waits to see at zero.
 */
#include "platform/MainThreadCalls.h"

namespace Orvel::Platform {

MainThreadCalls::MainThreadCalls() : mMainThread(std::this_thread::get_id()) {}

MainThreadCalls::~MainThreadCalls() {
    Stop();
}

bool MainThreadCalls::Run(const std::function<void()>& call) {
    // Queuing here would leave the main thread waiting for itself.
    if (OnMainThread()) {
        call();
        return true;
    }
    auto pending = std::make_shared<Pending>();
    pending->call = call;
    std::unique_lock lock(mMutex);
    if (mStopped)
        return false;
    mQueue.push_back(pending);
    ++mInside;
    // Copied under the lock so that it can be called without it.
    const std::function<void()> wakeUp = mWakeUp;
    lock.unlock();
    mPosted.notify_all();
    if (wakeUp)
        wakeUp();
    lock.lock();
    mDone.wait(lock, [&] { return pending->done; });
    // Stop may be waiting to let the object go: after this the caller touches only its own
    // state, and the lock is released last.
    if (--mInside == 0 && mStopped)
        mLeft.notify_all();
    return pending->ran;
}

void MainThreadCalls::Drain() {
    while (true) {
        std::shared_ptr<Pending> pending;
        {
            const std::lock_guard lock(mMutex);
            if (mQueue.empty())
                return;
            // Removed and unlocked before it runs, so the call may itself queue or drain.
            pending = mQueue.front();
            mQueue.pop_front();
        }
        pending->call();
        {
            const std::lock_guard lock(mMutex);
            pending->done = true;
            pending->ran = true;
        }
        mDone.notify_all();
    }
}

void MainThreadCalls::DrainUntil(const std::function<bool()>& finished) {
    std::unique_lock lock(mMutex);
    while (true) {
        if (!mQueue.empty() && OnMainThread()) {
            // Drain takes the same mutex, so it is released first.
            lock.unlock();
            Drain();
            lock.lock();
            continue;
        }
        if (finished())
            return;
        mPosted.wait(lock);
    }
}

void MainThreadCalls::Notify() {
    {
        // Taken so that a waiter between its test and its wait cannot miss the change.
        const std::lock_guard lock(mMutex);
    }
    mPosted.notify_all();
}

void MainThreadCalls::Stop() {
    std::unique_lock lock(mMutex);
    mStopped = true;
    // These calls never run: ran stays unset, and Run returns that to its caller.
    for (const auto& pending : mQueue)
        pending->done = true;
    mQueue.clear();
    mDone.notify_all();
    mLeft.wait(lock, [&] { return mInside == 0; });
}

void MainThreadCalls::SetWakeUp(std::function<void()> wakeUp) {
    const std::lock_guard lock(mMutex);
    mWakeUp = std::move(wakeUp);
}

} // namespace Orvel::Platform
