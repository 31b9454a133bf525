// What one covered pixel becomes in every 16-bit fill routine, for RGB565 and RGB555.
#include "Raster16TestHelpers.h"

#include "engine/swtri/Pixel16Format.h"
#include "engine/swtri/SpanRoutineTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// Draws one pixel at a time through the 16-bit fill routines and compares the stored word with a
// fixed expected value, once per format. A table row gives a routine offset, texels, tint, vertex
// colour, texture position and old destination words; the parameterised test adds the offset to
// each format's first entry, so one row checks the matching routine of both formats. Two separate
// tests at the end cover texel indexing: nearest sampling with values packed from the source
// texel, and bilinear sampling with an index too large for 32 bits.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// 16-bit pixels by their fields.
constexpr std::uint16_t P565(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // Fields are not masked, so red and blue must stay within 31 and green within 63; an oversized
    // green or blue would spill into the field above. P565(29, 60, 29) is 0xE800 | 0x0780 | 0x001D
    // = 0xEF9D.
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}
// All three fields are limited to 31 and bit 15 stays clear, so white is 0x7FFF here. Rows that
// start from 0xFFFF and expect a smaller word therefore also check that a write clears the top
// bit.
constexpr std::uint16_t P555(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return static_cast<std::uint16_t>((r << 10) | (g << 5) | b);
}

// Entries within a format's 32: textured 16, blend 8, vertex colour 4, tint 2, bilinear 1.
enum Member : std::size_t {
    // Has neither the textured nor the vertex colour bit. Its row expects both destination words
    // back unchanged, bit 15 included, whatever the tint.
    kEmpty = 0,
    // Expected words of blended pixels work out as (channel * alpha) >> 8, cut to the field's
    // width, plus (old field * k) >> 5, where k = (255 - alpha) >> 3. Red at alpha 128 over white
    // gives 127 >> 3 = 15 plus (31 * 15) >> 5 = 14, so red is 29, while green keeps (63 * 15) >> 5
    // = 29.
    kVcol = 4,
    // The tint's alpha scales the vertex alpha before the blend: 255 * 128 >> 8 = 127, so k is 16
    // and the old white contributes 15 to red and blue and 31 to green. Red adds its own 15 and
    // reaches 30.
    kVcolTint = 6,
    // Stores the texel whatever its alpha. A position past the texels is stored as black instead
    // of being skipped: v 4.0 in the 4 x 4 texture gives index 4 * 4 + 0 = 16, which equals the
    // texel count.
    kTex = 16,
    // Halfway between a white and a transparent black texel the channels come to 127, stored as
    // 15, 31, 15. The white destination adds nothing, because this routine does not blend by texel
    // alpha.
    kTexBilinear = 17,
    // Texel alpha is ignored here, but the tint's alpha still acts as a blend weight. At tint
    // alpha 0 the source adds nothing and k is 31, so a white destination dims to 31 * 31 >> 5 =
    // 30 and 63 * 31 >> 5 = 61 instead of staying as it was.
    kTexTint = 18,
    kTexTintBilinear = 19,
    // Vertex alpha has no cut-off for leaving the pixel alone. An alpha of -1 counts as 0 and
    // still dims white to 30, 61, 30, where kVcol with the same colour leaves the destination
    // untouched.
    kTexVcol = 20,
    // The tint must enter once. White red under tint 128 becomes 255 * 128 >> 8 = 127 and packs to
    // 15; a second application would halve it to 63 and pack to 7.
    kTexVcolTint = 22,
    // Cut-offs work on the texel's whole alpha: 8 leaves the pixel, 9 to 239 blend and 240 stores.
    // White at alpha 9 over black gives 9 * 255 >> 8 = 8, which packs to 1 in five bits and 2 in
    // six.
    kTexBlend = 24,
    // The expected words match a sampled alpha one lower than the texels' own, which shifts both
    // cut-offs against nearest sampling: a uniform 9 counts as 8 and leaves the pixel, 10 counts
    // as 9 and blends with k = 30, 240 counts as 239 and blends with k = 2, and 241 is the first
    // to store. Channels are weighted by alpha once only, so white beside transparent gives 15
    // over black; weighting twice would give about 7.
    kTexBlendBilinear = 25,
    // Skipping depends on the texel's alpha, storing on its product with the tint's. Tint alpha 0
    // over an opaque texel therefore still dims the destination, while at tint alpha 255 a texel
    // alpha of 240 becomes 239 and blends, and 241 becomes 240 and stores.
    kTexBlendTint = 26,
    kTexBlendTintBilinear = 27,
    kTexBlendVcol = 28,
    // Half vertex alpha over white expects 30, 62, 30, not the 29, 60, 29 that a nearest texel of
    // alpha 128 gives, because the scaled alpha drops to 127 and k rises from 15 to 16.
    kTexBlendVcolBilinear = 29,
    // Tint alpha 128 reaches the blend through the vertex alpha, again as 127, so white over white
    // loses one step per channel: 15 + 15 in five bits and 31 + 31 in six.
    kTexBlendVcolTint = 30,
};

