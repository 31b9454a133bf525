/*
 * Splits a strip into triangles, cuts each to the drawing bounds and passes the pieces to the span
 * routines as fixed-point corners. DrawTriangleStrip brings the image's alpha flags up to date and
 * wraps its pixels for RasterizeTriangleStrip, which does the rest. ClipTriangle runs one pass per
 * side of the box, and the resulting convex polygon is drawn as a fan. The clip rectangle does not
 * shape the geometry: its overlap with the bounds is handed on as a window instead.
 */
#include "engine/graphics/TriangleStrip.h"

#include "engine/graphics/MemoryImage.h"
#include "engine/swtri/FixedMath.h"
#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/RasterColor.h"
#include "engine/swtri/RasterTexture.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/swtri/TriangleFill.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// t runs from 0 at the outside colour to 1 at the inside one, and the four bytes are blended
// separately so that none borrows from another.
std::uint32_t LerpColorWord(std::uint32_t outside, std::uint32_t inside, float t) {
    std::uint32_t out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const std::int32_t o = static_cast<std::int32_t>((outside >> shift) & 0xFFu);
        const std::int32_t i = static_cast<std::int32_t>((inside >> shift) & 0xFFu);
        // The whole sum truncates toward zero (outside 255, inside 0, t = 0.75 gives 63).
        const float sum = static_cast<float>(o) + t * static_cast<float>(i - o);
        // The tests also turn a NaN sum into 0, since every comparison with it fails; converting
        // it to an integer would be undefined.
        const std::int32_t channel = sum >= 0.0f ? (sum <= 255.0f ? static_cast<std::int32_t>(sum) : 255) : 0;
        out |= static_cast<std::uint32_t>(channel) << shift;
    }
    return out;
}

// Works from the outside end towards the inside one, whichever way the polygon runs. An edge
// shared by two triangles is therefore cut at the same point in both, which avoids a gap between
// them.
RasterVertex Interpolate(const RasterVertex& inside, const RasterVertex& outside, float t) {
    RasterVertex out;
    out.mX = outside.mX + (inside.mX - outside.mX) * t;
    out.mY = outside.mY + (inside.mY - outside.mY) * t;
    out.mU = outside.mU + (inside.mU - outside.mU) * t;
    out.mV = outside.mV + (inside.mV - outside.mV) * t;
    out.mColor = LerpColorWord(outside.mColor, inside.mColor, t);
    return out;
}

enum class Plane { Left, Right, Top, Bottom };

// A vertex exactly on the plane counts as inside, so an edge lying along the box is kept and not
// cut.
template <Plane kPlane>
bool Outside(const RasterVertex& v, float plane) {
    if constexpr (kPlane == Plane::Left)
        return v.mX < plane;
    if constexpr (kPlane == Plane::Right)
        return v.mX > plane;
    if constexpr (kPlane == Plane::Top)
        return v.mY < plane;
    return v.mY > plane;
}

template <Plane kPlane>
RasterVertex Cut(const RasterVertex& inside, const RasterVertex& outside, float plane) {
    if constexpr (kPlane == Plane::Left || kPlane == Plane::Right) {
        return InterpolateClipVertexX(inside, outside, plane);
    } else {
        return InterpolateClipVertexY(inside, outside, plane);
    }
}

// One Sutherland-Hodgman pass.
template <Plane kPlane>
void ClipPolygonPlane(const ClipPolygon& in, ClipPolygon& out, float plane) {
    // The two polygons must be different objects, as this reset would otherwise wipe the input.
    out.count = 0;
    for (std::size_t i = 0; i < in.count; ++i) {
        const RasterVertex& current = in.vertices[i];
        const RasterVertex& next = in.vertices[(i + 1) % in.count];
        const bool currentOut = Outside<kPlane>(current, plane);
        const bool nextOut = Outside<kPlane>(next, plane);
        // An inside corner is kept, and each edge that crosses the plane adds a cut. With one
        // corner of a triangle outside, two corners and two cuts remain, making four.
        if (!currentOut) {
            out.vertices[out.count++] = current;
            if (nextOut) {
                out.vertices[out.count++] = Cut<kPlane>(current, next, plane);
            }
        } else if (!nextOut) {
            out.vertices[out.count++] = Cut<kPlane>(next, current, plane);
        }
    }
}

// A NaN position compares false against every plane and would pass as inside, so such vertices
// have to be turned away before clipping.
bool Finite(const RasterVertex& v) {
    return std::isfinite(v.mX) && std::isfinite(v.mY);
}

