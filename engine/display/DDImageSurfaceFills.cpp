// Rectangle and coverage-mask fills straight into a display image's locked surface.
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/display/SurfaceLock.h"

#include <algorithm>

namespace Orvel {

namespace {

// The bounds are copied first: a 32-bit pixel store may alias the rectangle's int fields,
// which would make the compiler reload them for every pixel.
template <class T, class PixelOp>
void ForEachPixel(const SurfaceLayout& layout, const Rect& rect, PixelOp&& op) {
    // Nothing here clips: the rectangle must already lie inside the surface. A width or height of
    // zero or less writes nothing.
    const std::int32_t left = rect.mX;
    const std::int32_t width = rect.mWidth;
    const std::int32_t bottom = rect.mY + rect.mHeight;
    for (std::int32_t y = rect.mY; y < bottom; ++y) {
        T* p = layout.Row<T>(y) + left;
        for (std::int32_t i = 0; i < width; ++i, ++p) {
            *p = static_cast<T>(op(static_cast<std::uint32_t>(*p)));
        }
    }
}

// Stores one ready-packed pixel without reading the surface. FillNormal uses it for opaque
// colours, whose result does not depend on what was there.
template <class T>
void FillConstant(const SurfaceLayout& layout, const Rect& rect, T value) {
    const std::int32_t bottom = rect.mY + rect.mHeight;
    for (std::int32_t y = rect.mY; y < bottom; ++y) {
        std::fill_n(layout.Row<T>(y) + rect.mX, rect.mWidth, value);
    }
}

// Normal-mode fill. 16-bit surfaces round with +128 and add the mask before the shift;
// 32-bit ones with +127 and no rounding of the destination, so that opaque white there
// is one step short of full (0xFEFEFE).
template <class T>
void FillNormal(const SurfaceLayout& layout, const Rect& rect, const Color& color) {
    constexpr bool k16 = sizeof(T) == 2;
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    std::uint32_t c = 0;
    // Multiplying by the mask scales a channel in place, and the final & m drops the bits that
    // fell below the field. White on a 5-bit mask of 0xF800 becomes 256 * m >> 8, the full mask;
    // without the added m it would stop at 30 of 31.
    if (alpha == 255) {
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint32_t m = layout.mask[ch];
            c |= ((ChannelValue(color, ch) * m + (k16 ? m : 0u)) >> 8) & m;
        }
        FillConstant<T>(layout, rect, static_cast<T>(c));
        return;
    }
    for (int ch = 0; ch < 3; ++ch) {
        const std::uint32_t m = layout.mask[ch];
        // The colour is weighted and packed once, so the pixel loop has just the destination left
        // to scale. Alpha 0 gives c = 0 and keep = 256, which leaves the colour fields as they
        // were.
        const std::uint32_t v = (ChannelValue(color, ch) * alpha + (k16 ? 128u : 127u)) >> 8;
        c += ((v * m + m) >> 8) & m;
    }
    // White over white at alpha 128 on a 5-bit channel: v is 128, c holds 129 * 31 >> 8 = 15, the
    // kept part is 15 too, and the pixel ends at 30 of 31.
    const std::uint32_t keep = 256 - alpha;
    ForEachPixel<T>(layout, rect, [&](std::uint32_t d) {
        std::uint32_t result = c;
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint32_t m = layout.mask[ch];
            result += (((d & m) * keep + (k16 ? m : 0u)) >> 8) & m;
        }
        return result;
    });
}

template <class T>
void FillAdditive(const SurfaceLayout& layout, const DDInterface& display, const Rect& rect, const Color& color) {
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    std::array<std::uint32_t, 3> add{};
    for (int ch = 0; ch < 3; ++ch) {
        // Scales by alpha, then cuts to the field's width: 200 at alpha 128 is 100, and a 5-bit
        // field adds 12. The shift needs fields of at most 8 bits.
        add[ch] = ((ChannelValue(color, ch) * alpha) / 255) >> (8 - layout.width[ch]);
    }
    ForEachPixel<T>(layout, rect, [&](std::uint32_t d) {
        std::uint32_t result = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const std::uint32_t field = (d & layout.mask[ch]) >> layout.shift[ch];
            // The sum is at most twice the field's maximum, which is as far as the clamp table
            // reaches: 25 + 12 on 5 bits looks up entry 37 and reads 31. Bits outside the three
            // masks come out as zero.
            result |= static_cast<std::uint32_t>(display.GetClampTable(ch)[field + add[ch]]) << layout.shift[ch];
        }
        return result;
    });
}

