#include "engine/d3d/SpanKernelsAvx2.h"
#include "engine/d3d/SpanKernelsAvx2Detail.h"
#include "engine/d3d/TexelCentreSpan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Orvel {

#if defined(ORVEL_HAS_AVX2_KERNELS)

namespace {

using namespace SpanAvx2Detail;

// --- Sampled and blended along a row --------------------------------------------------------

// The two texture rows a span along a row reads. Its samples come eight pixels at a time as
// WidePixels: pixels 0, 1, 4, 5 low and 2, 3, 6, 7 high, the order a byte unpack of the target
// row gives, so the blend needs no shuffle.
struct RowPair {
    const std::uint32_t* top;
    const std::uint32_t* bottom;
    std::int32_t width;
};

// A stretch of a span: 16.16 positions half a texel back and their steps a pixel.
struct RowWalk {
    std::uint32_t us;
    std::uint32_t du;
    std::uint32_t vs;
    std::uint32_t dv;
};

// Eight pixels' 8-bit weights (the second byte of their 16.16 positions, one in each 32-bit
// lane) spread over the channel lanes of the pixels a byte unpack's low and high half hold.
ORVEL_AVX2 inline WidePixels SpreadWeight(__m256i positions) {
    return {
        _mm256_shuffle_epi8(positions, _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1, 1, -1,
                                                        1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1)),
        _mm256_shuffle_epi8(positions, _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1, 9,
                                                        -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1))};
}

// A magnified row: eight pixels lie on at most two neighbouring left taps, so each texel
// column's 16-bit lerp terms across are made once for a piece of the span and a pixel picks its
// column's. A column left of the first texel pair or right of the last holds its outer texel
// with no step across, which gives that texel whatever the weight, as the clamped filter does.
class MagnifiedColumns {
public:
    static constexpr std::int32_t kMaxStep = kMagnifiedRowStep;
    // The most pixels one table serves; a longer span takes a table a piece.
    static constexpr std::int32_t kPiece = 256;
    // Left taps a piece can meet at that step (the fractions of its ends add one), and its last
    // pixel's right tap.
    static constexpr std::int32_t kColumns = (kPiece - 1) * kMaxStep / 0x10000 + 3;

    ORVEL_AVX2 MagnifiedColumns(const RowPair& rows, std::int32_t firstColumn, std::int32_t columns)
        : mFirst(firstColumn) {
        std::int32_t k = 0;
        for (; k < columns && firstColumn + k < 0; ++k) {
            OneColumn(rows, k);
        }
        // Inside the texture four columns' taps are five texels side by side in each row.
        for (; k < columns && firstColumn + k + 4 < rows.width; k += 4) {
            FourColumns(rows, k);
        }
        for (; k < columns; ++k) {
            OneColumn(rows, k);
        }
    }

    // Whether every tap of pixels on left taps `first` to `last` has alpha 0, so that their
    // samples do too.
    bool Blank(std::int32_t first, std::int32_t last) const {
        return mBlank[first - mFirst] != 0 && mBlank[last - mFirst] != 0;
    }

    // Whether pixels on left taps `first` to `last` all read one texel (their four taps are that
    // texel), which is then every pixel's sample whatever its weights; the texel in `texel`.
    bool Flat(std::int32_t first, std::int32_t last, std::uint32_t& texel) const {
        const std::int32_t a = first - mFirst;
        const std::int32_t b = last - mFirst;
        texel = mTexel[a];
        return mFlat[a] != 0 && mFlat[b] != 0 && mTexel[b] == texel;
    }

