// The memory image's blits: plain (normal and additive) and stretched (fast, and the dispatch to the smooth one).
#include "engine/graphics/MemoryImage.h"

#include "engine/graphics/BlitKernels.h"
#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/SmoothStretch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace Orvel {

namespace {

// Source words of a 32-bit image.
struct DirectSource {
    // The words of a stretch stay where they are until the draw ends.
    static constexpr bool kWordsStay = true;
    const std::uint32_t* pixels;
    std::uint32_t operator[](std::int32_t index) const { return pixels[index]; }
    const std::uint32_t* Words(std::int32_t index, std::int32_t) const { return pixels + index; }
    void CopyRun(std::uint32_t* dest, std::int32_t index, std::int32_t count) const {
        std::memcpy(dest, pixels + index, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    }
    // The words from `last` back, `count` of them.
    void CopyRunReversed(std::uint32_t* dest, std::int32_t last, std::int32_t count) const {
        const std::uint32_t* const from = pixels + last;
        for (std::int32_t i = 0; i < count; ++i) {
            dest[i] = from[-i];
        }
    }
};

// Source words of a palettised image, through its indices.
struct PaletteSource {
    static constexpr bool kWordsStay = false;
    const std::uint32_t* palette;
    const std::uint8_t* indices;
    std::uint32_t operator[](std::int32_t index) const { return palette[indices[index]]; }
    // The words of a stretch, looked up into a buffer of this thread.
    const std::uint32_t* Words(std::int32_t index, std::int32_t count) const {
        thread_local std::vector<std::uint32_t> words;
        words.resize(static_cast<std::size_t>(count));
        CopyRun(words.data(), index, count);
        return words.data();
    }
    void CopyRun(std::uint32_t* dest, std::int32_t index, std::int32_t count) const {
        for (std::int32_t i = 0; i < count; ++i) {
            dest[i] = palette[indices[index + i]];
        }
    }
    void CopyRunReversed(std::uint32_t* dest, std::int32_t last, std::int32_t count) const {
        for (std::int32_t i = 0; i < count; ++i) {
            dest[i] = palette[indices[last - i]];
        }
    }
};

// The step between the columns of a fast stretch when it is whole and the kernels take it
// without the table (1, 2 or 4 source words a pixel), else 0.
std::int32_t WholeStep(std::span<const std::int32_t> columns) {
    if (columns.size() < 2) {
        return 1;
    }
    const std::int32_t step = columns[1] - columns[0];
    if (step != 1 && step != 2 && step != 4) {
        return 0;
    }
    for (std::size_t i = 2; i < columns.size(); ++i) {
        if (columns[i] - columns[i - 1] != step) {
            return 0;
        }
    }
    return step;
}

// Calls body with the source policy that matches the source's storage form.
template <typename Body>
void WithSource(MemoryImage& source, Body body) {
    if (source.IsPalettized()) {
        body(PaletteSource{source.mPalette.get(), source.mPaletteIndices.get()});
    } else {
        body(DirectSource{source.GetPixels()});
    }
}

// A source without transparent or translucent pixels over an opaque destination: a copy.
template <typename Source>
void CopyRows(const Source& source, std::int32_t sourceWidth, std::uint32_t* dest, std::int32_t destWidth,
              const Rect& rect) {
    for (std::int32_t row = 0; row < rect.mHeight; ++row) {
        source.CopyRun(dest + row * destWidth, (rect.mY + row) * sourceWidth + rect.mX, rect.mWidth);
    }
}

// Runs a rows kernel over every row of every piece: kernel(rows) for batches of up to 128
// rows, so that a string's glyphs set the kernel up a few times, not once a row (a
// palettised source's words are looked up a row at a time, so there a batch is one row).
// A piece's ink spans, where it has them, give each row's words to blend; otherwise the run
// table passes the transparent runs that open a row (a blank row whole). The kernels pass
// transparent pixels further on by themselves, in blocks, which costs less than walking every
// run of a row.
template <typename Source, typename Kernel>
void BlitRowsFrom(const Source& words, const std::uint8_t* runs, std::int32_t sourceWidth,
                  std::span<const ImagePiece> pieces, std::uint32_t* bits, std::int32_t destWidth, Kernel kernel) {
    constexpr std::size_t kBatch = Source::kWordsStay ? 128 : 1;
    std::array<BlitRow, kBatch> rows;
    std::size_t used = 0;
    for (const ImagePiece& piece : pieces) {
        const Rect& rect = piece.mSource;
        std::uint32_t* const dest = bits + piece.mY * destWidth + piece.mX;
        for (std::int32_t row = 0; row < rect.mHeight; ++row) {
            const std::int32_t index = (rect.mY + row) * sourceWidth + rect.mX;
            std::int32_t first = 0;
            std::int32_t count = 0;
            if (piece.mInk != nullptr) {
                first = piece.mInk[row].mFirst;
                count = piece.mInk[row].mCount;
            } else {
                while (first < rect.mWidth && words[index + first] <= 0x00FFFFFFu) {
                    first += runs[index + first];
                }
                count = rect.mWidth - first;
            }
            if (count > 0) {
                rows[used++] = {dest + row * destWidth + first, words.Words(index + first, count), count};
                if (used == kBatch) {
                    kernel(std::span<const BlitRow>(rows.data(), used));
                    used = 0;
                }
            }
        }
    }
    if (used > 0) {
        kernel(std::span<const BlitRow>(rows.data(), used));
    }
}

// The same with each piece's source rows right to left: a row's words are turned round into
// a buffer of this thread and handed to the kernel from there (turning the destination area
// round before and after the draw cost two more passes over it).
template <typename Source, typename Kernel>
void BlitMirroredRowsFrom(const Source& words, std::int32_t sourceWidth, std::span<const ImagePiece> pieces,
                          std::uint32_t* bits, std::int32_t destWidth, Kernel kernel) {
    thread_local std::vector<std::uint32_t> reversed;
    for (const ImagePiece& piece : pieces) {
        const Rect& rect = piece.mSource;
        if (rect.mWidth <= 0) {
            continue;
        }
        reversed.resize(static_cast<std::size_t>(rect.mWidth));
        std::uint32_t* const dest = bits + piece.mY * destWidth + piece.mX;
        for (std::int32_t row = 0; row < rect.mHeight; ++row) {
            const std::int32_t last = (rect.mY + row) * sourceWidth + rect.mX + rect.mWidth - 1;
            words.CopyRunReversed(reversed.data(), last, rect.mWidth);
            const BlitRow blitRow{dest + row * destWidth, reversed.data(), rect.mWidth};
            kernel(std::span<const BlitRow>(&blitRow, 1));
        }
    }
}

template <typename Source, typename Kernel>
void BlitRowsFrom(const Source& words, const std::uint8_t* runs, std::int32_t sourceWidth,
                  std::span<const ImagePiece> pieces, std::uint32_t* bits, std::int32_t destWidth, bool mirrored,
                  Kernel kernel) {
    if (mirrored) {
        BlitMirroredRowsFrom(words, sourceWidth, pieces, bits, destWidth, kernel);
    } else {
        BlitRowsFrom(words, runs, sourceWidth, pieces, bits, destWidth, kernel);
    }
}

// The same over the source image's own words.
template <typename Kernel>
void BlitRows(MemoryImage& source, std::span<const ImagePiece> pieces, std::uint32_t* bits, std::int32_t destWidth,
              bool mirrored, Kernel kernel) {
    const std::uint8_t* const runs = mirrored ? nullptr : source.GetRLAlpha();
    WithSource(source, [&](const auto& words) {
        BlitRowsFrom(words, runs, source.mWidth, pieces, bits, destWidth, mirrored, kernel);
    });
}

} // namespace

void MemoryImage::DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                            std::int32_t drawMode) {
    const ImagePiece piece{x, y, sourceRect};
    DrawImagePieces(source, std::span(&piece, 1), color, drawMode);
}

