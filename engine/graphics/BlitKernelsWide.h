#pragma once

#include "engine/graphics/BlitKernelsPlain.h"
#include "engine/graphics/Color.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace Orvel {

// The row kernels of BlitKernelsPlain written once over a vector type (Sse2Vector: four
// pixels at a time, Avx2Vector: eight, Avx512Vector: sixteen); each gives the same words as
// its plain twin. A tint with a channel outside 0 to 255 goes to the plain twin (its
// spill-over arithmetic is kept).
// The way and the tint's lanes are chosen once for all rows of a call.
template <typename W>
class BlitKernelsWide {
public:
    static void CompositeRows(std::span<const BlitRow> rows, const Color& tint) {
        if (!ChannelsInRange(tint)) {
            BlitKernelsPlain::CompositeRows(rows, tint);
        } else if (tint == gWhiteColor) {
            Composite<TintKind::White>(rows, tint);
        } else if (tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue) {
            Composite<TintKind::Grey>(rows, tint);
        } else {
            Composite<TintKind::Color>(rows, tint);
        }
    }

    static void BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint) {
        if (!ChannelsInRange(tint)) {
            BlitKernelsPlain::CompositeRows(rows, tint);
        } else if (tint == gWhiteColor) {
            const TintLanes t = MakeTintLanes(gWhiteColor);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const BlitRow& row = rows[r];
                if (row.count < 16) {
                    ForEachShortGroup(row.out, row.source, row.count,
                                      [&](V d, V s) { return BlendOntoOpaqueBlend(d, s, t); });
                } else {
                    ForEachGroup(row, NextRow(rows, r), [&](V d, V s) { return BlendOntoOpaqueGroup(d, s, t); });
                }
            }
        } else if (tint.mRed == 0 && tint.mGreen == 0 && tint.mBlue == 0) {
            TintOntoOpaque<TintKind::Black>(rows, tint);
        } else if (tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue) {
            TintOntoOpaque<TintKind::Grey>(rows, tint);
        } else {
            TintOntoOpaque<TintKind::Color>(rows, tint);
        }
    }

    static void AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha) {
        if (!ChannelsInRange(tint)) {
            BlitKernelsPlain::AddRows(rows, tint, sourceHasAlpha);
        } else if (tint == gWhiteColor) {
            if (sourceHasAlpha) {
                Add<AddKind::WhiteWithAlpha>(rows, tint);
            } else {
                Add<AddKind::White>(rows, tint);
            }
        } else if (sourceHasAlpha) {
            Add<AddKind::TintWithAlpha>(rows, tint);
        } else {
            Add<AddKind::Tint>(rows, tint);
        }
    }

    // The words are looked up into a buffer first and composed as a blit row: a loop of
    // loads alone keeps many reads in flight, where a lookup inside the composite waits on
    // each read behind the composite's branches.
    static void StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                           std::int32_t count) {
        constexpr std::int32_t kChunk = 256;
        std::uint32_t words[kChunk];
        for (std::int32_t start = 0; start < count; start += kChunk) {
            const std::int32_t n = count - start < kChunk ? count - start : kChunk;
            // The destination words are asked for first: they are read only after the lookup,
            // which would otherwise wait for all its words before the first of them is asked.
            for (std::int32_t i = 0; i < n; i += 16) {
                __builtin_prefetch(out + start + i, 1);
            }
            for (std::int32_t i = 0; i < n; ++i) {
                words[i] = row[columns[start + i]];
            }
            const BlitRow chunk{out + start, words, n};
            Composite<TintKind::White>(std::span(&chunk, 1), gWhiteColor);
        }
    }

    // Columns a whole step apart are taken straight from the row: a step of 1 is the row
    // itself, 2 and 4 are shuffled out of whole registers, with no table or lookup per pixel.
    // The words past the last register the row can fill go to the plain twin.
    static void StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step, std::int32_t count,
                                std::int32_t readable) {
        if (step == 1) {
            const BlitRow whole{out, row, count};
            Composite<TintKind::White>(std::span(&whole, 1), gWhiteColor);
        } else if (step == 2) {
            StretchEvery<2>(out, row, count, readable);
        } else if (step == 4) {
            StretchEvery<4>(out, row, count, readable);
        } else {
            BlitKernelsPlain::StretchRowEvery(out, row, step, count, readable);
        }
    }

    static void FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha) {
        // d x (256 - k) + s x k stays below 65536, so 16-bit lanes hold each channel's sum
        // exactly: whole registers of opaque pixels at a time, the others by the plain twin.
        const V lowBytes = W::Set32(0x00FF00FF);
        const V inv = W::Set16(static_cast<std::int16_t>(256 - alpha));
        const V sourceRB = W::Set32(static_cast<std::int32_t>((colour & 0x00FF00FFu) * alpha));
        const V sourceG = W::Set32(static_cast<std::int32_t>(((colour >> 8) & 0xFFu) * alpha));
        const V alphaByte = W::Set32(static_cast<std::int32_t>(0xFF000000u));
        const V greenByte = W::Set32(0x0000FF00);
        std::int32_t i = 0;
        for (; i + kWords <= count; i += kWords) {
            const V d = W::Load(out + i);
            if (!W::All(W::Equal32(W::And(d, alphaByte), alphaByte))) {
                BlitKernelsPlain::FillRow(out + i, kWords, colour, alpha);
                continue;
            }
            const V rb = W::template ShiftRight16<8>(W::Add16(W::MulLow16(W::And(d, lowBytes), inv), sourceRB));
            const V g = W::template ShiftRight16<8>(
                W::Add16(W::MulLow16(W::And(W::template ShiftRight32<8>(d), lowBytes), inv), sourceG));
            W::Store(out + i, W::Or(W::Or(alphaByte, rb), W::And(W::template ShiftLeft32<8>(g), greenByte)));
        }
        BlitKernelsPlain::FillRow(out + i, count - i, colour, alpha);
    }

