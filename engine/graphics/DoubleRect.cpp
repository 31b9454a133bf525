/*
 * Intersects two rectangles by taking the inner edge on each side.
 */
#include "engine/graphics/DoubleRect.h"

#include <algorithm>

namespace Orvel {

DoubleRect DoubleRect::Intersection(const DoubleRect& other) const {
    const double left = std::max(mX, other.mX);
    const double top = std::max(mY, other.mY);
    const double right = std::min(mX + mWidth, other.mX + other.mWidth);
    const double bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    // Rectangles that only touch keep their place: x spans 0 to 10 and 10 to 15 give width 0 at
    // 10.
    if (right - left < 0.0 || bottom - top < 0.0) {
        return DoubleRect();
    }
    return DoubleRect(left, top, right - left, bottom - top);
}

} // namespace Orvel
