// The SIMD row kernels against their plain twins, bit for bit, on random rows.
#include "engine/graphics/BlitKernelsAvx2.h"
#include "engine/graphics/BlitKernelsAvx512.h"
#include "engine/graphics/BlitKernelsPlain.h"
#include "engine/graphics/BlitKernelsSse2.h"
#include "engine/graphics/SmoothStretchAvx2.h"
#include "engine/graphics/SmoothStretchPlain.h"
#include "engine/graphics/SmoothStretchSse2.h"
#include "platform/KernelChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <span>
#include <vector>

namespace Orvel::Test {
namespace {

#if defined(__SSE2__)

// The wide blit kernels this processor runs, each checked against the plain twins.
struct WideKernels {
    // SCOPED_TRACE prints this name with a failure, which tells the sets apart, as the assertion
    // messages mostly do not.
    const char* name;
    void (*composite)(std::span<const BlitRow>, const Color&);
    // The flag is the one the tests call sourceHasAlpha. Each pointer has to keep the signature
    // shared by the three namespaces, or the lists in WideSets no longer compile.
    void (*add)(std::span<const BlitRow>, const Color&, bool);
    void (*stretch)(std::uint32_t*, const std::uint32_t*, const std::int32_t*, std::int32_t);
    void (*fill)(std::uint32_t*, std::int32_t, std::uint32_t, std::uint32_t);
    void (*blendOntoOpaque)(std::span<const BlitRow>, const Color&);
    // The three integers are, in order, the step between source columns, the number of words to
    // write and the number of source words that may be read. They share one type, so swapped
    // arguments would compile.
    void (*stretchEvery)(std::uint32_t*, const std::uint32_t*, std::int32_t, std::int32_t, std::int32_t);
};

// The SSE2 set is there without a check, since this code is compiled only where __SSE2__ is
// defined. The other sets need both their build macro and a processor that runs them. Where one is
// absent the tests still pass, having compared fewer sets.
std::vector<WideKernels> WideSets() {
    std::vector<WideKernels> sets{{"sse2", &BlitKernelsSse2::CompositeRows, &BlitKernelsSse2::AddRows,
                                   &BlitKernelsSse2::StretchRow, &BlitKernelsSse2::FillRow,
                                   &BlitKernelsSse2::BlendOntoOpaqueRows, &BlitKernelsSse2::StretchRowEvery}};
#if defined(ORVEL_HAS_AVX2_KERNELS)
    // The macro tells only that the kernels were built. Calling them on a processor without these
    // instructions would end the program, hence the second check at run time. The comparison
    // relies on KernelSet being ordered from narrow to wide, so that a processor with AVX-512 gets
    // the AVX2 set as well.
    if (Platform::KernelChoice::Widest() >= Platform::KernelSet::Avx2) {
        sets.push_back({"avx2", &BlitKernelsAvx2::CompositeRows, &BlitKernelsAvx2::AddRows,
                        &BlitKernelsAvx2::StretchRow, &BlitKernelsAvx2::FillRow, &BlitKernelsAvx2::BlendOntoOpaqueRows,
                        &BlitKernelsAvx2::StretchRowEvery});
    }
#endif
#if defined(ORVEL_HAS_AVX512_KERNELS)
    if (Platform::KernelChoice::Widest() >= Platform::KernelSet::Avx512) {
        sets.push_back({"avx512", &BlitKernelsAvx512::CompositeRows, &BlitKernelsAvx512::AddRows,
                        &BlitKernelsAvx512::StretchRow, &BlitKernelsAvx512::FillRow,
                        &BlitKernelsAvx512::BlendOntoOpaqueRows, &BlitKernelsAvx512::StretchRowEvery});
    }
#endif
    return sets;
}

// The whole of `out` under the whole of `source` as one row.
std::vector<BlitRow> OneRow(std::vector<std::uint32_t>& out, const std::vector<std::uint32_t>& source) {
    // The row holds bare pointers into both vectors, so these must stay alive and keep their size
    // until the kernel returns. The length comes from `source`, and `out` must be at least as
    // long. An empty source still gives one row, of length 0.
    return {BlitRow{out.data(), source.data(), static_cast<std::int32_t>(source.size())}};
}

// The buffers cut into consecutive rows of the given lengths: one call over a batch of rows,
// as a string's glyph rows reach the kernels.
std::vector<BlitRow> CutRows(std::vector<std::uint32_t>& out, const std::vector<std::uint32_t>& source,
                             const std::vector<std::int32_t>& lengths) {
    // Lengths 3, 0 and 5 give rows starting at words 0, 3 and 3; the empty one stays in the batch,
    // so the kernels meet it too. The lengths must not add up to more than either buffer holds. An
    // empty list gives a batch without rows.
    std::vector<BlitRow> rows;
    std::int32_t at = 0;
    for (const std::int32_t length : lengths) {
        rows.push_back({out.data() + at, source.data() + at, length});
        at += length;
    }
    return rows;
}

class BlitKernelsTest : public ::testing::Test {
protected:
    // The seed is fixed and each test gets a fresh fixture, so a test draws the same sequence
    // whichever tests ran before it, and a failing round can be repeated. Adding, removing or
    // moving a draw changes the values that come after it.
    std::mt19937 mRandom{20240610};

