/*
 * Turns a shape's ten numbers into random points. Setup returns a copy whose numbers are
 * rearranged into the form Sample reads, and leaves the original as it was. Sample is meant for
 * that prepared copy: for a segment it takes f3 and f4 as a direction, not as an end point.
 */
#include "game/objects/EffectShape.h"

#include "game/objects/ObjectMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvel {

EffectShape EffectShape::Setup() const {
    EffectShape out = *this;
    switch (type) {
        case kSegment:
            // The end point becomes an offset from the start: (2, 3) to (5, 7) stores 3 and 4. A
            // second Setup would subtract the start again.
            out.F(3) = F(3) - F(1);
            out.F(4) = F(4) - F(2);
            break;
        case kRectangle:
            // Both corners are read from this object, not from the copy, so the first assignment
            // cannot spoil the second.
            out.F(1) = std::min(F(1), F(3));
            out.F(3) = std::max(F(1), F(3));
            out.F(2) = std::min(F(2), F(4));
            out.F(4) = std::max(F(2), F(4));
            break;
        case kRing:
            // Sample multiplies the ring's x and y by these, so 1 keeps it round.
            out.F(5) = 1.0f;
            out.F(6) = 1.0f;
            break;
        case kArc:
            out.F(9) = std::max(F(9), F(10));
            out.F(10) = std::min(F(9), F(10));
            out.F(7) = std::min(F(7), F(8));
            out.F(8) = std::max(F(7), F(8));
            out.F(5) = 0.0f;
            out.F(6) = 6.28f;
            break;
        default:
            break;
    }
    return out;
}

FloatPoint EffectShape::Sample() const {
    const float a = RandomFloat(0.0f, 1.0f);
    const float b = RandomFloat(0.0f, 1.0f);
    switch (type) {
        case kPoint:
            return {F(1), F(2)};
        case kSegment:
            return {F(1) + a * F(3), F(2) + a * F(4)};
        case kRectangle:
            return {F(1) + a * (F(3) - F(1)), F(2) + b * (F(4) - F(2))};
        case kParallelogram:
            return {F(1) + a * F(5) + b * F(7), F(2) + a * F(6) + b * F(8)};
        case kRing: {
            FloatPoint v{a - 0.5f, b - 0.5f};
            if (F(9) == F(10)) {
                FloatPointSetLength(v, F(9));
            } else {
                FloatPointSetLength(v, 1.0f);
                // With f10 = 2 and f9 = 6, a draw of 0.25 gives radius 3. This third draw happens
                // just for unequal radii.
                const float r = F(10) + (F(9) - F(10)) * RandomFloat(0.0f, 1.0f);
                v = {v.x * r, v.y * r};
            }
            return {F(1) + v.x * F(5), F(2) + v.y * F(6)};
        }
        case kArc: {
            // An arc is a part of a ring: the angle runs from f7 to f8 (radians) and the radius
            // from the smaller f10 to the larger f9, around the centre (f1, f2).
            const float angle = F(7) + a * (F(8) - F(7));
            const float radius = F(10) + b * (F(9) - F(10));
            return {F(1) + std::cos(angle) * radius, F(2) + std::sin(angle) * radius};
        }
        default:
            return {0.0f, 0.0f};
    }
}

} // namespace Orvel
