/*
 * Checks how memory images draw onto each other, pixel by pixel: plain, tinted, additive,
 * mirrored, batched and stretched blits, from 32-bit and palettised sources. A typical test builds
 * small images from lists of words, draws once and compares the destination with exact words.
 * These come from hand-worked values, from another route that must agree, or from a slow reference
 * written out here. Rounding is part of the contract, so a change that moves a channel by one
 * fails. Random pictures use fixed seeds and repeat from run to run.
 */
#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/PixelBlend.h"

#include "support/GlyphSheet.h"
#include "support/MemoryImageFixture.h"
#include "support/RecordingImage.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace Orvel::Test {
namespace {

using Test::TestImageHost;

// The tests pass pixels as one flat list with a row width, so pixel (x, y) is word y * width + x.
// A word holds alpha in its top byte, then red, green and blue.
class MemoryImageBlitsTest : public Test::MemoryImageFixture {
protected:
    // The same pieces through Graphics (moved, clipped, tinted): one by one on one copy of the
    // background, batched on another; returns both pictures.
    std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>
    DrawnOneByOneAndBatched(MemoryImage& source, const std::vector<std::uint32_t>& background,
                            const std::vector<ImagePiece>& pieces, const std::vector<ImagePiece>& batchedPieces) {
        // Both pictures start from the same background, so a difference can only come from the way
        // the pieces were drawn.
        auto each = Make(background, 20);
        auto batched = Make(background, 20);
        for (MemoryImage* dest : {each.get(), batched.get()}) {
            Graphics g(dest);
            // Translation, clip and tint are set alike for both pictures, so the batched call has
            // to apply each of them to its pieces just as the single calls do.
            g.Translate(1, 0);
            g.SetClipRect(0, 0, 17, 10);
            g.SetColor(Color(255, 255, 255, 200));
            g.SetColorizeImages(true);
            // The two lists may differ only in whether the pieces carry ink; a different place or
            // source rectangle would make the pictures differ for no fault of the blit.
            if (dest == each.get()) {
                for (const ImagePiece& piece : pieces)
                    g.DrawImageRegion(&source, piece.mX, piece.mY, piece.mSource);
            } else {
                g.DrawImagePieces(&source, batchedPieces);
            }
        }
        return {Pixels(*each), Pixels(*batched)};
    }
};

// One source pixel drawn onto one destination pixel. Mode 0 blends, mode 1 adds, and another value
// draws nothing.
struct BlitCase {
    const char* name;
    std::uint32_t source;
    std::uint32_t dest;
    Color color;
    std::int32_t mode;
    std::uint32_t expected;
};

TEST_F(MemoryImageBlitsTest, OnePixelBlits) {
    // Products are cut down, not rounded. Half red over black gives 255 * 128 >> 8 = 127, or 7F.
    // Adding 80FF8040 to 102030 gives 16 + 127 = 8F, 32 + 64 = 60 and 48 + 32 = 50. A tint
    // multiplies in as well: green 128 at alpha 128 under tint 128 with alpha 128 adds 128 / 8 =
    // 16.
    const BlitCase cases[] = {
        // Run path: opaque destination, no tint.
        {"half red over opaque black", 0x80FF0000u, 0xFF000000u, gWhiteColor, 0, 0xFF7F0000u},
        {"opaque copies", 0xFF123456u, 0xFF000000u, gWhiteColor, 0, 0xFF123456u},
        {"transparent skips", 0x00FFFFFFu, 0xFF010203u, gWhiteColor, 0, 0xFF010203u},
        // Composite path: the destination has transparency.
        {"opaque red over transparent black", 0xFFFF0000u, 0x00000000u, gWhiteColor, 0, 0xFFFE0000u},
        {"grey tint", 0xFFFF8040u, 0xFF102030u, Color(128, 128, 128), 0, 0xFF7E3F1Fu},
        {"colour tint with alpha", 0x80FF8040u, 0x80102030u, Color(255, 128, 0, 128), 0, 0x9F6E2C1Cu},
        // Additive: the destination alpha byte stays.
        {"add white with partial alpha", 0x80FF8040u, 0xFF102030u, gWhiteColor, 1, 0xFF8F6050u},
        {"add tint with partial alpha", 0x80FF8040u, 0xFF102030u, Color(255, 128, 64, 128), 1, 0xFF4F3034u},
        {"add tint, opaque source", 0xFFFF8040u, 0xFF102030u, Color(255, 128, 64, 128), 1, 0xFF8F4038u},
        {"add saturates", 0xFFF0F0F0u, 0x40808080u, gWhiteColor, 1, 0x40FFFFFFu},
        {"other modes draw nothing", 0xFFFFFFFFu, 0xFF000000u, gWhiteColor, 2, 0xFF000000u},
    };
    for (const BlitCase& c : cases) {
        // The partial-alpha cases need a partial pixel in the source; the others an
        // opaque neighbour, so the source flags match the case.
        const std::uint32_t neighbour = (c.source >> 24) == 0x80 ? 0x80000000u : 0xFF000000u;
        auto source = Make({c.source, neighbour}, 2);
        auto dest = Make({c.dest}, 1);
        // Only the first source pixel is drawn; the neighbour is there for its effect on the
        // image's flags.
        dest->DrawImage(source.get(), 0, 0, Rect(0, 0, 1, 1), c.color, c.mode);
        EXPECT_EQ(Pixels(*dest)[0], c.expected) << c.name;
        // The source counts as drawn even where nothing reached the destination, as with the
        // transparent pixel and the unknown mode.
        EXPECT_TRUE(source->mDrawnFlag) << c.name;
    }
}

// A destination whose flags say opaque while some of its pixels were erased since: a tinted
// draw composites each pixel as it is, so a half-transparent source under a grey tint leaves an
// erased pixel half transparent, not opaque and darkened. Long and short rows, as wide and
// glyph-sized draws take different ways.
TEST_F(MemoryImageBlitsTest, TintedDrawsOntoPixelsErasedSinceTheFlagsWereSetComposite) {
    for (const std::int32_t width : {20, 5}) {
        SCOPED_TRACE(width);
        std::vector<std::uint32_t> background(static_cast<std::size_t>(width), 0xFF000000u);
        auto dest = Make(background, width);
        // Without this start the test would miss its point: the destination must be taken for
        // opaque before some of its pixels are erased.
        ASSERT_FALSE(dest->mHasAlpha || dest->mHasTrans);
        std::uint32_t* const bits = dest->GetPixels();
        // Erases columns 1, 4, 7 and so on, so erased and opaque pixels alternate within one row
        // and a choice made for the whole row would show.
        for (std::int32_t x = 1; x < width; x += 3)
            bits[x] = 0x00000000u;
        // The words were written through the raw pointer, so the image has to be told that its
        // pixels changed.
        dest->MarkPixelsChanged();
        // Half-transparent white under the grey tint: 255 * 128 >> 8 = 127, and over opaque black
        // 127 * 128 >> 8 = 63, the 3F expected at the untouched pixels.
        auto source = Make(std::vector<std::uint32_t>(static_cast<std::size_t>(width), 0x80FFFFFFu), width);
        dest->DrawImage(source.get(), 0, 0, Rect(0, 0, width, 1), Color(128, 128, 128), 0);
        for (std::int32_t x = 0; x < width; ++x) {
            // Over the erased pixel na = 128 and k = 255: (255 x 128 >> 8) x 255 >> 8 = 126 for
            // red and blue, green keeps the whole product: 127. Over opaque black k = 128.
            EXPECT_EQ(At(*dest, x, 0), x % 3 == 1 ? 0x807E7F7Eu : 0xFF3F3F3Fu) << x;
        }
    }
}

// An additive draw under the white tint adds each channel times its alpha, (c x a) >> 8,
// saturating, and keeps the destination's alpha byte: over every alpha, after each way the
// source's pixels change (the words it adds are kept between draws), and with the source
// palettised.
TEST_F(MemoryImageBlitsTest, AdditiveDrawsAddTheAlphaWeightedColourAfterEveryChange) {
    std::mt19937 random(23);
    // The alphas are multiples of the step, modulo 256. The steps used are odd, so the 256 words
    // run through all 256 alphas before word 1 is replaced.
    const auto randomWords = [&](std::uint32_t alphaStep) {
        std::vector<std::uint32_t> words(256);
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = (static_cast<std::uint32_t>(i * alphaStep) & 0xFFu) << 24 | (random() & 0x00FFFFFFu);
        // Puts in full white at full alpha, the largest amount a pixel can add: 255 * 255 >> 8 =
        // 254, not 255.
        words[1] = 0xFFFFFFFFu;
        return words;
    };
    std::vector<std::uint32_t> destWords(256);
    for (std::uint32_t& word : destWords)
        word = random();
    // The expected picture, worked out channel by channel. A source channel of 200 at alpha 128
    // adds 200 * 128 >> 8 = 100, so 200 in the destination would reach 300 and is held at 255.
    const auto expected = [&](const std::vector<std::uint32_t>& source) {
        std::vector<std::uint32_t> out(destWords);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::uint32_t alpha = source[i] >> 24;
            // Starts from the destination's alpha byte alone; the loop below fills in blue, green
            // and red and never touches it.
            std::uint32_t word = out[i] & 0xFF000000u;
            for (const int shift : {0, 8, 16}) {
                const std::uint32_t add = (((source[i] >> shift) & 0xFFu) * alpha) >> 8;
                word |= std::min(((out[i] >> shift) & 0xFFu) + add, 255u) << shift;
            }
            out[i] = word;
        }
        return out;
    };
    // Draws onto a new destination each time, since additive draws onto the same one would pile
    // up.
    const auto drawn = [&](MemoryImage& source) {
        auto dest = Make(destWords, 16);
        dest->DrawImage(&source, 0, 0, Rect(0, 0, 16, 16), gWhiteColor, 1);
        return Pixels(*dest);
    };