// The mask's first byte belongs to surface pixel (maskX, maskY). Spans must lie inside both the
// surface and the mask, as neither is checked here.
template <class T>
void FillThroughMask(const SurfaceLayout& layout, std::span<const ScanSpan> spans, const Color& color,
                     const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY, std::int32_t maskPitch) {
    std::uint32_t packed = 0;
    for (int ch = 0; ch < 3; ++ch) {
        packed |= ((ChannelValue(color, ch) * layout.mask[ch]) >> 8) & layout.mask[ch];
    }
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    for (const ScanSpan& span : spans) {
        T* p = layout.Row<T>(span.mY) + span.mX;
        const std::uint8_t* m = mask + static_cast<std::ptrdiff_t>(span.mY - maskY) * maskPitch + (span.mX - maskX);
        for (std::int32_t i = 0; i < span.mWidth; ++i, ++p, ++m) {
            // The + 1 lets full coverage pass alpha on unchanged (256 * alpha >> 8), while
            // coverage 0 gives t = 0 and keeps the colour fields. Since t + u is 256, the weighted
            // sum cannot outgrow its field.
            const std::uint32_t t = ((static_cast<std::uint32_t>(*m) + 1) * alpha) >> 8;
            const std::uint32_t u = 256 - t;
            const std::uint32_t d = *p;
            std::uint32_t result = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const std::uint32_t mk = layout.mask[ch];
                result |= (((d & mk) * u + (packed & mk) * t) >> 8) & mk;
            }
            *p = static_cast<T>(result);
        }
    }
}

} // namespace

void DDImage::SurfaceFillRect(const Rect& rect, const Color& color) {
    const SurfaceLock lock(*this);
    if (const SurfaceLayout* layout = lock.Layout()) {
        ForPixelType(*layout, [&]<class T>(T) { FillNormal<T>(*layout, rect, color); });
    }
}

void DDImage::SurfaceFillRectAdditive(const Rect& rect, const Color& color) {
    const SurfaceLock lock(*this);
    if (const SurfaceLayout* layout = lock.Layout()) {
        ForPixelType(*layout, [&]<class T>(T) { FillAdditive<T>(*layout, mDisplay, rect, color); });
    }
}

void DDImage::FillSpansThroughMask(std::span<const ScanSpan> spans, const Color& color, std::int32_t drawMode,
                                   const std::uint8_t* mask, std::int32_t maskX, std::int32_t maskY,
                                   std::int32_t maskPitch) {
    if (spans.empty() || mask == nullptr) {
        return;
    }
    if (UsesHardwarePath()) {
        // Through a temporary image, which Direct3D draws as a texture.
        std::int32_t minX = spans[0].mX, maxX = spans[0].mX + spans[0].mWidth - 1;
        std::int32_t minY = spans[0].mY, maxY = spans[0].mY;
        for (const ScanSpan& s : spans) {
            minX = std::min(minX, s.mX);
            maxX = std::max(maxX, s.mX + s.mWidth - 1);
            minY = std::min(minY, s.mY);
            maxY = std::max(maxY, s.mY);
        }
        // Spans and mask origin move by the same (minX, minY), so each pixel still meets its own
        // mask byte.
        std::vector<ScanSpan> shifted(spans.begin(), spans.end());
        for (ScanSpan& s : shifted) {
            s.mX -= minX;
            s.mY -= minY;
        }
        MemoryImage temporary(mOwnerApp);
        // maxX and maxY are inclusive, hence the + 1: spans over x 10 to 19 and rows 5 to 8 need a
        // 10 x 4 image.
        temporary.InitEmpty(maxX - minX + 1, maxY - minY + 1);
        temporary.FillSpansThroughMask(shifted, color, drawMode, mask, maskX - minX, maskY - minY, maskPitch);
        // The colour is already in the temporary's pixels, so the draw passes gWhiteColor in its
        // place.
        DrawImage(&temporary, minX, minY, Rect(0, 0, temporary.mWidth, temporary.mHeight), gWhiteColor, drawMode);
        return;
    }
    if (HasTransparency()) {
        MemoryImage::FillSpansThroughMask(spans, color, drawMode, mask, maskX, maskY, maskPitch);
        return;
    }
    {
        const SurfaceLock lock(*this);
        if (const SurfaceLayout* layout = lock.Layout()) {
            ForPixelType(*layout,
                         [&]<class T>(T) { FillThroughMask<T>(*layout, spans, color, mask, maskX, maskY, maskPitch); });
        }
    }
    // The surface has new pixels, so software copies taken from it earlier would be stale. The
    // block above has ended by now, and the lock object with it.
    DropSoftwareCopiesIfSurface();
}

} // namespace Orvel
