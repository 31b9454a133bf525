#include "engine/graphics/BlitKernelsSse2.h"

#include "engine/graphics/BlitKernelsPlain.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Orvel {

namespace {

// After unpacking a word to 16-bit lanes its channels sit in lanes blue, green, red, alpha,
// two pixels to a register.
enum class TintKind { White, Grey, Color };

bool ChannelsInRange(const Color& c) {
    auto in = [](std::int32_t v) { return v >= 0 && v <= 255; };
    return in(c.mRed) && in(c.mGreen) && in(c.mBlue) && in(c.mAlpha);
}

__m128i Load(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void Store(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

__m128i Lanes(std::uint32_t blue, std::uint32_t green, std::uint32_t red, std::uint32_t alpha) {
    auto s = [](std::uint32_t v) { return static_cast<std::int16_t>(v); };
    return _mm_set_epi16(s(alpha), s(red), s(green), s(blue), s(alpha), s(red), s(green), s(blue));
}

// x / 255 rounded down, exact for 0 <= x <= 65025, in 32-bit or 16-bit lanes.
__m128i Divide255Epi32(__m128i x) {
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)), 8);
}

// Four 32-bit lanes of values up to 255 spread to the four 16-bit lanes of their pixels:
// pixels 0 and 1 in `low`, 2 and 3 in `high`.
void Spread(__m128i values, __m128i& low, __m128i& high) {
    const __m128i words = _mm_packs_epi32(values, values);
    const __m128i pairs = _mm_unpacklo_epi16(words, words);
    low = _mm_unpacklo_epi32(pairs, pairs);
    high = _mm_unpackhi_epi32(pairs, pairs);
}

struct TintLanes {
    __m128i grey;       // grey in every lane
    __m128i factors;    // colour tint: red x 256, green x 256 and blue
    __m128i tintAlpha;  // 32-bit lanes
    __m128i greenLanes; // lanes 1 and 5
    __m128i blueLow;    // 0xFF00 in the blue lanes (0 and 4), 0xFFFF elsewhere
    __m128i blueUp;     // 256 in the blue lanes, 1 elsewhere
};

TintLanes MakeTintLanes(const Color& tint) {
    const auto red = static_cast<std::uint32_t>(tint.mRed);
    const auto green = static_cast<std::uint32_t>(tint.mGreen);
    const auto blue = static_cast<std::uint32_t>(tint.mBlue);
    return TintLanes{_mm_set1_epi16(static_cast<std::int16_t>(red)),
                     Lanes(blue, green << 8, red << 8, 0),
                     _mm_set1_epi32(tint.mAlpha),
                     Lanes(0, 0xFFFF, 0, 0),
                     Lanes(0xFF00, 0xFFFF, 0xFFFF, 0xFFFF),
                     Lanes(256, 1, 1, 1)};
}

__m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Two pixels' colour channels (16-bit lanes) of the composite for colour weights k spread
// over their lanes; the alpha lanes are left to the caller. Red and green are
// (d (256 - k) + p) >> 8, blue rounds both terms down first: (d (256 - k) >> 8) + (p >> 8),
// which is the same sum with the low bytes of the blue lanes cleared.
template <TintKind kKind>
__m128i CompositeHalf(__m128i d, __m128i s, __m128i k, const TintLanes& t) {
    const __m128i dinv = _mm_and_si128(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), k)), t.blueLow);
    __m128i p;
    if constexpr (kKind == TintKind::White) {
        p = _mm_and_si128(_mm_mullo_epi16(s, k), t.blueLow);
    } else if constexpr (kKind == TintKind::Grey) {
        const __m128i sg = _mm_mullo_epi16(s, t.grey);
        // Green keeps the whole product s x grey before the weight.
        p = _mm_and_si128(
            Select(t.greenLanes, _mm_mulhi_epu16(sg, _mm_slli_epi16(k, 8)), _mm_mullo_epi16(_mm_srli_epi16(sg, 8), k)),
            t.blueLow);
    } else {
        // Blue's term is rounded down to whole units already: moved up a byte.
        p = _mm_mullo_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(s, k), t.factors), t.blueUp);
    }
    return _mm_srli_epi16(_mm_add_epi16(dinv, p), 8);
}

