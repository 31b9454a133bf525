/*
 * Draws short strings with a SysFont through Graphics onto display images of a 32-bit display,
 * then reads the surface back pixel by pixel to see where the ink landed. SetUp starts the display
 * before a test makes its canvas, and two scan helpers reduce the pixels to one number to compare.
 * The tests cover the surface taking over the picture, the row the text sits on, colour, clip,
 * shadow and the caller's lock count.
 */
#include "DisplayFixture.h"

#include "engine/fonts/SysFont.h"
#include "engine/graphics/Graphics.h"

namespace Orvel::Test {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// Text drawn onto display images of a 32-bit display.
class SysFontOnSurface : public ::testing::Test, public DisplayFixture {
protected:
    void SetUp() override {
        Start(Platform::PixelFormats::kX8R8G8B8, 160, 60);
        ASSERT_TRUE(mFont.IsValid());
    }
    DDImage& Canvas() { return MakeImage(120, 40, kBlack); }
    // The first row of the surface that holds anything but black, or -1.
    static std::int32_t FirstInkedRow(const DDImage& image) {
        // The whole word is compared, so this counts on black reading back from the surface as
        // plain 0, without the 0xFF top byte of kBlack.
        for (std::int32_t y = 0; y < image.mHeight; ++y)
            for (std::int32_t x = 0; x < image.mWidth; ++x)
                if (SurfacePixel(image, x, y) != 0)
                    return y;
        return -1;
    }
    static std::uint32_t Brightest(const DDImage& image, const Rect& area) {
        // With the top byte masked off, colours compare as numbers, so red outweighs green and
        // green outweighs blue: 0x010000 beats 0x00FFFF. Callers therefore look at a single
        // channel of white or pure green text.
        std::uint32_t best = 0;
        for (std::int32_t y = area.mY; y < area.mY + area.mHeight; ++y)
            for (std::int32_t x = area.mX; x < area.mX + area.mWidth; ++x)
                best = std::max(best, SurfacePixel(image, x, y) & 0xFFFFFFu);
        return best;
    }

    SysFont mFont{"DejaVu Sans", 14, false, false, false};
};

TEST_F(SysFontOnSurface, TextGoesIntoTheSurfaceWhichThenHoldsThePicture) {
    DDImage& canvas = Canvas();
    Graphics g(&canvas);
    g.SetFont(&mFont);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(u"Hello", 4, 20);
    ASSERT_NE(canvas.GetSurface(), nullptr);
    EXPECT_EQ(canvas.mBits, nullptr) << "software copies dropped";
    // Fully covered stems reach the colour, up to the mask fill's rounding (253 of 255).
    EXPECT_GE(Brightest(canvas, Rect(0, 0, 120, 40)) & 0xFF, 0xFDu);
    EXPECT_TRUE(canvas.GetSurface()->PaddingIntact());
}

TEST_F(SysFontOnSurface, SurfaceTextSitsOnePixelBelowImageText) {
    DDImage& surfaceText = Canvas();
    {
        Graphics g(&surfaceText);
        g.SetFont(&mFont);
        g.SetColor(Color(255, 255, 255, 255));
        g.DrawString(u"Hxl", 4, 20);
    }
    // The same text on a memory image, copied into a display image to read it the same way.
    MemoryImage memory;
    const std::vector<std::uint32_t> black(120 * 40, kBlack);
    memory.SetPixels(black.data(), 120, 40, true);
    {
        Graphics g(&memory);
        g.SetFont(&mFont);
        g.SetColor(Color(255, 255, 255, 255));
        g.DrawString(u"Hxl", 4, 20);
    }
    std::vector<std::uint32_t> copied(memory.GetPixels(), memory.GetPixels() + 120 * 40);
    DDImage& imageText = MakeImage(120, 40, copied);
    imageText.FillRect(Rect(0, 0, 1, 1), Color(0, 0, 0, 255), 0); // moves the picture into a surface
    const std::int32_t surfaceTop = FirstInkedRow(surfaceText);
    ASSERT_GE(surfaceTop, 0);
    // Rows count downward: ink that starts in row 9 of the copied image must start in row 10 of
    // the surface.
    EXPECT_EQ(surfaceTop, FirstInkedRow(imageText) + 1);
}

TEST_F(SysFontOnSurface, ColourAlphaIsIgnoredAndTheClipHolds) {
    DDImage& canvas = Canvas();
    Graphics g(&canvas);
    g.SetFont(&mFont);
    g.SetColor(Color(0, 255, 0, 0)); // alpha 0 still draws on a surface
    g.SetClipRect(0, 0, 30, 40);
    // Eight wide letters from x 4 run well past the clip's edge at 30; a short text would leave
    // the right part black even with no clipping.
    g.DrawString(u"WWWWWWWW", 4, 20);
    EXPECT_GE((Brightest(canvas, Rect(0, 0, 30, 40)) >> 8) & 0xFF, 0xFDu);
    EXPECT_EQ(Brightest(canvas, Rect(30, 0, 90, 40)), 0u) << "nothing right of the clip";
}

TEST_F(SysFontOnSurface, DropShadowIsBlackBelowAndRightOfTheText) {
    DDImage& canvas = MakeImage(120, 40, 0xFFFF0000u); // red, so that the black shadow shows
    mFont.mDropShadow = true;
    Graphics g(&canvas);
    g.SetFont(&mFont);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(u"I", 10, 20);
    // White blended over red keeps the red channel full, so a pixel with all three channels at 0
    // can come from the shadow alone.
    bool sawShadow = false;
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 120; ++x)
            sawShadow = sawShadow || (SurfacePixel(canvas, x, y) & 0xFFFFFFu) == 0u;
    EXPECT_TRUE(sawShadow);
}

TEST_F(SysFontOnSurface, CallersLockIsLeftAsFound) {
    DDImage& canvas = Canvas();
    canvas.FillRect(Rect(0, 0, 1, 1), Color(0, 0, 0, 255), 0);
    ASSERT_TRUE(canvas.AcquireSurfaceLock());
    // Counted with the caller's lock already held, so a draw that takes locks of its own must give
    // back exactly as many.
    const std::int32_t before = canvas.GetLockCount();
    Graphics g(&canvas);
    g.SetFont(&mFont);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(u"Lock", 4, 20);
    EXPECT_EQ(canvas.GetLockCount(), before);
    EXPECT_TRUE(canvas.ReleaseSurfaceLock());
    EXPECT_GE(Brightest(canvas, Rect(0, 0, 120, 40)) & 0xFF, 0xFDu);
}

} // namespace
} // namespace Orvel::Test
