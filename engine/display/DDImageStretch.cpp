// Stretched draws onto a display image: the DirectDraw blit for fast untinted draws of
// sources that have surfaces, the nearest-pixel loop on the locked surface, and the
// smooth filter of the memory image followed by an ordinary surface blit.
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/display/SurfaceLock.h"
#include "engine/graphics/DoubleRect.h"

namespace Orvel {

namespace {

// The four pixel operations of the nearest-pixel loop.
template <bool kAdditive, bool kTinted>
struct StretchPixel {
    // Held by reference, so the layout must outlive the loop; StretchNearest builds these objects
    // while its lock is still held.
    const SurfaceLayout& layout;
    const DDInterface& display;
    std::uint32_t tintAlpha;
    // Colour channels already multiplied by the tint's alpha, so the blend must not apply that
    // alpha to the source again.
    std::array<std::uint32_t, 3> tint;

    std::uint32_t operator()(std::uint32_t d, std::uint32_t s) const {
        std::uint32_t result = 0;
        if constexpr (!kAdditive) {
            // Coverage of the destination: an entry alpha of 128 under a tint alpha of 128 gives
            // 128 * 128 / 255 = 64, which keeps 192/256 of the old pixel.
            const std::uint32_t alpha = kTinted ? (s >> 24) * tintAlpha / 255 : s >> 24;
            if (alpha == 0) {
                return d;
            }
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t m = layout.mask[c];
                if constexpr (kTinted) {
                    // The entry already carries its own alpha, so it is multiplied by the tint
                    // alone. That also keeps the two products within the field when they are
                    // added.
                    result += (((d & m) * (256 - alpha) + (s & m) * tint[c]) >> 8) & m;
                } else {
                    result += (((d & m) * (256 - alpha)) >> 8) & m;
                }
            }
            // The untinted entry is added whole as it is premultiplied. At alpha 255 the old
            // pixel's share is 1/256, which truncates to zero in a field of eight bits or fewer,
            // so the entry replaces it. The entry's alpha byte comes along in bits 24-31 and is
            // lost when stored as 16 bits.
            return kTinted ? result : result + s;
        } else {
            // Alpha plays no part in this mode; a zero entry adds nothing and skips three table
            // lookups.
            if (s == 0) {
                return d;
            }
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t m = layout.mask[c];
                const std::int32_t shift = layout.shift[c];
                // The sum may exceed the field, so it is carried as a separate index and not in
                // place: two full 5-bit fields give 62. With a tint the source field is scaled
                // first, 31 at tint 128 becoming 15.
                const std::uint32_t index =
                    kTinted ? ((d & m) >> shift) + ((((s & m) >> shift) * tint[c]) >> 8) : ((d & m) + (s & m)) >> shift;
                result |= static_cast<std::uint32_t>(display.GetClampTable(c)[index]) << shift;
            }
            return result;
        }
    }
};

template <class T, class Op>
void NearestLoop(const SurfaceLayout& layout, const std::uint32_t* table, const std::uint8_t* indices,
                 std::int32_t stride, const Rect& dest, const DoubleRect& source, bool mirrored, const Op& op) {
    // Source steps in 16.16 fixed point: 32 source pixels over 64 destination pixels give 32768,
    // so each source pixel is used twice. Both destination sizes are divisors and must not be
    // zero. Truncation lets the position fall slightly behind the exact one but not run past the
    // end of the source.
    const auto stepX = static_cast<std::int32_t>(source.mWidth * 65536.0 / dest.mWidth);
    const auto stepY = static_cast<std::int32_t>(source.mHeight * 65536.0 / dest.mHeight);
    auto sy = static_cast<std::int32_t>(source.mY * 65536.0);
    for (std::int32_t r = 0; r < dest.mHeight; ++r, sy += stepY) {
        auto sx = static_cast<std::int32_t>(source.mX * 65536.0);
        const std::int32_t rowStart = (sy >> 16) * stride;
        // Mirroring reverses the writes, not the reads: the source still advances left to right
        // while the destination starts at its last column and steps back.
        T* d = layout.Row<T>(dest.mY + r) + dest.mX + (mirrored ? dest.mWidth - 1 : 0);
        const std::ptrdiff_t step = mirrored ? -1 : 1;
        for (std::int32_t i = 0; i < dest.mWidth; ++i, d += step, sx += stepX) {
            // Dropping the 16 fraction bits picks the pixel that contains the position, with no
            // rounding to the nearer neighbour.
            const std::int32_t offset = rowStart + (sx >> 16);
            const std::uint32_t s = indices != nullptr ? table[indices[offset]] : table[offset];
            *d = static_cast<T>(op(*d, s));
        }
    }
}

} // namespace

