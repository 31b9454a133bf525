// The memory image's drawing that is not aligned to whole pixels: fractional positions,
// rotation, matrices and textured triangles.
#include "engine/graphics/MemoryImage.h"

#include "engine/common/Matrix3x3.h"
#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/RotationCore.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvel {

namespace {

// The rotated draw's pixel step onto the image's own pixels: alpha-weighted bilinear
// coverage, composited over the pixel and its alpha (normal) or added through the clamp
// table (any other mode). A tint scales the coverage by its alpha and the channels by its
// colour.
template <bool kTinted, bool kAdditive>
struct RotatedPixel {
    std::uint32_t* bits;
    // Counted in pixels, not bytes, since it multiplies a row number to index bits.
    std::int32_t stride;
    const AddClampTable& clamp;
    Color color;

    // Writes its pixel unchecked, so x and y must be inside the image; DrawImageRotated clips the
    // box it puts in the geometry to the image.
    void operator()(std::int32_t x, std::int32_t y, const RotationTaps& t) const {
        std::uint32_t a00 = ((t.p00 >> 24) * t.w00) >> 16;
        std::uint32_t a10 = ((t.p10 >> 24) * t.w10) >> 16;
        std::uint32_t a01 = ((t.p01 >> 24) * t.w01) >> 16;
        std::uint32_t a11 = ((t.p11 >> 24) * t.w11) >> 16;
        const std::uint32_t ca = static_cast<std::uint32_t>(std::clamp(color.mAlpha, 0, 255));
        // Only the normal mode scales the coverage here. The additive mode folds the tint's alpha
        // into its channel factors below, and scaling here as well would apply it twice.
        if constexpr (kTinted && !kAdditive) {
            a00 = (ca * a00) >> 8;
            a10 = (ca * a10) >> 8;
            a01 = (ca * a01) >> 8;
            a11 = (ca * a11) >> 8;
        }
        const std::uint32_t total = a00 + a10 + a01 + a11;
        // Besides skipping empty samples, this protects the division below: with total 0 over a
        // pixel of alpha 0, na would be 0.
        if (total == 0) {
            return;
        }
        auto sum = [&](int shift) {
            return ((t.p00 >> shift) & 0xFFu) * a00 + ((t.p10 >> shift) & 0xFFu) * a10 +
                   ((t.p01 >> shift) & 0xFFu) * a01 + ((t.p11 >> shift) & 0xFFu) * a11;
        };
        const std::uint32_t sumR = sum(16), sumG = sum(8), sumB = sum(0);
        std::uint32_t& dest = bits[y * stride + x];
        const std::uint32_t d = dest;
        if constexpr (kAdditive) {
            std::uint32_t addR = sumR >> 8, addG = sumG >> 8, addB = sumB >> 8;
            if constexpr (kTinted) {
                const std::uint32_t fr = ca * static_cast<std::uint32_t>(std::clamp(color.mRed, 0, 255)) / 255;
                const std::uint32_t fg = ca * static_cast<std::uint32_t>(std::clamp(color.mGreen, 0, 255)) / 255;
                const std::uint32_t fb = ca * static_cast<std::uint32_t>(std::clamp(color.mBlue, 0, 255)) / 255;
                // The shift order sets the rounding. Red drops its low byte before the
                // multiplication, green and blue after it: a sum of 511 with factor 255 gives 0
                // for red but 1 for green.
                addR = (fr * (sumR >> 8)) >> 8;
                addG = (fg * sumG) >> 16;
                addB = (fb * sumB) >> 16;
            }
            dest = (d & 0xFF000000u) | (static_cast<std::uint32_t>(clamp[((d >> 16) & 0xFFu) + addR]) << 16) |
                   (static_cast<std::uint32_t>(clamp[((d >> 8) & 0xFFu) + addG]) << 8) | clamp[(d & 0xFFu) + addB];
            return;
        }
        std::uint32_t sr = sumR >> 8, sg = sumG >> 8, sb = sumB >> 8;
        if constexpr (kTinted) {
            // Adding 1 turns a tint channel of 255 into a factor of 256, which leaves the channel
            // unchanged.
            sr = (sumR * (static_cast<std::uint32_t>(std::clamp(color.mRed, 0, 255)) + 1u)) >> 16;
            sg = ((sumG >> 8) * (static_cast<std::uint32_t>(std::clamp(color.mGreen, 0, 255)) + 1u)) >> 8;
            sb = (((sumB >> 8) & 255u) * (static_cast<std::uint32_t>(std::clamp(color.mBlue, 0, 255)) + 1u)) >> 8;
        }
        // Truncation can lower an opaque sample: four untinted taps of alpha 255 at weight 16384
        // give 63 each, 252 in all, and still count as opaque.
        if (total >= 251) {
            dest = 0xFF000000u | (sr << 16) | (sg << 8) | sb;
            return;
        }
        const std::uint32_t da = d >> 24;
        // The combined alpha on a scale of 1 to 256: the whole minus the product of both
        // transparencies. For total 128 over alpha 128 it is 256 - 64 = 192, stored as 191.
        const std::uint32_t na = 256u - (((256u - total) * (256u - da)) >> 8);
        auto channel = [&](std::uint32_t s, int shift) {
            const std::uint32_t dc = (((d >> shift) & 0xFFu) * da) >> 8;
            // s already carries its coverage, so only the old channel is scaled by the rest, and
            // dividing by na undoes the alpha weighting. With s 100, dc 50, total 128 and na 192
            // the result is 32000 / 192 = 166.
            return std::min((256u * s + (256u - total) * dc) / na, 255u);
        };
        dest = ((na - 1u) << 24) | (channel(sr, 16) << 16) | (channel(sg, 8) << 8) | channel(sb, 0);
    }
};

// Chooses the pixel step once per draw, so the mode and tint tests inside it are settled at
// compile time. Words lets palettized and direct sources share this code.
template <class Words>
void RotateInto(MemoryImage& dest, const RotationGeometry& geometry, const Words& words, const Color& color,
                std::int32_t drawMode) {
    std::uint32_t* const bits = dest.GetPixels();
    if (bits == nullptr) {
        return;
    }
    const AddClampTable& clamp = dest.GetAddClampTable();
    // In normal mode the tinted path is not neutral even at alpha 255, where a contribution of 255
    // becomes 254, so plain white takes the untinted path to keep its full coverage.
    const bool tinted = color != gWhiteColor;
    const std::int32_t stride = dest.mWidth;
    if (drawMode == 0) {
        if (tinted) {
            RotateBilinear(geometry, words, RotatedPixel<true, false>{bits, stride, clamp, color});
        } else {
            RotateBilinear(geometry, words, RotatedPixel<false, false>{bits, stride, clamp, color});
        }
    } else if (tinted) {
        RotateBilinear(geometry, words, RotatedPixel<true, true>{bits, stride, clamp, color});
    } else {
        RotateBilinear(geometry, words, RotatedPixel<false, true>{bits, stride, clamp, color});
    }
}

} // namespace

