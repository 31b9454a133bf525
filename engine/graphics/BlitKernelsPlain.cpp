/*
 * Blends runs of 32-bit pixels, alpha in the top byte and then red, green and blue, one at a time
 * in integer arithmetic, writing back into the destination row. The tinted public methods examine
 * the tint once per batch and pass a small struct to a template loop, so the pixel loop does not
 * choose between tints. Most scaling is a shift by 8 that rounds down, and the place of each shift
 * decides the last bit of a channel. The SIMD twins must give the same words, so a change of
 * rounding here has to be made there as well.
 */
#include "engine/graphics/BlitKernelsPlain.h"

#include "engine/graphics/PixelBlend.h"

#include <algorithm>

namespace Orvel {

namespace {

// Tints of the composite: the weight of a source pixel and the colour channels of the
// result for the colour weight k.
struct WhiteTint {
    std::uint32_t Weight(std::uint32_t sourceAlpha) const { return sourceAlpha; }
    std::uint32_t Channels(std::uint32_t dest, std::uint32_t source, std::uint32_t k) const {
        return PixelBlend::SplitChannels(dest, source, k);
    }
};

// A tint with equal red, green and blue, which lets red and blue share one multiplication. Weight
// folds the tint's alpha into the pixel's: 128 and 128 give 128 * 128 / 255 = 64.
struct GreyTint {
    std::uint32_t grey;
    std::uint32_t alpha;
    std::uint32_t Weight(std::uint32_t sourceAlpha) const { return sourceAlpha * alpha / 255; }
    std::uint32_t Channels(std::uint32_t dest, std::uint32_t source, std::uint32_t k) const {
        const std::uint32_t inv = 256 - k;
        // The mask clears the fraction of red, which lands in bits 8 to 15, before the next
        // multiplication by k.
        const std::uint32_t tinted = (((source & 0x00FF00FFu) * grey) >> 8) & 0x00FF00FFu;
        const std::uint32_t rb = ((((dest & 0x00FF00FFu) * inv) >> 8) + ((tinted * k) >> 8)) & 0x00FF00FFu;
        // Green is scaled by grey and k in one product and rounded once, while red and blue round
        // after each factor. Over black, a channel of 101 with grey 128 and k 254 gives green 50
        // but red and blue 49. The product still fits 32 bits at grey 255 and k 256.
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
        // Red sits at bit 16, so multiplying by both k and the tint at once would overflow 32
        // bits; the shift between the two makes room. Green and blue sit low enough to take both
        // factors first.
        const std::uint32_t r =
            ((((dest & 0x00FF0000u) * inv) >> 8) + (((((source & 0x00FF0000u) * k) >> 8) * red) >> 8)) & 0x00FF0000u;
        const std::uint32_t g =
            ((((dest & 0x0000FF00u) * inv) >> 8) + (((source & 0x0000FF00u) * k * green) >> 16)) & 0x0000FF00u;
        const std::uint32_t b = ((((dest & 0xFFu) * inv) >> 8) + (((source & 0xFFu) * k * blue) >> 16)) & 0xFFu;
        return r | g | b;
    }
};

template <typename Tint>
void Composite(std::span<const BlitRow> rows, const Tint& tint) {
    for (const BlitRow& row : rows) {
        for (std::int32_t i = 0; i < row.count; ++i) {
            const std::uint32_t word = row.source[i];
            const std::uint32_t weight = tint.Weight(word >> 24);
            // A weight of 0 leaves the destination word as it is, alpha included.
            if (weight == 0) {
                continue;
            }
            const std::uint32_t d = row.out[i];
            const PixelBlend::Weights w = PixelBlend::CompositeWeights(d >> 24, weight);
            row.out[i] = (static_cast<std::uint32_t>(w.na) << 24) | tint.Channels(d, word, w.k);
        }
    }
}

// The composite over a destination whose flags call it opaque: over an opaque pixel the new
// alpha is 255 and the colour weight the source pixel's weight. Flags can be out of date, so
// a pixel that is not opaque after all takes the whole composite.
template <typename Tint>
void CompositeOntoOpaque(std::span<const BlitRow> rows, const Tint& tint) {
    for (const BlitRow& row : rows) {
        for (std::int32_t i = 0; i < row.count; ++i) {
            const std::uint32_t word = row.source[i];
            const std::uint32_t weight = tint.Weight(word >> 24);
            if (weight == 0) {
                continue;
            }
            const std::uint32_t d = row.out[i];
            // Alpha is the top byte, so this one comparison tests for alpha 255.
            if (d >= 0xFF000000u) {
                row.out[i] = 0xFF000000u | tint.Channels(d, word, weight);
            } else {
                const PixelBlend::Weights w = PixelBlend::CompositeWeights(d >> 24, weight);
                row.out[i] = (static_cast<std::uint32_t>(w.na) << 24) | tint.Channels(d, word, w.k);
            }
        }
    }
}

// An opaque source word is copied, a transparent one passed, the others blended at their alpha.
void BlendUntintedOntoOpaque(std::span<const BlitRow> rows) {
    for (const BlitRow& row : rows) {
        for (std::int32_t i = 0; i < row.count; ++i) {
            const std::uint32_t word = row.source[i];
            // Two comparisons on the whole word sort it by alpha: from 0xFF000000 up it is 255,
            // above 0x00FFFFFF it is 1 to 254, and the rest is 0.
            if (word >= 0xFF000000u) {
                row.out[i] = word;
            } else if (word > 0x00FFFFFFu) {
                row.out[i] = 0xFF000000u | PixelBlend::SplitChannels(row.out[i], word, word >> 24);
            }
        }
    }
}

// A stretch's sample onto its destination pixel at its own alpha.
void CompositeSample(std::uint32_t& out, std::uint32_t word) {
    const std::uint32_t alpha = word >> 24;
    if (alpha != 0) {
        out = PixelBlend::CompositeSplit(out, word, alpha);
    }
}

// The components are signed but the kernels compute unsigned, so -1 would turn into 0xFFFFFFFF and
// 300 would spill into the neighbouring channel.
bool TintInRange(const Color& c) {
    auto in = [](std::int32_t v) { return v >= 0 && v <= 255; };
    return in(c.mRed) && in(c.mGreen) && in(c.mBlue) && in(c.mAlpha);
}

// Amounts of the additive blit per channel (s the source channel 0 to 255, index 0 blue,
// 1 green, 2 red) and source alpha sa.
struct AddWhiteWithAlpha {
    // 200 at alpha 128 adds 100; at alpha 255 it adds 199, one less than AddWhite.
    std::uint32_t Amount(std::uint32_t s, std::uint32_t sa, int) const { return (s * sa) >> 8; }
};
struct AddWhite {
    // The alpha value does not scale the amount, but AddOnto still skips words whose top byte is
    // 0.
    std::uint32_t Amount(std::uint32_t s, std::uint32_t, int) const { return s; }
};
struct AddTintWithAlpha {
    std::uint32_t f[3]; // blue, green, red: colour alpha x channel / 255
    std::uint32_t Amount(std::uint32_t s, std::uint32_t sa, int channel) const {
        // Blue is rounded twice, green and red once: s 5, f 128 and sa 220 give 1 for blue and 2
        // for the others.
        return channel == 0 ? (sa * ((f[0] * s) >> 8)) >> 8 : (s * f[channel] * sa) >> 16;
    }
};
struct AddTint {
    std::uint32_t f[3];
    std::uint32_t Amount(std::uint32_t s, std::uint32_t, int channel) const { return (s * f[channel]) >> 8; }
};

template <typename Amounts>
void AddOnto(std::span<const BlitRow> rows, const Amounts& add) {
    // Two channels can sum to 510, which would carry into the next channel once the word is put
    // together.
    auto clamp = [](std::uint32_t sum) { return std::min(sum, 255u); };
    for (const BlitRow& row : rows) {
        for (std::int32_t i = 0; i < row.count; ++i) {
            const std::uint32_t word = row.source[i];
            const std::uint32_t sa = word >> 24;
            if (sa == 0) {
                // A fully transparent pixel adds nothing, whatever colour it keeps.
                continue;
            }
            const std::uint32_t d = row.out[i];
            const std::uint32_t b = clamp((d & 0xFF) + add.Amount(word & 0xFF, sa, 0));
            const std::uint32_t g = clamp(((d >> 8) & 0xFF) + add.Amount((word >> 8) & 0xFF, sa, 1));
            const std::uint32_t r = clamp(((d >> 16) & 0xFF) + add.Amount((word >> 16) & 0xFF, sa, 2));
            // The destination keeps its own alpha; only the colours grow.
            row.out[i] = (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
        }
    }
}

} // namespace

// The tint is sorted into the cheapest case that fits: untinted, one shared factor, or a factor
// per channel.
void BlitKernelsPlain::CompositeRows(std::span<const BlitRow> rows, const Color& tint) {
    const auto alpha = static_cast<std::uint32_t>(tint.mAlpha);
    if (tint == gWhiteColor) {
        Composite(rows, WhiteTint{});
    } else if (tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue) {
        Composite(rows, GreyTint{static_cast<std::uint32_t>(tint.mRed), alpha});
    } else {
        Composite(rows, ColorTint{static_cast<std::uint32_t>(tint.mRed), static_cast<std::uint32_t>(tint.mGreen),
                                  static_cast<std::uint32_t>(tint.mBlue), alpha});
    }
}

void BlitKernelsPlain::BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint) {
    const auto alpha = static_cast<std::uint32_t>(tint.mAlpha);
    if (!TintInRange(tint)) {
        // The composite's spill-over arithmetic, as it stands.
        CompositeRows(rows, tint);
    } else if (tint == gWhiteColor) {
        BlendUntintedOntoOpaque(rows);
    } else if (tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue) {
        CompositeOntoOpaque(rows, GreyTint{static_cast<std::uint32_t>(tint.mRed), alpha});
    } else {
        CompositeOntoOpaque(rows,
                            ColorTint{static_cast<std::uint32_t>(tint.mRed), static_cast<std::uint32_t>(tint.mGreen),
                                      static_cast<std::uint32_t>(tint.mBlue), alpha});
    }
}

void BlitKernelsPlain::AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha) {
    const auto alpha = static_cast<std::uint32_t>(tint.mAlpha);
    // The tint's alpha is folded into its channels up front: alpha 128 and red 200 give 100.
    // Dividing by 255 keeps a channel exact at alpha 255.
    const std::uint32_t f[3] = {alpha * static_cast<std::uint32_t>(tint.mBlue) / 255,
                                alpha * static_cast<std::uint32_t>(tint.mGreen) / 255,
                                alpha * static_cast<std::uint32_t>(tint.mRed) / 255};
    // White has its own case because a factor of 255 followed by the shift would turn 200 into
    // 199.
    if (tint == gWhiteColor) {
        if (sourceHasAlpha) {
            AddOnto(rows, AddWhiteWithAlpha{});
        } else {
            AddOnto(rows, AddWhite{});
        }
    } else if (sourceHasAlpha) {
        AddOnto(rows, AddTintWithAlpha{{f[0], f[1], f[2]}});
    } else {
        AddOnto(rows, AddTint{{f[0], f[1], f[2]}});
    }
}

