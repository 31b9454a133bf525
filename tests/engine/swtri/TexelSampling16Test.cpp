// Bilinear samples along a span, eight at a time, against the plain sampler.
#include "engine/swtri/TexelSampling16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

TEST(BilinearRun16, MatchesThePlainSamplerAnywhere) {
    std::mt19937 rng(11);
    struct Size {
        std::int32_t width, height;
    };
    // 1 x 1 leaves a tap no neighbour in either direction, 2 x 2 has just one pair each way, and 3
    // x 2 and 17 x 5 have widths that are not powers of two.
    for (const Size size : {Size{1, 1}, Size{2, 2}, Size{3, 2}, Size{17, 5}, Size{64, 64}}) {
        std::vector<std::uint32_t> texels(static_cast<std::size_t>(size.width * size.height));
        for (std::uint32_t& t : texels)
            t = rng();
        const RasterTexture texture{texels.data(), size.width, static_cast<std::int32_t>(texels.size()), size.height};
        // Starts reach three texels beyond the left and right edges, and steps go up to three
        // texels either way, so runs enter, leave or miss the texture. The same range serves v,
        // which in 17 x 5 can start far below the last row.
        std::uniform_int_distribution<std::int32_t> start(-3 << 16, (size.width + 3) << 16);
        std::uniform_int_distribution<std::int32_t> step(-0x30000, 0x30000);
        for (int i = 0; i < 200; ++i) {
            // 0 to 39 samples: an empty run, runs shorter than eight, and up to four groups with a
            // remainder of seven.
            const std::size_t count = rng() % 40;
            const std::uint32_t u = static_cast<std::uint32_t>(start(rng));
            const std::uint32_t v = static_cast<std::uint32_t>(start(rng));
            const std::uint32_t du = static_cast<std::uint32_t>(step(rng));
            const std::uint32_t dv = static_cast<std::uint32_t>(step(rng));
            std::vector<std::uint32_t> plain(count), fast(count);
            SampleBilinearRunPlain(texture, u, v, du, dv, plain.data(), count);
            SampleBilinearRun(texture, u, v, du, dv, fast.data(), count);
            ASSERT_EQ(fast, plain) << size.width << "x" << size.height << " run " << i;
        }
    }
}

// Inside the texture the unguarded run reads the same taps as the guarded one.
TEST(BilinearRun16, UnguardedRunInsideTheTextureMatches) {
    std::mt19937 rng(12);
    std::vector<std::uint32_t> texels(64 * 48);
    for (std::uint32_t& t : texels)
        t = rng();
    const RasterTexture texture{texels.data(), 64, 64 * 48, 48};
    for (int i = 0; i < 200; ++i) {
        // 16 samples from (2.5, 2.5) up to at most (2.5 + 15 * 3.9): within the centres.
        const std::uint32_t u = 0x28000 + rng() % 0x10000, v = 0x28000 + rng() % 0x10000;
        // Steps are never negative and stay below 3.875 and 2.5 texels. From a start below 3.5,
        // fifteen of them keep u under 61.625 and v under 41, short of the last centres at 63.5
        // and 47.5.
        const std::uint32_t du = rng() % 0x3E000, dv = rng() % 0x28000;
        std::vector<std::uint32_t> guarded(16), unguarded(16);
        SampleBilinearRun<true>(texture, u, v, du, dv, guarded.data(), 16);
        SampleBilinearRun<false>(texture, u, v, du, dv, unguarded.data(), 16);
        ASSERT_EQ(unguarded, guarded) << i;
    }
}

} // namespace
} // namespace Orvel::Test