    // Eight pixels from their left taps (the first one's the lowest), their 16.16 positions
    // across half a texel back and their weights down.
    ORVEL_AVX2 WidePixels Eight(const RowPair&, __m256i x0, __m256i us, const WidePixels& fy) const {
        const std::int32_t first = _mm256_cvtsi256_si32(x0);
        const __m256i second = _mm256_cmpgt_epi32(x0, _mm256_set1_epi32(first));
        const WidePixels fx = SpreadWeight(us);
        const std::int32_t at = first - mFirst;
        return {Four(at, _mm256_unpacklo_epi32(second, second), _mm256_add_epi16(fx.low, fx.low),
                     _mm256_slli_epi16(fy.low, 7)),
                Four(at, _mm256_unpackhi_epi32(second, second), _mm256_add_epi16(fx.high, fx.high),
                     _mm256_slli_epi16(fy.high, 7))};
    }

private:
    // Column k, its taps clamped into the texture.
    ORVEL_AVX2 void OneColumn(const RowPair& rows, std::int32_t k) {
        const std::int32_t left = std::clamp(mFirst + k, 0, rows.width - 1);
        const std::int32_t right = std::clamp(mFirst + k + 1, 0, rows.width - 1);
        const __m128i top = _mm_setr_epi32(static_cast<int>(rows.top[left]), static_cast<int>(rows.top[right]), 0, 0);
        const __m128i bottom =
            _mm_setr_epi32(static_cast<int>(rows.bottom[left]), static_cast<int>(rows.bottom[right]), 0, 0);
        const __m128i zero = _mm_setzero_si128();
        const __m128i tops = _mm_unpacklo_epi8(top, zero);
        const __m128i bottoms = _mm_unpacklo_epi8(bottom, zero);
        mTopBase[k] = _mm_cvtsi128_si64(tops);
        mTopStep[k] = _mm_cvtsi128_si64(_mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi64(tops, tops), tops), 7));
        mBottomBase[k] = _mm_cvtsi128_si64(bottoms);
        mBottomStep[k] =
            _mm_cvtsi128_si64(_mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi64(bottoms, bottoms), bottoms), 7));
        const __m128i taps = _mm_unpacklo_epi64(top, bottom);
        mBlank[k] = _mm_testz_si128(taps, _mm_set1_epi32(static_cast<int>(0xFF000000u))) ? -1 : 0;
        mTexel[k] = rows.top[left];
        mFlat[k] = _mm_movemask_epi8(_mm_cmpeq_epi32(taps, _mm_shuffle_epi32(taps, 0))) == 0xFFFF ? -1 : 0;
    }

    // Columns k to k + 3, whose taps lie inside the texture (the tables have room for the last
    // group's columns past those asked for).
    ORVEL_AVX2 void FourColumns(const RowPair& rows, std::int32_t k) {
        const std::int32_t left = mFirst + k;
        const __m128i topLefts = Load4(rows.top + left);
        const __m128i topRights = Load4(rows.top + left + 1);
        const __m128i bottomLefts = Load4(rows.bottom + left);
        const __m128i bottomRights = Load4(rows.bottom + left + 1);
        const __m256i tl = _mm256_cvtepu8_epi16(topLefts);
        const __m256i bl = _mm256_cvtepu8_epi16(bottomLefts);
        Store4(mTopBase + k, tl);
        Store4(mTopStep + k, _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(topRights), tl), 7));
        Store4(mBottomBase + k, bl);
        Store4(mBottomStep + k, _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(bottomRights), bl), 7));
        const __m128i inks = _mm_or_si128(_mm_or_si128(topLefts, topRights), _mm_or_si128(bottomLefts, bottomRights));
        const __m128i blank =
            _mm_cmpeq_epi32(_mm_and_si128(inks, _mm_set1_epi32(static_cast<int>(0xFF000000u))), _mm_setzero_si128());
        const __m128i flat =
            _mm_and_si128(_mm_cmpeq_epi32(topLefts, topRights), _mm_and_si128(_mm_cmpeq_epi32(topLefts, bottomLefts),
                                                                              _mm_cmpeq_epi32(topLefts, bottomRights)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mBlank + k), blank);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mFlat + k), flat);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mTexel + k), topLefts);
    }

    ORVEL_AVX2 static __m128i Load4(const std::uint32_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }

    ORVEL_AVX2 static void Store4(std::int64_t* at, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
    }

    // Four pixels, each on column `at` or, where `onSecond`, the next, with weights across twice
    // over in `wx2` and down times 128 in `wy128` (all spread over the pixel's four channel lanes).
    ORVEL_AVX2 __m256i Four(std::int32_t at, __m256i onSecond, __m256i wx2, __m256i wy128) const {
        const __m256i top = Lerp16Terms(Pick(mTopBase, at, onSecond), Pick(mTopStep, at, onSecond), wx2);
        const __m256i bottom = Lerp16Terms(Pick(mBottomBase, at, onSecond), Pick(mBottomStep, at, onSecond), wx2);
        const __m256i down = _mm256_sub_epi16(bottom, top);
        return Lerp16Terms(top, _mm256_add_epi16(down, down), wy128);
    }

    // Columns at and at + 1 side by side in each half, and a pixel takes the second where its
    // mask's bit 1 is set (an all-ones mask).
    ORVEL_AVX2 static __m256i Pick(const std::int64_t* column, std::int32_t at, __m256i onSecond) {
        const __m256i pair =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(column + at)));
        return _mm256_castpd_si256(_mm256_permutevar_pd(_mm256_castsi256_pd(pair), onSecond));
    }

    // Lerp16 from its first value and two factors whose product is the step to the second times
    // the weight times 256 (step times 128 and weight twice over, or the other way round): the
    // high half of the signed product is the step's floored share, the 8-bit shift Lerp16 makes
    // of the whole sum (whose first value is a multiple of 256).
    ORVEL_AVX2 static __m256i Lerp16Terms(__m256i base, __m256i step, __m256i weight) {
        return _mm256_add_epi16(base, _mm256_mulhi_epi16(step, weight));
    }

    // Room for four columns made at once from the last one asked for.
    static constexpr std::int32_t kRoom = kColumns + 3;
    std::int32_t mFirst;
    // Per column, four 16-bit channels: the left tap and the step to the right tap times 128.
    std::int64_t mTopBase[kRoom];
    std::int64_t mTopStep[kRoom];
    std::int64_t mBottomBase[kRoom];
    std::int64_t mBottomStep[kRoom];
    // Per column, all ones where its four taps all have alpha 0.
    std::int32_t mBlank[kRoom];
    // Per column, all ones where its four taps are one texel, and its top left tap.
    std::int32_t mFlat[kRoom];
    std::uint32_t mTexel[kRoom];
};

