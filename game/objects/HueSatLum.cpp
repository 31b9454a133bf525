/*
 * Converts a hue, saturation and lightness to an opaque colour by placing a top, a bottom and one
 * moving level on the three channels.
 */
#include "game/objects/HueSatLum.h"

#include <algorithm>

namespace Orvel {

std::uint32_t HueSatLumToArgb(std::int32_t hue, std::int32_t saturation, std::int32_t lightness) {
    // Lightness 100 with saturation 255 gives top 200 and bottom 0.
    const std::int32_t top =
        lightness < 128 ? lightness * (saturation + 255) / 255 : lightness + saturation - lightness * saturation / 255;
    const std::int32_t bottom = 2 * lightness - top;
    const std::int32_t sextant = hue * 6 / 256;
    // Whole-number division lets this slightly exceed 255: hue 85 is in sextant 1 and gives (85 -
    // 42) * 6 = 258. With top 200 and bottom 0, falling would reach -2, so the limits below are
    // needed.
    const std::int32_t fraction = (hue - sextant * 256 / 6) * 6;
    // The part of the way between bottom and top, truncated after the sum.
    const float travelled = static_cast<float>(top - bottom) * static_cast<float>(fraction) / 255.0f;
    const std::int32_t rising = std::min(static_cast<std::int32_t>(static_cast<float>(bottom) + travelled), 255);
    const std::int32_t falling = std::max(static_cast<std::int32_t>(static_cast<float>(top) - travelled), 0);
    struct Rgb {
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
    };
    const Rgb bySextant[] = {{top, rising, bottom},  {falling, top, bottom}, {bottom, top, rising},
                             {bottom, falling, top}, {rising, bottom, top},  {top, bottom, falling}};
    // A hue outside 0..255, such as 256 with sextant 6, gives black instead of reading past the
    // table.
    const Rgb c = sextant >= 0 && sextant < 6 ? bySextant[sextant] : Rgb{};
    const auto byte = [](std::int32_t value) { return static_cast<std::uint32_t>(value) & 0xFFu; };
    return 0xFF000000u | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

} // namespace Orvel
