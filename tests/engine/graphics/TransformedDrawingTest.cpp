/*
 * Draws small images and triangles onto 24 x 24 memory images and checks the resulting pixels. The
 * fixture makes a canvas of one fill colour, a test draws on it, and the list of pixels that no
 * longer hold the fill shows what was covered; single pixels are then read back for their exact
 * colour. The fill given to that comparison has to be the one the canvas was made with, or
 * untouched pixels count as drawn. The last test goes through Graphics to bring in its translation
 * and clip.
 */
#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/swtri/SpanRoutineTable.h"

#include "support/MemoryImageFixture.h"
#include "support/RecordingImage.h"
#include "support/TestImageHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

using Test::TestImageHost;

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
// The texels of Texels4x4 have a multiple of 16 as red, so none equals this colour and each pixel
// drawn from them counts as changed.
constexpr std::uint32_t kBackground = Argb(255, 1, 2, 3);

class TransformedDrawing : public Test::MemoryImageFixture {
protected:
    void SetUp() override { InitSpanRoutineTable(); }

    std::unique_ptr<MemoryImage> Canvas(std::uint32_t fill = kBackground) {
        return Make(std::vector<std::uint32_t>(24 * 24, fill), 24);
    }
    // Hides the inherited Changed to supply kBackground when no fill is given. Pixels come back as
    // "x,y" strings, row by row from the top, an order the tests with explicit lists depend on.
    static std::vector<std::string> Changed(MemoryImage& image, std::uint32_t fill = kBackground) {
        return MemoryImageFixture::Changed(image, fill);
    }
    // Sixteen distinct opaque texels, row by row.
    static std::vector<std::uint32_t> Texels4x4() {
        std::vector<std::uint32_t> texels;
        // Texel 5, at (1, 1), becomes red 80, green 175, blue 5. Red reaches at most 240, so no
        // channel spills into the next.
        for (std::uint32_t i = 0; i < 16; ++i)
            texels.push_back(Argb(255, i * 16, 255 - i * 16, i));
        return texels;
    }
};

// Identity at (10.5, 10.5): the corners land on (8, 8) and (12, 12), and each covered pixel
// shows its texel.
TEST_F(TransformedDrawing, IdentityMatrixPlacesTheSourceCentred) {
    auto source = Make(Texels4x4(), 4);
    auto dest = Canvas();
    // The position is the centre of the drawn image, with half a pixel taken off: 10.5 - 4 / 2 -
    // 0.5 = 8 is the first column and row.
    dest->DrawImageTransformed(source.get(), 10.5f, 10.5f, Matrix3x3(), Rect(0, 0, 24, 24), gWhiteColor, 0,
                               Rect(0, 0, 4, 4), false);
    EXPECT_EQ(Changed(*dest).size(), 16u);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(At(*dest, 8 + x, 8 + y), Texels4x4()[static_cast<std::size_t>(y * 4 + x)]);
    EXPECT_TRUE(source->mDrawnFlag);
}

TEST_F(TransformedDrawing, ScaleMatrixAndSourceRect) {
    auto source = Make(Texels4x4(), 4);
    auto dest = Canvas();
    Matrix3x3 matrix;
    // Scaling keeps the centre in place, so the doubled block of two texels a side again starts at
    // 10.5 - 4 / 2 - 0.5 = 8.
    matrix.Scale(2.0f, 2.0f);
    // The 2 x 2 block at (1, 1), doubled: texel (1 + x / 2, 1 + y / 2) at (8 + x, 8 + y).
    dest->DrawImageTransformed(source.get(), 10.5f, 10.5f, matrix, Rect(0, 0, 24, 24), gWhiteColor, 0, Rect(1, 1, 2, 2),
                               false);
    EXPECT_EQ(Changed(*dest).size(), 16u);
    // For x = 3, y = 2 the index is (1 + 1) * 4 + 1 + 1 = 10, which is texel (2, 2). Integer
    // halving gives each texel a 2 x 2 block of pixels.
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(At(*dest, 8 + x, 8 + y), Texels4x4()[static_cast<std::size_t>((1 + y / 2) * 4 + 1 + x / 2)])
                << x << "," << y;
}

