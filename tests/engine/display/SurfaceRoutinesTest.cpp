/*
 * Pins the raw pixel values that fills, lines, blits, stretches and rotated draws leave on a
 * DDImage, and which store holds the result. Opaque destinations are drawn on a DirectDraw surface
 * in the display's pixel format, and the image's own mBits then go null; destinations with
 * transparency are drawn in mBits and get no surface. The display has to be started with a format
 * before an image is made: the parameterised tests do this in SetUp, once per format, while the
 * routing tests call Start themselves with the format their case needs. Sources are mostly small
 * MemoryImages, and results are read back either as raw surface pixels or as 32-bit ARGB.
 */
#include "DisplayFixture.h"

#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Graphics.h"

#include "support/GlyphSheet.h"

#include <array>
#include <vector>

namespace Orvel::Test {
namespace {

namespace PF = Platform::PixelFormats;

// One pixel format with the exact results expected from it. Apart from readBackOfFull, which is
// ARGB, the values are raw pixels in that format, so the same white has a different number in each
// row.
struct FormatCase {
    const char* name;
    Platform::PixelFormat format;
    std::uint32_t whiteFill;       // opaque white fill (32-bit one step short)
    std::uint32_t whiteLine;       // opaque white stepped line
    std::uint32_t fullWhite;       // every channel at its maximum
    std::uint32_t rotatedWhite;    // opaque white rotated blit sampled on its pixels, onto black
    std::uint32_t rotatedAdditive; // the same in additive mode
    std::uint32_t readBackOfFull;  // reading a full-white surface pixel back
};

// The expected values are exact, rounding loss included. In R5G6B5, 0xF7DE is 30, 62, 30, each
// channel one step below its maximum of 31, 63, 31. The additive rotated blit loses a step in red
// alone on the 16-bit formats: 0xF7FF is red 30 with green and blue full, and in B5G6R5 red sits
// in the low bits, which gives 0xFFFE.
const FormatCase kFormats[] = {
    {"R5G6B5", PF::kR5G6B5, 0xFFFF, 0xF7DE, 0xFFFF, 0xFFFF, 0xF7FF, 0xFFF8FCF8},
    {"X1R5G5B5", PF::kX1R5G5B5, 0x7FFF, 0x7BDE, 0x7FFF, 0x7FFF, 0x7BFF, 0xFFF8F8F8},
    // Red and blue exchanged: no packed routine, every value comes from the masks.
    {"B5G6R5", PF::kB5G6R5, 0xFFFF, 0xF7DE, 0xFFFF, 0xFFFF, 0xFFFE, 0xFFF8FCF8},
    {"X8R8G8B8", PF::kX8R8G8B8, 0xFEFEFE, 0xFEFEFE, 0xFFFFFF, 0xFDFDFD, 0xFCFCFC, 0xFFFFFFFF},
    {"X8B8G8R8", PF::kX8B8G8R8, 0xFEFEFE, 0xFEFEFE, 0xFFFFFF, 0xFDFDFD, 0xFCFCFC, 0xFFFFFFFF},
};

class SurfaceRoutines : public ::testing::TestWithParam<FormatCase>, public DisplayFixture {
protected:
    void SetUp() override { Start(GetParam().format); }
    // Opaque black matters here: it lets the draw go to a surface, and it reads as 0 wherever
    // nothing was drawn. Each call makes a separate image, so one test can compare several draws.
    DDImage& Black(std::int32_t w = 16, std::int32_t h = 12) { return MakeImage(w, h, 0xFF000000u); }
    // Gives the stored value in the surface's own format, not ARGB. Bits outside the channel masks
    // may be part of it, which is why some tests mask before comparing.
    static std::uint32_t Pixel(const DDImage& image, std::int32_t x, std::int32_t y) {
        return SurfacePixel(image, x, y);
    }
};

TEST_P(SurfaceRoutines, DisplayFormatComesFromThePrimarySurface) {
    const Platform::PixelFormat& f = GetParam().format;
    EXPECT_EQ(mDisplay->mBitDepth, static_cast<std::int32_t>(f.bitCount));
    EXPECT_EQ(static_cast<std::uint32_t>(mDisplay->mRedMask), f.redMask);
    // Widths and shifts are spelled out for this one layout: blue takes bits 0 to 4, green starts
    // at 5, and red starts at 5 + 6 = 11. The other formats are held to bit count, red mask and
    // channel order.
    if (f == PF::kR5G6B5) {
        EXPECT_EQ((std::array{mDisplay->mRedBits, mDisplay->mGreenBits, mDisplay->mBlueBits}), (std::array{5, 6, 5}));
        EXPECT_EQ((std::array{mDisplay->mRedShift, mDisplay->mGreenShift, mDisplay->mBlueShift}),
                  (std::array{11, 5, 0}));
    }
    EXPECT_EQ(gDisplayRgbOrder.load(), f.IsRgbOrder());
}

TEST_P(SurfaceRoutines, OpaqueWhiteFillAndLineKeepTheirPinnedValues) {
    DDImage& image = Black();
    image.FillRect(Rect(2, 2, 3, 3), gWhiteColor, 0);
    EXPECT_EQ(image.mBits, nullptr) << "the surface now holds the only picture";
    EXPECT_EQ(Pixel(image, 2, 2), GetParam().whiteFill);
    // The rectangle starts at x = 2 and is 3 wide, so it covers columns 2 to 4 and column 5 is the
    // first one outside.
    EXPECT_EQ(Pixel(image, 5, 2), 0u);
    DDImage& lined = Black();
    // The line climbs 2 rows over 4 columns, so the exact rows are 1, 1.5, 2, 2.5 and 3. The
    // expected points put both halves on the smaller row, and the check of (2, 2) below makes sure
    // that the pixel beneath is not drawn as well.
    lined.DrawLine(1.0, 1.0, 5.0, 3.0, gWhiteColor, 0);
    for (const auto& [x, y] : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}) {
        EXPECT_EQ(Pixel(lined, x, y), GetParam().whiteLine) << x << "," << y;
    }
    EXPECT_EQ(Pixel(lined, 2, 2), 0u);
    EXPECT_TRUE(lined.GetSurface()->PaddingIntact());
}

TEST_P(SurfaceRoutines, AdditiveFillSaturatesAndAlphaZeroAddsNothing) {
    DDImage& image = Black();
    // Two fills are needed to pass the limit: 200 + 200 = 400 must stop at the channel's maximum
    // rather than wrap into the neighbouring channel.
    image.FillRect(Rect(0, 0, 4, 4), Color(200, 200, 200, 255), 1);
    image.FillRect(Rect(0, 0, 4, 4), Color(200, 200, 200, 255), 1);
    EXPECT_EQ(Pixel(image, 1, 1), GetParam().fullWhite);
    // The colour is full white, so the alpha of 0 alone has to keep this fill from adding
    // anything.
    image.FillRect(Rect(6, 6, 2, 2), Color(255, 255, 255, 0), 1);
    EXPECT_EQ(Pixel(image, 6, 6), 0u);
}

TEST_P(SurfaceRoutines, OpaqueBlitCopiesAndTransparentPixelsLeaveTheDestination) {
    DDImage& dest = Black();
    // Row by row this is white, transparent, then white, white. Drawn at (3, 3), the transparent
    // pixel falls on (4, 3), which must stay black.
    std::vector<std::uint32_t> pixels{0xFFFFFFFFu, 0x00000000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    MemoryImage source;
    source.SetPixels(pixels.data(), 2, 2, true);
    dest.DrawImage(&source, 3, 3, Rect(0, 0, 2, 2), gWhiteColor, 0);
    EXPECT_TRUE(source.mDrawnFlag);
    // The mask limits the comparison to the channel bits, so the unused bits of the X formats
    // cannot decide the result.
    EXPECT_EQ(Pixel(dest, 3, 3) & GetParam().fullWhite, GetParam().fullWhite);
    EXPECT_EQ(Pixel(dest, 4, 3), 0u);
}

TEST_P(SurfaceRoutines, AdditiveBlitOfWhiteSaturatesEveryChannel) {
    // The grey start makes the sum overflow in each channel: 0x80 + 0xFF is beyond 0xFF, so the
    // result must be clamped to full white.
    DDImage& dest = MakeImage(8, 8, 0xFF808080u);
    MemoryImage source;
    std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
    source.SetPixels(white.data(), 4, 4, true);
    dest.DrawImage(&source, 0, 0, Rect(0, 0, 4, 4), gWhiteColor, 1);
    EXPECT_EQ(Pixel(dest, 2, 2), GetParam().fullWhite);
}

TEST_P(SurfaceRoutines, RotatedOpaqueWhiteOnItsPixels) {
    MemoryImage source;
    std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
    source.SetPixels(white.data(), 4, 4, true);
    DDImage& normal = Black();
    // At angle 0 and a whole-number position the samples fall on the source pixels. (5, 5) is
    // source pixel (1, 1), away from the edges of the 4 by 4 picture.
    normal.DrawImageRotated(&source, 4.0f, 4.0f, Rect(0, 0, 4, 4), Rect(0, 0, 16, 12), gWhiteColor, 0, 0.0, 0, 0);
    EXPECT_EQ(Pixel(normal, 5, 5), GetParam().rotatedWhite);
    DDImage& additive = Black();
    additive.DrawImageRotated(&source, 4.0f, 4.0f, Rect(0, 0, 4, 4), Rect(0, 0, 16, 12), gWhiteColor, 2, 0.0, 0, 0);
    EXPECT_EQ(Pixel(additive, 5, 5), GetParam().rotatedAdditive) << "any mode but 0 adds";
    EXPECT_TRUE(additive.GetSurface()->PaddingIntact());
}

// A source one pixel wide or high draws its pixels as a wider one does (each source pixel
// once at angle 0), and at no angle reads past its rectangle: the picture ends right after
// its last pixel, so the address sanitizer build sees any read beyond it.
TEST_P(SurfaceRoutines, ThinSourcesDrawTheirPixelsAndReadNothingPastThem) {
    // Both shapes use the same eight white pixels, once as a single row and once as a single
    // column.
    const struct { std::int32_t width, height; } sizes[] = {{8, 1}, {1, 8}};
    for (const auto& size : sizes) {
        std::vector<std::uint32_t> white(8, 0xFFFFFFFFu);
        MemoryImage source;
        source.SetPixels(white.data(), size.width, size.height, true);
        const Rect sourceRect(0, 0, size.width, size.height);
        // Turned draws are checked only for staying within bounds. Their pixels are not pinned;
        // the exact picture is compared at angle 0 below.
        for (const double angle : {0.5, 1.5707963267948966, 3.141592653589793, -2.5}) {
            DDImage& turned = Black();
            turned.DrawImageRotated(&source, 4.0f, 2.0f, sourceRect, Rect(0, 0, 16, 12), gWhiteColor, 0, angle,
                                    static_cast<float>(size.width) / 2.0f, static_cast<float>(size.height) / 2.0f);
            EXPECT_TRUE(turned.GetSurface()->PaddingIntact()) << angle;
        }
        DDImage& straight = Black();
        straight.DrawImageRotated(&source, 4.0f, 2.0f, sourceRect, Rect(0, 0, 16, 12), gWhiteColor, 0, 0.0, 0, 0);
        for (std::int32_t y = 0; y < 12; ++y)
            for (std::int32_t x = 0; x < 16; ++x) {
                // The 8 by 1 source should cover columns 4 to 11 of row 2, and the 1 by 8 source
                // rows 2 to 9 of column 4. Every other pixel must still be 0, so a repeated or
                // shifted source pixel fails too.
                const bool inside = x >= 4 && x < 4 + size.width && y >= 2 && y < 2 + size.height;
                EXPECT_EQ(Pixel(straight, x, y), inside ? GetParam().rotatedWhite : 0u)
                    << size.width << " x " << size.height << " at " << x << "," << y;
            }
    }
}

TEST_P(SurfaceRoutines, NearestStretchEnlargesByRepeatingColumns) {
    std::vector<std::uint32_t> pixels{0xFFFF0000u, 0xFF0000FFu};
    MemoryImage source;
    source.SetPixels(pixels.data(), 2, 1, true);
    DDImage& dest = Black();
    dest.DrawImageStretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 16, 12), gWhiteColor, 0, true);
    const Platform::PixelFormat& f = GetParam().format;
    // The expected values come from the format's own conversion, so red and blue land in the right
    // bits for the exchanged layouts as well.
    const std::uint32_t red = f.FromArgb(0xFFFF0000u);
    const std::uint32_t blue = f.FromArgb(0xFF0000FFu);
    EXPECT_EQ(Pixel(dest, 0, 0) & (f.redMask | f.greenMask | f.blueMask), red);
    EXPECT_EQ(Pixel(dest, 1, 0) & (f.redMask | f.greenMask | f.blueMask), red);
    EXPECT_EQ(Pixel(dest, 2, 0) & (f.redMask | f.greenMask | f.blueMask), blue);
    EXPECT_EQ(Pixel(dest, 3, 0) & (f.redMask | f.greenMask | f.blueMask), blue);
    DDImage& mirrored = Black();
    // Mirroring moves the red left half of the source to the right, so the last column must be
    // red. Only this outer column is checked, and the final argument differs from the stretch
    // above.
    mirrored.DrawImageStretchedMirrored(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 16, 12), gWhiteColor, 0,
                                        false);
    EXPECT_EQ(Pixel(mirrored, 3, 0) & (f.redMask | f.greenMask | f.blueMask), red);
}

