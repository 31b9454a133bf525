/*
 * Pins the exact number sequences of two generators, each with its own global seed, and checks the
 * geometry helpers against values worked out by hand. The seeds outlive a test, so a test that
 * expects certain numbers sets the seed first. Several checks also read the seed, or the next
 * draw, to prove how many steps a call used.
 */
#include "game/objects/GameRandom.h"
#include "game/objects/ObjectMath.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Orvel {
namespace {

// Each call advances the seed and returns it modulo the range: 512344345 gives 45 and 2403699884
// gives 84. The second seed is above the signed 32-bit range, so the arithmetic has to be
// unsigned.
TEST(ObjectRandom, SequenceFromSeedZero) {
    SetRandomSeed(0);
    EXPECT_EQ(RandomInt(100), 45u);
    EXPECT_EQ(gObjRandomSeed.load(), 512344345u);
    EXPECT_EQ(RandomInt(100), 84u);
    EXPECT_EQ(gObjRandomSeed.load(), 2403699884u);
    EXPECT_EQ(RandomInt(7), 2u);
}

TEST(ObjectRandom, EmptyRangesLeaveTheSeed) {
    SetRandomSeed(1234);
    EXPECT_EQ(RandomInt(0), 0u);
    EXPECT_EQ(gObjRandomSeed.load(), 1234u);
    EXPECT_FLOAT_EQ(RandomFloat(2.0f, 2.0f), 2.0f);
    // The range is half of a 1/10000 step, which truncates to no steps and so counts as empty.
    EXPECT_FLOAT_EQ(RandomFloat(0.0f, 0.00005f), 0.0f);
    EXPECT_EQ(gObjRandomSeed.load(), 1234u);
    EXPECT_EQ(RandomInt(1), 0u);
    EXPECT_NE(gObjRandomSeed.load(), 1234u) << "RandomInt(1) still advances";
}

TEST(ObjectRandom, FloatStepsInTenThousandths) {
    SetRandomSeed(0);
    // seed 512344345 mod 10000 steps = 4345
    EXPECT_FLOAT_EQ(RandomFloat(1.0f, 2.0f), 1.0f + 4345.0f / 10000.0f);
    // A range of 0.25 has 2500 steps, so the largest result is 0.5 + 0.2499, still below the upper
    // end.
    for (int i = 0; i < 200; ++i) {
        const float v = RandomFloat(0.5f, 0.75f);
        EXPECT_GE(v, 0.5f);
        EXPECT_LT(v, 0.75f);
    }
}

// The draw is bits 16 to 30 of the new seed: 1 * 214013 + 2531011 = 2745024, and 2745024 / 65536
// rounds down to 41.
TEST(GameRandom, FifteenBitDrawsFollowTheClassicSequence) {
    gRandomSeed = 1;
    const std::int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (const std::int32_t value : expected)
        EXPECT_EQ(NextRandom15(), value);
}

TEST(GameRandom, BelowScalesTheFifteenBitValue) {
    gRandomSeed = 1;
    // 4100 / 32768 rounds down to 0, and the second draw gives 56.
    EXPECT_EQ(RandomBelow(100), 41 * 100 / 32768);
    EXPECT_EQ(RandomBelow(100), 18467 * 100 / 32768);
    EXPECT_EQ(RandomBelow(0), 0);
    gRandomSeed = 1;
    // A range wider than 15 bits still scales, but only in steps of 32: 41 * 32 = 1312.
    EXPECT_EQ(RandomBelow(1 << 20), static_cast<std::int32_t>(std::int64_t{41} * (1 << 20) / 32768));
}

TEST(GameRandom, ScalingADrawnValueStaysBelowTheRangeWithoutOverflow) {
    struct Case {
        std::int32_t value15, n, scaled;
    };
    // The largest draw stays below n; n x value past 32 bits still scales; a negative n truncates
    // toward zero as the division the replays were recorded with does (a shift would give -2).
    const Case cases[] = {{0, 100, 0},           {32767, 100, 99}, {16384, 6, 3}, {32767, 1 << 20, 1048544},
                          {32767, 70000, 69997}, {16384, -3, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleRandom15(c.value15, c.n), c.scaled) << c.value15 << " x " << c.n;
    // The largest draw is the one where float rounding could reach the upper bound.
    EXPECT_LT(ScaleRandom15Float(32767, 6.2831855f), 6.2831855f);
    EXPECT_EQ(ScaleRandom15Float(16384, 3.0f), 1.5f);
    gRandomSeed = 1;
    EXPECT_EQ(RandomFloatBelow(6.2831855f), 41.0f * 6.2831855f / 32768.0f);
    EXPECT_EQ(NextRandom15(), 18467) << "one draw per scaled float";
}

TEST(GameRandom, SignedDrawsAreTheUnmaskedHighHalf) {
    bool negative = false;
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t seed = gRandomSeed;
        const std::int32_t signedDraw = NextRandomSigned();
        // Putting the seed back makes both functions draw from the same step, so their low 15 bits
        // have to agree; a signed -1 corresponds to 32767.
        gRandomSeed = seed;
        EXPECT_EQ(signedDraw & 0x7FFF, NextRandom15());
        EXPECT_GE(signedDraw, -32768);
        EXPECT_LE(signedDraw, 32767);
        negative = negative || signedDraw < 0;
    }
    // Without a negative result the loop would also pass for a function that masks off the sign.
    EXPECT_TRUE(negative);
    gRandomSeed = 1;
    EXPECT_FLOAT_EQ(GameRandomFloat(5.0f), 41.0f * 5.0f / 32768.0f);
}

TEST(GameRandom, TwoThreadsDrawEveryStepOnce) {
    gRandomSeed = 99;
    constexpr int kDraws = 20000;
    std::int32_t expected = 99;
    // The generator's step repeated for both threads' draws, in unsigned arithmetic because signed
    // overflow is undefined. The final seed does not depend on how the threads interleave, but a
    // step lost between them would leave a different one.
    for (int i = 0; i < 2 * kDraws; ++i)
        expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(expected) * 214013u + 2531011u);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kDraws; ++i)
                NextRandomSeed();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(gRandomSeed.load(), expected);
}

