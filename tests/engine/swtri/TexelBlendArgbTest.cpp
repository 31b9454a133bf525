// The 32-bit targets' blended bilinear span: its chunked samples and its four-at-a-time
// blend give the words of the per-pixel step they replace.
#include "engine/swtri/TexelBlendArgb.h"
#include "engine/swtri/PixelSteps.h"
#include "engine/swtri/TexelSampling16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

// A texture of every alpha (the thresholds 8, 9, 239 and 240 among them) and any colour.
std::vector<std::uint32_t> MixedTexels(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // 3 and 256 share no factor, so the multiples of three pass through all 256 alphas within
        // 768 texels; a 64 x 48 texture has 3072 and meets each at least four times. The other
        // texels take a random alpha.
        const std::uint32_t alpha = i % 3 == 0 ? static_cast<std::uint32_t>(i % 256) : (rng() >> 24);
        texels[i] = alpha << 24 | (rng() & 0xFFFFFFu);
    }
    return texels;
}

RasterTexture TextureOf(const std::vector<std::uint32_t>& texels, std::int32_t width) {
    // The texture points into the vector, which has to outlive it. The height comes from a
    // division, so the vector must hold whole rows: 3072 texels at width 64 give 48.
    const auto count = static_cast<std::int32_t>(texels.size());
    return {texels.data(), width, count, count / width};
}

// Samples the run's positions make, with every tap inside a 64 x 48 texture.
std::vector<std::uint32_t> SamplesAlongARun(const RasterTexture& texture, std::size_t count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> samples(count);
    // Positions run from 0.5 to just under width - 0.5, between the centres of the first and last
    // texel, because the unguarded sampler is used: for 64 x 48, u stays below 63.5 and v below
    // 47.5. Width and height must be at least 2, or the remainder below divides by zero.
    const std::uint32_t span = static_cast<std::uint32_t>(texture.width - 1) << 16;
    const std::uint32_t rows = static_cast<std::uint32_t>(texture.height - 1) << 16;
    for (std::uint32_t& sample : samples) {
        sample = SampleBilinear<false>(texture, static_cast<std::int32_t>(0x8000u + rng() % span),
                                       static_cast<std::int32_t>(0x8000u + rng() % rows));
    }
    return samples;
}

TEST(PremultipliedOnto32, WideKernelMatchesThePlainStepOnEveryKindOfPixel) {
    const std::vector<std::uint32_t> texels = MixedTexels(64, 48, 3);
    const RasterTexture texture = TextureOf(texels, 64);
    // Opaque pixels take the vector road; a translucent one sends its group of four to the
    // division; the RGB target ignores the top byte.
    struct Destination {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture anything; the generator and the
        // pixel's index are handed in instead.
        std::uint32_t (*pixel)(std::mt19937& rng, std::size_t i);
    };
    for (const Destination& d : {Destination{"opaque",
                                             [](std::mt19937&rng, std::size_t) -> std::uint32_t {
                                                 return static_cast<std::uint32_t>(rng() | 0xFF000000u);
                                             }},
                                 Destination{"translucent",
                                             [](std::mt19937&rng, std::size_t) -> std::uint32_t {
                                                 // Clearing the lowest alpha bit keeps alpha at 254
                                                 // or less, so no pixel here can be opaque by chance.
                                                 return static_cast<std::uint32_t>(rng() & 0xFEFFFFFFu);
                                             }},
                                 Destination{"mixed", [](std::mt19937&rng, std::size_t i) -> std::uint32_t {
                                                 // Every seventh pixel gets a random alpha. As 7 and
                                                 // 4 share no factor, those pixels fall on each place
                                                 // in a group of four: 0, 7, 14 and 21 are places 0,
                                                 // 3, 2 and 1.
                                                 return i % 7 == 0 ? static_cast<std::uint32_t>(rng())
                                                                   : static_cast<std::uint32_t>(rng() | 0xFF000000u);
                                             }}}) {
        // Lengths around a group of four, with 1003 = 250 * 4 + 3 leaving the longest remainder
        // after many groups.
        for (std::size_t count : {0u, 1u, 3u, 4u, 5u, 64u, 1003u}) {
            const std::vector<std::uint32_t> samples =
                SamplesAlongARun(texture, count, static_cast<std::uint32_t>(count));
            std::mt19937 rng(static_cast<std::uint32_t>(count) + 11u);
            std::vector<std::uint32_t> dest(count);
            for (std::size_t i = 0; i < count; ++i) {
                dest[i] = d.pixel(rng, i);
            }
            // Both targets start from the same destination words, translucent ones included, so
            // the RGB kernels also have to match in the top byte they leave behind.
            for (const bool argb : {true, false}) {
                std::vector<std::uint32_t> plain = dest;
                std::vector<std::uint32_t> wide = dest;
                if (argb) {
                    BlendTexelRunPlain<PremultipliedOnto32<true>>(samples.data(), plain.data(), count);
                    BlendTexelRun<PremultipliedOnto32<true>>(samples.data(), wide.data(), count);
                } else {
                    BlendTexelRunPlain<PremultipliedOnto32<false>>(samples.data(), plain.data(), count);
                    BlendTexelRun<PremultipliedOnto32<false>>(samples.data(), wide.data(), count);
                }
                ASSERT_EQ(wide, plain) << d.name << (argb ? ", ARGB" : ", RGB") << ", count " << count;
            }
        }
    }
}