    // Both ends are included, and `low` must not be above `high`, which the distribution requires.
    std::int32_t Pick(std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(mRandom);
    }
    // Alphas 0, 255 and in between in equal shares, any colour.
    std::uint32_t Word() {
        // Uniform alphas would give 0 and 255 once in 256 words each, too seldom to form runs;
        // here each comes up in a third of the words. The colour bits stay random even under alpha
        // 0, so a transparent word is seldom a zero word.
        const std::uint32_t alphas[] = {0u, 255u, static_cast<std::uint32_t>(Pick(1, 254))};
        return (alphas[Pick(0, 2)] << 24) | (static_cast<std::uint32_t>(mRandom()) & 0xFFFFFFu);
    }
    // Rows that are wholly opaque half the time, like the screen.
    std::vector<std::uint32_t> Destination(std::int32_t count) {
        // Drawn once for the row, not per word. In the other half of the rows the alphas are mixed
        // as Word mixes them.
        const bool opaque = Pick(0, 1) == 0;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(count));
        for (std::uint32_t& p : row) {
            p = opaque ? (0xFF000000u | Word()) : Word();
        }
        return row;
    }
    std::vector<std::uint32_t> Source(std::int32_t count) {
        std::vector<std::uint32_t> row(static_cast<std::size_t>(count));
        for (std::uint32_t& p : row) {
            p = Word();
        }
        return row;
    }
    // Lengths of rows (some empty, most shorter than a block of 16) that add up to `total`.
    std::vector<std::int32_t> RowLengths(std::int32_t total) {
        std::vector<std::int32_t> lengths;
        for (std::int32_t at = 0; at < total;) {
            // The upper end never exceeds what is left, so the sum meets `total` exactly: with 5
            // words left the length is 0 to 5. An empty row does not move `at`, and the loop just
            // draws again. The last row is therefore never empty, and a total of 0 gives no rows.
            // The limit of 18 lets some rows hold a block of 16 and up to two words more.
            const std::int32_t length = Pick(0, std::min(total - at, 18));
            lengths.push_back(length);
            at += length;
        }
        return lengths;
    }
    Color Tint() {
        // Four channels drawn freely would give white about once in four billion tints, and equal
        // or opaque channels seldom. Giving each kind its own case makes them come up within a few
        // rounds.
        switch (Pick(0, 4)) {
            case 0:
                return gWhiteColor;
            case 1: {
                const std::int32_t grey = Pick(0, 255);
                return Color(grey, grey, grey, Pick(0, 255));
            }
            case 2:
                return Color(Pick(0, 255), Pick(0, 255), Pick(0, 255), 255);
            case 3: // a drop shadow's
                return Color(0, 0, 0, Pick(0, 255));
            default:
                return Color(Pick(0, 255), Pick(0, 255), Pick(0, 255), Pick(0, 255));
        }
    }
};

TEST_F(BlitKernelsTest, CompositeMatchesThePlainKernel) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 3000; ++round) {
            // The count may be 0, which gives an empty batch. As the words are cut by RowLengths,
            // a single row here has at most 18 of them; longer rows are left to the tests that use
            // OneRow.
            const std::int32_t count = Pick(0, 37);
            const Color tint = Tint();
            const std::vector<std::uint32_t> source = Source(count);
            std::vector<std::uint32_t> plain = Destination(count);
            // The kernels write in place, so the copy must be taken before the plain one runs.
            // Otherwise the wide kernel would start from pixels that are already blended.
            std::vector<std::uint32_t> wide = plain;
            const std::vector<std::int32_t> lengths = RowLengths(count);
            BlitKernelsPlain::CompositeRows(CutRows(plain, source, lengths), tint);
            kernels.composite(CutRows(wide, source, lengths), tint);
            // A mismatch ends the whole test, so the sets further down the list are not tried
            // after it.
            ASSERT_EQ(wide, plain) << "round " << round << " tint " << tint.ToInt() << " alpha " << tint.mAlpha;
        }
    }
}

