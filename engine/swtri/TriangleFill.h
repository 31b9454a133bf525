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

// The low 32 bits of a wide value, as the 32-bit interpolants keep them.
inline std::uint32_t Low32(Wide value) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<WideUnsigned>(value)));
}

// The destination's pixel word of a policy: its DestinationPixel, 32-bit when it names none.
template <class Step>
struct DestinationPixelOf {
    using Type = std::uint32_t;
};

template <class Step>
requires requires {
    typename Step::DestinationPixel;
}
struct DestinationPixelOf<Step> {
    using Type = typename Step::DestinationPixel;
};

// A triangle's edges and gradients as its rows need them. The set-up does not depend on the
// pixel policy, so it is compiled once rather than once per fill routine.
struct TriangleEdges {
    std::int32_t yTop = 0;
    std::int64_t minX = 0;
    std::int64_t maxX = 0;
    // The long edge (top to bottom vertex) and the interpolants along it.
    std::int64_t xLong = 0;
    std::int64_t dxLong = 0;
    std::uint32_t kLong[kSlotCount] = {};
    std::uint32_t dkLong[kSlotCount] = {};
    // The interpolants' step from one pixel to the next on a row.
    std::uint32_t dkdx[kSlotCount] = {};
    bool longIsLeft = false;
    // The short edges: top to middle vertex, then middle to bottom; rows 0 when a half is empty.
    struct Half {
        std::int32_t rows = 0;
        std::int64_t xShort = 0;
        std::int64_t dxShort = 0;
    };
    Half halves[2];
};

// Sorts the vertices by y, multiplies their colours by the tint when asked, and sets up the
// edges and the gradients of the interpolant slots [first, last). False when no pixel is covered.
bool SetUpTriangleEdges(const FixedVertex* triangle, const RasterColor* color, bool tintVertices, int first, int last,
                        TriangleEdges& edges);

} // namespace TriangleFillDetail

// Scan conversion shared by every fill routine. Vertices are sorted by y; rows from
// ceil(top y) up to but not including ceil(bottom y) are filled, and on each row the
// pixels from ceil(left x) up to but not including ceil(right x): sample points lie on
// integer coordinates, top and left edges are in, bottom and right edges out, so two
// triangles sharing an edge cover each pixel along it once. Edge and gradient set-up is
// done in wide integers, so no slope can overflow; spans are further held within the
// vertices' x range, which keeps a nearly flat edge from writing outside the triangle's box.
//
// Step is the pixel policy: DestinationPixel is the destination's pixel word (32-bit when
// the policy names none; rows are pitch / its size words apart, so a spare byte at a row's
// end is dropped), kVertexColour
// and kTextured say which interpolants it reads, kTintVertices asks for the vertex colours
// to be multiplied by the tint once per triangle, and Pixel(destination, interpolants)
// does the work on one covered pixel; a policy that has Span(destination, count,
// interpolants, steps) takes whole spans instead.
template <class Step>
void FillTriangle(const FixedVertex* triangle, void* pixels, std::uint32_t pitch, const RasterTexture* texture,
                  const RasterColor* color) {
    using namespace TriangleFillDetail;
    using DestinationPixel = typename DestinationPixelOf<Step>::Type;
    constexpr int kFirst = Step::kVertexColour ? kA : kU;
    constexpr int kLast = Step::kTextured ? kSlotCount : kU;

    TriangleEdges edges;
    if (!SetUpTriangleEdges(triangle, color, Step::kTintVertices, kFirst, kLast, edges)) {
        return;
    }
    const std::int64_t minX = edges.minX;
    const std::int64_t maxX = edges.maxX;
    const bool longIsLeft = edges.longIsLeft;
    const std::int64_t dxLong = edges.dxLong;
    std::int64_t xLong = edges.xLong;

    const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(pitch / sizeof(DestinationPixel));
    DestinationPixel* row = static_cast<DestinationPixel*>(pixels) + static_cast<std::ptrdiff_t>(edges.yTop) * rowStep;
    Step step(texture, color);

    // Both halves run through the one loop, so each routine holds a single copy of its pixel work.
    for (const TriangleEdges::Half& half : edges.halves) {
        std::int64_t xShort = half.xShort;
        for (std::int32_t rows = half.rows; rows > 0; --rows) {
            std::int64_t xl = FixedCeil(longIsLeft ? xLong : xShort);
            std::int64_t xr = FixedCeil(longIsLeft ? xShort : xLong);
            xl = std::clamp(xl, minX, maxX);
            xr = std::clamp(xr, minX, maxX);
            const std::int64_t count = (xr - xl) >> 16;
            if (count > 0) {
                std::uint32_t k[kSlotCount] = {};
                for (int s = kFirst; s < kLast; ++s) {
                    k[s] =
                        edges.kLong[s] + Low32((Wide{static_cast<std::int32_t>(edges.dkdx[s])} * (xl - xLong)) >> 16);
                }
                DestinationPixel* dst = row + (xl >> 16);
                if constexpr (requires { step.Span(dst, count, k, edges.dkdx); }) {
                    step.Span(dst, count, k, edges.dkdx);
                } else {
                    for (std::int64_t n = 0; n < count; ++n) {
                        step.Pixel(dst + n, k);
                        for (int s = kFirst; s < kLast; ++s) {
                            k[s] += edges.dkdx[s];
                        }
                    }
                }
            }
            xLong += dxLong;
            xShort += half.dxShort;
            for (int s = kFirst; s < kLast; ++s) {
                edges.kLong[s] += edges.dkLong[s];
            }
            row += rowStep;
        }
    }
}

} // namespace Orvel
