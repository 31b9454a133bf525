/*
 * Checks which pixels the span routines cover and what colours the untextured ones write. Coverage
 * is measured by drawing additively onto a cleared canvas and reading the blue channel as a write
 * counter, which is then compared with a digit picture of the expected result. Colour cases draw
 * one pixel through a chosen entry of the normal table and compare the packed value exactly. Two
 * further tests draw larger triangles whose edges strain the interpolation, and check bounds on
 * the output rather than exact pixels.
 */
#include "RasterTestHelpers.h"

#include "engine/swtri/SpanRoutineTable.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Orvel::Test {

namespace {

constexpr std::uint32_t kWhiteArgb = 0xFFFFFFFF;

// Counts how often each pixel is written by drawing with an additive Gouraud fill of
// colour (255, 0, 0, 1): each cover adds one to the blue channel.
std::vector<int> Coverage(const std::vector<std::array<FixedVertex, 3>>& triangles, std::int32_t width,
                          std::int32_t height) {
    Canvas canvas(width, height, 0);
    // An index into the additive table; the tests below use the same index in the normal table,
    // where it composites by alpha instead.
    const std::size_t additiveGouraudArgb = 4;
    for (const auto& triangle : triangles) {
        // The fill is untextured, so the texture pointer is null. All triangles share one canvas,
        // which lets overlaps add up: a pixel covered by two of them reads 2.
        Orvel::AdditiveSpanRoutines()[additiveGouraudArgb](triangle.data(), canvas.pixels.data(), canvas.Pitch(),
                                                           nullptr, &kWhiteTint, nullptr);
    }
    std::vector<int> counts;
    // Only the low byte is the counter, so a count above 255 could not be told apart. The order is
    // row by row from the top, as in the expected masks.
    for (std::uint32_t pixel : canvas.pixels)
        counts.push_back(static_cast<int>(pixel & 0xFF));
    return counts;
}

// All corners carry the same colour, so the blue step stays 1 wherever the pixel lies in the
// triangle.
std::array<FixedVertex, 3> Tri(double x0, double y0, double x1, double y1, double x2, double y2) {
    const std::uint32_t blueOne = Argb(255, 0, 0, 1);
    return {Vertex(x0, y0, blueOne), Vertex(x1, y1, blueOne), Vertex(x2, y2, blueOne)};
}

// Joins the rows into one list of digits, so '2' would mean a pixel written twice. The digits must
// total width times height, or the comparison fails on length alone.
std::vector<int> Mask(const std::vector<std::string>& rows) {
    std::vector<int> out;
    for (const std::string& row : rows)
        for (char c : row)
            out.push_back(c - '0');
    return out;
}

struct ScanCoverageCase {
    const char* name;
    std::vector<std::array<FixedVertex, 3>> triangles;
    std::vector<std::string> expected; // 6 x 6, write count per pixel
};

class FillConvention : public ::testing::TestWithParam<ScanCoverageCase> {};

TEST_P(FillConvention, CoversExpectedPixels) {
    EXPECT_EQ(Coverage(GetParam().triangles, 6, 6), Mask(GetParam().expected));
}

// Spans include their left and top edges and exclude the right and bottom ones. In the first case
// row y runs from x = 0 up to 4 - y, giving 4 + 3 + 2 + 1 = 10 pixels; the square's second
// triangle starts at 4 - y, so the shared diagonal is neither doubled nor missed. Heights 2.25 to
// 2.75 contain no whole row, while 2.0 to 2.5 contain row 2. In the fan, the shared edge crosses
// row 1 at x = 1.67, so pixel 1 belongs to the second triangle and pixels 2 to 4 to the first.
INSTANTIATE_TEST_SUITE_P(
    Triangles, FillConvention,
    ::testing::Values(ScanCoverageCase{"RightTriangleTenPixels",
                                       {Tri(0, 0, 4, 0, 0, 4)},
                                       {"111100", "111000", "110000", "100000", "000000", "000000"}},
                      ScanCoverageCase{"SquareAsStripCoversEachPixelOnce",
                                       {Tri(0, 0, 4, 0, 0, 4), Tri(4, 0, 4, 4, 0, 4)},
                                       {"111100", "111100", "111100", "111100", "000000", "000000"}},
                      ScanCoverageCase{"OtherWindingSameCover",
                                       {Tri(0, 0, 0, 4, 4, 0)},
                                       {"111100", "111000", "110000", "100000", "000000", "000000"}},
                      ScanCoverageCase{"BetweenRowsCoversNothing",
                                       {Tri(0, 2.25, 5, 2.25, 0, 2.75)},
                                       {"000000", "000000", "000000", "000000", "000000", "000000"}},
                      ScanCoverageCase{"TopEdgeOnRowIsIn",
                                       {Tri(0, 2.0, 5, 2.0, 0, 2.5)},
                                       {"000000", "000000", "111110", "000000", "000000", "000000"}},
                      ScanCoverageCase{"CollinearDrawsNothing",
                                       {Tri(0, 0, 2, 2, 4, 4)},
                                       {"000000", "000000", "000000", "000000", "000000", "000000"}},
                      ScanCoverageCase{"FanAroundFirstVertex",
                                       {Tri(0, 0, 5, 0, 5, 3), Tri(0, 0, 5, 3, 2, 5)},
                                       {"111110", "011110", "011110", "001110", "001100", "000000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One draw through the normal table: the tint is passed to the routine separately from the vertex
// colour, and dest is what the canvas holds beforehand.
struct GouraudCase {
    const char* name;
    std::size_t entry;
    std::uint32_t vertexColor;
    RasterColor tint;
    std::uint32_t dest;
    std::uint32_t expected;
};

class GouraudFill : public ::testing::TestWithParam<GouraudCase> {};

TEST_P(GouraudFill, WritesExpectedPixel) {
    const GouraudCase& c = GetParam();
    // The helper takes a texture by reference, so an empty one stands in for these untextured
    // entries.
    const Orvel::RasterTexture none{};
    EXPECT_EQ(DrawOnePixel(Orvel::NormalSpanRoutines(), c.entry, c.dest, none, c.tint, c.vertexColor), c.expected)
        << std::hex;
}

// Expected values are exact and include rounding loss: half-transparent white over white gives 253
// on entry 36, not 255. The alpha cases pin both sides of each threshold: 8 leaves the pixel
// alone, 9 and 240 blend, and 241 replaces the colour and stores alpha 255. Entry 36 yields alpha
// 255 even over a zero destination, where entry 4 yields 127.
INSTANTIATE_TEST_SUITE_P(
    Untextured, GouraudFill,
    ::testing::Values(
        GouraudCase{"ArgbHalfOverTransparent", 4, Argb(128, 255, 255, 255), kWhiteTint, 0, Argb(127, 254, 254, 254)},
        GouraudCase{"ArgbHalfOverWhite", 4, Argb(128, 255, 255, 255), kWhiteTint, kWhiteArgb, Argb(255, 254, 254, 254)},
        GouraudCase{"RgbHalfOverBlack", 36, Argb(128, 255, 255, 255), kWhiteTint, 0, Argb(255, 127, 127, 127)},
        GouraudCase{"RgbHalfOverWhite", 36, Argb(128, 255, 255, 255), kWhiteTint, kWhiteArgb, Argb(255, 253, 253, 253)},
        GouraudCase{"Alpha8LeavesPixel", 4, Argb(8, 255, 255, 255), kWhiteTint, Argb(1, 2, 3, 4), Argb(1, 2, 3, 4)},
        GouraudCase{"Alpha9Composites", 4, Argb(9, 255, 255, 255), kWhiteTint, Argb(255, 0, 0, 0), Argb(255, 8, 8, 8)},
        GouraudCase{"Alpha240Composites", 4, Argb(240, 255, 0, 0), kWhiteTint, Argb(255, 0, 0, 0),
                    Argb(255, 239, 0, 0)},
        GouraudCase{"Alpha241Opaque", 4, Argb(241, 10, 20, 30), kWhiteTint, Argb(0, 99, 99, 99), Argb(255, 10, 20, 30)},
        GouraudCase{"RgbAlpha241Opaque", 36, Argb(241, 10, 20, 30), kWhiteTint, 0, Argb(255, 10, 20, 30)},
        GouraudCase{"TintedOnceOnVertices", 6, kWhiteArgb, {254, 255, 255, 255}, 0, Argb(255, 254, 254, 254)},
        GouraudCase{"RgbTinted", 38, kWhiteArgb, {128, 255, 255, 255}, 0, Argb(255, 126, 126, 126)},
        GouraudCase{"NoVertexColourDrawsNothing", 0, kWhiteArgb, kWhiteTint, Argb(1, 2, 3, 4), Argb(1, 2, 3, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

// Colours interpolated across a triangle that round just below 0 are held at 0 rather
// than wrapping to a full channel: black-to-white edges never show white specks.
TEST(GouraudClamp, ChannelsRoundingBelowZeroStayDark) {
    Canvas canvas(64, 64, 0);
    // The upper two corners are black and nearly level, so row 1 runs close to the black edge,
    // where a small rounding error can take a channel below zero.
    const std::array<FixedVertex, 3> triangle{Vertex(0.3, 0.7, Argb(255, 0, 0, 0)),
                                              Vertex(63.9, 1.1, Argb(255, 0, 0, 0)),
                                              Vertex(5.7, 63.2, Argb(255, 255, 255, 255))};
    Orvel::NormalSpanRoutines()[4](triangle.data(), canvas.pixels.data(), canvas.Pitch(), nullptr, &kWhiteTint,
                                   nullptr);
    // White is reached about 62 rows lower, roughly 4 levels per row, so true values here are
    // tiny. The limit of 32 per channel leaves room for rounding yet catches a wrapped value near
    // 255. Pixels outside the triangle stay 0 and pass too.
    for (std::int32_t x = 0; x < 64; ++x) {
        const std::uint32_t pixel = canvas.At(x, 1);
        EXPECT_LT(pixel & 0xFF0000, 0x200000u) << x;
        EXPECT_LT(pixel & 0xFF00, 0x2000u) << x;
        EXPECT_LT(pixel & 0xFF, 0x20u) << x;
    }
}

// A nearly flat edge (|dx/dy| far above 32768) stays within the triangle's box.
TEST(GouraudClamp, FlatEdgeStaysInsideTheVerticesRange) {
    Canvas canvas(80, 8, 0);
    FixedVertex top = Vertex(0, 0, kWhiteArgb);
    // One 16.16 unit above row 1. The edge to (50, 1) therefore crosses 50 pixels in 1/65536 of a
    // row, a slope of 3276800 pixels per row, which a 16.16 value in 32 bits cannot hold.
    top.y = 0x10000 - 1;
    const std::array<FixedVertex, 3> triangle{top, Vertex(50, 1, kWhiteArgb), Vertex(10, 3, kWhiteArgb)};
    Orvel::NormalSpanRoutines()[4](triangle.data(), canvas.pixels.data(), canvas.Pitch(), nullptr, &kWhiteTint,
                                   nullptr);
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 80; ++x)
            if (canvas.At(x, y) != 0) {
                // The vertices reach down to y = 3, which is exclusive, so only rows 1 and 2 may
                // be touched.
                EXPECT_TRUE(y >= 1 && y < 3 && x <= 50) << x << "," << y;
            }
    // Without this check, a routine that drew nothing would pass the loop above.
    EXPECT_NE(canvas.At(5, 1), 0u);
}

} // namespace

} // namespace Orvel::Test