// Every pair of destination and source alpha, for each kind of tint.
TEST_F(BlitKernelsTest, CompositeMatchesThePlainKernelForEveryAlphaPair) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (const Color tint :
             {gWhiteColor, Color(200, 200, 200, 77), Color(30, 140, 250, 255), Color(255, 0, 9, 128)}) {
            // Destination alpha `da` and source alpha `sa` meet at index da * 256 + sa, so a
            // differing index leads back to its pair: 517 is da 2 and sa 5. The 65536 words are a
            // multiple of 16 and go through as one row, which leaves no short remainder; the
            // random rounds cover that.
            std::vector<std::uint32_t> source(256 * 256);
            std::vector<std::uint32_t> plain(source.size());
            for (std::uint32_t da = 0; da < 256; ++da) {
                for (std::uint32_t sa = 0; sa < 256; ++sa) {
                    source[da * 256 + sa] = (sa << 24) | (static_cast<std::uint32_t>(mRandom()) & 0xFFFFFFu);
                    plain[da * 256 + sa] = (da << 24) | (static_cast<std::uint32_t>(mRandom()) & 0xFFFFFFu);
                }
            }
            std::vector<std::uint32_t> wide = plain;
            BlitKernelsPlain::CompositeRows(OneRow(plain, source), tint);
            kernels.composite(OneRow(wide, source), tint);
            ASSERT_EQ(wide, plain) << "tint " << tint.ToInt();
        }
    }
}

TEST_F(BlitKernelsTest, AddMatchesThePlainKernel) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 3000; ++round) {
            const std::int32_t count = Pick(0, 37);
            const Color tint = Tint();
            // Source words carry mixed alphas whichever way the flag falls, so the kernels must
            // also agree when it is false and the alphas are not 255.
            const bool sourceHasAlpha = Pick(0, 1) == 0;
            const std::vector<std::uint32_t> source = Source(count);
            std::vector<std::uint32_t> plain = Destination(count);
            std::vector<std::uint32_t> wide = plain;
            const std::vector<std::int32_t> lengths = RowLengths(count);
            BlitKernelsPlain::AddRows(CutRows(plain, source, lengths), tint, sourceHasAlpha);
            kernels.add(CutRows(wide, source, lengths), tint, sourceHasAlpha);
            ASSERT_EQ(wide, plain) << "round " << round << " tint " << tint.ToInt() << " alpha " << tint.mAlpha;
        }
    }
}

