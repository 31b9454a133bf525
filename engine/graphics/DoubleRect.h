#pragma once

namespace Orvel {

// The fractional twin of Rect, used for the source area of stretched and rotated drawing.
class DoubleRect {
public:
    double mX = 0.0;
    double mY = 0.0;
    double mWidth = 0.0;
    double mHeight = 0.0;

    constexpr DoubleRect() = default;
    constexpr DoubleRect(double x, double y, double width, double height)
        : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // Same rule as Rect::Intersection.
    DoubleRect Intersection(const DoubleRect& other) const;
};

} // namespace Orvel
