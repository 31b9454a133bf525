#pragma once

#include <cstdint>

namespace Orvel {

// 0xFFRRGGBB of a colour given as hue, saturation and lightness, each 0..255: six hue sextants
// (hue x 6 / 256), within each a rise or fall over (hue - sextant x 256 / 6) x 6 of 255 between
// the bottom 2 l - top and the top l x (s + 255) / 255 below lightness 128, else
// l + s - l x s / 255 (whole numbers).
std::uint32_t HueSatLumToArgb(std::int32_t hue, std::int32_t saturation, std::int32_t lightness);

} // namespace Orvel