// Sprite rows: transparent stretches of any length (blocks of 16 are passed whole) between
// visible ones, the transparent pixels keeping a colour of their own.
TEST_F(BlitKernelsTest, RowsWithTransparentStretchesMatchThePlainKernels) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 2000; ++round) {
            std::vector<std::uint32_t> source;
            // The last stretch may overshoot, so a row has 90 to 129 words. Neighbouring stretches
            // can be of the same kind, which makes transparent runs longer than 40 possible.
            while (source.size() < 90) {
                const bool transparent = Pick(0, 1) == 0;
                for (std::int32_t n = Pick(1, 40); n > 0; --n) {
                    // Setting the lowest alpha bit keeps a visible word from being transparent:
                    // alpha 0 becomes 1, while 255 stays. Clearing the alpha byte leaves the
                    // colour in place, so a kernel that took only zero words for transparent would
                    // be caught here.
                    source.push_back(transparent ? Word() & 0x00FFFFFFu : Word() | 0x01000000u);
                }
            }
            const auto count = static_cast<std::int32_t>(source.size());
            const Color tint = Tint();
            const bool sourceHasAlpha = Pick(0, 1) == 0;
            std::vector<std::uint32_t> plain = Destination(count);
            std::vector<std::uint32_t> wide = plain;
            // The two operations take turns. The flag is drawn in even rounds too, where nothing
            // reads it.
            if (round % 2 == 0) {
                BlitKernelsPlain::CompositeRows(OneRow(plain, source), tint);
                kernels.composite(OneRow(wide, source), tint);
            } else {
                BlitKernelsPlain::AddRows(OneRow(plain, source), tint, sourceHasAlpha);
                kernels.add(OneRow(wide, source), tint, sourceHasAlpha);
            }
            ASSERT_EQ(wide, plain) << "round " << round << " tint " << tint.ToInt() << " alpha " << tint.mAlpha;
        }
    }
}

// Channels out of range spill into their neighbours in the plain arithmetic; the wide
// kernels hand such tints to it.
TEST_F(BlitKernelsTest, TintsOutOfRangeGiveThePlainResult) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        // The tints break the range in different places: one channel above 255, three below 0, and
        // the alpha above 255.
        for (const Color tint : {Color(300, 20, 20, 255), Color(-4, -4, -4, 100), Color(10, 20, 30, 400)}) {
            // 29 words are one block of 16 and 13 more, so both the block and the remainder meet
            // the odd tint.
            const std::vector<std::uint32_t> source = Source(29);
            std::vector<std::uint32_t> plain = Destination(29);
            std::vector<std::uint32_t> wide = plain;
            BlitKernelsPlain::CompositeRows(OneRow(plain, source), tint);
            kernels.composite(OneRow(wide, source), tint);
            EXPECT_EQ(wide, plain);
            // The add starts from what the composite left in the buffers. As the checks are not
            // fatal, a failed composite goes on into this comparison, so look at the first failure
            // before the second.
            BlitKernelsPlain::AddRows(OneRow(plain, source), tint, true);
            kernels.add(OneRow(wide, source), tint, true);
            EXPECT_EQ(wide, plain);
            // Onto opaque pixels such a tint takes the composite's arithmetic.
            std::vector<std::uint32_t> opaque(29);
            for (std::uint32_t& p : opaque) {
                p = 0xFF000000u | Word();
            }
            std::vector<std::uint32_t> composite = opaque;
            wide = opaque;
            // The reference is the plain composite, not the plain twin of the blend, so this ties
            // two different operations together for such tints.
            BlitKernelsPlain::CompositeRows(OneRow(composite, source), tint);
            kernels.blendOntoOpaque(OneRow(wide, source), tint);
            EXPECT_EQ(wide, composite);
        }
    }
}

