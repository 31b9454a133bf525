#pragma once

#include <cstdint>

namespace Orvel {

// 0xFFRRGGBB of a colour given as hue, saturation and lightness, each 0..255: six hue sectors
// of 256 / 6; the top value is s + l - s x l / 255 above lightness 127, else l x (s + 255) / 255.
std::uint32_t HueSatLumToArgb(std::int32_t hue, std::int32_t saturation, std::int32_t lightness);

} // namespace Orvel
