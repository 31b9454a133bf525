/*
 * Reduces a picture's ink to a convex polygon, and that polygon to a bounding box for a given
 * scale and angle. Build reads the rows, takes the outer ends of each row's ink and stores their
 * hull relative to the picture's centre. Turned works from the stored corners alone, so it needs
 * no pixels, but returns zeros until Build has found ink.
 */
#include "engine/graphics/InkOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvel {

namespace {

using Corner = std::pair<std::int64_t, std::int64_t>;

std::int64_t Cross(const Corner& o, const Corner& a, const Corner& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// Andrew's monotone chain: the hull's corners without the ones on a straight edge.
std::vector<Corner> ConvexHull(std::vector<Corner> points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // A blank picture gives no points; returning here also keeps rbegin() + 1 below from stepping
    // outside an empty vector.
    if (points.size() < 3)
        return points;
    std::vector<Corner> hull(2 * points.size());
    std::size_t k = 0;
    for (const Corner& p : points) {
        // Zero or less means the middle corner lies on the line to p or inside it, so it goes:
        // (0,0), (1,0), (2,0) gives 0 and drops (1,0).
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // Keeps the way back from popping the last corner of the first chain, which it starts from.
    const std::size_t lower = k + 1;
    for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], *it) <= 0)
            --k;
        hull[k++] = *it;
    }
    // The way back ends on the first point again, so that repeated corner is cut off.
    hull.resize(k - 1);
    return hull;
}

} // namespace

void InkOutline::Build(std::int32_t width, std::int32_t height, Ink ink, const RowReader& readRow) {
    mCorners.clear();
    if (width <= 0 || height <= 0)
        return;
    const std::uint32_t mask = ink == Ink::Colour ? 0x00FFFFFFu : 0xFF000000u;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    std::vector<Corner> points;
    for (std::int32_t y = 0; y < height; ++y) {
        readRow(y, row);
        const auto inked = [mask](std::uint32_t texel) { return (texel & mask) != 0; };
        const auto first = std::find_if(row.begin(), row.end(), inked);
        if (first == row.end())
            continue;
        const auto last = std::find_if(row.rbegin(), row.rend(), inked);
        // The texel squares of the row's ends, a texel wider on every side: a bilinear tap
        // reaches up to a texel from the sample.
        const std::int64_t left = first - row.begin() - 1;
        // Ink only at x = 3 gives left 2 and right 5: the texel's square 3 to 4, widened by one on
        // both sides.
        const std::int64_t right = row.rend() - last + 1;
        for (const std::int64_t x : {left, right}) {
            points.emplace_back(x, y - 1);
            points.emplace_back(x, y + 2);
        }
    }
    const float cx = static_cast<float>(width) / 2.0f;
    const float cy = static_cast<float>(height) / 2.0f;
    for (const Corner& c : ConvexHull(std::move(points)))
        mCorners.emplace_back(static_cast<float>(c.first) - cx, static_cast<float>(c.second) - cy);
}

InkOutline::Extents InkOutline::Turned(float scale, float angle) const {
    if (mCorners.empty())
        return {};
    // Matrix3x3::Rotate: x' = c x + s y, y' = -s x + c y.
    const float c = std::cos(angle) * scale;
    const float s = std::sin(angle) * scale;
    constexpr float kFar = std::numeric_limits<float>::infinity();
    Extents e{kFar, kFar, -kFar, -kFar};
    for (const auto& [x, y] : mCorners) {
        const float tx = c * x + s * y;
        const float ty = -s * x + c * y;
        e.left = std::min(e.left, tx);
        e.right = std::max(e.right, tx);
        e.top = std::min(e.top, ty);
        e.bottom = std::max(e.bottom, ty);
    }
    return e;
}

} // namespace Orvel