TEST_F(TransformedDrawing, ClipAndTintApply) {
    auto source = Make(std::vector<std::uint32_t>(16, Argb(255, 255, 255, 255)), 4);
    auto dest = Canvas(Argb(255, 0, 0, 0));
    // The clip's last two numbers are width and height: columns 9 and 10, and rows from 9 to far
    // below the image's last row, 11. That leaves two columns of three pixels.
    dest->DrawImageTransformed(source.get(), 10.5f, 10.5f, Matrix3x3(), Rect(9, 9, 2, 20), Color(255, 128, 64, 255), 0,
                               Rect(0, 0, 4, 4), false);
    EXPECT_EQ(Changed(*dest, Argb(255, 0, 0, 0)),
              (std::vector<std::string>{"9,9", "10,9", "9,10", "10,10", "9,11", "10,11"}));
    // The tint costs each colour channel one step: 255 x 128 / 256 is 127.5, cut to 127, and in
    // the same way 255 gives 254 and 64 gives 63.
    EXPECT_EQ(At(*dest, 9, 9), Argb(255, 254, 127, 63));
}

// Bilinear drawing always blends and clamps to the texture's edges.
TEST_F(TransformedDrawing, SmoothDrawingOfAnOpaqueImage) {
    auto source = Make(std::vector<std::uint32_t>(16, Argb(255, 200, 100, 50)), 4);
    auto dest = Canvas(Argb(255, 0, 0, 0));
    dest->DrawImageTransformed(source.get(), 10.5f, 10.5f, Matrix3x3(), Rect(0, 0, 24, 24), gWhiteColor, 0,
                               Rect(0, 0, 4, 4), true);
    // Filtering does not widen the drawn area: as many pixels change as with nearest texels.
    EXPECT_EQ(Changed(*dest, Argb(255, 0, 0, 0)).size(), 16u);
    // Every sample is the full colour, filtered alpha 254 (on a texel) or 252 (between).
    for (std::int32_t y = 8; y < 12; ++y)
        for (std::int32_t x = 8; x < 12; ++x) {
            const std::uint32_t p = At(*dest, x, y);
            EXPECT_EQ(p >> 24, 255u);
            EXPECT_GE((p >> 16) & 0xFF, 196u) << x << "," << y; // 200 x 252 / 256
            EXPECT_LE((p >> 16) & 0xFF, 198u) << x << "," << y; // 200 x 254 / 256
        }
}

TEST_F(TransformedDrawing, RasterFormatFollowsForcedOpaqueFlags) {
    auto image = Canvas();
    EXPECT_EQ(image->RasterFormat(), 0x8888);
    // Clearing both flags selects the format without alpha, and raising the first one alone brings
    // the other back, so the format can change during an image's life.
    image->ForceAlphaFlags(false, false);
    EXPECT_EQ(image->RasterFormat(), 0x888);
    image->ForceAlphaFlags(true, false);
    EXPECT_EQ(image->RasterFormat(), 0x8888);
}

// An image forced opaque is drawn on as RGB: a translucent texel mixes without reading or
// keeping the destination's alpha byte.
TEST_F(TransformedDrawing, ForcedOpaqueDestinationMixesAsRgb) {
    auto source = Make(std::vector<std::uint32_t>(16, Argb(128, 255, 0, 0)), 4);
    // The canvas starts with alpha 0, so the 255 read back below shows that the old byte was not
    // kept. Red at about half strength gives 127, and 126 remains of the blue.
    auto dest = Canvas(Argb(0, 0, 0, 255));
    dest->ForceAlphaFlags(false, false);
    dest->DrawImageTransformed(source.get(), 10.5f, 10.5f, Matrix3x3(), Rect(0, 0, 24, 24), gWhiteColor, 0,
                               Rect(0, 0, 4, 4), false);
    EXPECT_EQ(At(*dest, 9, 9), Argb(255, 127, 0, 126));
}

TEST_F(TransformedDrawing, SourceThatIsNotAMemoryImageDrawsNothing) {
    // This source offers no MemoryImage texels to draw from. The canvas stays as it was, yet the
    // source is still flagged as drawn.
    Orvel::Test::RecordingImage source(4, 4);
    auto dest = Canvas();
    dest->DrawImageTransformed(&source, 10.5f, 10.5f, Matrix3x3(), Rect(0, 0, 24, 24), gWhiteColor, 0, Rect(0, 0, 4, 4),
                               false);
    EXPECT_TRUE(Changed(*dest).empty());
    EXPECT_TRUE(source.mDrawnFlag);
}

TEST_F(TransformedDrawing, AdditiveModeAdds) {
    auto source = Make(std::vector<std::uint32_t>(16, Argb(255, 100, 100, 100)), 4);
    auto dest = Canvas(Argb(255, 200, 10, 10));
    dest->DrawImageTransformed(source.get(), 10.5f, 10.5f, Matrix3x3(), Rect(0, 0, 24, 24), gWhiteColor, 1,
                               Rect(0, 0, 4, 4), false);
    // Red 200 + 100 stops at 255 instead of wrapping round to 44; green and blue reach 10 + 100 =
    // 110.
    EXPECT_EQ(At(*dest, 9, 9), Argb(255, 255, 110, 110));
}

