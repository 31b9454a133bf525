/*
 * Checks how MemoryImage draws another image at fractional positions and turned by an angle. Tests
 * draw a small source onto a canvas of known fill, then look at which pixels changed and at their
 * values. The first tests work with exact numbers for placement, blending and clipping; the last
 * two draw at random and check rules that must hold for any draw, namely that nothing outside the
 * clip changes and that a clip does not alter the pixels inside it. Most sources are opaque greys,
 * so one colour byte is enough to recognise a source pixel.
 */
#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/MemoryImage.h"

#include "support/MemoryImageFixture.h"
#include "support/RecordingImage.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

using Test::TestImageHost;

// Each part must be within 0 to 255, as a larger one would spill into its neighbour.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t Grey(std::uint32_t v) {
    return Argb(255, v, v, v);
}
// Its three colour parts differ, so no grey that is drawn can equal it and pass for an unchanged
// pixel.
constexpr std::uint32_t kBackground = Argb(255, 1, 2, 3);

class RotatedDrawing : public Test::MemoryImageFixture {
protected:
    std::unique_ptr<MemoryImage> Canvas(std::uint32_t fill = kBackground) {
        return Make(std::vector<std::uint32_t>(32 * 32, fill), 32);
    }
    // Hides the fixture's function of the same name to give the fill a default. The result lists
    // "x,y" row by row, and the fill must be the one the canvas was made with.
    static std::vector<std::string> Changed(MemoryImage& image, std::uint32_t fill = kBackground) {
        return MemoryImageFixture::Changed(image, fill);
    }
};

// A 4 x 3 source of twelve greys 10, 20, ... 120, row by row.
std::vector<std::uint32_t> Greys4x3() {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 1; i <= 12; ++i)
        pixels.push_back(Grey(10 * i));
    return pixels;
}

// At a whole-pixel position every source pixel is drawn, the first column and the last
// row and column included; each weight is 254/256 of an opaque texel.
TEST_F(RotatedDrawing, WholePositionDrawsTheWholeSource) {
    auto source = Make(Greys4x3(), 4);
    auto dest = Canvas();
    dest->DrawImageAtFloat(source.get(), 10, 20, Rect(0, 0, 4, 3), Rect(0, 0, 32, 32), gWhiteColor, 0);
    EXPECT_EQ(Changed(*dest).size(), 12u);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x) {
            // The darkest source pixel, 10, becomes 2540 >> 8 = 9 and the brightest, 120, becomes
            // 30480 >> 8 = 119.
            const std::uint32_t c = 10u * static_cast<std::uint32_t>(y * 4 + x + 1);
            EXPECT_EQ(At(*dest, 10 + x, 20 + y), Grey((c * 254) >> 8)) << x << "," << y;
        }
    EXPECT_TRUE(source->mDrawnFlag);
}

// With one column there is no neighbour to mix with, yet the column must still appear. The middle
// grey is 100 * 254 >> 8 = 99.
TEST_F(RotatedDrawing, OnePixelWideSourceIsDrawn) {
    auto source = Make({Grey(200), Grey(100), Grey(50)}, 1);
    auto dest = Canvas();
    dest->DrawImageAtFloat(source.get(), 5, 6, Rect(0, 0, 1, 3), Rect(0, 0, 32, 32), gWhiteColor, 0);
    EXPECT_EQ(Changed(*dest), (std::vector<std::string>{"5,6", "5,7", "5,8"}));
    EXPECT_EQ(At(*dest, 5, 7), Grey(99));
}

// Half a pixel to the right: columns 10 to 13 sample source x = -0.5, 0.5, 1.5 and 2.5;
// the first takes the clamped edge texel, the others mix two texels.
TEST_F(RotatedDrawing, HalfPixelPlacementMixesNeighbours) {
    auto source = Make({Grey(0), Grey(64), Grey(128), Grey(255)}, 4);
    auto dest = Canvas();
    dest->DrawImageAtFloat(source.get(), 10.5f, 20, Rect(0, 0, 4, 1), Rect(0, 0, 32, 32), gWhiteColor, 0);
    EXPECT_EQ(Changed(*dest), (std::vector<std::string>{"10,20", "11,20", "12,20", "13,20"}));
    EXPECT_EQ(At(*dest, 10, 20), Grey(0));
    // Half of 0 and 64 is 32, and 32 * 254 / 256 = 31.75 is cut to 31.
    EXPECT_EQ(At(*dest, 11, 20), Grey(31));
    EXPECT_EQ(At(*dest, 12, 20), Grey(95));
    // The mean of 128 and 255 is 191.5, and 191.5 * 254 / 256 is just over 190. Cutting the mean
    // to 191 first would give 189.
    EXPECT_EQ(At(*dest, 13, 20), Grey(190));
}