// A row stretched less or not at all: the eight pixels' taps lie among sixteen neighbouring
// texels of each row, loaded whole and picked in lanes, as in SampleLinearAlongRowAvx2. Needs a
// texture at least 16 texels wide.
struct SixteenTexels {
    static bool Blank(std::int32_t, std::int32_t) { return false; }
    static bool Flat(std::int32_t, std::int32_t, std::uint32_t&) { return false; }

    ORVEL_AVX2 static WidePixels Eight(const RowPair& rows, __m256i x0, __m256i us, const WidePixels& fy) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lastPair = _mm256_set1_epi32(rows.width - 2);
        __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), _mm256_set1_epi32(0xFF));
        fx = _mm256_blendv_epi8(fx, zero, _mm256_cmpgt_epi32(zero, x0));
        fx = _mm256_blendv_epi8(fx, _mm256_set1_epi32(256), _mm256_cmpgt_epi32(x0, lastPair));
        const __m256i start = _mm256_min_epi32(_mm256_max_epi32(x0, zero), lastPair);
        const std::int32_t base = std::min(_mm256_cvtsi256_si32(start), rows.width - 16);
        const __m256i at = _mm256_sub_epi32(start, _mm256_set1_epi32(base));
        const __m256i next = _mm256_add_epi32(at, _mm256_set1_epi32(1));
        const auto* t = reinterpret_cast<const __m256i*>(rows.top + base);
        const auto* b = reinterpret_cast<const __m256i*>(rows.bottom + base);
        const __m256i topLo = _mm256_loadu_si256(t);
        const __m256i topHi = _mm256_loadu_si256(t + 1);
        const __m256i bottomLo = _mm256_loadu_si256(b);
        const __m256i bottomHi = _mm256_loadu_si256(b + 1);
        const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        return Bilinear8Wide(PickOfSixteen(topLo, topHi, at), PickOfSixteen(topLo, topHi, next),
                             PickOfSixteen(bottomLo, bottomHi, at), PickOfSixteen(bottomLo, bottomHi, next),
                             {_mm256_unpacklo_epi32(fx2, fx2), _mm256_unpackhi_epi32(fx2, fx2), fy.low, fy.high});
    }
};

