#include "engine/d3d/SpanKernelsAvx2.h"
#include "engine/d3d/SpanKernelsAvx2Detail.h"
#include "engine/d3d/SpanKernelsAvx512.h"
#include "engine/d3d/TexelCentreSpan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace Orvel {

#if defined(ORVEL_HAS_AVX2_KERNELS)

namespace {

using namespace SpanAvx2Detail;

// --- Sampling ----------------------------------------------------------------------------

// The texel pairs starting at four texel indices, one 64-bit load each (into the low and high half
// of a register, which takes no separate insert): on some CPUs this is faster than a gather.
ORVEL_AVX2 inline __m256 FourPairs(const std::uint32_t* texels, std::int32_t at0, std::int32_t at1, std::int32_t at2,
                                   std::int32_t at3) {
    // Texel pairs need not be 8-byte aligned: both loads take any address.
    const auto first = [texels](std::int32_t index) {
        return _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + index)));
    };
    const auto second = [texels](std::int32_t index) { return reinterpret_cast<const double*>(texels + index); };
    const __m128d low = _mm_loadh_pd(first(at0), second(at1));
    const __m128d high = _mm_loadh_pd(first(at2), second(at3));
    return _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1));
}

ORVEL_AVX2 inline __m256 FourPairs(const std::uint32_t* texels, const std::int32_t* at) {
    return FourPairs(texels, at[0], at[1], at[2], at[3]);
}

// The top and bottom texel pairs of eight pixels, each as two registers of four pairs (pixels
// 0..3 and 4..7).
struct EightPairs {
    __m256 top03;
    __m256 top47;
    __m256 bottom03;
    __m256 bottom47;
};

// Where every pixel's top row lies above the last one, the bottom pair lies a stride below the
// top pair whether rows clamp or wrap: one index a pixel serves both loads.
ORVEL_AVX2 inline EightPairs PairsAStrideApart(const SamplerTexture& texture, __m256i top) {
    alignas(32) std::int32_t topAt[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(topAt), top);
    const std::uint32_t* below = texture.texels + texture.stride;
    return {FourPairs(texture.texels, topAt), FourPairs(texture.texels, topAt + 4), FourPairs(below, topAt),
            FourPairs(below, topAt + 4)};
}

ORVEL_AVX2 inline EightPairs PairsAt(const SamplerTexture& texture, __m256i top, __m256i bottom) {
    alignas(32) std::int32_t topAt[8];
    alignas(32) std::int32_t bottomAt[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(topAt), top);
    _mm256_store_si256(reinterpret_cast<__m256i*>(bottomAt), bottom);
    return {FourPairs(texture.texels, topAt), FourPairs(texture.texels, topAt + 4), FourPairs(texture.texels, bottomAt),
            FourPairs(texture.texels, bottomAt + 4)};
}