// Four opaque source words under the white tint: weight 255 makes the new alpha 255 and the
// colour weight 255 over any destination, so red and green are (d + 255 s) >> 8, which is s
// less one where d < s, and blue (255 s) >> 8, which is s less one but for 0.
__m128i OpaqueWhite4(__m128i d, __m128i s) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i notBelow = _mm_cmpeq_epi8(_mm_max_epu8(d, s), d);
    const __m128i redGreen = _mm_sub_epi8(s, _mm_andnot_si128(notBelow, ones));
    const __m128i blue = _mm_subs_epu8(s, ones);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(redGreen, _mm_set1_epi32(0x00FFFF00)),
                                     _mm_and_si128(blue, _mm_set1_epi32(0x000000FF))),
                        _mm_set1_epi32(static_cast<std::int32_t>(0xFF000000u)));
}

// floor(n / divisor) for 0 <= n <= 65025 and 1 <= divisor <= 255 where the quotient is at
// most 255: the approximate reciprocal leaves it off by less than one either way, and one
// whole-number step each way makes it exact.
__m128i DivideToByte(__m128i n, __m128i divisor) {
    const __m128 estimate = _mm_mul_ps(_mm_cvtepi32_ps(n), _mm_rcp_ps(_mm_cvtepi32_ps(divisor)));
    __m128i q = _mm_cvttps_epi32(estimate);
    // q x divisor < 2^16, so the 16-bit product is whole.
    const __m128i rest = _mm_sub_epi32(n, _mm_mullo_epi16(q, divisor));
    q = _mm_add_epi32(q, _mm_srai_epi32(rest, 31));
    return _mm_sub_epi32(q, _mm_cmpgt_epi32(rest, _mm_sub_epi32(divisor, _mm_set1_epi32(1))));
}

// Four destination words d under four source words s. Where the destination is opaque or
// the weight is 255 the new alpha is 255 and the colour weight is the weight itself; where
// the destination is clear the new alpha is the weight and the colour weight 255. Only the
// other pixels need the division. Kept inline: a call per group costs more than the white
// composite itself.
template <TintKind kKind>
[[gnu::always_inline]] inline __m128i Composite4(__m128i d, __m128i s, const TintLanes& t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i sourceAlpha = _mm_srli_epi32(s, 24);
    __m128i weight = sourceAlpha;
    if constexpr (kKind != TintKind::White) {
        weight = Divide255Epi32(_mm_mullo_epi16(sourceAlpha, t.tintAlpha));
    }
    const __m128i skip = _mm_cmpeq_epi32(weight, zero);
    if (_mm_movemask_epi8(skip) == 0xFFFF) {
        return d;
    }
    if constexpr (kKind == TintKind::White) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(weight, full)) == 0xFFFF) {
            return OpaqueWhite4(d, s);
        }
    }
    const __m128i destAlpha = _mm_srli_epi32(d, 24);
    const __m128i opaqueResult =
        _mm_or_si128(skip, _mm_or_si128(_mm_cmpeq_epi32(destAlpha, full), _mm_cmpeq_epi32(weight, full)));
    __m128i kLow;
    __m128i kHigh;
    const __m128i dLow = _mm_unpacklo_epi8(d, zero);
    const __m128i dHigh = _mm_unpackhi_epi8(d, zero);
    const __m128i sLow = _mm_unpacklo_epi8(s, zero);
    const __m128i sHigh = _mm_unpackhi_epi8(s, zero);
    if (_mm_movemask_epi8(opaqueResult) == 0xFFFF) {
        Spread(weight, kLow, kHigh);
        const __m128i colour =
            _mm_packus_epi16(CompositeHalf<kKind>(dLow, sLow, kLow, t), CompositeHalf<kKind>(dHigh, sHigh, kHigh, t));
        return Select(skip, d, _mm_or_si128(colour, _mm_slli_epi32(full, 24)));
    }
    const __m128i clearDest = _mm_cmpeq_epi32(destAlpha, zero);
    __m128i na;
    __m128i k;
    if (_mm_movemask_epi8(_mm_or_si128(opaqueResult, clearDest)) == 0xFFFF) {
        na = Select(clearDest, weight, full);
        k = Select(clearDest, full, weight);
    } else {
        // na = da + (255 - da) x w / 255 and k = w x 255 / na.
        na = _mm_add_epi32(destAlpha, Divide255Epi32(_mm_mullo_epi16(_mm_sub_epi32(full, destAlpha), weight)));
        const __m128i divisor = _mm_or_si128(na, _mm_and_si128(skip, _mm_set1_epi32(1)));
        k = DivideToByte(_mm_mullo_epi16(weight, full), divisor);
    }
    Spread(k, kLow, kHigh);
    const __m128i colour =
        _mm_packus_epi16(CompositeHalf<kKind>(dLow, sLow, kLow, t), CompositeHalf<kKind>(dHigh, sHigh, kHigh, t));
    const __m128i alphaBytes = _mm_slli_epi32(full, 24);
    return Select(skip, d, Select(alphaBytes, _mm_slli_epi32(na, 24), colour));
}