// One draw per format from shared inputs. The destination and expected words are kept separately
// for the two formats because equal colours pack to different words.
struct PixelCase {
    const char* name;
    std::size_t member;
    std::vector<std::uint32_t> texels; // one row unless `width` says otherwise
    // Texels per row, which must suit the list above: with width 2, four texels form two rows.
    std::int32_t width;
    // Whole channel values from 0 to 255, in the order alpha, red, green, blue.
    RasterColor tint;
    // Same channel order as the tint, but in 16.16 fixed point, so rows can set an alpha a single
    // fraction step above a cut-off (0xF00001 is just over 240) or a channel just below zero (-1).
    RawColor color;
    // Measured in texels, not as a fraction of the texture; 0.5 is the centre of the first texel.
    double u, v;
    std::uint16_t dest565, expected565;
    std::uint16_t dest555, expected555;
};

// Rows that use these sixteen texels must give width 4 to get four rows of four.
std::vector<std::uint32_t> Uniform(std::uint32_t texel) {
    return std::vector<std::uint32_t>(16, texel);
} // 4 x 4

class Fill16Pixel : public ::testing::TestWithParam<PixelCase> {};

// Both draws finish before the first check, and the checks do not stop the test, so a failing row
// reports both formats at once.
TEST_P(Fill16Pixel, WritesExpectedPixelInBothFormats) {
    const PixelCase& c = GetParam();
    const RasterTexture texture = TextureOf(c.texels, c.width);
    const std::uint16_t got565 =
        DrawOnePixel16(kRgb565.firstEntry + c.member, c.dest565, texture, c.tint, c.color, c.u, c.v);
    const std::uint16_t got555 =
        DrawOnePixel16(kRgb555.firstEntry + c.member, c.dest555, texture, c.tint, c.color, c.u, c.v);
    EXPECT_EQ(got565, c.expected565) << std::hex << "RGB565 got 0x" << got565 << " want 0x" << c.expected565;
    EXPECT_EQ(got555, c.expected555) << std::hex << "RGB555 got 0x" << got555 << " want 0x" << c.expected555;
}

// Google Test builds the test name from this, so names need to be alphanumeric and unique within
// one instantiation. TintAlphaZeroStillWrites can appear in both the blended and the bilinear
// table because their prefixes differ.
std::string CaseName(const ::testing::TestParamInfo<PixelCase>& info) {
    return info.param.name;
}

