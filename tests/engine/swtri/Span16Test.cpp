// A whole span of the 16-bit textured steps against the same pixels drawn one at a time with
// the guarded reads: spans that run into and out of the texture are cut into guarded and
// unguarded parts, and a span reading a row's texels one after the other blends them
// straight from the texture.
#include "engine/swtri/PixelSteps16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

struct SpanCase {
    const char* name;
    std::int32_t u, v;   // 16.16 texels at the first pixel
    std::int32_t du, dv; // per pixel
    std::int64_t count;
};

constexpr std::int32_t kWidth = 37;
constexpr std::int32_t kHeight = 9;

const SpanCase kCases[] = {
    {"OneTexelAPixelInside", 0x18000, 0x28000, 0x10000, 0, 30},
    {"OneTexelAPixelAcrossBothEnds", -0x38000, 0x28000, 0x10000, 0, 45},
    {"OneTexelAPixelAlmost", 0x18000, 0x28000, 0x10000 + 7, 3, 30},
    {"ShrinkingAcrossTheRightEdge", 0x28000, 0x48000, 0x16DB6, 0, 40},
    {"EnlargingAcrossTheLeftEdge", -0x20000, 0x44000, 0xB6DB, 0, 60},
    {"SlantedIntoAndOutOfTheRows", 0x10000, -0x20000, 0x9000, 0x4800, 50},
    {"WalkingBackwards", (kWidth + 2) << 16, 0x30000, -0x12000, -0x1000, 45},
    {"RowOutside", 0x10000, (kHeight + 1) << 16, 0x10000, 0, 20},
};

template <bool kBilinear>
void ExpectSpanMatchesPixels(const SpanCase& c) {
    std::mt19937 rng(21);
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kWidth * kHeight));
    for (std::uint32_t& t : texels) {
        t = rng();
    }
    const RasterTexture texture{texels.data(), kWidth, static_cast<std::int32_t>(texels.size()), kHeight};
    const RasterColor white;
    const TexturedStep16<Rgb565, true, false, false, kBilinear> step(&texture, &white);
    std::vector<std::uint16_t> dest(static_cast<std::size_t>(c.count));
    for (std::uint16_t& d : dest) {
        d = static_cast<std::uint16_t>(rng());
    }

    std::vector<std::uint16_t> span = dest;
    std::uint32_t k[6] = {0, 0, 0, 0, static_cast<std::uint32_t>(c.u), static_cast<std::uint32_t>(c.v)};
    const std::uint32_t dk[6] = {0, 0, 0, 0, static_cast<std::uint32_t>(c.du), static_cast<std::uint32_t>(c.dv)};
    step.Span(span.data(), c.count, k, dk);

    std::vector<std::uint16_t> pixels = dest;
    std::uint32_t at[6] = {0, 0, 0, 0, static_cast<std::uint32_t>(c.u), static_cast<std::uint32_t>(c.v)};
    for (std::int64_t n = 0; n < c.count; ++n, at[4] += dk[4], at[5] += dk[5]) {
        step.template Pixel<true>(&pixels[static_cast<std::size_t>(n)], at);
    }
    EXPECT_EQ(span, pixels) << c.name << (kBilinear ? ", bilinear" : ", nearest");
    // The span leaves the interpolants where the next span goes on.
    EXPECT_EQ(k[4], at[4]) << c.name;
    EXPECT_EQ(k[5], at[5]) << c.name;
}

TEST(TexturedSpan16, MatchesThePixelsDrawnOneAtATime) {
    for (const SpanCase& c : kCases) {
        ExpectSpanMatchesPixels<false>(c);
        ExpectSpanMatchesPixels<true>(c);
    }
}

} // namespace
} // namespace Orvel::Test