// True when all of the 16 words from p are fully transparent: such blocks are passed whole.
bool Transparent16(const std::uint32_t* p) {
    const __m128i any = _mm_or_si128(_mm_or_si128(Load(p), Load(p + 4)), _mm_or_si128(Load(p + 8), Load(p + 12)));
    const __m128i alphas = _mm_and_si128(any, _mm_set1_epi32(static_cast<std::int32_t>(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF;
}

// Runs group4(i) over the words of a row four at a time, blocks of 16 transparent source
// words passed whole, and hands the last words (fewer than four) to tail(i).
template <typename Group4, typename Tail>
void ForEachGroup(const std::uint32_t* source, std::int32_t count, Group4 group4, Tail tail) {
    std::int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        if (!Transparent16(source + i)) {
            group4(i);
            group4(i + 4);
            group4(i + 8);
            group4(i + 12);
        }
    }
    for (; i + 4 <= count; i += 4) {
        group4(i);
    }
    tail(i);
}

template <TintKind kKind>
void Composite(std::uint32_t* out, const std::uint32_t* source, std::int32_t count, const Color& tint) {
    const TintLanes t = MakeTintLanes(tint);
    ForEachGroup(
        source, count, [&](std::int32_t i) { Store(out + i, Composite4<kKind>(Load(out + i), Load(source + i), t)); },
        [&](std::int32_t i) { BlitKernelsPlain::CompositeRow(out + i, source + i, count - i, tint); });
}

enum class AddKind { White, WhiteWithAlpha, Tint, TintWithAlpha };

// The amounts added to two pixels (16-bit lanes): `high` holds the colour channels times 256
// (alpha lanes 0), `sourceAlpha` each pixel's alpha in its four lanes, f the tint factors.
template <AddKind kKind>
__m128i AddAmounts(__m128i high, __m128i sourceAlpha, __m128i f, __m128i blueLanes) {
    if constexpr (kKind == AddKind::WhiteWithAlpha) {
        return _mm_mulhi_epu16(high, sourceAlpha); // (s x sa) >> 8
    } else if constexpr (kKind == AddKind::Tint) {
        return _mm_mulhi_epu16(high, f); // (s x f) >> 8
    } else {
        // Blue weighs the tinted channel by the alpha; green and red the whole product.
        const __m128i tinted = _mm_mullo_epi16(_mm_srli_epi16(high, 8), f);
        return Select(blueLanes, _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(tinted, 8), sourceAlpha), 8),
                      _mm_mulhi_epu16(tinted, sourceAlpha));
    }
}

