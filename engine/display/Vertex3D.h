#pragma once

#include <cstdint>

namespace Orvel {

// An untransformed vertex of the 3D drawing, 32 bytes: position, diffuse 0xAARRGGBB and two
// texture coordinate pairs (format XYZ, diffuse, two textures).
struct Vertex3D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t diffuse = 0;
    float u = 0.0f;
    float v = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
};

static_assert(sizeof(Vertex3D) == 32);

} // namespace Orvel
