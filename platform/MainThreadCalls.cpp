#include "platform/MainThreadCalls.h"

namespace Orvel::Platform {

MainThreadCalls::MainThreadCalls() : mMainThread(std::this_thread::get_id()) {}

MainThreadCalls::~MainThreadCalls() {
    Stop();
}

bool MainThreadCalls::Run(const std::function<void()>& call) {
    if (OnMainThread()) {
        call();
        return true;
    }
    auto pending = std::make_shared<Pending>();
    pending->call = call;
    std::function<void()> wakeUp;
    {
        const std::lock_guard lock(mMutex);
        if (mStopped)
            return false;
        mQueue.push_back(pending);
        wakeUp = mWakeUp;
    }
    if (wakeUp)
        wakeUp();
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [&] { return pending->done; });
    return pending->ran;
}

void MainThreadCalls::Drain() {
    while (true) {
        std::shared_ptr<Pending> pending;
        {
            const std::lock_guard lock(mMutex);
            if (mQueue.empty())
                return;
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

void MainThreadCalls::Stop() {
    {
        const std::lock_guard lock(mMutex);
        mStopped = true;
        for (const auto& pending : mQueue)
            pending->done = true;
        mQueue.clear();
    }
    mDone.notify_all();
}

void MainThreadCalls::SetWakeUp(std::function<void()> wakeUp) {
    const std::lock_guard lock(mMutex);
    mWakeUp = std::move(wakeUp);
}

} // namespace Orvel::Platform
