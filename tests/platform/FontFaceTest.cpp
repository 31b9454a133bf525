/*
 * Checks how a font face is found, measured and drawn. Open takes a family, a pixel size and style
 * flags, and falls back to DejaVu Sans for an unknown family, so the tests need the DejaVu fonts
 * installed. RenderString draws into a buffer the caller owns, one coverage byte per pixel, row
 * after row, with a pen position and a baseline row. The drawing tests measure with the same face
 * to know which pixels to look at.
 */
#include "platform/FontFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

TEST(FontFaceTest, PointsToPixels) {
    struct Case {
        std::int32_t points;
        std::int32_t dpi;
        std::int32_t pixels;
    };
    // A point is 1/72 inch, so pixels are points * dpi / 72, rounded to the nearest: 10 * 96 / 72
    // is 13.33 and gives 13, 11 * 96 / 72 is 14.67 and gives 15.
    const Case cases[] = {{12, 96, 16}, {12, 120, 20}, {9, 96, 12}, {10, 96, 13}, {11, 96, 15}, {0, 96, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FontFace::PointsToPixels(c.points, c.dpi), c.pixels) << c.points << " pt at " << c.dpi;
}

TEST(FontFaceTest, UnknownFamilyFallsBackToDejaVuSans) {
    for (const char* family : {"Arial", "Tahoma", "", "No Such Face 123"}) {
        auto face = FontFace::Open(family, 16, false, false, false);
        ASSERT_NE(face, nullptr) << family;
        // The face reports the family really opened, not the one asked for.
        EXPECT_EQ(face->GetFamilyName(), "DejaVu Sans") << family;
        // DejaVu Sans: ascender 1901 and descender 483 of 2048 units, rounded up at 16 px.
        EXPECT_EQ(face->GetAscent(), 15);
        // 1901 * 16 / 2048 is 14.85 and 483 * 16 / 2048 is 3.77; the height is the sum of the two
        // rounded values.
        EXPECT_EQ(face->GetDescent(), 4);
        EXPECT_EQ(face->GetHeight(), 19);
    }
}

TEST(FontFaceTest, InstalledFamilyIsUsed) {
    // The name is given in lower case to show that matching ignores case.
    auto mono = FontFace::Open("dejavu sans mono", 16, false, false, false);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->GetFamilyName(), "DejaVu Sans Mono");
    EXPECT_EQ(mono->GetAdvance(u'i'), mono->GetAdvance(u'W'));
    EXPECT_EQ(mono->MeasureString(u"iW"), 2 * mono->GetAdvance(u'i'));
}

TEST(FontFaceTest, BoldIsWiderThanRegular) {
    auto regular = FontFace::Open("DejaVu Sans", 16, false, false, false);
    auto bold = FontFace::Open("DejaVu Sans", 16, true, false, false);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    EXPECT_GT(bold->MeasureString(u"Hello world"), regular->MeasureString(u"Hello world"));
}

TEST(FontFaceTest, RendersCoverageOnTheBaseline) {
    auto face = FontFace::Open("DejaVu Sans", 16, false, false, false);
    ASSERT_NE(face, nullptr);
    const std::int32_t width = 20;
    const std::int32_t height = face->GetHeight();
    std::vector<std::uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    face->RenderString(u"I", coverage, width, height, 2, face->GetAscent());

    // The capital I is a solid bar: full coverage in the middle of its stem, from the cap
    // height down to the baseline, and nothing below the baseline.
    const GlyphCoverage& glyph = face->RenderGlyph(u'I');
    ASSERT_GT(glyph.width, 0);
    // Pen position 2, plus the glyph's left offset, plus half its width.
    const std::int32_t stemX = 2 + glyph.left + glyph.width / 2;
    EXPECT_EQ(coverage[static_cast<size_t>(face->GetAscent() - 1) * width + stemX], 255);
    // The glyph's first row is the ascent minus glyph.top; this looks one row further down.
    EXPECT_EQ(coverage[static_cast<size_t>(face->GetAscent() - glyph.top + 1) * width + stemX], 255);
    for (std::int32_t y = face->GetAscent(); y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            EXPECT_EQ(coverage[static_cast<size_t>(y) * width + x], 0) << x << "," << y;
    EXPECT_EQ(coverage[0], 0);
}

TEST(FontFaceTest, UnderlineCoversTheAdvanceBelowTheBaseline) {
    auto face = FontFace::Open("DejaVu Sans", 16, false, false, true);
    ASSERT_NE(face, nullptr);
    const std::int32_t width = 40;
    const std::int32_t height = face->GetHeight();
    std::vector<std::uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    // Spaces leave no ink of their own, so any coverage comes from the underline.
    face->RenderString(u"  ", coverage, width, height, 0, face->GetAscent());
    const std::int32_t advance = face->MeasureString(u"  ");
    std::int32_t coveredRows = 0;
    // A row counts if it is covered from the first pixel to advance - 1 and clear at advance. The
    // buffer has to be wider than the advance for that last read.
    for (std::int32_t y = face->GetAscent(); y < height; ++y)
        coveredRows += coverage[static_cast<size_t>(y) * width] == 255 &&
                       coverage[static_cast<size_t>(y) * width + advance - 1] == 255 &&
                       coverage[static_cast<size_t>(y) * width + advance] == 0;
    EXPECT_GE(coveredRows, 1);
}

TEST(FontFaceTest, ClipsAtTheBufferEdges) {
    auto face = FontFace::Open("DejaVu Sans", 32, false, false, false);
    ASSERT_NE(face, nullptr);
    std::vector<std::uint8_t> coverage(4 * 4, 0);
    // The first call starts left of the buffer with its baseline below the four rows; the second
    // starts inside and runs out at the top and the right. Some ink must remain, so a glyph that
    // is partly outside is cut, not dropped.
    face->RenderString(u"WWW", coverage, 4, 4, -10, 20);
    face->RenderString(u"WWW", coverage, 4, 4, 2, 2);
    EXPECT_TRUE(std::any_of(coverage.begin(), coverage.end(), [](std::uint8_t v) { return v > 0; }));
}

TEST(FontFaceTest, DuplicateKeepsSizeAndStyle) {
    auto face = FontFace::Open("DejaVu Sans", 20, true, false, false);
    ASSERT_NE(face, nullptr);
    auto copy = face->Duplicate();
    ASSERT_NE(copy, nullptr);
    // Equal height and equal text width show that size and weight were both carried over.
    EXPECT_EQ(copy->GetHeight(), face->GetHeight());
    EXPECT_EQ(copy->MeasureString(u"Bold text"), face->MeasureString(u"Bold text"));
    EXPECT_TRUE(copy->IsBold());
}

} // namespace
} // namespace Orvel::Test