void MemoryImage::DrawImagePieces(Image* source, std::span<const ImagePiece> pieces, const Color& color,
                                  std::int32_t drawMode) {
    source->mDrawnFlag = true;
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource == nullptr || pieces.empty()) {
        return;
    }
    if (drawMode == 0) {
        BlitBlend(*memorySource, pieces, color);
    } else if (drawMode == 1) {
        BlitAdd(*memorySource, pieces, color);
    }
}

// The way a blend goes is chosen once for all pieces: they share the source, colour and mode.
void MemoryImage::BlitBlend(MemoryImage& source, std::span<const ImagePiece> pieces, const Color& color,
                            bool mirrored) {
    std::uint32_t* const bits = GetPixels();
    const bool opaque = !mHasAlpha && !mHasTrans;
    if (opaque && color == gWhiteColor) {
        // Forced flags may not match the pixels: only measured ones allow the plain copy.
        source.UpdateAlphaFlags();
        if (!source.mForced && !source.mHasAlpha && !source.mHasTrans) {
            WithSource(source, [&](const auto& words) {
                if (mirrored) {
                    BlitMirroredRowsFrom(words, source.mWidth, pieces, bits, mWidth, [](std::span<const BlitRow> rows) {
                        for (const BlitRow& row : rows) {
                            std::memcpy(row.out, row.source,
                                        static_cast<std::size_t>(row.count) * sizeof(std::uint32_t));
                        }
                    });
                    return;
                }
                for (const ImagePiece& piece : pieces) {
                    CopyRows(words, source.mWidth, bits + piece.mY * mWidth + piece.mX, mWidth, piece.mSource);
                }
            });
            MarkPixelsChanged();
            return;
        }
    }
    if (opaque) {
        BlitRows(source, pieces, bits, mWidth, mirrored,
                 [&](std::span<const BlitRow> rows) { BlitKernels::BlendOntoOpaqueRows(rows, color); });
    } else {
        BlitRows(source, pieces, bits, mWidth, mirrored,
                 [&](std::span<const BlitRow> rows) { BlitKernels::CompositeRows(rows, color); });
    }
    MarkPixelsChanged();
}

