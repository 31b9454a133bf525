#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/debug/CpuSpeed.h"
#include "engine/debug/HighResTimer.h"
#include "engine/debug/SectionProfiler.h"
#include "platform/Clock.h"
#include "platform/headless/ManualClock.h"

namespace Orvel::Test {
namespace {

// A cycle counter the test sets by hand; the speed is 1,000,000 cycles per second, so one
// millisecond is 1,000 cycles.
struct ManualCycles {
    std::int64_t now = 0;
    SectionProfiler Profiler() {
        return SectionProfiler([this] { return now; }, [] { return std::int64_t{1000000}; });
    }
};

struct EventStep {
    const char* name; // null: no event, only the counter moves
    bool begin;
    std::int64_t cyclesBefore;
};

struct SectionCase {
    const char* title;
    std::vector<EventStep> steps;
    std::int64_t cyclesBeforeStop;
    std::string report;
};

const SectionCase kSectionCases[] = {
    {"NoEventsGiveTheTotalLineAlone", {}, 12346, "Total Time: 12.35\n"},
    {"NamesDifferingInCaseAreOneSectionNamedAsFirstSeen",
     {{"Draw", true, 1000}, {"DRAW", true, 1000}, {"Draw", false, 2000}, {"DRAW", false, 4000}},
     2000,
     "Total Time: 10.00\nDraw (2 calls, %70.00 time): 7.00 (3.50 avg, 7.00 longest)\n"},
    {"AnEndNeverBegunLeavesTheTableUnchanged", {{"Ghost", false, 500}}, 500, "Total Time: 1.00\n"},
    {"AnEndAtDepthZeroCountsOnlyAfterAFurtherPair",
     {{"A", true, 0}, {"A", false, 1000}, {"A", false, 1000}, {"A", true, 1000}, {"A", true, 1000}, {"A", false, 3000}},
     0,
     // The first pair counts 1 ms; the stray end takes the depth to -1, the next begin back
     // to 0 without a stamp, the pair after it counts 3 ms.
     "Total Time: 7.00\nA (3 calls, %57.14 time): 4.00 (1.33 avg, 3.00 longest)\n"},
    {"SectionsAreListedByNameIgnoringCase",
     {{"beta", true, 0}, {"beta", false, 1000}, {"Alpha", true, 0}, {"Alpha", false, 3000}},
     0,
     "Total Time: 4.00\nAlpha (1 calls, %75.00 time): 3.00 (3.00 avg, 3.00 longest)\n"
     "beta (1 calls, %25.00 time): 1.00 (1.00 avg, 1.00 longest)\n"},
    {"TheLongestRunIsKeptApartFromTheTotal",
     {{"Step", true, 0}, {"Step", false, 1500}, {"Step", true, 0}, {"Step", false, 500}},
     0,
     "Total Time: 2.00\nStep (2 calls, %100.00 time): 2.00 (1.00 avg, 1.50 longest)\n"},
};

TEST(SectionProfilerTest, EventsBecomeSectionsAndTheReport) {
    for (const SectionCase& c : kSectionCases) {
        SCOPED_TRACE(c.title);
        ManualCycles cycles;
        SectionProfiler profiler = cycles.Profiler();
        profiler.Start(false);
        EXPECT_TRUE(profiler.IsActive());
        for (const EventStep& step : c.steps) {
            cycles.now += step.cyclesBefore;
            if (step.begin)
                profiler.Begin(step.name);
            else
                profiler.End(step.name);
        }
        cycles.now += c.cyclesBeforeStop;
        profiler.Stop();
        EXPECT_FALSE(profiler.IsActive());
        EXPECT_EQ(profiler.GetReport(), c.report);
    }
}

TEST(SectionProfilerTest, EventsOutsideARunAndResetOnlyStarts) {
    ManualCycles cycles;
    SectionProfiler profiler = cycles.Profiler();
    profiler.Begin("Idle");
    profiler.End("Idle");
    profiler.Start(true);
    EXPECT_FALSE(profiler.IsActive()) << "a reset leaves the flag as it was";
    profiler.Begin("Idle");
    cycles.now += 2000;
    profiler.End("Idle");
    profiler.Start(false);
    cycles.now += 1000;
    profiler.Stop();
    EXPECT_TRUE(profiler.Sections().empty());
    EXPECT_EQ(profiler.GetReport(), "Total Time: 1.00\n");
}

TEST(SectionProfilerTest, FoldingAFullEventListIsTakenOutOfTheRun) {
    // Every read of the counter moves it by 1 cycle: the fold's own reads and work count
    // as overhead, not as run time.
    std::int64_t now = 0;
    SectionProfiler profiler([&now] { return now++; }, [] { return std::int64_t{1000}; });
    profiler.Start(false);
    for (std::size_t i = 0; i < SectionProfiler::kEventCapacity / 2 + 1; ++i) {
        profiler.Begin("Loop");
        profiler.End("Loop");
    }
    profiler.Stop();
    const ProfileSection& loop = profiler.Sections().begin()->second;
    EXPECT_EQ(loop.calls, static_cast<std::int32_t>(SectionProfiler::kEventCapacity / 2 + 1));
    EXPECT_EQ(loop.depth, 0);
    // Each pair spans one counter step: 1 ms at 1,000 cycles per second.
    EXPECT_DOUBLE_EQ(loop.longest, 1.0);
    // One read per event and the end read; each fold's own span (one step) is taken out.
    const double pairs = static_cast<double>(SectionProfiler::kEventCapacity / 2 + 1);
    EXPECT_DOUBLE_EQ(profiler.GetTotalTime(), (2.0 * pairs + 1.0) * 1000.0 / 1000.0);
}

TEST(HighResTimerTest, DurationsFollowTheCounter) {
    Platform::ManualClock clock(5000);
    HighResTimer timer(clock);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 0.0) << "never started";
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 0.0);

