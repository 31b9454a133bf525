#pragma once

#include "engine/graphics/FloatPoint.h"

#include <vector>

// The motion path of a key's translation: Catmull-Rom points (none, or at least 4), the
// length of each segment and their sum.
struct sKeyPath {
    std::vector<Orvel::FloatPoint> points;
    std::vector<float> lengths;
    float totalLength = 0.0f;
};

// Appends a point; from the fourth on, the segment it completes gets its length.
void AddPathPoint(sKeyPath& path, const Orvel::FloatPoint& point);
// The point at parameter t (clamped to 0..1) along the path.
Orvel::FloatPoint EvaluatePath(const sKeyPath& path, float t);