    const std::vector<std::uint32_t> first = randomWords(1);
    auto source = Make(first, 16);
    EXPECT_EQ(drawn(*source), expected(first)) << "first draw";
    // The second draw can use what the first one kept, and must give the same picture.
    EXPECT_EQ(drawn(*source), expected(first)) << "second draw";

    const std::vector<std::uint32_t> second = randomWords(7);
    std::copy(second.begin(), second.end(), source->GetPixels());
    // The copy above wrote into the pixels directly. Without this call a draw could go on adding
    // the words kept from the first picture.
    source->MarkPixelsChanged();
    EXPECT_EQ(drawn(*source), expected(second)) << "pixels written and marked changed";

    const std::vector<std::uint32_t> third = randomWords(3);
    source->SetPixels(third.data(), 16, 16, true);
    // Here no call to MarkPixelsChanged follows: SetPixels itself has to make the kept words give
    // way.
    EXPECT_EQ(drawn(*source), expected(third)) << "pixels set";

    // The copy is made after its source was drawn, so it must draw rightly whatever it took over
    // from that source.
    MemoryImage copy(*source);
    EXPECT_EQ(drawn(copy), expected(third)) << "a copy";

    // At most 256 colours: the palettised form adds the same.
    ASSERT_TRUE(source->ConvertToPalette());
    // Makes sure that the last comparison really runs on the palette form and does not repeat the
    // 32-bit one.
    ASSERT_TRUE(source->IsPalettized());
    EXPECT_EQ(drawn(*source), expected(third)) << "palettised";
}

// Transparent white has full colour bytes, so a path that forgot to look at alpha would brighten
// the grey destination at once.
TEST_F(MemoryImageBlitsTest, TransparentSourcePixelsNeverChangeTheDestination) {
    // A mask-only picture: opaque and fully transparent pixels, no partial alpha. The
    // transparent ones keep a white colour that must not be added.
    for (const std::int32_t mode : {0, 1}) {
        for (const Color& color : {gWhiteColor, Color(200, 100, 50, 255), Color(90, 90, 90)}) {
            // The half-transparent word in the second row is never drawn. It gives this picture
            // partial alpha, where the mask-only picture has just opaque and clear pixels, so both
            // kinds of source are covered.
            auto source = Make({0x00FFFFFFu, 0xFF000000u, 0x00FFFFFFu, 0x80000000u}, 2);
            // The draw has to get along with mRLAlpha being unset.
            source->mRLAlpha.reset();
            auto maskOnly = Make({0x00FFFFFFu, 0xFF000000u}, 2);
            auto dest = Make({0xFF101010u, 0xFF101010u}, 2);
            dest->DrawImage(source.get(), 0, 0, Rect(0, 0, 1, 1), color, mode);
            dest->DrawImage(maskOnly.get(), 1, 0, Rect(0, 0, 1, 1), color, mode);
            EXPECT_EQ(Pixels(*dest), (std::vector<std::uint32_t>{0xFF101010u, 0xFF101010u})) << "mode " << mode;
        }
    }
}

// The rectangle (1,0,2,2) of a picture 3 wide holds the words 2, 3, 5 and 6, which land at column
// 2 of rows 1 and 2. They must arrive unchanged: a blend would cut blue 2 down to 2 * 255 >> 8 =
// 1.
TEST_F(MemoryImageBlitsTest, BlitsPlaceTheSourceRectangle) {
    auto source =
        Make({1 | 0xFF000000u, 2 | 0xFF000000u, 3 | 0xFF000000u, 4 | 0xFF000000u, 5 | 0xFF000000u, 6 | 0xFF000000u}, 3);
    auto dest = Make(std::vector<std::uint32_t>(16, 0xFF000000u), 4);
    dest->DrawImage(source.get(), 2, 1, Rect(1, 0, 2, 2), gWhiteColor, 0);
    std::vector<std::uint32_t> expected(16, 0xFF000000u);
    expected[1 * 4 + 2] = 0xFF000002u;
    expected[1 * 4 + 3] = 0xFF000003u;
    expected[2 * 4 + 2] = 0xFF000005u;
    expected[2 * 4 + 3] = 0xFF000006u;
    EXPECT_EQ(Pixels(*dest), expected);
}

// An opaque source over an opaque destination is copied row by row, from either storage
// form; flags forced to "opaque" over translucent pixels still blend by the pixels.
TEST_F(MemoryImageBlitsTest, OpaqueSourcesAreCopiedRowByRow) {
    // The first pixel is the top left one of the drawn rectangle, and the only one whose expected
    // value can differ from the sprite.
    struct Case {
        const char* name;
        std::uint32_t firstPixel;
        bool palettised;
        bool forceOpaque;
        std::uint32_t expectedFirst;
    };
    const Case cases[] = {
        {"direct", 0xFF123456u, false, false, 0xFF123456u},
        {"palettised", 0xFF123456u, true, false, 0xFF123456u},
        {"forced flags, half red over black", 0x80FF0000u, false, true, 0xFF7F0000u},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> sprite(5 * 3);
        // Gives 15 different opaque colours, so a pixel copied from the wrong place cannot match
        // by chance. They also fit into a palette.
        for (std::size_t i = 0; i < sprite.size(); ++i) {
            sprite[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u);
        }
        // Row 1, column 1 of a sprite 5 wide, where the source rectangle below begins.
        sprite[5 + 1] = c.firstPixel;
        auto source = Make(sprite, 5);
        if (c.palettised) {
            ASSERT_TRUE(source->ConvertToPalette()) << c.name;
        }
        if (c.forceOpaque) {
            // Makes the picture claim to be opaque while one of its pixels has alpha 128. Copying
            // that row blindly would put 80FF0000 into the destination.
            source->ForceAlphaFlags(false, false);
        }
        auto dest = Make(std::vector<std::uint32_t>(6 * 4, 0xFF000000u), 6);
        dest->DrawImage(source.get(), 2, 1, Rect(1, 1, 4, 2), gWhiteColor, 0);
        // The four columns and two rows from (1,1) in the sprite land at (2,1) in a destination 6
        // wide; the rest stays black.
        std::vector<std::uint32_t> expected(6 * 4, 0xFF000000u);
        for (std::int32_t y = 0; y < 2; ++y) {
            for (std::int32_t x = 0; x < 4; ++x) {
                expected[static_cast<std::size_t>((1 + y) * 6 + 2 + x)] =
                    sprite[static_cast<std::size_t>((1 + y) * 5 + 1 + x)];
            }
        }
        // Set last, over the word from the sprite: in the forced case the pixel is blended with
        // black to 7F red.
        expected[1 * 6 + 2] = c.expectedFirst;
        EXPECT_EQ(Pixels(*dest), expected) << c.name;
    }
}

