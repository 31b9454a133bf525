#pragma once

#include <cstdint>

namespace Orvel {

// One horizontal run of pixels.
struct ScanSpan {
    std::int32_t mY = 0;
    std::int32_t mX = 0;
    std::int32_t mWidth = 0;
};

} // namespace Orvel