// Clamped across, a pixel's two texels in a row are neighbours: one 64-bit load per row
// fetches both. A pixel left of the first texel centre or right of the last reads the
// outermost pair with all the weight on the outer texel (weight 0 or 256), which gives that
// texel, as the clamped form does. Pairs come in the lane order 0, 1, 4, 5 | 2, 3, 6, 7 and the
// weights are put in that order, so the 16-bit samples hold pixels 0..3 (low) and 4..7 (high)
// and a pack gives 0, 1, 4, 5 | 2, 3, 6, 7 again.
template <bool kWrapV>
class PairWalk {
public:
    ORVEL_AVX2 PairWalk(const SamplerTexture& texture, const TexelWalk& walk)
        : mTexture(texture), mStepU(_mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(walk.du)))),
          mStepV(_mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(walk.dv)))),
          mTall(texture.height >= 2) {
        const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        // Half a texel back, as the filter places its taps.
        mU = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.u) - 0x8000u)),
                              _mm256_mullo_epi32(steps, _mm256_set1_epi32(walk.du)));
        mV = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.v) - 0x8000u)),
                              _mm256_mullo_epi32(steps, _mm256_set1_epi32(walk.dv)));
    }

    // The next eight pixels, in 16-bit lanes.
    ORVEL_AVX2 WidePixels Next() {
        constexpr int kLaneOrder = _MM_SHUFFLE(3, 1, 2, 0); // 64-bit blocks 0, 2, 1, 3, both ways
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lastPair = _mm256_set1_epi32(mTexture.width - 2);
        const __m256i x0 = _mm256_srai_epi32(mU, 16);
        const __m256i y0 = _mm256_srai_epi32(mV, 16);
        __m256i fx = _mm256_and_si256(_mm256_srli_epi32(mU, 8), _mm256_set1_epi32(0xFF));
        fx = _mm256_blendv_epi8(fx, zero, _mm256_cmpgt_epi32(zero, x0));
        fx = _mm256_blendv_epi8(fx, _mm256_set1_epi32(256), _mm256_cmpgt_epi32(x0, lastPair));
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(mV, 8), _mm256_set1_epi32(0xFF));
        const __m256i start = _mm256_min_epi32(_mm256_max_epi32(x0, zero), lastPair);
        const EightPairs pairs = Pairs(y0, start);
        mU = _mm256_add_epi32(mU, mStepU);
        mV = _mm256_add_epi32(mV, mStepV);
        const __m256i t00 = _mm256_castps_si256(_mm256_shuffle_ps(pairs.top03, pairs.top47, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i t10 = _mm256_castps_si256(_mm256_shuffle_ps(pairs.top03, pairs.top47, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256i t01 =
            _mm256_castps_si256(_mm256_shuffle_ps(pairs.bottom03, pairs.bottom47, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i t11 =
            _mm256_castps_si256(_mm256_shuffle_ps(pairs.bottom03, pairs.bottom47, _MM_SHUFFLE(3, 1, 3, 1)));
        return Bilinear8Wide(t00, t10, t01, t11, _mm256_permute4x64_epi64(fx, kLaneOrder),
                             _mm256_permute4x64_epi64(fy, kLaneOrder));
    }

private:
    // Where every pixel's top row lies above the last one (0 <= y0 <= height - 2 as unsigned
    // numbers), the bottom pair lies a stride below the top one whether rows clamp or wrap.
    ORVEL_AVX2 EightPairs Pairs(__m256i y0, __m256i start) const {
        const __m256i stride = _mm256_set1_epi32(mTexture.stride);
        const __m256i lastTopRow = _mm256_set1_epi32(mTexture.height - 2);
        if (mTall && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(y0, lastTopRow), lastTopRow)) == -1) {
            return PairsAStrideApart(mTexture, _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), start));
        }
        const __m256i y1 = _mm256_add_epi32(y0, _mm256_set1_epi32(1));
        return PairsAt(mTexture,
                       _mm256_add_epi32(_mm256_mullo_epi32(AddressLanes<kWrapV>(y0, mTexture.height), stride), start),
                       _mm256_add_epi32(_mm256_mullo_epi32(AddressLanes<kWrapV>(y1, mTexture.height), stride), start));
    }

    const SamplerTexture& mTexture;
    __m256i mStepU;
    __m256i mStepV;
    __m256i mU;
    __m256i mV;
    bool mTall;
};

