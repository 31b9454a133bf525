/*
 * Checks that the lock can be entered repeatedly by its owner, stays closed to other threads until
 * each entry is matched by a leave, and is released by the guard at scope end. A helper thread
 * probes the lock, and a last test has several threads contend for it.
 */
#include "engine/common/CriticalSectionLock.h"
#include "engine/common/CriticalSectionGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Orvel::Test {
namespace {

// Asks from another thread whether the lock could be taken right now.
bool FreeForOtherThread(CriticalSectionLock& lock) {
    // The attempt must come from a different thread, since the owner would be let in again.
    // Joining first makes the result visible before it is returned.
    bool taken = false;
    std::thread other([&] {
        taken = lock.TryEnter();
        if (taken) {
            lock.Leave();
        }
    });
    other.join();
    return taken;
}

TEST(CriticalSectionLock, SameThreadEntersAgainAndOthersWaitUntilLastLeave) {
    CriticalSectionLock lock;
    lock.Enter();
    EXPECT_TRUE(lock.TryEnter());
    {
        // This is the third entry, so two leaves are still owed after the guard is gone.
        CriticalSectionGuard guard(lock);
        EXPECT_FALSE(FreeForOtherThread(lock));
    }
    lock.Leave();
    EXPECT_FALSE(FreeForOtherThread(lock));
    lock.Leave();
    EXPECT_TRUE(FreeForOtherThread(lock));
}

TEST(CriticalSectionLock, GuardReleasesAtScopeEnd) {
    CriticalSectionLock lock;
    {
        CriticalSectionGuard guard(lock);
        EXPECT_FALSE(FreeForOtherThread(lock));
    }
    EXPECT_TRUE(FreeForOtherThread(lock));
}

TEST(CriticalSectionLock, KeepsIncrementsFromManyThreadsWhole) {
    CriticalSectionLock lock;
    int counter = 0;
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kSteps; ++i) {
                CriticalSectionGuard outer(lock);
                CriticalSectionGuard inner(lock);
                // The counter is a plain int, so only the lock keeps concurrent updates from being
                // lost.
                counter = counter + 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, kThreads * kSteps);
}

} // namespace
} // namespace Orvel::Test
