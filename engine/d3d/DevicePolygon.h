#pragma once

#include "engine/d3d/DeviceVertex.h"
#include "engine/graphics/Direct3DTypes.h"

#include <array>
#include <cstddef>

namespace Orvel {

// A convex polygon of device vertices, as a triangle becomes when it is clipped: three
// planes in clip space and four on the screen add at most seven corners.
class DevicePolygon {
public:
    static constexpr std::size_t kCapacity = 16;

    void Clear() { mCount = 0; }
    void Add(const DeviceVertex& vertex) {
        if (mCount < kCapacity) {
            mVertices[mCount++] = vertex;
        }
    }
    std::size_t Count() const { return mCount; }
    DeviceVertex& operator[](std::size_t i) { return mVertices[i]; }
    const DeviceVertex& operator[](std::size_t i) const { return mVertices[i]; }

    // Keeps the part in front of the eye (w above a small bound) and between the near and
    // the far plane, 0 <= z <= w; a vertex on either plane stays (the interface lies on
    // the far plane, and the transform's rounding must not cut it away).
    void ClipToDepth();
    // Keeps z between 0 and 1 for pre-transformed vertices, both bounds included.
    void ClipToScreenDepth();
    // Divides by w and maps onto the viewport.
    void Project(const D3D::Viewport& viewport);
    // Keeps the part inside left <= x <= right and top <= y <= bottom.
    void ClipToRect(float left, float top, float right, float bottom);
    // Twice the signed area on the screen: positive when the corners run clockwise as seen
    // on the screen (y down).
    float SignedArea() const;

private:
    template <class Distance>
    void ClipByPlane(Distance distance);

    std::array<DeviceVertex, kCapacity> mVertices{};
    std::size_t mCount = 0;
};

} // namespace Orvel