TEST(ObjectMath, Interpolation) {
    EXPECT_NEAR(CosineInterpolate(0.0f, 10.0f, 0.5f), 5.0f, 1e-5f);
    // The weight is (1 - cos(45 degrees)) / 2 = 0.14645, which times 10 gives 1.4645.
    EXPECT_NEAR(CosineInterpolate(0.0f, 10.0f, 0.25f), 1.4645f, 1e-3f);
    // Evenly spaced points on a line keep the curve on that line. It runs from p1 at 0 to p2 at 1,
    // with the outer points only shaping it.
    const FloatPoint p0{0, 0}, p1{1, 2}, p2{2, 4}, p3{3, 6};
    const FloatPoint mid = CatmullRom(p0, p1, p2, p3, 0.5f);
    EXPECT_NEAR(mid.x, 1.5f, 1e-5f);
    EXPECT_NEAR(mid.y, 3.0f, 1e-5f);
    EXPECT_NEAR(CatmullRom(p0, p1, p2, p3, 0.0f).x, 1.0f, 1e-6f);
    EXPECT_NEAR(CatmullRom(p0, p1, p2, p3, 1.0f).y, 4.0f, 1e-5f);
}

// The lengths are approximate, so the tolerances are about one percent or less; tighter ones could
// fail on correct code.
TEST(ObjectMath, ApproximateLengths) {
    EXPECT_NEAR(FastInvSqrt(1.0f), 1.0f, 0.005f);
    EXPECT_NEAR(FloatPointLength({3, 4}), 5.0f, 0.05f);
    EXPECT_NEAR(FloatPointDistance({1, 1}, {4, 5}), 5.0f, 0.05f);
    FloatPoint p{3, 4};
    FloatPointSetLength(p, 10.0f);
    EXPECT_NEAR(p.x, 6.0f, 0.05f);
    EXPECT_NEAR(p.y, 8.0f, 0.05f);
}

TEST(ObjectMath, AffineRotationTurnsCounterClockwiseOnScreen) {
    AffineMatrix2D m;
    m.SetIdentity();
    m.SetRotation(3.1415927f / 2);
    // Screen y grows downward, so a counterclockwise quarter turn takes (1, 0) to (0, -1).
    const FloatPoint p = m.TransformPoint({1, 0});
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f, 1e-6f);
    AffineMatrix2D s;
    s.SetIdentity();
    s.SetScale(2, 3);
    // Elements 6 and 7 are the x and y shift, added after scaling: 1 * 2 + 10 = 12 and 2 * 3 + 20
    // = 26.
    s.m[6] = 10;
    s.m[7] = 20;
    std::array<FloatPoint, 2> points{{{1, 1}, {2, 2}}};
    s.TransformPoints(points);
    EXPECT_FLOAT_EQ(points[0].x, 12);
    EXPECT_FLOAT_EQ(points[1].y, 26);
}

TEST(ObjectMath, PointInQuadCountsTheBorderAsInside) {
    const FloatQuad box{{{{10, 20}, {30, 20}, {30, 40}, {10, 40}}}};
    // a diamond: no edge is axis-aligned
    const FloatQuad diamond{{{{0, -10}, {10, 0}, {0, 10}, {-10, 0}}}};
    struct Case {
        const FloatQuad* quad;
        float x, y;
        bool inside;
    };
    // The diamond holds the points with |x| + |y| up to 10: (5, 5) is on its edge, (5.01, 5) is
    // just outside and (9, -2) sums to 11.
    const Case cases[] = {
        {&box, 20, 30, true},     {&box, 10, 20, true},     {&box, 30, 40, true},      {&box, 10, 33, true},
        {&box, 30, 25, true},     {&box, 21, 40, true},     {&box, 9.999f, 30, false}, {&box, 20, 40.01f, false},
        {&box, 31, 20, false},    {&diamond, 5, 5, true},   {&diamond, 0, 0, true},    {&diamond, 5.01f, 5, false},
        {&diamond, -5, -5, true}, {&diamond, 9, -2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointInQuad(*c.quad, c.x, c.y), c.inside) << c.x << "," << c.y;
    // The same box with its corners in reverse order; even its centre then counts as outside.
    const FloatQuad counterClockwise{{{{10, 20}, {10, 40}, {30, 40}, {30, 20}}}};
    EXPECT_FALSE(PointInQuad(counterClockwise, 20, 30)) << "corners must run clockwise on the screen";
}

} // namespace
} // namespace Orvel
