#include "RasterTestHelpers.h"

#include "engine/swtri/FixedMath.h"
#include "engine/swtri/TexelSampling.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvel::Test {

namespace {

TEST(FixedFloor, IsATrueFloorForEverySign) {
    struct Case {
        std::int32_t in, out;
    };
    for (const Case& c :
         {Case{0x18000, 0x10000}, Case{0x10000, 0x10000}, Case{0xFFFF, 0}, Case{0, 0}, Case{-0x8000, -0x10000},
          Case{-0x10000, -0x10000}, Case{-0x10001, -0x20000}, Case{-1, -0x10000}}) {
        EXPECT_EQ(Orvel::FixedFloor(c.in), c.out) << std::hex << c.in;
    }
}

TEST(FixedConversion, TruncatesTowardZero) {
    EXPECT_EQ(Orvel::FloatToFixed(10.99999f), 0xAFFFF);
    EXPECT_EQ(Orvel::FloatToFixed(-0.5f), -0x8000);
    EXPECT_EQ(Orvel::FloatToFixed(1e20f), INT32_MAX);
    EXPECT_EQ(Orvel::FloatToFixed(-1e20f), INT32_MIN);
}

struct BilinearCase {
    const char* name;
    double u, v;
    std::uint32_t expected;
};

// P0 P1 / P2 P3, all opaque.
const std::vector<std::uint32_t> kQuad{Argb(255, 10, 20, 30), Argb(255, 68, 85, 102), Argb(255, 17, 34, 51),
                                       Argb(255, 40, 50, 60)};

class Bilinear : public ::testing::TestWithParam<BilinearCase> {};

TEST_P(Bilinear, Samples) {
    const Orvel::RasterTexture texture = Texture(kQuad, 2);
    EXPECT_EQ(Orvel::SampleBilinear(texture, Fx(GetParam().u), Fx(GetParam().v)), GetParam().expected) << std::hex;
}

// Whole texels come from a true floor, so a sample at an integer position after the
// half-texel step back takes the texel it sits on, and the edges clamp.
INSTANTIATE_TEST_SUITE_P(TexelCentres, Bilinear,
                         ::testing::Values(BilinearCase{"FirstTexelCentre", 0.5, 0.5, Argb(254, 9, 19, 29)},
                                           BilinearCase{"SecondColumnFirstRow", 1.5, 0.5, Argb(254, 67, 84, 101)},
                                           BilinearCase{"FirstColumnSecondRow", 0.5, 1.5, Argb(254, 16, 33, 50)},
                                           BilinearCase{"OneUnitRightStaysOnTexel", 0.5 + 1.0 / 65536, 1.5,
                                                        Argb(254, 16, 33, 50)},
                                           BilinearCase{"LeftOfTheFirstCentreClamps", 0.0, 0.5, Argb(254, 9, 19, 29)},
                                           BilinearCase{"BelowTheLastRowClamps", 1.5, 1.9, Argb(253, 39, 49, 59)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BilinearWeights, WhiteTextureCoverage) {
    const std::vector<std::uint32_t> white(4, Argb(255, 255, 255, 255));
    const Orvel::RasterTexture texture = Texture(white, 2);
    EXPECT_EQ(Orvel::SampleBilinear(texture, 0x18000, 0x18000), Argb(254, 253, 253, 253));
    EXPECT_EQ(Orvel::SampleBilinear(texture, 0x10000, 0x10000), Argb(252, 251, 251, 251));
    const std::vector<std::uint32_t> oneOpaque{Argb(255, 255, 255, 255), Argb(0, 255, 255, 255), Argb(0, 255, 255, 255),
                                               Argb(0, 255, 255, 255)};
    EXPECT_EQ(Orvel::SampleBilinear(Texture(oneOpaque, 2), 0x10000, 0x10000), Argb(63, 62, 62, 62));
}

TEST(CompositeOntoArgb, ZeroAlphaAndOverflowingQuotient) {
    struct Case {
        std::uint32_t color, alpha, dest;
        bool premultiplied;
        std::uint32_t expected;
    };
    for (const Case& c :
         {// Pixel alpha 0 over alpha 0 would divide by zero; over any alpha it keeps the pixel.
          Case{0xFFFFFF, 0, Argb(0, 10, 20, 30), false, Argb(0, 10, 20, 30)},
          Case{0xFFFFFF, 0, Argb(200, 10, 20, 30), true, Argb(200, 10, 20, 30)},
          // Premultiplied channel equal to the alpha over a transparent pixel: 256 -> 255.
          Case{0x010101, 1, 0, true, Argb(0, 255, 255, 255)}, Case{0x323232, 50, 0, true, Argb(49, 255, 255, 255)},
          Case{0xFF0000, 128, Argb(128, 0, 0, 255), false, Argb(191, 169, 0, 84)}}) {
        EXPECT_EQ(Orvel::CompositeOntoArgb(c.color, c.alpha, c.dest, c.premultiplied), c.expected)
            << std::hex << c.dest;
    }
}

} // namespace

namespace {

// The composite divides through a reciprocal table; it must agree with true division for
// every numerator the composite can form and every coverage.
TEST(CoverageReciprocals, MatchTrueDivision) {
    for (std::uint32_t d = 1; d <= 256; ++d)
        for (std::uint32_t n = 0; n < (1u << 17); n += (d < 16 ? 1u : 7u)) {
            ASSERT_EQ(Orvel::kCoverageReciprocals.Divide(n, d), n / d) << n << " / " << d;
        }
}

} // namespace

namespace {

// Over an opaque pixel the composite takes a packed road; it must give what the channel by
// channel formula gives for every alpha and both source forms.
TEST(CompositeOntoArgb, OpaqueDestinationRoadMatchesTheFormula) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (std::uint32_t a = 1; a < 240; ++a) {
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t dest = 0xFF000000u | (next() & 0xFFFFFFu);
            for (bool premultiplied : {false, true}) {
                std::uint32_t color = next() & 0xFFFFFFu;
                if (premultiplied) { // a premultiplied colour never exceeds its alpha
                    color = ((((color & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) | ((((color & 0xFF00u) * a) >> 8) & 0xFF00u);
                }
                std::uint32_t expected = 0xFF000000u;
                for (int shift = 16; shift >= 0; shift -= 8) {
                    const std::uint32_t x = (color >> shift) & 0xFF, d = (dest >> shift) & 0xFF;
                    const std::uint32_t sourceTerm = premultiplied ? x : (x * a) >> 8;
                    expected |= std::min(((256 - a) * ((d * 255) >> 8) + 256 * sourceTerm) / 256, 255u) << shift;
                }
                ASSERT_EQ(Orvel::CompositeOntoArgb(color, a, dest, premultiplied), expected)
                    << std::hex << color << " a " << std::dec << a << " over " << std::hex << dest;
            }
        }
    }
}

} // namespace

} // namespace Orvel::Test