TEST_P(SurfaceRoutines, ReadBackLeavesLowBitsEmpty) {
    DDImage& image = Black(2, 2);
    // Filling additively twice brings each channel to its maximum, which a single opaque fill does
    // not reach in the 32-bit formats.
    image.FillRect(Rect(0, 0, 2, 2), gWhiteColor, 1);
    image.FillRect(Rect(0, 0, 2, 2), gWhiteColor, 1);
    // With mBits null, GetPixels has to fetch the picture from the surface, which is the
    // conversion under test.
    ASSERT_EQ(image.mBits, nullptr);
    const std::uint32_t* const pixels = image.GetPixels();
    ASSERT_NE(pixels, nullptr);
    // Channels are shifted up without filling the freed bits: 31 << 3 is 0xF8 and 63 << 2 is 0xFC,
    // so full white in R5G6B5 reads back as 0xFFF8FCF8.
    EXPECT_EQ(pixels[0], GetParam().readBackOfFull);
    EXPECT_NE(image.GetSurface(), nullptr) << "the read-back keeps the surface";
}

TEST_P(SurfaceRoutines, AntialiasedLinesOfNoLengthOrFallingFractionsStayInside) {
    DDImage& image = Black(8, 8);
    // Both ends lie inside pixel (3, 3), so the line has no whole-pixel length to step along or
    // divide by.
    image.DrawLineAntialiased(3.2, 3.7, 3.9, 3.1, gWhiteColor, 0);
    // These two lines run along the last row and the last column of an 8 by 8 image. At 7.9 the
    // next pixel over would be 8, already outside.
    image.DrawLineAntialiased(0.5, 7.9, 7.5, 7.2, gWhiteColor, 0);
    image.DrawLineAntialiased(7.9, 0.5, 7.2, 7.5, gWhiteColor, 0);
    EXPECT_TRUE(image.GetSurface()->PaddingIntact());
    // Only a 32-bit pixel has a top byte; for 16-bit formats the shift would give 0 whatever was
    // drawn.
    if (GetParam().format.bitCount == 32) {
        EXPECT_EQ(Pixel(image, 0, 7) >> 24, 0u) << "antialiased pixels leave the top byte 0";
    }
}