// The vertex alpha is compared with its fraction included: 0x80000, exactly 8, leaves the pixel
// and 0x80001 blends, while 0xF00000, exactly 240, blends and 0xF00001 stores. Negative values
// must be handled as signed, since -1 read as unsigned would look like a full alpha or channel;
// the two rows with -1 expect transparent and dark instead. OpaqueTruncates shows that packing
// drops low bits without rounding: 0x12, 0x34, 0x56 become 2, 13, 10 in RGB565 and 2, 6, 10 in
// RGB555.
INSTANTIATE_TEST_SUITE_P(
    Untextured, Fill16Pixel,
    ::testing::Values(PixelCase{"EmptyLeavesPixel",
                                kEmpty,
                                OneTexel(0),
                                1,
                                {7, 8, 9, 10},
                                kOpaqueWhite,
                                0.5,
                                0.5,
                                0x1234,
                                0x1234,
                                0xFFFF,
                                0xFFFF},
                      PixelCase{"OpaqueTruncates", kVcol, OneTexel(0), 1, kWhiteTint, Channels(255, 0x12, 0x34, 0x56),
                                0.5, 0.5, 0xFFFF, 0x11AA, 0xFFFF, 0x08CA},
                      PixelCase{"JustAbove240IsOpaque",
                                kVcol,
                                OneTexel(0),
                                1,
                                kWhiteTint,
                                {0xF00001, 0xFF0000, 0, 0},
                                0.5,
                                0.5,
                                0xFFFF,
                                0xF800,
                                0xFFFF,
                                0x7C00},
                      PixelCase{"Exactly240Blends",
                                kVcol,
                                OneTexel(0),
                                1,
                                kWhiteTint,
                                {0xF00000, 0xFF0000, 0, 0},
                                0.5,
                                0.5,
                                0xFFFF,
                                P565(29, 1, 0),
                                0xFFFF,
                                P555(29, 0, 0)},
                      PixelCase{"JustAbove8BlendsWithK30",
                                kVcol,
                                OneTexel(0),
                                1,
                                kWhiteTint,
                                {0x80001, 0xFF0000, 0xFF0000, 0xFF0000},
                                0.5,
                                0.5,
                                0xFFFF,
                                0xEF9D,
                                0x7FFF,
                                0x77BD},
                      PixelCase{"Exactly8Leaves",
                                kVcol,
                                OneTexel(0),
                                1,
                                kWhiteTint,
                                {0x80000, 0xFF0000, 0xFF0000, 0xFF0000},
                                0.5,
                                0.5,
                                0x1234,
                                0x1234,
                                0x1234,
                                0x1234},
                      PixelCase{"HalfRedOverWhite", kVcol, OneTexel(0), 1, kWhiteTint, Channels(128, 255, 0, 0), 0.5,
                                0.5, 0xFFFF, P565(29, 29, 14), 0xFFFF, P555(29, 14, 14)},
                      // An alpha that rounded just below zero is transparent, not above 240.
                      PixelCase{"AlphaBelowZeroLeaves",
                                kVcol,
                                OneTexel(0),
                                1,
                                kWhiteTint,
                                {-1, 0xFF0000, 0xFF0000, 0xFF0000},
                                0.5,
                                0.5,
                                0x1234,
                                0x1234,
                                0x1234,
                                0x1234},
                      // A channel that rounded just below zero is dark, not full.
                      PixelCase{"ChannelBelowZeroIsDark",
                                kVcol,
                                OneTexel(0),
                                1,
                                kWhiteTint,
                                {0xFF0000, -1, 0xFF0000, -1},
                                0.5,
                                0.5,
                                0,
                                P565(0, 63, 0),
                                0,
                                P555(0, 31, 0)},
                      PixelCase{"TintAlpha255KeepsOpaque", kVcolTint, OneTexel(0), 1, kWhiteTint, kOpaqueWhite, 0.5,
                                0.5, 0, 0xFFFF, 0, 0x7FFF},
                      PixelCase{"TintHalvesAlpha",
                                kVcolTint,
                                OneTexel(0),
                                1,
                                {128, 255, 255, 255},
                                Channels(255, 255, 0, 0),
                                0.5,
                                0.5,
                                0xFFFF,
                                P565(30, 31, 15),
                                0xFFFF,
                                P555(30, 15, 15)}),
    CaseName);

