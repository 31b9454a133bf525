// Image blits straight into a display image's locked surface: the DirectDraw blit of a
// source that has a surface, the opaque copy, the run-length alpha blend (also tinted and
// mirrored), the straight-alpha blend of volatile sources, and the additive blits.
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/display/SurfaceLock.h"

#include <algorithm>

namespace Orvel {

namespace {

// The source's premultiplied display-format entries, one per pixel (or per index).
struct NativeEntries {
    const std::uint32_t* table;
    const std::uint8_t* indices; // null unless palettised
    std::int32_t stride;

    // The offset counts pixels from the start of the image. For a palettised source the byte found
    // there is the index into the table.
    std::uint32_t At(std::int32_t offset) const { return indices != nullptr ? table[indices[offset]] : table[offset]; }
};

NativeEntries EntriesOf(MemoryImage& source, const NativeDisplay& display) {
    // This call must come before mNativeAlphaCount is read in the next line, since the count tells
    // whether the table holds one entry per palette index (256) or one per pixel.
    const std::uint32_t* const table = source.GetNativeAlpha(display);
    return {table, source.mNativeAlphaCount == 256 ? source.mPaletteIndices.get() : nullptr, source.mWidth};
}

// Where one source row lands: left to right, or mirrored from the right end.
template <class T>
struct DestRow {
    T* start;
    std::int32_t step; // +1 or -1
    // Column i counts in source order, so callers use the same index for both directions.
    T& At(std::int32_t i) const { return start[i * step]; }
};

template <class T>
DestRow<T> RowAt(const SurfaceLayout& layout, std::int32_t x, std::int32_t y, std::int32_t width, bool mirrored) {
    T* const row = layout.Row<T>(y);
    // The mirrored row starts at its last column: x 10 and width 4 put column 0 at 13 and column 3
    // at 10. The width must be that of the whole rectangle, not of a single run.
    return mirrored ? DestRow<T>{row + x + width - 1, -1} : DestRow<T>{row + x, 1};
}

// Normal-mode pixel operations of the run-length blend, chosen once per call.
struct NormalBlend {
    // A reference into the surface lock's layout, so the blend must not outlive the lock.
    const SurfaceLayout& layout;
    bool tinted;
    bool grey; // the tint is the same in all three channels
    std::uint32_t tintAlpha;
    std::array<std::uint32_t, 3> tint{};

    NormalBlend(const SurfaceLayout& l, const Color& color) : layout(l) {
        tinted = color != gWhiteColor;
        tintAlpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
        for (int c = 0; c < 3; ++c) {
            // The alpha is folded into the factors here, so the blends below multiply the source
            // by tint alone and use alpha only for the destination's share.
            tint[c] = ChannelValue(color, c) * tintAlpha / 255;
        }
        // Compared after the scaling. Equal factors allow one multiply to serve several channels
        // in Tint and TintOver; unequal ones need the loop over the masks.
        grey = tint[0] == tint[1] && tint[1] == tint[2];
    }

    bool Packed16() const {
        return layout.kind == SurfaceLayout::Kind::kPacked565 || layout.kind == SurfaceLayout::Kind::kPacked555;
    }