// An angle of 0 reduces the rotated draw to a shift by x and y, with the bilinear sampling
// handling the fraction.
void MemoryImage::DrawImageAtFloat(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                   const Color& color, std::int32_t drawMode) {
    DrawImageRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

// Measures against the whole image instead of a caller's clip, so the value does not change with
// the clip; empty when the rotated rectangle misses the image.
std::optional<double> MemoryImage::WholeRotatedLeft(float x, float y, const Rect& sourceRect, double angle,
                                                    float centerX, float centerY) const {
    DoubleRect whole;
    if (!GetRotatedClipRect(x, y, sourceRect, Rect(0, 0, mWidth, mHeight), angle, whole, centerX, centerY)) {
        return std::nullopt;
    }
    return whole.mX;
}

// Rotates the four source corners about the centre, takes their bounding box and intersects it
// with the clip. The angle is in radians. out is written even when the result is false, which
// means nothing is visible.
bool MemoryImage::GetRotatedClipRect(float x, float y, const Rect& sourceRect, const Rect& clip, double angle,
                                     DoubleRect& out, float centerX, float centerY) {
    const float a = static_cast<float>(angle);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float w = static_cast<float>(sourceRect.mWidth);
    const float h = static_cast<float>(sourceRect.mHeight);
    float minX = 10000000.0f, minY = 10000000.0f, maxX = -10000000.0f, maxY = -10000000.0f;
    for (const auto& [cornerX, cornerY] : std::array<std::array<float, 2>, 4>{{{0, 0}, {w, 0}, {w, h}, {0, h}}}) {
        const float dx = cornerX - centerX;
        const float dy = cornerY - centerY;
        // A 4 by 2 rectangle at x = y = 0, given a quarter turn about (2,1), sends corner (0,0) to
        // about (1,3) and (4,2) to about (3,-1), so the box is 2 wide and 4 high.
        const float px = dx * c + centerX + dy * s + x;
        const float py = dy * c + centerY - dx * s + y;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    const DoubleRect box(minX, minY, static_cast<double>(maxX) - minX, static_cast<double>(maxY) - minY);
    out = box.Intersection(DoubleRect(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
    return out.mWidth > 0.0 && out.mHeight > 0.0;
}

void MemoryImage::DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                   const Color& color, std::int32_t drawMode, double angle, float centerX,
                                   float centerY) {
    if (source == nullptr) {
        return;
    }
    // Set before the visibility and type checks, so a source counts as drawn even if it is clipped
    // away entirely.
    source->mDrawnFlag = true;
    RotationGeometry geometry;
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect box;
    if (!GetRotatedClipRect(x, y, sourceRect, bounded, angle, box, centerX, centerY)) {
        return;
    }
    geometry.box = RotationBox{box.mX, box.mY, box.mWidth, box.mHeight};
    geometry.wholeLeft = WholeRotatedLeft(x, y, sourceRect, angle, centerX, centerY);
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    // The offset below addresses the source's memory directly, so the source must be a MemoryImage
    // and its rectangle must pass SourceRectInside first.
    if (memorySource == nullptr || !SourceRectInside(*source, sourceRect)) {
        return;
    }
    geometry.angle = angle;
    geometry.x = x;
    geometry.y = y;
    geometry.centerX = centerX;
    geometry.centerY = centerY;
    geometry.width = sourceRect.mWidth;
    geometry.height = sourceRect.mHeight;
    // Moves the origin to the source rectangle's first pixel, while rows remain a full source
    // width apart. For a palettized source the offset applies to the indices, not to the palette.
    const std::int32_t offset = sourceRect.mY * source->mWidth + sourceRect.mX;
    if (memorySource->IsPalettized()) {
        RotateInto(*this, geometry,
                   RotationPaletteWords{memorySource->mPalette.get(), memorySource->mPaletteIndices.get() + offset,
                                        source->mWidth},
                   color, drawMode);
    } else {
        const std::uint32_t* const pixels = memorySource->GetPixels();
        if (pixels == nullptr) {
            return;
        }
        RotateInto(*this, geometry, RotationDirectWords{pixels + offset, source->mWidth}, color, drawMode);
    }
    MarkPixelsChanged();
}

// 0x888 needs mForced set and both other flags clear; while mForced is unset, the other two do not
// matter and the result is 0x8888.
std::int32_t MemoryImage::RasterFormat() const {
    return (mForced && !mHasAlpha && !mHasTrans) ? 0x888 : 0x8888;
}

// Builds the source rectangle as a quad centred on the origin, so the matrix acts about its
// middle, and x and y place that middle rather than a corner.
void MemoryImage::BltMatrixHelper(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                  const Rect& bounds, const Color& color, std::int32_t drawMode, const Rect& sourceRect,
                                  void* pixels, std::int32_t pitch, std::int32_t format, bool smooth) {
    auto* const texture = dynamic_cast<MemoryImage*>(source);
    // The size test also keeps the texture coordinate divisions below from dividing by zero.
    if (texture == nullptr || texture->mWidth <= 0 || texture->mHeight <= 0) {
        return;
    }
    const float hw = static_cast<float>(sourceRect.mWidth) / 2.0f;
    const float hh = static_cast<float>(sourceRect.mHeight) / 2.0f;
    const float iw = static_cast<float>(texture->mWidth);
    const float ih = static_cast<float>(texture->mHeight);
    const float ul = static_cast<float>(sourceRect.mX) / iw;
    const float ur = static_cast<float>(sourceRect.mX + sourceRect.mWidth) / iw;
    const float vt = static_cast<float>(sourceRect.mY) / ih;
    const float vb = static_cast<float>(sourceRect.mY + sourceRect.mHeight) / ih;
    // Corners go top left, top right, bottom left, bottom right, so the strip's two triangles
    // share the diagonal between the middle two.
    std::array<RasterVertex, 4> strip{
        RasterVertex{-hw, -hh, ul, vt, 0xFFFFFFFFu}, RasterVertex{hw, -hh, ur, vt, 0xFFFFFFFFu},
        RasterVertex{-hw, hh, ul, vb, 0xFFFFFFFFu}, RasterVertex{hw, hh, ur, vb, 0xFFFFFFFFu}};
    for (RasterVertex& v : strip) {
        const std::array<float, 3> p = matrix.TransformVector(v.mX, v.mY, 1.0f);
        // The half-pixel shift puts whole coordinates at pixel centres: a quad 10 wide under an
        // identity matrix at x = 5 runs from -0.5 to 9.5, around pixels 0 to 9.
        v.mX = p[0] + x - 0.5f;
        v.mY = p[1] + y - 0.5f;
    }
    DrawTriangleStrip(strip, texture, color, drawMode, clip, bounds, pixels, pitch, format, smooth, false);
}

// The array must hold 3 * count vertices, since triangles share none. A null texture is passed on
// to DrawTriangleStrip, whereas BltMatrixHelper returns early.
void MemoryImage::BltTrianglesHelper(Image* source, const RasterVertex* triangles, std::int32_t count, const Rect& clip,
                                     const Rect& bounds, const Color& color, std::int32_t drawMode, void* pixels,
                                     std::int32_t pitch, std::int32_t format, float dx, float dy, bool smooth) {
    if (triangles == nullptr) {
        return;
    }
    auto* const texture = dynamic_cast<MemoryImage*>(source);
    for (std::int32_t i = 0; i < count; ++i) {
        // Works on a copy, so adding the offset does not alter the caller's vertices.
        std::array<RasterVertex, 3> triangle{triangles[3 * i], triangles[3 * i + 1], triangles[3 * i + 2]};
        bool vertexColor = false;
        for (RasterVertex& v : triangle) {
            v.mX += dx;
            v.mY += dy;
            // One nonzero vertex colour switches vertex colouring on for the whole triangle; three
            // zeros leave it off.
            vertexColor = vertexColor || v.mColor != 0;
        }
        DrawTriangleStrip(triangle, texture, color, drawMode, clip, bounds, pixels, pitch, format, smooth, vertexColor);
    }
}

void MemoryImage::DrawImageTransformed(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                                       const Color& color, std::int32_t drawMode, const Rect& sourceRect, bool smooth) {
    if (source == nullptr) {
        return;
    }
    source->mDrawnFlag = true;
    std::uint32_t* const pixels = GetPixels();
    if (pixels == nullptr) {
        return;
    }
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    // The pitch is in bytes, four per pixel. The clip is already bounded by the image, and the
    // whole image goes along separately as bounds.
    BltMatrixHelper(source, x, y, matrix, bounded, Rect(0, 0, mWidth, mHeight), color, drawMode, sourceRect, pixels,
                    mWidth * 4, RasterFormat(), smooth);
    MarkPixelsChanged();
}

void MemoryImage::DrawTexturedTriangles(Image* source, const RasterVertex* vertices, std::int32_t triangleCount,
                                        const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                        float offsetY, bool smooth) {
    // A null source is accepted here, unlike in DrawImageTransformed, and the triangles are still
    // submitted.
    if (source != nullptr) {
        source->mDrawnFlag = true;
    }
    std::uint32_t* const pixels = GetPixels();
    if (pixels == nullptr) {
        return;
    }
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    BltTrianglesHelper(source, vertices, triangleCount, bounded, Rect(0, 0, mWidth, mHeight), color, drawMode, pixels,
                       mWidth * 4, RasterFormat(), offsetX, offsetY, smooth);
    MarkPixelsChanged();
}

} // namespace Orvel