// Eight samples in 16-bit lanes modulated by the tint (its channels in each pixel's four lanes)
// and blended into the first `count` (1..8) target pixels, each channel as the plain tinted blend
// computes it. Groups whose every alpha is 0 leave alpha-weighted adds' targets as they are; an
// alpha blend gives such a target back by itself, which costs less than a test that waits for the
// whole sample and that a glyph's faint edges make hard to foresee. Opaque groups replace under an
// alpha blend (only an opaque tint makes any).
template <BlendMode kMode, bool kOpaqueTint>
ORVEL_AVX2 inline void TintAndBlendEight(const WidePixels& samples, __m256i tints, std::uint32_t* target,
                                         std::int32_t count) {
    const __m256i low = Div255Lanes(_mm256_mullo_epi16(samples.low, tints));
    const __m256i high = Div255Lanes(_mm256_mullo_epi16(samples.high, tints));
    const __m256i alphas = _mm256_set1_epi64x(static_cast<long long>(0x00FF000000000000ull));
    if constexpr (kMode == BlendMode::AlphaAdd) {
        if (_mm256_testz_si256(_mm256_or_si256(low, high), alphas)) {
            return;
        }
    }
    if constexpr (kMode == BlendMode::Replace) {
        StorePixels(target, _mm256_packus_epi16(low, high), count);
        return;
    }
    if constexpr (kMode == BlendMode::Alpha && kOpaqueTint) {
        const __m256i both = _mm256_and_si256(_mm256_and_si256(low, high), alphas);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(both, alphas)) == -1) {
            StorePixels(target, _mm256_packus_epi16(low, high), count);
            return;
        }
    }
    const __m256i d = count >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target))
                                 : _mm256_maskload_epi32(reinterpret_cast<const int*>(target), FirstLanes(count));
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (kMode == BlendMode::Alpha) {
        StorePixels(target,
                    _mm256_packus_epi16(BlendAlphaHalf(low, _mm256_unpacklo_epi8(d, zero)),
                                        BlendAlphaHalf(high, _mm256_unpackhi_epi8(d, zero))),
                    count);
    } else if constexpr (kMode == BlendMode::AlphaAdd) {
        StorePixels(target,
                    _mm256_adds_epu8(d, _mm256_packus_epi16(Div255Lanes(_mm256_mullo_epi16(low, AlphaLanes(low))),
                                                            Div255Lanes(_mm256_mullo_epi16(high, AlphaLanes(high))))),
                    count);
    } else if constexpr (kMode == BlendMode::Add) {
        StorePixels(target, _mm256_adds_epu8(d, _mm256_packus_epi16(low, high)), count);
    } else {
        StorePixels(target,
                    _mm256_packus_epi16(Div255Lanes(_mm256_mullo_epi16(low, _mm256_unpacklo_epi8(d, zero))),
                                        Div255Lanes(_mm256_mullo_epi16(high, _mm256_unpackhi_epi8(d, zero)))),
                    count);
    }
}

// Eight samples of one texel, as WidePixels.
ORVEL_AVX2 inline WidePixels OneTexel(std::uint32_t texel) {
    const __m256i wide = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(texel)), _mm256_setzero_si256());
    return {wide, wide};
}

// Eight lanes from `start` stepping `step`.
ORVEL_AVX2 inline __m256i LanesFrom(std::uint32_t start, std::uint32_t step) {
    return _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int>(start)),
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int>(step))));
}

