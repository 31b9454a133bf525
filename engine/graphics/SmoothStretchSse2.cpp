/*
 * Runs the row passes on vectors of 16-bit lanes. In the horizontal passes products and sums wrap
 * modulo 65536, so they are exact only while the tables keep every total below that. ShrinkRow16
 * gathers in a register and writes a cell out when the column index moves on; EnlargeRow16 and
 * ComposeMixedRow take two pixels per step and finish an odd one separately. ComposeMixedRow falls
 * back to SmoothStretchPlain for weights or cells its lanes cannot hold, and otherwise has to
 * follow ComposePixel's roundings step by step.
 */
#include "engine/graphics/SmoothStretchSse2.h"

#include "engine/graphics/SmoothStretchPlain.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Orvel {

// A shrinking row collects at most 257 times a channel of 255 in a cell. The column's cells
// a and a + 1 sit in one register that moves along as a grows (a never goes back).
void SmoothStretchSse2::ShrinkRow16(const std::uint32_t* row, const SmoothColumns& columns, std::uint16_t* cells) {
    const __m128i zero = _mm_setzero_si128();
    std::fill_n(cells, columns.Stride(), std::uint16_t{0});
    __m128i sum = zero;
    // Reads the first column's index before the loop, so the table must have at least one entry.
    std::int32_t current = columns.columns[0];
    // A flush reads and writes eight lanes, so it touches cell + 1 as well, even when only the low
    // half carries a value; the row needs room for that cell.
    auto flush = [&](std::int32_t cell, __m128i value) {
        auto* const at = reinterpret_cast<__m128i*>(cells + static_cast<std::size_t>(cell) * 4);
        _mm_storeu_si128(at, _mm_add_epi16(_mm_loadu_si128(at), value));
    };
    // Columns that fall wholly into one cell all carry the same weight: their channels are
    // summed plain and weighted once per cell (the products stay below 65536 because the
    // weighted total does).
    __m128i plain = zero;
    const auto whole = static_cast<std::int16_t>(columns.wholeColumnWeight);
    // The upper four weights are zero because a whole column adds nothing to cell a + 1.
    const __m128i wholeWeight = _mm_set_epi16(0, 0, 0, 0, whole, whole, whole, whole);
    const std::uint8_t* const wholeColumns = columns.wholeColumns.data();
    const std::uint16_t* const lanes = columns.weightLanes.data();
    for (std::int32_t i = 0; i < columns.sourceCount; ++i) {
        const std::int32_t a = columns.columns[static_cast<std::size_t>(i)];
        if (a != current) {
            // The plain sum belongs to the cell being left, so it is weighted and added before sum
            // is flushed or shifted.
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(plain, wholeWeight));
            plain = zero;
            if (a == current + 1) {
                // On a step of one the low half is finished, and the high half, the share already
                // gathered for a + 1, becomes the new low half. Moving from cell 4 to 5 writes
                // cell 4 and keeps cell 5 in the register.
                flush(current, _mm_move_epi64(sum));
                sum = _mm_srli_si128(sum, 8);
            } else {
                // After a longer step both halves are finished, as no later column can reach
                // current + 1.
                flush(current, sum);
                sum = zero;
            }
            current = a;
        }
        const __m128i pixel = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<std::int32_t>(row[i])), zero);
        if (wholeColumns[i] != 0) {
            plain = _mm_add_epi16(plain, pixel);
            continue;
        }
        // Lanes 0 to 3 weight the pixel for cell a and lanes 4 to 7 for cell a + 1, which is why
        // the pixel is doubled below.
        const __m128i weight =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + static_cast<std::size_t>(i) * 8));
        sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi64(pixel, pixel), weight));
    }
    // The last cell sees no change of column, so its sums are settled here.
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(plain, wholeWeight));
    flush(current, sum);
}

// Both products of a channel sum to at most 255 x 257. Two cells at a time.
void SmoothStretchSse2::EnlargeRow16(const std::uint32_t* row, const SmoothColumns& columns, std::uint16_t* cells) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(257);
    const std::int32_t* const at = columns.columns.data();
    const std::uint32_t* const weights = columns.weights.data();
    const std::int32_t width = columns.width;
    std::int32_t i = 0;
    for (; i + 2 <= width; i += 2) {
        // The column table holds two source indexes per output pixel, so pixel i reads entries 2i
        // and 2i + 1, and its neighbour the next two.
        const std::size_t c = static_cast<std::size_t>(i) * 2;
        const __m128i p = _mm_unpacklo_epi8(
            _mm_set_epi32(0, 0, static_cast<std::int32_t>(row[at[c + 2]]), static_cast<std::int32_t>(row[at[c]])),
            zero);
        const __m128i q = _mm_unpacklo_epi8(
            _mm_set_epi32(0, 0, static_cast<std::int32_t>(row[at[c + 3]]), static_cast<std::int32_t>(row[at[c + 1]])),
            zero);
        const auto u0 = static_cast<std::int16_t>(weights[i]);
        const auto u1 = static_cast<std::int16_t>(weights[i + 1]);
        const __m128i u = _mm_set_epi16(u1, u1, u1, u1, u0, u0, u0, u0);
        const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(p, u), _mm_mullo_epi16(q, _mm_sub_epi16(full, u)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + static_cast<std::size_t>(i + 1) * 4), mixed);
    }
    // Only an odd width leaves a pixel here; a two-cell store for it would run past cell `width`.
    for (; i < width; ++i) {
        const std::uint32_t p = row[at[static_cast<std::size_t>(i) * 2]];
        const std::uint32_t q = row[at[static_cast<std::size_t>(i) * 2 + 1]];
        const std::uint32_t u = weights[i];
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t pc = (p >> (8 * c)) & 0xFF;
            const std::uint32_t qc = (q >> (8 * c)) & 0xFF;
            cells[static_cast<std::size_t>(i + 1) * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint16_t>(pc * u + qc * (257 - u));
        }
    }
}

