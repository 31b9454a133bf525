// The rotated bilinear blit onto a display image's locked surface: the shared rotation
// core walks the covered pixels; one of six pixel operations, chosen once per call by
// layout, colour and draw mode, blends the filtered sample into the surface pixel.
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/display/SurfaceLock.h"
#include "engine/graphics/DoubleRect.h"
#include "engine/swtri/RotationCore.h"

namespace Orvel {

namespace {

// The filtered sample: coverage of each tap, total coverage and the weighted channel sums
// (red in bits 24-31, green 16-23, blue 8-15; red and blue paired).
struct Sample {
    // The pixel operations keep 256 - total of the old pixel, so total must not exceed 256 or that
    // subtraction wraps.
    std::uint32_t total = 0;
    std::uint32_t sumR = 0, sumG = 0, sumB = 0, pairRB = 0;

    Sample(const RotationTaps& t, std::uint32_t tintAlpha, bool scaleByTint) {
        const std::array<std::uint32_t, 4> p{t.p00, t.p10, t.p01, t.p11};
        const std::array<std::uint32_t, 4> w{t.w00, t.w10, t.w01, t.w11};
        // Unrolled so the taps stay in registers: left rolled, the arrays go through the stack
        // for every pixel once the walk is inlined into a large caller.
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            // A weight of 65536 would stand for the whole pixel, so a tap of alpha 255 with weight
            // 32768 counts 127. The same truncated value multiplies the colours below, which
            // leaves the sums premultiplied by alpha and coverage.
            std::uint32_t a = ((p[i] >> 24) * w[i]) >> 16;
            if (scaleByTint) {
                a = (a * tintAlpha) >> 8;
            }
            total += a;
            sumR += (p[i] & 0xFF0000u) * a;
            sumG += (p[i] & 0xFF00u) * a;
            sumB += (p[i] & 0xFFu) * a;
            // One multiply serves two channels because blue's weighted sum stays within 255 * 256
            // = 65280 while total is at most 256, and so cannot carry into red at bit 16 and
            // above.
            pairRB += (p[i] & 0xFF00FFu) * a;
        }
    }
};

enum class RotatedOp { kPacked565, kPacked555, kPacked32, kMasks, kTintedMasks, kAdditive };

template <class T, RotatedOp kOp>
struct RotatedPixel {
    const SurfaceLayout& layout;
    const DDInterface& display;
    std::uint32_t tintAlpha;
    std::array<std::uint32_t, 3> colour{}; // tinted: colour channel; additive: channel x alpha / 255

    // The bit just above each channel in the sums of Sample. Shifting right by this minus the
    // field width leaves exactly the field: a 6-bit green is shifted by 24 - 6 = 18.
    static constexpr std::array<std::int32_t, 3> kBase{32, 24, 16};

