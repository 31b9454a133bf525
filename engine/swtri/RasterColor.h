#pragma once

#include <cstdint>

namespace Orvel {

// The tint of a draw: the draw colour's alpha, red, green and blue, each 0..255.
struct RasterColor {
    std::int32_t a = 255;
    std::int32_t r = 255;
    std::int32_t g = 255;
    std::int32_t b = 255;
};

} // namespace Orvel
