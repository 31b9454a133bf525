/*
 * Checks the edge rules of Rect and DoubleRect: which points belong to a rectangle, when two
 * overlap, and what their intersection is. The intersection cases sit in one table that both types
 * run through, so the floating-point version is held to the integer rule. Rectangles that are
 * empty, merely touch or reach past the 32-bit range get cases of their own.
 */
#include "engine/graphics/Rect.h"
#include "engine/graphics/DoubleRect.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

struct IntersectCase {
    Rect a;
    Rect b;
    Rect expected;
};

// Compares field by field, so a failure names the field that differs.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_EQ(actual.mX, expected.mX);
    EXPECT_EQ(actual.mY, expected.mY);
    EXPECT_EQ(actual.mWidth, expected.mWidth);
    EXPECT_EQ(actual.mHeight, expected.mHeight);
}

// Expected values come from the larger of the near edges and the smaller of the far ones. In the
// last case x runs from max(-5, 0) = 0 to min(5, 20) = 5 and y from 2 to min(5, 22) = 5, hence 5
// by 3.
const IntersectCase kIntersections[] = {
    // Touching along an edge: zero width, position kept.
    {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), Rect(10, 0, 0, 5)},
    // Apart: all zero.
    {Rect(0, 0, 10, 10), Rect(11, 0, 5, 5), Rect(0, 0, 0, 0)},
    // Inside.
    {Rect(0, 0, 10, 10), Rect(2, 3, 4, 4), Rect(2, 3, 4, 4)},
    // A zero-size rectangle inside keeps its place.
    {Rect(0, 0, 10, 10), Rect(4, 6, 0, 0), Rect(4, 6, 0, 0)},
    // Partial overlap, negative origin.
    {Rect(-5, -5, 10, 10), Rect(0, 2, 20, 20), Rect(0, 2, 5, 3)},
};

TEST(RectTest, Intersection) {
    // Run in both orders, as the result must not depend on which rectangle is asked.
    for (const IntersectCase& c : kIntersections) {
        ExpectRect(c.a.Intersection(c.b), c.expected);
        ExpectRect(c.b.Intersection(c.a), c.expected);
    }
}

// Sharing an edge is not enough: x = 10 lies just past a rectangle from 0 of width 10, while one
// at 9, 9 shares a single pixel.
TEST(RectTest, Overlaps) {
    struct Case {
        Rect a;
        Rect b;
        bool expected;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), false},
        {Rect(0, 0, 10, 10), Rect(9, 9, 5, 5), true},
        {Rect(0, 0, 10, 10), Rect(0, 10, 5, 5), false},
        // The test compares edges only, so an empty rectangle strictly inside counts.
        {Rect(0, 0, 10, 10), Rect(2, 2, 0, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Overlaps(c.b), c.expected);
        EXPECT_EQ(c.b.Overlaps(c.a), c.expected);
    }
}

// The last column inside is x + width - 1, here 505 + 373 - 1 = 877, and the last row 674 + 95 - 1
// = 768. A rectangle of zero width holds no point, not even its own corner.
TEST(RectTest, ContainsTakesTheLeftAndTopEdgesOnly) {
    struct Case {
        Rect r;
        std::int32_t x, y;
        bool inside;
    };
    const Case cases[] = {
        {Rect(505, 674, 373, 95), 505, 674, true},
        {Rect(505, 674, 373, 95), 877, 768, true},
        {Rect(505, 674, 373, 95), 878, 700, false},
        {Rect(505, 674, 373, 95), 600, 769, false},
        {Rect(505, 674, 373, 95), 504, 700, false},
        {Rect(505, 674, 373, 95), 600, 673, false},
        {Rect(4, 4, 0, 5), 4, 5, false},
        {Rect(-10, -10, 5, 5), -6, -6, true},
        // The far edges past the 32-bit range must not wrap round to the left.
        {Rect(2147483600, 0, 100, 1), 2147483647, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(DoubleRectTest, IntersectionFollowsTheIntegerRule) {
    for (const IntersectCase& c : kIntersections) {
        const DoubleRect a(c.a.mX, c.a.mY, c.a.mWidth, c.a.mHeight);
        const DoubleRect b(c.b.mX, c.b.mY, c.b.mWidth, c.b.mHeight);
        const DoubleRect r = a.Intersection(b);
        EXPECT_DOUBLE_EQ(r.mX, c.expected.mX);
        EXPECT_DOUBLE_EQ(r.mY, c.expected.mY);
        EXPECT_DOUBLE_EQ(r.mWidth, c.expected.mWidth);
        EXPECT_DOUBLE_EQ(r.mHeight, c.expected.mHeight);
    }
    // x runs from 2.0 to min(10.5, 5.5) and y from 0.25 to min(10.25, 3.0), which gives 3.5 by
    // 2.75.
    const DoubleRect frac = DoubleRect(0.5, 0.25, 10.0, 10.0).Intersection(DoubleRect(2.0, 0.0, 3.5, 3.0));
    EXPECT_DOUBLE_EQ(frac.mX, 2.0);
    EXPECT_DOUBLE_EQ(frac.mY, 0.25);
    EXPECT_DOUBLE_EQ(frac.mWidth, 3.5);
    EXPECT_DOUBLE_EQ(frac.mHeight, 2.75);
}

} // namespace
} // namespace Orvel::Test