    void operator()(std::int32_t x, std::int32_t y, const RotationTaps& taps) const {
        T& dest = layout.Row<T>(y)[x];
        const std::uint32_t d = dest;
        // Additive drawing folds the tint's alpha into its colour factors instead, so scaling the
        // coverage here as well would apply that alpha twice.
        const Sample s(taps, tintAlpha, kOp == RotatedOp::kTintedMasks);
        const std::array<std::uint32_t, 3> sums{s.sumR, s.sumG, s.sumB};
        if constexpr (kOp == RotatedOp::kPacked565 || kOp == RotatedOp::kPacked555) {
            // The destination weight in 32nds: total 0 gives 32 (keep everything), 128 gives 16
            // (half) and 255 gives 0 (replace).
            const std::uint32_t inv5 = (256 - s.total) >> 3;
            const std::uint32_t e = layout.Spread(d);
            // Regroups the weighted sums as an ordinary RGB value, red in bits 16-23, green in
            // 8-15 and blue in 0-7, with the fractions dropped.
            const std::uint32_t c = ((s.sumG & 0xFF0000u) | (s.pairRB & 0xFF00FF00u)) >> 8;
            // Packs the sample in the spread form, green alone in the upper half (from bit 21) and
            // red and blue in the lower. The gaps above the fields are what let a weight of up to
            // 32 multiply three fields at once without one running into the next.
            const std::uint32_t src = kOp == RotatedOp::kPacked565
                                          ? ((c & 0xFC00u) << 11) + ((c >> 8) & 0xF800u) + ((c >> 3) & 0x1Fu)
                                          : ((c & 0xF800u) << 10) + ((c >> 9) & 0x7C00u) + ((c >> 3) & 0x1Fu);
            // The destination's share is masked before src is added, since the bits shifted out of
            // one field land in the gap below it. The next line folds green back between red and
            // blue.
            const std::uint32_t r = (((e * inv5) >> 5) & layout.spread) + src;
            dest = static_cast<T>((r | (r >> 16)) & 0xFFFFu);
        } else if constexpr (kOp == RotatedOp::kPacked32) {
            // Red and blue are blended in one multiply and green in another; both fit in 32 bits
            // because the two weights add up to 256. The top byte of the stored pixel becomes 0.
            const std::uint32_t inv = 256 - s.total;
            dest = static_cast<T>(((((d & 0xFF00FFu) * inv + (s.pairRB & 0xFF00FF00u)) >> 8) & 0xFF00FFu) |
                                  ((((d & 0xFF00u) * inv + (s.sumG & 0xFF0000u)) >> 8) & 0xFF00u));
        } else if constexpr (kOp == RotatedOp::kAdditive) {
            // Red sits in bits 24-31, so it is narrowed to the field width before the multiply,
            // which would otherwise overflow 32 bits. Green and blue have room and are narrowed
            // afterwards. A full 5-bit red with colour 255 adds 31 * 255 >> 8 = 30.
            const std::array<std::uint32_t, 3> add{
                ((s.sumR >> (32 - layout.width[0])) * colour[0]) >> 8,
                (s.sumG * colour[1]) >> (32 - layout.width[1]),
                (s.sumB * colour[2]) >> (24 - layout.width[2]),
            };
            std::uint32_t result = 0;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t field = (d & layout.mask[c]) >> layout.shift[c];
                // The index can pass the field's maximum, for instance 31 + 30 = 61 for five bits,
                // so the table must reach that far. Its entry is shifted into place unmasked and
                // therefore has to fit the field.
                result |= static_cast<std::uint32_t>(display.GetClampTable(c)[field + add[c]]) << layout.shift[c];
            }
            dest = static_cast<T>(result);
        } else {
            const std::uint32_t inv = 256 - s.total;
            std::uint32_t result = 0;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t m = layout.mask[c];
                const std::int32_t drop = kBase[c] - layout.width[c];
                // The tinted sum drops 8 bits to make room for a factor of up to 256. Adding 1 to
                // the colour makes a channel of 255 multiply by 256, which brings the sum back to
                // its old scale.
                const std::uint32_t part = kOp == RotatedOp::kTintedMasks
                                               ? (((sums[c] >> 8) * (colour[c] + 1)) >> drop) << layout.shift[c]
                                               : (sums[c] >> drop) << layout.shift[c];
                result |= ((((d & m) * inv) >> 8) & m) + part;
            }
            dest = static_cast<T>(result);
        }
    }
};

template <class T, class Words>
void RotateOnto(const SurfaceLayout& layout, const DDInterface& display, const RotationGeometry& geometry,
                const Words& words, const Color& color, std::int32_t drawMode) {
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    auto channel = [&](int c) {
        return static_cast<std::uint32_t>(c == 0 ? color.mRed : (c == 1 ? color.mGreen : color.mBlue)) & 0xFFu;
    };
    // Building the operation as a template argument moves the choice out of the pixel loop: the if
    // constexpr branches of RotatedPixel are settled for the whole walk.
    auto run = [&]<RotatedOp kOp>() {
        RotatedPixel<T, kOp> op{layout, display, alpha, {}};
        for (int c = 0; c < 3; ++c) {
            op.colour[c] = kOp == RotatedOp::kAdditive ? channel(c) * alpha / 255 : channel(c);
        }
        RotateBilinear(geometry, words, op);
    };
    // The order matters: draw mode outranks the tint, and the three packed forms are reached only
    // for white in normal mode. They assume red above green above blue, hence the gDisplayRgbOrder
    // tests; other orders fall through to the masks.
    if (drawMode != 0) {
        run.template operator()<RotatedOp::kAdditive>();
    } else if (color != gWhiteColor) {
        run.template operator()<RotatedOp::kTintedMasks>();
    } else if (gDisplayRgbOrder.load() && layout.kind == SurfaceLayout::Kind::kPacked565) {
        run.template operator()<RotatedOp::kPacked565>();
    } else if (gDisplayRgbOrder.load() && layout.kind == SurfaceLayout::Kind::kPacked555) {
        run.template operator()<RotatedOp::kPacked555>();
    } else if (gDisplayRgbOrder.load() && layout.bits == 32) {
        run.template operator()<RotatedOp::kPacked32>();
    } else {
        run.template operator()<RotatedOp::kMasks>();
    }
}

} // namespace