// TintScalesChannels tells the channels apart by giving each its own product: red 64 * 128 >> 8 =
// 32 packs to 4, green 128 * 255 >> 8 = 127 packs to 31 or 15, and blue 32 * 64 >> 8 = 8 packs to
// 1. A swapped channel order in the tint or the texel would change the word.
INSTANTIATE_TEST_SUITE_P(TexturedOpaque, Fill16Pixel,
                         ::testing::Values(PixelCase{"CopyIgnoresTexelAlpha", kTex, OneTexel(0x00FF0000), 1, kWhiteTint,
                                                     kOpaqueWhite, 0.5, 0.5, 0x1234, 0xF800, 0x1234, 0x7C00},
                                           PixelCase{"WhiteTexel", kTex, OneTexel(0xFFFFFFFF), 1, kWhiteTint,
                                                     kOpaqueWhite, 0.5, 0.5, 0, 0xFFFF, 0xFFFF, 0x7FFF},
                                           PixelCase{"OutsideTheTexelsIsBlack", kTex, Uniform(0xFFFFFFFF), 4,
                                                     kWhiteTint, kOpaqueWhite, 0.5, 4.0, 0x1234, 0, 0x1234, 0},
                                           PixelCase{"TintScalesChannels",
                                                     kTexTint,
                                                     OneTexel(Argb(255, 0x40, 0x80, 0x20)),
                                                     1,
                                                     {255, 128, 255, 64},
                                                     kOpaqueWhite,
                                                     0.5,
                                                     0.5,
                                                     0xFFFF,
                                                     0x23E1,
                                                     0xFFFF,
                                                     P555(4, 15, 1)},
                                           PixelCase{"TintAlphaZeroScalesDestination",
                                                     kTexTint,
                                                     OneTexel(0xFFFFFFFF),
                                                     1,
                                                     {0, 255, 255, 255},
                                                     kOpaqueWhite,
                                                     0.5,
                                                     0.5,
                                                     0xFFFF,
                                                     P565(30, 61, 30),
                                                     0x7FFF,
                                                     P555(30, 30, 30)},
                                           PixelCase{"VertexWhiteNeverBlends", kTexVcol, OneTexel(0xFFFFFFFF), 1,
                                                     kWhiteTint, kOpaqueWhite, 0.5, 0.5, 0x1234, 0xFFFF, 0x1234,
                                                     0x7FFF},
                                           PixelCase{"VertexAlphaBelowZeroIsTransparent",
                                                     kTexVcol,
                                                     OneTexel(0xFFFFFFFF),
                                                     1,
                                                     kWhiteTint,
                                                     {-1, 0xFF0000, 0xFF0000, 0xFF0000},
                                                     0.5,
                                                     0.5,
                                                     0xFFFF,
                                                     P565(30, 61, 30),
                                                     0x7FFF,
                                                     P555(30, 30, 30)},
                                           PixelCase{"TintOnceAtTheVertices",
                                                     kTexVcolTint,
                                                     OneTexel(0xFFFFFFFF),
                                                     1,
                                                     {255, 128, 255, 255},
                                                     kOpaqueWhite,
                                                     0.5,
                                                     0.5,
                                                     0,
                                                     P565(15, 63, 31),
                                                     0,
                                                     P555(15, 31, 31)}),
                         CaseName);

