/*
 * Clips a convex polygon and maps it from clip space to the screen, working in place on its corner
 * list. Each clip is a run of ClipByPlane calls that differ only in the distance function.
 * Clip-space corners need ClipToDepth before Project, which divides by w; ClipToRect and
 * SignedArea work on the screen coordinates that follow.
 */
#include "engine/d3d/DevicePolygon.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

// Walks the edges in order, keeping corners at distance zero or more and adding a cut where an
// edge changes sides. The result is built apart because the last edge still reads corner 0.
template <class Distance>
void DevicePolygon::ClipByPlane(Distance distance) {
    if (mCount == 0) {
        return;
    }
    DevicePolygon out;
    for (std::size_t i = 0; i < mCount; ++i) {
        const DeviceVertex& current = mVertices[i];
        const DeviceVertex& next = mVertices[(i + 1) % mCount];
        const float dc = distance(current);
        const float dn = distance(next);
        const bool currentIn = dc >= 0.0f;
        const bool nextIn = dn >= 0.0f;
        if (currentIn) {
            out.Add(current);
        }
        if (currentIn != nextIn) {
            // One distance is negative and the other is not, so the divisor is never zero: 3 and
            // -1 give 3 / 4 of the way to next.
            out.Add(LerpDeviceVertex(current, next, dc / (dc - dn)));
        }
    }
    *this = out;
}

void DevicePolygon::ClipToDepth() {
    constexpr float kMinimumW = 1.0e-6f;
    constexpr float kFarTolerance = 1.0e-6f;
    ClipByPlane([](const DeviceVertex& v) { return v.w - kMinimumW; });
    ClipByPlane([](const DeviceVertex& v) { return v.z; });
    ClipByPlane([](const DeviceVertex& v) { return v.w - v.z + kFarTolerance * std::fabs(v.w); });
}

void DevicePolygon::ClipToScreenDepth() {
    ClipByPlane([](const DeviceVertex& v) { return v.z; });
    ClipByPlane([](const DeviceVertex& v) { return 1.0f - v.z; });
}

void DevicePolygon::Project(const D3D::Viewport& viewport) {
    const float halfWidth = static_cast<float>(viewport.width) * 0.5f;
    const float halfHeight = static_cast<float>(viewport.height) * 0.5f;
    for (std::size_t i = 0; i < mCount; ++i) {
        DeviceVertex& v = mVertices[i];
        const float inverse = 1.0f / v.w;
        v.x = static_cast<float>(viewport.x) + (v.x * inverse + 1.0f) * halfWidth;
        // Clip-space y points up and screen y down: with height 480, y = w lands on viewport.y and
        // y = -w lands 480 below it.
        v.y = static_cast<float>(viewport.y) + (1.0f - v.y * inverse) * halfHeight;
        v.z = viewport.minZ + v.z * inverse * (viewport.maxZ - viewport.minZ);
        v.w = 1.0f;
    }
}

void DevicePolygon::ClipToRect(float left, float top, float right, float bottom) {
    ClipByPlane([left](const DeviceVertex& v) { return v.x - left; });
    ClipByPlane([top](const DeviceVertex& v) { return v.y - top; });
    ClipByPlane([right](const DeviceVertex& v) { return right - v.x; });
    ClipByPlane([bottom](const DeviceVertex& v) { return bottom - v.y; });
    // Cut corners land on the bounds up to rounding; hold them there so that no pixel
    // outside the rectangle is ever touched.
    for (std::size_t i = 0; i < mCount; ++i) {
        mVertices[i].x = std::clamp(mVertices[i].x, left, right);
        mVertices[i].y = std::clamp(mVertices[i].y, top, bottom);
    }
}

float DevicePolygon::SignedArea() const {
    float sum = 0.0f;
    for (std::size_t i = 0; i < mCount; ++i) {
        const DeviceVertex& p = mVertices[i];
        const DeviceVertex& q = mVertices[(i + 1) % mCount];
        sum += p.x * q.y - q.x * p.y;
    }
    // The corners (0,0), (1,0), (0,1) sum to 1, twice their area of one half.
    return sum;
}

} // namespace Orvel
