#pragma once

namespace Orvel {

// A 2D point of two floats.
struct FloatPoint {
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace Orvel