void DDImage::DrawImageRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                               const Color& color, std::int32_t drawMode, double angle, float centerX, float centerY) {
    if (source == nullptr) {
        return;
    }
    // Set ahead of the early returns, so the source counts as drawn even when software drawing is
    // off.
    source->mDrawnFlag = true;
    if (mNoSoftwareDrawing) {
        return;
    }
    UpdateAlphaFlags();
    if (UsesHardwarePath()) {
        D3DDrawImageRotated(source, x, y, clip, color, drawMode, angle, centerX, centerY, sourceRect);
        return;
    }
    // mHasAlpha and mHasTrans are current because UpdateAlphaFlags ran above. Such targets are
    // drawn in memory instead of on the locked surface.
    if (mHasAlpha || (mHasTrans && !mFirstPixelColorKey) || mDisplay.Is3DMode()) {
        MemoryImage::DrawImageRotated(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    RotationGeometry geometry;
    // Bounding the clip by the image keeps the covered box, and with it the writes to the surface,
    // inside the target.
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    DoubleRect box;
    if (!GetRotatedClipRect(x, y, sourceRect, bounded, angle, box, centerX, centerY)) {
        return;
    }
    geometry.box = {box.mX, box.mY, box.mWidth, box.mHeight};
    geometry.wholeLeft = WholeRotatedLeft(x, y, sourceRect, angle, centerX, centerY);
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    // A source rectangle outside the source would be read past its pixels.
    if (memorySource == nullptr || !SourceRectInside(*source, sourceRect)) {
        return;
    }
    memorySource->UpdateAlphaFlags();
    geometry.angle = angle;
    geometry.x = x;
    geometry.y = y;
    geometry.centerX = centerX;
    geometry.centerY = centerY;
    geometry.width = sourceRect.mWidth;
    geometry.height = sourceRect.mHeight;
    // Index of the rectangle's first pixel. The geometry holds only the rectangle's size, so the
    // word readers start here: a rectangle at (3, 2) in a source 64 wide starts at 2 * 64 + 3 =
    // 131.
    const std::int32_t offset = sourceRect.mY * source->mWidth + sourceRect.mX;
    // Stays null for a palettised source, and that null later selects the palette reader inside
    // the lock.
    const std::uint32_t* pixels = nullptr;
    if (!memorySource->IsPalettized()) {
        // A display image that cannot be read back gives no pixels: nothing to draw.
        pixels = memorySource->GetPixels();
        if (pixels == nullptr) {
            return;
        }
    }
    {
        // The inner scope releases the lock before the software copies are dropped below.
        const SurfaceLock lock(*this);
        const SurfaceLayout* const layout = lock.Layout();
        if (!lock.IsLocked()) {
            return;
        }
        if (layout != nullptr) {
            ForPixelType(*layout, [&]<class T>(T) {
                if (pixels != nullptr) {
                    RotateOnto<T>(*layout, mDisplay, geometry, RotationDirectWords{pixels + offset, source->mWidth},
                                  color, drawMode);
                } else {
                    RotateOnto<T>(*layout, mDisplay, geometry,
                                  RotationPaletteWords{memorySource->mPalette.get(),
                                                       memorySource->mPaletteIndices.get() + offset, source->mWidth},
                                  color, drawMode);
                }
            });
        }
    }
    // The new pixels went to the surface, so copies made from it earlier no longer match. A failed
    // lock returns before this point and leaves them alone.
    DropSoftwareCopiesIfSurface();
}

} // namespace Orvel
