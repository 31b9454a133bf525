/*
 * Describes a point, segment or ring and picks random positions on it. Fields count from 1: 1 and
 * 2 are the origin, 3 and 4 the segment's delta, 5 and 6 the ring's axis factors, 9 and 10 its
 * radii.
 */
#include "game/objects/cEmitShape.h"

#include "engine/common/GlobalRandom.h"

#include <cmath>

float RandomUnit() {
    return static_cast<float>(Orvel::NextGlobalRandom() % 10000) / 10000.0f;
}

cEmitShape cEmitShape::Point(float x, float y) {
    cEmitShape shape;
    shape.F(1) = x;
    shape.F(2) = y;
    return shape;
}

cEmitShape cEmitShape::Ring(float x, float y, float outer, float inner) {
    cEmitShape shape = Point(x, y);
    shape.type = kRing;
    shape.F(5) = 1.0f;
    shape.F(6) = 1.0f;
    shape.F(9) = outer;
    shape.F(10) = inner;
    return shape;
}

Orvel::FloatPoint cEmitShape::Sample() const {
    switch (type) {
        case kSegment: {
            // One number serves both axes, which keeps the point on the line: from (10, 20) along
            // (4, 8), 0.5 gives (12, 24).
            const float c = RandomUnit();
            return {F(1) + c * F(3), F(2) + c * F(4)};
        }
        case kRing: {
            float x = RandomUnit() - 0.5f;
            float y = RandomUnit() - 0.5f;
            const float length = std::sqrt(x * x + y * y);
            // A direction this short is left as it is, to avoid dividing by zero.
            if (length > 0.001f) {
                x /= length;
                y /= length;
            }
            // Radii 10 and 6 with a draw of 0.5 give 8; equal radii use no third number.
            const float r = F(9) == F(10) ? F(9) : F(10) + (F(9) - F(10)) * RandomUnit();
            return {x * r * F(5) + F(1), y * r * F(6) + F(2)};
        }
        default:
            return {F(1), F(2)};
    }
}

void cEmitShape::Move(const Orvel::FloatPoint& delta) {
    F(1) += delta.x;
    F(2) += delta.y;
}
