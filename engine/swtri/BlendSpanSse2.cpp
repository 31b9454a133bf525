/*
 * Blends a span in groups of four: fetch the texels, compute the keep, copy and mix outcomes, then
 * select one per pixel by masks. Groups the vector formula cannot handle and the pixels left at
 * the end go to BlendSpanPlain, so both must give the same words. Without SSE2 the whole body is
 * compiled out.
 */
#include "engine/swtri/BlendSpanSse2.h"

#include "engine/swtri/BlendSpanPlain.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Orvel {

namespace {

// No clamping: the coordinates must lie inside the texture. The shift drops the fraction, so u =
// 0x28000 reads column 2.
std::int32_t Texel(const RasterTexture& texture, std::uint32_t u, std::uint32_t v) {
    return static_cast<std::int32_t>(
        texture.pixels[(static_cast<std::int32_t>(v) >> 16) * texture.width + (static_cast<std::int32_t>(u) >> 16)]);
}

// Two pixels' channels (16-bit lanes): ARGB over opaque pixels, (c x a) >> 8 plus
// ((d x 255) >> 8) x (256 - a) >> 8; RGB, (c x a) >> 8 plus (d x (255 - a)) >> 8. The
// top byte comes out 0xFF either way.
template <bool kArgb>
__m128i MixHalf(__m128i d, __m128i s) {
    // 0xFF copies word 3 of each half, the pixel's alpha, into all four of its lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i source = _mm_srli_epi16(_mm_mullo_epi16(s, alpha), 8);
    __m128i dest;
    if constexpr (kArgb) {
        // Products stay within 16 unsigned bits: scaled is at most 254, and 254 x 256 = 65024. For
        // d = 200, c = 100 and alpha 128: scaled is 199, dest 99, source 50, the sum 149.
        const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_set1_epi16(255)), 8);
        dest = _mm_srli_epi16(_mm_mullo_epi16(scaled, _mm_sub_epi16(_mm_set1_epi16(256), alpha)), 8);
    } else {
        dest = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)), 8);
    }
    return _mm_add_epi16(source, dest);
}

template <bool kArgb>
void BlendFours(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u, std::uint32_t v,
                std::uint32_t du, std::uint32_t dv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    // Alphas compared as signed 32-bit values: shifted down they are 0 to 255.
    const __m128i leaveBelow = _mm_set1_epi32(9);
    // The compares are strict, so 9 and 239 give the plain loop's limits: alpha up to 8 is left,
    // 240 and up is copied.
    const __m128i copyAbove = _mm_set1_epi32(239);
    std::int64_t n = 0;
    for (; n + 4 <= count; n += 4) {
        // _mm_set_epi32 takes the highest lane first, so the texel at u lands in the lowest lane,
        // over dst[n].
        const __m128i s = _mm_set_epi32(Texel(texture, u + 3 * du, v + 3 * dv), Texel(texture, u + 2 * du, v + 2 * dv),
                                        Texel(texture, u + du, v + dv), Texel(texture, u, v));
        auto* const at = reinterpret_cast<__m128i*>(dst + n);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i leave = _mm_cmplt_epi32(alpha, leaveBelow);
        if constexpr (kArgb) {
            // The ARGB formula in MixHalf ignores the destination's alpha, so it holds only when
            // all four top bytes are 0xFF.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, top), top)) != 0xFFFF) {
                BlendSpanPlain::Argb(dst + n, 4, texture, u, v, du, dv);
                // The usual advance comes further down and is skipped by the continue, so it is
                // made here.
                u += 4 * du;
                v += 4 * dv;
                continue;
            }
        }
        u += 4 * du;
        v += 4 * dv;
        const int leaveMask = _mm_movemask_epi8(leave);
        if (leaveMask == 0xFFFF) {
            continue;
        }
        const __m128i copy = _mm_cmpgt_epi32(alpha, copyAbove);
        const __m128i opaque = _mm_or_si128(s, top);
        __m128i drawn;
        if (_mm_movemask_epi8(copy) == 0xFFFF) {
            drawn = opaque;
        } else {
            const __m128i mixed =
                _mm_or_si128(_mm_packus_epi16(MixHalf<kArgb>(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero)),
                                              MixHalf<kArgb>(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero))),
                             top);
            // Each mask lane is all ones or all zeros, so and/andnot picks whole pixels: the copy
            // where alpha is 240 or more, else the mix.
            drawn = _mm_or_si128(_mm_and_si128(copy, opaque), _mm_andnot_si128(copy, mixed));
        }
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(leave, d), _mm_andnot_si128(leave, drawn)));
    }
    // The last 0 to 3 pixels, with u and v already advanced to them; a span shorter than four is
    // drawn entirely here.
    if constexpr (kArgb) {
        BlendSpanPlain::Argb(dst + n, count - n, texture, u, v, du, dv);
    } else {
        BlendSpanPlain::Rgb(dst + n, count - n, texture, u, v, du, dv);
    }
}

} // namespace

void BlendSpanSse2::Argb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                         std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    BlendFours<true>(dst, count, texture, u, v, du, dv);
}

void BlendSpanSse2::Rgb(std::uint32_t* dst, std::int64_t count, const RasterTexture& texture, std::uint32_t u,
                        std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    BlendFours<false>(dst, count, texture, u, v, du, dv);
}

} // namespace Orvel

#endif
