/*
 * Cuts convex polygons against axis-aligned bounds, one bound per pass, in either screen or
 * texture space. A pass walks the polygon's edges and appends the surviving corners and the
 * crossing points to a second list, so a full cut alternates between two lists and clears each one
 * before it is written again. The same templates serve both vertex types through small overloads
 * that read a component by index and blend two vertices. The drawing functions at the end cut to
 * the target's bounds and send the rest to the device as a fan.
 */
#include "engine/display/ClipPolygonAgainstBound.h"

#include "engine/display/DeviceScissor.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DRenderer.h"

#include <cmath>

namespace Orvel {

namespace {

// Blends the four 8-bit channels separately, so nothing carries from one into the next. A channel
// going from 0 to 255 at t 0.5 gives 127.5, stored as 127. Equal colours return early and so stay
// exact.
std::uint32_t InterpolateColor(std::uint32_t from, std::uint32_t to, float t) {
    if (from == to) {
        return from;
    }
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto p = static_cast<float>((from >> shift) & 0xFFu);
        const auto q = static_cast<float>((to >> shift) & 0xFFu);
        out |= (static_cast<std::uint32_t>(std::trunc(p + (q - p) * t)) & 0xFFu) << shift;
    }
    return out;
}

float Lerp(float p, float q, float t) {
    return p + (q - p) * t;
}

// These overloads let the clip templates work on either vertex type; a further type needs its own
// Component and Interpolate.
float Component(const TLVertex& v, std::int32_t k) {
    return GetTLVertexComponent(v, k);
}
float Component(const Vertex3D& v, std::int32_t k) {
    return GetVertex3DComponent(v, k);
}
TLVertex Interpolate(const TLVertex& p, const TLVertex& c, float t) {
    return InterpolateTLVertex(p, c, t);
}
Vertex3D Interpolate(const Vertex3D& p, const Vertex3D& c, float t) {
    return InterpolateVertex3D(p, c, t);
}

template <ClipSide kSide>
bool Inside(float value, float bound) {
    if constexpr (kSide == ClipSide::KeepAtLeast) {
        return value >= bound;
    } else {
        return value < bound;
    }
}

// Four passes are an even number, so the result ends up back in the caller's list. Each target
// list is cleared first because a pass only appends, and input and output must be different lists
// because a pass reads one while it grows the other.
template <class Vertex>
void ClipToTexture(D3DVertexList<Vertex>& polygon) {
    D3DVertexList<Vertex> other;
    constexpr std::int32_t kU = 3;
    constexpr std::int32_t kV = 4;
    other.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(kU, 0.0f, polygon, other);
    polygon.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(kV, 0.0f, other, polygon);
    other.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepBelow>(kU, 1.0f, polygon, other);
    polygon.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepBelow>(kV, 1.0f, other, polygon);
}

} // namespace

float GetTLVertexComponent(const TLVertex& vertex, std::int32_t component) {
    switch (component) {
        case 0:
            return vertex.sx;
        case 1:
            return vertex.sy;
        case 2:
            return vertex.sz;
        case 3:
            return vertex.tu;
        case 4:
            return vertex.tv;
        default:
            return 0.0f;
    }
}

float GetVertex3DComponent(const Vertex3D& vertex, std::int32_t component) {
    switch (component) {
        case 0:
            return vertex.x;
        case 1:
            return vertex.y;
        case 2:
            return vertex.z;
        case 3:
            return vertex.u;
        case 4:
            return vertex.v;
        case 5:
            return vertex.u2;
        case 6:
            return vertex.v2;
        default:
            return 0.0f;
    }
}

TLVertex InterpolateTLVertex(const TLVertex& from, const TLVertex& to, float t) {
    TLVertex out = from;
    out.sx = Lerp(from.sx, to.sx, t);
    out.sy = Lerp(from.sy, to.sy, t);
    out.tu = Lerp(from.tu, to.tu, t);
    out.tv = Lerp(from.tv, to.tv, t);
    out.color = InterpolateColor(from.color, to.color, t);
    return out;
}

Vertex3D InterpolateVertex3D(const Vertex3D& from, const Vertex3D& to, float t) {
    Vertex3D out = from;
    out.x = Lerp(from.x, to.x, t);
    out.y = Lerp(from.y, to.y, t);
    out.z = Lerp(from.z, to.z, t);
    out.u = Lerp(from.u, to.u, t);
    out.v = Lerp(from.v, to.v, t);
    out.u2 = Lerp(from.u2, to.u2, t);
    out.v2 = Lerp(from.v2, to.v2, t);
    out.diffuse = InterpolateColor(from.diffuse, to.diffuse, t);
    return out;
}