// A draw of many pieces (a string's glyphs) gives the picture of one draw per piece, in
// order, whichever way the blend goes; through Graphics each piece is placed and cut alone.
TEST_F(MemoryImageBlitsTest, PiecesDrawAsOneDrawEachInOrder) {
    const std::vector<std::uint32_t> sheet = RandomGlyphSheet(3, 24 * 8);
    const std::vector<std::uint32_t> opaqueSheet(24 * 8, 0xFF336699u);
    // The pieces overlap: the first covers columns 1 to 8, the second starts at column 6 and the
    // fourth lies over the first one's corner. Drawing them in another order would therefore
    // change a blended picture.
    const std::vector<ImagePiece> pieces = {
        {1, 1, Rect(0, 0, 8, 8)}, {6, 2, Rect(8, 0, 8, 8)}, {10, 3, Rect(16, 0, 8, 8)}, {0, 0, Rect(3, 2, 5, 4)}};
    const struct {
        const char* name;
        bool opaqueSource;
        std::uint32_t background;
        Color color;
        std::int32_t mode;
    } cases[] = {
        {"blend onto opaque", false, 0xFF102030u, gWhiteColor, 0},
        {"copy of an opaque source", true, 0xFF102030u, gWhiteColor, 0},
        {"tinted blend", false, 0xFF102030u, Color(255, 128, 0, 128), 0},
        {"blend onto translucent", false, 0x80102030u, gWhiteColor, 0},
        {"additive", false, 0xFF102030u, Color(200, 100, 50, 200), 1},
    };
    for (const auto& c : cases) {
        auto source = Make(c.opaqueSource ? opaqueSheet : sheet, 24);
        const std::vector<std::uint32_t> background(20 * 12, c.background);
        auto each = Make(background, 20);
        auto batched = Make(background, 20);
        // Single draws give the reference picture, with a result that later pieces build upon.
        for (const ImagePiece& piece : pieces)
            each->DrawImage(source.get(), piece.mX, piece.mY, piece.mSource, c.color, c.mode);
        batched->DrawImagePieces(source.get(), pieces, c.color, c.mode);
        EXPECT_EQ(Pixels(*batched), Pixels(*each)) << c.name;
    }

    auto source = Make(sheet, 24);
    // The canvas is 20 by 12, wider and higher than the clip set in the helper, so pixels written
    // beyond the clip are seen in the comparison.
    const std::vector<std::uint32_t> background(20 * 12, 0xFF102030u);
    // Moved, cut by the clip on both sides, one piece reading outside its image (skipped).
    const std::vector<ImagePiece> placed = {
        {-4, 1, Rect(0, 0, 8, 8)}, {12, 5, Rect(8, 0, 8, 8)}, {5, -3, Rect(16, 0, 8, 8)}, {2, 2, Rect(20, 0, 8, 8)}};
    const auto [each, batched] = DrawnOneByOneAndBatched(*source, background, placed, placed);
    EXPECT_EQ(batched, each);
    // Two untouched pictures would be equal too, so at least something must have been drawn.
    EXPECT_NE(batched, background);
}

// A row's ink runs from its first to its last word that is not fully transparent, counted
// from the rectangle's left edge; a palettised image measures as its 32-bit form.
TEST_F(MemoryImageBlitsTest, InkSpansRunFromTheFirstToTheLastVisibleWord) {
    constexpr std::uint32_t kClear = 0x00FFFFFFu; // transparent, with a colour of its own
    constexpr std::uint32_t kInk = 0xC0336699u;
    constexpr std::uint32_t kFaint = 0x01000000u; // alpha 1 is ink
    // The same row is measured twice. In the row with one faint word, that is word 3: the whole
    // row gives first 3, while the middle, which starts at word 2, gives 3 - 2 = 1. Ink outside
    // the measured part does not count, so the row with the gap has an empty middle, written as
    // first 0 and count 0.
    const struct {
        const char* name;
        std::array<std::uint32_t, 8> row;
        InkSpan whole;  // over the row's 8 words
        InkSpan middle; // over words 2 to 5
    } cases[] = {
        {"blank", {kClear, kClear, kClear, kClear, kClear, kClear, kClear, kClear}, {0, 0}, {0, 0}},
        {"full", {kInk, kInk, kInk, kInk, kInk, kInk, kInk, kInk}, {0, 8}, {0, 4}},
        {"one faint word", {kClear, kClear, kClear, kFaint, kClear, kClear, kClear, kClear}, {3, 1}, {1, 1}},
        {"a gap inside", {kClear, kInk, kClear, kClear, kClear, kClear, kInk, kClear}, {1, 6}, {0, 0}},
        {"edges only", {kInk, kClear, kClear, kClear, kClear, kClear, kClear, kInk}, {0, 8}, {0, 0}},
        {"last word", {kClear, kClear, kClear, kClear, kClear, kClear, kClear, kInk}, {7, 1}, {0, 0}},
        {"right half", {kClear, kClear, kClear, kClear, kInk, kFaint, kInk, kInk}, {4, 4}, {2, 2}},
    };
    // The rows are stacked into one picture, so a single call must return one span per row in the
    // order of the cases.
    std::vector<std::uint32_t> pixels;
    for (const auto& c : cases)
        pixels.insert(pixels.end(), c.row.begin(), c.row.end());
    const auto rows = static_cast<std::int32_t>(std::size(cases));
    auto direct = Make(pixels, 8);
    auto palettised = Make(pixels, 8);
    ASSERT_TRUE(palettised->ConvertToPalette());
    ASSERT_TRUE(palettised->IsPalettized());
    for (MemoryImage* image : {direct.get(), palettised.get()}) {
        std::vector<InkSpan> whole;
        std::vector<InkSpan> middle;
        image->MeasureInk(Rect(0, 0, 8, rows), whole);
        image->MeasureInk(Rect(2, 0, 4, rows), middle);
        // The loop below indexes both lists by case, so a wrong length has to stop the test here.
        ASSERT_EQ(whole.size(), std::size(cases));
        ASSERT_EQ(middle.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            EXPECT_EQ(whole[i].mFirst, c.whole.mFirst) << c.name;
            EXPECT_EQ(whole[i].mCount, c.whole.mCount) << c.name;
            EXPECT_EQ(middle[i].mFirst, c.middle.mFirst) << c.name;
            EXPECT_EQ(middle[i].mCount, c.middle.mCount) << c.name;
        }
    }
    EXPECT_TRUE(palettised->IsPalettized()) << "measuring keeps the palette form";
}

