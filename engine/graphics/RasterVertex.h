#pragma once

#include <cstdint>

namespace Orvel {

// One vertex of a textured triangle strip or list: position in destination pixels, texture
// position from 0 to 1 across the texture, and colour 0xAARRGGBB (0 when the vertex carries
// no colour of its own).
struct RasterVertex {
    float mX = 0.0f;
    float mY = 0.0f;
    float mU = 0.0f;
    float mV = 0.0f;
    uint32_t mColor = 0;
};

} // namespace Orvel