TEST_F(BlitKernelsTest, StretchMatchesThePlainKernel) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 2000; ++round) {
            // A width of 1 makes each column 0. Wider rows mix repeated columns, as in an
            // enlargement, with skipped ones, as in a shrink.
            const std::int32_t sourceWidth = Pick(1, 20);
            const std::int32_t count = Pick(0, 41);
            const std::vector<std::uint32_t> row = Source(sourceWidth);
            std::vector<std::int32_t> columns(static_cast<std::size_t>(count));
            for (std::int32_t& c : columns) {
                c = Pick(0, sourceWidth - 1);
            }
            // The table never steps back, so the kernels are compared on rising or equal columns
            // only. Mirrored tables are not covered.
            std::sort(columns.begin(), columns.end());
            // Both outputs start from the same old pixels instead of zeros, so a word that just
            // one kernel leaves unwritten shows up as a difference.
            std::vector<std::uint32_t> plain = Destination(count);
            std::vector<std::uint32_t> wide = plain;
            BlitKernelsPlain::StretchRow(plain.data(), row.data(), columns.data(), count);
            kernels.stretch(wide.data(), row.data(), columns.data(), count);
            ASSERT_EQ(wide, plain) << "round " << round;
        }
    }
}

// Columns a whole step apart, read straight from the row: the table kernel's words for every
// step, with the row cut just after the last column or a few words later (the wide kernels
// must not read past what they are told is there; the plain twin handles what is left).
TEST_F(BlitKernelsTest, StretchAtAWholeStepMatchesTheTableKernel) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 2000; ++round) {
            const std::int32_t step = std::array{1, 2, 4}[static_cast<std::size_t>(Pick(0, 2))];
            const std::int32_t count = Pick(1, 41);
            // The last column read is (count - 1) * step, and one more is the smallest row that
            // holds it. With 5 columns at step 4 that is 17 words, followed by 0 to 8 spare ones.
            const std::int32_t readable = (count - 1) * step + 1 + Pick(0, 2 * step);
            // Exactly `readable` words: reading past them is a fault under the sanitizers.
            const std::vector<std::uint32_t> row = Source(readable);
            std::vector<std::int32_t> columns(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                columns[static_cast<std::size_t>(i)] = i * step;
            }
            std::vector<std::uint32_t> plain = Destination(count);
            std::vector<std::uint32_t> wide = plain;
            std::vector<std::uint32_t> plainEvery = plain;
            BlitKernelsPlain::StretchRow(plain.data(), row.data(), columns.data(), count);
            BlitKernelsPlain::StretchRowEvery(plainEvery.data(), row.data(), step, count, readable);
            kernels.stretchEvery(wide.data(), row.data(), step, count, readable);
            // The plain twin is checked against the table kernel first. If this fails, the fault
            // lies between those two and says nothing about the wide kernel.
            ASSERT_EQ(plainEvery, plain) << "round " << round;
            ASSERT_EQ(wide, plain) << "round " << round << " step " << step << " count " << count;
        }
    }
}