// Pieces carrying their ink draw the picture of the same pieces without it, in every way a
// blit goes; through Graphics a piece cut above or below keeps the ink of its rows left, one
// cut at the side is measured again by the blit.
TEST_F(MemoryImageBlitsTest, PiecesWithTheirInkDrawAsWithout) {
    // Glyph-like cells whose rows have transparent margins of different widths.
    std::vector<std::uint32_t> sheet = RandomGlyphSheet(7, 24 * 8);
    // Clears up to 4 columns on the left and 3 on the right of each 8-column cell. Row 3 of the
    // first cell loses 9 % 5 = 4 on the left and 15 % 4 = 3 on the right, leaving column 4 alone.
    // No row goes blank through this, because column 4 is never cleared here.
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 24; ++x) {
            const std::int32_t cellX = x % 8;
            if (cellX < (y * 3) % 5 || cellX >= 8 - (y * 5 + x / 8) % 4) {
                // Only the alpha is removed. The colour stays, so adding a pixel that should be
                // skipped would show.
                sheet[static_cast<std::size_t>(y * 24 + x)] &= 0x00FFFFFFu;
            }
        }
    }
    auto source = Make(sheet, 24);
    // Takes the pieces by value, so the caller's list stays without ink. The returned pieces point
    // into the ink list and own nothing, so it must outlive them and stay unchanged as long as
    // they are drawn.
    const auto withInk = [&](std::vector<ImagePiece> pieces, std::vector<std::vector<InkSpan>>& ink) {
        // Sized before the first pointer is taken; growing the list later could move what the
        // pieces point to.
        ink.assign(pieces.size(), {});
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // The spans count from the left edge of the piece's own source rectangle, so they are
            // valid for that rectangle only and would be wrong for a wider or shifted one.
            source->MeasureInk(pieces[i].mSource, ink[i]);
            pieces[i].mInk = ink[i].data();
        }
        return pieces;
    };
    const std::vector<ImagePiece> pieces = {
        {1, 1, Rect(0, 0, 8, 8)}, {6, 2, Rect(8, 0, 8, 8)}, {10, 3, Rect(16, 0, 8, 8)}, {0, 0, Rect(3, 2, 5, 4)}};
    std::vector<std::vector<InkSpan>> ink;
    const std::vector<ImagePiece> inked = withInk(pieces, ink);
    const struct {
        const char* name;
        std::uint32_t background;
        Color color;
        std::int32_t mode;
    } cases[] = {
        {"blend onto opaque", 0xFF102030u, gWhiteColor, 0},
        {"tinted blend", 0xFF102030u, Color(255, 128, 0, 128), 0},
        {"grey tint", 0xFF102030u, Color(0, 0, 0, 127), 0},
        {"blend onto translucent", 0x80102030u, gWhiteColor, 0},
        {"additive", 0xFF102030u, Color(200, 100, 50, 200), 1},
        {"additive white", 0xFF102030u, gWhiteColor, 1},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint32_t> background(20 * 12, c.background);
        auto plain = Make(background, 20);
        auto batched = Make(background, 20);
        // These pieces carry no ink, so this draw is the reference for the inked one.
        plain->DrawImagePieces(source.get(), pieces, c.color, c.mode);
        batched->DrawImagePieces(source.get(), inked, c.color, c.mode);
        EXPECT_EQ(Pixels(*batched), Pixels(*plain)) << c.name;
        // Ink measured as empty by mistake could leave the picture blank, so a change to the
        // background is asked for as well.
        EXPECT_NE(Pixels(*batched), background) << c.name;
    }

    // Cut at the left, the right, the top and the bottom, one piece whole.
    const std::vector<ImagePiece> placed = {{-4, 1, Rect(0, 0, 8, 8)},
                                            {12, 5, Rect(8, 0, 8, 8)},
                                            {5, -3, Rect(16, 0, 8, 8)},
                                            {2, 5, Rect(0, 0, 8, 8)},
                                            {8, 1, Rect(16, 0, 8, 8)}};
    // Refills the same ink list, which ends the use of the earlier inked pieces: their pointers
    // led into it.
    const std::vector<ImagePiece> placedInked = withInk(placed, ink);
    const std::vector<std::uint32_t> background(20 * 12, 0xFF102030u);
    const auto [each, batched] = DrawnOneByOneAndBatched(*source, background, placed, placedInked);
    EXPECT_EQ(batched, each);
}

// Every blit path gives the same pixels from a palettised source as from its 32-bit form.
TEST_F(MemoryImageBlitsTest, PalettisedAndDirectSourcesAgree) {
    std::vector<std::uint32_t> sprite;
    // The alpha pattern repeats along each row of 8, so clear, opaque and partial pixels stand
    // side by side. The 48 words fit into a palette, and the colour product stays below the alpha
    // byte.
    for (std::int32_t i = 0; i < 8 * 6; ++i) {
        const std::uint32_t alphas[] = {0x00, 0xFF, 0xFF, 0x80, 0x10, 0xFF, 0x00, 0xC0};
        sprite.push_back((alphas[i % 8] << 24) | static_cast<std::uint32_t>(i * 0x030507));
    }
    struct Case {
        const char* name;
        std::uint32_t background;
        Color color;
        std::int32_t mode;
        int kind; // 0 plain, 1 fast stretch, 2 smooth stretch
    };
    const Case cases[] = {
        {"runs", 0xFF204060u, gWhiteColor, 0, 0},
        {"composite", 0x80204060u, gWhiteColor, 0, 0},
        {"grey", 0xFF204060u, Color(100, 100, 100, 200), 0, 0},
        {"colour", 0xFF204060u, Color(10, 200, 100, 255), 0, 0},
        {"add", 0xFF204060u, gWhiteColor, 1, 0},
        {"add tint", 0xFF204060u, Color(10, 200, 100, 128), 1, 0},
        {"fast stretch", 0x80204060u, gWhiteColor, 0, 1},
        {"smooth shrink", 0x80204060u, gWhiteColor, 0, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> results[2];
        // Source and destination are built anew for each form, and only the storage of the source
        // differs.
        for (const bool palettised : {false, true}) {
            auto source = Make(sprite, 8);
            if (palettised) {
                ASSERT_TRUE(source->ConvertToPalette());
            }
            auto dest = Make(std::vector<std::uint32_t>(12 * 10, c.background), 12);
            if (c.kind == 0) {
                dest->DrawImage(source.get(), 3, 2, Rect(1, 1, 7, 5), c.color, c.mode);
            } else {
                // The fast stretch enlarges 8 by 6 to 11 by 9, and the smooth one shrinks it to 5
                // by 4, so the steps are not whole numbers.
                const Rect destRect = c.kind == 1 ? Rect(0, 0, 11, 9) : Rect(1, 1, 5, 4);
                dest->DrawImageStretched(source.get(), destRect, Rect(0, 0, 8, 6), Rect(0, 0, 12, 10), c.color, c.mode,
                                         c.kind == 1);
            }
            results[palettised ? 1 : 0] = Pixels(*dest);
        }
        EXPECT_EQ(results[0], results[1]) << c.name;
        // Equality alone would also hold if neither form had drawn.
        EXPECT_NE(results[0], std::vector<std::uint32_t>(12 * 10, c.background)) << c.name;
    }
}

// Whole pictures several rows high and wider than a kernel's block, in every way a mirrored
// draw can go (the plain copy of an opaque picture, blends onto opaque and translucent
// destinations, additive draws with and without a tint, a palettised source): the same
// pixels as the plain draw of the picture flipped beforehand.
TEST_F(MemoryImageBlitsTest, MirroredPicturesMatchTheFlippedPictureDrawnPlainly) {
    constexpr std::int32_t kWidth = 37;
    constexpr std::int32_t kHeight = 5;
    std::uint32_t seed = 3;
    // A small fixed generator whose products wrap modulo 2^32, as unsigned arithmetic does, so the
    // pictures are the same in each run.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    struct Case {
        const char* name;
        bool opaqueSource;
        bool palettised;
        Color color;
        std::int32_t mode;
        std::uint32_t destAlpha;
    };
    const Case cases[] = {
        {"copy", true, false, gWhiteColor, 0, 0xFF000000u},
        {"onto opaque", false, false, gWhiteColor, 0, 0xFF000000u},
        {"tinted onto translucent", false, false, Color(200, 100, 50, 180), 0, 0x80000000u},
        {"additive", false, false, gWhiteColor, 1, 0xFF000000u},
        {"additive tinted", false, false, Color(90, 255, 30, 200), 1, 0xFF000000u},
        {"palettised", false, true, gWhiteColor, 0, 0xFF000000u},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        for (std::uint32_t& p : pixels) {
            // One in four choices is clear and one opaque; the other two are partial, so runs of
            // each kind are short and begin at odd places.
            const std::uint32_t alpha =
                c.opaqueSource ? 255u : std::array<std::uint32_t, 4>{0, 255, 90, 200}[next() % 4];
            // The palettised case draws from 7 colours and 4 alphas, at most 28 different words,
            // so the conversion below can succeed.
            p = (alpha << 24) | ((c.palettised ? next() % 7 * 0x112233u : next()) & 0xFFFFFFu);
        }
        std::vector<std::uint32_t> flipped(pixels.size());
        // Column x goes to column 36 - x of the same row; the rows keep their order, since a
        // mirrored draw flips from left to right only.
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x)
                flipped[static_cast<std::size_t>(y * kWidth + kWidth - 1 - x)] =
                    pixels[static_cast<std::size_t>(y * kWidth + x)];
        std::vector<std::uint32_t> background(50 * 8);
        for (std::uint32_t& p : background)
            p = c.destAlpha | (next() & 0xFFFFFFu);
        auto source = Make(pixels, kWidth);
        auto mirror = Make(flipped, kWidth);
        if (c.palettised) {
            ASSERT_TRUE(source->ConvertToPalette()) << c.name;
            ASSERT_TRUE(mirror->ConvertToPalette()) << c.name;
        }
        auto a = Make(background, 50);
        auto b = Make(background, 50);
        // Columns 3..32 of rows 1..4; flipped, the same pixels are columns 4..33.
        a->DrawImageMirrored(source.get(), 7, 2, Rect(3, 1, 30, 4), c.color, c.mode);
        b->DrawImage(mirror.get(), 7, 2, Rect(kWidth - 3 - 30, 1, 30, 4), c.color, c.mode);
        EXPECT_EQ(Pixels(*a), Pixels(*b)) << c.name;
        // Shows that the matching pictures are not simply two untouched backgrounds.
        EXPECT_NE(Pixels(*a), background) << c.name;
    }
}

