// The memory image's blits: plain (normal and additive) and stretched (fast and smooth).
#include "engine/graphics/MemoryImage.h"

#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One pixel of the smooth stretch's compose step: cell channel values c (blue, green,
// red, alpha; 0 to 255) over the destination word d.
std::uint32_t ComposeStretchPixel(std::uint32_t d, std::uint32_t blue, std::uint32_t green, std::uint32_t red,
                                  std::uint32_t alpha) {
    const std::uint32_t da = d >> 24;
    const std::uint32_t inv = 256 - alpha;
    const std::uint32_t na = da + (255 - da) * alpha / 255;
    const std::uint32_t b = (((d & 0xFF) * inv) >> 8) + ((blue * alpha) >> 8);
    const std::uint32_t g = ((((d >> 8) & 0xFF) * inv) >> 8) + ((green * alpha) >> 8);
    const std::uint32_t r = ((((d >> 16) & 0xFF) * inv) >> 8) + ((red * alpha) >> 8);
    return (na << 24) | (r << 16) | (g << 8) | b;
}

// Mixes two rows of the horizontal pass with weights u and 256 - u and composes the
// result onto a destination row: cell j + 1 gives pixel j.
// Cells are 32-bit, or 16-bit when the caller knows they fit.
template <typename Cell>
void ComposeMixedRow(std::uint32_t* out, const Cell* upper, const Cell* lower, std::uint32_t u, std::int32_t width) {
    auto pixel = [&](std::int32_t j) {
        const std::size_t at = static_cast<std::size_t>(j + 1) * 4;
        auto value = [&](std::size_t c) {
            const std::uint32_t mixed =
                static_cast<std::uint32_t>(upper[at + c]) * u + static_cast<std::uint32_t>(lower[at + c]) * (256 - u);
            return std::min(mixed >> 16, 255u);
        };
        const std::uint32_t alpha = value(3);
        if (alpha != 0) {
            out[j] = ComposeStretchPixel(out[j], value(0), value(1), value(2), alpha);
        }
    };
    std::int32_t j = 0;
#if defined(__SSE2__)
    if (u <= 256) {
        // Cells below 65536 and weights up to 256: 16-bit lanes, the 32-bit products
        // rebuilt from their high and low halves. Two pixels at a time.
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias32 = _mm_set1_epi32(32768);
        const __m128i bias16 = _mm_set1_epi16(static_cast<std::int16_t>(0x8000));
        const __m128i upperWeight = _mm_set1_epi16(static_cast<std::int16_t>(u));
        const __m128i lowerWeight = _mm_set1_epi16(static_cast<std::int16_t>(256 - u));
        const __m128i one = _mm_set1_epi16(1);
        const __m128i cap = _mm_set1_epi16(255);
        const __m128i lanes256 = _mm_set1_epi16(256);
        const __m128i lanes255 = _mm_set1_epi16(255);
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        auto pack = [&](__m128i a, __m128i b) {
            return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32)), bias16);
        };
        for (; j + 2 <= width; j += 2) {
            const std::size_t at = static_cast<std::size_t>(j + 1) * 4;
            __m128i upperCells;
            __m128i lowerCells;
            if constexpr (sizeof(Cell) == 2) {
                upperCells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at));
                lowerCells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at));
            } else {
                const __m128i up0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at));
                const __m128i up1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at + 4));
                const __m128i lo0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at));
                const __m128i lo1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at + 4));
                const __m128i high = _mm_srli_epi32(_mm_or_si128(_mm_or_si128(up0, up1), _mm_or_si128(lo0, lo1)), 16);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, zero)) != 0xFFFF) {
                    pixel(j);
                    pixel(j + 1);
                    continue;
                }
                upperCells = pack(up0, up1);
                lowerCells = pack(lo0, lo1);
            }
            const __m128i low1 = _mm_mullo_epi16(upperCells, upperWeight);
            const __m128i high1 = _mm_mulhi_epu16(upperCells, upperWeight);
            const __m128i low2 = _mm_mullo_epi16(lowerCells, lowerWeight);
            const __m128i high2 = _mm_mulhi_epu16(lowerCells, lowerWeight);
            const __m128i lowSum = _mm_add_epi16(low1, low2);
            const __m128i noCarry = _mm_cmpeq_epi16(_mm_adds_epu16(low1, low2), lowSum);
            const __m128i carry = _mm_andnot_si128(noCarry, one);
            const __m128i cells = _mm_min_epi16(_mm_add_epi16(_mm_add_epi16(high1, high2), carry), cap);
            // Both pixels' alphas spread over their four lanes.
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cells, 0xFF), 0xFF);
            const __m128i dest = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + j));
            const __m128i d = _mm_unpacklo_epi8(dest, zero);
            const __m128i destAlpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF);
            const __m128i mixed = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(lanes256, alpha)), 8),
                                                _mm_srli_epi16(_mm_mullo_epi16(cells, alpha), 8));
            // na = da + (255 - da) * a / 255, the division exact for x <= 65025 as
            // (x + 1 + (x >> 8)) >> 8.
            const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(lanes255, destAlpha), alpha);
            const __m128i newAlpha =
                _mm_add_epi16(destAlpha, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8));
            // A cell of alpha 0 gives back d exactly, as skipping the pixel would.
            const __m128i result =
                _mm_or_si128(_mm_andnot_si128(alphaLanes, mixed), _mm_and_si128(alphaLanes, newAlpha));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(result, zero));
        }
    }