// One stretch of a span on one row pair: `count` pixels along `walk`, sampled through the Taps
// policy and blended; each pixel has its own weight down, so a span creeping down stays whole.
// Under the blends that leave a target as it is where alpha is 0, groups whose taps are all
// blank are passed over unsampled; groups whose taps are all one texel take it as their samples.
template <BlendMode kMode, bool kOpaqueTint, bool kCreeping, typename Taps>
ORVEL_AVX2 void BlendAlongRowTinted(const RowPair& rows, const Taps& taps, const RowWalk& walk, std::uint32_t tint,
                                    std::uint32_t* target, std::int32_t count) {
    constexpr bool kSkipsBlank = kMode == BlendMode::Alpha || kMode == BlendMode::AlphaAdd;
    const __m256i tints = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(tint)), _mm256_setzero_si256());
    __m256i u = LanesFrom(walk.us, walk.du);
    __m256i v = LanesFrom(walk.vs, walk.dv);
    // A span that keeps one weight down spreads it once.
    const WidePixels oneDown = SpreadWeight(v);
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(8u * walk.du));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int>(8u * walk.dv));
    for (std::int32_t i = 0; i < count; i += 8, u = _mm256_add_epi32(u, stepU), v = _mm256_add_epi32(v, stepV)) {
        const auto first = static_cast<std::int32_t>(walk.us + static_cast<std::uint32_t>(i) * walk.du) >> 16;
        const auto last =
            static_cast<std::int32_t>(walk.us + static_cast<std::uint32_t>(std::min(i + 7, count - 1)) * walk.du) >> 16;
        if (kSkipsBlank && taps.Blank(first, last)) {
            continue;
        }
        std::uint32_t texel = 0;
        const WidePixels samples = taps.Flat(first, last, texel) ? OneTexel(texel)
                                                                 : taps.Eight(rows, _mm256_srai_epi32(u, 16), u,
                                                                              kCreeping ? SpreadWeight(v) : oneDown);
        TintAndBlendEight<kMode, kOpaqueTint>(samples, tints, target + i, count - i);
    }
}

template <BlendMode kMode, typename Taps>
ORVEL_AVX2 void BlendAlongRow(const RowPair& rows, const Taps& taps, const RowWalk& walk, std::uint32_t tint,
                              std::uint32_t* target, std::int32_t count) {
    const bool opaque = tint >> 24 == 0xFF;
    if (walk.dv != 0) {
        opaque ? BlendAlongRowTinted<kMode, true, true>(rows, taps, walk, tint, target, count)
               : BlendAlongRowTinted<kMode, false, true>(rows, taps, walk, tint, target, count);
    } else {
        opaque ? BlendAlongRowTinted<kMode, true, false>(rows, taps, walk, tint, target, count)
               : BlendAlongRowTinted<kMode, false, false>(rows, taps, walk, tint, target, count);
    }
}

// The part of a span from pixel `first` that reads the texture rows of that pixel: v moves by at
// most a texel over 256 pixels (a straight draw's rounding, a letter turned a little), so a span
// has a few.
inline std::int32_t SameRowPair(std::int64_t vs, std::int32_t dv, std::int32_t first, std::int32_t count) {
    const std::int64_t at = vs + static_cast<std::int64_t>(first) * dv;
    const std::int64_t row = at >> 16;
    std::int64_t more = count - first;
    // Most spans keep their rows to their end: no division.
    if ((vs + static_cast<std::int64_t>(count - 1) * dv) >> 16 == row) {
        return static_cast<std::int32_t>(more);
    }
    if (dv > 0) {
        more = std::min(more, ((row + 1) * 0x10000 - at + dv - 1) / dv);
    } else if (dv < 0) {
        more = std::min(more, (at - row * 0x10000) / -static_cast<std::int64_t>(dv) + 1);
    }
    return static_cast<std::int32_t>(more);
}

// A magnified stretch through column tables of up to a piece each.
template <BlendMode kMode>
ORVEL_AVX2 void BlendMagnified(const RowPair& rows, std::int64_t u, std::uint32_t du, std::uint32_t vs,
                               std::uint32_t dv, std::uint32_t tint, std::uint32_t* target, std::int32_t count) {
    for (std::int32_t done = 0; done < count;) {
        const std::int32_t n = std::min(count - done, MagnifiedColumns::kPiece);
        const std::int64_t at = u + static_cast<std::int64_t>(done) * du;
        const auto firstColumn = static_cast<std::int32_t>(at >> 16);
        const auto lastColumn = static_cast<std::int32_t>((at + static_cast<std::int64_t>(n - 1) * du) >> 16);
        const MagnifiedColumns columns(rows, firstColumn, lastColumn - firstColumn + 2);
        const RowWalk walk{static_cast<std::uint32_t>(at), du, vs + static_cast<std::uint32_t>(done) * dv, dv};
        BlendAlongRow<kMode>(rows, columns, walk, tint, target + done, n);
        done += n;
    }
}