// A walk whose every tap lies inside the texture (TapsInside): no tap or weight is clamped, each
// weight is a byte of its coordinate and every bottom pair lies a stride below its top pair. The
// lanes hold pixels 0, 1, 4, 5 | 2, 3, 6, 7, the order of the texel pairs after their split, so the
// weights are spread by one byte shuffle each, with nothing moved across the register's halves.
class InsideWalk {
public:
    ORVEL_AVX2 InsideWalk(const SamplerTexture& texture, const TexelWalk& walk)
        : mTop(texture.texels), mBottom(texture.texels + texture.stride), mStride(_mm256_set1_epi32(texture.stride)),
          mStepU(_mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(walk.du)))),
          mStepV(_mm256_set1_epi32(static_cast<int>(8u * static_cast<std::uint32_t>(walk.dv)))) {
        const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
        // Half a texel back, as the filter places its taps.
        mU = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.u) - 0x8000u)),
                              _mm256_mullo_epi32(order, _mm256_set1_epi32(walk.du)));
        mV = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.v) - 0x8000u)),
                              _mm256_mullo_epi32(order, _mm256_set1_epi32(walk.dv)));
    }

    // The next eight pixels, in 16-bit lanes (pixels 0..3 low, 4..7 high).
    ORVEL_AVX2 WidePixels Next() {
        alignas(32) std::int32_t at[8];
        const __m256i top =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(mV, 16), mStride), _mm256_srai_epi32(mU, 16));
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), top);
        // The weight of each pixel is bits 8..15 of its coordinate: the low half's pixels sit in
        // 32-bit lanes 0 and 1 of each 128-bit half, the high half's in lanes 2 and 3.
        const __m256i lowWeights = _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1, 1, -1, 1,
                                                    -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1);
        const __m256i highWeights = _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1, 9, -1,
                                                     9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1);
        const SpreadWeights weights{_mm256_shuffle_epi8(mU, lowWeights), _mm256_shuffle_epi8(mU, highWeights),
                                    _mm256_shuffle_epi8(mV, lowWeights), _mm256_shuffle_epi8(mV, highWeights)};
        mU = _mm256_add_epi32(mU, mStepU);
        mV = _mm256_add_epi32(mV, mStepV);
        // at[] holds pixels 0, 1, 4, 5, 2, 3, 6, 7.
        const __m256 top03 = FourPairs(mTop, at[0], at[1], at[4], at[5]);
        const __m256 top47 = FourPairs(mTop, at[2], at[3], at[6], at[7]);
        const __m256 bottom03 = FourPairs(mBottom, at[0], at[1], at[4], at[5]);
        const __m256 bottom47 = FourPairs(mBottom, at[2], at[3], at[6], at[7]);
        return Bilinear8Wide(_mm256_castps_si256(_mm256_shuffle_ps(top03, top47, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm256_castps_si256(_mm256_shuffle_ps(top03, top47, _MM_SHUFFLE(3, 1, 3, 1))),
                             _mm256_castps_si256(_mm256_shuffle_ps(bottom03, bottom47, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm256_castps_si256(_mm256_shuffle_ps(bottom03, bottom47, _MM_SHUFFLE(3, 1, 3, 1))),
                             weights);
    }

private:
    const std::uint32_t* mTop;
    const std::uint32_t* mBottom;
    __m256i mStride;
    __m256i mStepU;
    __m256i mStepV;
    __m256i mU;
    __m256i mV;
};

// The first i >= 0 with i x step >= low and the last with i x step <= high: the pixels of a
// straight walk whose coordinate (from 0 at pixel 0, `step` a pixel) lies in [low, high].
inline std::pair<std::int64_t, std::int64_t> StepsWithin(std::int64_t low, std::int64_t high, std::int64_t step) {
    const auto floorDiv = [](std::int64_t a, std::int64_t b) {
        const std::int64_t q = a / b;
        return q * b > a ? q - 1 : q; // b > 0
    };
    const auto ceilDiv = [&floorDiv](std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); };
    if (step == 0) {
        return low <= 0 && 0 <= high ? std::pair<std::int64_t, std::int64_t>{0, INT64_MAX}
                                     : std::pair<std::int64_t, std::int64_t>{1, 0};
    }
    if (step > 0) {
        return {ceilDiv(low, step), floorDiv(high, step)};
    }
    return {ceilDiv(-high, -step), floorDiv(-low, -step)};
}

// The pixels [first, end) of `count` whose taps all lie inside the texture: half a texel back, u
// and v within [0, width - 1) and [0, height - 1) texels. The walk is straight, so they are one
// stretch; there the 32-bit lanes hold the coordinates themselves, never wrapped round.
inline std::pair<std::int32_t, std::int32_t> TapsInside(const SamplerTexture& texture, const TexelWalk& walk,
                                                        std::int32_t count) {
    const std::int64_t u = static_cast<std::int64_t>(walk.u) - 0x8000;
    const std::int64_t v = static_cast<std::int64_t>(walk.v) - 0x8000;
    const std::int64_t uEnd = (static_cast<std::int64_t>(texture.width) - 1) * 0x10000;
    const std::int64_t vEnd = (static_cast<std::int64_t>(texture.height) - 1) * 0x10000;
    const std::int64_t uLastPixel = u + static_cast<std::int64_t>(count - 1) * walk.du;
    const std::int64_t vLastPixel = v + static_cast<std::int64_t>(count - 1) * walk.dv;
    // Most spans lie inside whole: both ends tell, without a division.
    if (std::min(u, uLastPixel) >= 0 && std::max(u, uLastPixel) < uEnd && std::min(v, vLastPixel) >= 0 &&
        std::max(v, vLastPixel) < vEnd) {
        return {0, count};
    }
    const auto [uFirst, uLast] = StepsWithin(-u, uEnd - 1 - u, walk.du);
    const auto [vFirst, vLast] = StepsWithin(-v, vEnd - 1 - v, walk.dv);
    const std::int64_t first = std::max<std::int64_t>({uFirst, vFirst, 0});
    const std::int64_t last = std::min<std::int64_t>({uLast, vLast, count - 1});
    if (first > last) {
        return {0, 0};
    }
    return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last + 1)};
}