// TintedHalf multiplies in two stages. Alpha becomes 128 * 128 >> 8 = 64 and the channels 254, 64
// and 63; weighting by that alpha gives 63, 16 and 15, which pack to 7, 4, 1 in RGB565 and 7, 2, 1
// in RGB555. A column past the row's end is not clamped: column 2 of a two-texel row is index 2,
// the first texel of the next row, and only an index past the whole texture leaves the pixel.
INSTANTIATE_TEST_SUITE_P(
    TexturedBlended, Fill16Pixel,
    ::testing::Values(PixelCase{"Alpha8Leaves", kTexBlend, OneTexel(0x08FFFFFF), 1, kWhiteTint, kOpaqueWhite, 0.5, 0.5,
                                0x1234, 0x1234, 0x1234, 0x1234},
                      PixelCase{"Alpha9Writes", kTexBlend, OneTexel(0x09FFFFFF), 1, kWhiteTint, kOpaqueWhite, 0.5, 0.5,
                                0, 0x0841, 0, 0x0421},
                      PixelCase{"Alpha239Blends", kTexBlend, OneTexel(0xEFFFFFFF), 1, kWhiteTint, kOpaqueWhite, 0.5,
                                0.5, 0, P565(29, 59, 29), 0, 0x77BD},
                      PixelCase{"Alpha240Stores", kTexBlend, OneTexel(Argb(240, 0x12, 0x34, 0x56)), 1, kWhiteTint,
                                kOpaqueWhite, 0.5, 0.5, 0xFFFF, 0x11AA, 0xFFFF, 0x08CA},
                      PixelCase{"HalfWhiteOverBlack", kTexBlend, OneTexel(0x80FFFFFF), 1, kWhiteTint, kOpaqueWhite, 0.5,
                                0.5, 0, P565(15, 31, 15), 0, P555(15, 15, 15)},
                      PixelCase{"HalfWhiteOverWhiteTruncates", kTexBlend, OneTexel(0x80FFFFFF), 1, kWhiteTint,
                                kOpaqueWhite, 0.5, 0.5, 0xFFFF, 0xEF9D, 0x7FFF, 0x77BD},
                      PixelCase{"HalfBlackOverWhiteClearsBit15", kTexBlend, OneTexel(0x80000000), 1, kWhiteTint,
                                kOpaqueWhite, 0.5, 0.5, 0xFFFF, P565(14, 29, 14), 0xFFFF, P555(14, 14, 14)},
                      PixelCase{"OutsideTheTexelsLeaves", kTexBlend, Uniform(0xFFFFFFFF), 4, kWhiteTint, kOpaqueWhite,
                                0.5, 4.0, 0x1234, 0x1234, 0x1234, 0x1234},
                      PixelCase{"ColumnPastTheRowReadsTheNextRow",
                                kTexBlend,
                                {0x80000000, 0x80000000, Argb(255, 0x12, 0x34, 0x56), 0x80000000},
                                2,
                                kWhiteTint,
                                kOpaqueWhite,
                                2.5,
                                0.5,
                                0xFFFF,
                                0x11AA,
                                0xFFFF,
                                0x08CA},
                      PixelCase{"TintedHalf",
                                kTexBlendTint,
                                OneTexel(Argb(128, 255, 128, 64)),
                                1,
                                {128, 255, 128, 255},
                                kOpaqueWhite,
                                0.5,
                                0.5,
                                0,
                                P565(7, 4, 1),
                                0,
                                0x1C41},
                      PixelCase{"TintAlpha255Texel240Blends", kTexBlendTint, OneTexel(0xF0FFFFFF), 1, kWhiteTint,
                                kOpaqueWhite, 0.5, 0.5, 0, P565(29, 59, 29), 0, P555(29, 29, 29)},
                      PixelCase{"TintAlpha255Texel241Stores", kTexBlendTint, OneTexel(0xF1FFFFFF), 1, kWhiteTint,
                                kOpaqueWhite, 0.5, 0.5, 0x1234, 0xFFFF, 0x1234, 0x7FFF},
                      PixelCase{"TintAlphaZeroStillWrites",
                                kTexBlendTint,
                                OneTexel(0xFFFFFFFF),
                                1,
                                {0, 255, 255, 255},
                                kOpaqueWhite,
                                0.5,
                                0.5,
                                0xFFFF,
                                P565(30, 61, 30),
                                0x7FFF,
                                P555(30, 30, 30)},
                      PixelCase{"VertexColourModulates", kTexBlendVcol, OneTexel(0xFFFFFFFF), 1, kWhiteTint,
                                Channels(128, 255, 0, 255), 0.5, 0.5, 0, P565(15, 0, 15), 0, P555(15, 0, 15)},
                      PixelCase{"VertexAlphaZeroStillWrites", kTexBlendVcol, OneTexel(0xFFFFFFFF), 1, kWhiteTint,
                                Channels(0, 255, 255, 255), 0.5, 0.5, 0xFFFF, P565(30, 61, 30), 0x7FFF,
                                P555(30, 30, 30)},
                      PixelCase{"TintedVerticesOverBlack",
                                kTexBlendVcolTint,
                                OneTexel(0xFFFFFFFF),
                                1,
                                {128, 255, 255, 255},
                                kOpaqueWhite,
                                0.5,
                                0.5,
                                0,
                                P565(15, 31, 15),
                                0,
                                P555(15, 15, 15)},
                      PixelCase{"TintedVerticesOverWhite",
                                kTexBlendVcolTint,
                                OneTexel(0xFFFFFFFF),
                                1,
                                {128, 255, 255, 255},
                                kOpaqueWhite,
                                0.5,
                                0.5,
                                0xFFFF,
                                P565(30, 62, 30),
                                0x7FFF,
                                P555(30, 30, 30)}),
    CaseName);

