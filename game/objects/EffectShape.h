#pragma once

#include "engine/graphics/FloatPoint.h"

#include <array>
#include <cstdint>

namespace Orvel {

// Where an effect's particles appear or how fast they move: a point (0), a segment (1), a
// rectangle (2), a parallelogram (3), a ring (4) or an arc (5) with ten numbers f1 .. f10.
struct EffectShape {
    enum Type : std::int32_t { kPoint = 0, kSegment = 1, kRectangle = 2, kParallelogram = 3, kRing = 4, kArc = 5 };
    static constexpr std::size_t kFileSize = 44;

    std::int32_t type = kPoint;
    std::array<float, 10> f{}; // f[0] is f1

    float& F(std::size_t n) { return f[n - 1]; }
    float F(std::size_t n) const { return f[n - 1]; }

    // The shape prepared for sampling: segment direction, sorted corners, ring and arc radii.
    EffectShape Setup() const;
    // Draws two numbers of the object layer's generator first, whatever the type.
    FloatPoint Sample() const;
};

} // namespace Orvel
