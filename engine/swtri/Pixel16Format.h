#pragma once

#include <cstdint>

namespace Orvel {

// The two 16-bit destination formats. A colour word holds red, green and blue in bits
// 23-16, 15-8 and 7-0; packing drops the low bits of each channel (no rounding, no
// dithering), and RGB555 leaves bit 15 clear. The masks pick the fields that can be scaled
// in one product without carrying into a neighbour.
struct Rgb565 {
    static constexpr int kRedShift = 11;
    static constexpr int kGreenBits = 6;
    static constexpr std::uint32_t kRedBlueMask = 0xF81Fu;
    static constexpr std::uint32_t kGreenMask = 0x07E0u;

    static constexpr std::uint32_t Pack(std::uint32_t c) {
        return ((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu);
    }
};

struct Rgb555 {
    static constexpr int kRedShift = 10;
    static constexpr int kGreenBits = 5;
    static constexpr std::uint32_t kRedBlueMask = 0x7C1Fu;
    static constexpr std::uint32_t kGreenMask = 0x03E0u;

    static constexpr std::uint32_t Pack(std::uint32_t c) {
        return ((c >> 9) & 0x7C00u) | ((c >> 6) & 0x03E0u) | ((c >> 3) & 0x001Fu);
    }
};

constexpr std::uint32_t Pack565(std::uint32_t c) {
    return Rgb565::Pack(c);
}
constexpr std::uint32_t Pack555(std::uint32_t c) {
    return Rgb555::Pack(c);
}

// The destination's share of a blend: each field times k / 32 (k = 0..31), truncated.
// Green moves up by 16 bits so that one product scales all three fields: red and blue times
// 31 stay below bit 21, where green starts.
template <class Format>
constexpr std::uint32_t ScaledDestination(std::uint32_t d, std::uint32_t k) {
    const std::uint32_t spread = (d & Format::kRedBlueMask) | ((d & Format::kGreenMask) << 16);
    const std::uint32_t scaled = spread * k;
    return ((scaled >> 5) & Format::kRedBlueMask) | ((scaled >> 21) & Format::kGreenMask);
}

// A source already weighted by its alpha, over the destination pixel d: the packed source
// plus the destination scaled by the 5-bit inverse alpha (255 - alpha) >> 3. The two parts
// are added (they never carry for alphas of 0..255), and the sum is a 16-bit pixel.
template <class Format>
constexpr std::uint16_t OverPremultiplied(std::uint32_t premultiplied, std::uint32_t alpha, std::uint32_t d) {
    const std::uint32_t k = (255u - alpha) >> 3;
    return static_cast<std::uint16_t>(Format::Pack(premultiplied) + ScaledDestination<Format>(d, k));
}

// The colour word c (straight, not premultiplied) at alpha 0..255 over the destination pixel d.
template <class Format>
constexpr std::uint16_t Blend16(std::uint32_t c, std::uint32_t alpha, std::uint32_t d) {
    const std::uint32_t source =
        ((((c & 0xFF00FFu) * alpha) >> 8) & 0xFF00FFu) | ((((c & 0xFF00u) * alpha) >> 8) & 0xFF00u);
    return OverPremultiplied<Format>(source, alpha, d);
}

constexpr std::uint16_t Blend565(std::uint32_t c, std::uint32_t alpha, std::uint32_t d) {
    return Blend16<Rgb565>(c, alpha, d);
}
constexpr std::uint16_t Blend555(std::uint32_t c, std::uint32_t alpha, std::uint32_t d) {
    return Blend16<Rgb555>(c, alpha, d);
}

} // namespace Orvel
