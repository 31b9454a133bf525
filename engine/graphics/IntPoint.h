#pragma once

#include <cstdint>

namespace Orvel {

// An integer point, the corners of Image::FillPolygon.
struct IntPoint {
    std::int32_t mX = 0;
    std::int32_t mY = 0;
};

} // namespace Orvel