template <bool kWrapV>
ORVEL_AVX2 const std::uint32_t* SampleLinearPairsAvx2(const SamplerTexture& texture, const TexelWalk& walk,
                                                      std::uint32_t* out, std::int32_t count) {
    PairWalk<kWrapV> samples(texture, walk);
    for (std::int32_t i = 0; i < count; i += 8) {
        const WidePixels wide = samples.Next();
        StorePixels(out + i,
                    _mm256_permute4x64_epi64(_mm256_packus_epi16(wide.low, wide.high), _MM_SHUFFLE(3, 1, 2, 0)),
                    count - i);
    }
    return out;
}

// True when every pixel of the span samples the same two rows with the same weight down
// (a stretched image's span, whose v may still creep by a fraction of a step), and u rises
// without wrapping round. v moves monotonically, so its ends decide.
inline bool StaysOnItsRow(const TexelWalk& walk, std::int32_t count) {
    const std::int64_t last = count - 1;
    const std::int64_t vFirst = static_cast<std::int64_t>(walk.v) - 0x8000;
    const std::int64_t vLast = vFirst + last * walk.dv;
    return (vFirst >> 8) == (vLast >> 8) && vFirst >= INT32_MIN && vFirst <= INT32_MAX &&
           static_cast<std::int64_t>(walk.u) + static_cast<std::int64_t>(count) * walk.du < INT32_MAX;
}

