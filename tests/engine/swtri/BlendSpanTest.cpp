// The blended span kernels: the plain one against the fill step's own pixel, the SSE2 one
// against the plain one, bit for bit, on random textures, spans and destinations.
#include "engine/swtri/BlendSpanPlain.h"
#include "engine/swtri/BlendSpanSse2.h"
#include "engine/swtri/PixelSteps.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

// Checks three renderings of the same blended span against each other in two links: the plain
// kernel against a pixel-by-pixel run of the fill step, then the SSE2 kernel against the plain
// one. SetUp fills a 16 x 16 texture once per test, and each round draws a random span and
// destination row, copies the row so that both sides blend over the same old pixels, and compares
// the results whole. The generator's seed is fixed and the fixture is rebuilt for each test, so a
// round number in a failure message identifies a repeatable case.
class BlendSpanTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kSize = 16;
    std::mt19937 mRandom{77031};
    std::vector<std::uint32_t> mTexels;
    RasterTexture mTexture;

    std::uint32_t Pick(std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(mRandom);
    }
    // Alphas that leave the pixel, copy the texel and mix, in equal shares.
    std::uint32_t Texel() {
        const std::uint32_t alphas[] = {Pick(0, 8), Pick(240, 255), Pick(9, 239)};
        return (alphas[Pick(0, 2)] << 24) | (static_cast<std::uint32_t>(mRandom()) & 0xFFFFFFu);
    }
    void SetUp() override {
        mTexels.resize(kSize * kSize);
        for (std::uint32_t& t : mTexels) {
            t = Texel();
        }
        mTexture = RasterTexture{mTexels.data(), kSize, kSize * kSize, kSize};
    }
    // A span whose every texel coordinate stays inside the texture.
    struct Span {
        std::int64_t count;
        std::uint32_t u, v, du, dv;
    };
    Span RandomSpan() {
        // Lengths from 0 to 23 take in the empty span and every remainder modulo four, the number
        // of 32-bit pixels an SSE2 register holds.
        const auto count = static_cast<std::int64_t>(Pick(0, 23));
        const std::int32_t limit = kSize << 16;
        auto axis = [&](std::uint32_t& start, std::uint32_t& step) {
            const auto from = static_cast<std::int32_t>(Pick(0, static_cast<std::uint32_t>(limit - 1)));
            const auto to = static_cast<std::int32_t>(Pick(0, static_cast<std::uint32_t>(limit - 1)));
            // The division truncates towards zero, so the last sample never passes `to`: from 0 to
            // 1048575 in 5 pixels steps by 262143 and ends at 1048572. Counts of 0 and 1 take step
            // 0, which avoids dividing by zero or by -1.
            const std::int32_t delta = count > 1 ? (to - from) / static_cast<std::int32_t>(count - 1) : 0;
            start = static_cast<std::uint32_t>(from);
            // A backward step becomes a large unsigned value; adding it wraps modulo 2^32 and so
            // still moves the coordinate back.
            step = static_cast<std::uint32_t>(delta);
        };
        Span span{count, 0, 0, 0, 0};
        axis(span.u, span.du);
        axis(span.v, span.dv);
        return span;
    }
    std::vector<std::uint32_t> Destination(std::int64_t count, bool argb) {
        // Two in three ARGB rows are opaque throughout, and in the rest each pixel is forced
        // opaque half the time. RGB rows decide per pixel, forcing the top byte to 255 in three of
        // four.
        const bool opaque = !argb || Pick(0, 2) != 0;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(count));
        for (std::uint32_t& p : row) {
            p = static_cast<std::uint32_t>(mRandom());
            if (opaque && (argb || Pick(0, 1) == 0)) {
                p |= 0xFF000000u;
            } else if (Pick(0, 1) == 0) {
                p |= 0xFF000000u; // mostly opaque rows with the odd translucent pixel
            }
        }
        return row;
    }
};

template <RasterTarget kTarget>
void ByStep(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
            std::uint32_t du, std::uint32_t dv) {
    const TexturedStep<kTarget, true, false, false, false, false> step(&texture, nullptr);
    // The step reads its coordinates from the last two of the six slots, so only those advance
    // below.
    std::uint32_t k[6] = {0, 0, 0, 0, u, v};
    for (std::int64_t n = 0; n < count; ++n) {
        step.template Pixel<true>(dst + n, k);
        k[4] += du;
        k[5] += dv;
    }
}

TEST_F(BlendSpanTest, PlainSpansMatchTheFillStep) {
    for (int round = 0; round < 2000; ++round) {
        const bool argb = round % 2 == 0;
        const Span span = RandomSpan();
        std::vector<std::uint32_t> expected = Destination(span.count, argb);
        std::vector<std::uint32_t> plain = expected;
        if (argb) {
            ByStep<RasterTarget::Argb>(expected.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
            BlendSpanPlain::Argb(plain.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
        } else {
            ByStep<RasterTarget::Rgb>(expected.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
            BlendSpanPlain::Rgb(plain.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
        }
        ASSERT_EQ(plain, expected) << "round " << round;
    }
}

#if defined(__SSE2__)
TEST_F(BlendSpanTest, Sse2SpansMatchThePlainSpans) {
    for (int round = 0; round < 4000; ++round) {
        const bool argb = round % 2 == 0;
        const Span span = RandomSpan();
        std::vector<std::uint32_t> plain = Destination(span.count, argb);
        // Copied before either kernel runs, since blending overwrites the row it reads.
        std::vector<std::uint32_t> wide = plain;
        if (argb) {
            BlendSpanPlain::Argb(plain.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
            BlendSpanSse2::Argb(wide.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
        } else {
            BlendSpanPlain::Rgb(plain.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
            BlendSpanSse2::Rgb(wide.data(), span.count, mTexture, span.u, span.v, span.du, span.dv);
        }
        ASSERT_EQ(wide, plain) << "round " << round;
    }
}
#endif

} // namespace
} // namespace Orvel::Test