// Bilinear samples of a 4 x 4 texture (or the texels given): texel centres at c + 0.5.
INSTANTIATE_TEST_SUITE_P(
    Bilinear, Fill16Pixel,
    ::testing::Values(PixelCase{"WhiteOnATexelCentre", kTexBlendBilinear, Uniform(0xFFFFFFFF), 4, kWhiteTint,
                                kOpaqueWhite, 1.5, 1.5, 0, 0xFFFF, 0, 0x7FFF},
                      PixelCase{"WhiteBetweenFourTexels", kTexBlendBilinear, Uniform(0xFFFFFFFF), 4, kWhiteTint,
                                kOpaqueWhite, 2.0, 2.0, 0, 0xFFDF, 0, 0x7FFF},
                      PixelCase{"WhiteBesideTransparentOverBlack",
                                kTexBlendBilinear,
                                {0xFFFFFFFF, 0},
                                2,
                                kWhiteTint,
                                kOpaqueWhite,
                                1.0,
                                0.5,
                                0,
                                P565(15, 31, 15),
                                0,
                                P555(15, 15, 15)},
                      PixelCase{"WhiteBesideTransparentOverWhite",
                                kTexBlendBilinear,
                                {0xFFFFFFFF, 0},
                                2,
                                kWhiteTint,
                                kOpaqueWhite,
                                1.0,
                                0.5,
                                0xFFFF,
                                P565(30, 62, 30),
                                0x7FFF,
                                P555(30, 30, 30)},
                      PixelCase{"UniformAlpha9Leaves", kTexBlendBilinear, Uniform(0x09FFFFFF), 4, kWhiteTint,
                                kOpaqueWhite, 1.5, 1.5, 0x1234, 0x1234, 0x1234, 0x1234},
                      PixelCase{"UniformAlpha10BlendsWithK30", kTexBlendBilinear, Uniform(0x0AFFFFFF), 4, kWhiteTint,
                                kOpaqueWhite, 1.5, 1.5, 0xFFFF, P565(30, 61, 30), 0x7FFF, P555(30, 30, 30)},
                      PixelCase{"UniformAlpha241Stores", kTexBlendBilinear, Uniform(0xF1FFFFFF), 4, kWhiteTint,
                                kOpaqueWhite, 1.5, 1.5, 0xFFFF, P565(29, 59, 29), 0x7FFF, P555(29, 29, 29)},
                      PixelCase{"UniformAlpha240BlendsWithK2", kTexBlendBilinear, Uniform(0xF0FFFFFF), 4, kWhiteTint,
                                kOpaqueWhite, 1.5, 1.5, 0xFFFF, P565(30, 62, 30), 0x7FFF, P555(30, 30, 30)},
                      PixelCase{"AllTapsOutsideLeave", kTexBlendBilinear, Uniform(0xFFFFFFFF), 4, kWhiteTint,
                                kOpaqueWhite, -10.0, -10.0, 0x1234, 0x1234, 0x1234, 0x1234},
                      PixelCase{"RightTapRunsIntoTheNextRow",
                                kTexBlendBilinear,
                                {0, 0, 0xFFFFFFFF, 0},
                                2,
                                kWhiteTint,
                                kOpaqueWhite,
                                1.75,
                                0.5,
                                0,
                                P565(7, 15, 7),
                                0,
                                P555(7, 7, 7)},
                      PixelCase{"TintAlphaZeroStillWrites",
                                kTexBlendTintBilinear,
                                Uniform(0xFFFFFFFF),
                                4,
                                {0, 255, 255, 255},
                                kOpaqueWhite,
                                1.5,
                                1.5,
                                0xFFFF,
                                P565(30, 61, 30),
                                0x7FFF,
                                P555(30, 30, 30)},
                      PixelCase{"HalfTintOverBlack",
                                kTexBlendTintBilinear,
                                Uniform(0xFFFFFFFF),
                                4,
                                {128, 255, 255, 255},
                                kOpaqueWhite,
                                1.5,
                                1.5,
                                0,
                                P565(15, 31, 15),
                                0,
                                P555(15, 15, 15)},
                      PixelCase{"HalfTintOverWhite",
                                kTexBlendTintBilinear,
                                Uniform(0xFFFFFFFF),
                                4,
                                {128, 255, 255, 255},
                                kOpaqueWhite,
                                1.5,
                                1.5,
                                0xFFFF,
                                P565(30, 62, 30),
                                0x7FFF,
                                P555(30, 30, 30)},
                      PixelCase{"RedTintStores",
                                kTexBlendTintBilinear,
                                Uniform(0xFFFFFFFF),
                                4,
                                {255, 255, 0, 0},
                                kOpaqueWhite,
                                1.5,
                                1.5,
                                0xFFFF,
                                0xF800,
                                0xFFFF,
                                0x7C00},
                      PixelCase{"HalfVertexAlphaOverWhite", kTexBlendVcolBilinear, Uniform(0xFFFFFFFF), 4, kWhiteTint,
                                Channels(128, 255, 255, 255), 1.5, 1.5, 0xFFFF, P565(30, 62, 30), 0x7FFF,
                                P555(30, 30, 30)},
                      PixelCase{"UnblendedCountsAlphaAs255",
                                kTexBilinear,
                                {0xFFFFFFFF, 0},
                                2,
                                kWhiteTint,
                                kOpaqueWhite,
                                1.0,
                                0.5,
                                0xFFFF,
                                P565(15, 31, 15),
                                0xFFFF,
                                P555(15, 15, 15)}),
    CaseName);