TEST_F(MemoryImageBlitsTest, MirroredDrawsShowTheSourceFlipped) {
    // Opaque, partial and clear words in an order that differs from its own reverse, so a draw
    // that forgot to flip would be noticed.
    const std::vector<std::uint32_t> row = {0xFF110000u, 0x80002200u, 0x00FFFFFFu,
                                            0xC0000033u, 0xFF445566u, 0x40778899u};
    std::vector<std::uint32_t> flipped(row.rbegin(), row.rend());
    struct Case {
        const char* name;
        Color color;
        std::int32_t mode;
        std::uint32_t background;
    };
    const Case cases[] = {
        {"runs", gWhiteColor, 0, 0xFF204060u},
        {"composite", Color(200, 100, 50, 180), 0, 0x80204060u},
        {"additive", gWhiteColor, 1, 0xFF204060u},
    };
    for (const Case& c : cases) {
        // Whole-pixel: the mirrored draw of (1, 0, 4, 1) equals the plain draw of the
        // same columns flipped.
        auto source = Make(row, 6);
        auto mirror = Make(flipped, 6);
        auto a = Make(std::vector<std::uint32_t>(8, c.background), 8);
        auto b = Make(std::vector<std::uint32_t>(8, c.background), 8);
        // The same rectangle serves both draws because it lies in the middle: columns 1 to 4 of 6
        // flip onto columns 1 to 4. The mirrored draw shows words 4, 3, 2 and 1 from left to
        // right.
        a->DrawImageMirrored(source.get(), 2, 0, Rect(1, 0, 4, 1), c.color, c.mode);
        b->DrawImage(mirror.get(), 2, 0, Rect(1, 0, 4, 1), c.color, c.mode);
        EXPECT_EQ(Pixels(*a), Pixels(*b)) << c.name;
        EXPECT_NE(Pixels(*a), std::vector<std::uint32_t>(8, c.background)) << c.name;
    }
    // Stretched at equal size and cut on the right by the clip: the visible left part
    // shows the source's right end flipped.
    for (const bool fast : {true, false}) {
        auto source = Make({0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}, 4);
        auto dest = Make(std::vector<std::uint32_t>(10, 0xFF000000u), 10);
        // The destination covers columns 5 to 8, but the clip ends before column 7, so two pixels
        // remain visible. Flipped, the row reads 4, 3, 2, 1, so these come from the words 4 and 3.
        dest->DrawImageStretchedMirrored(source.get(), Rect(5, 0, 4, 1), Rect(0, 0, 4, 1), Rect(0, 0, 7, 1),
                                         gWhiteColor, 0, fast);
        // The blend cuts 4 * 255 >> 8 down to 3 and 3 * 255 >> 8 down to 2; column 7 lies outside
        // the clip and stays black.
        const std::vector<std::uint32_t> result = Pixels(*dest);
        // Opaque over opaque: (s * 255) >> 8 in either rounding.
        EXPECT_EQ(result[5], 0xFF000003u) << fast;
        EXPECT_EQ(result[6], 0xFF000002u) << fast;
        EXPECT_EQ(result[7], 0xFF000000u) << fast;
        EXPECT_TRUE(source->mDrawnFlag);
    }
}

// Clipping the destination must shorten the source by the same share, in fractions of a pixel
// where needed, or the visible part would be shown at another scale.
TEST_F(MemoryImageBlitsTest, ClipStretchRects) {
    struct Case {
        const char* name;
        Rect source, clip, dest;
        bool result;
        DoubleRect expectedSource, expectedSourceMirrored;
        Rect expectedDest;
    };
    // Cut on the right, 10 of 20 destination columns remain, so 5 of 10 source columns do: from 2
    // in the plain form, and from 2 + 5 = 7 in the mirrored form, whose left half shows the
    // source's right half. Cut by 4 of 16 on the left and top, the source loses 2 of 8 each way;
    // mirrored, the lost columns are those on its right, so x stays 0.
    const Case cases[] = {
        {"inside", Rect(0, 0, 10, 10), Rect(0, 0, 100, 100), Rect(5, 5, 20, 20), true, DoubleRect(0, 0, 10, 10),
         DoubleRect(0, 0, 10, 10), Rect(5, 5, 20, 20)},
        {"cut on the right", Rect(2, 0, 10, 10), Rect(0, 0, 15, 100), Rect(5, 0, 20, 20), true, DoubleRect(2, 0, 5, 10),
         DoubleRect(7, 0, 5, 10), Rect(5, 0, 10, 20)},
        {"cut on the left and top", Rect(0, 0, 8, 8), Rect(6, 4, 100, 100), Rect(2, 0, 16, 16), true,
         DoubleRect(2, 2, 6, 6), DoubleRect(0, 2, 6, 6), Rect(6, 4, 12, 12)},
        {"outside the clip", Rect(0, 0, 8, 8), Rect(0, 0, 10, 10), Rect(20, 20, 8, 8), false, DoubleRect(),
         DoubleRect(), Rect()},
        {"negative width", Rect(0, 0, 8, 8), Rect(0, 0, 10, 10), Rect(5, 0, -4, 8), false, DoubleRect(), DoubleRect(),
         Rect()},
    };
    for (const Case& c : cases) {
        for (const bool mirrored : {false, true}) {
            DoubleRect source;
            Rect dest;
            const bool result = mirrored ? MemoryImage::ClipStretchRectsMirrored(c.source, c.clip, c.dest, source, dest)
                                         : MemoryImage::ClipStretchRects(c.source, c.clip, c.dest, source, dest);
            ASSERT_EQ(result, c.result) << c.name;
            // After a refusal the two output rectangles have no defined contents for the caller
            // and are not looked at.
            if (!result) {
                continue;
            }
            const DoubleRect& expected = mirrored ? c.expectedSourceMirrored : c.expectedSource;
            EXPECT_DOUBLE_EQ(source.mX, expected.mX) << c.name;
            EXPECT_DOUBLE_EQ(source.mY, expected.mY) << c.name;
            EXPECT_DOUBLE_EQ(source.mWidth, expected.mWidth) << c.name;
            EXPECT_DOUBLE_EQ(source.mHeight, expected.mHeight) << c.name;
            EXPECT_EQ(Orvel::Test::RecordingImage::Text(dest), Orvel::Test::RecordingImage::Text(c.expectedDest))
                << c.name;
        }
    }
}