// One step of the polygon walk. Inside to inside adds the current corner, inside to outside adds
// the crossing, outside to inside adds the crossing and then the current corner, and outside to
// outside adds nothing. The previous corner is not added here, since the edge that ended in it has
// handled it.
template <ClipSide kSide, class Vertex>
void ClipEdgeAgainstBound(std::int32_t component, float bound, const Vertex& previous, const Vertex& current,
                          D3DVertexList<Vertex>& out) {
    const float p = Component(previous, component);
    const float c = Component(current, component);
    const bool previousIn = Inside<kSide>(p, bound);
    const bool currentIn = Inside<kSide>(c, bound);
    if (previousIn != currentIn) {
        // One end is inside and the other is not, so p and c differ and the divisor is not zero.
        // With bound 10, p 4 and c 16, t is 6 / 12 = 0.5. Under KeepBelow, a corner exactly on the
        // bound counts as outside but returns as a crossing, with t 1 on the edge into it and t 0
        // on the edge out.
        const float t = (bound - p) / (c - p);
        out.PushBack(Interpolate(previous, current, t));
    }
    if (currentIn) {
        out.PushBack(current);
    }
}

template <ClipSide kSide, class Vertex>
void ClipPolygonAgainstBound(std::int32_t component, float bound, const D3DVertexList<Vertex>& in,
                             D3DVertexList<Vertex>& out) {
    const std::size_t n = in.Size();
    // A single corner has no edge, so the output simply gets nothing.
    if (n < 2) {
        return;
    }
    // Starting with the closing edge makes corner 0 the first one considered, so a polygon that
    // lies wholly inside comes out in its original order.
    ClipEdgeAgainstBound<kSide>(component, bound, in[n - 1], in[0], out);
    for (std::size_t i = 1; i < n; ++i) {
        ClipEdgeAgainstBound<kSide>(component, bound, in[i - 1], in[i], out);
    }
}

// The template bodies live in this source file and the header only declares them, so the
// combinations other files use are instantiated here. A new side or vertex type needs its own
// line.
template void ClipEdgeAgainstBound<ClipSide::KeepAtLeast, TLVertex>(std::int32_t, float, const TLVertex&,
                                                                    const TLVertex&, D3DVertexList<TLVertex>&);
template void ClipEdgeAgainstBound<ClipSide::KeepBelow, TLVertex>(std::int32_t, float, const TLVertex&, const TLVertex&,
                                                                  D3DVertexList<TLVertex>&);
template void ClipPolygonAgainstBound<ClipSide::KeepAtLeast, TLVertex>(std::int32_t, float,
                                                                       const D3DVertexList<TLVertex>&,
                                                                       D3DVertexList<TLVertex>&);
template void ClipPolygonAgainstBound<ClipSide::KeepBelow, TLVertex>(std::int32_t, float,
                                                                     const D3DVertexList<TLVertex>&,
                                                                     D3DVertexList<TLVertex>&);
template void ClipPolygonAgainstBound<ClipSide::KeepAtLeast, Vertex3D>(std::int32_t, float,
                                                                       const D3DVertexList<Vertex3D>&,
                                                                       D3DVertexList<Vertex3D>&);
template void ClipPolygonAgainstBound<ClipSide::KeepBelow, Vertex3D>(std::int32_t, float,
                                                                     const D3DVertexList<Vertex3D>&,
                                                                     D3DVertexList<Vertex3D>&);

void ClipTLPolygonToTexture(D3DVertexList<TLVertex>& polygon) {
    ClipToTexture(polygon);
}
void ClipVertex3DPolygonToTexture(D3DVertexList<Vertex3D>& polygon) {
    ClipToTexture(polygon);
}

// The scissor object is a named local so that it lives until the draw below has finished.
void ClipAndDrawTLPolygon(Direct3DRenderer& renderer, const Rect& clip, const Rect& bounds,
                          const D3DVertexList<TLVertex>& polygon) {
    const DeviceScissor scissor(renderer.GetDevice(), clip, bounds);
    CutAndDrawTLPolygon(renderer, bounds, polygon);
}

// The passes go a to b, b to a, a to b and b to a, which leaves the final polygon in a. Working on
// a copy keeps the caller's list unchanged.
void CutAndDrawTLPolygon(Direct3DRenderer& renderer, const Rect& bounds, const D3DVertexList<TLVertex>& polygon) {
    D3DVertexList<TLVertex> a(polygon);
    D3DVertexList<TLVertex> b;
    const auto left = static_cast<float>(bounds.mX);
    const auto top = static_cast<float>(bounds.mY);
    // The far edges are left plus width and top plus height: bounds at x 0 with width 640 cut at
    // 640.
    const auto right = static_cast<float>(bounds.mX + bounds.mWidth);
    const auto bottom = static_cast<float>(bounds.mY + bounds.mHeight);
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(0, left, a, b);
    a.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepAtLeast>(1, top, b, a);
    b.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepBelow>(0, right, a, b);
    a.Clear();
    ClipPolygonAgainstBound<ClipSide::KeepBelow>(1, bottom, b, a);
    // Fewer than three corners enclose no area, so a polygon wholly outside the bounds causes no
    // device call.
    if (a.Size() > 2) {
        renderer.CheckResult(renderer.GetDevice().DrawPrimitive(D3D::kTriangleFan, D3D::kFormatTLVertex, a.Data(),
                                                                static_cast<std::uint32_t>(a.Size()), 0),
                             "DrawPrimitive (Tri) 2");
    }
}

} // namespace Orvel
