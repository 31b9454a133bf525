#include <gtest/gtest.h>

#include "engine/swtri/RotationCore.h"

namespace Orvel::Test {
namespace {

// Sources one pixel wide or high, at any angle: every tap stays inside the source rectangle
// (its edges are clamped), and a rotation by 0 draws each source pixel once.
TEST(RotationCore, ThinSourcesAreSampledOnlyInsideTheirRectangle) {
    const struct { std::int32_t width, height; } sizes[] = {{8, 1}, {1, 8}, {1, 1}};
    for (const auto& size : sizes) {
        for (const double angle : {0.0, 0.3, 1.5707963267948966, -2.0, 3.141592653589793}) {
            RotationGeometry g;
            g.angle = angle;
            g.x = 10.0f;
            g.y = 10.0f;
            g.centerX = static_cast<float>(size.width) / 2.0f;
            g.centerY = static_cast<float>(size.height) / 2.0f;
            g.width = size.width;
            g.height = size.height;
            g.box = RotationBox{0.0, 0.0, 40.0, 40.0};
            int outside = 0;
            int drawn = 0;
            RotateBilinear(
                g,
                [&](std::int32_t column, std::int32_t row) {
                    outside += column < 0 || column >= size.width || row < 0 || row >= size.height;
                    return 0xFFFFFFFFu;
                },
                [&](std::int32_t, std::int32_t, const RotationTaps&) { ++drawn; });
            EXPECT_EQ(outside, 0) << size.width << " x " << size.height << " at " << angle;
            if (angle == 0.0) {
                EXPECT_EQ(drawn, size.width * size.height) << size.width << " x " << size.height;
            }
        }
    }
}

} // namespace
} // namespace Orvel::Test
