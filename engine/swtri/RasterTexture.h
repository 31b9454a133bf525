#pragma once

#include <cstdint>

namespace Orvel {

// The texels a textured fill routine reads: 0xAARRGGBB words, rows of `width` texels
// without gaps, `texelCount` of them. The routines for 32-bit targets clamp their samples
// to the edges, so width and height must both be at least 1; those for 16-bit targets
// address the texels by index and read nothing at or past the texel count.
struct RasterTexture {
    const std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t texelCount = 0;
    std::int32_t height = 0;
};

} // namespace Orvel
