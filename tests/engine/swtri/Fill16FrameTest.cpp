// The scan conversion that every 16-bit fill routine shares: which pixels a triangle
// covers, row addressing by the pitch, nearly flat edges, and the records left untouched.
#include "Raster16TestHelpers.h"

#include "engine/swtri/SpanRoutineTable.h"
#include "engine/swtri/TriangleFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// Marks every covered pixel with 1 and reads nothing: the reference coverage.
struct MarkStep16 {
    using DestinationPixel = std::uint16_t;
    static constexpr bool kVertexColour = false;
    static constexpr bool kTextured = false;
    static constexpr bool kTintVertices = false;

    MarkStep16(const RasterTexture*, const RasterColor*) {}
    void Pixel(std::uint16_t* dst, const std::uint32_t*) const { *dst = 1; }
};

// Entries that write every pixel they cover when drawn in opaque white from the middle of an
// opaque white texture: all 16-bit entries but the empty ones.
std::vector<std::size_t> DrawingEntries() {
    std::vector<std::size_t> entries;
    for (std::size_t entry = 64; entry < 128; ++entry) {
        if (NormalSpanRoutines()[entry] != &SpanEmpty)
            entries.push_back(entry);
    }
    return entries;
}

std::vector<int> Written(const Canvas16& canvas, std::uint16_t fill) {
    std::vector<int> out;
    for (std::uint16_t p : canvas.pixels)
        out.push_back(p != fill ? 1 : 0);
    return out;
}

// Triangles with corners anywhere in a 40 x 30 destination, a third of them on a few rows
// so that flat and nearly flat edges come up.
std::array<FixedVertex, 3> RandomTriangle(std::mt19937& rng) {
    std::uniform_int_distribution<std::int32_t> xs(0, 40 << 16);
    std::uniform_int_distribution<std::int32_t> ys(0, 30 << 16);
    std::array<FixedVertex, 3> triangle{};
    for (FixedVertex& v : triangle) {
        v = Corner(0, 0, kOpaqueWhite, 8.5, 8.5);
        v.x = xs(rng);
        v.y = rng() % 3 == 0 ? (12 << 16) + static_cast<std::int32_t>(rng() % 5) : ys(rng);
    }
    return triangle;
}

// Every 16-bit member covers exactly the pixels that the marking step covers, and leaves
// its triangle record bit for bit as it was.
TEST(Fill16Frame, EveryMemberCoversWhatTheMarkingStepCovers) {
    std::mt19937 rng(2024);
    const std::vector<std::uint32_t> texels(256, 0xFFFFFFFF);
    const RasterTexture texture = TextureOf(texels, 16);
    const std::vector<std::size_t> entries = DrawingEntries();
    ASSERT_EQ(entries.size(), 2u * (8 + 16));
    for (int i = 0; i < 200; ++i) {
        const std::array<FixedVertex, 3> triangle = RandomTriangle(rng);
        Canvas16 marked(40, 30, 0);
        FillTriangle<MarkStep16>(triangle.data(), marked.pixels.data(), marked.pitch, &texture, &kWhiteTint);
        const std::vector<int> expected = Written(marked, 0);
        for (std::size_t entry : entries) {
            Canvas16 canvas(40, 30, 0);
            const std::array<FixedVertex, 3> before = triangle;
            NormalSpanRoutines()[entry](triangle.data(), canvas.pixels.data(), canvas.pitch, &texture, &kWhiteTint,
                                        nullptr);
            ASSERT_EQ(Written(canvas, 0), expected) << "entry " << entry << " triangle " << i;
            ASSERT_EQ(0, std::memcmp(before.data(), triangle.data(), sizeof(triangle))) << "entry " << entry;
        }
    }
}

// Coverage cases on a 6 x 6 destination, drawn by the opaque vertex-colour member of each
// format: sample points on whole coordinates, top and left edges in, bottom and right out.
struct CoverageCase {
    const char* name;
    std::array<double, 6> corners; // x0, y0, x1, y1, x2, y2
    std::vector<std::string> expected;
};