// A string's glyphs drawn as one draw of pieces give the picture of one draw per glyph, placed,
// cut by the clip and tinted through Graphics as a font draws them: on the surface road (an
// opaque destination) and on the memory road (a translucent one).
TEST_P(SurfaceRoutines, GlyphPiecesGiveThePictureOfOneDrawEach) {
    // The sheet is 24 by 8, room for three 8 by 8 cells. The piece that starts at x = 20 would
    // need columns up to 27, which is why it counts as reading outside.
    const std::vector<std::uint32_t> sheet = RandomGlyphSheet(5, 24 * 8);
    MemoryImage source;
    source.SetPixels(sheet.data(), 24, 8, true);
    // Cut on the left, the right and the top; one reading outside its image (skipped); one overlapping.
    const std::vector<ImagePiece> pieces = {{-4, 1, Rect(0, 0, 8, 8)},
                                            {12, 5, Rect(8, 0, 8, 8)},
                                            {5, -3, Rect(16, 0, 8, 8)},
                                            {2, 2, Rect(20, 0, 8, 8)},
                                            {6, 3, Rect(3, 2, 5, 4)}};
    // Only the background's alpha picks the road: 0xFF goes to the surface, 0x80 stays in memory.
    const struct {
        const char* name;
        std::uint32_t background;
        Color color;
        std::int32_t mode;
    } cases[] = {
        {"blend onto the surface", 0xFF000000u, gWhiteColor, 0},
        {"tinted onto the surface", 0xFF000000u, Color(255, 128, 0, 128), 0},
        {"additive onto the surface", 0xFF404040u, Color(200, 100, 50, 200), 1},
        {"blend onto translucent pixels", 0x80102030u, gWhiteColor, 0},
        {"additive onto translucent pixels", 0x80102030u, gWhiteColor, 1},
    };
    // Copies the pixels out, so a picture taken earlier keeps its values when the image is drawn
    // on afterwards.
    const auto picture = [](DDImage& image) {
        const std::uint32_t* const pixels = image.GetPixels();
        return std::vector<std::uint32_t>(pixels, pixels + 20 * 12);
    };
    for (const auto& c : cases) {
        DDImage& each = MakeImage(20, 12, c.background);
        DDImage& batched = MakeImage(20, 12, c.background);
        const std::vector<std::uint32_t> before = picture(each);
        // Both destinations get the same translation, clip, colour and mode, so the way the pieces
        // are submitted is the only difference. The shift by 1 puts the first piece at x = -3 and
        // makes the second span 13 to 20, over the right edge of the 20-wide image.
        for (DDImage* dest : {&each, &batched}) {
            Graphics g(dest);
            g.Translate(1, 0);
            g.SetClipRect(0, 0, 17, 10);
            g.SetColor(c.color);
            g.SetColorizeImages(true);
            g.SetDrawMode(c.mode);
            if (dest == &each) {
                for (const ImagePiece& piece : pieces)
                    g.DrawImageRegion(&source, piece.mX, piece.mY, piece.mSource);
            } else {
                g.DrawImagePieces(&source, pieces);
            }
        }
        const std::vector<std::uint32_t> eachPicture = picture(each);
        EXPECT_EQ(picture(batched), eachPicture) << c.name;
        // Two untouched images would also be equal, so this makes sure that something was drawn.
        EXPECT_NE(eachPicture, before) << c.name;
    }
}

