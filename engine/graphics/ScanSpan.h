#pragma once

#include <cstdint>

namespace Orvel {

// One horizontal run of pixels.
struct ScanSpan {
    int32_t mY = 0;
    int32_t mX = 0;
    int32_t mWidth = 0;
};

} // namespace Orvel
