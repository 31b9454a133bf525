#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvel {

// 16.16 floor: the largest whole unit not above a, for zero and negative values too.
constexpr std::int32_t FixedFloor(std::int32_t a) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) & 0xFFFF0000u);
}

// The first whole unit at or above q, as a pixel index (arithmetic shift).
constexpr std::int32_t FixedCeilToInt(std::int64_t q) {
    return static_cast<std::int32_t>((q + 0xFFFF) >> 16);
}

// The first whole unit at or above q, still in 16.16.
constexpr std::int64_t FixedCeil(std::int64_t q) {
    return (q + 0xFFFF) & ~std::int64_t{0xFFFF};
}

// float to 16.16, truncating toward zero; values past the int32 range saturate and NaN
// gives 0, so that no vertex can make the conversion undefined.
inline std::int32_t FloatToFixed(float value, float scale = 65536.0f) {
    const float scaled = value * scale;
    if (!(scaled == scaled)) {
        return 0;
    }
    if (scaled >= 2147483520.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (scaled <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(scaled);
}

} // namespace Orvel
