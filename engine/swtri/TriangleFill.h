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

// The pixels a fill may touch: columns [left, right) of rows [top, bottom). A triangle filled
// through a window gives inside it exactly the pixels of the same triangle filled without one:
// edges and gradients come from the whole triangle, and rows and spans are only cut.
struct FillWindow {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

namespace TriangleFillDetail {

// Rows above the window are stepped over at once, by as much as the row loop would add.
inline void SkipRows(TriangleEdges& edges, std::int64_t& xShort, std::int64_t dxShort, std::int32_t rows, int first,
                     int last) {
    edges.xLong += edges.dxLong * rows;
    xShort += dxShort * rows;
    for (int s = first; s < last; ++s) {
        edges.kLong[s] += edges.dkLong[s] * static_cast<std::uint32_t>(rows);
    }
}

// One row's span from xl up to xr (16.16, whole pixels), the part of it inside the window when
// there is one.
template <class Step, int kFirst, int kLast, class DestinationPixel>
void FillSpan(Step& step, DestinationPixel* row, std::int64_t xl, std::int64_t xr, const TriangleEdges& edges,
              const FillWindow* window) {
    const std::int64_t count = (xr - xl) >> 16;
    // The part of the span inside the window, counted from its first pixel.
    std::int64_t first = 0;
    std::int64_t end = count;
    if (window != nullptr) {
        first = std::clamp(window->left - (xl >> 16), std::int64_t{0}, std::max(count, std::int64_t{0}));
        end = std::clamp(window->right - (xl >> 16), first, std::max(count, std::int64_t{0}));
    }
    if (end <= first) {
        return;
    }
    std::uint32_t k[kSlotCount] = {};
    for (int s = kFirst; s < kLast; ++s) {
        k[s] = edges.kLong[s] + Low32((Wide{static_cast<std::int32_t>(edges.dkdx[s])} * (xl - edges.xLong)) >> 16);
    }
    DestinationPixel* dst = row + (xl >> 16);
    if constexpr (requires { step.SpanPart(dst, count, k, edges.dkdx, first, end); }) {
        step.SpanPart(dst, count, k, edges.dkdx, first, end);
    } else {
        // Each pixel's interpolants are the span start's plus its steps, so a cut span starts
        // where the whole one reaches its first pixel.
        for (int s = kFirst; s < kLast; ++s) {
            k[s] += edges.dkdx[s] * static_cast<std::uint32_t>(first);
        }
        dst += first;
        if constexpr (requires { step.Span(dst, end - first, k, edges.dkdx); }) {
            step.Span(dst, end - first, k, edges.dkdx);
        } else {
            for (std::int64_t n = first; n < end; ++n) {
                step.Pixel(dst++, k);
                for (int s = kFirst; s < kLast; ++s) {
                    k[s] += edges.dkdx[s];
                }
            }
        }
    }
}

} // namespace TriangleFillDetail

// Scan conversion shared by every fill routine. Vertices are sorted by y; rows from
// ceil(top y) up to but not including ceil(bottom y) are filled, and on each row the
// pixels from ceil(left x) up to but not including ceil(right x): sample points lie on
// integer coordinates, top and left edges are in, bottom and right edges out, so two
// triangles sharing an edge cover each pixel along it once. Edge and gradient set-up is
// done in wide integers, so no slope can overflow; spans are further held within the
// vertices' x range, which keeps a nearly flat edge from writing outside the triangle's box.
// With a window only the pixels inside it are filled.
//
// Step is the pixel policy: DestinationPixel is the destination's pixel word (32-bit when
// the policy names none; rows are pitch / its size words apart, so a spare byte at a row's
// end is dropped), kVertexColour
// and kTextured say which interpolants it reads, kTintVertices asks for the vertex colours
// to be multiplied by the tint once per triangle, and Pixel(destination, interpolants)
// does the work on one covered pixel; a policy that has Span(destination, count,
// interpolants, steps) takes whole spans instead, and one that has SpanPart(destination,
// count, interpolants, steps, first, end) takes a whole span's start with the part [first,
// end) of it to fill.
template <class Step>
void FillTriangle(const FixedVertex* triangle, void* pixels, std::uint32_t pitch, const RasterTexture* texture,
                  const RasterColor* color, const FillWindow* window = nullptr) {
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

    const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(pitch / sizeof(DestinationPixel));
    DestinationPixel* row = static_cast<DestinationPixel*>(pixels) + static_cast<std::ptrdiff_t>(edges.yTop) * rowStep;
    Step step(texture, color);
    std::int32_t y = edges.yTop;

    // Both halves run through the one loop, so each routine holds a single copy of its pixel work.
    for (const TriangleEdges::Half& half : edges.halves) {
        std::int64_t xShort = half.xShort;
        std::int32_t rows = half.rows;
        if (window != nullptr && rows > 0) {
            const std::int32_t above = std::clamp(window->top - y, 0, rows);
            SkipRows(edges, xShort, half.dxShort, above, kFirst, kLast);
            row += rowStep * above;
            y += above;
            rows = std::min(rows - above, std::max(window->bottom - y, 0));
        }
        for (; rows > 0; --rows) {
            const std::int64_t xl = FixedCeil(longIsLeft ? edges.xLong : xShort);
            const std::int64_t xr = FixedCeil(longIsLeft ? xShort : edges.xLong);
            FillSpan<Step, kFirst, kLast>(step, row, std::clamp(xl, minX, maxX), std::clamp(xr, minX, maxX), edges,
                                          window);
            edges.xLong += edges.dxLong;
            xShort += half.dxShort;
            for (int s = kFirst; s < kLast; ++s) {
                edges.kLong[s] += edges.dkLong[s];
            }
            row += rowStep;
            ++y;
        }
        if (window != nullptr && y >= window->bottom) {
            return;
        }
    }
}

} // namespace Orvel
