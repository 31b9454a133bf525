/*
 * Checks how triangle strips are walked, clipped and written to a pixel buffer. Strips are drawn
 * on small canvases, and the pixels are compared with cover counts, with an unclipped draw of the
 * same strip or with exact colours; the clipping functions are also called directly. Counts come
 * from additive drawing, where each cover raises a pixel's blue by one, so that gaps and double
 * covers along shared edges both show. The span table is initialised before anything is
 * rasterized, by the fixture or, in the parameterised test, by the test itself.
 */
#include "engine/swtri/RasterTestHelpers.h"

#include "engine/graphics/TriangleStrip.h"
#include "engine/swtri/SpanRoutineTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Orvel::Test {

namespace {

// Alpha has to be 255: additive drawing weights the colour by it, and less than a whole 1 could
// not be counted.
constexpr std::uint32_t kCountOne = 0xFF000001; // additive: each cover adds 1 to blue

class StripTest : public ::testing::Test {
protected:
    void SetUp() override { Orvel::InitSpanRoutineTable(); }

    // Write count per pixel of a strip drawn additively with vertex colour kCountOne.
    static std::vector<int> Covers(std::vector<RasterVertex> strip, const Orvel::Rect& clip, std::int32_t size = 12) {
        // The strip is a copy, so the caller's own colours stay as they were.
        for (RasterVertex& v : strip)
            v.mColor = kCountOne;
        // Starting from 0, the low byte is the count itself. Additive drawing saturates, so it is
        // exact up to 255 covers.
        Canvas canvas(size, size, 0);
        // The clip is followed by the target's bounds, here the whole canvas, and later by a pitch
        // in bytes. The two closing flags leave bilinear filtering off and turn vertex colours on.
        Orvel::RasterizeTriangleStrip(strip, nullptr, Orvel::gWhiteColor, 1, clip, Orvel::Rect(0, 0, size, size),
                                      canvas.pixels.data(), static_cast<std::int32_t>(canvas.Pitch()), 0x8888, false,
                                      true);
        std::vector<int> counts;
        for (std::uint32_t p : canvas.pixels)
            counts.push_back(static_cast<int>(p & 0xFF));
        return counts;
    }

