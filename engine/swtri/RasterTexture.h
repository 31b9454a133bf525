#pragma once

#include <cstdint>

namespace Orvel {

// The texels a textured fill routine reads: 0xAARRGGBB words, rows of `width` texels
// without gaps. Sampling clamps to the edges, so width and height must both be at least 1.
struct RasterTexture {
    const std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t texelCount = 0;
    std::int32_t height = 0;
};

} // namespace Orvel
