#pragma once

#include <cstdint>

namespace Orvel {

// Integer rectangle; the right (mX + mWidth) and bottom (mY + mHeight) edges are exclusive.
class Rect {
public:
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;

    constexpr Rect() = default;
    constexpr Rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // A negative overlap gives (0, 0, 0, 0); an overlap of zero width or height keeps
    // its position.
    Rect Intersection(const Rect& other) const;
    // The smallest rectangle holding both; an empty one (no width or height) adds nothing.
    Rect Union(const Rect& other) const;
    // Rectangles that only touch along an edge do not overlap.
    bool Overlaps(const Rect& other) const;
    // The right and bottom edges are outside; an empty rectangle holds no point.
    constexpr bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= mX && y >= mY && std::int64_t{x} < std::int64_t{mX} + mWidth &&
               std::int64_t{y} < std::int64_t{mY} + mHeight;
    }

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Orvel
