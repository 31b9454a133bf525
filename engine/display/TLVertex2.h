#pragma once

#include <cstdint>

namespace Orvel {

// A pre-transformed vertex with two texture coordinate pairs (format XYZRHW, diffuse, two
// textures), for draws through both texture stages.
struct TLVertex2 {
    float sx = 0.0f;
    float sy = 0.0f;
    float sz = 0.0f;
    float rhw = 1.0f;
    std::uint32_t color = 0;
    float tu = 0.0f;
    float tv = 0.0f;
    float tu2 = 0.0f;
    float tv2 = 0.0f;
};

static_assert(sizeof(TLVertex2) == 36);

} // namespace Orvel