// A half turn about the centre shows every source pixel, mirrored both ways.
TEST_F(RotatedDrawing, HalfTurnAboutTheCentreKeepsEveryPixel) {
    auto source = Make(Greys4x3(), 4);
    auto dest = Canvas();
    // The centre 2.0, 1.5 is the middle of the 4 x 3 source, so the turned picture covers the same
    // twelve pixels.
    dest->DrawImageRotated(source.get(), 10, 20, Rect(0, 0, 4, 3), Rect(0, 0, 32, 32), gWhiteColor, 0, std::numbers::pi,
                           2.0f, 1.5f);
    EXPECT_EQ(Changed(*dest).size(), 12u);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x) {
            // The pixel at x, y shows source pixel 3 - x, 2 - y: the top left one shows 120, the
            // last grey.
            const std::uint32_t c = 10u * static_cast<std::uint32_t>((2 - y) * 4 + (3 - x) + 1);
            const std::uint32_t got = At(*dest, 10 + x, 20 + y) & 0xFF;
            // One step of tolerance, since pi is not exact in floating point and the samples land
            // slightly off the texel centres.
            EXPECT_NEAR(static_cast<double>(got), static_cast<double>((c * 254) >> 8), 1.0) << x << "," << y;
        }
}

// One draw of a single texel: dest fills the canvas beforehand, color is the tint, and mode 0
// blends while the other modes add.
struct PixelCase {
    const char* name;
    std::uint32_t texel;
    std::uint32_t dest;
    Color color;
    std::int32_t mode;
    std::uint32_t expected;
};

class RotatedPixel : public RotatedDrawing, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(RotatedPixel, OneSourcePixelAtAWholePosition) {
    const PixelCase& c = GetParam();
    auto source = Make({c.texel}, 1);
    auto dest = Canvas(c.dest);
    dest->DrawImageAtFloat(source.get(), 3, 4, Rect(0, 0, 1, 1), Rect(0, 0, 32, 32), c.color, c.mode);
    EXPECT_EQ(At(*dest, 3, 4), c.expected) << std::hex << At(*dest, 3, 4);
    // Where the expected value equals the fill, no pixel may count as changed.
    EXPECT_EQ(Changed(*dest, c.dest).size(), c.expected == c.dest ? 0u : 1u);
}

