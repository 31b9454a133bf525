/*
 * Checks the random number generator, the shared global instance of it, and a ratio type that
 * reduces itself on construction. The generator is compared with known outputs and with the
 * standard library's MT19937, whose 32-bit words are cut to 31 bits so that results are never
 * negative. Sequences depend only on the seed and the number of draws, so each test seeds before
 * it compares.
 */
#include "engine/common/GlobalRandom.h"
#include "engine/common/MersenneTwister.h"
#include "engine/common/ReducedRatio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

struct FirstOutputsCase {
    std::uint32_t seed;
    std::vector<std::int32_t> outputs;
};

class MersenneTwisterFirstOutputs : public testing::TestWithParam<FirstOutputsCase> {};

TEST_P(MersenneTwisterFirstOutputs, MatchReferenceMaskedTo31Bits) {
    MersenneTwister twister(GetParam().seed);
    // Dropping the top bit turns the reference word 3499211612 into 3499211612 - 2147483648 =
    // 1351727964; 581869302 has that bit clear and stays as it is.
    for (const std::int32_t expected : GetParam().outputs) {
        EXPECT_EQ(twister.Generate(), expected);
    }
}

// Reference MT19937 outputs for 5489: 3499211612, 581869302, 3890346734, 3586334585.
INSTANTIATE_TEST_SUITE_P(Seeds, MersenneTwisterFirstOutputs,
                         testing::Values(FirstOutputsCase{5489, {1351727964, 581869302, 1742863086, 1438850937}},
                                         FirstOutputsCase{4357, {2146374468}}, FirstOutputsCase{0, {2146374468}}));

// std::mt19937 is the standard MT19937; the engine's generator must match it word for word
// across several regenerations of the state.
TEST(MersenneTwister, FollowsStandardSequenceAcrossRegenerations) {
    for (const std::uint32_t seed : {1u, 5489u, 4357u, 0xFFFFFFFFu, 19650218u}) {
        MersenneTwister twister(seed);
        std::mt19937 reference(seed);
        // The state holds 624 words, so 2000 draws run past its end three times.
        for (int i = 0; i < 2000; ++i) {
            const auto expected = static_cast<std::int32_t>(reference() & 0x7FFFFFFFu);
            ASSERT_EQ(twister.Next(), expected) << "seed " << seed << " output " << i;
        }
    }
}

TEST(MersenneTwister, ReseedingRestartsTheSequence) {
    MersenneTwister twister;
    const std::int32_t first = twister.Generate();
    twister.Generate();
    // Seed 0 must give the same start as a default-constructed generator.
    twister.Seed(0);
    EXPECT_EQ(twister.Generate(), first);
}

TEST(GlobalRandom, SeedsAndDrawsFromTheSharedGenerator) {
    SeedGlobalGenerator(5489);
    EXPECT_EQ(NextGlobalRandom(), 1351727964);
    // Drawing directly from the global object yields the second output of the sequence, which
    // proves that the free function advanced this same generator.
    EXPECT_EQ(gRandomGenerator.Next(), 581869302);
    SeedGlobalGenerator(4357);
    EXPECT_EQ(NextGlobalRandom(), 2146374468);
}

struct RatioCase {
    std::int32_t a;
    std::int32_t b;
    std::int32_t numerator;
    std::int32_t denominator;
};

class ReducedRatioSet : public testing::TestWithParam<RatioCase> {};

TEST_P(ReducedRatioSet, DividesByGreatestCommonDivisor) {
    const RatioCase& c = GetParam();
    const ReducedRatio ratio(c.a, c.b);
    EXPECT_EQ(ratio.mNumerator, c.numerator);
    EXPECT_EQ(ratio.mDenominator, c.denominator);
}

// For 1920 and 1080 the divisor is 120, giving 16 and 9. A negative sign ends up on the numerator,
// so 4 and -6 become -2 and 3. Zeros are accepted: 5 and 0 reduce to 1 and 0, and two zeros stay
// zero.
INSTANTIATE_TEST_SUITE_P(Cases, ReducedRatioSet,
                         testing::Values(RatioCase{1920, 1080, 16, 9}, RatioCase{640, 480, 4, 3},
                                         RatioCase{-4, 6, -2, 3}, RatioCase{4, -6, -2, 3}, RatioCase{5, 0, 1, 0},
                                         RatioCase{7, 13, 7, 13}, RatioCase{0, 5, 0, 1}, RatioCase{0, 0, 0, 0}));

TEST(ReducedRatio, DefaultIsOneToOne) {
    const ReducedRatio ratio;
    // Equal terms reduce to one to one, so this also compares a computed ratio with the default.
    EXPECT_EQ(ratio, ReducedRatio(3, 3));
    EXPECT_EQ(ratio.mNumerator, 1);
    EXPECT_EQ(ratio.mDenominator, 1);
}

} // namespace
} // namespace Orvel::Test
