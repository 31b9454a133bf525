#pragma once

#include <cstdint>

namespace Orvel {

// The display's pixel format: depth, and per channel the mask, bit count and shift.
// All 0 until the display fills them in.
class NativeDisplay {
public:
    std::int32_t mBitDepth = 0;
    std::int32_t mRedMask = 0;
    std::int32_t mGreenMask = 0;
    std::int32_t mBlueMask = 0;
    std::int32_t mRedBits = 0;
    std::int32_t mGreenBits = 0;
    std::int32_t mBlueBits = 0;
    std::int32_t mRedShift = 0;
    std::int32_t mGreenShift = 0;
    std::int32_t mBlueShift = 0;

    virtual ~NativeDisplay() = default;
};

} // namespace Orvel