void MemoryImage::BlitAdd(MemoryImage& source, std::span<const ImagePiece> pieces, const Color& color, bool mirrored) {
    std::uint32_t* const bits = GetPixels();
    source.UpdateAlphaFlags();
    const bool sourceHasAlpha = source.mHasAlpha;
    if (sourceHasAlpha && color == gWhiteColor && !source.IsPalettized()) {
        // The source's words weighted by their alpha are made once: each draw only adds them.
        const std::uint8_t* const runs = mirrored ? nullptr : source.GetRLAlpha();
        BlitRowsFrom(DirectSource{source.GetAdditiveWords()}, runs, source.mWidth, pieces, bits, mWidth, mirrored,
                     [](std::span<const BlitRow> rows) { BlitKernels::AddRows(rows, gWhiteColor, false); });
    } else {
        BlitRows(source, pieces, bits, mWidth, mirrored,
                 [&](std::span<const BlitRow> rows) { BlitKernels::AddRows(rows, color, sourceHasAlpha); });
    }
    MarkPixelsChanged();
}

void MemoryImage::ReverseRows(const Rect& rect) {
    std::uint32_t* const bits = GetPixels();
    for (std::int32_t row = 0; row < rect.mHeight; ++row) {
        std::uint32_t* const line = bits + (rect.mY + row) * mWidth + rect.mX;
        std::reverse(line, line + rect.mWidth);
    }
}

// A mirrored draw is the plain draw onto the destination area reversed row by row: every
// result depends only on its own destination pixel and the source sample it gets.
void MemoryImage::DrawImageMirrored(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                                    const Color& color, std::int32_t drawMode) {
    source->mDrawnFlag = true;
    if (dynamic_cast<MemoryImage*>(source) == nullptr || (drawMode != 0 && drawMode != 1)) {
        return;
    }
    auto* const memorySource = static_cast<MemoryImage*>(source);
    const ImagePiece piece{x, y, sourceRect};
    if (drawMode == 0) {
        BlitBlend(*memorySource, std::span(&piece, 1), color, true);
    } else {
        BlitAdd(*memorySource, std::span(&piece, 1), color, true);
    }
}

void MemoryImage::DrawImageStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                                             const Rect& clip, const Color& color, std::int32_t drawMode, bool fast) {
    source->mDrawnFlag = true;
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource == nullptr) {
        return;
    }
    DoubleRect clippedSource;
    Rect clippedDest;
    if (!ClipStretchRectsMirrored(sourceRect, clip, destRect, clippedSource, clippedDest)) {
        return;
    }
    ReverseRows(clippedDest);
    StretchBlt(*memorySource, clippedDest, clippedSource, color, drawMode, fast);
    ReverseRows(clippedDest);
}