// Nearest texel addressing: index = row * width + column, anything at or past the texel
// count reads black. Texel i of the 8 x 8 texture packs to its own value in both formats.
TEST(Fill16Nearest, TexelIndexFromTheIntegerParts) {
    // Steps of 8 touch only the top five bits of red and blue, and green stays 0, so its differing
    // width does not matter. Index 40 becomes red 64 and blue 8, which pack to 8 and 1.
    std::vector<std::uint32_t> texels(64);
    for (std::uint32_t i = 0; i < 64; ++i)
        texels[i] = Argb(255, (i % 32) * 8, 0, (i / 32) * 8);
    const RasterTexture texture = TextureOf(texels, 8);
    struct Case {
        double u, v;
        // A value of -1 marks a position outside the texture.
        std::int32_t index;
    };
    // Fractions are dropped, not rounded: (3.99, 1.5) is 1 * 8 + 3 = 11. (8.25, 2.0) is 2 * 8 + 8
    // = 24, the start of row 3, and (0.5, 8.0) is 64, the first index past the end.
    for (const Case& c : {Case{3.99, 1.5, 11}, Case{8.25, 2.0, 24}, Case{0.5, 8.0, -1}, Case{0.0, 0.0, 0}}) {
        for (const Format16& format : {kRgb565, kRgb555}) {
            // Outside positions expect 0, which differs from the old 0x1234, so the routine has to
            // store black there and not skip the pixel.
            const std::uint32_t texel = c.index < 0 ? 0u : texels[static_cast<std::size_t>(c.index)];
            const std::uint32_t expected = format.code == 0x565 ? Pack565(texel) : Pack555(texel);
            EXPECT_EQ(DrawOnePixel16(format.firstEntry + kTex, 0x1234, texture, kWhiteTint, kOpaqueWhite, c.u, c.v),
                      expected)
                << format.name << " u " << c.u << " v " << c.v;
        }
    }
}

// A bilinear tap of a wide texture far down: its index does not fit 32 bits and must not
// wrap round into the texels (row 32767 of a one-row texture reads nothing).
TEST(Fill16Bilinear, TapIndexOfAWideTextureDoesNotWrap) {
    // The width is chosen so that a wrapped index would land on a texel. Row 32767, column 1 is
    // 32767 * 131080 + 1 = 4295098361, and less 2^32 that is 131065, inside the 131080 texels. As
    // they are all opaque white, a wrapped tap would visibly draw.
    const std::vector<std::uint32_t> texels(131080, 0xFFFFFFFF);
    const RasterTexture texture = TextureOf(texels, 131080);
    for (const Format16& format : {kRgb565, kRgb555}) {
        // Texel centres lie at half positions, so v 32767.5 samples row 32767 itself and u 1.5
        // column 1. All that lies there is outside the texture, so the old word must survive.
        EXPECT_EQ(DrawOnePixel16(format.firstEntry + kTexBlendBilinear, 0x1234, texture, kWhiteTint, kOpaqueWhite, 1.5,
                                 32767.5),
                  0x1234)
            << format.name;
        // The same texel position on row 0 does draw.
        EXPECT_NE(
            DrawOnePixel16(format.firstEntry + kTexBlendBilinear, 0x1234, texture, kWhiteTint, kOpaqueWhite, 1.5, 0.5),
            0x1234)
            << format.name;
    }
}

} // namespace
} // namespace Orvel::Test
