#include "game/objects/ParallelJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Orvel::Test {
namespace {

struct ParallelCase {
    std::size_t count;
    std::size_t threads;
    std::size_t helpers; // threads started besides the caller
};

// Every index runs once, on at most the threads asked for; each helper ends with atEnd on
// its own thread; the call returns only when every job has finished.
TEST(ParallelJobs, EveryJobRunsOnceAndEveryHelperEnds) {
    const ParallelCase cases[] = {{0, 4, 0}, {1, 4, 0}, {5, 1, 0}, {5, 0, 0}, {3, 8, 2}, {40, 4, 3}, {200, 2, 1}};
    for (const ParallelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " jobs on " << c.threads << " threads");
        std::vector<std::atomic<int>> runs(c.count);
        std::mutex lock;
        std::set<std::thread::id> jobThreads;
        std::vector<std::thread::id> endedOn;
        RunJobsInParallel(
            c.count, c.threads,
            [&](std::size_t i) {
                ++runs[i];
                const std::lock_guard guard(lock);
                jobThreads.insert(std::this_thread::get_id());
            },
            [&] {
                const std::lock_guard guard(lock);
                endedOn.push_back(std::this_thread::get_id());
            });
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "job " << i;
        EXPECT_LE(jobThreads.size(), c.helpers + 1);
        EXPECT_EQ(endedOn.size(), c.helpers);
        EXPECT_EQ(std::set<std::thread::id>(endedOn.begin(), endedOn.end()).size(), endedOn.size());
        for (const std::thread::id id : endedOn)
            EXPECT_NE(id, std::this_thread::get_id()) << "atEnd is the helpers' own";
    }
}

TEST(ParallelJobs, OneThreadRunsTheJobsInOrderOnTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> order;
    RunJobsInParallel(6, 1, [&](std::size_t i) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(i);
    });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

// Jobs that wait for each other finish only when they really run side by side.
TEST(ParallelJobs, JobsRunSideBySide) {
    std::atomic<int> arrived{0};
    RunJobsInParallel(3, 3, [&](std::size_t) {
        ++arrived;
        while (arrived.load() < 3)
            std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 3);
}

TEST(ParallelJobs, PictureWorkersAreOneToFour) {
    const std::size_t workers = PictureWorkerCount();
    EXPECT_GE(workers, 1u);
    EXPECT_LE(workers, 4u);
}

} // namespace
} // namespace Orvel::Test