// White gives 255 * 254 >> 8 = 253. A tint alpha of 128 takes that to 126.5, cut to 126. Adding
// stops at 255, as 128 + 253 is more than a byte holds, and leaves the destination alpha (77)
// alone. A red tint of 255 scales once more: 253 * 255 >> 8 = 252. The case names become part of
// the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, RotatedPixel,
    ::testing::Values(
        PixelCase{"OpaqueWhite", Grey(255), Argb(255, 0, 0, 0), gWhiteColor, 0, Grey(253)},
        PixelCase{"HalfTintAlpha", Grey(255), Argb(255, 0, 0, 0), Color(255, 255, 255, 128), 0, Grey(126)},
        PixelCase{"HalfAlphaOverTransparent", Argb(128, 255, 255, 255), 0, gWhiteColor, 0, Argb(126, 253, 253, 253)},
        PixelCase{"TransparentLeavesPixel", Argb(0, 255, 255, 255), Argb(9, 8, 7, 6), gWhiteColor, 0, Argb(9, 8, 7, 6)},
        PixelCase{"AdditiveOntoBlack", Grey(255), Argb(255, 0, 0, 0), gWhiteColor, 1, Grey(253)},
        PixelCase{"AdditiveSaturates", Grey(255), Argb(77, 128, 128, 128), gWhiteColor, 1, Argb(77, 255, 255, 255)},
        PixelCase{"AnyOtherModeAdds", Grey(255), Argb(255, 0, 0, 0), gWhiteColor, 2, Grey(253)},
        PixelCase{"AdditiveTinted", Grey(255), Argb(255, 0, 0, 0), Color(255, 0, 0, 255), 1, Argb(255, 252, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The source would cover columns 10 to 13 and rows 20 to 22; the clip leaves columns 11 and 12 and
// rows 21 and 22.
TEST_F(RotatedDrawing, ClipLimitsTheDrawing) {
    auto source = Make(Greys4x3(), 4);
    auto dest = Canvas();
    dest->DrawImageAtFloat(source.get(), 10, 20, Rect(0, 0, 4, 3), Rect(11, 21, 2, 5), gWhiteColor, 0);
    EXPECT_EQ(Changed(*dest), (std::vector<std::string>{"11,21", "12,21", "11,22", "12,22"}));
    // A clip wider than the image stays inside its pixels.
    dest->DrawImageAtFloat(source.get(), 30, 30, Rect(0, 0, 4, 3), Rect(-50, -50, 200, 200), gWhiteColor, 0);
    // Only 2 x 2 pixels of the second draw fall on the 32 x 32 canvas, which adds four to the
    // first four.
    EXPECT_EQ(Changed(*dest).size(), 8u);
}

TEST_F(RotatedDrawing, PaletteSourceDrawsLikeItsPixels) {
    auto direct = Make(Greys4x3(), 4);
    auto palettised = Make(Greys4x3(), 4);
    ASSERT_TRUE(palettised->ConvertToPalette());
    auto a = Canvas(), b = Canvas();
    // The source rectangle starts at column 1 and the placement and angle are fractional, so the
    // two storage forms are compared through mixed samples too.
    a->DrawImageRotated(direct.get(), 7.25f, 8.5f, Rect(1, 0, 3, 3), Rect(0, 0, 32, 32), gWhiteColor, 0, 0.7, 1, 1);
    b->DrawImageRotated(palettised.get(), 7.25f, 8.5f, Rect(1, 0, 3, 3), Rect(0, 0, 32, 32), gWhiteColor, 0, 0.7, 1, 1);
    // Two blank canvases would also compare equal, so this makes sure that something was drawn.
    EXPECT_FALSE(Changed(*a).empty());
    EXPECT_EQ(std::vector<std::uint32_t>(a->GetPixels(), a->GetPixels() + 1024),
              std::vector<std::uint32_t>(b->GetPixels(), b->GetPixels() + 1024));
}

// The source is still marked as drawn, although no pixel of the canvas changes.
TEST_F(RotatedDrawing, SourceThatIsNotAMemoryImageDrawsNothing) {
    Orvel::Test::RecordingImage source(4, 4);
    auto dest = Canvas();
    dest->DrawImageRotated(&source, 1, 1, Rect(0, 0, 4, 4), Rect(0, 0, 32, 32), gWhiteColor, 0, 0.3, 2, 2);
    EXPECT_TRUE(Changed(*dest).empty());
    EXPECT_TRUE(source.mDrawnFlag);
}

// The centre 2, 1 lies at 12, 21 on the destination. Turned about it, the 4 x 2 box becomes 2 x 4,
// from 11 to 13 across and 19 to 23 down.
TEST_F(RotatedDrawing, QuarterTurnClipRect) {
    DoubleRect box;
    ASSERT_TRUE(MemoryImage::GetRotatedClipRect(10, 20, Rect(0, 0, 4, 2), Rect(0, 0, 100, 100), std::numbers::pi / 2,
                                                box, 2, 1));
    EXPECT_NEAR(box.mX, 11.0, 1e-4);
    EXPECT_NEAR(box.mY, 19.0, 1e-4);
    EXPECT_NEAR(box.mWidth, 2.0, 1e-4);
    EXPECT_NEAR(box.mHeight, 4.0, 1e-4);
    ASSERT_TRUE(
        MemoryImage::GetRotatedClipRect(10, 20, Rect(0, 0, 4, 2), Rect(0, 0, 12, 21), std::numbers::pi / 2, box, 2, 1));
    // The clip ends at 12 across and 21 down, so one column and two rows of the box remain.
    EXPECT_NEAR(box.mWidth, 1.0, 1e-4);
    EXPECT_NEAR(box.mHeight, 2.0, 1e-4);
    // The box lies wholly outside the clip, which the function reports by returning false.
    EXPECT_FALSE(MemoryImage::GetRotatedClipRect(50, 50, Rect(0, 0, 4, 2), Rect(0, 0, 12, 21), 0.0, box, 0, 0));
}

// A quarter turn maps source (u, v) about the centre onto the destination: every pixel of
// the 2 x 4 result shows one source pixel.
TEST_F(RotatedDrawing, QuarterTurnMovesEveryPixel) {
    auto source = Make({Grey(10), Grey(20), Grey(30), Grey(40), Grey(50), Grey(60), Grey(70), Grey(80)}, 4);
    auto dest = Canvas();
    dest->DrawImageRotated(source.get(), 10, 20, Rect(0, 0, 4, 2), Rect(0, 0, 32, 32), gWhiteColor, 0,
                           std::numbers::pi / 2, 2, 1);
    const std::vector<std::string> changed = Changed(*dest);
    EXPECT_EQ(changed,
              (std::vector<std::string>{"11,19", "12,19", "11,20", "12,20", "11,21", "12,21", "11,22", "12,22"}));
    // With y growing downwards a positive angle turns counter-clockwise: the source's top
    // right corner (40) comes to the top left.
    EXPECT_NEAR(static_cast<double>(At(*dest, 11, 19) & 0xFF), 40.0 * 254 / 256, 1.0);
    EXPECT_NEAR(static_cast<double>(At(*dest, 12, 22) & 0xFF), 50.0 * 254 / 256, 1.0);
}

// Random angles, placements, centres, source rectangles and clips: nothing outside the clip
// changes, and (under the sanitizers) nothing outside the source rectangle's image is read.
TEST_F(RotatedDrawing, RandomDrawsStayInsideTheClip) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-20.0f, 40.0f);
    std::uniform_real_distribution<double> angle(-7.0, 7.0);
    std::vector<std::uint32_t> texels(7 * 5);
    for (std::uint32_t& t : texels)
        t = rng();
    auto source = Make(texels, 7);
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t fill = 0x5A5A5A5Au;
        auto dest = Canvas(fill);
        // The size is drawn from what is left after the start, so the source rectangle is never
        // empty and stays within the 7 x 5 image.
        const std::int32_t sx = static_cast<std::int32_t>(rng() % 7), sy = static_cast<std::int32_t>(rng() % 5);
        const Rect sourceRect(sx, sy, 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(7 - sx)),
                              1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(5 - sy)));
        // Width and height run from 0 to 15, so some clips are empty, and a start of up to 19 lets
        // others reach past the canvas edge at 32.
        const Rect clip(static_cast<std::int32_t>(rng() % 20), static_cast<std::int32_t>(rng() % 20),
                        static_cast<std::int32_t>(rng() % 16), static_cast<std::int32_t>(rng() % 16));
        // The tint goes by i % 3 and the mode by i % 2, so both modes are drawn with and without a
        // tint.
        const Color color = (i % 3 == 0) ? gWhiteColor : Color(200, 100, 50, static_cast<std::int32_t>(rng() % 256));
        dest->DrawImageRotated(source.get(), place(rng), place(rng), sourceRect, clip, color, i % 2, angle(rng),
                               place(rng) / 4, place(rng) / 4);
        for (std::int32_t y = 0; y < 32; ++y)
            for (std::int32_t x = 0; x < 32; ++x)
                if (x < clip.mX || x >= clip.mX + clip.mWidth || y < clip.mY || y >= clip.mY + clip.mHeight) {
                    // Stops at the first stray pixel, and the draw number tells which round it
                    // was.
                    ASSERT_EQ(At(*dest, x, y), fill) << "draw " << i << " wrote " << x << "," << y;
                }
    }
}