// The plain run is the textured fill's own per-pixel step (blended, bilinear, no modulation)
// inside the texture, and the chunked sampler gives that step's samples: the span's new road
// changes no pixel.
TEST(PremultipliedOnto32, SpanMatchesThePerPixelStepOfBothTargets) {
    const std::vector<std::uint32_t> texels = MixedTexels(64, 48, 9);
    const RasterTexture texture = TextureOf(texels, 64);
    // A turned, shrinking walk from texel (1.2, 2.7) that stays inside the taps' reach.
    const std::uint32_t u0 = 0x13333u, v0 = 0x2B333u;
    const std::uint32_t du = 0x9A3Du, dv = 0x3127u;
    // The last pixel, 89 steps on, samples near (54.8, 19.8). Neither the per-pixel step nor the
    // run guards its reads, so a longer walk or larger steps must still end below (63.5, 47.5).
    constexpr std::size_t kCount = 90;
    std::vector<std::uint32_t> samples(kCount);
    SampleBilinearRun<false>(texture, u0, v0, du, dv, samples.data(), kCount);
    std::mt19937 rng(21);
    std::vector<std::uint32_t> dest(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        // Every fifth pixel may be translucent, which puts such pixels on each place of a group of
        // four while leaving some groups fully opaque.
        dest[i] = static_cast<std::uint32_t>(i % 5 == 0 ? rng() : rng() | 0xFF000000u);
    }
    const RasterColor white{255, 255, 255, 255};
    const TexturedStep<RasterTarget::Argb, true, false, false, true, false> argbStep(&texture, &white);
    const TexturedStep<RasterTarget::Rgb, true, false, false, true, false> rgbStep(&texture, &white);
    for (const bool argb : {true, false}) {
        std::vector<std::uint32_t> perPixel = dest;
        // Slots 4 and 5 carry u and v in 16.16. The first four stay at zero with zero steps, as
        // this fill takes no vertex colour.
        std::uint32_t k[6] = {0, 0, 0, 0, u0, v0};
        for (std::size_t i = 0; i < kCount; ++i, k[4] += du, k[5] += dv) {
            // The sample is compared before the pixel is drawn, so a fault in the chunked sampler
            // shows up here with its index and is not mistaken for a blending difference in the
            // final comparison.
            ASSERT_EQ(samples[i],
                      SampleBilinear<false>(texture, static_cast<std::int32_t>(k[4]), static_cast<std::int32_t>(k[5])))
                << "sample " << i;
            if (argb) {
                argbStep.Pixel<false>(perPixel.data() + i, k);
            } else {
                rgbStep.Pixel<false>(perPixel.data() + i, k);
            }
        }
        std::vector<std::uint32_t> span = dest;
        // The run gets its own copy of the start position because it advances the interpolants it
        // is given.
        std::uint32_t at[6] = {0, 0, 0, 0, u0, v0};
        const std::uint32_t step[6] = {0, 0, 0, 0, du, dv};
        if (argb) {
            argbStep.RunFiltered(span.data(), kCount, at, step);
        } else {
            rgbStep.RunFiltered(span.data(), kCount, at, step);
        }
        EXPECT_EQ(span, perPixel) << (argb ? "ARGB" : "RGB");
        // The position must stand one step past the last pixel, after 90 steps and not 89, so that
        // a following run continues without a gap or a repeated pixel.
        EXPECT_EQ(at[4], u0 + kCount * du);
        EXPECT_EQ(at[5], v0 + kCount * dv);
    }
}

} // namespace
} // namespace Orvel::Test