// A span along one texture row (a stretched image's), moving right by at most a texel a
// pixel over a texture at least 16 texels wide: the eight pixels of a step read their taps
// among 16 neighbouring texels of each of the two rows, loaded whole and picked in lanes. The
// taps and weights are those of the pair form, so the samples are the same.
template <bool kWrapV>
ORVEL_AVX2 const std::uint32_t* SampleLinearAlongRowAvx2(const SamplerTexture& texture, const TexelWalk& walk,
                                                         std::uint32_t* out, std::int32_t count) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto du = static_cast<std::uint32_t>(walk.du);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.u) - 0x8000u)),
                                  _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(du))));
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(8u * du));
    const std::int32_t vs = static_cast<std::int32_t>(static_cast<std::uint32_t>(walk.v) - 0x8000u);
    const std::int32_t y0 = vs >> 16;
    const auto row = [&texture](std::int32_t y) {
        return kWrapV ? (y & (texture.height - 1)) : std::clamp(y, 0, texture.height - 1);
    };
    const std::uint32_t* const top = texture.texels + static_cast<std::ptrdiff_t>(row(y0)) * texture.stride;
    const std::uint32_t* const bottom = texture.texels + static_cast<std::ptrdiff_t>(row(y0 + 1)) * texture.stride;
    const __m256i fy = _mm256_set1_epi32((vs >> 8) & 0xFF);
    const __m256i lastPair = _mm256_set1_epi32(texture.width - 2);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i whole = _mm256_set1_epi32(256);
    const std::int32_t lastBase = texture.width - 16;
    for (std::int32_t i = 0; i < count; i += 8) {
        const __m256i x0 = _mm256_srai_epi32(us, 16);
        __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), byte);
        fx = _mm256_blendv_epi8(fx, zero, _mm256_cmpgt_epi32(zero, x0));
        fx = _mm256_blendv_epi8(fx, whole, _mm256_cmpgt_epi32(x0, lastPair));
        const __m256i start = _mm256_min_epi32(_mm256_max_epi32(x0, zero), lastPair);
        // The first pixel's pair starts the sixteen, or they end at the row's end; the last
        // pixel's pair lies at most eight texels further.
        const std::int32_t base = std::min(_mm256_cvtsi256_si32(start), lastBase);
        const __m256i at = _mm256_sub_epi32(start, _mm256_set1_epi32(base));
        const __m256i next = _mm256_add_epi32(at, one);
        const auto* t = reinterpret_cast<const __m256i*>(top + base);
        const auto* b = reinterpret_cast<const __m256i*>(bottom + base);
        const __m256i topLo = _mm256_loadu_si256(t);
        const __m256i topHi = _mm256_loadu_si256(t + 1);
        const __m256i bottomLo = _mm256_loadu_si256(b);
        const __m256i bottomHi = _mm256_loadu_si256(b + 1);
        const __m256i pixels =
            Bilinear8(PickOfSixteen(topLo, topHi, at), PickOfSixteen(topLo, topHi, next),
                      PickOfSixteen(bottomLo, bottomHi, at), PickOfSixteen(bottomLo, bottomHi, next), fx, fy);
        StorePixels(out + i, pixels, count - i);
        us = _mm256_add_epi32(us, stepU);
    }
    return out;
}

// An image at its own size inside the texture: every pixel's taps are neighbours in two rows
// with the same weights, so eight pixels take four plain loads (masked for the last ones, which
// read no further than the span's last right tap).
ORVEL_AVX2 const std::uint32_t* SampleOneTexelStepsAvx2(const OneTexelSteps& steps, std::uint32_t* out,
                                                        std::int32_t count) {
    const __m256i fx = _mm256_set1_epi32(static_cast<int>(steps.fx));
    const __m256i fy = _mm256_set1_epi32(static_cast<int>(steps.fy));
    const auto* const top = reinterpret_cast<const int*>(steps.top + steps.column);
    const auto* const bottom = reinterpret_cast<const int*>(steps.bottom + steps.column);
    for (std::int32_t i = 0; i < count; i += 8) {
        __m256i t00, t10, t01, t11;
        if (i + 8 <= count) {
            t00 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
            t10 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i + 1));
            t01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
            t11 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i + 1));
        } else {
            const __m256i lanes = FirstLanes(count - i);
            t00 = _mm256_maskload_epi32(top + i, lanes);
            t10 = _mm256_maskload_epi32(top + i + 1, lanes);
            t01 = _mm256_maskload_epi32(bottom + i, lanes);
            t11 = _mm256_maskload_epi32(bottom + i + 1, lanes);
        }
        const __m256i pixels = Bilinear8(t00, t10, t01, t11, fx, fy);
        StorePixels(out + i, pixels, count - i);
    }
    return out;
}

