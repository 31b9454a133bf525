/*
 * Verifies that two shortcuts of the pixel pipeline leave the picture unchanged: skipping the
 * blank ends of a span, and drawing a turned span in one call. Each comparison draws the same
 * texel walk into two buffers with identical backgrounds, once the long way and once through the
 * shortcut, and expects equal pixels. Other tests check the skipped range itself, for ink at a
 * tile edge and for cases where nothing may be skipped. Pipelines come from one helper that takes
 * the kernel set, so plain and chosen kernels run under the same settings.
 */
#include "engine/d3d/PixelPipeline.h"
#include "engine/graphics/TexelOccupancy.h"
#include "platform/KernelChoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Orvel {
namespace {

constexpr std::int32_t kSide = 64;
// Longer than the texture is wide, so that many rows enter and leave it within one span.
constexpr std::int32_t kSpan = 160;

// A glow: a disc of colour on a frame of blank texels (opaque black for an additive draw,
// transparent for an alpha blend).
std::vector<std::uint32_t> Glow(std::uint32_t frame) {
    std::vector<std::uint32_t> texels(kSide * kSide, frame);
    for (std::int32_t y = 0; y < kSide; ++y) {
        for (std::int32_t x = 0; x < kSide; ++x) {
            // The centre lies between texels 31 and 32. With a radius of 22 the disc reaches from
            // texel 10 to 53 along the middle, which leaves a blank frame on all sides.
            const double r = std::hypot(x - 31.5, y - 31.5);
            if (r < 22.0) {
                // Lies between 40 and 239, so none of the three colour channels of a disc texel is
                // zero.
                const auto c = static_cast<std::uint32_t>(40 + (x * 7 + y * 3) % 200);
                texels[y * kSide + x] = 0x90000000u | (c << 16) | ((255 - c) << 8) | (c / 2);
            }
        }
    }
    return texels;
}

// The frame is the value of a blank texel, and inks tells the pipeline what a texel must have to
// leave a mark. Two entries mean both are needed: opaque black has alpha but no colour, so it is
// blank for AlphaAdd. A zero entry asks for nothing.
struct Draw {
    const char* name;
    std::uint32_t frame;
    BlendMode mode;
    std::array<std::uint8_t, 2> inks;
    bool tinted;
};

PixelPipeline Pipeline(const Draw& draw, const SamplerTexture& texture, Platform::KernelSet level) {
    PixelPipeline p;
    // Comes first, so that the settings below are made on a cleared pipeline.
    p.Reset();
    p.stageCount = 1;
    PipelineStage& stage = p.stages[0];
    stage.sampled = true;
    // The callers build this from the addresses of their texels and occupancy map, and keep both
    // alive for as long as the pipeline is used.
    stage.texture = texture;
    stage.coordinateWidth = kSide;
    stage.coordinateHeight = kSide;
    stage.linear = true;
    stage.nearest = ChooseSampleKernel(SampleFilter::Point, false, false, level);
    stage.filtered = ChooseSampleKernel(SampleFilter::Linear, false, false, level);
    stage.sample = stage.filtered;
    // Without a tint the texel passes through unchanged. With one, it is multiplied by the
    // constant diffuse colour below, alpha included.
    stage.colorOp = stage.alphaOp = draw.tinted ? CombineOp::Modulate : CombineOp::SelectArg1;
    stage.colorArg1 = stage.alphaArg1 = StageSource::Texture;
    stage.colorArg2 = stage.alphaArg2 = StageSource::Diffuse;
    p.constantDiffuse = draw.tinted ? 0x70C08050u : 0xFFFFFFFFu;
    p.blend = ChooseBlendKernel(draw.mode, level);
    p.tintedBlend = ChooseTintedBlendKernel(draw.mode, level);
    p.sampleTintedBlend = ChooseSampleTintedBlendKernel(draw.mode, false, false, level);
    p.blankInks = draw.inks;
    // Comes last, after the kernels, stage settings and inks it may depend on are in place.
    p.Prepare();
    return p;
}

// Turned and scaled rows across the glow and past its sides: the pixels of each row drawn whole
// and drawn from the part InkedPart leaves are the same, and the blank ends were left out.
TEST(PixelPipelineInkTest, LeavingOutBlankEndsDrawsTheSamePixels) {
    const Draw draws[] = {
        {"additive glow on black",
         0xFF000000u,
         BlendMode::AlphaAdd,
         {TexelOccupancy::kAlphaInk, TexelOccupancy::kColourInk},
         true},
        {"alpha-blended glow on clear", 0x00000000u, BlendMode::Alpha, {TexelOccupancy::kAlphaInk, 0}, false},
        {"added glow on black", 0xFF000000u, BlendMode::Add, {TexelOccupancy::kColourInk, 0}, true},
    };
    // Runs the plain kernels and the set chosen for this machine, since each must agree with its
    // own full drawing.
    for (const Platform::KernelSet level : {Platform::KernelSet::Plain, Platform::KernelChoice::Chosen()}) {
        for (const Draw& draw : draws) {
            const std::vector<std::uint32_t> texels = Glow(draw.frame);
            TexelOccupancy occupancy;
            occupancy.Build(texels, kSide, kSide, kSide);
            const PixelPipeline p =
                Pipeline(draw, SamplerTexture{texels.data(), kSide, kSide, kSide, &occupancy}, level);
            std::int64_t leftOut = 0;
            for (const double angle : {0.0, 0.3, 1.1, 2.5, 4.0}) {
                for (const double scale : {0.45, 0.8, 1.6}) {
                    // Positions and steps are 16.16 fixed point, with 65536 as one texel. At angle
                    // 0 and scale 0.8 the step is 52428 in u and 0 in v.
                    const auto du = static_cast<std::int32_t>(std::cos(angle) * scale * 65536.0);
                    const auto dv = static_cast<std::int32_t>(std::sin(angle) * scale * 65536.0);
                    for (std::int32_t row = -40; row < 100; row += 3) {
                        // The row passes through (32, 32) + row texels across it.
                        const double u = 32.0 - std::sin(angle) * row * 0.5 - std::cos(angle) * scale * kSpan / 2;
                        const double v = 32.0 + std::cos(angle) * row * 0.5 - std::sin(angle) * scale * kSpan / 2;
                        const TexelWalk walk{static_cast<std::int32_t>(u * 65536.0),
                                             static_cast<std::int32_t>(v * 65536.0), du, dv};
                        std::vector<std::uint32_t> whole(kSpan), part(kSpan);
                        // Each pixel starts with a different colour, so a pixel drawn in the wrong
                        // place shows up as a difference.
                        for (std::int32_t i = 0; i < kSpan; ++i)
                            whole[i] = part[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
                        SpanStart start;
                        start.walks[0] = walk;
                        // RunChunk is given at most kSpanChunk pixels at a time, so the walk is
                        // moved to pixel i for each piece. It is computed from the original start,
                        // not from the previous chunk.
                        for (std::int32_t i = 0; i < kSpan; i += kSpanChunk) {
                            start.walks[0].u = walk.u + i * du;
                            start.walks[0].v = walk.v + i * dv;
                            p.RunChunk(start, whole.data() + i, std::min(kSpanChunk, kSpan - i), i, row);
                        }
                        // The range is half-open: first is drawn and end is not.
                        const auto [first, end] = p.InkedPart(walk, kSpan);
                        // Chunks now begin at first, so their borders differ from those of the
                        // full drawing. Pixel i still gets the same texel position and the same i,
                        // so the result must not depend on where a chunk starts.
                        for (std::int32_t i = first; i < end; i += kSpanChunk) {
                            start.walks[0].u = walk.u + i * du;
                            start.walks[0].v = walk.v + i * dv;
                            p.RunChunk(start, part.data() + i, std::min(kSpanChunk, end - i), i, row);
                        }
                        ASSERT_EQ(whole, part) << draw.name << ", angle " << angle << ", scale " << scale << ", row "
                                               << row << ", drawn " << first << ".." << end;
                        leftOut += kSpan - (end - first);
                    }
                }
            }
            // Without this check, an InkedPart that always returned the whole span would pass the
            // comparison above.
            EXPECT_GT(leftOut, 0) << draw.name;
        }
    }
}

// A sample between the last texel of one tile and the first of the next reads both: ink only in
// the next tile's first column (or row) still draws.
TEST(PixelPipelineInkTest, TapsAcrossATileEdgeAreInk) {
    const Draw additive{
        "additive", 0, BlendMode::AlphaAdd, {TexelOccupancy::kAlphaInk, TexelOccupancy::kColourInk}, true};
    struct Case {
        const char* name;
        bool column;
        // The fixed coordinate is 7.75 texels, so a linear sample blends texels 7 and 8. The other
        // coordinate moves one texel per pixel along the edge.
        TexelWalk walk;
    } const cases[] = {
        {"down beside a column", true, {(7 << 16) + 0xC000, 0, 0, 0x10000}},
        {"across above a row", false, {0, (7 << 16) + 0xC000, 0x10000, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> texels(kSide * kSide, 0xFF000000u);
        // Puts ink in column 8 or row 8 alone; texel 7, on the near side of the edge, stays blank.
        for (std::int32_t i = 0; i < kSide; ++i)
            texels[c.column ? i * kSide + 8 : 8 * kSide + i] = 0xFFFFFFFFu;
        TexelOccupancy occupancy;
        occupancy.Build(texels, kSide, kSide, kSide);
        const PixelPipeline p = Pipeline(additive, SamplerTexture{texels.data(), kSide, kSide, kSide, &occupancy},
                                         Platform::KernelSet::Plain);
        // All 32 pixels pick up some ink through texel 8, so none may be dropped.
        EXPECT_EQ(p.InkedPart(c.walk, 32), std::make_pair(0, 32)) << c.name;
    }
}

// Without knowing where the texels hold ink, or under a blend that blank texels change, the whole
// span is drawn.
TEST(PixelPipelineInkTest, WholeSpanWithoutOccupancyOrBlankInks) {
    const std::vector<std::uint32_t> texels = Glow(0x00000000u);
    TexelOccupancy occupancy;
    occupancy.Build(texels, kSide, kSide, kSide);
    // Starts 200 texels to the left and above. At one texel per pixel, 40 pixels only get to -161,
    // so the walk never comes near the disc.
    const TexelWalk farOutside{-200 << 16, -200 << 16, 0x10000, 0};
    const Draw alpha{"alpha", 0, BlendMode::Alpha, {TexelOccupancy::kAlphaInk, 0}, false};
    const Draw replace{"replace", 0, BlendMode::Replace, {}, false};
    const auto level = Platform::KernelSet::Plain;
    // With nothing to draw the range is empty and sits at the end of the span, (40, 40) and not
    // (0, 0).
    EXPECT_EQ(Pipeline(alpha, SamplerTexture{texels.data(), kSide, kSide, kSide, &occupancy}, level)
                  .InkedPart(farOutside, 40),
              std::make_pair(40, 40));
    // The same walk without an occupancy map: the pipeline can't tell where ink is and keeps all
    // 40 pixels.
    EXPECT_EQ(
        Pipeline(alpha, SamplerTexture{texels.data(), kSide, kSide, kSide, nullptr}, level).InkedPart(farOutside, 40),
        std::make_pair(0, 40));
    // Replace has no blank inks, because even a transparent texel overwrites the target. The map
    // is present but must not shorten the span.
    EXPECT_EQ(Pipeline(replace, SamplerTexture{texels.data(), kSide, kSide, kSide, &occupancy}, level)
                  .InkedPart(farOutside, 40),
              std::make_pair(0, 40));
}

// A turned span longer than a chunk goes through the fused kernel whole, and gives the pixels the
// plain twin draws chunk by chunk; a span along a texture row is left to the chunks untouched.
TEST(PixelPipelineTurnedSpanTest, WholeSpanIsThePlainChunks) {
    const Draw additive{
        "additive", 0xFF000000u, BlendMode::AlphaAdd, {TexelOccupancy::kAlphaInk, TexelOccupancy::kColourInk}, true};
    const std::vector<std::uint32_t> texels = Glow(additive.frame);
    // No occupancy map is given, so no blank ends are skipped in this comparison.
    const SamplerTexture texture{texels.data(), kSide, kSide, kSide, nullptr};
    const PixelPipeline plain = Pipeline(additive, texture, Platform::KernelSet::Plain);
    const PixelPipeline chosen = Pipeline(additive, texture, Platform::KernelChoice::Chosen());
    // The turned flag marks walks where both u and v change. Their lengths go past a whole number
    // of chunks, which also tests the leftover pixels. The second walk starts at u = -4, outside
    // the texture, and the third runs backwards from (62, 63).
    struct Case {
        const char* name;
        TexelWalk walk;
        std::int32_t count;
        bool turned;
    } const cases[] = {
        {"turned, three chunks and more", {0x8000, 0x30000, 0x9000, 0x4000}, 3 * kSpanChunk + 11, true},
        {"turned, in from outside", {-0x40000, 0x50000, 0x4800, 0x1200}, 2 * kSpanChunk + 1, true},
        {"turned back up", {0x3E0000, 0x3F0000, -0x6000, -0x5000}, kSpanChunk + 7, true},
        {"along a row", {0x8000, 0x208000, 0x8000, 0}, 2 * kSpanChunk, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(c.count));
        for (std::int32_t i = 0; i < c.count; ++i)
            expected[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
        std::vector<std::uint32_t> whole = expected;
        SpanStart start;
        for (std::int32_t i = 0; i < c.count; i += kSpanChunk) {
            // The reference is drawn with the plain kernels, with the walk placed afresh at the
            // start of each chunk.
            start.walks[0] = {c.walk.u + i * c.walk.du, c.walk.v + i * c.walk.dv, c.walk.du, c.walk.dv};
            plain.RunChunk(start, expected.data() + i, std::min(kSpanChunk, c.count - i), i, 0);
        }
        // The loop above left the start at its last chunk, so it is set back to the beginning of
        // the span.
        start.walks[0] = c.walk;
        // Kept so that a refused span can be shown to have left the pixels alone. The caller still
        // has to draw it in chunks, and with a blend a partial write would be applied twice.
        const std::vector<std::uint32_t> before = whole;
        const bool taken = chosen.RunTurnedSpan(start, whole.data(), c.count);
        if (!c.turned) {
            EXPECT_FALSE(taken) << c.name;
            EXPECT_EQ(whole, before) << c.name;
            continue;
        }
        // The chosen set may have no fused kernel for this blend. RunTurnedSpan must then refuse
        // even a turned span, and there are no pixels to compare.
        if (ChooseSampleTintedBlendKernel(BlendMode::AlphaAdd, false, false, Platform::KernelChoice::Chosen()) ==
            nullptr) {
            EXPECT_FALSE(taken) << c.name << ": no fused kernel in this set";
            continue;
        }
        ASSERT_TRUE(taken) << c.name;
        EXPECT_EQ(whole, expected) << c.name;
    }
}

} // namespace
} // namespace Orvel