// Runs each SurfaceRoutines test once per row of kFormats. The row's name becomes part of the test
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, SurfaceRoutines, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Faults mended in the routing.
class SurfaceRouting : public ::testing::Test, public DisplayFixture {};

// B5G6R5 is the layout without packed routines. The draw still moves the image to a surface, but
// the triangles leave it black instead of writing pixels in the wrong layout.
TEST_F(SurfaceRouting, TriangleDrawsOnALayoutWithoutRoutinesDrawNothing) {
    Start(PF::kB5G6R5);
    DDImage& dest = MakeImage(16, 16, 0xFF000000u);
    MemoryImage source;
    std::vector<std::uint32_t> white(64, 0xFFFFFFFFu);
    source.SetPixels(white.data(), 8, 8, true);
    dest.DrawImageTransformed(&source, 8.0f, 8.0f, Matrix3x3(), Rect(0, 0, 16, 16), gWhiteColor, 0, Rect(0, 0, 8, 8),
                              false);
    ASSERT_NE(dest.GetSurface(), nullptr);
    EXPECT_TRUE(dest.GetSurface()->PaddingIntact());
    EXPECT_EQ(SurfacePixel(dest, 8, 8), 0u);
}

TEST_F(SurfaceRouting, ImagesKeepTheirPictureWhenNoSurfaceCanBeMade) {
    Start(PF::kX8R8G8B8);
    DDImage& dest = MakeImage(8, 8, 0xFF102030u);
    // Set after Start and MakeImage, so the failure meets the draw's attempt to get a surface and
    // not the set-up.
    mDevice->Faults().failSurfaceAt = 1;
    MemoryImage source;
    std::vector<std::uint32_t> white(4, 0xFFFFFFFFu);
    source.SetPixels(white.data(), 2, 2, true);
    dest.DrawImageStretched(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), gWhiteColor, 0, true);
    EXPECT_EQ(dest.GetSurface(), nullptr);
    ASSERT_NE(dest.mBits, nullptr) << "no surface holds the picture, so the pixels stay";
    // The stretch would have covered this pixel with white. Finding the background here shows that
    // the draw is dropped, not carried out in memory instead.
    EXPECT_EQ(dest.mBits[0], 0xFF102030u);
}

