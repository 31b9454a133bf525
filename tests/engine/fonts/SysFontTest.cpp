/*
 * Checks fonts rasterized from system faces: the step from points to pixels, the metrics, the
 * widths and the pixels that drawing leaves. Drawing goes through Graphics onto a canvas of one
 * colour, and the tests then count or look up exact pixel values. Partly covered edge pixels blend
 * with the background and match neither colour, so the limits are mostly lower bounds.
 */
#include "engine/fonts/SysFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

// An image filled with one colour, with pixels read as 0xAARRGGBB. At does not check its
// coordinates, so callers must stay inside the image.
struct Canvas {
    MemoryImage image;
    Canvas(std::int32_t width, std::int32_t height, std::uint32_t fill) {
        image.InitEmpty(width, height);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height, fill);
        image.SetPixels(pixels.data(), width, height, true);
    }
    std::uint32_t At(std::int32_t x, std::int32_t y) {
        return image.GetPixels()[static_cast<size_t>(y) * image.GetWidth() + x];
    }
    std::int32_t Count(std::uint32_t value) {
        const std::uint32_t* p = image.GetPixels();
        // Compares whole words, alpha included, so a pixel counts only when it has exactly this
        // colour.
        return static_cast<std::int32_t>(std::count(p, p + image.GetWidth() * image.GetHeight(), value));
    }
};

TEST(SysFontTest, PointSizeToPixelsAndMetrics) {
    struct Case {
        std::int32_t dpi;
        std::int32_t points;
        std::int32_t pixels;
    };
    // Pixels are points * dpi / 72, as a point is 1/72 inch: 12 * 96 / 72 = 16, 12 * 120 / 72 = 20
    // and 9 * 96 / 72 = 12.
    const Case cases[] = {{96, 12, 16}, {120, 12, 20}, {96, 9, 12}, {72, 10, 10}};
    for (const auto& c : cases) {
        SysFont font(c.dpi, "Tahoma", c.points, 0, false, false, false);
        ASSERT_TRUE(font.IsValid());
        EXPECT_EQ(font.GetPixelHeight(), c.pixels);
    }
    // This constructor takes no dpi and gives 16 pixels for 12 points, the same as 96 dpi does.
    SysFont font("Arial", 12, false, false, false);
    EXPECT_EQ(font.GetPixelHeight(), 16);
    // DejaVu Sans at 16 pixels, standing in for the missing face.
    EXPECT_EQ(font.GetAscent(), 15);
    EXPECT_EQ(font.GetHeight(), 19);
    EXPECT_EQ(font.GetDescent(), 4);
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetLineSpacingOffset(), 0);
}

TEST(SysFontTest, WidthsOfStringsAndCharacters) {
    SysFont font("DejaVu Sans", 12, false, false, false);
    const std::int32_t i = font.GetStringWidth(u"i");
    EXPECT_GT(i, 0);
    EXPECT_EQ(font.GetCharWidth(u'i'), i);
    // The preceding character makes no difference to the width: i after W measures like i alone,
    // so string widths are plain sums.
    EXPECT_EQ(font.GetCharWidthAfter(u'i', u'W'), i);
    EXPECT_EQ(font.GetStringWidth(u"iii"), 3 * i);
    EXPECT_GT(font.GetStringWidth(u"W"), i);
    SysFont bold("DejaVu Sans", 12, true, false, false);
    EXPECT_GT(bold.GetStringWidth(u"Wide words"), font.GetStringWidth(u"Wide words"));
}

TEST(SysFontTest, DrawsInTheTextColourOnTheBaseline) {
    SysFont font("DejaVu Sans", 12, false, false, false);
    Canvas canvas(40, 30, 0xFFFFFFFF);
    Graphics g(&canvas.image);
    g.SetFont(&font);
    g.SetColor(Color(200, 0, 0, 255));
    g.DrawString(u"I", 5, 20);
    // The stem of I is fully covered from the cap height down to the baseline row above y.
    std::int32_t red = 0;
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x) {
            const std::uint32_t p = canvas.At(x, y);
            // 200 is 0xC8, so this is the text colour at full coverage. Such pixels have to lie
            // above the baseline at y 20 and no further up than the ascent.
            if (p == 0xFFC80000u) {
                ++red;
                EXPECT_LT(y, 20);
                EXPECT_GE(y, 20 - font.GetAscent());
            }
        }
    EXPECT_GE(red, 10); // a stem at least one pixel wide over the cap height
    EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFFFu);
}

TEST(SysFontTest, ShadowAndSimulatedBold) {
    struct Case {
        bool shadow;
        bool bold;
        bool black;
        // Compared with a number of fully red pixels, not with a width in columns.
        std::int32_t minWidth;
    };
    SysFont plain("DejaVu Sans", 12, false, false, false);
    Canvas reference(40, 30, 0xFFFFFFFF);
    Graphics rg(&reference.image);
    rg.SetFont(&plain);
    rg.SetColor(Color(255, 0, 0, 255));
    rg.DrawString(u"I", 5, 20);
    // The letter without effects is the yardstick for all four cases below.
    const std::int32_t plainRed = reference.Count(0xFFFF0000u);

    // Simulated bold widens the stem by at least a pixel over ten or more rows, hence the 10
    // extra. A shadow must not cost any red pixels, so the text has to lie on top of it.
    const Case cases[] = {{false, false, false, plainRed},
                          {true, false, true, plainRed},
                          {false, true, false, plainRed + 10},
                          {true, true, true, plainRed + 10}};
    for (const auto& c : cases) {
        SysFont font("DejaVu Sans", 12, false, false, false);
        font.mDropShadow = c.shadow;
        font.mSimulatedBold = c.bold;
        Canvas canvas(40, 30, 0xFFFFFFFF);
        Graphics g(&canvas.image);
        g.SetFont(&font);
        g.SetColor(Color(255, 0, 0, 255));
        g.DrawString(u"I", 5, 20);
        // Where the black shadow covers a pixel fully and the text does not, it is opaque black.
        EXPECT_EQ(canvas.Count(0xFF000000u) > 0, c.black) << c.shadow << c.bold;
        EXPECT_GE(canvas.Count(0xFFFF0000u), c.minWidth) << c.shadow << c.bold;

        // Clone does not carry over the shadow and simulated bold flags: the copy draws no black
        // and exactly as many red pixels as the plain font.
        auto copy = font.Clone();
        Canvas plainCopy(40, 30, 0xFFFFFFFF);
        Graphics cg(&plainCopy.image);
        cg.SetFont(copy.get());
        cg.SetColor(Color(255, 0, 0, 255));
        cg.DrawString(u"I", 5, 20);
        EXPECT_EQ(plainCopy.Count(0xFF000000u), 0);
        EXPECT_EQ(plainCopy.Count(0xFFFF0000u), plainRed);
    }
}

TEST(SysFontTest, NoDestinationDrawsNothing) {
    SysFont font("DejaVu Sans", 12, false, false, false);
    // With no image to draw on, DrawString has to return without effect, while measuring still
    // works: the text fits in 1000 pixels and is one font height tall.
    Graphics g(nullptr);
    g.SetFont(&font);
    g.DrawString(u"nothing", 0, 10);
    EXPECT_EQ(g.GetWordWrappedHeight(1000, u"one line"), font.GetHeight());
}

} // namespace
} // namespace Orvel::Test
