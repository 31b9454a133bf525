#include "game/objects/HueSatLum.h"

#include <algorithm>

namespace Orvel {
namespace {

constexpr float kSector = 256.0f / 6.0f;

float SectorValue(float low, float high, float hue) {
    while (hue < 0.0f)
        hue += 256.0f;
    while (hue >= 256.0f)
        hue -= 256.0f;
    if (hue < kSector)
        return low + (high - low) * hue / kSector;
    if (hue < 3.0f * kSector)
        return high;
    if (hue < 4.0f * kSector)
        return low + (high - low) * (4.0f * kSector - hue) / kSector;
    return low;
}

std::uint32_t ChannelByte(float value) {
    return static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(value), 0, 255));
}

} // namespace

std::uint32_t HueSatLumToArgb(std::int32_t hue, std::int32_t saturation, std::int32_t lightness) {
    const auto h = static_cast<float>(hue);
    const auto s = static_cast<float>(saturation);
    const auto l = static_cast<float>(lightness);
    float red = l;
    float green = l;
    float blue = l;
    if (saturation != 0) {
        const float high = lightness > 127 ? s + l - s * l / 255.0f : l * (s + 255.0f) / 255.0f;
        const float low = 2.0f * l - high;
        red = SectorValue(low, high, h + 2.0f * kSector);
        green = SectorValue(low, high, h);
        blue = SectorValue(low, high, h - 2.0f * kSector);
    }
    return 0xFF000000u | ChannelByte(red) << 16 | ChannelByte(green) << 8 | ChannelByte(blue);
}

} // namespace Orvel