#endif
    for (; j < width; ++j) {
        pixel(j);
    }
}

// Scratch rows and column tables of the smooth stretch, kept between calls so that a
// stretch allocates only when it needs more room than any before it on this thread.
struct SmoothStretchScratch {
    std::vector<std::uint32_t> rows;
    std::vector<std::uint16_t> sums;
    std::vector<std::uint16_t> rows16;
    std::vector<std::uint16_t> weightLanes;
    std::vector<std::uint8_t> wholeColumns;
    std::vector<std::int32_t> columns;
    std::vector<std::uint32_t> weights;
};

SmoothStretchScratch& SmoothScratch() {
    thread_local SmoothStretchScratch scratch;
    return scratch;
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
    const double tx = sourceRect.mX;
    const double ty = sourceRect.mY;
    const double tw = sourceRect.mWidth;
    const double th = sourceRect.mHeight;
    auto gx = static_cast<std::int32_t>(std::floor(tx));
    auto gy = static_cast<std::int32_t>(std::floor(ty));
    auto cw = static_cast<std::int32_t>(std::ceil(tx - gx + tw));
    auto ch = static_cast<std::int32_t>(std::ceil(ty - gy + th));
    gx = std::max(gx, 0);
    gy = std::max(gy, 0);
    cw = std::min(cw, source.mWidth - gx);
    ch = std::min(ch, source.mHeight - gy);
    if (cw < 1 || ch < 1) {
        return;
    }
    // The two separable passes run row by row: a row of the horizontal pass (cells of
    // blue, green, red and alpha; cell j + 1 feeds destination column j) is made when the
    // vertical pass first needs it, and each finished row of the vertical pass is
    // composed at once, so only four rows of cells are kept.
    const std::int32_t width = dest.mWidth;
    const std::int32_t height = dest.mHeight;
    const std::int32_t cells = width + 4;
    const std::size_t stride = static_cast<std::size_t>(cells) * 4;
    SmoothStretchScratch& scratch = SmoothScratch();
    scratch.rows.resize(stride * 4);
    scratch.rows16.resize(stride * 2 + 8);
    scratch.sums.resize(stride + 8);
    std::uint32_t* const rowBuffers[2] = {scratch.rows.data(), scratch.rows.data() + stride};
    std::uint32_t* columnRows[2] = {scratch.rows.data() + 2 * stride, scratch.rows.data() + 3 * stride};
    std::vector<std::int32_t>& columns = scratch.columns;
    std::vector<std::uint32_t>& weights = scratch.weights;
    const bool shrinkX = width <= tw;
    bool weightsFit = true;              // every enlarging weight within 0 to 257
    bool shrinkFits = false;             // the shrinking cells stay inside the row
    std::uint32_t wholeColumnWeight = 0; // weight of a column that falls into one cell
    if (shrinkX) {
        const double l = width / tw;
        const double k = (gx - tx) * l + 1;
        columns.resize(static_cast<std::size_t>(cw));
        weights.resize(static_cast<std::size_t>(cw) * 2);
        for (std::int32_t i = 0; i < cw; ++i) {
            const double position = l * i + k;
            const auto a = static_cast<std::int32_t>(position);
            const auto b = static_cast<std::int32_t>(position + l);
            std::uint32_t weightA;
            std::uint32_t weightB = 0;
            if (a == b) {
                weightA = static_cast<std::uint32_t>(l * 257);
            } else {
                weightA = static_cast<std::uint32_t>((b - position) * 257);
                weightB = static_cast<std::uint32_t>((position + l - b) * 257);
            }
            // Cell a + 1 stays inside the row.
            columns[static_cast<std::size_t>(i)] = std::clamp(a, 0, cells - 2);
            weights[static_cast<std::size_t>(i) * 2] = weightA;
            weights[static_cast<std::size_t>(i) * 2 + 1] = weightB;
        }
        // The lanes of the wide path: weight a for cell a, weight b for cell a + 1.
        wholeColumnWeight = static_cast<std::uint32_t>(l * 257);
        scratch.wholeColumns.resize(static_cast<std::size_t>(cw));
        for (std::size_t i = 0; i < static_cast<std::size_t>(cw); ++i) {
            scratch.wholeColumns[i] = weights[i * 2 + 1] == 0 && weights[i * 2] == wholeColumnWeight;
        }
        scratch.weightLanes.resize(static_cast<std::size_t>(cw) * 8);
        for (std::size_t i = 0; i < static_cast<std::size_t>(cw); ++i) {
            std::fill_n(scratch.weightLanes.begin() + static_cast<std::ptrdiff_t>(i * 8), 4,
                        static_cast<std::uint16_t>(weights[i * 2]));
            std::fill_n(scratch.weightLanes.begin() + static_cast<std::ptrdiff_t>(i * 8 + 4), 4,
                        static_cast<std::uint16_t>(weights[i * 2 + 1]));
        }
        shrinkFits = columns.back() <= width + 1;
    } else {
        const double step = width == 1 ? tw / width : (tw - 1) / (width - 1);
        const std::int32_t lastColumn = source.mWidth - 1;
        columns.resize(static_cast<std::size_t>(width) * 2);
        weights.resize(static_cast<std::size_t>(width));
        for (std::int32_t i = 1; i <= width; ++i) {
            const double j = (i - 1) * step + tx;
            const auto whole = static_cast<std::int32_t>(j);
            // The right-hand neighbour of the last column is the last column itself.
            columns[static_cast<std::size_t>(i - 1) * 2] = std::clamp(whole, 0, lastColumn);
            columns[static_cast<std::size_t>(i - 1) * 2 + 1] = std::clamp(whole + 1, 0, lastColumn);
            weights[static_cast<std::size_t>(i - 1)] = static_cast<std::uint32_t>((1 - (j - whole)) * 257);
            weightsFit = weightsFit && weights[static_cast<std::size_t>(i - 1)] <= 257;
        }
    }
    auto channel = [](std::uint32_t word, int c) { return (word >> (8 * c)) & 0xFF; };
    std::uint32_t* const bits = GetPixels();

    // Composes row `row` of the vertical pass (cells 1 to width) onto destination row row - 1.
    auto compose = [&](std::int32_t row, auto cellValue) {
        if (row < 1 || row > height) {
            return;
        }
        std::uint32_t* const out = bits + (dest.mY + row - 1) * mWidth + dest.mX;
        for (std::int32_t j = 0; j < width; ++j) {
            const std::size_t at = static_cast<std::size_t>(j + 1) * 4;
            const std::uint32_t a = std::min(cellValue(at + 3) >> 16, 255u);
            if (a != 0) {
                out[j] = ComposeStretchPixel(out[j], std::min(cellValue(at) >> 16, 255u),
                                             std::min(cellValue(at + 1) >> 16, 255u),
                                             std::min(cellValue(at + 2) >> 16, 255u), a);
            }
        }
    };

    WithSource(source, [&](const auto& words) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        // Shrinking row into 16-bit cells: a cell collects at most 257 times a channel of
        // 255. The column's cells a and a + 1 sit in one register that moves along as a
        // grows (a never goes back).
        auto shrinkInto16 = [&](std::int32_t rowStart, std::uint16_t* sums) {
            std::fill_n(sums, static_cast<std::size_t>(cells) * 4, std::uint16_t{0});
            __m128i sum = zero;
            std::int32_t current = columns[0];
            auto flush = [&](std::int32_t cell, __m128i value) {
                auto* const at = reinterpret_cast<__m128i*>(sums + static_cast<std::size_t>(cell) * 4);
                _mm_storeu_si128(at, _mm_add_epi16(_mm_loadu_si128(at), value));
            };
            // Columns that fall wholly into one cell all carry the same weight: their
            // channels are summed plain and weighted once per cell (the products stay
            // below 65536 because the weighted total does).
            __m128i plain = zero;
            const __m128i wholeWeight = _mm_set_epi16(
                0, 0, 0, 0, static_cast<std::int16_t>(wholeColumnWeight), static_cast<std::int16_t>(wholeColumnWeight),
                static_cast<std::int16_t>(wholeColumnWeight), static_cast<std::int16_t>(wholeColumnWeight));
            const std::uint8_t* const whole = scratch.wholeColumns.data();
            for (std::int32_t i = 0; i < cw; ++i) {
                const std::int32_t a = columns[static_cast<std::size_t>(i)];
                if (a != current) {
                    sum = _mm_add_epi16(sum, _mm_mullo_epi16(plain, wholeWeight));
                    plain = zero;
                    if (a == current + 1) {
                        flush(current, _mm_move_epi64(sum));
                        sum = _mm_srli_si128(sum, 8);
                    } else {
                        flush(current, sum);
                        sum = zero;
                    }
                    current = a;
                }
                const __m128i pixel =
                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<std::int32_t>(words[rowStart + gx + i])), zero);
                if (whole[i] != 0) {
                    plain = _mm_add_epi16(plain, pixel);
                    continue;
                }
                const __m128i weight = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(scratch.weightLanes.data() + static_cast<std::size_t>(i) * 8));
                sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi64(pixel, pixel), weight));
            }
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(plain, wholeWeight));
            flush(current, sum);
        };
        // Enlarging row into 16-bit cells 1 to width: both products of a channel sum to at
        // most 255 x 257. Two cells at a time.
        auto enlargeInto16 = [&](std::int32_t rowStart, std::uint16_t* row) {
            const __m128i full = _mm_set1_epi16(257);
            std::int32_t i = 0;
            for (; i + 2 <= width; i += 2) {
                const std::size_t c = static_cast<std::size_t>(i) * 2;
                const __m128i p =
                    _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<std::int32_t>(words[rowStart + columns[c + 2]]),
                                                    static_cast<std::int32_t>(words[rowStart + columns[c]])),
                                      zero);
                const __m128i q =
                    _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<std::int32_t>(words[rowStart + columns[c + 3]]),
                                                    static_cast<std::int32_t>(words[rowStart + columns[c + 1]])),
                                      zero);
                const auto u0 = static_cast<std::int16_t>(weights[static_cast<std::size_t>(i)]);
                const auto u1 = static_cast<std::int16_t>(weights[static_cast<std::size_t>(i) + 1]);
                const __m128i u = _mm_set_epi16(u1, u1, u1, u1, u0, u0, u0, u0);
                const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(p, u), _mm_mullo_epi16(q, _mm_sub_epi16(full, u)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + static_cast<std::size_t>(i + 1) * 4), mixed);
            }
            for (; i < width; ++i) {
                const std::uint32_t p = words[rowStart + columns[static_cast<std::size_t>(i) * 2]];
                const std::uint32_t q = words[rowStart + columns[static_cast<std::size_t>(i) * 2 + 1]];
                const std::uint32_t u = weights[static_cast<std::size_t>(i)];
                for (int c = 0; c < 4; ++c) {
                    row[static_cast<std::size_t>(i + 1) * 4 + static_cast<std::size_t>(c)] =
                        static_cast<std::uint16_t>(channel(p, c) * u + channel(q, c) * (257 - u));
                }
            }
        };
        const bool rowsFit16 = shrinkX ? shrinkFits : weightsFit;