void DDImage::StretchNearest(Image* source, const Rect& dest, const DoubleRect& sourceRect, const Color& color,
                             std::int32_t drawMode, bool mirrored) {
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource == nullptr) {
        return;
    }
    // The flags are refreshed before the native entries are requested, and the entries are fetched
    // before the lock, so a source without them returns with the surface untouched.
    memorySource->UpdateAlphaFlags();
    const std::uint32_t* const table = memorySource->GetNativeAlpha(mDisplay);
    if (table == nullptr) {
        return;
    }
    // Read after GetNativeAlpha, whose table this count describes. A count of 256 means one entry
    // per palette index, so pixels go through the index array; otherwise the table is indexed by
    // pixel position.
    const std::uint8_t* const indices =
        memorySource->mNativeAlphaCount == 256 ? memorySource->mPaletteIndices.get() : nullptr;
    const SurfaceLock lock(*this);
    const SurfaceLayout* const layout = lock.Layout();
    if (layout == nullptr) {
        return;
    }
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    // For example red 200 with alpha 128 becomes 200 * 128 / 255 = 100.
    const std::array<std::uint32_t, 3> tint{static_cast<std::uint32_t>(color.mRed & 0xFF) * alpha / 255,
                                            static_cast<std::uint32_t>(color.mGreen & 0xFF) * alpha / 255,
                                            static_cast<std::uint32_t>(color.mBlue & 0xFF) * alpha / 255};
    const bool tinted = color != gWhiteColor;
    ForPixelType(*layout, [&]<class T>(T) {
        // Choosing the operation here, once per call, leaves the loop free of draw mode and tint
        // tests.
        auto loop = [&](const auto& op) {
            NearestLoop<T>(*layout, table, indices, memorySource->mWidth, dest, sourceRect, mirrored, op);
        };
        if (drawMode == 0 && !tinted) {
            loop(StretchPixel<false, false>{*layout, mDisplay, alpha, tint});
        } else if (drawMode == 0) {
            loop(StretchPixel<false, true>{*layout, mDisplay, alpha, tint});
        } else if (!tinted) {
            loop(StretchPixel<true, false>{*layout, mDisplay, alpha, tint});
        } else {
            loop(StretchPixel<true, true>{*layout, mDisplay, alpha, tint});
        }
    });
}

void DDImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                 const Color& color, std::int32_t drawMode, bool fast) {
    if (source == nullptr) {
        return;
    }
    source->mDrawnFlag = true;
    UpdateAlphaFlags();
    if (UsesHardwarePath()) {
        D3DDrawImageStretched(source, destRect, sourceRect, clip, color, drawMode, fast, false);
        return;
    }
    // Transparent pixels of this image would be lost on its surface: draw in memory.
    if ((!fast && (mHasAlpha || mHasTrans || mDisplay.Is3DMode())) || (fast && HasTransparency())) {
        // The smooth path is stricter than the fast one: it also leaves the surface for 3D mode,
        // while the fast path asks HasTransparency alone.
        MemoryImage::DrawImageStretched(source, destRect, sourceRect, clip, color, drawMode, fast);
        return;
    }
    // The clipped source rectangle keeps fractions, because a cut at a whole destination pixel can
    // fall inside a source pixel.
    DoubleRect from;
    Rect to;
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!SourceRectInside(*source, sourceRect) || !ClipStretchRects(sourceRect, bounded, destRect, from, to)) {
        return;
    }
    if (fast) {
        auto* const surfaceSource = dynamic_cast<DDImage*>(source);
        // The tests run left to right, so surfaces are requested only once the draw is known to be
        // untinted, in normal mode and from a source without partial alpha.
        if (surfaceSource != nullptr && color == gWhiteColor && drawMode == 0 && !surfaceSource->mHasAlpha &&
            surfaceSource->GetOrCreateSurface() != nullptr && GetOrCreateSurface() != nullptr) {
            // The blit takes edges, not sizes. Right and bottom are summed before truncation: left
            // 2.5 with width 4.7 gives edges 2 and 7, where truncating the width first would give
            // 6.
            const Platform::SurfaceRect fromRect{static_cast<std::int32_t>(from.mX), static_cast<std::int32_t>(from.mY),
                                                 static_cast<std::int32_t>(from.mX + from.mWidth),
                                                 static_cast<std::int32_t>(from.mY + from.mHeight)};
            // The software copies are dropped only if the blit changed the surface.
            if (BlitSurfaceOnto(*surfaceSource, {to.mX, to.mY, to.mX + to.mWidth, to.mY + to.mHeight}, fromRect)) {
                DropSoftwareCopiesIfSurface();
            }
            return;
        }
        StretchNearest(source, to, from, color, drawMode, false);
        DropSoftwareCopiesIfSurface();
        return;
    }
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource == nullptr) {
        return;
    }
    {
        MemoryImage temporary(mOwnerApp);
        temporary.InitEmpty(to.mWidth, to.mHeight);
        // Stretched with white and draw mode 0 so that the tint and the draw mode are applied
        // once, by DrawImage below. The temporary is just the size of the clipped destination, so
        // no further clipping is needed.
        temporary.StretchBltSmooth(*memorySource, Rect(0, 0, to.mWidth, to.mHeight), from, gWhiteColor, 0);
        DrawImage(&temporary, to.mX, to.mY, Rect(0, 0, to.mWidth, to.mHeight), color, drawMode);
    }
    DropSoftwareCopiesIfSurface();
}

void DDImage::DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                         const Color& color, std::int32_t drawMode, bool fast) {
    if (source == nullptr) {
        return;
    }
    source->mDrawnFlag = true;
    UpdateAlphaFlags();
    if (UsesHardwarePath()) {
        D3DDrawImageStretched(source, destRect, sourceRect, clip, color, drawMode, fast, true);
        return;
    }
    // Unlike the unmirrored draw, one test covers both values of fast. From here on fast is
    // ignored and the nearest-pixel loop is used for either.
    if (HasTransparency()) {
        MemoryImage::DrawImageStretchedMirrored(source, destRect, sourceRect, clip, color, drawMode, fast);
        return;
    }
    DoubleRect from;
    Rect to;
    const Rect bounded = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    // Mirrored clipping needs its own function: pixels cut from the left of the destination come
    // from the right of the source.
    if (!SourceRectInside(*source, sourceRect) || !ClipStretchRectsMirrored(sourceRect, bounded, destRect, from, to)) {
        return;
    }
    StretchNearest(source, to, from, color, drawMode, true);
    DropSoftwareCopiesIfSurface();
}

} // namespace Orvel