template <typename Cell>
void SmoothStretchSse2::ComposeMixedRow(std::uint32_t* out, const Cell* upper, const Cell* lower, std::uint32_t u,
                                        std::int32_t width) {
    // Pixels j onwards by the plain kernel: its cell j + 1 sits at offset 4 of the rows moved by j cells.
    auto plain = [&](std::int32_t j, std::int32_t count) {
        SmoothStretchPlain::ComposeMixedRow(out + j, upper + static_cast<std::size_t>(j) * 4,
                                            lower + static_cast<std::size_t>(j) * 4, u, count);
    };
    // Above 256 the lower weight 256 - u goes negative. The plain kernel's 32-bit arithmetic wraps
    // through that, but a 16-bit lane would be read as a large positive weight.
    if (u > 256) {
        plain(0, width);
        return;
    }
    // Cells below 65536 and weights up to 256: 16-bit lanes, the 32-bit products rebuilt
    // from their high and low halves. Two pixels at a time.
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
    // SSE2 packs 32-bit lanes to 16 bits only with signed saturation, so values are moved down by
    // 32768 first and the top bit is flipped back afterwards: 40000 becomes 7232, then 40000
    // again. Inputs must lie below 65536.
    auto pack = [&](__m128i a, __m128i b) {
        return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32)), bias16);
    };
    std::int32_t j = 0;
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
            // Joining all sixteen channel values shows in one test whether any needs more than 16
            // bits. If so, both pixels go to the plain kernel and the loop resumes with the next
            // pair.
            const __m128i high = _mm_srli_epi32(_mm_or_si128(_mm_or_si128(up0, up1), _mm_or_si128(lo0, lo1)), 16);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, zero)) != 0xFFFF) {
                plain(j, 2);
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
        // The wrapping and the saturating sum agree exactly when the low halves do not overflow.
        // With both cells 65535 and u = 128, each product has high half 127 and low half 65408;
        // the lows overflow, and 127 + 127 + 1 gives 255.
        const __m128i noCarry = _mm_cmpeq_epi16(_mm_adds_epu16(low1, low2), lowSum);
        const __m128i carry = _mm_andnot_si128(noCarry, one);
        const __m128i cells = _mm_min_epi16(_mm_add_epi16(_mm_add_epi16(high1, high2), carry), cap);
        // Both pixels' alphas spread over their four lanes.
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cells, 0xFF), 0xFF);
        const __m128i dest = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + j));
        const __m128i d = _mm_unpacklo_epi8(dest, zero);
        const __m128i destAlpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF);
        // Each product is at most 255 * 256 = 65280 and fits its lane. Both are shifted before
        // they are added, as in ComposePixel; adding first could round differently.
        const __m128i mixed = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(lanes256, alpha)), 8),
                                            _mm_srli_epi16(_mm_mullo_epi16(cells, alpha), 8));
        // na = da + (255 - da) * a / 255, the division exact for x <= 65025 as
        // (x + 1 + (x >> 8)) >> 8.
        const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(lanes255, destAlpha), alpha);
        // For a destination alpha of 100 and a = 128, x is 19840 and (19840 + 1 + 77) >> 8 gives
        // 77, so the new alpha is 177.
        const __m128i newAlpha =
            _mm_add_epi16(destAlpha, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8));
        // A cell of alpha 0 gives back d exactly, as skipping the pixel would.
        const __m128i result = _mm_or_si128(_mm_andnot_si128(alphaLanes, mixed), _mm_and_si128(alphaLanes, newAlpha));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(result, zero));
    }
    // Takes the last pixel of an odd width; for an even width the count is 0 and nothing is drawn.
    plain(j, width - j);
}

template void SmoothStretchSse2::ComposeMixedRow<std::uint16_t>(std::uint32_t*, const std::uint16_t*,
                                                                const std::uint16_t*, std::uint32_t, std::int32_t);
template void SmoothStretchSse2::ComposeMixedRow<std::uint32_t>(std::uint32_t*, const std::uint32_t*,
                                                                const std::uint32_t*, std::uint32_t, std::int32_t);

} // namespace Orvel

#endif