#else
        const bool rowsFit16 = false;
#endif
        // Horizontal pass of source row gy + r into 32-bit cells.
        auto horizontal = [&](std::int32_t r, std::uint32_t* rowCells) {
            const std::int32_t rowStart = (gy + r) * source.mWidth;
#if defined(__SSE2__)
            if (rowsFit16) {
                std::uint16_t* const narrow = scratch.sums.data();
                if (shrinkX) {
                    shrinkInto16(rowStart, narrow);
                } else {
                    enlargeInto16(rowStart, narrow);
                }
                const std::size_t first = shrinkX ? 0 : 1;
                const std::size_t end = shrinkX ? static_cast<std::size_t>(cells) : static_cast<std::size_t>(width) + 1;
                for (std::size_t j = first * 4; j < end * 4; ++j) {
                    rowCells[j] = narrow[j];
                }
                return;
            }
#endif
            if (shrinkX) {
                std::fill_n(rowCells, stride, 0u);
                for (std::int32_t i = 0; i < cw; ++i) {
                    const std::uint32_t word = words[rowStart + gx + i];
                    const std::uint32_t weightA = weights[static_cast<std::size_t>(i) * 2];
                    const std::uint32_t weightB = weights[static_cast<std::size_t>(i) * 2 + 1];
                    std::uint32_t* const cell = rowCells + columns[static_cast<std::size_t>(i)] * 4;
                    for (int c = 0; c < 4; ++c) {
                        const std::uint32_t value = channel(word, c);
                        cell[c] += value * weightA;
                        cell[4 + c] += value * weightB;
                    }
                }
                return;
            }
            for (std::int32_t i = 0; i < width; ++i) {
                const std::uint32_t p = words[rowStart + columns[static_cast<std::size_t>(i) * 2]];
                const std::uint32_t q = words[rowStart + columns[static_cast<std::size_t>(i) * 2 + 1]];
                const std::uint32_t u = weights[static_cast<std::size_t>(i)];
                std::uint32_t* const cell = rowCells + static_cast<std::size_t>(i + 1) * 4;
                for (int c = 0; c < 4; ++c) {
                    cell[c] = channel(p, c) * u + channel(q, c) * (257 - u);
                }
            }
        };

        if (height <= th) {
            // Each source row adds into vertical rows a and b = a or a + 1, which never go
            // back: rows below a are finished.
            const double l = height / th;
            const double k = (gy - ty) * l + 1;
            const std::int32_t lastRow = height + 3;
            const std::size_t first = 4;
            const std::size_t last = static_cast<std::size_t>(width + 1) * 4;
            std::int32_t base = -1;
            for (std::int32_t r = 0; r < ch; ++r) {
                const double position = l * r + k;
                const auto a = static_cast<std::int32_t>(std::floor(position));
                const auto b = static_cast<std::int32_t>(std::floor(position + l));
                const std::int32_t rowA = std::clamp(a, 0, lastRow);
                const std::int32_t rowB = std::clamp(b, 0, lastRow);
                if (base < 0) {
                    base = rowA;
                    std::fill_n(columnRows[0], stride, 0u);
                    std::fill_n(columnRows[1], stride, 0u);
                }
                while (base < rowA) {
                    compose(base, [&](std::size_t at) { return columnRows[0][at]; });
                    std::swap(columnRows[0], columnRows[1]);
                    std::fill_n(columnRows[1], stride, 0u);
                    ++base;
                }
                std::uint32_t* const in = rowBuffers[0];
                horizontal(r, in);
                auto addRow = [&](std::int32_t target, std::uint32_t weight) {
                    std::uint32_t* const out = columnRows[std::min(target - base, 1)];
                    for (std::size_t c = first; c < last; ++c) {
                        out[c] += in[c] * weight;
                    }
                };
                if (a == b) {
                    addRow(rowA, static_cast<std::uint32_t>(l * 256));
                } else {
                    addRow(rowA, static_cast<std::uint32_t>((b - position) * 256));
                    addRow(rowB, static_cast<std::uint32_t>((position + l - b) * 256));
                }
            }
            compose(base, [&](std::size_t at) { return columnRows[0][at]; });
            compose(base + 1, [&](std::size_t at) { return columnRows[1][at]; });
            return;
        }

        // Enlarging: each vertical row mixes two neighbouring rows of the horizontal pass,
        // the last one standing in for the row after it.
        const double step = height == 1 ? th / height : (th - 1) / (height - 1);
        const double start = ty - static_cast<std::int32_t>(ty);
        std::int32_t cached[2] = {-1, -1};
        auto slotOf = [&](std::int32_t r, std::int32_t keep, auto make) {
            for (int slot = 0; slot < 2; ++slot) {
                if (cached[slot] == r) {
                    return slot;
                }
            }
            const int slot = cached[0] == keep ? 1 : 0;
            make(r, slot);
            cached[slot] = r;
            return slot;
        };