// Under a clip a turned draw gives inside it the pixels of the same draw over the whole image,
// byte for byte: each row's samples are stepped from where the whole draw starts the row, not
// from the clip's edge. A part of the screen drawn again alone then matches the frame around it.
TEST_F(RotatedDrawing, ClippedDrawsEqualTheWholeDrawInsideTheClip) {
    // Large enough that the clips below, which end at 149 + 40 = 189 across and 69 + 25 = 94 down
    // at most, lie wholly inside the canvas.
    constexpr std::int32_t kWide = 192;
    constexpr std::int32_t kHigh = 96;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> angle(-7.0, 7.0);
    std::vector<std::uint32_t> texels(64 * 40);
    for (std::uint32_t& t : texels)
        t = rng();
    auto source = Make(texels, 64);
    std::int32_t differing = 0;
    for (int i = 0; i < 60; ++i) {
        // Places go in tenths of a pixel from -20 to 139.9 across and to 59.9 down, so some draws
        // hang over an edge.
        const float x = static_cast<float>(rng() % 1600) / 10.0f - 20.0f;
        const float y = static_cast<float>(rng() % 800) / 10.0f - 20.0f;
        const double turn = angle(rng);
        const Color color = (i % 3 == 0) ? gWhiteColor : Color(200, 100, 50, static_cast<std::int32_t>(rng() % 256));
        const Rect clip(static_cast<std::int32_t>(rng() % 150), static_cast<std::int32_t>(rng() % 70),
                        1 + static_cast<std::int32_t>(rng() % 40), 1 + static_cast<std::int32_t>(rng() % 25));
        // Both canvases start from the same fill because blending reads what is already there.
        auto whole = Make(std::vector<std::uint32_t>(kWide * kHigh, kBackground), kWide);
        auto part = Make(std::vector<std::uint32_t>(kWide * kHigh, kBackground), kWide);
        whole->DrawImageRotated(source.get(), x, y, Rect(0, 0, 64, 40), Rect(0, 0, kWide, kHigh), color, i % 2, turn,
                                32.0f, 20.0f);
        part->DrawImageRotated(source.get(), x, y, Rect(0, 0, 64, 40), clip, color, i % 2, turn, 32.0f, 20.0f);
        for (std::int32_t py = 0; py < kHigh; ++py)
            for (std::int32_t px = 0; px < kWide; ++px) {
                // Outside the clip the partial draw must leave the fill, whatever the whole draw
                // put there.
                const std::uint32_t expected = clip.Contains(px, py) ? At(*whole, px, py) : kBackground;
                // Counted rather than asserted per pixel, so a failure reports one number for all
                // 60 draws.
                differing += At(*part, px, py) != expected ? 1 : 0;
            }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace Orvel::Test