// Triangles: vertex colours are used only when one of a triangle's three words is not 0,
// and the offsets move every vertex.
TEST_F(TransformedDrawing, TexturedTrianglesVertexColourAndOffset) {
    auto source = Make(std::vector<std::uint32_t>(4, Argb(255, 200, 200, 200)), 2);
    // A vertex is x, y, u, v and a colour word; u and v run from 0 to 1 across the texture,
    // whatever its size in texels.
    const std::vector<RasterVertex> plain{{0, 0, 0, 0, 0}, {4, 0, 1, 0, 0}, {0, 4, 0, 1, 0}};
    auto a = Canvas(Argb(255, 0, 0, 0));
    a->DrawTexturedTriangles(source.get(), plain.data(), 1, Rect(0, 0, 24, 24), gWhiteColor, 0, 5, 6, false);
    // Rows of 4, 3, 2 and 1 pixels: those on the slanted edge itself are left out.
    EXPECT_EQ(Changed(*a, Argb(255, 0, 0, 0)).size(), 10u);
    EXPECT_EQ(At(*a, 5, 6), Argb(255, 200, 200, 200));

    std::vector<RasterVertex> coloured = plain;
    for (RasterVertex& v : coloured)
        v.mColor = Argb(255, 255, 0, 0);
    auto b = Canvas(Argb(255, 0, 0, 0));
    b->DrawTexturedTriangles(source.get(), coloured.data(), 1, Rect(0, 0, 24, 24), gWhiteColor, 0, 5, 6, false);
    // 200 x 255 / 256 is 199.2, cut to 199. The vertex colour has no green or blue, so those
    // channels drop to 0.
    EXPECT_EQ(At(*b, 5, 6), Argb(255, 199, 0, 0));
}

TEST_F(TransformedDrawing, UntexturedTrianglesUseTheirColours) {
    // The second triangle has three zero words and no texture, so it draws nothing. Had it been
    // filled with the white tint, the count below would be 20.
    const std::vector<RasterVertex> triangles{{0, 0, 0, 0, 0xFF00FF00}, {4, 0, 0, 0, 0xFF00FF00},
                                              {0, 4, 0, 0, 0xFF00FF00}, {10, 10, 0, 0, 0},
                                              {14, 10, 0, 0, 0},        {10, 14, 0, 0, 0}};
    auto dest = Canvas();
    dest->DrawTexturedTriangles(nullptr, triangles.data(), 2, Rect(0, 0, 24, 24), gWhiteColor, 0, 0, 0, false);
    EXPECT_EQ(Changed(*dest).size(), 10u);
    EXPECT_EQ(At(*dest, 1, 1), 0xFF00FF00u);
}

// Through the drawing API: the translation reaches the matrix and triangle draws, and
// the clip rectangle limits them.
TEST_F(TransformedDrawing, GraphicsDrawsThroughTheRasterizer) {
    auto source = Make(Texels4x4(), 4);
    auto dest = Canvas();
    Graphics g(dest.get());
    g.Translate(3, 2);
    g.SetClipRect(0, 0, 13, 24);
    // With the translation the centre becomes (7.5 + 3, 8.5 + 2) = (10.5, 10.5), the same place as
    // in the identity test.
    g.DrawImageMatrix(source.get(), Matrix3x3(), 7.5f, 8.5f);
    // Corners at (8, 8) and (12, 12) after the translation; the clip, translated to
    // (3, 2, 13, 22), holds all four columns.
    EXPECT_EQ(Changed(*dest).size(), 16u);
    EXPECT_EQ(At(*dest, 8, 8), Texels4x4()[0]);
    EXPECT_EQ(At(*dest, 11, 11), Texels4x4()[15]);

    auto other = Canvas();
    Graphics h(other.get());
    h.Translate(5, 6);
    // The clip is set after the translation, so it starts at (5, 6). Being two columns wide, it
    // cuts the triangle's rows of 4, 3, 2 and 1 pixels to 2, 2, 2 and 1.
    h.SetClipRect(0, 0, 2, 24);
    const std::vector<RasterVertex> triangle{{0, 0, 0, 0, 0}, {4, 0, 1, 0, 0}, {0, 4, 0, 1, 0}};
    h.DrawTrianglesTex(source.get(), triangle.data(), 1);
    EXPECT_EQ(Changed(*other), (std::vector<std::string>{"5,6", "6,6", "5,7", "6,7", "5,8", "6,8", "5,9"}));
}

} // namespace
} // namespace Orvel::Test