#if defined(__SSE2__)
        if (rowsFit16) {
            std::uint16_t* const narrowRows[2] = {scratch.rows16.data(), scratch.rows16.data() + stride};
            auto make = [&](std::int32_t r, int slot) {
                const std::int32_t rowStart = (gy + r) * source.mWidth;
                if (shrinkX) {
                    shrinkInto16(rowStart, narrowRows[slot]);
                } else {
                    enlargeInto16(rowStart, narrowRows[slot]);
                }
            };
            for (std::int32_t i = 1; i <= height; ++i) {
                const double t = (i - 1) * step + start;
                const std::int32_t r = std::clamp(static_cast<std::int32_t>(t), 0, ch - 1);
                const auto u = static_cast<std::uint32_t>((1 - (t - static_cast<std::int32_t>(t))) * 256);
                const std::uint16_t* const upper = narrowRows[slotOf(r, -1, make)];
                const std::uint16_t* const lower = narrowRows[slotOf(std::min(r + 1, ch - 1), r, make)];
                ComposeMixedRow(bits + (dest.mY + i - 1) * mWidth + dest.mX, upper, lower, u, width);
            }
            return;
        }
#endif
        auto make = [&](std::int32_t r, int slot) { horizontal(r, rowBuffers[slot]); };
        for (std::int32_t i = 1; i <= height; ++i) {
            const double t = (i - 1) * step + start;
            const std::int32_t r = std::clamp(static_cast<std::int32_t>(t), 0, ch - 1);
            const auto u = static_cast<std::uint32_t>((1 - (t - static_cast<std::int32_t>(t))) * 256);
            const std::uint32_t* const upper = rowBuffers[slotOf(r, -1, make)];
            const std::uint32_t* const lower = rowBuffers[slotOf(std::min(r + 1, ch - 1), r, make)];
            ComposeMixedRow(bits + (dest.mY + i - 1) * mWidth + dest.mX, upper, lower, u, width);
        }
    });
    MarkPixelsChanged();
}

} // namespace Orvel