// Whether the polygon's box comes near the window: a pixel it covers lies within one pixel of
// its box, so one that stays farther away covers none of the window's.
bool PolygonMeetsWindow(const ClipPolygon& polygon, const FillWindow& window) {
    float minX = polygon.vertices[0].mX, maxX = minX, minY = polygon.vertices[0].mY, maxY = minY;
    for (std::size_t i = 1; i < polygon.count; ++i) {
        minX = std::min(minX, polygon.vertices[i].mX);
        maxX = std::max(maxX, polygon.vertices[i].mX);
        minY = std::min(minY, polygon.vertices[i].mY);
        maxY = std::max(maxY, polygon.vertices[i].mY);
    }
    // The window's right and bottom are exclusive. With left at 10, a box ending at 9.5 passes
    // since 10.5 > 10, while one ending at 9 is dropped.
    return maxX + 1.0f > static_cast<float>(window.left) && minX - 1.0f < static_cast<float>(window.right) &&
           maxY + 1.0f > static_cast<float>(window.top) && minY - 1.0f < static_cast<float>(window.bottom);
}

} // namespace

RasterVertex InterpolateClipVertexX(const RasterVertex& inside, const RasterVertex& outside, float plane) {
    // One end lies strictly beyond the plane and the other does not, so the divisor is not zero.
    // Cutting at 10 between outside 4 and inside 20 gives t = 6 / 16 = 0.375.
    const float t = (plane - outside.mX) / (inside.mX - outside.mX);
    RasterVertex out = Interpolate(inside, outside, t);
    out.mX = plane;
    // The interpolated y stays between its two ends whatever the rounding.
    out.mY = std::clamp(out.mY, std::min(inside.mY, outside.mY), std::max(inside.mY, outside.mY));
    return out;
}

RasterVertex InterpolateClipVertexY(const RasterVertex& inside, const RasterVertex& outside, float plane) {
    const float t = (plane - outside.mY) / (inside.mY - outside.mY);
    RasterVertex out = Interpolate(inside, outside, t);
    out.mY = plane;
    // Here x is the free coordinate. ClipTriangle cuts top and bottom last, so without the clamp a
    // rounded x could slip past the left or right side already cut.
    out.mX = std::clamp(out.mX, std::min(inside.mX, outside.mX), std::max(inside.mX, outside.mX));
    return out;
}

std::size_t ClipTriangle(ClipPolygon& out, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         float left, float right, float top, float bottom) {
    ClipPolygon work;
    work.vertices[0] = a;
    work.vertices[1] = b;
    work.vertices[2] = c;
    work.count = 3;
    // The two polygons swap roles on each pass, so the fourth result ends in work and is copied
    // out. Fewer than three corners cover no area, and the triangle then ends with count 0.
    ClipPolygonPlane<Plane::Left>(work, out, left);
    if (out.count < 3)
        return out.count = 0;
    ClipPolygonPlane<Plane::Right>(out, work, right);
    if (work.count < 3)
        return out.count = 0;
    ClipPolygonPlane<Plane::Top>(work, out, top);
    if (out.count < 3)
        return out.count = 0;
    ClipPolygonPlane<Plane::Bottom>(out, work, bottom);
    if (work.count < 3)
        return out.count = 0;
    out = work;
    return out.count;
}

