/*
 * Builds a path point by point and finds positions on it by travelled length. With n points there
 * are n - 3 segments, each running between the middle two of its four points.
 */
#include "game/objects/sKeyPath.h"

#include "game/objects/ObjectMath.h"

#include <algorithm>

void AddPathPoint(sKeyPath& path, const Orvel::FloatPoint& point) {
    path.points.push_back(point);
    const std::size_t n = path.points.size();
    if (n < 4)
        return;
    const auto& p = path.points;
    const Orvel::FloatPoint start = CatmullRom(p[n - 4], p[n - 3], p[n - 2], p[n - 1], 0.001f);
    // The length is an estimate: the distance covered in the first thousandth of the segment,
    // times 1000.
    const float length = 1000.0f * FloatPointDistance(start, p[n - 3]);
    path.lengths.push_back(length);
    path.totalLength += length;
}

Orvel::FloatPoint EvaluatePath(const sKeyPath& path, float t) {
    const auto& p = path.points;
    const std::size_t n = p.size();
    if (n < 4)
        return {};
    t = std::clamp(t, 0.0f, 1.0f);
    if (t == 0.0f)
        return CatmullRom(p[0], p[1], p[2], p[3], 0.0f);
    if (t == 1.0f)
        return CatmullRom(p[n - 4], p[n - 3], p[n - 2], p[n - 1], 1.0f);
    const float target = t * path.totalLength;
    float sum = 0.0f;
    std::size_t m = 0;
    // With lengths 10 and 30 and t 0.5 the target is 20; the loop ends with sum 40 and m 2, so u
    // is 1 - 20 / 30, a third into the second segment.
    while (m < path.lengths.size() && sum < target)
        sum += path.lengths[m++];
    if (m == 0)
        return CatmullRom(p[0], p[1], p[2], p[3], 0.0f);
    const float last = path.lengths[m - 1];
    const float u = last > 0.0f ? 1.0f - (sum - target) / last : 1.0f;
    return CatmullRom(p[m - 1], p[m], p[m + 1], p[m + 2], u);
}