class Fill16Coverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(Fill16Coverage, CoversExpectedPixels) {
    const CoverageCase& c = GetParam();
    const auto& p = c.corners;
    const std::array<FixedVertex, 3> triangle{Corner(p[0], p[1], kOpaqueWhite, 0, 0),
                                              Corner(p[2], p[3], kOpaqueWhite, 0, 0),
                                              Corner(p[4], p[5], kOpaqueWhite, 0, 0)};
    std::vector<int> expected;
    for (const std::string& row : c.expected)
        for (char ch : row)
            expected.push_back(ch - '0');
    for (const Format16& format : {kRgb565, kRgb555}) {
        Canvas16 canvas(6, 6, 0);
        NormalSpanRoutines()[format.firstEntry + 4](triangle.data(), canvas.pixels.data(), canvas.pitch, nullptr,
                                                    &kWhiteTint, nullptr);
        EXPECT_EQ(Written(canvas, 0), expected) << format.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, Fill16Coverage,
    ::testing::Values(
        CoverageCase{"WithinOneRowBandNothing",
                     {0, 3.2, 5, 3.5, 1, 3.9},
                     {"000000", "000000", "000000", "000000", "000000", "000000"}},
        CoverageCase{"MiddleOnTheLongEdgeNothing",
                     {0, 0, 2, 2, 4, 4},
                     {"000000", "000000", "000000", "000000", "000000", "000000"}},
        CoverageCase{"CoincidentVerticesNothing",
                     {1, 1, 1, 1, 5, 4},
                     {"000000", "000000", "000000", "000000", "000000", "000000"}},
        CoverageCase{"TopAtRowFiveIncludesIt",
                     {0, 5, 6, 5, 0, 5.5},
                     {"000000", "000000", "000000", "000000", "000000", "111111"}},
        CoverageCase{"BottomAtRowFiveExcludesIt",
                     {0, 4.5, 6, 5, 0, 5},
                     {"000000", "000000", "000000", "000000", "000000", "000000"}},
        CoverageCase{
            "RowFromTwoToFive", {2, 1, 5, 1, 2, 1.5}, {"000000", "001110", "000000", "000000", "000000", "000000"}},
        CoverageCase{"RowFromTwoAndAHalfToThree",
                     {2.5, 1, 3, 1, 2.5, 1.5},
                     {"000000", "000000", "000000", "000000", "000000", "000000"}},
        CoverageCase{"FlatTop", {0, 0, 4, 0, 0, 4}, {"111100", "111000", "110000", "100000", "000000", "000000"}},
        CoverageCase{"FlatBottom", {4, 0, 4, 4, 0, 4}, {"000000", "000100", "001100", "011100", "000000", "000000"}},
        CoverageCase{"OtherWinding", {0, 0, 0, 4, 4, 0}, {"111100", "111000", "110000", "100000", "000000", "000000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows step by pitch >> 1 pixels: a spare byte at the end of each row is lost, not carried.
TEST(Fill16Frame, PitchStepsWholePixels) {
    for (std::uint32_t pitch : {1282u, 1283u}) {
        for (const Format16& format : {kRgb565, kRgb555}) {
            Canvas16 canvas(641, 4, 0, pitch);
            ASSERT_EQ(canvas.pixels.size(), 641u * 4u);
            const std::array<FixedVertex, 3> triangle{
                Corner(0, 0, kOpaqueWhite, 0, 0), Corner(3, 0, kOpaqueWhite, 0, 0), Corner(0, 3, kOpaqueWhite, 0, 0)};
            NormalSpanRoutines()[format.firstEntry + 4](triangle.data(), canvas.pixels.data(), pitch, nullptr,
                                                        &kWhiteTint, nullptr);
            for (std::int32_t y = 0; y < 4; ++y)
                for (std::int32_t x = 0; x < 4; ++x)
                    EXPECT_EQ(canvas.pixels[static_cast<std::size_t>(y * 641 + x)] != 0, x + y < 3)
                        << format.name << " pitch " << pitch << " at " << x << "," << y;
        }
    }
}

// A sliver 460 pixels wide and 0.01 high across a row boundary: its flat edges step far
// beyond 32768 columns per row. Every entry of both tables, both pixel sizes, writes only
// its one row and only between its vertices' x.
TEST(Fill16Frame, FlatSliverStaysInsideItsBoxForEveryEntry) {
    constexpr std::int32_t kWidth = 500, kHeight = 20;
    constexpr std::uint32_t kGuard32 = 0x5A5A5A5A;
    constexpr std::uint16_t kGuard16 = 0x5A5A;
    const std::int32_t top = static_cast<std::int32_t>(9.995 * 65536.0),
                       bottom = static_cast<std::int32_t>(10.005 * 65536.0);
    const std::vector<std::uint32_t> texels(256, 0xFFFFFFFF);
    const RasterTexture texture = TextureOf(texels, 16);
    auto at = [](double x, std::int32_t y, double u) {
        FixedVertex v = Corner(x, 0, Channels(255, 255, 255, 255), u, 8.0);
        v.y = y;
        return v;
    };
    const std::vector<std::array<FixedVertex, 3>> slivers{{at(20, top, 0), at(480, bottom, 16), at(20, bottom, 0)},
                                                          {at(20, top, 0), at(480, top, 16), at(250, bottom, 8)},
                                                          {at(20, top, 0), at(480, bottom, 16), at(250, 10 << 16, 8)},
                                                          {at(480, top, 16), at(20, bottom, 0), at(250, top + 300, 8)},
                                                          {at(480, bottom, 16), at(20, top, 0), at(479.5, top, 15)}};
    auto outside = [](std::int32_t x, std::int32_t y) { return y != 10 || x < 20 || x >= 480; };
    const RasterColor tint{200, 100, 50, 25};
    for (const SpanRoutineTable* table : {&NormalSpanRoutines(), &AdditiveSpanRoutines()}) {
        for (std::size_t entry = 0; entry < table->size(); ++entry) {
            for (std::size_t s = 0; s < slivers.size(); ++s) {
                const std::string what = "entry " + std::to_string(entry) + " sliver " + std::to_string(s);
                if (entry >= kFirst16BitSpanEntry) {
                    Canvas16 canvas(kWidth, kHeight, kGuard16);
                    (*table)[entry](slivers[s].data(), canvas.pixels.data(), canvas.pitch, &texture, &tint, nullptr);
                    for (std::int32_t y = 0; y < kHeight; ++y)
                        for (std::int32_t x = 0; x < kWidth; ++x)
                            if (outside(x, y)) {
                                ASSERT_EQ(canvas.At(x, y), kGuard16) << what << " at " << x << "," << y;
                            }
                } else {
                    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(kWidth * kHeight), kGuard32);
                    (*table)[entry](slivers[s].data(), canvas.data(), kWidth * 4, &texture, &tint, nullptr);
                    for (std::int32_t y = 0; y < kHeight; ++y)
                        for (std::int32_t x = 0; x < kWidth; ++x)
                            if (outside(x, y)) {
                                ASSERT_EQ(canvas[static_cast<std::size_t>(y * kWidth + x)], kGuard32)
                                    << what << " at " << x << "," << y;
                            }
                }
            }
        }
    }
}

// A black-to-white Gouraud triangle: channels that round just below zero near the black
// edge stay dark instead of wrapping to full.
TEST(Fill16Frame, GouraudChannelsRoundingBelowZeroStayDark) {
    const std::array<FixedVertex, 3> triangle{Corner(0.3, 0.7, Channels(255, 0, 0, 0), 0, 0),
                                              Corner(63.9, 1.1, Channels(255, 0, 0, 0), 0, 0),
                                              Corner(5.7, 63.2, Channels(255, 255, 255, 255), 0, 0)};
    for (const Format16& format : {kRgb565, kRgb555}) {
        Canvas16 canvas(64, 64, 0);
        NormalSpanRoutines()[format.firstEntry + 4](triangle.data(), canvas.pixels.data(), canvas.pitch, nullptr,
                                                    &kWhiteTint, nullptr);
        const int greenBits = format.code == 0x565 ? 6 : 5;
        for (std::int32_t x = 0; x < 64; ++x) {
            const std::uint32_t p = canvas.At(x, 1);
            const std::uint32_t red = (p >> (5 + greenBits)) & 31u, green = (p >> 5) & ((1u << greenBits) - 1u),
                                blue = p & 31u;
            EXPECT_TRUE(red < 4 && green < 8 && blue < 4) << format.name << " " << x << ": " << std::hex << p;
        }
    }
}

// A fan drawn from one vertex array, as the strip entry draws a clipped polygon, gives each
// triangle the pixels that it gets when drawn alone: the tint enters once per triangle.
TEST(Fill16Frame, FanFromOneArrayMatchesTrianglesDrawnAlone) {
    const std::vector<std::uint32_t> texels(16, 0xC0FFFFFF);
    const RasterTexture texture = TextureOf(texels, 4);
    const RasterColor tint{200, 128, 255, 64};
    const std::array<FixedVertex, 5> polygon{
        Corner(1, 1, Channels(255, 255, 255, 255), 0.5, 0.5), Corner(14, 2, Channels(200, 255, 0, 0), 3.5, 0.5),
        Corner(15, 9, Channels(230, 0, 255, 0), 3.5, 2.5), Corner(9, 15, Channels(255, 0, 0, 255), 2.5, 3.5),
        Corner(2, 12, Channels(128, 255, 255, 0), 0.5, 3.5)};
    for (const Format16& format : {kRgb565, kRgb555}) {
        for (std::size_t member : {6u, 22u, 23u, 30u, 31u}) {
            const std::size_t entry = format.firstEntry + member;
            Canvas16 fan(16, 16, 0x4210);
            std::array<FixedVertex, 3> shared{polygon[0], polygon[1], polygon[2]};
            for (std::size_t m = 1; m + 1 < polygon.size(); ++m) {
                shared[1] = polygon[m];
                shared[2] = polygon[m + 1];
                const auto before = shared;
                NormalSpanRoutines()[entry](shared.data(), fan.pixels.data(), fan.pitch, &texture, &tint, nullptr);
                ASSERT_EQ(0, std::memcmp(before.data(), shared.data(), sizeof(shared))) << entry;
            }
            Canvas16 alone(16, 16, 0x4210);
            for (std::size_t m = 1; m + 1 < polygon.size(); ++m) {
                const std::array<FixedVertex, 3> fresh{polygon[0], polygon[m], polygon[m + 1]};
                NormalSpanRoutines()[entry](fresh.data(), alone.pixels.data(), alone.pitch, &texture, &tint, nullptr);
            }
            EXPECT_EQ(fan.pixels, alone.pixels) << "entry " << entry;
            EXPECT_NE(fan.pixels, Canvas16(16, 16, 0x4210).pixels) << "entry " << entry;
        }
    }
}

} // namespace
} // namespace Orvel::Test
