#pragma once

#include <cstdint>

namespace Orvel {

// One corner of a triangle handed to a fill routine; every field is 16.16 fixed point.
// a, r, g, b hold the vertex colour (0..255 in the integer part) and are read only by the
// vertex-colour routines; u, v are texel coordinates read only by the textured routines.
struct FixedVertex {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t a = 0;
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    std::int32_t u = 0;
    std::int32_t v = 0;
};

} // namespace Orvel
