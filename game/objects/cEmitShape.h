#pragma once

#include "engine/graphics/FloatPoint.h"

#include <array>
#include <cstdint>

// Where a code-driven emitter puts its particles, or how fast they move: a point (0), a
// segment from an origin along a delta (1) or a ring (5). Callers fill the fields.
struct cEmitShape {
    enum Type : std::int32_t { kPoint = 0, kSegment = 1, kRing = 5 };

    std::int32_t type = kPoint;
    std::array<float, 10> f{}; // f[0] is f1

    float& F(std::size_t n) { return f[n - 1]; }
    float F(std::size_t n) const { return f[n - 1]; }

    static cEmitShape Point(float x, float y);
    // Radii f9 (outer) and f10 (inner), axis factors 1.
    static cEmitShape Ring(float x, float y, float outer, float inner);

    // Draws from the process-wide generator (segment: one number; ring: two or three).
    Orvel::FloatPoint Sample() const;
    // Moves the origin by the emitter's velocity.
    void Move(const Orvel::FloatPoint& delta);
};

// (NextGlobalRandom mod 10000) / 10000: [0, 1) in steps of 0.0001.
float RandomUnit();
