#pragma once

#include <cstdint>

namespace Orvel {

// A vertex of the Direct3D triangle drawing; the second u and v address the second
// texture of the two-texture operations. Colour as in RasterVertex.
struct TexturedVertex3D {
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mU = 0.0f;
    float mV = 0.0f;
    float mU2 = 0.0f;
    float mV2 = 0.0f;
    std::uint32_t mColor = 0;
};

} // namespace Orvel
