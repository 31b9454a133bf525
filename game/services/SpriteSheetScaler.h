#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Orvel {

// A sprite sheet resampled at a scale: the cels stacked top to bottom as in the source.
struct ScaledSheet {
    std::vector<std::uint32_t> pixels; // width x height words, 0xAARRGGBB
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t celHeight = 0;
};

// Resamples a sheet of `rows` cels (0xAARRGGBB, rows of `width` words), each cel on its own so no
// cel bleeds into its neighbour, to round(width x scale) by round(cel height x scale) per cel.
// Each target pixel is the bilinear sample at its centre, as the renderer samples a sprite drawn
// at that scale at a whole-pixel corner, with the cel's edge pixels repeated outside it. Empty
// for a sheet that does not divide into its rows, a scale not above 0 or a result under a pixel.
ScaledSheet ScaleSpriteSheet(std::span<const std::uint32_t> pixels, std::int32_t width, std::int32_t height,
                             std::int32_t rows, float scale);

} // namespace Orvel
