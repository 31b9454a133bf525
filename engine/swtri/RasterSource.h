#pragma once

#include <cstdint>

namespace Orvel {

// What the rasterizer reads of a texture image: its 32-bit 0xAARRGGBB pixels (row after
// row, `width` per row; null when the image could not give them) and its alpha flags.
struct RasterSource {
    const std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool hasAlpha = false; // some pixel has alpha 1..254
    bool hasTrans = false; // some pixel has alpha 0
};

} // namespace Orvel