void RasterizeTriangleStrip(std::span<const RasterVertex> strip, const RasterSource* texture, const Color& color,
                            std::int32_t drawMode, const Rect& clip, const Rect& bounds, void* pixels,
                            std::int32_t pitch, std::int32_t format, bool bilinear, bool vertexColor) {
    const Rect kept = clip.Intersection(bounds);
    if (strip.size() < 3 || pixels == nullptr || kept.mWidth <= 0 || kept.mHeight <= 0) {
        return;
    }
    const bool textured = texture != nullptr;
    RasterTexture textureRecord;
    if (textured) {
        // A texture that could not give its pixels (a failed read-back) is never read.
        if (texture->pixels == nullptr || texture->width <= 0 || texture->height <= 0) {
            return;
        }
        textureRecord.pixels = texture->pixels;
        textureRecord.width = texture->width;
        textureRecord.height = texture->height;
        textureRecord.texelCount = texture->width * texture->height;
    }
    // Filtering sets this even for an opaque texture; an untextured strip never does.
    const bool blend = textured && (texture->hasAlpha || texture->hasTrans || bilinear);
    const bool tint = color != gWhiteColor;
    const bool additive = drawMode == 1;
    const RasterColor colorRecord{color.mAlpha, color.mRed, color.mGreen, color.mBlue};

    // Cut to the bounds whatever the clip: a triangle cut by the clip's edge would be filled
    // from the cut corners' rounded attributes, a level off the whole draw's here and there.
    const float left = static_cast<float>(bounds.mX);
    const float top = static_cast<float>(bounds.mY);
    // The sum is made in 64 bits so that an edge beyond the 32-bit range does not overflow before
    // the conversion.
    const float right = static_cast<float>(static_cast<std::int64_t>(bounds.mX) + bounds.mWidth);
    const float bottom = static_cast<float>(static_cast<std::int64_t>(bounds.mY) + bounds.mHeight);
    const FillWindow window{kept.mX, kept.mY, kept.mX + kept.mWidth, kept.mY + kept.mHeight};
    // When the clip covers the whole bounds there is nothing to limit, and the span routines get a
    // null window.
    const bool windowed =
        kept.mX != bounds.mX || kept.mY != bounds.mY || kept.mWidth != bounds.mWidth || kept.mHeight != bounds.mHeight;
    // Scales a texture coordinate to texels in 16.16: 0.5 on a 64-texel width becomes 0.5 * 64 *
    // 65536 = 2097152.
    const float uScale = textured ? static_cast<float>(texture->width) * 65536.0f : 0.0f;
    const float vScale = textured ? static_cast<float>(texture->height) * 65536.0f : 0.0f;

    ClipPolygon polygon;
    // Without a texture or vertex colours, the matching fields keep the values set here, because
    // the loop fills them only on request.
    std::array<FixedVertex, kMaxClipVertices> fixed{};
    for (std::size_t i = 0; i + 3 <= strip.size(); ++i) {
        const RasterVertex& v0 = strip[i];
        // Every second triangle swaps its last two corners so that all keep the strip's winding:
        // vertices 0 to 3 give (0, 1, 2) and then (1, 3, 2).
        const RasterVertex& v1 = (i % 2 == 0) ? strip[i + 1] : strip[i + 2];
        const RasterVertex& v2 = (i % 2 == 0) ? strip[i + 2] : strip[i + 1];
        // Leaves out only the triangles that use the bad vertex; the strip carries on after them.
        if (!Finite(v0) || !Finite(v1) || !Finite(v2)) {
            continue;
        }
        const std::size_t n = ClipTriangle(polygon, v0, v1, v2, left, right, top, bottom);
        if (n == 0 || (windowed && !PolygonMeetsWindow(polygon, window))) {
            continue;
        }
        for (std::size_t j = 0; j < n; ++j) {
            const RasterVertex& v = polygon.vertices[j];
            FixedVertex& f = fixed[j];
            // Rounding can leave a corner a hair outside the clip; hold it on the box.
            f.x = FloatToFixed(std::clamp(v.mX, left, right));
            f.y = FloatToFixed(std::clamp(v.mY, top, bottom));
            if (textured) {
                f.u = FloatToFixed(v.mU, uScale);
                f.v = FloatToFixed(v.mV, vScale);
            }
            if (vertexColor) {
                f.a = static_cast<std::int32_t>((v.mColor >> 24) & 0xFFu) << 16;
                f.r = static_cast<std::int32_t>((v.mColor >> 16) & 0xFFu) << 16;
                f.g = static_cast<std::int32_t>((v.mColor >> 8) & 0xFFu) << 16;
                f.b = static_cast<std::int32_t>(v.mColor & 0xFFu) << 16;
            }
        }
        // Corner 0 is the fan's pivot and is set once, so it has to survive each call below. Five
        // corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        std::array<FixedVertex, 3> triangle{fixed[0], fixed[1], fixed[2]};
        for (std::size_t m = 1; m + 1 < n; ++m) {
            triangle[1] = fixed[m];
            triangle[2] = fixed[m + 1];
            SelectSpanRoutine(textured, blend, vertexColor, tint, triangle.data(), pixels,
                              static_cast<std::uint32_t>(pitch), textured ? &textureRecord : nullptr, &colorRecord,
                              format, bilinear, additive, windowed ? &window : nullptr);
        }
    }
}

void DrawTriangleStrip(std::span<const RasterVertex> strip, MemoryImage* texture, const Color& color,
                       std::int32_t drawMode, const Rect& clip, const Rect& bounds, void* pixels, std::int32_t pitch,
                       std::int32_t format, bool bilinear, bool vertexColor) {
    if (texture == nullptr) {
        RasterizeTriangleStrip(strip, nullptr, color, drawMode, clip, bounds, pixels, pitch, format, bilinear,
                               vertexColor);
        return;
    }
    // Has to come before the flags are read below, as they help decide whether the strip is
    // blended.
    texture->UpdateAlphaFlags();
    const RasterSource source{texture->GetPixels(), texture->mWidth, texture->mHeight, texture->mHasAlpha,
                              texture->mHasTrans};
    RasterizeTriangleStrip(strip, &source, color, drawMode, clip, bounds, pixels, pitch, format, bilinear, vertexColor);
}

} // namespace Orvel