TEST_F(SurfaceRouting, MirroredDrawsKeepTheTransparencyOfTheDestination) {
    Start(PF::kR5G6B5);
    DDImage& dest = MakeImage(4, 4, 0x00000000u);
    MemoryImage source;
    std::vector<std::uint32_t> red(4, 0xFFFF0000u);
    source.SetPixels(red.data(), 2, 2, true);
    dest.DrawImageMirrored(&source, 0, 0, Rect(0, 0, 2, 2), gWhiteColor, 0);
    EXPECT_EQ(dest.GetSurface(), nullptr) << "drawn in memory";
    ASSERT_NE(dest.mBits, nullptr);
    // Pixel (3, 3) lies outside the 2 by 2 picture drawn at the origin.
    EXPECT_EQ(dest.mBits[3 * 4 + 3] >> 24, 0u) << "untouched pixels stay transparent";
    EXPECT_EQ(dest.mBits[0] >> 24, 0xFFu);
    // A lower bound rather than exactly 0xFF, which leaves room for rounding in the blend.
    EXPECT_GE((dest.mBits[0] >> 16) & 0xFFu, 0xF0u);
}

TEST_F(SurfaceRouting, TransparentImagesGetAColourKeyThatNoVisiblePixelUses) {
    Start(PF::kR5G6B5);
    // The first transparent pixel converts to 0, which an opaque black pixel also uses.
    std::vector<std::uint32_t> pixels{0x00000000u, 0xFF000000u, 0xFF000008u, 0xFFFFFFFFu};
    DDImage& image = MakeImage(2, 2, pixels);
    // In R5G6B5 the opaque pixels convert to 0, 1 (blue 8 >> 3) and 0xFFFF, so the lowest value
    // left for the key is 2. A key of 0 would make the opaque black pixel vanish when blitted.
    ASSERT_TRUE(image.CreateSurfaceFromPixels());
    Platform::ColorKey key;
    ASSERT_EQ(image.GetSurface()->GetColorKey(Platform::DDColorKeyFlags::kSourceBlt, key), 0);
    EXPECT_EQ(key.low, 2u) << "0 and 1 are used by visible pixels";
    // The transparent pixel must be stored as the key itself, or the blit would not skip it.
    EXPECT_EQ(SurfacePixel(image, 0, 0), 2u);
}

