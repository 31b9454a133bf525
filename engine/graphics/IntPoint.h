#pragma once

#include <cstdint>

namespace Orvel {

// An integer point, the corners of Image::FillPolygon.
struct IntPoint {
    int32_t mX = 0;
    int32_t mY = 0;
};

} // namespace Orvel