bool MemoryImage::ClipStretchRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                                   DoubleRect& clippedSource, Rect& clippedDest) {
    if (destRect.mWidth <= 0 || destRect.mHeight <= 0) {
        return false;
    }
    clippedDest = destRect.Intersection(clip);
    const double sx = static_cast<double>(sourceRect.mWidth) / destRect.mWidth;
    const double sy = static_cast<double>(sourceRect.mHeight) / destRect.mHeight;
    clippedSource.mX = sourceRect.mX + (clippedDest.mX - destRect.mX) * sx;
    clippedSource.mY = sourceRect.mY + (clippedDest.mY - destRect.mY) * sy;
    clippedSource.mWidth = sourceRect.mWidth + (clippedDest.mWidth - destRect.mWidth) * sx;
    clippedSource.mHeight = sourceRect.mHeight + (clippedDest.mHeight - destRect.mHeight) * sy;
    return clippedSource.mWidth > 0 && clippedSource.mHeight > 0;
}

bool MemoryImage::ClipStretchRectsMirrored(const Rect& sourceRect, const Rect& clip, const Rect& destRect,
                                           DoubleRect& clippedSource, Rect& clippedDest) {
    if (!ClipStretchRects(sourceRect, clip, destRect, clippedSource, clippedDest)) {
        return false;
    }
    const double sx = static_cast<double>(sourceRect.mWidth) / destRect.mWidth;
    clippedSource.mX = sourceRect.mX + ((destRect.mX + destRect.mWidth) - (clippedDest.mX + clippedDest.mWidth)) * sx;
    return true;
}

void MemoryImage::DrawImageStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                     const Color& color, std::int32_t drawMode, bool fast) {
    source->mDrawnFlag = true;
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource == nullptr) {
        return;
    }
    DoubleRect clippedSource;
    Rect clippedDest;
    if (!ClipStretchRects(sourceRect, clip, destRect, clippedSource, clippedDest)) {
        return;
    }
    StretchBlt(*memorySource, clippedDest, clippedSource, color, drawMode, fast);
}

void MemoryImage::StretchBlt(MemoryImage& source, const Rect& dest, const DoubleRect& sourceRect, const Color& color,
                             std::int32_t drawMode, bool fast) {
    if (fast) {
        StretchBltFast(source, dest, sourceRect, color, drawMode);
    } else {
        StretchBltSmooth(source, dest, sourceRect, color, drawMode);
    }
}

void MemoryImage::StretchBltFast(MemoryImage& source, const Rect& dest, const DoubleRect& sourceRect,
                                 const Color& color, std::int32_t) {
    if (color != gWhiteColor) {
        return;
    }
    const std::uint32_t* const words = source.GetPixels();
    std::uint32_t* const bits = GetPixels();
    const double sx = sourceRect.mWidth / dest.mWidth;
    const double sy = sourceRect.mHeight / dest.mHeight;
    // The column positions are the same on every row; positions are kept inside the
    // source image.
    std::vector<std::int32_t> columns(static_cast<std::size_t>(dest.mWidth));
    double column = sourceRect.mX;
    for (std::int32_t& c : columns) {
        c = std::clamp(static_cast<std::int32_t>(column), 0, source.mWidth - 1);
        column += sx;
    }
    const std::int32_t step = WholeStep(columns);
    const std::int32_t first = columns.front();
    double rowPosition = sourceRect.mY;
    for (std::int32_t row = 0; row < dest.mHeight; ++row, rowPosition += sy) {
        const std::int32_t sourceRow = std::clamp(static_cast<std::int32_t>(rowPosition), 0, source.mHeight - 1);
        const std::uint32_t* const in = words + sourceRow * source.mWidth;
        std::uint32_t* const out = bits + (dest.mY + row) * mWidth + dest.mX;
        if (step != 0) {
            BlitKernels::StretchRowEvery(out, in + first, step, dest.mWidth, source.mWidth - first);
        } else {
            BlitKernels::StretchRow(out, in, columns.data(), dest.mWidth);
        }
    }
    MarkPixelsChanged();
}

void MemoryImage::StretchBltSmooth(MemoryImage& source, const Rect& dest, const DoubleRect& sourceRect, const Color&,
                                   std::int32_t) {
    SmoothStretch(source, sourceRect, dest, mWidth).Draw(GetPixels());
    MarkPixelsChanged();
}

} // namespace Orvel
