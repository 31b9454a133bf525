/*
 * Takes a vertex array from the caller to screen-space primitives, ready for filling.
 * DrawPrimitive checks the call, reads and transforms the vertices into mVertices, builds the
 * pipeline from them, and then hands points, lines or triangles on one by one. DrawTriangle clips,
 * projects and culls in the shared scratch polygon mClipped before FillPolygon runs. Points and
 * lines go through ToScreen instead, which accepts or rejects a vertex whole. Because the scratch
 * members are reused from call to call, two draws on one device must not overlap.
 */
#include "engine/d3d/SoftwareDirect3DDevice.h"

#include "engine/swtri/TriangleFill.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Orvel {

namespace {

// Checks position only; colours and texture coordinates are not looked at.
bool Finite(const DeviceVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Whether the polygon's box comes near the window: a pixel it covers lies within one pixel of
// its box, so one that stays farther away covers none of the window's.
bool PolygonMeetsWindow(const DevicePolygon& polygon, const FillWindow& window) {
    // An empty window has no pixels, yet the widened comparison below could still accept a box
    // around it.
    if (window.left >= window.right || window.top >= window.bottom) {
        return false;
    }
    float minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (std::size_t i = 1; i < polygon.Count(); ++i) {
        minX = std::min(minX, polygon[i].x);
        maxX = std::max(maxX, polygon[i].x);
        minY = std::min(minY, polygon[i].y);
        maxY = std::max(maxY, polygon[i].y);
    }
    // With window.left at 10, a box ending at x = 9.5 passes (10.5 > 10) and one ending at 9.0
    // does not (10.0 > 10 fails).
    return maxX + 1.0f > static_cast<float>(window.left) && minX - 1.0f < static_cast<float>(window.right) &&
           maxY + 1.0f > static_cast<float>(window.top) && minY - 1.0f < static_cast<float>(window.bottom);
}

// Multiplies the position as a row vector, so translation sits in row 3 of the matrix. The
// incoming w is ignored and taken as 1; all other attributes are carried over by the copy.
DeviceVertex Transform(const DeviceVertex& in, const D3D::Matrix& m) {
    DeviceVertex out = in;
    const float x = in.x, y = in.y, z = in.z;
    out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    out.w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    return out;
}

} // namespace

std::int32_t SoftwareDirect3DDevice::DrawPrimitive(std::uint32_t type, std::uint32_t vertexFormat, const void* vertices,
                                                   std::uint32_t count, std::uint32_t flags) {
    auto logged = [&](std::int32_t result) { return Log("DrawPrimitive", {type, vertexFormat, count, flags}, result); };
    // The order of the checks decides which error a call with several faults reports: scene, then
    // type, format and pointer.
    if (!mInScene) {
        return logged(D3D::kErrSceneNotInScene);
    }
    if (type < D3D::kPointList || type > D3D::kTriangleFan) {
        return logged(D3D::kErrInvalidPrimitiveType);
    }
    const std::optional<VertexLayout> layout = VertexLayout::FromFormat(vertexFormat);
    if (!layout) {
        return logged(D3D::kErrInvalidVertexType);
    }
    // A null pointer is accepted with a count of zero, since nothing is read then.
    if (vertices == nullptr && count > 0) {
        return logged(D3D::kErrInvalidParams);
    }
    const bool pretransformed = layout->PreTransformed();
    mVertices.clear();
    mVertices.reserve(count);
    const D3D::Matrix transform = pretransformed ? D3D::Matrix{} : mWorld * mView * mProjection;
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    for (std::uint32_t i = 0; i < count; ++i) {
        const DeviceVertex v = layout->Read(bytes, i);
        mVertices.push_back(pretransformed ? v : Transform(v, transform));
    }
    if (count == 0) {
        return logged(D3D::kOk);
    }
    BuildPipeline(mVertices, pretransformed);

    // Must follow BuildPipeline, because the shortcut inspects the sampled stages of mPipeline. A
    // false result means nothing was drawn and the triangles below do the work.
    if (pretransformed && FillUprightQuad(type)) {
        return logged(D3D::kOk);
    }
    const std::size_t n = mVertices.size();
    const auto& v = mVertices;
    switch (type) {
        case D3D::kPointList:
            for (const DeviceVertex& point : v) {
                DrawPoint(point, pretransformed);
            }
            break;
        case D3D::kLineList:
            for (std::size_t i = 0; i + 1 < n; i += 2) {
                DrawLine(v[i], v[i + 1], pretransformed);
            }
            break;
        case D3D::kLineStrip:
            for (std::size_t i = 0; i + 1 < n; ++i) {
                DrawLine(v[i], v[i + 1], pretransformed);
            }
            break;
        case D3D::kTriangleList:
            // Leftover vertices are dropped: seven give triangles 0-1-2 and 3-4-5.
            for (std::size_t i = 0; i + 2 < n; i += 3) {
                DrawTriangle(v[i], v[i + 1], v[i + 2], pretransformed, false);
            }
            break;
        case D3D::kTriangleStrip:
            for (std::size_t i = 0; i + 2 < n; ++i) {
                DrawTriangle(v[i], v[i + 1], v[i + 2], pretransformed, (i & 1u) != 0);
            }
            break;
        case D3D::kTriangleFan:
            // Five vertices give 0-1-2, 0-2-3 and 0-3-4, all sharing the first corner.
            for (std::size_t i = 1; i + 1 < n; ++i) {
                DrawTriangle(v[0], v[i], v[i + 1], pretransformed, false);
            }
            break;
        default:
            break;
    }
    return logged(D3D::kOk);
}

void SoftwareDirect3DDevice::DrawTriangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                                          bool pretransformed, bool oddInStrip) {
    // One non-finite corner drops the whole triangle, as clipping against it would yield
    // meaningless positions.
    if (!Finite(a) || !Finite(b) || !Finite(c)) {
        return;
    }
    DevicePolygon& polygon = mClipped; // reused: a polygon is a sizeable object to set up per triangle
    polygon.Clear();
    // Odd triangles of a strip run the other way round; swapping two corners keeps every
    // triangle of the strip facing the same way for culling.
    polygon.Add(oddInStrip ? b : a);
    polygon.Add(oddInStrip ? a : b);
    polygon.Add(c);
    if (pretransformed) {
        polygon.ClipToScreenDepth();
    } else {
        // Depth is cut while the corners still carry their untouched w, ahead of Project; the
        // rectangle cut has to wait until positions are in pixels.
        polygon.ClipToDepth();
        polygon.Project(mViewport);
    }
    // Cut to the view only, whatever the scissor: a polygon cut by the scissor's edge would be
    // filled from the cut corners' rounded attributes, a level off the whole draw's here and there.
    const auto [left, top, right, bottom] = ViewRect();
    polygon.ClipToRect(left, top, right, bottom);
    // Clipping may leave no corners at all, and the code below reads polygon[0] unconditionally.
    if (polygon.Count() < 3) {
        return;
    }
    const float area = polygon.SignedArea();
    const std::uint32_t cull = mRenderStates[D3D::kCullMode];
    // Zero area is dropped in every cull mode. Otherwise the sign decides: a polygon of area 12 is
    // dropped by kCullClockwise and kept by kCullCounterClockwise.
    if (area == 0.0f || (cull == D3D::kCullCounterClockwise && area < 0.0f) ||
        (cull == D3D::kCullClockwise && area > 0.0f)) {
        return;
    }
    if (mRenderStates[D3D::kScissorTestEnable] == 0) {
        FillPolygon(polygon, nullptr);
        return;
    }
    const auto [drawLeft, drawTop, drawRight, drawBottom] = DrawRect();
    const FillWindow window{static_cast<std::int32_t>(drawLeft), static_cast<std::int32_t>(drawTop),
                            static_cast<std::int32_t>(drawRight), static_cast<std::int32_t>(drawBottom)};
    if (!PolygonMeetsWindow(polygon, window)) {
        return;
    }
    FillPolygon(polygon, &window);
}

// Moves a point or line end to screen space in place, returning false with the vertex unchanged if
// it lies outside the depth range. There is no clipping here, so DrawLine loses the entire line
// when either end fails.
bool SoftwareDirect3DDevice::ToScreen(DeviceVertex& vertex, bool pretransformed) const {
    if (!Finite(vertex)) {
        return false;
    }
    if (pretransformed) {
        if (vertex.z < 0.0f || vertex.z > 1.0f) {
            return false;
        }
    } else {
        // Tests depth before projection, where the range is 0 to w. The slack is relative, so at w
        // = 100 a z up to about 100.0001 still passes.
        if (vertex.w <= 1.0e-6f || vertex.z < 0.0f || vertex.z > vertex.w * (1.0f + 1.0e-6f)) {
            return false;
        }
        // A one-corner polygon lets points and lines share the viewport mapping that triangles
        // use.
        DevicePolygon single;
        single.Add(vertex);
        single.Project(mViewport);
        vertex = single[0];
    }
    return true;
}

} // namespace Orvel
