#pragma once

#include <cstdint>

namespace Orvel {

// One 8-bit mu-law code as a 16-bit linear sample (G.711: codes 0x00 and 0x80 are the loudest,
// -32124 and 32124; 0x7F and 0xFF are 0).
[[nodiscard]] constexpr std::int16_t MuLawToLinear(const std::uint8_t code) {
    const auto inverted = static_cast<std::uint8_t>(~code);
    const std::int32_t exponent = (inverted >> 4) & 0x07;
    const std::int32_t mantissa = inverted & 0x0F;
    const std::int32_t magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
    return static_cast<std::int16_t>((inverted & 0x80) != 0 ? -magnitude : magnitude);
}

} // namespace Orvel
