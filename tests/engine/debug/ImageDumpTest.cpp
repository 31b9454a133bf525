/*
 * Checks the debug image report, the numbering of screenshots and the overlay texts by comparing
 * exact strings and figures. The tests fill images, report rows and clock states by hand and pass
 * them to functions called on the classes themselves, so no test depends on another. Measure turns
 * an image into byte figures, a row carries those figures with size, flags and name, and BuildPage
 * turns the rows into HTML. The time in the page is the one part tested for its form only.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "TimeText.h"
#include "engine/debug/DebugOverlays.h"
#include "engine/debug/ImageDump.h"
#include "engine/debug/ScreenshotSaver.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/PathResolver.h"

namespace Orvel::Test {
namespace {

TEST(ScreenshotSaverTest, NextNumberFollowsTheLargestImageNumber) {
    struct Case {
        std::vector<const char*> names;
        std::int32_t next;
    };
    // Only names that start with a lowercase "image" followed by digits count, so img3 and Image5
    // are passed over and the result is 1. Text after the digits does no harm: image12_old gives
    // 13. A number too large for 32 bits is skipped, leaving image2 to give 3, while 2147483647 is
    // returned as it is because adding one would overflow.
    const Case cases[] = {
        {{}, 1},
        {{"shot.png", "img3.png", "Image5.png"}, 1},
        {{"image1.png", "image7.png"}, 8},
        {{"image12_old.png", "image3.png"}, 13},
        {{"image.png", "image-4.png"}, 1},
        {{"image99999999999999999999.png", "image2.png"}, 3},
        {{"image2147483647.png"}, 2147483647},
    };
    for (const Case& c : cases) {
        std::vector<Platform::FolderEntry> entries;
        for (const char* name : c.names)
            entries.push_back({name, false, 0});
        // The first name labels a failure; the empty list needs its own label because front() must
        // not be called on an empty vector.
        EXPECT_EQ(ScreenshotSaver::NextNumber(entries), c.next) << (c.names.empty() ? "" : c.names.front());
    }
}

TEST(ImageDumpTest, FiguresOfEachForm) {
    // 10 x 4 is 40 pixels. The indices take one byte each, 40, and the colour table takes 256 x 4
    // = 1024, and both are counted in the palette figure.
    MemoryImage palettised;
    palettised.InitEmpty(10, 4);
    palettised.mPalette = std::make_unique<std::uint32_t[]>(256);
    palettised.mPaletteIndices = std::make_unique<std::uint8_t[]>(40);
    palettised.mNativeAlpha = std::make_unique<std::uint32_t[]>(256);
    palettised.mRLAlpha = std::make_unique<std::uint8_t[]>(40);
    ImageMemoryFigures f = ImageDump::Measure(palettised);
    EXPECT_EQ(f.bits, 0);
    EXPECT_EQ(f.palette, 40 + 1024);
    // For a palette the native alpha is one 32-bit value per table entry, 256 x 4 = 1024; counting
    // by pixels would give 40 x 4 = 160, the figure the plain image below expects.
    EXPECT_EQ(f.nativeAlpha, 1024) << "a palette form counts the colour table's alpha";
    EXPECT_EQ(f.rlAlpha, 40);
    EXPECT_EQ(f.rlAdditive, 0);
    EXPECT_EQ(f.surface, 0);
    EXPECT_FALSE(f.hasTextureGrid);
    EXPECT_EQ(f.Total(), 40 + 1024 + 1024 + 40);

    MemoryImage plain;
    // The pixels from GetPixels are not used here; the call is made so that there are bits to
    // measure, 10 x 4 x 4 = 160 bytes.
    plain.InitEmpty(10, 4);
    (void)plain.GetPixels();
    plain.mNativeAlpha = std::make_unique<std::uint32_t[]>(40);
    TextureTileGrid grid;
    grid.mTextureMemory = 4096;
    grid.mFormat = 3;
    plain.mTextureGrid = &grid;
    f = ImageDump::Measure(plain);
    EXPECT_EQ(f.bits, 160);
    EXPECT_EQ(f.nativeAlpha, 160);
    EXPECT_TRUE(f.hasTextureGrid);
    EXPECT_EQ(f.texture, 4096);
    // The grid is declared after the image and so is destroyed first; without this the image would
    // hold a dangling pointer during its own destruction.
    plain.mTextureGrid = nullptr;

    ImageDumpRow row;
    row.figures = f;
    row.width = 10;
    row.height = 4;
    const std::string page = ImageDump::BuildPage(std::span(&row, 1), 0);
    // The place for the format name between the two breaks stays empty, and the byte count is
    // grouped in thousands.
    EXPECT_NE(page.find("<TD>Texture<BR><BR>4,096</TD>\r\n"), std::string::npos) << "format 3 has no name";
}

TEST(ImageDumpTest, TextureFormatNames) {
    EXPECT_EQ(ImageDump::TextureFormatName(1), "A8R8G8B8");
    EXPECT_EQ(ImageDump::TextureFormatName(2), "A4R4G4B4");
    EXPECT_EQ(ImageDump::TextureFormatName(4), "R5G6B5");
    EXPECT_EQ(ImageDump::TextureFormatName(8), "Palette8");
    // A value without a name, such as 0 or the sum 1 + 2 = 3, gives an empty text.
    EXPECT_EQ(ImageDump::TextureFormatName(0), "");
    EXPECT_EQ(ImageDump::TextureFormatName(3), "");
}

TEST(ImageDumpTest, EmptyImageSetPage) {
    const std::string page = ImageDump::BuildPage({}, 0);
    const std::string open = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
    ASSERT_TRUE(page.starts_with(open)) << page;
    // The first line break ends the time, so the text between the opening tags and this position
    // is the time alone.
    const std::size_t timeEnd = page.find("\r\n");
    EXPECT_TRUE(IsTimeText(page.substr(open.size(), timeEnd - open.size()))) << page;
    const std::string second = "\r\n</B></FONT><BR>\r\n";
    // This has to be an assertion: on a shorter page the substr below could start past the end and
    // throw.
    ASSERT_EQ(page.substr(timeEnd, second.size()), second);
    // The totals row has 14 cells like an image row: the label stands under the picture, the sum
    // under the size, and the four flags and the name stay blank.
    EXPECT_EQ(page.substr(timeEnd + second.size()),
              "Total Image Allocation: 0 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4><TD>Totals</TD>\r\n"
              "<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n"
              "<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n"
              "<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>0</TD>\r\n<TD>&nbsp;</TD>\r\n"
              "</TABLE></CENTER></BODY></HTML>\r\n");
}

TEST(ImageDumpTest, RowsInTheirOrderWithGroupedFiguresAndFlags) {
    ImageDumpRow big;
    // The row's size is the sum of its figures, 4,000,000 + 1,000,000 = 5,000,000; the second
    // row's 1,028 brings the page total to 5,001,028.
    big.figures.bits = 4 * 1000 * 1000;
    big.figures.rlAdditive = 1000 * 1000;
    big.width = 1000;
    big.height = 1000;
    big.isVolatile = true;
    big.hasTrans = true;
    ImageDumpRow small;
    small.figures.palette = 1028;
    small.width = 2;
    small.height = 2;
    small.forced = true;
    small.name = "a&b";
    const std::vector<ImageDumpRow> rows = {big, small};
    const std::string page = ImageDump::BuildPage(rows, 0);
    // The position in the list, from 0, numbers the picture and thumbnail files. A figure of zero,
    // an unset flag and an empty name each become a blank cell, which keeps the columns aligned.
    const std::string bigRow = "<TR>\r\n<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\r\n"
                               "<TD ALIGN=RIGHT>1000 x 1000<BR>5,000,000 bytes</TD>\r\n"
                               "<TD>mBits<BR>4,000,000</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n"
                               "<TD>&nbsp;</TD>\r\n<TD>Volatile</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n"
                               "<TD>HasTrans</TD>\r\n<TD>&nbsp;</TD>\r\n<TD>&nbsp;</TD>\r\n"
                               "<TD>RLAdditive<BR>1,000,000</TD>\r\n<TD>&nbsp;</TD>\r\n</TR>\r\n";
    EXPECT_NE(page.find("Total Image Allocation: 5,001,028 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>" +
                        bigRow + "<TR>\r\n<TD><A HREF=img0001.png>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<TD>Palletized<BR>1,028</TD>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<TD>Forced</TD>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<TD>a&amp;b</TD>\r\n</TR>\r\n<TD>Totals</TD>\r\n<TD>5,001,028</TD>\r\n<TD>4,000,000</TD>\r\n"
                        "<TD>1,028</TD>\r\n"),
              std::string::npos);
}

TEST(ImageDumpTest, ThumbnailSamplesTheNearestPixel) {
    // A 128 x 2 source: column c holds c, row 1 adds 0x1000.
    std::vector<std::uint32_t> source(128 * 2);
    // Columns stay below 0x1000, so every value tells both the row and the column it came from.
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 128; ++x)
            source[y * 128 + x] = x + y * 0x1000;
    std::vector<std::uint32_t> thumb(64 * 64);
    ImageDump::SampleThumbnail(source, 128, 2, thumb);
    // Column j takes source column 128 (j + 0.5) / 64 = 2j + 1; row i takes 2 (i + 0.5) / 64.
    EXPECT_EQ(thumb[0], 1u);
    EXPECT_EQ(thumb[63], 127u);
    // Row 31 takes 2 x 31.5 / 64 = 0.98, cut to source row 0, and row 32 takes 2 x 32.5 / 64 =
    // 1.02, so the source row changes exactly here.
    EXPECT_EQ(thumb[31 * 64 + 5], 11u);
    EXPECT_EQ(thumb[32 * 64 + 5], 0x1000u + 11u);

    // Filled with 0 first, so the white found afterwards must have been written by the call.
    std::vector<std::uint32_t> blank(64 * 64, 0);
    ImageDump::SampleThumbnail({}, 0, 5, blank);
    EXPECT_EQ(blank[0], 0xFFFFFFFFu) << "a zero-size image gives a blank thumbnail";
    EXPECT_EQ(blank[64 * 64 - 1], 0xFFFFFFFFu);
}

TEST(ImageDumpTest, EscapingOfNames) {
    // The ampersands that the escaping itself adds are not escaped again, and the apostrophe stays
    // as it is.
    EXPECT_EQ(ImageDump::EscapeHtml("<b>&\"x\"'"), "&lt;b&gt;&amp;&quot;x&quot;'");
    EXPECT_EQ(ImageDump::EscapeHtml("data\\images\\cup.png"), "data\\images\\cup.png");
}

TEST(DebugOverlaysTest, Texts) {
    EXPECT_EQ(DebugOverlays::FpsText(59), u"FPS: 59");
    EXPECT_EQ(DebugOverlays::MousePositionText(-3, 480), u"-3,480");
    struct ClockCase {
        DemoClockState state;
        const char16_t* text;
    };
    // The clock shows the time left: the first number less the second, times the third in
    // milliseconds, cut to whole seconds. (1000 - 10) x 10 = 9,900 ms gives 9 seconds. In the last
    // case 2,160,000,000 ms exceeds the signed 32-bit limit of 2,147,483,647, and the hours run
    // past two digits.
    const ClockCase cases[] = {
        {{1000, 10, 10, 1.0}, u"00:00:09"},
        {{1000, 1000, 10, 1.0}, u"00:00:00"},
        {{30000, 20900, 10, 1.0}, u"00:01:31"},
        // 600 hours of updates: the product of updates and frame time passes 32 bits.
        {{216000000, 0, 10, 1.0}, u"600:00:00"},
    };
    for (const ClockCase& c : cases)
        EXPECT_EQ(DebugOverlays::DemoClockText(c.state), c.text);
}

} // namespace
} // namespace Orvel::Test
