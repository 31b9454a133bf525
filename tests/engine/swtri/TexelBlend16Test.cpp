// The eight-at-a-time blends of texels (straight) and bilinear samples (premultiplied) onto
// 16-bit pixels against their plain twins.
#include "engine/swtri/TexelBlend16.h"
#include "engine/swtri/Pixel16Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

using Blend16Kernel = void (*)(const std::uint32_t*, std::uint16_t*, std::size_t);

// A wide kernel and its plain twin.
struct KernelPair {
    const char* name;
    Blend16Kernel wide;
    Blend16Kernel plain;
};

// Each row pairs a wide kernel with the plain one for the same blend and format, so both tests
// below run the straight and the premultiplied blends through the same loops.
template <class Format>
std::vector<KernelPair> Kernels() {
    return {{"straight", &BlendTexelRun<StraightTexelOnto16<Format>>, &BlendTexelRunPlain<StraightTexelOnto16<Format>>},
            {"premultiplied", &BlendTexelRun<PremultipliedOnto16<Format>>,
             &BlendTexelRunPlain<PremultipliedOnto16<Format>>}};
}

// Both kernels start from copies of one destination, since they blend in place. ASSERT_EQ returns
// from this helper only, so after a mismatch the remaining kernels and formats are still compared.
void ExpectSameAsPlain(const KernelPair& kernel, std::uint32_t seed) {
    std::mt19937 rng(seed);
    // Lengths around a group of eight: none, a lone pixel, one short, exact and one over, then
    // whole groups only, and 1003 = 125 * 8 + 3 for a long run with a remainder.
    for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 64u, 1003u}) {
        std::vector<std::uint32_t> texels(count);
        std::vector<std::uint16_t> dest(count);
        // Only the run of 1003 is long enough to pass through all 256 alphas; the run of 64 stops
        // at alpha 63.
        for (std::size_t i = 0; i < count; ++i) {
            // Every alpha, the thresholds 8, 9, 239 and 240 among them, and any colour.
            texels[i] = (static_cast<std::uint32_t>(i % 256) << 24) | (rng() & 0xFFFFFFu);
            dest[i] = static_cast<std::uint16_t>(rng());
        }
        std::vector<std::uint16_t> plain = dest;
        std::vector<std::uint16_t> fast = dest;
        kernel.plain(texels.data(), plain.data(), count);
        kernel.wide(texels.data(), fast.data(), count);
        ASSERT_EQ(fast, plain) << kernel.name << ", count " << count;
    }
}

template <class Format>
void ExpectSameAsPlain(std::uint32_t seed) {
    for (const KernelPair& kernel : Kernels<Format>()) {
        ExpectSameAsPlain(kernel, seed);
    }
}

TEST(TexelBlend16, MatchesThePlainStepInBothFormats) {
    ExpectSameAsPlain<Rgb565>(5);
    ExpectSameAsPlain<Rgb555>(6);
}

// Every destination pixel under every alpha, one colour per alpha.
TEST(TexelBlend16, MatchesThePlainStepForEveryDestination) {
    std::vector<std::uint32_t> texels(65536);
    std::vector<std::uint16_t> dest(65536);
    for (std::uint32_t alpha = 0; alpha < 256; alpha += 1) {
        for (std::uint32_t d = 0; d < 65536; ++d) {
            // The product wraps in 32 bits and the shift leaves 24, so the colour cannot spill
            // into the alpha byte: d = 1 gives 0x9E3779. Channels are not scaled by alpha, so the
            // premultiplied kernels must also agree where a channel is larger than its alpha.
            texels[d] = (alpha << 24) | (d * 2654435761u >> 8);
            dest[d] = static_cast<std::uint16_t>(d);
        }
        for (const auto& kernels : {Kernels<Rgb565>(), Kernels<Rgb555>()}) {
            for (const KernelPair& kernel : kernels) {
                std::vector<std::uint16_t> plain = dest;
                std::vector<std::uint16_t> fast = dest;
                kernel.plain(texels.data(), plain.data(), dest.size());
                kernel.wide(texels.data(), fast.data(), dest.size());
                ASSERT_EQ(fast, plain) << kernel.name << ", alpha " << alpha;
            }
        }
    }
}

} // namespace
} // namespace Orvel::Test
