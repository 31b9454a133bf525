/*
 * Feeds FrameClock tick counts in milliseconds and checks the time it holds for updates: a reading
 * adds the time since the one before, up to a cap, and ConsumeStep takes it away again.
 */
#include "engine/app/FrameClock.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

TEST(FrameClockTest, AccumulatesUpToTheCapAcrossTheTickWrap) {
    FrameClock clock;
    clock.Accumulate(1000);
    EXPECT_EQ(clock.Accumulated(), 0.0) << "the first reading adds nothing";
    clock.Accumulate(1015);
    EXPECT_EQ(clock.Accumulated(), 15.0);
    clock.Accumulate(6015); // a five-second stall
    EXPECT_EQ(clock.Accumulated(), 200.0);

    FrameClock wrapping;
    wrapping.Accumulate(0xFFFFFFF0u);
    // Unsigned subtraction carries across the wrap: 16 ms up to zero and 4 after it make 20.
    wrapping.Accumulate(0x00000004u);
    EXPECT_EQ(wrapping.Accumulated(), 20.0);
}

TEST(FrameClockTest, SkipTimerStopsCatchUpForOneSecond) {
    FrameClock clock;
    clock.Reset(500, true);
    EXPECT_EQ(clock.CatchUpSkipTimer(), 1000);
    clock.Accumulate(530);
    EXPECT_EQ(clock.Accumulated(), 30.0);
    // While the skip timer runs, a step of 10 empties all 30 ms instead of leaving 20.
    clock.ConsumeStep(10.0);
    EXPECT_EQ(clock.Accumulated(), 0.0) << "no catch-up while the timer runs";
    EXPECT_EQ(clock.CatchUpSkipTimer(), 970);
    clock.Accumulate(1530);
    EXPECT_EQ(clock.CatchUpSkipTimer(), 0);
    // The 1000 ms since the last reading were capped at 200, and the step takes 10.
    clock.ConsumeStep(10.0);
    EXPECT_EQ(clock.Accumulated(), 190.0) << "catch-up again once the second is over";
}

} // namespace
} // namespace Orvel::Test