// Onto rows whose flags call them opaque: without a tint opaque words are copied (not blended
// at 255), transparent ones change nothing, whole registers of either take their own way; with
// a tint the result is the composite's, also where the flags are out of date and a
// destination word is erased or translucent after all.
TEST_F(BlitKernelsTest, BlendOntoOpaqueMatchesThePlainKernel) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 2000; ++round) {
            std::vector<std::uint32_t> source;
            const std::int32_t wanted = Pick(0, 70);
            while (static_cast<std::int32_t>(source.size()) < wanted) {
                // Kind 0 makes a transparent run, 1 an opaque run and 2 a mixed one. Runs reach 20
                // words, enough to fill a block of 16 with a single kind.
                const std::int32_t kind = Pick(0, 2);
                for (std::int32_t n = Pick(1, 20); n > 0; --n) {
                    const std::uint32_t word = Word();
                    source.push_back(kind == 0 ? word & 0x00FFFFFFu : kind == 1 ? word | 0xFF000000u : word);
                }
            }
            // The last run may pass `wanted`, so the count must come from the vector itself. It
            // can reach 89, and it is 0 when nothing was wanted.
            const auto count = static_cast<std::int32_t>(source.size());
            std::vector<std::uint32_t> plain(source.size());
            // Together with the choice of tint this makes a cycle of four rounds: opaque without a
            // tint, opaque with Tint(), out of date without a tint, out of date with Tint().
            const bool outOfDate = round % 4 >= 2;
            for (std::uint32_t& p : plain) {
                // In out-of-date rounds two words in three are still opaque; the rest are erased
                // or drawn by Word in equal parts. Opaque and stale words thus end up side by side
                // within one register.
                p = !outOfDate || Pick(0, 2) > 0 ? 0xFF000000u | Word() : Pick(0, 1) == 0 ? 0u : Word();
            }
            const Color tint = round % 2 == 0 ? gWhiteColor : Tint();
            std::vector<std::uint32_t> wide = plain;
            std::vector<std::uint32_t> composite = plain;
            const std::vector<std::int32_t> lengths = RowLengths(count);
            std::vector<std::uint32_t> plainWhole = plain;
            std::vector<std::uint32_t> wideWhole = plain;
            BlitKernelsPlain::BlendOntoOpaqueRows(CutRows(plain, source, lengths), tint);
            kernels.blendOntoOpaque(CutRows(wide, source, lengths), tint);
            ASSERT_EQ(wide, plain) << "round " << round << " tint " << tint.ToInt() << " alpha " << tint.mAlpha;
            // The same words as one row: blocks of 16 and whole registers.
            BlitKernelsPlain::BlendOntoOpaqueRows(OneRow(plainWhole, source), tint);
            kernels.blendOntoOpaque(OneRow(wideWhole, source), tint);
            ASSERT_EQ(wideWhole, plainWhole) << "round " << round << " tint " << tint.ToInt();
            // Tint() can return white too, so the tint itself is tested and not the round. White
            // is left out because copied words need not equal blended ones. `plain` was made from
            // cut rows and `composite` from one row, so this also shows that the cuts do not
            // matter.
            if (tint != gWhiteColor) {
                BlitKernelsPlain::CompositeRows(OneRow(composite, source), tint);
                ASSERT_EQ(plain, composite) << "round " << round << " tint " << tint.ToInt();
            }
        }
    }
}

// Rows of opaque and translucent destination pixels mixed, so that whole registers take the
// fast way and the others the plain one.
TEST_F(BlitKernelsTest, FillMatchesThePlainKernel) {
    for (const WideKernels& kernels : WideSets()) {
        SCOPED_TRACE(kernels.name);
        for (int round = 0; round < 2000; ++round) {
            const std::int32_t count = Pick(0, 41);
            // Alphas 0 and 255 are never drawn, so the kernels are compared for translucent fills
            // only. The alpha goes in twice, in the top byte of the colour and by itself, and the
            // two must agree.
            const auto alpha = static_cast<std::uint32_t>(Pick(1, 254));
            const std::uint32_t colour = (alpha << 24) | (static_cast<std::uint32_t>(mRandom()) & 0xFFFFFFu);
            std::vector<std::uint32_t> plain = Destination(count);
            // In half of the rounds about nine words in ten are made opaque. The others keep their
            // alpha and break up the opaque runs at random places.
            if (Pick(0, 1) == 0) {
                for (std::uint32_t& p : plain) {
                    p |= Pick(0, 9) == 0 ? 0u : 0xFF000000u;
                }
            }
            std::vector<std::uint32_t> wide = plain;
            BlitKernelsPlain::FillRow(plain.data(), count, colour, alpha);
            kernels.fill(wide.data(), count, colour, alpha);
            ASSERT_EQ(wide, plain) << "round " << round << " colour " << colour;
        }
    }
}