TEST_F(SurfaceRouting, CountedLockLocksOnce) {
    Start(PF::kX8R8G8B8);
    DDImage& image = MakeImage(4, 4, 0xFF000000u);
    // Acquires are counted, so each needs its own release; the surface stays locked until the
    // second one.
    ASSERT_TRUE(image.AcquireSurfaceLock());
    ASSERT_TRUE(image.AcquireSurfaceLock());
    EXPECT_TRUE(image.GetSurface()->IsLocked());
    EXPECT_TRUE(image.ReleaseSurfaceLock());
    EXPECT_TRUE(image.GetSurface()->IsLocked());
    EXPECT_TRUE(image.ReleaseSurfaceLock());
    EXPECT_FALSE(image.GetSurface()->IsLocked());
}

TEST_F(SurfaceRouting, TranslucentImagesNeverGetASurface) {
    Start(PF::kX8R8G8B8);
    DDImage& image = MakeImage(4, 4, 0x80FFFFFFu);
    EXPECT_FALSE(image.CreateSurfaceFromPixels());
    // The fill still works, but in memory. There white arrives as a full 0xFFFFFFFF, while the
    // same fill on an X8R8G8B8 surface gives 0xFEFEFE.
    image.FillRect(Rect(0, 0, 2, 2), gWhiteColor, 0);
    EXPECT_EQ(image.GetSurface(), nullptr);
    ASSERT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mBits[0], 0xFFFFFFFFu);
}

} // namespace
} // namespace Orvel::Test
