#pragma once

#include <cstdint>

namespace Orvel {

// A vertex of the software triangle drawing: destination pixels, texture position from 0
// to 1 across the texture, and 0xAARRGGBB (0 when the vertex has no colour of its own).
struct RasterVertex {
    float mX = 0.0f;
    float mY = 0.0f;
    float mU = 0.0f;
    float mV = 0.0f;
    std::uint32_t mColor = 0;
};

static_assert(sizeof(RasterVertex) == 20);

} // namespace Orvel