// At equal size each step is one source pixel, so the stretch must neither shift nor mix. It still
// goes through the blend: word 5 is 555555 and arrives as 85 * 255 >> 8 = 84, or 545454.
TEST_F(MemoryImageBlitsTest, FastStretchOfEqualSizeCopiesPixelForPixel) {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 16; ++i) {
        pixels.push_back(0xFF000000u | (i * 0x111111u));
    }
    auto source = Make(pixels, 4);
    auto dest = Make(std::vector<std::uint32_t>(8 * 8, 0xFF000000u), 8);
    dest->DrawImageStretched(source.get(), Rect(5, 5, 2, 2), Rect(1, 1, 2, 2), Rect(0, 0, 8, 8), gWhiteColor, 0, true);
    // Opaque over opaque in split rounding: each channel (s * 255) >> 8.
    auto expected = [](std::uint32_t s) {
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            out |= ((((s >> shift) & 0xFF) * 255) >> 8) << shift;
        }
        return out;
    };
    const std::vector<std::uint32_t> result = Pixels(*dest);
    EXPECT_EQ(result[5 * 8 + 5], expected(pixels[1 * 4 + 1]));
    EXPECT_EQ(result[5 * 8 + 6], expected(pixels[1 * 4 + 2]));
    EXPECT_EQ(result[6 * 8 + 5], expected(pixels[2 * 4 + 1]));
    EXPECT_EQ(result[6 * 8 + 6], expected(pixels[2 * 4 + 2]));
    // Checks the helper itself against a value worked by hand: FF, 80 and 40 become FE, 7F and 3F.
    EXPECT_EQ(expected(0xFFFF8040u), 0xFFFE7F3Fu);
    // A tint stops the fast stretch.
    auto untouched = Make(std::vector<std::uint32_t>(4, 0xFF000000u), 2);
    untouched->DrawImageStretched(source.get(), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2),
                                  Color(255, 255, 255, 254), 0, true);
    // Alpha 254 is just one step from plain white, yet already a tint, and the fast stretch then
    // draws nothing.
    EXPECT_EQ(Pixels(*untouched), std::vector<std::uint32_t>(4, 0xFF000000u));
}

// The fast stretch pixel by pixel: the column and row positions summed in doubles from the
// clipped source rectangle, each sample composited at its own alpha.
std::vector<std::uint32_t> FastStretchByPositions(const std::vector<std::uint32_t>& sourcePixels,
                                                  std::int32_t sourceWidth, std::vector<std::uint32_t> dest,
                                                  std::int32_t destWidth, const Rect& e, const DoubleRect& t) {
    // Source pixels per destination pixel. For 55 columns onto 22 the step is 2.5, and the samples
    // are columns 0, 2, 5, 7, 10 and so on, the position being cut down each time.
    const double sx = t.mWidth / e.mWidth;
    const double sy = t.mHeight / e.mHeight;
    double rowPosition = t.mY;
    // The position is summed, not multiplied out from the index: the two can round differently in
    // doubles, which may pick another pixel for fractional steps.
    for (std::int32_t i = 0; i < e.mHeight; ++i, rowPosition += sy) {
        double column = t.mX;
        for (std::int32_t j = 0; j < e.mWidth; ++j, column += sx) {
            const std::uint32_t word = sourcePixels[static_cast<std::size_t>(
                static_cast<std::int32_t>(rowPosition) * sourceWidth + static_cast<std::int32_t>(column))];
            std::uint32_t& d = dest[static_cast<std::size_t>((e.mY + i) * destWidth + e.mX + j)];
            // A sample with zero alpha leaves the destination word as it is, alpha included.
            if ((word >> 24) != 0) {
                d = PixelBlend::CompositeSplit(d, word, word >> 24);
            }
        }
    }
    return dest;
}

// Whole steps (1, 2 and 4 source pixels a pixel, which the kernels take straight from the
// row) and others (3, fractional), odd sizes, clipped on every side and reaching the source's
// right edge, over opaque and translucent destinations: the pixels of the steps above.
TEST_F(MemoryImageBlitsTest, FastStretchMatchesThePositionsPixelByPixel) {
    struct Case {
        const char* name;
        std::int32_t sourceWidth;
        std::int32_t sourceHeight;
        Rect source;
        Rect dest;
        Rect clip;
    };
    // In the case at the right edge, the samples are columns 6, 10 and so on up to 34 of a last
    // row 37 wide. Only two words follow the last sample, less than a whole step, so reading in
    // full blocks of four would leave the picture.
    const Case cases[] = {
        {"4:1 whole", 128, 12, Rect(0, 0, 128, 12), Rect(0, 0, 32, 3), Rect(0, 0, 40, 12)},
        {"4:1 odd size", 61, 9, Rect(3, 1, 52, 8), Rect(2, 1, 13, 2), Rect(0, 0, 40, 12)},
        {"4:1 to the right edge of the last row", 37, 4, Rect(6, 3, 32, 1), Rect(0, 2, 8, 1), Rect(0, 0, 40, 12)},
        {"4:1 clipped", 160, 20, Rect(0, 0, 160, 20), Rect(-3, -1, 40, 5), Rect(0, 0, 35, 3)},
        {"2:1 clipped", 70, 10, Rect(1, 0, 66, 10), Rect(4, 2, 33, 5), Rect(6, 3, 25, 12)},
        {"1:1 clipped", 45, 6, Rect(0, 0, 45, 6), Rect(-2, 1, 45, 6), Rect(0, 0, 40, 5)},
        {"3:1", 63, 6, Rect(0, 0, 63, 6), Rect(1, 1, 21, 2), Rect(0, 0, 40, 12)},
        {"5:2", 55, 7, Rect(0, 0, 55, 7), Rect(0, 0, 22, 3), Rect(0, 0, 40, 12)},
    };
    std::uint32_t seed = 11;
    // Drops the low 8 bits, which repeat after short periods in a generator of this kind and would
    // make the choices by remainder regular.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> sourcePixels(static_cast<std::size_t>(c.sourceWidth * c.sourceHeight));
        for (std::uint32_t& p : sourcePixels) {
            // A third of the pixels each is clear, opaque or of random alpha, so the skipping,
            // copying and mixing of samples all occur.
            const std::uint32_t alphas[] = {0x00u, 0xFFu, next() & 0xFFu};
            p = (alphas[next() % 3] << 24) | (next() & 0xFFFFFFu);
        }
        for (const std::uint32_t background : {0xFF204060u, 0x80204060u}) {
            const std::vector<std::uint32_t> destPixels(40 * 12, background);
            auto source = Make(sourcePixels, c.sourceWidth);
            auto dest = Make(destPixels, 40);
            dest->DrawImageStretched(source.get(), c.dest, c.source, c.clip, gWhiteColor, 0, true);
            // The reference gets its rectangles from the engine's own clipping, which has its own
            // test above; what is compared here is the sampling and the blend.
            DoubleRect t;
            Rect e;
            ASSERT_TRUE(MemoryImage::ClipStretchRects(c.source, c.clip, c.dest, t, e)) << c.name;
            EXPECT_EQ(Pixels(*dest), FastStretchByPositions(sourcePixels, c.sourceWidth, destPixels, 40, e, t))
                << c.name << " over " << std::hex << background;
        }
    }
}

