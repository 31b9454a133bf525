/*
 * Gives the dialogs one shared way to round coordinates and to build a picture's quad.
 */
#include "game/app/FrontDrawing.h"

#include <cmath>

#include "game/world/cGameData.h"

namespace Orvel {

std::int32_t RoundToInt(float value) {
    return static_cast<std::int32_t>(std::lround(value));
}

FloatQuad QuadAround(FloatPoint centre, FloatPoint halfSize, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const auto corner = [&](float dx, float dy) {
        // Screen y grows downward, hence the minus: at a quarter turn the offset (10, 0) becomes
        // (0, -10), straight up.
        return FloatPoint{centre.x + dx * c + dy * s, centre.y - dx * s + dy * c};
    };
    FloatQuad quad;
    quad.corners = {corner(-halfSize.x, -halfSize.y), corner(halfSize.x, -halfSize.y), corner(halfSize.x, halfSize.y),
                    corner(-halfSize.x, halfSize.y)};
    return quad;
}

} // namespace Orvel