// Bilinear sampling along a texture row (clamped across, moving right by at most a texel a
// pixel, v creeping by at most a texel over 256 pixels), the tint's modulation and the blend in one
// AVX2 pass; its pixels are those of the plain sampler followed by the plain tinted blend. A
// magnified row takes its lerp terms across once per texel column, at any length; a stretched
// one at most a chunk. False, touching nothing, for any other span.
template <BlendMode kMode, bool kWrapV>
ORVEL_AVX2 bool SampleAlongRowTintedBlendAvx2(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t tint,
                                              std::uint32_t* target, std::int32_t count) {
    const bool magnified = walk.du <= MagnifiedColumns::kMaxStep;
    const std::int64_t us = static_cast<std::int64_t>(walk.u) - 0x8000;
    const std::int64_t vs = static_cast<std::int64_t>(walk.v) - 0x8000;
    const std::int64_t last = count - 1;
    const std::int64_t dv = walk.dv;
    if (count <= 0 || (!magnified && count > kSpanChunk) || walk.du < 0 || walk.du > 0x10000 || texture.width < 2 ||
        (!magnified && texture.width < 16) || us < INT32_MIN || us + (last + 8) * walk.du > INT32_MAX ||
        std::min(vs, vs + last * dv) < INT32_MIN || std::max(vs, vs + last * dv) > INT32_MAX || std::abs(dv) > 0x100) {
        return false;
    }
    // An image at its own size has its own faster road.
    if (walk.du >= 0xFF00 && FindOneTexelSteps<false, kWrapV>(texture, walk, count)) {
        return false;
    }
    const auto row = [&texture](std::int64_t y) {
        return texture.texels + static_cast<std::ptrdiff_t>(AddressTexelOf<kWrapV>(y, texture.height)) * texture.stride;
    };
    const auto du = static_cast<std::uint32_t>(walk.du);
    const auto dvLanes = static_cast<std::uint32_t>(walk.dv);
    for (std::int32_t first = 0; first < count;) {
        const std::int32_t n = SameRowPair(vs, walk.dv, first, count);
        const std::int64_t v = vs + first * dv;
        const RowPair rows{row(v >> 16), row((v >> 16) + 1), texture.width};
        const std::int64_t u = us + static_cast<std::int64_t>(first) * walk.du;
        if (magnified) {
            BlendMagnified<kMode>(rows, u, du, static_cast<std::uint32_t>(v), dvLanes, tint, target + first, n);
        } else {
            const RowWalk along{static_cast<std::uint32_t>(u), du, static_cast<std::uint32_t>(v), dvLanes};
            BlendAlongRow<kMode>(rows, SixteenTexels{}, along, tint, target + first, n);
        }
        first += n;
    }
    return true;
}

} // namespace

SampleTintedBlendKernel ChooseAlongRowTintedBlendKernelAvx2(BlendMode mode, bool wrapV) {
    auto pick = [wrapV]<BlendMode kMode>() -> SampleTintedBlendKernel {
        return wrapV ? SampleAlongRowTintedBlendAvx2<kMode, true> : SampleAlongRowTintedBlendAvx2<kMode, false>;
    };
    switch (mode) {
        case BlendMode::Replace:
            return pick.operator()<BlendMode::Replace>();
        case BlendMode::Alpha:
            return pick.operator()<BlendMode::Alpha>();
        case BlendMode::AlphaAdd:
            return pick.operator()<BlendMode::AlphaAdd>();
        case BlendMode::Add:
            return pick.operator()<BlendMode::Add>();
        case BlendMode::Multiply:
            return pick.operator()<BlendMode::Multiply>();
        default:
            return nullptr;
    }
}

#else

SampleTintedBlendKernel ChooseAlongRowTintedBlendKernelAvx2(BlendMode, bool) {
    return nullptr;
}

#endif

} // namespace Orvel