// When enlarging, n destination pixels span the source from its first to its last pixel centre.
// For 2 onto 4 the step is (2 - 1) / (4 - 1) = 1/3, so the samples lie at 0, 1/3, 2/3 and 1, and
// the corners are pure source colours.
TEST_F(MemoryImageBlitsTest, SmoothStretchMapsTheEdgesOntoTheEdges) {
    auto source = Make({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}, 2);
    auto dest = Make(std::vector<std::uint32_t>(16, 0u), 4);
    dest->DrawImageStretched(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), gWhiteColor, 0, false);
    const std::vector<std::uint32_t> result = Pixels(*dest);
    // A full cell of 255 comes out as 255, then composites as (255 * 255) >> 8 = 254.
    EXPECT_EQ(result[0], 0xFFFE0000u);
    EXPECT_EQ(result[3], 0xFF00FE00u);
    EXPECT_EQ(result[12], 0xFF0000FEu);
    EXPECT_EQ(result[15], 0xFFFEFEFEu);
    // In between the colours mix.
    EXPECT_NE(result[1], result[0]);
    // Green is missing from the top left source pixel and can only have come from its right-hand
    // neighbour.
    EXPECT_NE(result[1] & 0xFF00u, 0u);
}

TEST_F(MemoryImageBlitsTest, SmoothStretchOfTheWholeImageStaysInsideTheSource) {
    // Enlarging a whole image reads the right-hand neighbour of the last column; it must
    // be the last column again, not the next row or the words after the buffer.
    const std::vector<std::uint32_t> rows = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u,
                                             0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    auto source = Make(rows, 3);
    // Small enlargements sample furthest to the right, past the buffer's guard word.
    for (const std::int32_t size : {4, 5, 7}) {
        auto dest = Make(std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0u), size);
        dest->DrawImageStretched(source.get(), Rect(0, 0, size, size), Rect(0, 0, 3, 3), Rect(0, 0, size, size),
                                 gWhiteColor, 0, false);
        const std::vector<std::uint32_t> result = Pixels(*dest);
        for (std::int32_t y = 0; y < size; ++y) {
            // Each source row has a single colour, so the right end must equal the left. A
            // neighbour taken from the next row would mix in another colour there.
            EXPECT_EQ(result[y * size + size - 1], result[y * size]) << size << " row " << y;
        }
        EXPECT_EQ(result.back(), 0xFF0000FEu) << size;
    }
}

TEST_F(MemoryImageBlitsTest, SmoothShrinkAveragesAndStretchOutsideTheClipDrawsNothing) {
    // Both rows are red on the left and blue on the right, so shrinking to one pixel mixes the two
    // in equal parts.
    auto source = Make({0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu}, 2);
    auto dest = Make({0xFF000000u, 0xFF000000u}, 2);
    dest->DrawImageStretched(source.get(), Rect(0, 0, 1, 1), Rect(0, 0, 2, 2), Rect(0, 0, 2, 1), gWhiteColor, 0, false);
    const std::uint32_t mixed = Pixels(*dest)[0];
    EXPECT_EQ(mixed >> 24, 0xFFu);
    // The average of 255 and 0 is cut to 127, and the blend cuts it again to 127 * 255 >> 8 = 126,
    // which the tolerance of 1 allows.
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 127, 1);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 1);

    for (const bool fast : {false, true}) {
        auto untouched = Make({0xFF000000u, 0xFF000000u}, 2);
        // The destination starts at (5,5), while the clip covers 2 by 1 pixels at the origin, so
        // nothing is left to draw in either kind of stretch.
        untouched->DrawImageStretched(source.get(), Rect(5, 5, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 2, 1), gWhiteColor,
                                      0, fast);
        EXPECT_EQ(Pixels(*untouched), (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u}));
        EXPECT_TRUE(source->mDrawnFlag);
    }
}

// The smooth stretch as two whole tables, step by step, with the bounds the engine keeps
// (sampled columns and table rows held inside, cell channels at most 255). The engine
// streams the same passes through a few rows; the two must agree bit for bit.
std::vector<std::uint32_t> SmoothStretchByTables(const std::vector<std::uint32_t>& sourcePixels,
                                                 std::int32_t sourceWidth, std::int32_t sourceHeight,
                                                 std::vector<std::uint32_t> destPixels, std::int32_t destWidth,
                                                 const Rect& e, const DoubleRect& t) {
    // The whole source pixels touched by the fractional rectangle. From x 2.5 with width 3 the
    // first column is 2 and the count is ceil(0.5 + 3) = 4, because both end columns are used in
    // part.
    std::int32_t gx = static_cast<std::int32_t>(std::floor(t.mX));
    std::int32_t gy = static_cast<std::int32_t>(std::floor(t.mY));
    std::int32_t cw = static_cast<std::int32_t>(std::ceil(t.mX - gx + t.mWidth));
    std::int32_t ch = static_cast<std::int32_t>(std::ceil(t.mY - gy + t.mHeight));
    // Holds the range inside the picture, and the check below gives up when nothing remains, so
    // the table is never built with a size below one.
    gx = std::max(gx, 0);
    gy = std::max(gy, 0);
    cw = std::min(cw, sourceWidth - gx);
    ch = std::min(ch, sourceHeight - gy);
    if (cw < 1 || ch < 1) {
        return destPixels;
    }
    const std::int32_t w = e.mWidth;
    const std::int32_t h = e.mHeight;
    // Picture cells run from 1 to w. The spare cells around them take the shares of source pixels
    // that lie partly outside the rectangle and are never shown.
    const std::int32_t cells = w + 4;
    auto channel = [](std::uint32_t word, int c) { return (word >> (8 * c)) & 0xFFu; };
    auto word = [&](std::int32_t x, std::int32_t y) {
        return sourcePixels[static_cast<std::size_t>(y * sourceWidth + x)];
    };
    // rowTable[r][cell][channel], channels blue, green, red, alpha.
    std::vector<std::vector<std::array<std::uint32_t, 4>>> rowTable(
        static_cast<std::size_t>(ch), std::vector<std::array<std::uint32_t, 4>>(static_cast<std::size_t>(cells)));
    for (std::int32_t r = 0; r < ch; ++r) {
        auto& row = rowTable[static_cast<std::size_t>(r)];
        // The first pass works along the rows. Shrinking, or keeping the size, spreads each source
        // pixel over the cells it covers; enlarging instead blends two neighbours for each cell.
        if (w <= t.mWidth) {
            // The part of a cell that one source column covers, at most 1. The offset k puts the
            // rectangle's left edge at cell 1: with x 2.5 and l 0.5, column 2 starts at 0.75, so
            // half of it falls into spare cell 0.
            const double l = w / t.mWidth;
            const double k = (gx - t.mX) * l + 1;
            for (std::int32_t i = 0; i < cw; ++i) {
                const double pos = l * i + k;
                const std::int32_t a = static_cast<std::int32_t>(pos);
                const std::int32_t b = static_cast<std::int32_t>(pos + l);
                // Stops one short of the last cell, because a split pixel also writes to the cell
                // after this one.
                const std::int32_t cell = std::clamp(a, 0, cells - 2);
                const std::uint32_t source = word(gx + i, gy + r);
                for (int c = 0; c < 4; ++c) {
                    // A pixel that stays within one cell gives it its full weight; one that
                    // crosses a border is divided at b between two cells. As l is at most 1, it
                    // can never reach a third.
                    if (a == b) {
                        row[static_cast<std::size_t>(cell)][c] +=
                            channel(source, c) * static_cast<std::uint32_t>(l * 257);
                    } else {
                        row[static_cast<std::size_t>(cell)][c] +=
                            channel(source, c) * static_cast<std::uint32_t>((b - pos) * 257);
                        row[static_cast<std::size_t>(cell) + 1][c] +=
                            channel(source, c) * static_cast<std::uint32_t>((pos + l - b) * 257);
                    }
                }
            }
        } else {
            // Maps the first and last cell onto the first and last source column. With a single
            // cell there is no such distance, and w - 1 would be a division by zero.
            const double step = w == 1 ? t.mWidth / w : (t.mWidth - 1) / (w - 1);
            for (std::int32_t i = 1; i <= w; ++i) {
                const double j = (i - 1) * step + t.mX;
                const std::int32_t whole = static_cast<std::int32_t>(j);
                const std::uint32_t u = static_cast<std::uint32_t>((1 - (j - whole)) * 257);
                // Neighbours are held inside the whole picture, not the drawn rectangle, so the
                // last column of the picture blends with itself instead of a word from the next
                // row.
                const std::uint32_t left = word(std::clamp(whole, 0, sourceWidth - 1), gy + r);
                const std::uint32_t right = word(std::clamp(whole + 1, 0, sourceWidth - 1), gy + r);
                for (int c = 0; c < 4; ++c) {
                    // The two weights add up to 257 here and to 256 in the column pass, so a full
                    // channel ends as 255 * 257 * 256 >> 16 = 255. The product stays below 2^24
                    // and fits the 32-bit cells.
                    row[static_cast<std::size_t>(i)][c] = channel(left, c) * u + channel(right, c) * (257 - u);
                }
            }
        }
    }
    std::vector<std::vector<std::array<std::uint32_t, 4>>> columnTable(
        static_cast<std::size_t>(h + 4), std::vector<std::array<std::uint32_t, 4>>(static_cast<std::size_t>(cells)));
    // Adds one weighted row of the first table to a row of the second; several source rows can
    // fall on the same target, so it must add and not overwrite. The target is held inside the
    // spare rows.
    auto addRow = [&](std::int32_t target, std::int32_t r, std::uint32_t weight) {
        auto& out = columnTable[static_cast<std::size_t>(std::clamp(target, 0, h + 3))];
        for (std::int32_t cell = 0; cell < cells; ++cell)
            for (int c = 0; c < 4; ++c)
                out[static_cast<std::size_t>(cell)][c] +=
                    rowTable[static_cast<std::size_t>(r)][static_cast<std::size_t>(cell)][c] * weight;
    };
    // The second pass treats the rows as the first did the columns, with weights out of 256 and
    // picture rows from 1 to h.
    if (h <= t.mHeight) {
        const double l = h / t.mHeight;
        const double k = (gy - t.mY) * l + 1;
        for (std::int32_t r = 0; r < ch; ++r) {
            const double pos = l * r + k;
            const std::int32_t a = static_cast<std::int32_t>(std::floor(pos));
            const std::int32_t b = static_cast<std::int32_t>(std::floor(pos + l));
            if (a == b) {
                addRow(a, r, static_cast<std::uint32_t>(l * 256));
            } else {
                addRow(a, r, static_cast<std::uint32_t>((b - pos) * 256));
                addRow(b, r, static_cast<std::uint32_t>((pos + l - b) * 256));
            }
        }
    } else {
        const double step = h == 1 ? t.mHeight / h : (t.mHeight - 1) / (h - 1);
        for (std::int32_t i = 1; i <= h; ++i) {
            // Counted from the first sampled row, as the row table starts there, so only the
            // fraction of the top edge is added. The column pass above uses positions in the whole
            // picture instead.
            const double at = (i - 1) * step + (t.mY - std::trunc(t.mY));
            const std::int32_t r = static_cast<std::int32_t>(at);
            const std::uint32_t u = static_cast<std::uint32_t>((1 - (at - r)) * 256);
            // Both rows are held at the last sampled one, which then takes the full weight of 256
            // instead of running past the table.
            addRow(i, std::min(r, ch - 1), u);
            addRow(i, std::min(r + 1, ch - 1), 256 - u);
        }
    }
    // Reads the cells from (1,1) on, leaving out the spare ones, and blends each onto the
    // destination at the clipped rectangle's place.
    for (std::int32_t i = 0; i < h; ++i) {
        for (std::int32_t j = 0; j < w; ++j) {
            const auto& cell = columnTable[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j + 1)];
            // Shifting by 16 removes the two weights of about 2^8 each. A cell whose alpha falls
            // to zero leaves its destination pixel alone.
            const std::uint32_t a = std::min(cell[3] >> 16, 255u);
            if (a == 0) {
                continue;
            }
            std::uint32_t& d = destPixels[static_cast<std::size_t>((e.mY + i) * destWidth + e.mX + j)];
            const std::uint32_t da = d >> 24;
            // Alpha grows by the share still missing: 128 under a cell of 128 becomes 128 + 127 *
            // 128 / 255 = 191. It can reach 255 but never pass it.
            std::uint32_t out = (da + (255 - da) * a / 255) << 24;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t value = std::min(cell[static_cast<std::size_t>(c)] >> 16, 255u);
                // The two products are cut down one by one before they are added. Adding first
                // could give a result one higher and would no longer match bit for bit.
                out |= (((channel(d, c) * (256 - a)) >> 8) + ((value * a) >> 8)) << (8 * c);
            }
            d = out;
        }
    }
    return destPixels;
}

