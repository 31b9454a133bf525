/*
 * Works out the overlap, bounding box and overlap test of two rectangles from their exclusive
 * right and bottom edges, each taken as position plus size.
 */
#include "engine/graphics/Rect.h"

#include <algorithm>

namespace Orvel {

Rect Rect::Intersection(const Rect& other) const {
    const std::int32_t left = std::max(mX, other.mX);
    const std::int32_t top = std::max(mY, other.mY);
    const std::int32_t right = std::min(mX + mWidth, other.mX + other.mWidth);
    const std::int32_t bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    // Zero is let through: (0, 0, 10, 10) with (10, 0, 5, 5) has left and right both 10 and
    // returns (10, 0, 0, 5).
    if (right - left < 0 || bottom - top < 0) {
        return Rect();
    }
    return Rect(left, top, right - left, bottom - top);
}

Rect Rect::Union(const Rect& other) const {
    // The other rectangle is tested first, so the union of two empty ones is this one, position
    // included.
    if (other.mWidth <= 0 || other.mHeight <= 0) {
        return *this;
    }
    if (mWidth <= 0 || mHeight <= 0) {
        return other;
    }
    const std::int32_t left = std::min(mX, other.mX);
    const std::int32_t top = std::min(mY, other.mY);
    const std::int32_t right = std::max(mX + mWidth, other.mX + other.mWidth);
    const std::int32_t bottom = std::max(mY + mHeight, other.mY + other.mHeight);
    return Rect(left, top, right - left, bottom - top);
}

bool Rect::Overlaps(const Rect& other) const {
    return mX < other.mX + other.mWidth && mY < other.mY + other.mHeight && other.mX < mX + mWidth &&
           other.mY < mY + mHeight;
}

} // namespace Orvel
