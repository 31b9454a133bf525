#pragma once

#include "engine/swtri/FixedMath.h"
#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Orvel {

namespace TriangleFillDetail {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideUnsigned;

// Interpolant slots: vertex colour a, r, g, b, then texel coordinates u, v.
enum Slot : int { kA = 0, kR, kG, kB, kU, kV, kSlotCount };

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

// The low 32 bits of a wide value, as the 32-bit interpolants keep them.
inline std::uint32_t Low32(Wide value) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<WideUnsigned>(value)));
}

} // namespace TriangleFillDetail

// Scan conversion shared by every fill routine. Vertices are sorted by y; rows from
// ceil(top y) up to but not including ceil(bottom y) are filled, and on each row the
// pixels from ceil(left x) up to but not including ceil(right x): sample points lie on
// integer coordinates, top and left edges are in, bottom and right edges out, so two
// triangles sharing an edge cover each pixel along it once. Edge and gradient set-up is
// done in wide integers, so no slope can overflow; spans are further held within the
// vertices' x range, which keeps a nearly flat edge from writing outside the triangle's box.
//
// Step is the pixel policy: kVertexColour and kTextured say which interpolants it reads,
// kTintVertices asks for the vertex colours to be multiplied by the tint once per triangle,
// and Pixel(destination, interpolants) does the work on one covered pixel; a policy that
// has Span(destination, count, interpolants, steps) takes whole spans instead.
template <class Step>
void FillTriangle(const FixedVertex* triangle, void* pixels, std::uint32_t pitch, const RasterTexture* texture,
                  const RasterColor* color) {
    using namespace TriangleFillDetail;
    constexpr int kFirst = Step::kVertexColour ? kA : kU;
    constexpr int kLast = Step::kTextured ? kSlotCount : kU;

    FixedVertex t = triangle[0];
    FixedVertex m = triangle[1];
    FixedVertex b = triangle[2];
    if (t.y > m.y)
        std::swap(t, m);
    if (m.y > b.y)
        std::swap(m, b);
    if (t.y > m.y)
        std::swap(t, m);

    if constexpr (Step::kTintVertices) {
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
    if (yTop >= yBot) {
        return;
    }

    const std::int64_t minX = FixedCeil(std::min({t.x, m.x, b.x}));
    const std::int64_t maxX = FixedCeil(std::max({t.x, m.x, b.x}));

    // Long edge, top to bottom.
    const Wide invLong = (Wide{1} << 48) / (static_cast<std::int64_t>(b.y) - t.y);
    const std::int64_t dxLong = static_cast<std::int64_t>(((Wide{b.x} - t.x) * invLong) >> 32);
    std::uint32_t dkLong[kSlotCount] = {};
    for (int k = kFirst; k < kLast; ++k) {
        dkLong[k] = Low32(((Wide{Channel(b, k)} - Channel(t, k)) * invLong) >> 32);
    }

    const std::int64_t midOffset = static_cast<std::int64_t>(m.y) - t.y;
    const std::int64_t xLongMid = t.x + static_cast<std::int64_t>((Wide{midOffset} * dxLong) >> 16);
    if (xLongMid == m.x) {
        return;
    }
    const bool longIsLeft = xLongMid < m.x;

    const std::int64_t pre = (static_cast<std::int64_t>(yTop) << 16) - t.y;
    std::int64_t xLong = t.x + static_cast<std::int64_t>((Wide{dxLong} * pre) >> 16);
    std::uint32_t kLong[kSlotCount] = {};
    std::uint32_t dkdx[kSlotCount] = {};
    const Wide invDx = (Wide{1} << 48) / (static_cast<std::int64_t>(m.x) - xLongMid);
    for (int k = kFirst; k < kLast; ++k) {
        const std::int32_t step = static_cast<std::int32_t>(dkLong[k]);
        kLong[k] = static_cast<std::uint32_t>(Channel(t, k)) + Low32((Wide{step} * pre) >> 16);
        const Wide atMid = Wide{Channel(t, k)} + ((Wide{midOffset} * step) >> 16);
        dkdx[k] = Low32(((Wide{Channel(m, k)} - atMid) * invDx) >> 32);
    }

    const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(pitch >> 2);
    std::uint32_t* row = static_cast<std::uint32_t*>(pixels) + static_cast<std::ptrdiff_t>(yTop) * rowStep;
    Step step(texture, color);

    auto fillRows = [&](std::int32_t rows, std::int64_t xShort, std::int64_t dxShort) {
        for (; rows > 0; --rows) {
            std::int64_t xl = FixedCeil(longIsLeft ? xLong : xShort);
            std::int64_t xr = FixedCeil(longIsLeft ? xShort : xLong);
            xl = std::clamp(xl, minX, maxX);
            xr = std::clamp(xr, minX, maxX);
            const std::int64_t count = (xr - xl) >> 16;
            if (count > 0) {
                std::uint32_t k[kSlotCount] = {};
                for (int s = kFirst; s < kLast; ++s) {
                    k[s] = kLong[s] + Low32((Wide{static_cast<std::int32_t>(dkdx[s])} * (xl - xLong)) >> 16);
                }
                std::uint32_t* dst = row + (xl >> 16);
                if constexpr (requires { step.Span(dst, count, k, dkdx); }) {
                    step.Span(dst, count, k, dkdx);
                } else {
                    for (std::int64_t n = 0; n < count; ++n) {
                        step.Pixel(dst + n, k);
                        for (int s = kFirst; s < kLast; ++s) {
                            k[s] += dkdx[s];
                        }
                    }
                }
            }
            xLong += dxLong;
            xShort += dxShort;
            for (int s = kFirst; s < kLast; ++s) {
                kLong[s] += dkLong[s];
            }
            row += rowStep;
        }
    };

    if (yMid > yTop) {
        const Wide inv = (Wide{1} << 48) / (static_cast<std::int64_t>(m.y) - t.y);
        const std::int64_t dxShort = static_cast<std::int64_t>(((Wide{m.x} - t.x) * inv) >> 32);
        const std::int64_t xShort = t.x + static_cast<std::int64_t>((Wide{dxShort} * pre) >> 16);
        fillRows(yMid - yTop, xShort, dxShort);
    }
    if (yBot > yMid) {
        const Wide inv = (Wide{1} << 48) / (static_cast<std::int64_t>(b.y) - m.y);
        const std::int64_t dxShort = static_cast<std::int64_t>(((Wide{b.x} - m.x) * inv) >> 32);
        const std::int64_t pre2 = (static_cast<std::int64_t>(yMid) << 16) - m.y;
        const std::int64_t xShort = m.x + static_cast<std::int64_t>((Wide{dxShort} * pre2) >> 16);
        fillRows(yBot - yMid, xShort, dxShort);
    }
}

} // namespace Orvel
