/*
 * Drives single entries of the span routine table and compares the one pixel each leaves with an
 * exact expected word. Most checks are rows of a case table: the parameterised test builds a
 * texture from the row, draws over a given destination and compares all four bytes, so the stored
 * alpha counts as much as the colour. The rows cover copying, tinting, vertex colours and bilinear
 * sampling onto ARGB and RGB destinations, with and without texel alpha blending. Two plain tests
 * follow, one for texture coordinates outside the texels and one for routines that must leave
 * their vertices unchanged.
 */
#include "RasterTestHelpers.h"

#include "engine/swtri/SpanRoutineTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Orvel::Test {

namespace {

// All four texels are equal, so a bilinear result below 255 shows what the arithmetic loses and
// not which texels were picked. At a texel centre the channels come out as 253, and midway between
// the four as 251.
const std::vector<std::uint32_t> kWhite2x2(4, Argb(255, 255, 255, 255));

// One row of the table. The rows are written positionally, so a field added or moved here shifts
// the meaning of every initialiser below.
struct FillCase {
    // Becomes the test's name through the lambda that ends each suite, so it must be made of
    // letters, digits or underscores and be unique within its suite. The same name in two suites
    // is fine, because the suite prefix keeps them apart; HalfTintOverTransparent is used that
    // way.
    const char* name;
    // Index into the routine table. In the rows below the index adds up from options: 1 samples
    // bilinearly, 2 applies the tint, 4 applies the vertex colour, 8 blends by texel alpha, 16 is
    // set for textured fills and 32 selects an RGB destination. For example 54 is 32 + 16 + 4 + 2,
    // a tint times a vertex colour onto RGB, and 27 is 16 + 8 + 2 + 1, a tinted bilinear blend
    // onto ARGB.
    std::size_t entry;
    // The test picks width 2 for exactly four texels and width 1 for any other count.
    std::vector<std::uint32_t> texels; // 1 x 1 unless four are given (2 x 2)
    // Alpha comes first. Scaling is a multiply and a shift by 8, so a tint of 255 still loses one
    // step: 255 * 255 >> 8 is 254. The same holds for alpha, which is why tint alpha 241 is the
    // first opaque one: 255 * 241 >> 8 is 240, which reaches the copy threshold, while 240 gives
    // 239 and is mixed. A tint alpha of 1 gives 0, so it behaves as fully transparent.
    RasterColor tint;
    // Matters only to entries that include 4; the rows for other entries pass 0.
    std::uint32_t vertexColor;
    // The pixel before the draw. Rows for RGB destinations vary its top byte to show that it takes
    // no part in the mix, although the routine writes 255 there whenever it stores a pixel.
    std::uint32_t dest;
    // Texture position in texels, not in the range 0 to 1. With bilinear sampling 0.5 is the
    // centre of the first texel, so 1.5 lands wholly on the second, and 1.0 lies halfway and
    // weighs both equally.
    double u;
    double v;
    // Compared exactly, with no tolerance. The values include the truncation of every step, so a
    // change that rounds instead, or that reorders the multiplications, will show up here.
    std::uint32_t expected;
};

// Holds no state of its own; the four suites share the one test body and differ only in their
// rows.
class TexturedFill : public ::testing::TestWithParam<FillCase> {};

// Runs once per row of each suite. To cover another routine or edge value it is enough to add a
// row, as long as the texture is 1 x 1 or 2 x 2.
TEST_P(TexturedFill, WritesExpectedPixel) {
    const FillCase& c = GetParam();
    // The second argument is the width in texels. A 1 x 1 texture gives the same texel wherever it
    // is sampled, which keeps the coordinates out of the rows that are about colour arithmetic.
    const Orvel::RasterTexture texture = Texture(c.texels, c.texels.size() == 4 ? 2 : 1);
    // The routine is looked up by its index in the table, so these rows also pin the order of the
    // table: swapping two entries would fail here even if both routines were correct.
    const std::uint32_t got =
        DrawOnePixel(Orvel::NormalSpanRoutines(), c.entry, c.dest, texture, c.tint, c.vertexColor, c.u, c.v);
    // std::hex stays in force for the rest of the message, so both words print in hexadecimal and
    // a wrong channel can be read off directly.
    EXPECT_EQ(got, c.expected) << std::hex << "got 0x" << got << " want 0x" << c.expected;
}

// Textured fills onto ARGB destinations without blending (entries 16 to 23), with their
// twins for RGB destinations (48 to 55).
INSTANTIATE_TEST_SUITE_P(
    OpaqueArgb, TexturedFill,
    ::testing::Values(
        FillCase{"CopyIgnoresTexelAlpha", 16, OneTexel(Argb(18, 52, 86, 120)), kWhiteTint, 0, 0, 0.5, 0.5,
                 Argb(255, 52, 86, 120)},
        FillCase{"RgbSharesArgbCopy", 48, OneTexel(Argb(18, 52, 86, 120)), kWhiteTint, 0, Argb(0, 1, 2, 3), 0.5, 0.5,
                 Argb(255, 52, 86, 120)},
        FillCase{"TintAlpha241IsOpaque",
                 18,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {241, 255, 255, 255},
                 0,
                 Argb(7, 1, 2, 3),
                 0.5,
                 0.5,
                 Argb(255, 254, 254, 254)},
        FillCase{"TintAlpha240Composites",
                 18,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {240, 255, 255, 255},
                 0,
                 Argb(255, 0, 0, 0),
                 0.5,
                 0.5,
                 Argb(255, 237, 237, 237)},
        FillCase{"HalfTintOverOpaqueBlack",
                 18,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 Argb(255, 0, 0, 0),
                 0.5,
                 0.5,
                 Argb(255, 126, 126, 126)},
        FillCase{"HalfTintOverTransparent",
                 18,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(126, 253, 253, 253)},
        FillCase{"HalfTintOverHalfAlpha",
                 18,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 Argb(128, 0, 0, 0),
                 0.5,
                 0.5,
                 Argb(191, 168, 168, 168)},
        FillCase{"TintScalesChannels",
                 18,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {255, 128, 64, 0},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(255, 127, 63, 0)},
        // A pixel alpha of 0 leaves the destination as it is.
        FillCase{"TintAlphaZeroKeepsPixel",
                 18,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {0, 255, 255, 255},
                 0,
                 Argb(255, 51, 102, 153),
                 0.5,
                 0.5,
                 Argb(255, 51, 102, 153)},
        FillCase{"TintAlphaZeroOverTransparent",
                 18,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {1, 255, 255, 255},
                 0,
                 Argb(0, 9, 8, 7),
                 0.5,
                 0.5,
                 Argb(0, 9, 8, 7)},
        FillCase{"WhiteVertexColour", 20, OneTexel(Argb(255, 255, 255, 255)), kWhiteTint, Argb(255, 255, 255, 255), 0,
                 0.5, 0.5, Argb(255, 254, 254, 254)},
        FillCase{"HalfVertexAlpha", 20, OneTexel(Argb(0, 255, 255, 255)), kWhiteTint, Argb(128, 255, 255, 255), 0, 0.5,
                 0.5, Argb(126, 253, 253, 253)},
        FillCase{"TintTimesVertexColour",
                 22,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {255, 128, 255, 255},
                 Argb(255, 255, 255, 255),
                 0,
                 0.5,
                 0.5,
                 Argb(255, 126, 253, 253)},
        FillCase{"TintTimesVertexAlpha",
                 22,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {200, 255, 255, 255},
                 Argb(200, 255, 255, 255),
                 Argb(255, 0, 0, 0),
                 0.5,
                 0.5,
                 Argb(255, 153, 153, 153)},
        FillCase{"BilinearCentreOfLastTexel", 17, kWhite2x2, kWhiteTint, 0, 0, 1.5, 1.5, Argb(255, 253, 253, 253)},
        FillCase{"BilinearBetweenFourTexels",
                 17,
                 {Argb(255, 255, 255, 255), Argb(0, 255, 255, 255), Argb(0, 255, 255, 255), Argb(0, 255, 255, 255)},
                 kWhiteTint,
                 0,
                 0,
                 1.0,
                 1.0,
                 Argb(255, 62, 62, 62)},
        // A premultiplied channel equal to the pixel alpha over a transparent pixel would
        // give the quotient 256: it is stored as 255.
        FillCase{
            "PremultipliedQuotientClamps", 19, kWhite2x2, {2, 255, 255, 255}, 0, 0, 1.5, 1.5, Argb(0, 255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the texel's own alpha decides: up to 8 the pixel is left alone, from 240 the texel is
// copied, and between them the two are composited. HalfRedOverHalfBlue works out as follows. The
// coverage is 256 - (128 * 128 >> 8) = 192, stored less one as 191. Red is 255 * 128 >> 8 = 127,
// and 127 * 256 / 192 gives 169. Blue is 255 * 128 >> 8 = 127, weighted by 256 - 128, and 127 *
// 128 / 192 gives 84.
INSTANTIATE_TEST_SUITE_P(
    BlendedArgb, TexturedFill,
    ::testing::Values(
        FillCase{"Alpha8LeavesPixel", 24, OneTexel(Argb(8, 255, 255, 255)), kWhiteTint, 0, Argb(255, 16, 32, 48), 0.5,
                 0.5, Argb(255, 16, 32, 48)},
        FillCase{"Alpha9Composites", 24, OneTexel(Argb(9, 255, 255, 255)), kWhiteTint, 0, Argb(255, 0, 0, 0), 0.5, 0.5,
                 Argb(255, 8, 8, 8)},
        FillCase{"Alpha239Composites", 24, OneTexel(Argb(239, 255, 255, 255)), kWhiteTint, 0, Argb(255, 0, 0, 0), 0.5,
                 0.5, Argb(255, 238, 238, 238)},
        FillCase{"Alpha240Copies", 24, OneTexel(Argb(240, 18, 52, 86)), kWhiteTint, 0, Argb(0, 171, 205, 239), 0.5, 0.5,
                 Argb(255, 18, 52, 86)},
        FillCase{"HalfRedOverWhite", 24, OneTexel(Argb(128, 255, 0, 0)), kWhiteTint, 0, Argb(255, 255, 255, 255), 0.5,
                 0.5, Argb(255, 254, 127, 127)},
        FillCase{"HalfRedOverTransparent", 24, OneTexel(Argb(128, 255, 0, 0)), kWhiteTint, 0, 0, 0.5, 0.5,
                 Argb(127, 254, 0, 0)},
        FillCase{"HalfRedOverHalfBlue", 24, OneTexel(Argb(128, 255, 0, 0)), kWhiteTint, 0, Argb(128, 0, 0, 255), 0.5,
                 0.5, Argb(191, 169, 0, 84)},
        FillCase{"HalfBlackOverWhite", 24, OneTexel(Argb(128, 0, 0, 0)), kWhiteTint, 0, Argb(255, 255, 255, 255), 0.5,
                 0.5, Argb(255, 127, 127, 127)},
        FillCase{"GreyOverGrey", 24, OneTexel(Argb(100, 100, 100, 100)), kWhiteTint, 0, Argb(100, 100, 100, 100), 0.5,
                 0.5, Argb(160, 99, 99, 99)},
        FillCase{"HalfTintOverBlack",
                 26,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 Argb(255, 0, 0, 0),
                 0.5,
                 0.5,
                 Argb(255, 126, 126, 126)},
        FillCase{"HalfTintOverTransparent",
                 26,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(126, 253, 253, 253)},
        FillCase{"RedTintIsOpaque",
                 26,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {255, 255, 0, 0},
                 0,
                 Argb(3, 4, 5, 6),
                 0.5,
                 0.5,
                 Argb(255, 254, 0, 0)},
        FillCase{"PixelAlphaZeroKeepsPixel",
                 26,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {1, 255, 255, 255},
                 0,
                 Argb(128, 128, 128, 128),
                 0.5,
                 0.5,
                 Argb(128, 128, 128, 128)},
        FillCase{"BilinearCentreOfLastTexel", 25, kWhite2x2, kWhiteTint, 0, Argb(9, 1, 2, 3), 1.5, 1.5,
                 Argb(255, 253, 253, 253)},
        FillCase{"BilinearBetweenTexels", 25, kWhite2x2, kWhiteTint, 0, Argb(9, 1, 2, 3), 1.0, 1.0,
                 Argb(255, 251, 251, 251)},
        FillCase{"BilinearQuotientClamps", 27, kWhite2x2, {2, 255, 255, 255}, 0, 0, 1.5, 1.5, Argb(0, 255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// An RGB destination counts as opaque, so no division by coverage is needed and each channel is a
// plain mix. WorkedExampleMix has pixel alpha 255 * 128 >> 8 = 127. Its red source is 17 * 200 >>
// 8 = 13, which adds 13 * 127 >> 8 = 6 to the destination's 34 * 128 >> 8 = 17, giving 23. Pixel
// alpha 0 has no early exit here, unlike the ARGB entries: the destination is still scaled by 255
// / 256, so 128 becomes 127.
INSTANTIATE_TEST_SUITE_P(
    OpaqueRgb, TexturedFill,
    ::testing::Values(
        FillCase{"TintAlpha241IsOpaque",
                 50,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {241, 255, 255, 255},
                 0,
                 Argb(0, 1, 2, 3),
                 0.5,
                 0.5,
                 Argb(255, 254, 254, 254)},
        FillCase{"TintAlpha240Mixes",
                 50,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {240, 255, 255, 255},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(255, 237, 237, 237)},
        FillCase{"HalfTintOverBlack",
                 50,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(255, 126, 126, 126)},
        FillCase{"TopByteIgnored",
                 50,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 Argb(255, 0, 0, 0),
                 0.5,
                 0.5,
                 Argb(255, 126, 126, 126)},
        FillCase{"HalfTintOverWhite",
                 50,
                 OneTexel(Argb(0, 255, 255, 255)),
                 {128, 255, 255, 255},
                 0,
                 Argb(0, 255, 255, 255),
                 0.5,
                 0.5,
                 Argb(255, 253, 253, 253)},
        FillCase{"TintScalesChannels",
                 50,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {255, 128, 64, 0},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(255, 127, 63, 0)},
        FillCase{"TintAlphaZeroDarkens",
                 50,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {0, 255, 255, 255},
                 0,
                 Argb(0, 128, 255, 0),
                 0.5,
                 0.5,
                 Argb(255, 127, 254, 0)},
        FillCase{"WorkedExampleMix",
                 50,
                 OneTexel(Argb(255, 17, 34, 51)),
                 {128, 200, 100, 50},
                 0,
                 Argb(17, 34, 51, 68),
                 0.5,
                 0.5,
                 Argb(255, 23, 31, 38)},
        FillCase{"WorkedExampleOpaque",
                 50,
                 OneTexel(Argb(255, 17, 34, 51)),
                 {255, 200, 100, 50},
                 0,
                 Argb(17, 34, 51, 68),
                 0.5,
                 0.5,
                 Argb(255, 13, 13, 9)},
        FillCase{"VertexColourMix", 52, OneTexel(Argb(255, 128, 128, 128)), kWhiteTint,
                 Argb(128, 255, 128, 0), Argb(0, 32, 64, 96), 0.5, 0.5, Argb(255, 79, 63, 48)},
        FillCase{"TintTimesVertexColourMix",
                 54,
                 OneTexel(Argb(255, 128, 128, 128)),
                 {128, 255, 255, 255},
                 Argb(255, 255, 128, 0),
                 Argb(0, 32, 64, 96),
                 0.5,
                 0.5,
                 Argb(255, 78, 63, 48)},
        FillCase{"BilinearHalfTint", 51, kWhite2x2, {128, 255, 255, 255}, 0, 0, 1.5, 1.5, Argb(255, 126, 126, 126)}),
    [](const auto& info) { return std::string(info.param.name); });

// The two terms of the mix are truncated separately, which costs white over white up to two steps.
// For alpha 9 they are 255 * 9 >> 8 = 8 and 255 * 246 >> 8 = 245, together 253; shifting the sum
// once would give 254. Texel alpha 8 skips the write altogether, so even the top byte 3 survives.
// With a tint, entry 58 darkens at alpha 0 in the same way as entry 50.
INSTANTIATE_TEST_SUITE_P(
    BlendedRgb, TexturedFill,
    ::testing::Values(
        FillCase{"Alpha8LeavesWordAlone", 56, OneTexel(Argb(8, 255, 255, 255)), kWhiteTint, 0, Argb(3, 16, 32, 48), 0.5,
                 0.5, Argb(3, 16, 32, 48)},
        FillCase{"Alpha9Mixes", 56, OneTexel(Argb(9, 255, 255, 255)), kWhiteTint, 0, 0, 0.5, 0.5, Argb(255, 8, 8, 8)},
        FillCase{"Alpha239Mixes", 56, OneTexel(Argb(239, 255, 255, 255)), kWhiteTint, 0, 0, 0.5, 0.5,
                 Argb(255, 238, 238, 238)},
        FillCase{"Alpha240Copies", 56, OneTexel(Argb(240, 18, 52, 86)), kWhiteTint, 0, Argb(0, 99, 99, 99), 0.5, 0.5,
                 Argb(255, 18, 52, 86)},
        FillCase{"HalfRedOverBlue", 56, OneTexel(Argb(128, 255, 0, 0)), kWhiteTint, 0, Argb(0, 0, 0, 255), 0.5, 0.5,
                 Argb(255, 127, 0, 126)},
        FillCase{"TopByteChangesNothing", 56, OneTexel(Argb(128, 255, 0, 0)), kWhiteTint, 0, Argb(18, 0, 0, 255), 0.5,
                 0.5, Argb(255, 127, 0, 126)},
        FillCase{"HalfBlackOverWhite", 56, OneTexel(Argb(128, 0, 0, 0)), kWhiteTint, 0, Argb(0, 255, 255, 255), 0.5,
                 0.5, Argb(255, 126, 126, 126)},
        FillCase{"WhiteAlpha9OverWhite", 56, OneTexel(Argb(9, 255, 255, 255)), kWhiteTint, 0, Argb(0, 255, 255, 255),
                 0.5, 0.5, Argb(255, 253, 253, 253)},
        FillCase{"WhiteAlpha100OverWhite", 56, OneTexel(Argb(100, 255, 255, 255)), kWhiteTint, 0,
                 Argb(0, 255, 255, 255), 0.5, 0.5, Argb(255, 253, 253, 253)},
        FillCase{"WhiteAlpha239OverWhite", 56, OneTexel(Argb(239, 255, 255, 255)), kWhiteTint, 0,
                 Argb(0, 255, 255, 255), 0.5, 0.5, Argb(255, 253, 253, 253)},
        FillCase{"TintAlpha240Mixes",
                 58,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {240, 255, 0, 0},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(255, 237, 0, 0)},
        FillCase{"TintAlpha241Copies",
                 58,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {241, 255, 0, 0},
                 0,
                 0,
                 0.5,
                 0.5,
                 Argb(255, 254, 0, 0)},
        FillCase{"TintAlphaZeroWhite",
                 58,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {0, 255, 255, 255},
                 0,
                 Argb(0, 255, 255, 255),
                 0.5,
                 0.5,
                 Argb(255, 254, 254, 254)},
        FillCase{"TintAlphaZeroColour",
                 58,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {0, 255, 255, 255},
                 0,
                 Argb(0, 128, 64, 32),
                 0.5,
                 0.5,
                 Argb(255, 127, 63, 31)},
        FillCase{"BilinearCentreOfLastTexel", 57, kWhite2x2, kWhiteTint, 0, Argb(0, 9, 9, 9), 1.5, 1.5,
                 Argb(255, 253, 253, 253)},
        FillCase{
            "BilinearHalfTintOverBlack", 59, kWhite2x2, {128, 255, 255, 255}, 0, 0, 1.5, 1.5, Argb(255, 126, 126, 126)},
        FillCase{"BilinearHalfTintOverWhite",
                 59,
                 kWhite2x2,
                 {128, 255, 255, 255},
                 0,
                 Argb(0, 255, 255, 255),
                 1.5,
                 1.5,
                 Argb(255, 253, 253, 253)},
        FillCase{"TintTimesVertexOverBlack",
                 62,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {128, 255, 255, 255},
                 Argb(255, 255, 255, 255),
                 0,
                 0.5,
                 0.5,
                 Argb(255, 124, 124, 124)},
        FillCase{"TintTimesVertexOverWhite",
                 62,
                 OneTexel(Argb(255, 255, 255, 255)),
                 {128, 255, 255, 255},
                 Argb(255, 255, 255, 255),
                 Argb(0, 255, 255, 255),
                 0.5,
                 0.5,
                 Argb(255, 252, 252, 252)}),
    [](const auto& info) { return std::string(info.param.name); });

// Nearest sampling clamps to the texture's edges: a column past the last stays on the
// row's last texel instead of running on into the next row, and nothing outside the
// texels is read.
TEST(TexturedFillClamp, NearestCoordinatesOutsideTheTextureTakeTheEdgeTexel) {
    // The four values differ in every channel, so a result names the texel it came from. Entry 16
    // copies without scaling, so they arrive unchanged.
    const std::uint32_t p0 = Argb(255, 1, 2, 3), p1 = Argb(255, 4, 5, 6), p2 = Argb(255, 7, 8, 9),
                        p3 = Argb(255, 10, 11, 12);
    const std::vector<std::uint32_t> texels{p0, p1, p2, p3};
    const Orvel::RasterTexture texture = Texture(texels, 2);
    struct Case {
        double u, v;
        std::uint32_t expected;
    };
    // Column 2 in row 0 is the telling case: unclamped, its index 0 * 2 + 2 would be that of p2 in
    // the next row, whereas the clamp gives p1. In the last case both axes clamp in opposite
    // directions, to column 0 and row 1, which is p2.
    for (const Case& c :
         {Case{2.5, 0.0, p1}, Case{0.0, 2.0, p2}, Case{-0.5, 0.0, p0}, Case{1.5, 1.5, p3}, Case{-40.0, 90.0, p2}}) {
        EXPECT_EQ(DrawOnePixel(Orvel::NormalSpanRoutines(), 16, 0, texture, kWhiteTint, 0, c.u, c.v), c.expected)
            << "u " << c.u << " v " << c.v;
    }
}

// Every entry leaves its triangle record as it was given, so fan triangles sharing a
// record start from the vertex colours as handed in and a second draw repeats the first.
TEST(TexturedFillRecords, DrawingTwiceGivesTheSamePixels) {
    // With a single opaque white texel, sampling cannot vary between draws, so a difference must
    // come from the vertices or the tint.
    const std::vector<std::uint32_t> texels{Argb(255, 255, 255, 255)};
    const Orvel::RasterTexture texture = Texture(texels, 1);
    const RasterColor tint{128, 255, 255, 255};
    // Each of these indices includes 2 and 4, so each routine combines the tint with the vertex
    // colours, the step where scaled colours could be written back into the record.
    for (std::size_t entry : {6u, 22u, 30u, 31u, 38u, 54u, 62u, 63u}) {
        // The reference pixel comes from a separate draw through the helper, so the first pass
        // below is checked as well as the second.
        const std::uint32_t first =
            DrawOnePixel(Orvel::NormalSpanRoutines(), entry, 0, texture, tint, Argb(255, 255, 128, 0));
        Canvas canvas(3, 3, 0);
        // The three vertices carry the same colour and texture position, so the pixel does not
        // depend on interpolation. Had a routine stored its tinted alpha, the first draw would
        // leave 255 * 128 >> 8 = 127 and the second would start from that and reach 63.
        std::array<Orvel::FixedVertex, 3> triangle{Vertex(1, 1, Argb(255, 255, 128, 0), 0.5, 0.5),
                                                   Vertex(2, 1, Argb(255, 255, 128, 0), 0.5, 0.5),
                                                   Vertex(1, 2, Argb(255, 255, 128, 0), 0.5, 0.5)};
        // A full copy taken before the first draw, for the byte comparison after the last.
        const auto before = triangle;
        for (int pass = 0; pass < 2; ++pass) {
            // The tint is translucent, so without this reset the second pass would blend over the
            // first one's result and differ for that reason alone.
            canvas.At(1, 1) = 0;
            // Calls the entry directly, because the test must keep hold of the very vertices that
            // are passed in.
            Orvel::NormalSpanRoutines()[entry](triangle.data(), canvas.pixels.data(), canvas.Pitch(), &texture, &tint,
                                               nullptr);
            EXPECT_EQ(canvas.At(1, 1), first) << "entry " << entry << " pass " << pass;
        }
        // Catches a change to any vertex field, including one that happens not to alter the pixel.
        EXPECT_EQ(0, std::memcmp(before.data(), triangle.data(), sizeof(triangle))) << "entry " << entry;
    }
}

} // namespace

} // namespace Orvel::Test
