// The memory image's blits: plain (normal and additive) and stretched (fast, and the dispatch to the smooth one).
#include "engine/graphics/MemoryImage.h"

#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/PixelBlend.h"
#include "engine/graphics/SmoothStretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Orvel {

namespace {

// Source words of a 32-bit image.
struct DirectSource {
    const std::uint32_t* pixels;
    std::uint32_t operator[](std::int32_t index) const { return pixels[index]; }
    void CopyRun(std::uint32_t* dest, std::int32_t index, std::int32_t count) const {
        std::memcpy(dest, pixels + index, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    }
};

// Source words of a palettised image, through its indices.
struct PaletteSource {
    const std::uint32_t* palette;
    const std::uint8_t* indices;
    std::uint32_t operator[](std::int32_t index) const { return palette[indices[index]]; }
    void CopyRun(std::uint32_t* dest, std::int32_t index, std::int32_t count) const {
        for (std::int32_t i = 0; i < count; ++i) {
            dest[i] = palette[indices[index + i]];
        }
    }
};

// Calls body with the source policy that matches the source's storage form.
template <typename Body>
void WithSource(MemoryImage& source, Body body) {
    if (source.IsPalettized()) {
        body(PaletteSource{source.mPalette.get(), source.mPaletteIndices.get()});
    } else {
        body(DirectSource{source.GetPixels()});
    }
}

// Tints of the normal blit's composite path: the weight of a source pixel and the colour
// channels of the result for the colour weight k.
struct WhiteTint {
    std::uint32_t Weight(std::uint32_t sourceAlpha) const { return sourceAlpha; }
    std::uint32_t Channels(std::uint32_t dest, std::uint32_t source, std::uint32_t k) const {
        return PixelBlend::SplitChannels(dest, source, k);
    }
};

struct GreyTint {
    std::uint32_t grey;
    std::uint32_t alpha;
    std::uint32_t Weight(std::uint32_t sourceAlpha) const { return sourceAlpha * alpha / 255; }
    std::uint32_t Channels(std::uint32_t dest, std::uint32_t source, std::uint32_t k) const {
        const std::uint32_t inv = 256 - k;
        const std::uint32_t tinted = (((source & 0x00FF00FFu) * grey) >> 8) & 0x00FF00FFu;
        const std::uint32_t rb = ((((dest & 0x00FF00FFu) * inv) >> 8) + ((tinted * k) >> 8)) & 0x00FF00FFu;
        const std::uint32_t g =
            ((((dest & 0x0000FF00u) * inv) >> 8) + (((source & 0x0000FF00u) * grey * k) >> 16)) & 0x0000FF00u;
        return rb | g;
    }
};

struct ColorTint {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t alpha;
    std::uint32_t Weight(std::uint32_t sourceAlpha) const { return sourceAlpha * alpha / 255; }
    std::uint32_t Channels(std::uint32_t dest, std::uint32_t source, std::uint32_t k) const {
        const std::uint32_t inv = 256 - k;
        const std::uint32_t r =
            ((((dest & 0x00FF0000u) * inv) >> 8) + (((((source & 0x00FF0000u) * k) >> 8) * red) >> 8)) & 0x00FF0000u;
        const std::uint32_t g =
            ((((dest & 0x0000FF00u) * inv) >> 8) + (((source & 0x0000FF00u) * k * green) >> 16)) & 0x0000FF00u;
        const std::uint32_t b = ((((dest & 0xFFu) * inv) >> 8) + (((source & 0xFFu) * k * blue) >> 16)) & 0xFFu;
        return r | g | b;
    }
};

// Amounts of the additive blit per channel (s the source channel 0 to 255, index 0 blue,
// 1 green, 2 red) and source alpha sa.
struct AddWhiteWithAlpha {
    std::uint32_t Amount(std::uint32_t s, std::uint32_t sa, int) const { return (s * sa) >> 8; }
};
struct AddWhite {
    std::uint32_t Amount(std::uint32_t s, std::uint32_t, int) const { return s; }
};
struct AddTintWithAlpha {
    std::uint32_t f[3]; // blue, green, red: colour alpha x channel / 255
    std::uint32_t Amount(std::uint32_t s, std::uint32_t sa, int channel) const {
        return channel == 0 ? (sa * ((f[0] * s) >> 8)) >> 8 : (s * f[channel] * sa) >> 16;
    }
};
struct AddTint {
    std::uint32_t f[3];
    std::uint32_t Amount(std::uint32_t s, std::uint32_t, int channel) const { return (s * f[channel]) >> 8; }
};

template <typename Source>
void BlendRuns(const Source& source, const std::uint8_t* runs, std::int32_t sourceWidth, std::uint32_t* dest,
               std::int32_t destWidth, const Rect& rect) {
    for (std::int32_t row = 0; row < rect.mHeight; ++row) {
        std::int32_t index = (rect.mY + row) * sourceWidth + rect.mX;
        std::uint32_t* out = dest + row * destWidth;
        std::int32_t remaining = rect.mWidth;
        while (remaining > 0) {
            std::int32_t n = std::min<std::int32_t>(runs[index], remaining);
            const std::uint32_t first = source[index];
            if (first >= 0xFF000000u) {
                // Runs are capped at 255: copy neighbouring opaque runs in one go.
                while (n < remaining && source[index + n] >= 0xFF000000u) {
                    n += std::min<std::int32_t>(runs[index + n], remaining - n);
                }
                source.CopyRun(out, index, n);
            } else if (first > 0x00FFFFFFu) {
                for (std::int32_t i = 0; i < n; ++i) {
                    const std::uint32_t word = source[index + i];
                    out[i] = 0xFF000000u | PixelBlend::SplitChannels(out[i], word, word >> 24);
                }
            }
            index += n;
            out += n;
            remaining -= n;
        }
    }
}

template <typename Source, typename Tint>
void BlendComposite(const Source& source, std::int32_t sourceWidth, const Tint& tint, std::uint32_t* dest,
                    std::int32_t destWidth, const Rect& rect) {
    for (std::int32_t row = 0; row < rect.mHeight; ++row) {
        const std::int32_t index = (rect.mY + row) * sourceWidth + rect.mX;
        std::uint32_t* const out = dest + row * destWidth;
        for (std::int32_t i = 0; i < rect.mWidth; ++i) {
            const std::uint32_t word = source[index + i];
            const std::uint32_t weight = tint.Weight(word >> 24);
            if (weight == 0) {
                continue;
            }
            const std::uint32_t d = out[i];
            const PixelBlend::Weights w = PixelBlend::CompositeWeights(d >> 24, weight);
            out[i] = (static_cast<std::uint32_t>(w.na) << 24) | tint.Channels(d, word, w.k);
        }
    }
}

template <typename Source, typename Add>
void AddPixels(const Source& source, std::int32_t sourceWidth, const Add& add, const AddClampTable& clamp,
               std::uint32_t* dest, std::int32_t destWidth, const Rect& rect) {
    for (std::int32_t row = 0; row < rect.mHeight; ++row) {
        const std::int32_t index = (rect.mY + row) * sourceWidth + rect.mX;
        std::uint32_t* const out = dest + row * destWidth;
        for (std::int32_t i = 0; i < rect.mWidth; ++i) {
            const std::uint32_t word = source[index + i];
            const std::uint32_t sa = word >> 24;
            if (sa == 0) {
                // A fully transparent pixel adds nothing, whatever colour it keeps.
                continue;
            }
            const std::uint32_t d = out[i];
            const std::uint32_t b = clamp[(d & 0xFF) + add.Amount(word & 0xFF, sa, 0)];
            const std::uint32_t g = clamp[((d >> 8) & 0xFF) + add.Amount((word >> 8) & 0xFF, sa, 1)];
            const std::uint32_t r = clamp[((d >> 16) & 0xFF) + add.Amount((word >> 16) & 0xFF, sa, 2)];
            out[i] = (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
        }
    }
}

} // namespace

void MemoryImage::DrawImage(Image* source, std::int32_t x, std::int32_t y, const Rect& sourceRect, const Color& color,
                            std::int32_t drawMode) {
    source->mDrawnFlag = true;
    auto* const memorySource = dynamic_cast<MemoryImage*>(source);
    if (memorySource == nullptr) {
        return;
    }
    if (drawMode == 0) {
        BlitBlend(*memorySource, x, y, sourceRect, color);
    } else if (drawMode == 1) {
        BlitAdd(*memorySource, x, y, sourceRect, color);
    }
}

void MemoryImage::BlitBlend(MemoryImage& source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                            const Color& color) {
    std::uint32_t* const dest = GetPixels() + y * mWidth + x;
    if (!mHasAlpha && !mHasTrans && color == gWhiteColor) {
        const std::uint8_t* const runs = source.GetRLAlpha();
        WithSource(source, [&](const auto& words) { BlendRuns(words, runs, source.mWidth, dest, mWidth, sourceRect); });
    } else {
        const auto alpha = static_cast<std::uint32_t>(color.mAlpha);
        WithSource(source, [&](const auto& words) {
            if (color == gWhiteColor) {
                BlendComposite(words, source.mWidth, WhiteTint{}, dest, mWidth, sourceRect);
            } else if (color.mRed == color.mGreen && color.mGreen == color.mBlue) {
                BlendComposite(words, source.mWidth, GreyTint{static_cast<std::uint32_t>(color.mRed), alpha}, dest,
                               mWidth, sourceRect);
            } else {
                BlendComposite(words, source.mWidth,
                               ColorTint{static_cast<std::uint32_t>(color.mRed),
                                         static_cast<std::uint32_t>(color.mGreen),
                                         static_cast<std::uint32_t>(color.mBlue), alpha},
                               dest, mWidth, sourceRect);
            }
        });
    }
    MarkPixelsChanged();
}

void MemoryImage::BlitAdd(MemoryImage& source, std::int32_t x, std::int32_t y, const Rect& sourceRect,
                          const Color& color) {
    std::uint32_t* const dest = GetPixels() + y * mWidth + x;
    source.UpdateAlphaFlags();
    const bool sourceHasAlpha = source.mHasAlpha;
    const AddClampTable& clamp = GetAddClampTable();
    const auto alpha = static_cast<std::uint32_t>(color.mAlpha);
    const std::uint32_t f[3] = {alpha * static_cast<std::uint32_t>(color.mBlue) / 255,
                                alpha * static_cast<std::uint32_t>(color.mGreen) / 255,
                                alpha * static_cast<std::uint32_t>(color.mRed) / 255};
    WithSource(source, [&](const auto& words) {
        const std::int32_t width = source.mWidth;
        if (color == gWhiteColor) {
            if (sourceHasAlpha) {
                AddPixels(words, width, AddWhiteWithAlpha{}, clamp, dest, mWidth, sourceRect);
            } else {
                AddPixels(words, width, AddWhite{}, clamp, dest, mWidth, sourceRect);
            }
        } else if (sourceHasAlpha) {
            AddPixels(words, width, AddTintWithAlpha{{f[0], f[1], f[2]}}, clamp, dest, mWidth, sourceRect);
        } else {
            AddPixels(words, width, AddTint{{f[0], f[1], f[2]}}, clamp, dest, mWidth, sourceRect);
        }
    });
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
    const Rect area(x, y, sourceRect.mWidth, sourceRect.mHeight);
    ReverseRows(area);
    DrawImage(source, x, y, sourceRect, color, drawMode);
    ReverseRows(area);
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
    double rowPosition = sourceRect.mY;
    for (std::int32_t row = 0; row < dest.mHeight; ++row, rowPosition += sy) {
        const std::int32_t sourceRow = std::clamp(static_cast<std::int32_t>(rowPosition), 0, source.mHeight - 1);
        const std::uint32_t* const in = words + sourceRow * source.mWidth;
        std::uint32_t* const out = bits + (dest.mY + row) * mWidth + dest.mX;
        for (std::int32_t i = 0; i < dest.mWidth; ++i) {
            const std::uint32_t word = in[columns[static_cast<std::size_t>(i)]];
            const std::uint32_t alpha = word >> 24;
            if (alpha != 0) {
                out[i] = PixelBlend::CompositeSplit(out[i], word, alpha);
            }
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
