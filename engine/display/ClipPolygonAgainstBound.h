#pragma once

#include "engine/display/D3DVertexList.h"
#include "engine/display/Vertex3D.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/TLVertex.h"

#include <cstdint>

namespace Orvel {

class Direct3DRenderer;

// Which side of a bound a clip pass keeps.
enum class ClipSide {
    KeepAtLeast, // component >= bound: a vertex on the bound stays
    KeepBelow,   // component < bound: a vertex on the bound is cut away
};

// Components of a TLVertex: 0 x, 1 y, 2 z, 3 u, 4 v; any other reads 0.
float GetTLVertexComponent(const TLVertex& vertex, std::int32_t component);
// Components of a Vertex3D: 0 x, 1 y, 2 z, 3 u, 4 v, 5 u2, 6 v2; any other reads 0.
float GetVertex3DComponent(const Vertex3D& vertex, std::int32_t component);
// The vertex at t from `from` to `to`: positions and texture coordinates linear; colour
// bytes linear and truncated toward zero when the two colours differ; the rest from `from`.
TLVertex InterpolateTLVertex(const TLVertex& from, const TLVertex& to, float t);
Vertex3D InterpolateVertex3D(const Vertex3D& from, const Vertex3D& to, float t);

// Appends to `out` the edge's share of the polygon cut at the bound.
template <ClipSide kSide, class Vertex>
void ClipEdgeAgainstBound(std::int32_t component, float bound, const Vertex& previous, const Vertex& current,
                          D3DVertexList<Vertex>& out);

// Appends to `out` (which the caller clears) the polygon cut to the inside of the bound; the
// edges are visited from the closing one (last to first) on.
template <ClipSide kSide, class Vertex>
void ClipPolygonAgainstBound(std::int32_t component, float bound, const D3DVertexList<Vertex>& in,
                             D3DVertexList<Vertex>& out);

// The four texture-space passes (u >= 0, v >= 0, u < 1, v < 1), the result left in the
// polygon given.
void ClipTLPolygonToTexture(D3DVertexList<TLVertex>& polygon);
void ClipVertex3DPolygonToTexture(D3DVertexList<Vertex3D>& polygon);

// The polygon cut to the bounds (x at least their left, y at least their top, x below their
// right, y below their bottom), the area a draw over the whole target covers, and drawn as one
// fan when more than two corners remain. The polygon given is not changed.
void CutAndDrawTLPolygon(Direct3DRenderer& renderer, const Rect& bounds, const D3DVertexList<TLVertex>& polygon);

// The same kept to the clip by the device's scissor: a polygon cut by the clip's edge would be
// filled from the cut corners' rounded attributes, a level off the whole draw's.
void ClipAndDrawTLPolygon(Direct3DRenderer& renderer, const Rect& clip, const Rect& bounds,
                          const D3DVertexList<TLVertex>& polygon);

} // namespace Orvel
