#include "platform/MainThreadCalls.h"

#include <atomic>

#include <gtest/gtest.h>

#include "platform/Thread.h"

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

} // namespace
} // namespace Orvel::Test