// Column tables of a shrink or an enlargement of a row of `sourceWidth` onto `width`
// columns, built as the smooth stretch builds them from a whole-pixel source area.
SmoothColumns ShrinkColumns(std::int32_t sourceWidth, std::int32_t width) {
    SmoothColumns table;
    table.shrink = true;
    table.width = width;
    table.cells = width + 4;
    table.sourceCount = sourceWidth;
    // Each source column spreads its weight, `l` * 257, over one or two cells, starting one cell
    // in from the left edge. For 3 columns onto 2, column 0 covers 1 to 1.67 and puts 171 into
    // cell 1. Column 1 covers 1.67 to 2.33 and puts 85 into each of cells 1 and 2. The fractions
    // are cut off, not rounded.
    const double l = static_cast<double>(width) / sourceWidth;
    for (std::int32_t i = 0; i < sourceWidth; ++i) {
        const double position = l * i + 1;
        const auto a = static_cast<std::int32_t>(position);
        const auto b = static_cast<std::int32_t>(position + l);
        const auto weightA = static_cast<std::uint32_t>(a == b ? l * 257 : (b - position) * 257);
        const auto weightB = static_cast<std::uint32_t>(a == b ? 0 : (position + l - b) * 257);
        // The second weight goes to the cell after this one, so the limit is cells - 2 and not
        // cells - 1.
        table.columns.push_back(std::clamp(a, 0, table.cells - 2));
        table.weights.push_back(weightA);
        table.weights.push_back(weightB);
    }
    table.wholeColumnWeight = static_cast<std::uint32_t>(l * 257);
    for (std::int32_t i = 0; i < sourceWidth; ++i) {
        const std::uint32_t weightA = table.weights[static_cast<std::size_t>(i) * 2];
        const std::uint32_t weightB = table.weights[static_cast<std::size_t>(i) * 2 + 1];
        // Marks the columns that lie in one cell with the common weight. In the example of 3 onto
        // 2, column 0 is marked and column 1 is not.
        table.wholeColumns.push_back(weightB == 0 && weightA == table.wholeColumnWeight);
        // Eight 16-bit lanes fill one SSE register: the first weight for the four channels of one
        // cell, then the second for those of the next. A weight is at most 257, so the narrowing
        // loses nothing.
        for (std::uint32_t w : {weightA, weightA, weightA, weightA, weightB, weightB, weightB, weightB}) {
            table.weightLanes.push_back(static_cast<std::uint16_t>(w));
        }
    }
    // Columns never decrease, so the last is the largest. `back` needs at least one source column.
    table.fits16 = table.columns.back() <= width + 1;
    return table;
}

SmoothColumns EnlargeColumns(std::int32_t sourceWidth, std::int32_t width) {
    SmoothColumns table;
    table.width = width;
    table.cells = width + 4;
    // The first and last output columns fall on the first and last source columns: 3 onto 5 gives
    // a step of 0.5. A width of 1 has its own case, as width - 1 would divide by zero.
    const double step = width == 1 ? static_cast<double>(sourceWidth) : (sourceWidth - 1.0) / (width - 1);
    for (std::int32_t i = 0; i < width; ++i) {
        const double j = i * step;
        const auto whole = static_cast<std::int32_t>(j);
        // The layout is the reverse of the shrink's: two columns and one weight for each output
        // column. In 3 onto 5, output 1 lies at 0.5 and takes columns 0 and 1 with weight 128.
        // Output 4 lies at 2, where the right neighbour, 3, is held back to 2.
        table.columns.push_back(std::clamp(whole, 0, sourceWidth - 1));
        table.columns.push_back(std::clamp(whole + 1, 0, sourceWidth - 1));
        table.weights.push_back(static_cast<std::uint32_t>((1 - (j - whole)) * 257));
    }
    table.fits16 = true;
    return table;
}

TEST_F(BlitKernelsTest, SmoothStretchRowsMatchThePlainKernels) {
    for (int round = 0; round < 1000; ++round) {
        const bool shrink = Pick(0, 1) == 0;
        const std::int32_t sourceWidth = Pick(2, 60);
        // Shrinking includes the equal width, where each column keeps its full weight. Enlarging
        // starts one column wider.
        const std::int32_t width = shrink ? Pick(1, sourceWidth) : Pick(sourceWidth + 1, 90);
        const SmoothColumns table = shrink ? ShrinkColumns(sourceWidth, width) : EnlargeColumns(sourceWidth, width);
        ASSERT_TRUE(table.fits16);
        const std::vector<std::uint32_t> row = Source(sourceWidth);
        std::vector<std::uint32_t> plain(table.Stride(), 0u);
        // The wide buffer is eight values, one SSE register, longer than the stride. Those values
        // are not compared.
        std::vector<std::uint16_t> wide(table.Stride() + 8, 0u);
        if (shrink) {
            SmoothStretchPlain::ShrinkRow(row.data(), table, plain.data());
            SmoothStretchSse2::ShrinkRow16(row.data(), table, wide.data());
        } else {
            SmoothStretchPlain::EnlargeRow(row.data(), table, plain.data());
            SmoothStretchSse2::EnlargeRow16(row.data(), table, wide.data());
        }
        // A shrink is compared over the whole stride, border cells included, so both buffers must
        // start at zero. An enlargement is compared over cells 1 to `width` only: for a width of
        // 10 these are values 4 to 43.
        const std::size_t first = shrink ? 0 : 4;
        const std::size_t end = shrink ? table.Stride() : static_cast<std::size_t>(width + 1) * 4;
        for (std::size_t c = first; c < end; ++c) {
            ASSERT_EQ(wide[c], plain[c]) << "round " << round << " cell value " << c;
        }
    }
}

