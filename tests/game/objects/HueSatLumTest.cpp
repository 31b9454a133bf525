#include <gtest/gtest.h>

#include "game/objects/HueSatLum.h"

namespace Orvel {
namespace {

// Worked by hand: top and bottom from lightness and saturation, the sextant and the way
// through it from the hue, the rise or fall truncated after the sum.
TEST(HueSatLumTest, ColoursFollowTheSextantsAndTheirRiseAndFall) {
    const struct {
        std::int32_t hue, saturation, lightness;
        std::uint32_t argb;
    } cases[] = {
        {0, 0, 128, 0xFF808080u},     // no saturation: grey
        {0, 255, 128, 0xFFFF0101u},   // top 255, bottom 1
        {75, 245, 128, 0xFF3BFB05u},  // sextant 1: falling 251 - 246 x 198 / 255 = 59.99, truncated
        {42, 255, 128, 0xFFFFFC01u},  // the end of sextant 0: rising 1 + 254 x 252 / 255
        {43, 255, 128, 0xFFF9FF01u},  // the start of sextant 1
        {170, 200, 30, 0xFF070735u},  // sextant 3, dark: top 30 x 455 / 255 = 53, bottom 7
        {200, 100, 60, 0xFF452553u},  // sextant 4: rising 37 + 46 x 180 / 255
        {255, 255, 255, 0xFFFFFFFFu}, // the brightest: white at any hue
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HueSatLumToArgb(c.hue, c.saturation, c.lightness), c.argb)
            << c.hue << "," << c.saturation << "," << c.lightness;
    }
}

} // namespace
} // namespace Orvel