// Repeated columns enlarge and skipped ones shrink: 0, 0, 1, 1 doubles the width. No tint is
// applied.
void BlitKernelsPlain::StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                                  std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        CompositeSample(out[i], row[columns[i]]);
    }
}

// The last word read is row[(count - 1) * step], so the row must reach that far.
void BlitKernelsPlain::StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step,
                                       std::int32_t count, std::int32_t) {
    for (std::int32_t i = 0; i < count; ++i) {
        CompositeSample(out[i], row[i * step]);
    }
}

void BlitKernelsPlain::FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha) {
    // Over an opaque pixel na is 255 and k the colour's alpha; red and blue fit side by side
    // in one product without carrying into each other.
    const std::uint32_t inv = 256 - alpha;
    // The source products are the same for every pixel, so they are computed once. Adding them
    // before the shift rounds only once: 101 under 201 at alpha 128 gives 38656 >> 8 = 151, where
    // separate shifts would give 50 + 100.
    const std::uint32_t sourceRB = (colour & 0x00FF00FFu) * alpha;
    const std::uint32_t sourceG = (colour & 0x0000FF00u) * alpha;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t d = out[i];
        // A pixel that is not opaque needs a new alpha as well, so it takes the full composite.
        if (d < 0xFF000000u) {
            out[i] = PixelBlend::CompositeSummed(d, colour, alpha);
        } else {
            out[i] = 0xFF000000u | ((((d & 0x00FF00FFu) * inv + sourceRB) >> 8) & 0x00FF00FFu) |
                     ((((d & 0x0000FF00u) * inv + sourceG) >> 8) & 0x0000FF00u);
        }
    }
}

} // namespace Orvel