// Eight pixels per step, addresses computed in lanes and texels gathered; the texel
// positions are those of the plain form (u + i x du, texel centres at c + 0.5). With
// kAlongRowAvx512 a texture at least 32 texels wide hands its along-row spans to the AVX-512 form.
template <bool kWrapU, bool kWrapV, bool kAlongRowAvx512>
ORVEL_AVX2 const std::uint32_t* SampleLinearAvx2(const SamplerTexture& texture, const TexelWalk& walk,
                                                 std::uint32_t* out, std::int32_t count) {
    if (const auto one = FindOneTexelSteps<kWrapU, kWrapV>(texture, walk, count)) {
        if (const std::uint32_t* texels = TexelCentreSpan<kWrapU, kWrapV>(*one, texture, out, count)) {
            return texels;
        }
        if (one->inside) {
            return SampleOneTexelStepsAvx2(*one, out, count);
        }
    }
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto du = static_cast<std::uint32_t>(walk.du);
    const auto dv = static_cast<std::uint32_t>(walk.dv);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.u) - 0x8000u)),
                                  _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(du))));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(walk.v) - 0x8000u)),
                                  _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(dv))));
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(8u * du));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int>(8u * dv));
    const __m256i stride = _mm256_set1_epi32(texture.stride);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const auto* texels = reinterpret_cast<const int*>(texture.texels);
    if (!kWrapU && walk.du >= 0 && walk.du <= 0x10000 && texture.width >= 16 && StaysOnItsRow(walk, count)) {
#if defined(ORVEL_HAS_AVX512_KERNELS)
        if (kAlongRowAvx512 && texture.width >= 32) {
            return SampleLinearAlongRowAvx512(texture, walk, out, count, kWrapV);
        }
#endif
        return SampleLinearAlongRowAvx2<kWrapV>(texture, walk, out, count);
    }
    if (!kWrapU && texture.width >= 2) {
        return SampleLinearPairsAvx2<kWrapV>(texture, walk, out, count);
    }
    for (std::int32_t i = 0; i < count; i += 8) {
        const __m256i x0 = _mm256_srai_epi32(us, 16);
        const __m256i y0 = _mm256_srai_epi32(vs, 16);
        const __m256i c0 = AddressLanes<kWrapU>(x0, texture.width);
        const __m256i c1 = AddressLanes<kWrapU>(_mm256_add_epi32(x0, one), texture.width);
        const __m256i r0 = _mm256_mullo_epi32(AddressLanes<kWrapV>(y0, texture.height), stride);
        const __m256i r1 = _mm256_mullo_epi32(AddressLanes<kWrapV>(_mm256_add_epi32(y0, one), texture.height), stride);
        const __m256i t00 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, c0), 4);
        const __m256i t10 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, c1), 4);
        const __m256i t01 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, c0), 4);
        const __m256i t11 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, c1), 4);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vs, 8), byte);
        StorePixels(out + i, Bilinear8(t00, t10, t01, t11, fx, fy), count - i);
        us = _mm256_add_epi32(us, stepU);
        vs = _mm256_add_epi32(vs, stepV);
    }
    return out;
}

// --- Blending ------------------------------------------------------------------------------

template <BlendMode kMode>
ORVEL_AVX2 inline __m256i BlendLanes(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (kMode == BlendMode::Alpha) {
        const __m256i low = BlendAlphaHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        const __m256i high = BlendAlphaHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        return _mm256_packus_epi16(low, high);
    } else if constexpr (kMode == BlendMode::AlphaAdd) {
        const __m256i low = _mm256_unpacklo_epi8(s, zero);
        const __m256i high = _mm256_unpackhi_epi8(s, zero);
        const __m256i scaled = _mm256_packus_epi16(Div255Lanes(_mm256_mullo_epi16(low, AlphaLanes(low))),
                                                   Div255Lanes(_mm256_mullo_epi16(high, AlphaLanes(high))));
        return _mm256_adds_epu8(d, scaled);
    } else if constexpr (kMode == BlendMode::Add) {
        return _mm256_adds_epu8(s, d);
    } else {
        return ModulateLanes(s, d);
    }
}

// What the blend reads as its source: the texels as they are, or modulated by a tint.
struct UntintedLanes {
    ORVEL_AVX2 __m256i operator()(__m256i s) const { return s; }
};
struct TintedLanes {
    __m256i tints;
    ORVEL_AVX2 __m256i operator()(__m256i s) const { return ModulateLanes(s, tints); }
};