private:
    using V = typename W::V;
    static constexpr std::int32_t kWords = W::kWords;

    // After unpacking a word to 16-bit lanes its channels sit in lanes blue, green, red,
    // alpha, two pixels to each 128 bits.
    // Black (a drop shadow's tint) is grey with nothing of the source's colour.
    enum class TintKind { White, Grey, Black, Color };

    static bool ChannelsInRange(const Color& c) {
        auto in = [](std::int32_t v) { return v >= 0 && v <= 255; };
        return in(c.mRed) && in(c.mGreen) && in(c.mBlue) && in(c.mAlpha);
    }

    static V Lanes(std::uint32_t blue, std::uint32_t green, std::uint32_t red, std::uint32_t alpha) {
        auto s = [](std::uint32_t v) { return static_cast<std::int16_t>(v); };
        return W::Lanes(s(blue), s(green), s(red), s(alpha));
    }

    // x / 255 rounded down, exact for 0 <= x <= 65025, in 32-bit lanes.
    static V Divide255(V x) {
        return W::template ShiftRight32<8>(W::Add32(W::Add32(x, W::Set32(1)), W::template ShiftRight32<8>(x)));
    }

    // 32-bit lanes of values up to 255 spread to the four 16-bit lanes of their pixels: in
    // each 128 bits, pixels 0 and 1 in `low`, 2 and 3 in `high` (as the byte unpacks split
    // them).
    static void Spread(V values, V& low, V& high) {
        const V words = W::PackSigned32(values, values);
        const V pairs = W::UnpackLow16(words, words);
        low = W::UnpackLow32(pairs, pairs);
        high = W::UnpackHigh32(pairs, pairs);
    }

    struct TintLanes {
        V grey;       // grey in every lane
        V factors;    // colour tint: red x 256, green x 256 and blue
        V tintAlpha;  // 32-bit lanes
        V greenLanes; // lanes 1 and 5
        V blueLow;    // 0xFF00 in the blue lanes (0 and 4), 0xFFFF elsewhere
        V blueUp;     // 256 in the blue lanes, 1 elsewhere
    };

    static TintLanes MakeTintLanes(const Color& tint) {
        const auto red = static_cast<std::uint32_t>(tint.mRed);
        const auto green = static_cast<std::uint32_t>(tint.mGreen);
        const auto blue = static_cast<std::uint32_t>(tint.mBlue);
        return TintLanes{W::Set16(static_cast<std::int16_t>(red)),
                         Lanes(blue, green << 8, red << 8, 0),
                         W::Set32(tint.mAlpha),
                         Lanes(0, 0xFFFF, 0, 0),
                         Lanes(0xFF00, 0xFFFF, 0xFFFF, 0xFFFF),
                         Lanes(256, 1, 1, 1)};
    }

    // One blend instruction where the vector type has one.
    static V Select(V mask, V yes, V no) {
        if constexpr (requires { W::Blend(mask, yes, no); }) {
            return W::Blend(mask, yes, no);
        } else {
            return W::Or(W::And(mask, yes), W::AndNot(mask, no));
        }
    }

    // Two pixels' colour channels (16-bit lanes) of a tinted composite for colour weights k
    // spread over their lanes; the alpha lanes are left to the caller. Red and green are
    // (d (256 - k) + p) >> 8, blue rounds both terms down first: (d (256 - k) >> 8) + (p >> 8),
    // which is the same sum with the low bytes of the blue lanes cleared.
    template <TintKind kKind>
    static V CompositeHalf(V d, V s, V k, const TintLanes& t) {
        if constexpr (kKind == TintKind::Black) {
            // No source term: d (256 - k) < 65536, and its low byte goes in every lane.
            return W::template ShiftRight16<8>(W::MulLow16(d, W::Sub16(W::Set16(256), k)));
        }
        const V dinv = W::And(W::MulLow16(d, W::Sub16(W::Set16(256), k)), t.blueLow);
        V p;
        if constexpr (kKind == TintKind::Grey) {
            const V sg = W::MulLow16(s, t.grey);
            // Green keeps the whole product s x grey before the weight.
            p = W::And(Select(t.greenLanes, W::MulHigh16(sg, W::template ShiftLeft16<8>(k)),
                              W::MulLow16(W::template ShiftRight16<8>(sg), k)),
                       t.blueLow);
        } else {
            // Blue's term is rounded down to whole units already: moved up a byte.
            p = W::MulLow16(W::MulHigh16(W::MulLow16(s, k), t.factors), t.blueUp);
        }
        return W::template ShiftRight16<8>(W::Add16(dinv, p));
    }

    // The colour channels of a group for colour weights k (32-bit lanes); the alpha bytes are
    // the caller's to set.
    template <TintKind kKind>
    static V CompositeColour(V d, V s, V k, const TintLanes& t) {
        if constexpr (kKind == TintKind::White) {
            return WhiteColour(d, s, k);
        } else {
            const V zero = W::Zero();
            V kLow;
            V kHigh;
            Spread(k, kLow, kHigh);
            return W::PackUnsigned16(CompositeHalf<kKind>(W::UnpackLow8(d, zero), W::UnpackLow8(s, zero), kLow, t),
                                     CompositeHalf<kKind>(W::UnpackHigh8(d, zero), W::UnpackHigh8(s, zero), kHigh, t));
        }
    }

    // The white tint's channels without unpacking: blue and red lie in the two 16-bit halves of
    // each word, green and alpha likewise once shifted down a byte, so one 16-bit product
    // weighs two channels and no word leaves its lane (the weight is put in both halves). The
    // terms and their sums are as in CompositeHalf, below 65536; the alpha byte is left over.
    static V WhiteColour(V d, V s, V k) {
        const V low = W::Set32(0x00FF00FF);
        const V blueLow = W::Set32(static_cast<std::int32_t>(0xFFFFFF00u));
        const V weight = W::Or(k, W::template ShiftLeft32<16>(k));
        const V inverse = W::Sub16(W::Set16(256), weight);
        const V blueRed = W::Add16(W::And(W::MulLow16(W::And(d, low), inverse), blueLow),
                                   W::And(W::MulLow16(W::And(s, low), weight), blueLow));
        const V greenAlpha = W::Add16(W::MulLow16(W::And(W::template ShiftRight32<8>(d), low), inverse),
                                      W::MulLow16(W::And(W::template ShiftRight32<8>(s), low), weight));
        return W::Or(W::template ShiftRight16<8>(blueRed),
                     W::template ShiftLeft32<8>(W::template ShiftRight16<8>(greenAlpha)));
    }

    // Opaque source words under the white tint: weight 255 makes the new alpha 255 and the
    // colour weight 255 over any destination, so red and green are (d + 255 s) >> 8, which
    // is s less one where d < s, and blue (255 s) >> 8, which is s less one but for 0.
    static V OpaqueWhite(V d, V s) {
        const V ones = W::Set8(1);
        const V notBelow = W::Equal8(W::Max8(d, s), d);
        const V redGreen = W::Sub8(s, W::AndNot(notBelow, ones));
        const V blue = W::SubSaturate8(s, ones);
        return W::Or(W::Or(W::And(redGreen, W::Set32(0x00FFFF00)), W::And(blue, W::Set32(0x000000FF))),
                     W::Set32(static_cast<std::int32_t>(0xFF000000u)));
    }

    // Destination words d under source words s. Where the destination is opaque or the
    // weight is 255 the new alpha is 255 and the colour weight is the weight itself; where
    // the destination is clear the new alpha is the weight and the colour weight 255. Only
    // the other pixels need the division. Kept inline: a call per group costs more than the
    // white composite itself.
    template <TintKind kKind>
    [[gnu::always_inline]] static inline V CompositeGroup(V d, V s, const TintLanes& t) {
        const V zero = W::Zero();
        const V full = W::Set32(255);
        const V sourceAlpha = W::template ShiftRight32<24>(s);
        V weight = sourceAlpha;
        if constexpr (kKind != TintKind::White) {
            weight = Divide255(W::MulLow16(sourceAlpha, t.tintAlpha));
        }
        const V skip = W::Equal32(weight, zero);
        if (W::All(skip)) {
            return d;
        }
        if constexpr (kKind == TintKind::White) {
            if (W::All(W::Equal32(weight, full))) {
                return OpaqueWhite(d, s);
            }
        }
        const V destAlpha = W::template ShiftRight32<24>(d);
        const V opaqueResult = W::Or(skip, W::Or(W::Equal32(destAlpha, full), W::Equal32(weight, full)));
        const V alphaBytes = W::template ShiftLeft32<24>(full);
        if (W::All(opaqueResult)) {
            return Select(skip, d, W::Or(CompositeColour<kKind>(d, s, weight, t), alphaBytes));
        }
        const V clearDest = W::Equal32(destAlpha, zero);
        V na;
        V k;
        // Groups of only opaque results and clear destinations (a sprite drawn onto a cleared
        // picture) skip the division.
        if (W::All(W::Or(opaqueResult, clearDest))) {
            na = Select(clearDest, weight, full);
            k = Select(clearDest, full, weight);
        } else {
            // na = da + (255 - da) x w / 255 and k = w x 255 / na.
            na = W::Add32(destAlpha, Divide255(W::MulLow16(W::Sub32(full, destAlpha), weight)));
            const V divisor = W::Or(na, W::And(skip, W::Set32(1)));
            k = W::Quotient(W::MulLow16(weight, full), divisor);
        }
        const V colour = CompositeColour<kKind>(d, s, k, t);
        return Select(skip, d, Select(alphaBytes, W::template ShiftLeft32<24>(na), colour));
    }

    // Source words s onto opaque destination words d: opaque words copied, transparent ones
    // passed, the others blended at their alpha.
    [[gnu::always_inline]] static inline V BlendOntoOpaqueGroup(V d, V s, const TintLanes& t) {
        const V sourceAlpha = W::template ShiftRight32<24>(s);
        const V transparent = W::Equal32(sourceAlpha, W::Zero());
        if (W::All(transparent)) {
            return d;
        }
        const V opaque = W::Equal32(sourceAlpha, W::Set32(255));
        if (W::All(opaque)) {
            return s;
        }
        const V colour = W::Or(CompositeColour<TintKind::White>(d, s, sourceAlpha, t),
                               W::Set32(static_cast<std::int32_t>(0xFF000000u)));
        return Select(opaque, s, Select(transparent, d, colour));
    }

    // The same without the early exits: a short row (a glyph's) is one group, and a branch
    // on its pixels would guess wrong often.
    [[gnu::always_inline]] static inline V BlendOntoOpaqueBlend(V d, V s, const TintLanes& t) {
        const V sourceAlpha = W::template ShiftRight32<24>(s);
        const V transparent = W::Equal32(sourceAlpha, W::Zero());
        const V opaque = W::Equal32(sourceAlpha, W::Set32(255));
        const V colour = W::Or(CompositeColour<TintKind::White>(d, s, sourceAlpha, t),
                               W::Set32(static_cast<std::int32_t>(0xFF000000u)));
        return Select(opaque, s, Select(transparent, d, colour));
    }

    // Whether every destination word the group changes is opaque: a destination's flags can be
    // out of date, and a word that is not opaque after all needs the whole composite.
    static bool AllOpaque(V d, V skip) {
        const V alphaBytes = W::Set32(static_cast<std::int32_t>(0xFF000000u));
        return W::All(W::Or(skip, W::Equal32(W::And(d, alphaBytes), alphaBytes)));
    }

    // The composite of a group whose destination is not opaque after all: rare, so kept out of
    // the loops of the opaque way.
    template <TintKind kKind>
    [[gnu::noinline]] static V CompositeGroupApart(V d, V s, const TintLanes& t) {
        return CompositeGroup<kKind>(d, s, t);
    }

    // Tinted source words onto opaque destination words: the composite's way where every
    // result is opaque, with no destination alpha to look at.
    template <TintKind kKind>
    [[gnu::always_inline]] static inline V TintOntoOpaqueGroup(V d, V s, const TintLanes& t) {
        const V weight = Divide255(W::MulLow16(W::template ShiftRight32<24>(s), t.tintAlpha));
        const V skip = W::Equal32(weight, W::Zero());
        if (W::All(skip)) {
            return d;
        }
        if (!AllOpaque(d, skip)) {
            return CompositeGroupApart<kKind>(d, s, t);
        }
        return Select(skip, d,
                      W::Or(CompositeColour<kKind>(d, s, weight, t), W::Set32(static_cast<std::int32_t>(0xFF000000u))));
    }

    template <TintKind kKind>
    static void TintOntoOpaque(std::span<const BlitRow> rows, const Color& tint) {
        const TintLanes t = MakeTintLanes(tint);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const BlitRow& row = rows[r];
            if (row.count < 16) {
                ForEachShortGroup(row.out, row.source, row.count, [&](V d, V s) {
                    const V weight = Divide255(W::MulLow16(W::template ShiftRight32<24>(s), t.tintAlpha));
                    const V skip = W::Equal32(weight, W::Zero());
                    if (!AllOpaque(d, skip)) {
                        return CompositeGroupApart<kKind>(d, s, t);
                    }
                    return Select(skip, d,
                                  W::Or(CompositeColour<kKind>(d, s, weight, t),
                                        W::Set32(static_cast<std::int32_t>(0xFF000000u))));
                });
            } else {
                ForEachGroup(row, NextRow(rows, r), [&](V d, V s) { return TintOntoOpaqueGroup<kKind>(d, s, t); });
            }
        }
    }

    // True when all of the 16 words from p are fully transparent: such blocks are passed whole.
    static bool Transparent16(const std::uint32_t* p) {
        V any = W::Load(p);
        for (std::int32_t i = kWords; i < 16; i += kWords) {
            any = W::Or(any, W::Load(p + i));
        }
        const V alphas = W::And(any, W::Set32(static_cast<std::int32_t>(0xFF000000u)));
        return W::All(W::Equal32(alphas, W::Zero()));
    }

    // Runs group(d, s) over the words of a row a register at a time, blocks of 16 transparent
    // source words passed whole. The last words (less than a register) go through the same
    // group, the lanes past them read as transparent words (which change nothing) and not
    // stored: a short row (a glyph's) costs one more group, not a word loop. The next row's
    // words, where there is one, are asked into the cache a block at a time meanwhile: rows lie
    // a pitch apart, and the processor's own prefetch starts over at each row.
    template <typename Group>
    static void ForEachGroup(const BlitRow& row, const BlitRow* next, Group group) {
        std::uint32_t* const out = row.out;
        const std::uint32_t* const source = row.source;
        const std::int32_t count = row.count;
        const std::int32_t ahead = next != nullptr ? next->count : 0;
        std::int32_t i = 0;
        for (; i + 16 <= count; i += 16) {
            if (i < ahead) {
                __builtin_prefetch(next->out + i, 1);
                __builtin_prefetch(next->source + i);
            }
            if (!Transparent16(source + i)) {
                for (std::int32_t j = 0; j < 16; j += kWords) {
                    W::Store(out + i + j, group(W::Load(out + i + j), W::Load(source + i + j)));
                }
            }
        }
        for (; i + kWords <= count; i += kWords) {
            W::Store(out + i, group(W::Load(out + i), W::Load(source + i)));
        }
        const std::int32_t rest = count - i;
        if (rest > 0) {
            W::StoreFirst(out + i, group(W::LoadFirst(out + i, rest), W::LoadFirst(source + i, rest)), rest);
        }
    }

    static const BlitRow* NextRow(std::span<const BlitRow> rows, std::size_t r) {
        return r + 1 < rows.size() ? &rows[r + 1] : nullptr;
    }

    // ForEachGroup over every row of a call.
    template <typename Group>
    static void ForEachRow(std::span<const BlitRow> rows, Group group) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ForEachGroup(rows[r], NextRow(rows, r), group);
        }
    }

    // A row shorter than a block of 16 (a glyph's): whole registers, then the last words as
    // ForEachGroup takes them, through a group without early exits.
    template <typename Group>
    static void ForEachShortGroup(std::uint32_t* out, const std::uint32_t* source, std::int32_t count, Group group) {
        std::int32_t i = 0;
        for (; i + kWords <= count; i += kWords) {
            W::Store(out + i, group(W::Load(out + i), W::Load(source + i)));
        }
        const std::int32_t rest = count - i;
        if (rest > 0) {
            W::StoreFirst(out + i, group(W::LoadFirst(out + i, rest), W::LoadFirst(source + i, rest)), rest);
        }
    }

    template <std::int32_t kStep>
    static void StretchEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t count, std::int32_t readable) {
        const TintLanes t = MakeTintLanes(gWhiteColor);
        // A register's loads reach kStep x kWords words from its first column.
        const std::int32_t whole = std::min(count, readable / kStep);
        std::int32_t i = 0;
        for (; i + kWords <= whole; i += kWords) {
            V s;
            if constexpr (kStep == 2) {
                s = W::EveryOther(row + i * kStep);
            } else {
                s = W::EveryFourth(row + i * kStep);
            }
            W::Store(out + i, CompositeGroup<TintKind::White>(W::Load(out + i), s, t));
        }
        BlitKernelsPlain::StretchRowEvery(out + i, row + i * kStep, kStep, count - i, readable - i * kStep);
    }

    template <TintKind kKind>
    static void Composite(std::span<const BlitRow> rows, const Color& tint) {
        const TintLanes t = MakeTintLanes(tint);
        ForEachRow(rows, [&](V d, V s) { return CompositeGroup<kKind>(d, s, t); });
    }

    enum class AddKind { White, WhiteWithAlpha, Tint, TintWithAlpha };

    // The amounts added to two pixels (16-bit lanes): `high` holds the colour channels times
    // 256 (alpha lanes 0), `sourceAlpha` each pixel's alpha in its four lanes, f the tint
    // factors.
    template <AddKind kKind>
    static V AddAmounts(V high, V sourceAlpha, V f, V blueLanes) {
        if constexpr (kKind == AddKind::WhiteWithAlpha) {
            return W::MulHigh16(high, sourceAlpha); // (s x sa) >> 8
        } else if constexpr (kKind == AddKind::Tint) {
            return W::MulHigh16(high, f); // (s x f) >> 8
        } else {
            // Blue weighs the tinted channel by the alpha; green and red the whole product.
            const V tinted = W::MulLow16(W::template ShiftRight16<8>(high), f);
            return Select(blueLanes,
                          W::template ShiftRight16<8>(W::MulLow16(W::template ShiftRight16<8>(tinted), sourceAlpha)),
                          W::MulHigh16(tinted, sourceAlpha));
        }
    }

    // Source words s added onto destination words d.
    template <AddKind kKind>
    [[gnu::always_inline]] static inline V AddGroup(V d, V s, V f) {
        const V zero = W::Zero();
        const V sourceAlpha = W::template ShiftRight32<24>(s);
        const V transparent = W::Equal32(sourceAlpha, zero);
        if (W::All(transparent)) {
            return d;
        }
        // A fully transparent pixel adds nothing, whatever colour it keeps (an amount
        // weighted by its alpha is 0 already).
        const V channels = W::And(s, W::Set32(0x00FFFFFF));
        V amounts;
        if constexpr (kKind == AddKind::White) {
            amounts = W::AndNot(transparent, channels);
        } else {
            const V blueLanes = Lanes(0xFFFF, 0, 0, 0);
            const V alphaPairs = W::Or(sourceAlpha, W::template ShiftLeft32<16>(sourceAlpha));
            const V alphaLow = W::UnpackLow32(alphaPairs, alphaPairs);
            const V alphaHigh = W::UnpackHigh32(alphaPairs, alphaPairs);
            amounts = W::PackUnsigned16(AddAmounts<kKind>(W::UnpackLow8(zero, channels), alphaLow, f, blueLanes),
                                        AddAmounts<kKind>(W::UnpackHigh8(zero, channels), alphaHigh, f, blueLanes));
            if constexpr (kKind == AddKind::Tint) {
                amounts = W::AndNot(transparent, amounts);
            }
        }
        return W::AddSaturate8(d, amounts);
    }

    template <AddKind kKind>
    static void Add(std::span<const BlitRow> rows, const Color& tint) {
        const auto alpha = static_cast<std::uint32_t>(tint.mAlpha);
        const V f = Lanes(alpha * static_cast<std::uint32_t>(tint.mBlue) / 255,
                          alpha * static_cast<std::uint32_t>(tint.mGreen) / 255,
                          alpha * static_cast<std::uint32_t>(tint.mRed) / 255, 0);
        ForEachRow(rows, [&](V d, V s) { return AddGroup<kKind>(d, s, f); });
    }
};

} // namespace Orvel
