#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvel::Test {

// Runs the body on a thread of its own, which is the main thread of whatever the body makes,
// and waits for it at most the limit: true when it ended in time. A body that hangs is left
// behind (detached) so that the test fails instead of hanging; it must keep its state inside.
inline bool FinishesWithin(std::chrono::seconds limit, std::function<void()> body) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread runner([shared, body = std::move(body)] {
        body();
        {
            const std::lock_guard lock(shared->mutex);
            shared->done = true;
        }
        shared->ended.notify_all();
    });
    std::unique_lock lock(shared->mutex);
    if (!shared->ended.wait_for(lock, limit, [&] { return shared->done; })) {
        runner.detach();
        return false;
    }
    lock.unlock();
    runner.join();
    return true;
}

} // namespace Orvel::Test
