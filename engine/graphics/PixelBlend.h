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
        uint8_t na;
        uint8_t k;
    };

    static Weights CompositeWeights(uint32_t destAlpha, uint32_t weight) {
        return kWeightTable.entries[(destAlpha << 8) | weight];
    }

    // Each channel (d * (256 - k) + s * k) >> 8.
    static uint32_t CompositeSummed(uint32_t dest, uint32_t source, uint32_t weight) {
        const Weights w = CompositeWeights(dest >> 24, weight);
        const uint32_t k = w.k;
        const uint32_t inv = 256 - k;
        const uint32_t r = (((dest >> 16) & 0xFF) * inv + ((source >> 16) & 0xFF) * k) >> 8;
        const uint32_t g = (((dest >> 8) & 0xFF) * inv + ((source >> 8) & 0xFF) * k) >> 8;
        const uint32_t b = ((dest & 0xFF) * inv + (source & 0xFF) * k) >> 8;
        return (static_cast<uint32_t>(w.na) << 24) | (r << 16) | (g << 8) | b;
    }

    // Red and blue together, green alone, each term shifted before the sum is masked.
    static uint32_t SplitChannels(uint32_t dest, uint32_t source, uint32_t k) {
        const uint32_t inv = 256 - k;
        const uint32_t rb =
            ((((dest & 0x00FF00FFu) * inv) >> 8) + (((source & 0x00FF00FFu) * k) >> 8)) & 0x00FF00FFu;
        const uint32_t g =
            ((((dest & 0x0000FF00u) * inv) >> 8) + (((source & 0x0000FF00u) * k) >> 8)) & 0x0000FF00u;
        return rb | g;
    }

    static uint32_t CompositeSplit(uint32_t dest, uint32_t source, uint32_t weight) {
        const Weights w = CompositeWeights(dest >> 24, weight);
        return (static_cast<uint32_t>(w.na) << 24) | SplitChannels(dest, source, w.k);
    }

private:
    struct WeightTable {
        std::array<Weights, 256 * 256> entries{};
        constexpr WeightTable() {
            for (uint32_t da = 0; da < 256; ++da) {
                for (uint32_t w = 1; w < 256; ++w) {
                    const uint32_t na = da + (255 - da) * w / 255;
                    const uint32_t k = w * 255 / na;
                    entries[(da << 8) | w] = Weights{static_cast<uint8_t>(na), static_cast<uint8_t>(k)};
                }
            }
        }
    };
    static const WeightTable kWeightTable;
};

} // namespace Orvel
