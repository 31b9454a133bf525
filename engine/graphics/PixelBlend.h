#pragma once

#include <array>
#include <cstdint>

namespace Orvel {

// The pixel arithmetic shared by the software renderer. Words are 0xAARRGGBB, not
// premultiplied; every product is unsigned 32-bit and every division truncates.
class PixelBlend {
public:
    // New alpha and colour weight of a destination-alpha composite with weight w (1 to
    // 255) over destination alpha da: na = da + (255 - da) * w / 255, k = w * 255 / na.
    struct Weights {
        std::uint8_t na;
        std::uint8_t k;
    };

    static Weights CompositeWeights(std::uint32_t destAlpha, std::uint32_t weight) {
        return kWeightTable.entries[(destAlpha << 8) | weight];
    }

    // Each channel (d * (256 - k) + s * k) >> 8.
    static std::uint32_t CompositeSummed(std::uint32_t dest, std::uint32_t source, std::uint32_t weight) {
        const Weights w = CompositeWeights(dest >> 24, weight);
        const std::uint32_t k = w.k;
        const std::uint32_t inv = 256 - k;
        const std::uint32_t r = (((dest >> 16) & 0xFF) * inv + ((source >> 16) & 0xFF) * k) >> 8;
        const std::uint32_t g = (((dest >> 8) & 0xFF) * inv + ((source >> 8) & 0xFF) * k) >> 8;
        const std::uint32_t b = ((dest & 0xFF) * inv + (source & 0xFF) * k) >> 8;
        return (static_cast<std::uint32_t>(w.na) << 24) | (r << 16) | (g << 8) | b;
    }

    // Red and blue together, green alone, each term shifted before the sum is masked.
    static std::uint32_t SplitChannels(std::uint32_t dest, std::uint32_t source, std::uint32_t k) {
        const std::uint32_t inv = 256 - k;
        const std::uint32_t rb =
            ((((dest & 0x00FF00FFu) * inv) >> 8) + (((source & 0x00FF00FFu) * k) >> 8)) & 0x00FF00FFu;
        const std::uint32_t g =
            ((((dest & 0x0000FF00u) * inv) >> 8) + (((source & 0x0000FF00u) * k) >> 8)) & 0x0000FF00u;
        return rb | g;
    }

    static std::uint32_t CompositeSplit(std::uint32_t dest, std::uint32_t source, std::uint32_t weight) {
        const Weights w = CompositeWeights(dest >> 24, weight);
        return (static_cast<std::uint32_t>(w.na) << 24) | SplitChannels(dest, source, w.k);
    }

private:
    struct WeightTable {
        std::array<Weights, 256 * 256> entries{};
        constexpr WeightTable() {
            for (std::uint32_t da = 0; da < 256; ++da) {
                for (std::uint32_t w = 1; w < 256; ++w) {
                    const std::uint32_t na = da + (255 - da) * w / 255;
                    const std::uint32_t k = w * 255 / na;
                    entries[(da << 8) | w] = Weights{static_cast<std::uint8_t>(na), static_cast<std::uint8_t>(k)};
                }
            }
        }
    };
    static const WeightTable kWeightTable;
};

} // namespace Orvel
