/*
 * Spreads numbered jobs over threads through one shared counter instead of a fixed split; the
 * caller works too, then joins the helpers, which keeps the locals they use by reference alive.
 */
#include "game/objects/ParallelJobs.h"

#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace Orvel {

void RunJobsInParallel(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job,
                       const std::function<void()>& atEnd, const std::string& helperName) {
    if (count == 0)
        return;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index = next.fetch_add(1); index < count; index = next.fetch_add(1))
            job(index);
    };
    // The caller counts as one of the threads: 4 threads and 3 jobs start 2 helpers, while 0 or 1
    // thread starts none.
    const std::size_t helpers = std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
    std::vector<Platform::Thread> started;
    started.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        Platform::Thread helper = Platform::Thread::Start(
            [&] {
                work();
                if (atEnd)
                    atEnd();
            },
            helperName);
        if (helper.Joinable())
            started.push_back(std::move(helper));
    }
    work();
    for (Platform::Thread& helper : started)
        helper.Join();
}

std::size_t PictureWorkerCount() {
    // hardware_concurrency may return 0 when the number is unknown; the lower bound turns that
    // into 1.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

} // namespace Orvel
