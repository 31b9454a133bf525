#pragma once

#include <cstdint>

namespace Orvel {

// A transformed and lit vertex of the Direct3D device, 32 bytes: screen position, depth,
// reciprocal w, diffuse and specular colours (0xAARRGGBB), one texture coordinate pair.
struct TLVertex {
    float sx = 0.0f;
    float sy = 0.0f;
    float sz = 0.0f;
    float rhw = 1.0f;
    std::uint32_t color = 0;
    std::uint32_t specular = 0;
    float tu = 0.0f;
    float tv = 0.0f;
};

static_assert(sizeof(TLVertex) == 32);

} // namespace Orvel