// Four source words s added onto four destination words d.
template <AddKind kKind>
__m128i Add4(__m128i d, __m128i s, __m128i f) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sourceAlpha = _mm_srli_epi32(s, 24);
    const __m128i transparent = _mm_cmpeq_epi32(sourceAlpha, zero);
    if (_mm_movemask_epi8(transparent) == 0xFFFF) {
        return d;
    }
    // A fully transparent pixel adds nothing, whatever colour it keeps (an amount weighted
    // by its alpha is 0 already).
    const __m128i channels = _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
    __m128i amounts;
    if constexpr (kKind == AddKind::White) {
        amounts = _mm_andnot_si128(transparent, channels);
    } else {
        const __m128i blueLanes = Lanes(0xFFFF, 0, 0, 0);
        const __m128i alphaPairs = _mm_or_si128(sourceAlpha, _mm_slli_epi32(sourceAlpha, 16));
        const __m128i alphaLow = _mm_unpacklo_epi32(alphaPairs, alphaPairs);
        const __m128i alphaHigh = _mm_unpackhi_epi32(alphaPairs, alphaPairs);
        amounts = _mm_packus_epi16(AddAmounts<kKind>(_mm_unpacklo_epi8(zero, channels), alphaLow, f, blueLanes),
                                   AddAmounts<kKind>(_mm_unpackhi_epi8(zero, channels), alphaHigh, f, blueLanes));
        if constexpr (kKind == AddKind::Tint) {
            amounts = _mm_andnot_si128(transparent, amounts);
        }
    }
    return _mm_adds_epu8(d, amounts);
}

template <AddKind kKind>
void Add(std::uint32_t* out, const std::uint32_t* source, std::int32_t count, const Color& tint, bool sourceHasAlpha) {
    const auto alpha = static_cast<std::uint32_t>(tint.mAlpha);
    const __m128i f = Lanes(alpha * static_cast<std::uint32_t>(tint.mBlue) / 255,
                            alpha * static_cast<std::uint32_t>(tint.mGreen) / 255,
                            alpha * static_cast<std::uint32_t>(tint.mRed) / 255, 0);
    ForEachGroup(
        source, count, [&](std::int32_t i) { Store(out + i, Add4<kKind>(Load(out + i), Load(source + i), f)); },
        [&](std::int32_t i) { BlitKernelsPlain::AddRow(out + i, source + i, count - i, tint, sourceHasAlpha); });
}

} // namespace

void BlitKernelsSse2::CompositeRow(std::uint32_t* out, const std::uint32_t* source, std::int32_t count,
                                   const Color& tint) {
    if (!ChannelsInRange(tint)) {
        BlitKernelsPlain::CompositeRow(out, source, count, tint);
    } else if (tint == gWhiteColor) {
        Composite<TintKind::White>(out, source, count, tint);
    } else if (tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue) {
        Composite<TintKind::Grey>(out, source, count, tint);
    } else {
        Composite<TintKind::Color>(out, source, count, tint);
    }
}

void BlitKernelsSse2::AddRow(std::uint32_t* out, const std::uint32_t* source, std::int32_t count, const Color& tint,
                             bool sourceHasAlpha) {
    if (!ChannelsInRange(tint)) {
        BlitKernelsPlain::AddRow(out, source, count, tint, sourceHasAlpha);
    } else if (tint == gWhiteColor) {
        if (sourceHasAlpha) {
            Add<AddKind::WhiteWithAlpha>(out, source, count, tint, sourceHasAlpha);
        } else {
            Add<AddKind::White>(out, source, count, tint, sourceHasAlpha);
        }
    } else if (sourceHasAlpha) {
        Add<AddKind::TintWithAlpha>(out, source, count, tint, sourceHasAlpha);
    } else {
        Add<AddKind::Tint>(out, source, count, tint, sourceHasAlpha);
    }
}

void BlitKernelsSse2::StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                                 std::int32_t count) {
    const TintLanes t = MakeTintLanes(gWhiteColor);
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_set_epi32(
            static_cast<std::int32_t>(row[columns[i + 3]]), static_cast<std::int32_t>(row[columns[i + 2]]),
            static_cast<std::int32_t>(row[columns[i + 1]]), static_cast<std::int32_t>(row[columns[i]]));
        Store(out + i, Composite4<TintKind::White>(Load(out + i), s, t));
    }
    BlitKernelsPlain::StretchRow(out + i, row, columns + i, count - i);
}

} // namespace Orvel

#endif