TEST_F(MemoryImageBlitsTest, SmoothStretchMatchesTheTwoTablePasses) {
    std::mt19937 random(20261214);
    // Both bounds are included, so pick(0, sw - 1) is a valid column and pick(1, n) is never zero.
    auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    constexpr std::int32_t kCanvas = 40;
    for (std::int32_t round = 0; round < 400; ++round) {
        const std::int32_t sw = pick(1, 14);
        const std::int32_t sh = pick(1, 14);
        std::vector<std::uint32_t> sourcePixels(static_cast<std::size_t>(sw * sh));
        for (std::uint32_t& p : sourcePixels) {
            const std::uint32_t alphas[] = {0u, 255u, static_cast<std::uint32_t>(pick(1, 254))};
            p = (alphas[pick(0, 2)] << 24) | (static_cast<std::uint32_t>(random()) & 0xFFFFFFu);
        }
        std::vector<std::uint32_t> destPixels(kCanvas * kCanvas);
        // The destination's alpha is random as well, so the blend meets opaque, clear and
        // translucent backgrounds.
        for (std::uint32_t& p : destPixels) {
            p = static_cast<std::uint32_t>(random());
        }
        const std::int32_t sx = pick(0, sw - 1);
        const std::int32_t sy = pick(0, sh - 1);
        // Width and height are drawn from what is left after the corner, so the rectangle always
        // lies inside the picture.
        const Rect sourceRect(sx, sy, pick(1, sw - sx), pick(1, sh - sy));
        // Half the draws shrink in each direction, half enlarge.
        const auto size = [&](std::int32_t sourceSize) { return pick(0, 1) == 0 ? pick(1, sourceSize) : pick(1, 36); };
        // May start up to 5 pixels before the canvas or reach past it, so the clip often cuts it
        // and leaves a source rectangle with fractions.
        const Rect destRect(pick(-5, 30), pick(-5, 30), size(sourceRect.mWidth), size(sourceRect.mHeight));
        const std::int32_t cx = pick(0, 30);
        const std::int32_t cy = pick(0, 30);
        // The clip itself never leaves the canvas, which keeps the reference's unchecked indexing
        // inside its list.
        const Rect clip(cx, cy, pick(1, kCanvas - cx), pick(1, kCanvas - cy));
        DoubleRect t;
        Rect e;
        // Rounds in which the destination misses the clip have nothing to compare and are passed
        // over.
        if (!MemoryImage::ClipStretchRects(sourceRect, clip, destRect, t, e)) {
            continue;
        }
        auto source = Make(sourcePixels, sw);
        auto dest = Make(destPixels, kCanvas);
        // Calls the smooth pass directly with the clipped rectangles, so engine and reference
        // start from the very same fractions.
        dest->StretchBltSmooth(*source, e, t, gWhiteColor, 0);
        // Stops at the first difference and prints the sizes and rectangles of that round, enough
        // to trace it through the tables by hand.
        ASSERT_EQ(Pixels(*dest), SmoothStretchByTables(sourcePixels, sw, sh, destPixels, kCanvas, e, t))
            << "round " << round << ": source " << sw << "x" << sh << " (" << sourceRect.mX << "," << sourceRect.mY
            << " " << sourceRect.mWidth << "x" << sourceRect.mHeight << ") to (" << e.mX << "," << e.mY << " "
            << e.mWidth << "x" << e.mHeight << ")";
    }
}

} // namespace
} // namespace Orvel::Test