TEST_F(BlitKernelsTest, SmoothStretchMixedRowsMatchThePlainKernel) {
    for (int round = 0; round < 2000; ++round) {
        const std::int32_t width = Pick(0, 30);
        const std::size_t cells = static_cast<std::size_t>(width + 4) * 4;
        // Both 0 and 256 can come up, so each end of the mix between the upper and lower cells is
        // tried.
        const auto u = static_cast<std::uint32_t>(Pick(0, 256));
        // 32-bit cells mostly below 65536, with some above to take the plain way.
        std::vector<std::uint32_t> upper(cells);
        std::vector<std::uint32_t> lower(cells);
        // In a quarter of the rounds values reach 70000, and about one in sixteen of them is then
        // too large for 16 bits.
        const std::int32_t high = Pick(0, 3) == 0 ? 70000 : 65535;
        for (std::size_t c = 0; c < cells; ++c) {
            upper[c] = static_cast<std::uint32_t>(Pick(0, high));
            lower[c] = static_cast<std::uint32_t>(Pick(0, high));
        }
        std::vector<std::uint16_t> upper16(cells);
        std::vector<std::uint16_t> lower16(cells);
        for (std::size_t c = 0; c < cells; ++c) {
            // Limited before the cast, which would otherwise wrap: 70000 would turn into 4464.
            upper16[c] = static_cast<std::uint16_t>(std::min<std::uint32_t>(upper[c], 65535));
            lower16[c] = static_cast<std::uint16_t>(std::min<std::uint32_t>(lower[c], 65535));
        }
        const std::vector<std::uint32_t> dest = Destination(width);
        std::vector<std::uint32_t> plain = dest;
        std::vector<std::uint32_t> wide = dest;
        SmoothStretchPlain::ComposeMixedRow(plain.data(), upper.data(), lower.data(), u, width);
        SmoothStretchSse2::ComposeMixedRow(wide.data(), upper.data(), lower.data(), u, width);
        ASSERT_EQ(wide, plain) << "round " << round << " 32-bit cells";
        // Both rows go back to the untouched destination. The plain result is made anew because
        // limited cells can give other pixels than the 32-bit ones.
        plain = dest;
        wide = dest;
        SmoothStretchPlain::ComposeMixedRow(plain.data(), upper16.data(), lower16.data(), u, width);
        SmoothStretchSse2::ComposeMixedRow(wide.data(), upper16.data(), lower16.data(), u, width);
        ASSERT_EQ(wide, plain) << "round " << round << " 16-bit cells";
#if defined(ORVEL_HAS_AVX2_KERNELS)
        // Compares with the 16-bit result still held in `plain`, so this has to stay after that
        // pass.
        if (Platform::KernelChoice::Widest() >= Platform::KernelSet::Avx2) {
            wide = dest;
            SmoothStretchAvx2::ComposeMixedRow16(wide.data(), upper16.data(), lower16.data(), u, width);
            ASSERT_EQ(wide, plain) << "round " << round << " 16-bit cells, avx2";
        }
#endif
    }
}

#endif

} // namespace
} // namespace Orvel::Test
