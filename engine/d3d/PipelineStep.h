#pragma once

#include "engine/d3d/PixelPipeline.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Orvel {

// What a triangle's spans need besides the interpolants the scan conversion steps: the
// pipeline, the target (to find a span's place from its address) and, for a second texture
// stage with coordinates of its own, their plane over the screen (16.16 texels at pixel
// (x, y) = origin + x * perX + y * perY). It travels to the step as the scan conversion's
// texture record.
struct PipelineContext : RasterTexture {
    const PixelPipeline* pipeline = nullptr;
    const std::uint32_t* base = nullptr;
    std::int32_t rowStride = 0; // pixels
    bool secondPlane = false;
    bool needsPlace = false; // the span's (x, y) is wanted: second plane or noise
    double uOrigin = 0.0, uPerX = 0.0, uPerY = 0.0;
    double vOrigin = 0.0, vPerX = 0.0, vPerY = 0.0;
};

// The scan conversion's pixel policy for the device: whole spans, or the part of one inside a
// clip, cut into chunks that the draw's pipeline shades and blends. kGouraud steps the vertex colour, kTexels the first
// texture coordinates; both are fixed per draw call.
template <bool kGouraud, bool kTexels>
struct PipelineStep {
    static constexpr bool kVertexColour = kGouraud;
    static constexpr bool kTextured = kTexels;
    static constexpr bool kTintVertices = false;

    const PipelineContext& context;

    PipelineStep(const RasterTexture* texture, const RasterColor*)
        : context(*static_cast<const PipelineContext*>(texture)) {}

    // Pixels [first, end) of a span (of any length) that starts at dst with k: everything is set
    // up from the span's start, as for the whole span, and stepped to the part.
    void SpanPart(std::uint32_t* dst, std::int64_t /*count*/, std::uint32_t* k, const std::uint32_t* dk,
                  std::int64_t first, std::int64_t end) const {
        // The span's place costs a division: only the second plane and the noise need it.
        std::int32_t x = 0;
        std::int32_t y = 0;
        if (context.needsPlace) {
            const std::ptrdiff_t offset = dst - context.base;
            y = static_cast<std::int32_t>(offset / context.rowStride);
            x = static_cast<std::int32_t>(offset % context.rowStride);
        }
        SpanStart start;
        if constexpr (kGouraud) {
            start.color = {static_cast<std::int32_t>(k[0]),  static_cast<std::int32_t>(k[1]),
                           static_cast<std::int32_t>(k[2]),  static_cast<std::int32_t>(k[3]),
                           static_cast<std::int32_t>(dk[0]), static_cast<std::int32_t>(dk[1]),
                           static_cast<std::int32_t>(dk[2]), static_cast<std::int32_t>(dk[3])};
        }
        if constexpr (kTexels) {
            start.walks[0] = {static_cast<std::int32_t>(k[4]), static_cast<std::int32_t>(k[5]),
                              static_cast<std::int32_t>(dk[4]), static_cast<std::int32_t>(dk[5])};
        }
        start.walks[1] = start.walks[0];
        if (context.secondPlane) {
            const double px = x;
            const double py = y;
            start.walks[1] = {static_cast<std::int32_t>(context.uOrigin + px * context.uPerX + py * context.uPerY),
                              static_cast<std::int32_t>(context.vOrigin + px * context.vPerX + py * context.vPerY),
                              static_cast<std::int32_t>(context.uPerX), static_cast<std::int32_t>(context.vPerX)};
        }
        // The samplers step pixel i from the start, so the walk moved to the part's first pixel,
        // and then past its blank ends (which the blend leaves as they are), gives the same pixels.
        Advance(start, static_cast<std::int32_t>(first));
        dst += first;
        x += static_cast<std::int32_t>(first);
        if constexpr (kTexels) {
            if (context.pipeline->RunMagnifiedSpan(start, dst, static_cast<std::int32_t>(end - first))) {
                return;
            }
        }
        auto [done, total] = context.pipeline->InkedPart(start.walks[0], static_cast<std::int32_t>(end - first));
        Advance(start, done);
        if (done < total && context.pipeline->RunTurnedSpan(start, dst + done, total - done)) {
            return;
        }
        while (done < total) {
            const std::int32_t n = std::min(total - done, kSpanChunk);
            context.pipeline->RunChunk(start, dst + done, n, x + done, y);
            Advance(start, n);
            done += n;
        }
    }

private:
    // Interpolants wrap as the scan conversion's unsigned ones do.
    static void Step(std::int32_t& value, std::int32_t delta, std::int32_t n) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                          static_cast<std::uint32_t>(delta) * static_cast<std::uint32_t>(n));
    }

    static void Advance(SpanStart& start, std::int32_t n) {
        ColorWalk& c = start.color;
        Step(c.a, c.da, n);
        Step(c.r, c.dr, n);
        Step(c.g, c.dg, n);
        Step(c.b, c.db, n);
        for (TexelWalk& walk : start.walks) {
            Step(walk.u, walk.du, n);
            Step(walk.v, walk.dv, n);
        }
    }
};

} // namespace Orvel