    // Adds up double covers too, so an overlap could make up for a gap; the square test therefore
    // also looks at each pixel.
    static int Sum(const std::vector<int>& counts) {
        int total = 0;
        for (int c : counts)
            total += c;
        return total;
    }
};

TEST_F(StripTest, StripWalkDrawsCountMinusTwoTriangles) {
    const Orvel::Rect all(0, 0, 12, 12);
    const std::vector<RasterVertex> square{{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    // Two vertices make no triangle. The third gives rows of 4, 3, 2 and 1 pixels, 10 in all.
    EXPECT_EQ(Sum(Covers({square.begin(), square.begin() + 2}, all)), 0);
    EXPECT_EQ(Sum(Covers({square.begin(), square.begin() + 3}, all)), 10);
    // The second triangle is (1, 3, 2): it fills the rest of the square, each pixel once.
    const std::vector<int> both = Covers(square, all);
    // The second triangle adds the 6 pixels still open. Along the shared diagonal from (4, 0) to
    // (0, 4) none is missed or drawn twice.
    EXPECT_EQ(Sum(both), 16);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(both[static_cast<std::size_t>(y * 12 + x)], 1);
}

// The clip's last column and row are drawn: the right and bottom planes lie at x + width
// and y + height.
TEST_F(StripTest, HugeStripFillsTheWholeClipOnce) {
    // The edge shared by the two triangles runs along x + y = 900, far beyond the canvas. The
    // first triangle alone covers each clip, and the second must add nothing.
    const std::vector<RasterVertex> strip{{-100, -100}, {1000, -100}, {-100, 1000}, {1000, 1000}};
    struct Case {
        Orvel::Rect clip;
    };
    // The second clip takes columns 1 to 10 and rows 2 to 10, the third just the canvas's last
    // column.
    for (const Orvel::Rect& clip : {Orvel::Rect(0, 0, 10, 10), Orvel::Rect(1, 2, 10, 9), Orvel::Rect(11, 0, 1, 12)}) {
        const std::vector<int> counts = Covers(strip, clip);
        for (std::int32_t y = 0; y < 12; ++y)
            for (std::int32_t x = 0; x < 12; ++x) {
                const bool inside =
                    x >= clip.mX && x < clip.mX + clip.mWidth && y >= clip.mY && y < clip.mY + clip.mHeight;
                EXPECT_EQ(counts[static_cast<std::size_t>(y * 12 + x)], inside ? 1 : 0) << x << "," << y;
            }
    }
}

// A triangle over one corner of the clip becomes a five-corner polygon drawn as a fan of
// three; together they cover exactly what the whole triangle covers inside the clip.
TEST_F(StripTest, ClippedPolygonCoversWhatTheTriangleCoversInsideTheClip) {
    struct Case {
        const char* name;
        std::vector<RasterVertex> strip;
        Orvel::Rect clip;
    };
    // CornerCut's long edge lies on x + y = 8 and cuts off the clip's corner (6, 6), leaving (0,
    // 0), (6, 0), (6, 2), (2, 6) and (0, 6). The other two cases put a vertex or whole edges
    // exactly on clip planes, the border between what is kept and what is cut.
    for (const Case& c : {Case{"CornerCut", {{-4, -4}, {12, -4}, {-4, 12}}, Orvel::Rect(0, 0, 6, 6)},
                          Case{"VertexOnPlane", {{0, 0}, {9, 3}, {3, 9}}, Orvel::Rect(0, 0, 6, 6)},
                          Case{"EdgeAlongPlane", {{2, 2}, {2, 10}, {10, 2}}, Orvel::Rect(2, 2, 5, 12)}}) {
        const std::vector<int> whole = Covers(c.strip, Orvel::Rect(0, 0, 12, 12));
        const std::vector<int> clipped = Covers(c.strip, c.clip);
        for (std::int32_t y = 0; y < 12; ++y)
            for (std::int32_t x = 0; x < 12; ++x) {
                const bool inside =
                    x >= c.clip.mX && x < c.clip.mX + c.clip.mWidth && y >= c.clip.mY && y < c.clip.mY + c.clip.mHeight;
                const std::size_t i = static_cast<std::size_t>(y * 12 + x);
                // Counts are compared, not mere presence, so a pixel covered by two triangles of
                // the fan fails as well.
                EXPECT_EQ(clipped[i], inside ? whole[i] : 0) << c.name << " " << x << "," << y;
            }
    }
}

TEST_F(StripTest, ClipKeepsNewCornersOnThePlanes) {
    Orvel::ClipPolygon polygon;
    // All three corners lie outside the clip, so the five that come back are new ones made by
    // cutting.
    const std::size_t n = Orvel::ClipTriangle(polygon, {-4, -4, 0, 0, 0xFF000000}, {12, -4, 1, 0, 0xFFFFFFFF},
                                              {-4, 12, 0, 1, 0xFF000000}, 0, 6, 0, 6);
    ASSERT_EQ(n, 5u);
    for (std::size_t i = 0; i < n; ++i) {
        const RasterVertex& v = polygon.vertices[i];
        // The comparison is exact on purpose: a new corner must carry the plane's own coordinate,
        // not a rounded value close to it.
        EXPECT_TRUE(v.mX == 0 || v.mX == 6 || v.mY == 0 || v.mY == 6) << v.mX << "," << v.mY;
    }
    // A triangle wholly to the left of x = 0 leaves no corners at all, which is reported as 0.
    EXPECT_EQ(Orvel::ClipTriangle(polygon, {-4, 0}, {-1, 0}, {-2, 5}, 0, 6, 0, 6), 0u);
}

// A strip drawn under a clip gives inside it the pixels of the same strip drawn whole, byte for
// byte, and touches nothing outside it: tinted vertex colours, bilinear and nearest texels, a
// turned quad and a sliver, under clips whose edges cross them (halves, a corner, one-pixel
// strips). A part of the screen drawn again alone then matches the frame around it.
TEST_F(StripTest, ClippedDrawMatchesTheWholeDrawInsideTheClip) {
    constexpr std::int32_t kSide = 40;
    std::vector<std::uint32_t> texels(8 * 8);
    // A fixed seed gives the same texels on each run. The multiplication is unsigned, so its
    // overflow wraps in a defined way.
    std::uint32_t seed = 5;
    for (std::uint32_t& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        t = seed;
    }
    // The generated texels have varied alpha bytes, so the fourth field declares partial alpha, as
    // DrawModes does for alphas from 1 to 254.
    const RasterSource source{texels.data(), 8, 8, true, false};
    struct Shape {
        const char* name;
        std::vector<RasterVertex> strip;
        bool textured;
        bool bilinear;
        bool vertexColor;
    };
    // Fractional coordinates and corners beyond the 40 x 40 canvas put edges and interpolated
    // values between whole pixels, where a clip that shifted them even slightly would show.
    const Shape shapes[] = {
        {"TintedGouraud",
         {{-4.3f, -4.1f, 0, 0, 0xFFFF0000}, {45.2f, -3.7f, 0, 0, 0x8000FF00}, {-4.6f, 44.9f, 0, 0, 0xC00000FF}},
         false,
         false,
         true},
        {"Bilinear",
         {{2.3f, 1.7f, 0.02f, 0.05f}, {38.6f, 9.2f, 0.97f, 0.1f}, {11.1f, 39.4f, 0.3f, 0.95f}},
         true,
         true,
         false},
        {"NearestPastTheTarget",
         {{-20.5f, 3.3f, 0, 0}, {60.2f, -9.8f, 1, 0}, {15.7f, 70.1f, 0.5f, 1}},
         true,
         false,
         false},
        {"TurnedQuad",
         {{20.0f, 1.5f, 0, 0}, {38.5f, 20.0f, 1, 0}, {1.5f, 20.0f, 0, 1}, {20.0f, 38.5f, 1, 1}},
         true,
         true,
         false},
        {"Sliver",
         {{1.2f, 2.1f, 0, 0, 0xFFFFFFFF}, {38.7f, 37.4f, 1, 1, 0xFF102030}, {2.0f, 4.4f, 0, 0.2f, 0xFFFFFFFF}},
         true,
         true,
         true},
    };
    // The first two clips overlap in columns 13 to 16, so a pixel there is checked under both a
    // right and a left cut. The corner clip ends exactly at 40 on both axes.
    const Orvel::Rect clips[] = {Orvel::Rect(0, 0, 17, kSide),  Orvel::Rect(13, 0, 27, kSide),
                                 Orvel::Rect(0, 19, kSide, 21), Orvel::Rect(9, 11, 20, 17),
                                 Orvel::Rect(25, 26, 15, 14),   Orvel::Rect(0, 20, kSide, 1),
                                 Orvel::Rect(21, 0, 1, kSide)};
    // With an alpha below 255 even opaque vertex colours mix with the background, so a pixel drawn
    // twice would differ from one drawn once.
    const Orvel::Color tint(200, 180, 160, 250);
    const Orvel::Rect all(0, 0, kSide, kSide);
    for (const Shape& shape : shapes) {
        auto draw = [&](const Orvel::Rect& clip, Canvas& canvas) {
            Orvel::RasterizeTriangleStrip(shape.strip, shape.textured ? &source : nullptr, tint, 0, clip, all,
                                          canvas.pixels.data(), kSide * 4, 0x8888, shape.bilinear, shape.vertexColor);
        };
        Canvas whole(kSide, kSide, 0xFF204060);
        draw(all, whole);
        // The 1600 pixels less those still holding the fill give the number covered. Without this
        // check a shape that drew nothing would pass each comparison below.
        ASSERT_GT(kSide * kSide - static_cast<int>(std::count(whole.pixels.begin(), whole.pixels.end(), 0xFF204060u)),
                  20)
            << shape.name << " must cover pixels for the clips to cut";
        for (const Orvel::Rect& clip : clips) {
            Canvas part(kSide, kSide, 0xFF204060);
            draw(clip, part);
            // Mismatches are summed, so a failure is reported once per clip instead of once per
            // pixel.
            std::int32_t offInside = 0;
            std::int32_t touchedOutside = 0;
            for (std::int32_t y = 0; y < kSide; ++y)
                for (std::int32_t x = 0; x < kSide; ++x) {
                    if (clip.Contains(x, y))
                        offInside += part.At(x, y) != whole.At(x, y) ? 1 : 0;
                    else
                        touchedOutside += part.At(x, y) != 0xFF204060u ? 1 : 0;
                }
            EXPECT_EQ(offInside, 0) << shape.name << " under " << clip.mX << "," << clip.mY << " " << clip.mWidth << "x"
                                    << clip.mHeight;
            EXPECT_EQ(touchedOutside, 0) << shape.name;
        }
    }
}

TEST_F(StripTest, ColourWordZeroIsTransparentBlack) {
    // The call's last flag turns vertex colours on, so the third word is used as a value and does
    // not mean that a colour is absent.
    const std::vector<RasterVertex> strip{{0, 0, 0, 0, 0xFFFFFFFF}, {11, 0, 0, 0, 0xFFFFFFFF}, {0, 11, 0, 0, 0}};
    Canvas canvas(12, 12, Argb(255, 0, 0, 255));
    Orvel::RasterizeTriangleStrip(strip, nullptr, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, 12, 12),
                                  Orvel::Rect(0, 0, 12, 12), canvas.pixels.data(), 48, 0x8888, false, true);
    EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFFFu);
    // Colour and alpha both fade toward the third vertex, so the blend darkens twice.
    const std::uint32_t nearEnd = canvas.At(0, 10);
    // One eleventh of the way from the end, colour and alpha are both about 23. Red comes to about
    // 23 x 23 / 255 = 2, while some 232 of the blue remains.
    EXPECT_LT((nearEnd >> 16) & 0xFF, 0x08u);
    EXPECT_GT(nearEnd & 0xFF, 0xE0u);
    const std::uint32_t middle = canvas.At(0, 5);
    // At 6/11 both are about 139, and 139 x 139 / 255 is about 76, or 0x4C. If only the alpha
    // faded, red would be near 139.
    EXPECT_GT((middle >> 16) & 0xFF, 0x40u);
    EXPECT_LT((middle >> 16) & 0xFF, 0x50u);
}

// One draw of a single-colour texture over a single-colour canvas, with the word expected in each
// pixel afterwards.
struct ModeCase {
    const char* name;
    std::int32_t drawMode;
    std::int32_t format;
    std::uint32_t texel;
    std::uint32_t dest;
    std::uint32_t expected;
};

class DrawModes : public ::testing::TestWithParam<ModeCase> {};

// Draw mode 1 adds the source weighted by its alpha, as the Direct3D road does; every
// other mode blends.
TEST_P(DrawModes, TexturedSquare) {
    const ModeCase& c = GetParam();
    // This suite does not derive from StripTest, so its SetUp does not run here.
    Orvel::InitSpanRoutineTable();
    const std::vector<std::uint32_t> texels(4, c.texel);
    // The flags must agree with the texel: an alpha from 1 to 254 sets the first, alpha 0 the
    // second, and 255 neither.
    const Orvel::RasterSource source{texels.data(), 2, 2, (c.texel >> 24) != 255 && (c.texel >> 24) != 0,
                                     (c.texel >> 24) == 0};
    const std::vector<RasterVertex> strip{{0, 0, 0, 0}, {4, 0, 1, 0}, {0, 4, 0, 1}, {4, 4, 1, 1}};
    Canvas canvas(4, 4, c.dest);
    Orvel::RasterizeTriangleStrip(strip, &source, Orvel::gWhiteColor, c.drawMode, Orvel::Rect(0, 0, 4, 4),
                                  Orvel::Rect(0, 0, 4, 4), canvas.pixels.data(), 16, c.format, false, false);
    for (std::uint32_t pixel : canvas.pixels)
        EXPECT_EQ(pixel, c.expected) << std::hex << pixel;
}

// With alpha 128 half the colour is added: 200 x 128 / 256 = 100 on top of 10 gives 110, and the
// destination keeps its alpha of 7. Alpha 8 would still add about 6 to red, yet that pixel stays
// untouched. In format 0x888 the top byte ends as 255 although it was 0. The names become part of
// the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Modes, DrawModes,
                         ::testing::Values(ModeCase{"NormalCopies", 0, 0x8888, Argb(255, 200, 100, 50),
                                                    Argb(255, 100, 100, 100), Argb(255, 200, 100, 50)},
                                           ModeCase{"AdditiveSaturates", 1, 0x8888, Argb(255, 200, 100, 50),
                                                    Argb(255, 100, 100, 100), Argb(255, 255, 200, 150)},
                                           ModeCase{"AdditiveWeightsByAlpha", 1, 0x8888, Argb(128, 200, 100, 50),
                                                    Argb(7, 10, 10, 10), Argb(7, 110, 60, 35)},
                                           ModeCase{"AdditiveSkipsAlmostClear", 1, 0x8888, Argb(8, 200, 100, 50),
                                                    Argb(7, 10, 10, 10), Argb(7, 10, 10, 10)},
                                           ModeCase{"AdditiveRgbTopByte", 1, 0x888, Argb(255, 200, 100, 50),
                                                    Argb(0, 100, 100, 100), Argb(255, 255, 200, 150)},
                                           ModeCase{"OtherModesBlend", 2, 0x8888, Argb(255, 200, 100, 50),
                                                    Argb(255, 100, 100, 100), Argb(255, 200, 100, 50)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripTest, TextureWithoutPixelsDrawsNothing) {
    // The size is valid and just the pixel pointer is null, unlike a null source, which means
    // untextured drawing.
    const Orvel::RasterSource missing{nullptr, 4, 4, false, false};
    const std::vector<RasterVertex> strip{{0, 0, 0, 0, 0xFFFFFFFF}, {4, 0, 1, 0, 0xFFFFFFFF}, {0, 4, 0, 1, 0xFFFFFFFF}};
    // With vertex colours on, the white vertices must not be drawn in place of the missing texels.
    for (bool vertexColor : {false, true}) {
        Canvas canvas(4, 4, 0x11223344);
        Orvel::RasterizeTriangleStrip(strip, &missing, Orvel::gWhiteColor, 0, Orvel::Rect(0, 0, 4, 4),
                                      Orvel::Rect(0, 0, 4, 4), canvas.pixels.data(), 16, 0x8888, false, vertexColor);
        EXPECT_EQ(canvas.pixels, std::vector<std::uint32_t>(16, 0x11223344));
    }
}

// A new clip vertex's colour channels are the whole interpolated sum truncated toward zero:
// from an outside 255 to an inside 0 at t = 0.75 a channel is 63 (63.75), not 64.
TEST(ClipVertexColour, WholeSumTruncatesTowardZero) {
    // The corners are 4 apart on both axes, so a cut at 3 gives the same t on x and on y, and one
    // set of results fits both functions.
    const RasterVertex outside{0, 0, 0, 0, 0xFFFF0000};
    const RasterVertex inside{4, 4, 0, 0, 0x0000FF00};
    for (const RasterVertex& v :
         {Orvel::InterpolateClipVertexX(inside, outside, 3.0f), Orvel::InterpolateClipVertexY(inside, outside, 3.0f)}) {
        // 255 + 0.75 x (0 - 255) is 63.75, cut to 63. Truncating the change alone, from -191.25 to
        // -191, would leave 64.
        EXPECT_EQ((v.mColor >> 24) & 0xFFu, 63u);
        EXPECT_EQ((v.mColor >> 16) & 0xFFu, 63u);
        EXPECT_EQ((v.mColor >> 8) & 0xFFu, 191u); // 191.25 rising
        EXPECT_EQ(v.mColor & 0xFFu, 0u);
    }
}

} // namespace

} // namespace Orvel::Test
