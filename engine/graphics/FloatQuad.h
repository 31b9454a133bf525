#pragma once

#include "engine/graphics/FloatPoint.h"

#include <array>

namespace Orvel {

// The four corners of an image's quad in texture order: corner 0 takes texture (0, 0)
// (top left), 1 (1, 0), 2 (1, 1) and 3 (0, 1) (bottom left).
struct FloatQuad {
    std::array<FloatPoint, 4> corners{};
};

} // namespace Orvel
