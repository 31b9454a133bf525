#include "platform/MainThreadCalls.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Thread.h"
#include "support/FinishesWithin.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

TEST(MainThreadCalls, CallsFromOtherThreadsRunOnTheMainThread) {
    MainThreadCalls calls;
    std::atomic<int> wakeUps = 0;
    calls.SetWakeUp([&] { ++wakeUps; });
    const std::thread::id main = std::this_thread::get_id();

    bool ranHere = false;
    EXPECT_TRUE(calls.Run([&] { ranHere = std::this_thread::get_id() == main; })); // at once
    EXPECT_TRUE(ranHere);

    std::atomic<bool> onMain = false;
    std::atomic<bool> result = false;
    std::atomic<bool> returned = false;
    Thread worker = Thread::Start(
        [&] {
            result = calls.Run([&] { onMain = std::this_thread::get_id() == main; });
            returned = true;
        },
        "worker");
    while (!returned) {
        calls.Drain();
        std::this_thread::yield();
    }
    worker.Join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(onMain);
    EXPECT_GE(wakeUps.load(), 1);
}

TEST(MainThreadCalls, StopReleasesWaitingCallers) {
    MainThreadCalls calls;
    std::atomic<bool> queued = false;
    calls.SetWakeUp([&] { queued = true; });
    std::atomic<bool> result = true;
    bool ran = false;
    Thread worker = Thread::Start([&] { result = calls.Run([&] { ran = true; }); }, "worker");
    while (!queued)
        std::this_thread::yield();
    calls.Stop();
    worker.Join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    result = true;
    Thread late = Thread::Start([&] { result = calls.Run([&] { ran = true; }); }, "late");
    late.Join();
    EXPECT_FALSE(result); // after Stop nothing is taken any more
    EXPECT_FALSE(ran);
}

// The object may go while a caller of another thread still waits in Run: the destructor
// releases the caller and returns only once the caller is out, so the memory can be reused.
TEST(MainThreadCalls, DestructionWaitsForCallersToLeave) {
    alignas(MainThreadCalls) std::array<std::byte, sizeof(MainThreadCalls)> storage;
    auto* calls = new (storage.data()) MainThreadCalls;
    std::atomic<bool> queued = false;
    // The caller is still on its way into the wait when the object goes.
    calls->SetWakeUp([&] {
        queued = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    std::atomic<bool> result = true;
    Thread worker = Thread::Start([&] { result = calls->Run([] {}); }, "worker");
    while (!queued)
        std::this_thread::yield();
    calls->~MainThreadCalls();
    storage.fill(std::byte{0xFF}); // what was the mutex is garbage now
    worker.Join();
    EXPECT_FALSE(result);
}

// A thread waiting for workers takes the calls they carry meanwhile: each worker's call has to
// run before the worker can end, so a wait that did not drain would never end.
TEST(MainThreadCalls, DrainUntilRunsCarriedCallsUntilTheWorkIsDone) {
    struct Case {
        int workers;
        int callsEach;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{4, 5}}) {
        std::atomic<int> ranOnMain = 0;
        std::atomic<int> finishedWhenReturned = -1;
        const bool ended = FinishesWithin(std::chrono::seconds(60), [&, c] {
            MainThreadCalls calls;
            const std::thread::id main = std::this_thread::get_id();
            std::atomic<int> running = c.workers;
            std::atomic<int> finished = 0;
            std::vector<Thread> workers;
            for (int w = 0; w < c.workers; ++w)
                workers.push_back(Thread::Start(
                    [&] {
                        for (int n = 0; n < c.callsEach; ++n)
                            (void)calls.Run([&] { ranOnMain += std::this_thread::get_id() == main ? 1 : 0; });
                        ++finished;
                        --running;
                        calls.Notify();
                    },
                    "worker"));
            calls.DrainUntil([&] { return running.load() == 0; });
            finishedWhenReturned = finished.load();
            for (Thread& worker : workers)
                worker.Join();
        });
        ASSERT_TRUE(ended) << c.workers << " workers: the wait never ended";
        EXPECT_EQ(ranOnMain.load(), c.workers * c.callsEach) << c.workers << " workers";
        EXPECT_EQ(finishedWhenReturned.load(), c.workers) << c.workers << " workers";
    }
}

// Another thread only waits: the calls stay for the main thread.
TEST(MainThreadCalls, DrainUntilOffTheMainThreadOnlyWaits) {
    MainThreadCalls calls;
    std::atomic<bool> go = false;
    std::atomic<bool> ranElsewhere = false;
    std::atomic<bool> returned = false;
    Thread waiter = Thread::Start(
        [&] {
            calls.DrainUntil([&] { return go.load(); });
            returned = true;
        },
        "waiter");
    std::atomic<bool> callDone = false;
    Thread caller = Thread::Start(
        [&] {
            (void)calls.Run([&] { ranElsewhere = !calls.OnMainThread(); });
            callDone = true;
        },
        "caller");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(callDone.load()); // nobody but the main thread runs it
    go = true;
    calls.Notify();
    waiter.Join();
    EXPECT_TRUE(returned.load());
    while (!callDone) {
        calls.Drain();
        std::this_thread::yield();
    }
    caller.Join();
    EXPECT_FALSE(ranElsewhere.load());
}

} // namespace
} // namespace Orvel::Test