// Eight pixels per step, the last one masked (lanes past `count` are neither read nor
// written). Alpha blends copy or keep runs of eight opaque or empty sources and added blends
// keep runs of empty ones, as the plain formula would leave them; Replace never reads the
// target.
template <BlendMode kMode, typename Source>
ORVEL_AVX2 void BlendRowAvx2(const std::uint32_t* source, std::uint32_t* target, std::int32_t count,
                             const Source& load) {
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = load(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)));
        auto* at = reinterpret_cast<__m256i*>(target + i);
        if constexpr (kMode == BlendMode::Replace) {
            _mm256_storeu_si256(at, s);
        } else {
            if constexpr (kMode == BlendMode::Alpha) {
                const __m256i alpha = _mm256_srli_epi32(s, 24);
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
                    _mm256_storeu_si256(at, s);
                    continue;
                }
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256())) == -1) {
                    continue;
                }
            } else if constexpr (kMode == BlendMode::AlphaAdd) {
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), _mm256_setzero_si256())) == -1) {
                    continue;
                }
            }
            _mm256_storeu_si256(at, BlendLanes<kMode>(s, _mm256_loadu_si256(at)));
        }
    }
    if (i < count) {
        const __m256i lanes = FirstLanes(count - i);
        const __m256i s = load(_mm256_maskload_epi32(reinterpret_cast<const int*>(source + i), lanes));
        if constexpr (kMode == BlendMode::Replace) {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(target + i), lanes, s);
        } else {
            const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(target + i), lanes);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(target + i), lanes, BlendLanes<kMode>(s, d));
        }
    }
}

template <BlendMode kMode>
ORVEL_AVX2 void BlendAvx2(const std::uint32_t* source, std::uint32_t* target, std::int32_t count) {
    BlendRowAvx2<kMode>(source, target, count, UntintedLanes{});
}

// The source modulated by the tint, then blended.
template <BlendMode kMode>
ORVEL_AVX2 void TintedBlendAvx2(const std::uint32_t* source, std::uint32_t tint, std::uint32_t* target,
                                std::int32_t count) {
    BlendRowAvx2<kMode>(source, target, count, TintedLanes{_mm256_set1_epi32(static_cast<int>(tint))});
}

// Eight texels at a time from the row's end, their order turned in the register.
ORVEL_AVX2 void ReverseAvx2(const std::uint32_t* source, std::uint32_t* out, std::int32_t count) {
    const __m256i turned = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + count - 8 - i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(eight, turned));
    }
    for (; i < count; ++i)
        out[i] = source[count - 1 - i];
}

// Eight samples in 16-bit lanes (pixels 0..3 low, 4..7 high), tinted and added by their alpha into
// the first `count` (1..8) target pixels: the tint's modulation and the add read the samples in
// their 16-bit lanes, as the plain kernels compute each channel; only the sum is packed.
[[gnu::always_inline]] ORVEL_AVX2 inline void AddTintedAlpha(const WidePixels& s, __m256i tints, std::uint32_t* target,
                                                             std::int32_t count) {
    const __m256i low = Div255Lanes(_mm256_mullo_epi16(s.low, tints));
    const __m256i high = Div255Lanes(_mm256_mullo_epi16(s.high, tints));
    const __m256i added =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(Div255Lanes(_mm256_mullo_epi16(low, AlphaLanes(low))),
                                                     Div255Lanes(_mm256_mullo_epi16(high, AlphaLanes(high)))),
                                 _MM_SHUFFLE(3, 1, 2, 0));
    if (count >= 8) {
        auto* pixels = reinterpret_cast<__m256i*>(target);
        _mm256_storeu_si256(pixels, _mm256_adds_epu8(_mm256_loadu_si256(pixels), added));
    } else {
        const __m256i lanes = FirstLanes(count);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(target), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(target), lanes, _mm256_adds_epu8(d, added));
    }
}

