/*
 * Checks the manual clock, the system clock and the thread wrapper with its recursive mutex. The
 * manual clock moves only when told to, so its values are compared exactly, while the system clock
 * gets lower bounds.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "platform/RecursiveMutex.h"
#include "platform/SystemClock.h"
#include "platform/Thread.h"
#include "platform/headless/ManualClock.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

TEST(ManualClock, TickWrapsAndElapsedTimeStaysRight) {
    ManualClock clock;
    // 16 ticks before the 32-bit wrap: 32 ticks later the count is 0x10, and 0x10 - 0xFFFFFFF0 is
    // 32 again in unsigned arithmetic.
    clock.SetTick(0xFFFFFFF0u);
    const std::uint32_t before = clock.TickCount();
    clock.Sleep(32); // sleeping advances the clock instead of waiting
    EXPECT_EQ(clock.TickCount(), 0x10u);
    EXPECT_EQ(clock.TickCount() - before, 32u); // unsigned difference across the wrap
    const std::uint64_t counter = clock.HighResolutionCounter();
    clock.AdvanceMicroseconds(1500);
    EXPECT_EQ(clock.HighResolutionCounter() - counter, 1500u);
    // The counter took all 1500 microseconds, the tick only the one whole millisecond.
    EXPECT_EQ(clock.TickCount(), 0x11u);
}

TEST(SystemClock, TickFollowsTheHighResolutionCounter) {
    SystemClock clock;
    const std::uint64_t start = clock.HighResolutionCounter();
    const std::uint32_t tick = clock.TickCount();
    clock.Sleep(2);
    const std::uint64_t elapsed = clock.HighResolutionCounter() - start;
    // Only a lower bound holds, since a sleep may last longer than asked.
    EXPECT_GE(elapsed, 2u * clock.HighResolutionFrequency() / 1000);
    EXPECT_GE(clock.TickCount() - tick, 2u);
}

TEST(Thread, RunsTheBodyAndJoinsOnDestruction) {
    // The mutex and the counters are captured by reference, so they are declared outside the block
    // and outlive both threads.
    RecursiveMutex mutex;
    std::atomic<int> count = 0;
    std::atomic<std::uint32_t> threadId = 0;
    {
        Thread a = Thread::Start(
            [&] {
                for (int i = 0; i < 1000; ++i) {
                    const ScopedLock outer(mutex);
                    const ScopedLock inner(mutex); // re-entrant
                    ++count;
                }
                threadId = Thread::CurrentId();
            },
            "loading");
        Thread b = Thread::Start(
            [&] {
                for (int i = 0; i < 1000; ++i) {
                    const ScopedLock lock(mutex);
                    ++count;
                }
            },
            "cursor");
        EXPECT_TRUE(a.Joinable());
    }
    // Leaving the block joined both threads, so 2 * 1000 rounds are complete.
    EXPECT_EQ(count.load(), 2000);
    EXPECT_NE(threadId.load(), 0u);
    EXPECT_NE(threadId.load(), Thread::CurrentId());
}

} // namespace
} // namespace Orvel::Test
