#pragma once

#include "engine/graphics/BlitRow.h"
#include "engine/graphics/Color.h"

#include <cstdint>
#include <span>

namespace Orvel {

// The row kernels of the memory image's blits in plain C++: the reference the SIMD kernels
// are checked against, and what runs when the plain kernels are forced. Words are
// 0xAARRGGBB, not premultiplied; every kernel reads `count` source words and changes the
// `count` destination words under them, the blits' kernels for each row of a list.
class BlitKernelsPlain {
public:
    // The normal blit's composite with a tint: each source pixel of weight alpha x tint
    // alpha / 255 onto a destination pixel that keeps an alpha of its own.
    static void CompositeRows(std::span<const BlitRow> rows, const Color& tint);
    // The normal blit onto a destination whose flags call it opaque. Without a tint an opaque
    // source word is copied, a transparent one leaves the destination, the others are blended
    // at their alpha, and the result is opaque; with one, the composite's result, which over a
    // pixel that is not opaque after all (flags out of date) is not opaque either.
    static void BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint);
    // The additive blit: each channel plus the source channel (times the tint channel and
    // alpha over 255, and the source alpha when the source has partial alphas), saturated.
    static void AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha);
    // The fast stretch of one row: destination pixel i composites source word
    // row[columns[i]] at its own alpha.
    static void StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                           std::int32_t count);
    // The same for columns a whole step apart (1, 2 or 4): destination pixel i composites
    // row[i x step]. The wide kernels may read up to `readable` words from row, at least
    // (count - 1) x step + 1 of them.
    static void StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step, std::int32_t count,
                                std::int32_t readable);
    // The fill with a translucent colour (word `colour`, `alpha` 1 to 254) over `count`
    // destination words.
    static void FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha);
};

} // namespace Orvel