// Sampled, tinted and added by alpha into the target.
template <bool kWrapV>
ORVEL_AVX2 bool SampleTintedAlphaAddAvx2(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t tint,
                                         std::uint32_t* target, std::int32_t count) {
    if (texture.width < 2) {
        return false;
    }
    const __m256i tints = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(tint)), _mm256_setzero_si256());
    const auto from = [&walk](std::int32_t n) {
        const auto step = [n](std::int32_t value, std::int32_t delta) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                             static_cast<std::uint32_t>(delta) * static_cast<std::uint32_t>(n));
        };
        return TexelWalk{step(walk.u, walk.du), step(walk.v, walk.dv), walk.du, walk.dv};
    };
    // Whole groups of eight whose taps lie inside the texture skip the clamping.
    const auto [inside, outside] = TapsInside(texture, walk, count);
    const std::int32_t insideEnd = inside + ((outside - inside) & ~7);
    if (insideEnd > inside) {
        InsideWalk samples(texture, from(inside));
        for (std::int32_t i = inside; i < insideEnd; i += 8) {
            AddTintedAlpha(samples.Next(), tints, target + i, 8);
        }
    }
    // The pixels before and after clamp (the spare lanes of a part group may point anywhere).
    for (const auto& [first, end] : {std::pair{0, inside}, std::pair{insideEnd, count}}) {
        if (first >= end) {
            continue;
        }
        PairWalk<kWrapV> samples(texture, from(first));
        for (std::int32_t i = first; i < end; i += 8) {
            AddTintedAlpha(samples.Next(), tints, target + i, end - i);
        }
    }
    return true;
}

} // namespace

SampleKernel ChooseSampleKernelAvx2(SampleFilter filter, bool wrapU, bool wrapV, bool alongRowAvx512) {
    if (filter != SampleFilter::Linear) {
        return nullptr;
    }
    if (wrapU)
        return wrapV ? SampleLinearAvx2<true, true, false> : SampleLinearAvx2<true, false, false>;
    if (alongRowAvx512)
        return wrapV ? SampleLinearAvx2<false, true, true> : SampleLinearAvx2<false, false, true>;
    return wrapV ? SampleLinearAvx2<false, true, false> : SampleLinearAvx2<false, false, false>;
}

BlendKernel ChooseBlendKernelAvx2(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            return BlendAvx2<BlendMode::Alpha>;
        case BlendMode::AlphaAdd:
            return BlendAvx2<BlendMode::AlphaAdd>;
        case BlendMode::Add:
            return BlendAvx2<BlendMode::Add>;
        case BlendMode::Multiply:
            return BlendAvx2<BlendMode::Multiply>;
        default:
            return nullptr;
    }
}

TintedBlendKernel ChooseTintedBlendKernelAvx2(BlendMode mode) {
    switch (mode) {
        case BlendMode::Replace:
            return TintedBlendAvx2<BlendMode::Replace>;
        case BlendMode::Alpha:
            return TintedBlendAvx2<BlendMode::Alpha>;
        case BlendMode::AlphaAdd:
            return TintedBlendAvx2<BlendMode::AlphaAdd>;
        case BlendMode::Add:
            return TintedBlendAvx2<BlendMode::Add>;
        case BlendMode::Multiply:
            return TintedBlendAvx2<BlendMode::Multiply>;
        default:
            return nullptr;
    }
}

ReverseKernel ChooseReverseKernelAvx2() {
    return ReverseAvx2;
}

SampleTintedBlendKernel ChooseSampleTintedBlendKernelAvx2(BlendMode mode, bool wrapV) {
    if (mode != BlendMode::AlphaAdd) {
        return nullptr;
    }
    return wrapV ? SampleTintedAlphaAddAvx2<true> : SampleTintedAlphaAddAvx2<false>;
}

#else

SampleKernel ChooseSampleKernelAvx2(SampleFilter, bool, bool, bool) {
    return nullptr;
}

BlendKernel ChooseBlendKernelAvx2(BlendMode) {
    return nullptr;
}

TintedBlendKernel ChooseTintedBlendKernelAvx2(BlendMode) {
    return nullptr;
}

ReverseKernel ChooseReverseKernelAvx2() {
    return nullptr;
}

SampleTintedBlendKernel ChooseSampleTintedBlendKernelAvx2(BlendMode, bool) {
    return nullptr;
}

#endif

} // namespace Orvel