    // An untinted entry with alpha a over d.
    std::uint32_t Over(std::uint32_t d, std::uint32_t s, std::uint32_t a) const {
        // Taken from 256, not 255, so that the division becomes a shift by 8. Alpha 0 would keep
        // the old pixel exactly.
        const std::uint32_t keep = 256 - a;
        if (layout.bits == 32) {
            // The entry is premultiplied and is added unscaled, with its alpha byte ending up in
            // the top byte of the pixel.
            return ((((d & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu) + s + ((((d & 0xFF00u) * keep) >> 8) & 0xFF00u);
        }
        if (Packed16()) {
            // The weight is cut to 32nds to suit the gaps of the spread form: alpha 128 keeps
            // 16/32. Masking the entry to 16 bits removes its alpha before the sum.
            return (SurfaceLayout::Fold(((layout.Spread(d) * (keep >> 3)) >> 5) & layout.spread) + (s & 0xFFFFu)) &
                   0xFFFFu;
        }
        std::uint32_t result = 0;
        for (int c = 0; c < 3; ++c) {
            // Masking each product drops the fraction bits that would otherwise spill into the
            // field below.
            result += (((d & layout.mask[c]) * keep) >> 8) & layout.mask[c];
        }
        return (result + (s & 0xFFFFu)) & 0xFFFFu;
    }

    // An opaque entry, tinted.
    std::uint32_t Tint(std::uint32_t s) const {
        if (grey && Packed16()) {
            // The old pixel is not needed, as the entry is opaque. A grey factor of 128 becomes
            // 16/32, which halves the three fields in a single multiply.
            return SurfaceLayout::Fold(((layout.Spread(s) * (tint[0] >> 3)) >> 5) & layout.spread);
        }
        if (grey && layout.bits == 32) {
            const std::uint32_t t = tint[0];
            return ((((s & 0xFF00FFu) * t) >> 8) & 0xFF00FFu) + ((((s & 0xFF00u) * t) >> 8) & 0xFF00u);
        }
        std::uint32_t result = 0;
        for (int c = 0; c < 3; ++c) {
            result += (((s & layout.mask[c]) * tint[c]) >> 8) & layout.mask[c];
        }
        return result;
    }

    // A tinted entry blended with alpha a (already scaled by the tint's alpha).
    std::uint32_t TintOver(std::uint32_t d, std::uint32_t s, std::uint32_t a) const {
        // Example: an entry of alpha 128 under white with alpha 128 has a = 64 and keeps 192/256
        // of the old pixel, while the tint factor of 128 halves the already premultiplied entry.
        const std::uint32_t keep = 256 - a;
        if (grey && Packed16()) {
            // Both products are summed before the shift, so their fractions combine instead of
            // being truncated separately. The sum stays within the fields because the entry is no
            // larger than its own alpha allows.
            return SurfaceLayout::Fold(((layout.Spread(d) * (keep >> 3) + layout.Spread(s) * (tint[0] >> 3)) >> 5) &
                                       layout.spread);
        }
        if (grey && layout.bits == 32) {
            const std::uint32_t t = tint[0];
            return ((((d & 0xFF00FFu) * keep + (s & 0xFF00FFu) * t) >> 8) & 0xFF00FFu) +
                   ((((d & 0xFF00u) * keep + (s & 0xFF00u) * t) >> 8) & 0xFF00u);
        }
        std::uint32_t result = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t m = layout.mask[c];
            result += (((d & m) * keep + (s & m) * tint[c]) >> 8) & m;
        }
        return result;
    }
};

// Walks the rectangle run by run: each run of the run table is handled by run(row,
// first column, entries offset, length), transparent runs of the class test skipped.
template <class RunBody>
void WalkRuns(const std::uint8_t* runs, std::int32_t sourceStride, const Rect& sourceRect, RunBody&& body) {
    for (std::int32_t j = 0; j < sourceRect.mHeight; ++j) {
        // The run table has one byte per source pixel, laid out like the image, so the walk can
        // begin in the middle of a row. The byte there must then give the length that remains from
        // that pixel.
        const std::int32_t rowStart = (sourceRect.mY + j) * sourceStride + sourceRect.mX;
        std::int32_t i = 0;
        while (i < sourceRect.mWidth) {
            // A run may reach past the rectangle and is cut at its right edge: a run of 9 found at
            // column 6 of 10 is handled as 4. Runs longer than a byte can express arrive as
            // several calls.
            const std::int32_t run = std::min<std::int32_t>(runs[rowStart + i], sourceRect.mWidth - i);
            // A zero in the table is treated as a run of one pixel; without this the loop would
            // not advance.
            body(j, i, rowStart + i, std::max(run, 1));
            i += std::max(run, 1);
        }
    }
}

template <class T>
void RunLengthBlend(const SurfaceLayout& layout, MemoryImage& source, const NativeDisplay& display, std::int32_t x,
                    std::int32_t y, const Rect& sourceRect, const Color& color, bool mirrored) {
    const NativeEntries entries = EntriesOf(source, display);
    // The table is indexed by pixel position even for a palettised source, whose entries are
    // looked up through its indices.
    const std::uint8_t* const runs = source.GetRLAlpha();
    const NormalBlend blend(layout, color);
    // A run is all opaque or all partial, so the pixel operation is chosen once per run.
    WalkRuns(runs, source.mWidth, sourceRect,
             [&](std::int32_t j, std::int32_t i, std::int32_t offset, std::int32_t length) {
                 // The first entry's alpha decides for the whole run, which relies on the run
                 // table not mixing transparent, partial and opaque pixels.
                 const std::uint32_t first = entries.At(offset) >> 24;
                 if (first == 0) {
                     return;
                 }
                 const DestRow<T> row = RowAt<T>(layout, x, y + j, sourceRect.mWidth, mirrored);
                 // Reads and writes the run pixel by pixel. Source offsets rise with k, while
                 // row.At turns the same k into a leftward step when mirrored.
                 auto each = [&](auto&& pixel) {
                     for (std::int32_t k = 0; k < length; ++k) {
                         T& d = row.At(i + k);
                         d = static_cast<T>(pixel(d, entries.At(offset + k)));
                     }
                 };
                 // Source and destination are both contiguous and in the same direction here, so
                 // the run becomes a plain converting copy. Mirrored or palettised opaque runs
                 // take the loop in the next branch.
                 if (!blend.tinted && first == 255 && !mirrored && entries.indices == nullptr) {
                     std::transform(entries.table + offset, entries.table + offset + length, &row.At(i),
                                    [](std::uint32_t s) { return static_cast<T>(s); });
                 } else if (!blend.tinted && first == 255) {
                     each([](std::uint32_t, std::uint32_t s) { return s; });
                 } else if (!blend.tinted) {
                     // Alpha is read from each entry, because a partial run shares its class but
                     // not its value.
                     each([&](std::uint32_t d, std::uint32_t s) { return blend.Over(d, s, s >> 24); });
                 } else if (first == 255 && blend.tintAlpha == 255) {
                     // With both alphas at 255 nothing of the old pixel shows, so the cheaper form
                     // that ignores it is enough. An opaque run under a weaker tint alpha has to
                     // go to TintOver.
                     each([&](std::uint32_t, std::uint32_t s) { return blend.Tint(s); });
                 } else {
                     each([&](std::uint32_t d, std::uint32_t s) {
                         return blend.TintOver(d, s, (s >> 24) * blend.tintAlpha / 255);
                     });
                 }
             });
}

template <class T>
void OpaqueCopy(const SurfaceLayout& layout, MemoryImage& source, const NativeDisplay& display, std::int32_t x,
                std::int32_t y, const Rect& sourceRect) {
    const NativeEntries entries = EntriesOf(source, display);
    // Relies on the caller having refreshed the source's alpha flags. Without transparency the
    // alpha test is skipped and entries are stored as they are.
    const bool keyed = source.mHasTrans;
    for (std::int32_t j = 0; j < sourceRect.mHeight; ++j) {
        T* d = layout.Row<T>(y + j) + x;
        const std::int32_t rowStart = (sourceRect.mY + j) * source.mWidth + sourceRect.mX;
        for (std::int32_t i = 0; i < sourceRect.mWidth; ++i, ++d) {
            const std::uint32_t s = entries.At(rowStart + i);
            // For a source with transparency, entries of alpha 0 leave the surface pixel alone;
            // other entries are stored without blending.
            if (!keyed || (s >> 24) != 0) {
                *d = static_cast<T>(s);
            }
        }
    }
}

// The straight-alpha blend of a plain ARGB pixel p over d.
struct StraightBlend {
    const SurfaceLayout& layout;
    bool rgbOrder;

    std::uint32_t operator()(std::uint32_t d, std::uint32_t p) const {
        const std::uint32_t a = p >> 24;
        if (layout.bits == 16 && rgbOrder && layout.kind != SurfaceLayout::Kind::kOther16) {
            // The spread form has room for five bits of weight, so alpha 255 becomes 31 and alpha
            // 128 becomes 16, in 32nds.
            const std::uint32_t a5 = p >> 27;
            const std::uint32_t s = layout.kind == SurfaceLayout::Kind::kPacked565
                                        ? ((p & 0xFC00u) << 11) + ((p >> 8) & 0xF800u) + ((p >> 3) & 0x1Fu)
                                        : ((p & 0xF800u) << 10) + ((p >> 9) & 0x7C00u) + ((p >> 3) & 0x1Fu);
            const std::uint32_t e = layout.Spread(d);
            // When s is smaller than e the unsigned difference wraps. After the shift by 5 that
            // disturbs only bits 27 and up, above the highest green bit (26), so adding e and
            // masking still gives the right fields.
            return SurfaceLayout::Fold(((((s - e) * a5) >> 5) + e) & layout.spread);
        }
        if (layout.bits == 32 && rgbOrder) {
            // Same wrapping difference: the shift by 8 confines the damage to bits 24 and up,
            // which the masks remove. Alpha 0 leaves the three colour channels of d unchanged.
            return ((((((p & 0xFF00FFu) - (d & 0xFF00FFu)) * a) >> 8) + (d & 0xFF00FFu)) & 0xFF00FFu) |
                   ((((((p & 0xFF00u) - (d & 0xFF00u)) * a) >> 8) + (d & 0xFF00u)) & 0xFF00u);
        }
        std::uint32_t result = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t m = layout.mask[c];
            const std::uint32_t pc = (p >> (16 - 8 * c)) & 0xFFu;
            // Scales the 8-bit channel by alpha and by the field's mask, which places it in the
            // field with 8 fraction bits. The product of all three fits 32 bits for a 16-bit mask,
            // but not for a high mask of a 32-bit pixel, so there the shift comes before the last
            // multiply.
            const std::uint32_t source = layout.bits == 16 ? (pc * a * m) >> 8 : ((pc * a) >> 8) * m;
            // Adding half the mask rounds the result. Full blue in a 5-bit field over black gives
            // (65025 * 31 >> 8) = 7874, then (7874 + 15) >> 8 = 30.
            result += ((source + (d & m) * (256 - a) + (m >> 1)) >> 8) & m;
        }
        return result;
    }
};

template <class T>
void StraightAlphaBlend(const SurfaceLayout& layout, const std::uint32_t* pixels, const std::uint32_t* palette,
                        const std::uint8_t* indices, std::int32_t stride, std::int32_t x, std::int32_t y,
                        const Rect& sourceRect) {
    // The channel order is loaded once, so the whole blit uses the same form even if the global
    // changes meanwhile.
    const StraightBlend blend{layout, gDisplayRgbOrder.load()};
    for (std::int32_t j = 0; j < sourceRect.mHeight; ++j) {
        T* d = layout.Row<T>(y + j) + x;
        const std::int32_t rowStart = (sourceRect.mY + j) * stride + sourceRect.mX;
        for (std::int32_t i = 0; i < sourceRect.mWidth; ++i, ++d) {
            // Exactly one of the two tables is used: a non-null index array selects the palette,
            // and pixels may then be null.
            const std::uint32_t p = indices != nullptr ? palette[indices[rowStart + i]] : pixels[rowStart + i];
            *d = static_cast<T>(blend(*d, p));
        }
    }
}

template <class T>
void AdditiveBlit(const SurfaceLayout& layout, MemoryImage& source, const DDInterface& display, std::int32_t x,
                  std::int32_t y, const Rect& sourceRect, const Color& color, bool mirrored) {
    const NativeEntries entries = EntriesOf(source, display);
    source.UpdateAlphaFlags();
    // A separate run table from the one used for blending, because here runs are split by whether
    // the colour adds anything and not by alpha.
    const std::uint8_t* const runs = source.GetRLAdditive(display);
    const bool tinted = color != gWhiteColor;
    const std::uint32_t alpha = static_cast<std::uint32_t>(color.mAlpha) & 0xFFu;
    std::array<std::uint32_t, 3> tint{};
    for (int c = 0; c < 3; ++c) {
        // The alpha only dims the added colour: white with alpha 128 adds about half of each
        // field. The old pixel is not reduced in this mode.
        tint[c] = ChannelValue(color, c) * alpha / 255;
    }
    WalkRuns(runs, source.mWidth, sourceRect,
             [&](std::int32_t j, std::int32_t i, std::int32_t offset, std::int32_t length) {
                 // The alpha byte is masked off, so black is skipped even if it is opaque. The
                 // first entry again speaks for the whole run.
                 if ((entries.At(offset) & 0xFFFFFFu) == 0) {
                     return;
                 }
                 const DestRow<T> row = RowAt<T>(layout, x, y + j, sourceRect.mWidth, mirrored);
                 for (std::int32_t k = 0; k < length; ++k) {
                     const std::uint32_t s = entries.At(offset + k);
                     T& d = row.At(i + k);
                     std::uint32_t result = 0;
                     for (int c = 0; c < 3; ++c) {
                         const std::uint32_t m = layout.mask[c];
                         const std::int32_t shift = layout.shift[c];
                         // Fields are added as small numbers so that the sum may exceed the field:
                         // two full 5-bit fields give 62, which the clamp table must be able to
                         // take as an index.
                         const std::uint32_t index = tinted ? ((d & m) >> shift) + ((((s & m) >> shift) * tint[c]) >> 8)
                                                            : ((d & m) + (s & m)) >> shift;
                         // The table entry is shifted back unmasked, so it has to fit the field or
                         // it would disturb the neighbouring one.
                         result |= static_cast<std::uint32_t>(display.GetClampTable(c)[index]) << shift;
                     }
                     d = static_cast<T>(result);
                 }
             });
}

// The memory image behind a source about to be drawn, marked as drawn; null when there is
// nothing to draw from.
MemoryImage* DrawnMemorySource(Image* source) {
    if (source == nullptr) {
        return nullptr;
    }
    // Set before the cast, so a source that is not a memory image is still marked although the
    // caller then draws nothing.
    source->mDrawnFlag = true;
    return dynamic_cast<MemoryImage*>(source);
}

// The run-length blend of a source onto the locked surface, straight or mirrored.
void RunLengthOnto(DDImage& target, MemoryImage& source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                   const Color& color, bool mirrored) {
    // The lock lasts until the function returns and so covers the entire blend. Without a layout
    // nothing is drawn.
    const SurfaceLock lock(target);
    if (const SurfaceLayout* layout = lock.Layout()) {
        ForPixelType(*layout, [&]<class T>(T) {
            RunLengthBlend<T>(*layout, source, target.GetDisplay(), x, y, sourceRect, color, mirrored);
        });
    }
}

// The additive blit of a source onto the locked surface, straight or mirrored.
void AdditiveOnto(DDImage& target, MemoryImage& source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                  const Color& color, bool mirrored) {
    // As with the run-length blend, the pixel type is settled once from the layout and the lock is
    // held until the last row is written.
    const SurfaceLock lock(target);
    if (const SurfaceLayout* layout = lock.Layout()) {
        ForPixelType(*layout, [&]<class T>(T) {
            AdditiveBlit<T>(*layout, source, target.GetDisplay(), x, y, sourceRect, color, mirrored);
        });
    }
}

} // namespace

// Picks among four ways to draw, testing the volatile source first, then the opaque cases, and
// leaving tinted or partly transparent sources to the run-length blend. Nothing here clips, so the
// target position and sourceRect must already lie inside their images.
void DDImage::SurfaceDrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                               const Color& color) {
    MemoryImage* const memorySource = DrawnMemorySource(source);
    if (memorySource == nullptr) {
        return;
    }
    auto* const surfaceSource = dynamic_cast<DDImage*>(source);
    memorySource->UpdateAlphaFlags();
    const bool untinted = color == gWhiteColor;
    const bool sourceHasSurface = surfaceSource != nullptr && surfaceSource->mSurface != nullptr;
    // These sources are blended from their plain pixels, so the draw does not ask for native
    // entries or a run table. StraightAlphaBlend takes no tint, which is why a coloured draw goes
    // on to the paths below.
    if (memorySource->mVolatile && !sourceHasSurface && !mNoSoftwareDrawing && untinted) {
        const std::uint32_t* pixels = nullptr;
        if (!memorySource->IsPalettized()) {
            // Fetched before the lock is taken, so a source that yields no pixels returns without
            // touching the surface.
            pixels = memorySource->GetPixels();
            if (pixels == nullptr) {
                return;
            }
        }
        const SurfaceLock lock(*this);
        if (const SurfaceLayout* layout = lock.Layout()) {
            ForPixelType(*layout, [&]<class T>(T) {
                StraightAlphaBlend<T>(*layout, pixels, memorySource->mPalette.get(),
                                      pixels == nullptr ? memorySource->mPaletteIndices.get() : nullptr,
                                      memorySource->mWidth, x, y, sourceRect);
            });
        }
        return;
    }
    if (!memorySource->mHasAlpha && untinted) {
        // The blit is used unless the source lies in video memory and the target does not; that
        // pairing goes to OpaqueCopy.
        if (sourceHasSurface && !(!mVideoMemory && surfaceSource->mVideoMemory)) {
            // Both rectangles are passed as edges, so right and bottom are position plus size: x 5
            // and width 20 give edges 5 and 25.
            static_cast<void>(BlitSurfaceOnto(
                *surfaceSource, {x, y, x + sourceRect.mWidth, y + sourceRect.mHeight},
                {sourceRect.mX, sourceRect.mY, sourceRect.mX + sourceRect.mWidth, sourceRect.mY + sourceRect.mHeight}));
            return;
        }
        const SurfaceLock lock(*this);
        if (const SurfaceLayout* layout = lock.Layout()) {
            ForPixelType(*layout,
                         [&]<class T>(T) { OpaqueCopy<T>(*layout, *memorySource, mDisplay, x, y, sourceRect); });
        }
        return;
    }
    // Reached by sources with partial alpha and by tinted draws of opaque sources, for which the
    // run-length blend multiplies the colours without reading the old pixel if the tint's alpha is
    // 255.
    RunLengthOnto(*this, *memorySource, x, y, sourceRect, color, false);
}

void DDImage::SurfaceDrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                       const Color& color) {
    MemoryImage* const memorySource = DrawnMemorySource(source);
    if (memorySource == nullptr) {
        return;
    }
    // The mirrored draw has no shortcut for opaque or volatile sources; they go through the
    // run-length blend too, which handles opaque runs without blending when there is no tint.
    memorySource->UpdateAlphaFlags();
    RunLengthOnto(*this, *memorySource, x, y, sourceRect, color, true);
}

void DDImage::SurfaceDrawImageAdditive(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                       const Color& color) {
    MemoryImage* const memorySource = DrawnMemorySource(source);
    if (memorySource == nullptr) {
        return;
    }
    // The source's alpha flags are not refreshed here because AdditiveBlit does that itself before
    // it asks for the run table.
    AdditiveOnto(*this, *memorySource, x, y, sourceRect, color, false);
}

void DDImage::SurfaceDrawImageMirroredAdditive(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                               const Color& color) {
    MemoryImage* const memorySource = DrawnMemorySource(source);
    if (memorySource == nullptr) {
        return;
    }
    // Differs from the plain additive draw in the last argument alone, which makes RowAt fill the
    // same destination columns from the right end.
    AdditiveOnto(*this, *memorySource, x, y, sourceRect, color, true);
}

} // namespace Orvel
