/*
 * Turns three 16.16 vertices into the start values and steps that FillTriangle walks row by row.
 * Local copies are put in y order and tinted if asked; the long edge is solved first, because its
 * x at the middle vertex's height decides the left side and the per-pixel gradients. The short
 * edges follow, one per half. The caller passes a freshly constructed TriangleEdges, since an
 * empty half is left unwritten and relies on its zero row count.
 */
#include "engine/swtri/TriangleFill.h"

namespace Orvel::TriangleFillDetail {

namespace {

inline std::int32_t Channel(const FixedVertex& vertex, int slot) {
    switch (slot) {
        case kA:
            return vertex.a;
        case kR:
            return vertex.r;
        case kG:
            return vertex.g;
        case kB:
            return vertex.b;
        case kU:
            return vertex.u;
        default:
            return vertex.v;
    }
}

} // namespace

bool SetUpTriangleEdges(const FixedVertex* triangle, const RasterColor* color, bool tintVertices, int first, int last,
                        TriangleEdges& edges) {
    FixedVertex t = triangle[0];
    FixedVertex m = triangle[1];
    FixedVertex b = triangle[2];
    if (t.y > m.y)
        std::swap(t, m);
    if (m.y > b.y)
        std::swap(m, b);
    if (t.y > m.y)
        std::swap(t, m);

    if (tintVertices) {
        // The shift by 8 makes a tint of 128 exactly half and 255 slightly under full. Unsigned
        // arithmetic has room for 0xFF0000 * 255, which would overflow a signed 32-bit product.
        for (FixedVertex* vertex : {&t, &m, &b}) {
            vertex->a = static_cast<std::int32_t>(
                (static_cast<std::uint32_t>(vertex->a) * static_cast<std::uint32_t>(color->a)) >> 8);
            vertex->r = static_cast<std::int32_t>(
                (static_cast<std::uint32_t>(vertex->r) * static_cast<std::uint32_t>(color->r)) >> 8);
            vertex->g = static_cast<std::int32_t>(
                (static_cast<std::uint32_t>(vertex->g) * static_cast<std::uint32_t>(color->g)) >> 8);
            vertex->b = static_cast<std::int32_t>(
                (static_cast<std::uint32_t>(vertex->b) * static_cast<std::uint32_t>(color->b)) >> 8);
        }
    }

    const std::int32_t yTop = FixedCeilToInt(t.y);
    const std::int32_t yMid = FixedCeilToInt(m.y);
    const std::int32_t yBot = FixedCeilToInt(b.y);
    // A triangle from y 1.2 to 1.8 has both ends rounded up to 2 and covers no row. Getting past
    // this test also means b.y > t.y, so invLong has a nonzero divisor.
    if (yTop >= yBot) {
        return false;
    }
    edges.yTop = yTop;
    edges.minX = FixedCeil(std::min({t.x, m.x, b.x}));
    edges.maxX = FixedCeil(std::max({t.x, m.x, b.x}));

    // Long edge, top to bottom.
    const Wide invLong = (Wide{1} << 48) / (static_cast<std::int64_t>(b.y) - t.y);
    // With 2.0 across and 4.0 down, invLong is 2^30, the product 2^47 and the shifted result
    // 0x8000, a 16.16 slope of 0.5.
    const std::int64_t dxLong = static_cast<std::int64_t>(((Wide{b.x} - t.x) * invLong) >> 32);
    edges.dxLong = dxLong;
    for (int k = first; k < last; ++k) {
        edges.dkLong[k] = Low32(((Wide{Channel(b, k)} - Channel(t, k)) * invLong) >> 32);
    }

    const std::int64_t midOffset = static_cast<std::int64_t>(m.y) - t.y;
    const std::int64_t xLongMid = t.x + static_cast<std::int64_t>((Wide{midOffset} * dxLong) >> 16);
    // The middle vertex lies on the long edge, so there is no width to fill and invDx would divide
    // by zero.
    if (xLongMid == m.x) {
        return false;
    }
    edges.longIsLeft = xLongMid < m.x;

    // Distance from the top vertex down to the first sample row: 0.75 when t.y is 1.25.
    const std::int64_t pre = (static_cast<std::int64_t>(yTop) << 16) - t.y;
    edges.xLong = t.x + static_cast<std::int64_t>((Wide{dxLong} * pre) >> 16);
    const Wide invDx = (Wide{1} << 48) / (static_cast<std::int64_t>(m.x) - xLongMid);
    for (int k = first; k < last; ++k) {
        const std::int32_t step = static_cast<std::int32_t>(edges.dkLong[k]);
        edges.kLong[k] = static_cast<std::uint32_t>(Channel(t, k)) + Low32((Wide{step} * pre) >> 16);
        const Wide atMid = Wide{Channel(t, k)} + ((Wide{midOffset} * step) >> 16);
        // Numerator and divisor both run from the long edge to the middle vertex, so the step is
        // per pixel rightwards whichever side that vertex is on.
        edges.dkdx[k] = Low32(((Wide{Channel(m, k)} - atMid) * invDx) >> 32);
    }

    if (yMid > yTop) {
        const Wide inv = (Wide{1} << 48) / (static_cast<std::int64_t>(m.y) - t.y);
        TriangleEdges::Half& half = edges.halves[0];
        half.rows = yMid - yTop;
        half.dxShort = static_cast<std::int64_t>(((Wide{m.x} - t.x) * inv) >> 32);
        half.xShort = t.x + static_cast<std::int64_t>((Wide{half.dxShort} * pre) >> 16);
    }
    if (yBot > yMid) {
        const Wide inv = (Wide{1} << 48) / (static_cast<std::int64_t>(b.y) - m.y);
        TriangleEdges::Half& half = edges.halves[1];
        half.rows = yBot - yMid;
        half.dxShort = static_cast<std::int64_t>(((Wide{b.x} - m.x) * inv) >> 32);
        // Only the short edge restarts at the middle vertex; the long edge runs on through both
        // halves.
        const std::int64_t pre2 = (static_cast<std::int64_t>(yMid) << 16) - m.y;
        half.xShort = m.x + static_cast<std::int64_t>((Wide{half.dxShort} * pre2) >> 16);
    }
    return true;
}

} // namespace Orvel::TriangleFillDetail