    timer.Start();
    clock.AdvanceMicroseconds(1500);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 1.5) << "running: the time so far";
    EXPECT_TRUE(timer.IsRunning());
    clock.AdvanceMicroseconds(250);
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 1.75);
    clock.Advance(100);
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 1.75) << "a stopped timer keeps its last duration";
}

// A counter that moves by a step at every read, so a busy wait ends.
class SteppingClock final : public Platform::Clock {
public:
    SteppingClock(std::uint64_t frequency, std::uint64_t step) : mFrequency(frequency), mStep(step) {}
    std::uint32_t TickCount() const override { return 0; }
    std::uint64_t HighResolutionCounter() const override { return mNow += mStep; }
    std::uint64_t HighResolutionFrequency() const override { return mFrequency; }
    void Sleep(std::uint32_t) override {}
    mutable std::uint64_t mNow = 0;

private:
    std::uint64_t mFrequency;
    std::uint64_t mStep;
};

TEST(CpuSpeedTest, MeasuresTenMillisecondsOnceAndNeverCachesZero) {
    // 1,000,000 counts per second: the wait spans 10,000 counts; the cycle counter is
    // tied to the counter at 3 cycles per count.
    SteppingClock clock(1000000, 100);
    int measurements = 0;
    CpuSpeed speed(clock, [&] {
        ++measurements;
        return static_cast<std::int64_t>(clock.mNow * 3);
    });
    EXPECT_EQ(speed.Get(), 3000000);
    const int reads = measurements;
    EXPECT_EQ(speed.Get(), 3000000);
    EXPECT_EQ(measurements, reads) << "measured once";

    SteppingClock noCounter(0, 1);
    CpuSpeed none(noCounter, [] { return std::int64_t{0}; });
    EXPECT_EQ(none.Measure(), 0);
    EXPECT_EQ(none.Get(), 1);
}

} // namespace
} // namespace Orvel::Test
