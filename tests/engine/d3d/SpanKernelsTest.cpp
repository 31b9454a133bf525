#include "engine/d3d/SpanKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvel::Test {
namespace {

constexpr std::int32_t kTextureWidth = 16;
constexpr std::int32_t kTextureHeight = 8;

// The same numbers every run, so a failing case can be found again.
struct SeededRandom {
    std::uint32_t seed;
    std::uint32_t operator()() {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    }
};

std::vector<std::uint32_t> RandomTexels(std::int32_t width = kTextureWidth, std::uint32_t seed = 77) {
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width * kTextureHeight));
    SeededRandom random{seed};
    for (std::uint32_t& t : texels) {
        t = random();
    }
    return texels;
}

// Every SIMD level this CPU can run; each is held against the plain twins.
std::vector<KernelSet> SimdLevels() {
    std::vector<KernelSet> levels{KernelSet::Sse2};
    if (Platform::KernelChoice::Widest() >= KernelSet::Avx2) {
        levels.push_back(KernelSet::Avx2);
    }
    if (Platform::KernelChoice::Widest() >= KernelSet::Avx512) {
        levels.push_back(KernelSet::Avx512);
    }
    return levels;
}

const char* LevelName(KernelSet level) {
    return level == KernelSet::Avx512 ? "avx512"
           : level == KernelSet::Avx2 ? "avx2"
           : level == KernelSet::Sse2 ? "sse2"
                                      : "plain";
}

std::vector<std::uint32_t> Sample(SampleKernel kernel, const SamplerTexture& texture, const TexelWalk& walk,
                                  std::int32_t count) {
    std::array<std::uint32_t, kSpanChunk> buffer{};
    const std::uint32_t* samples = kernel(texture, walk, buffer.data(), count);
    return {samples, samples + count};
}

struct WalkCase {
    const char* name;
    TexelWalk walk; // 16.16 texels
    std::int32_t count;
};

// Spans along a row (the stretched images' case, with its own fast path), slanted ones,
// spans that leave the texture on either side, backwards and odd-length ones.
const WalkCase kWalks[] = {
    {"AlongRowStretched", {0x18000, 0x28000, 0xCCCC, 0}, 17},
    {"AlongRowFromOutside", {-0x30000, 0x10000, 0x9000, 0}, 40},
    {"AlongTopEdge", {0x4000, 0x2000, 0x14000, 0}, 12},
    {"AlongBottomEdge", {0x8000, 0x7C000, 0x10000, 0}, 16},
    {"Slanted", {0x20000, 0x10000, 0x7000, 0x3000}, 33},
    {"SlantedOut", {0x90000, 0x50000, 0x11000, 0x9000}, 21},
    {"Backwards", {0xF8000, 0x38000, -0xB000, -0x1000}, 23},
    {"OnePixel", {0x38000, 0x48000, 0x10000, 0}, 1},
    {"FullChunk", {0x1234, 0x5678, 0x4321, 0x123}, kSpanChunk},
};

class SampleKernels : public ::testing::TestWithParam<WalkCase> {};

// The SSE2 and AVX2 samplers give the plain ones' bits for every filter and addressing.
TEST_P(SampleKernels, SimdAgreesWithPlain) {
    const WalkCase& c = GetParam();
    const std::vector<std::uint32_t> texels = RandomTexels();
    const SamplerTexture texture{texels.data(), kTextureWidth, kTextureHeight, kTextureWidth};
    for (SampleFilter filter : {SampleFilter::Point, SampleFilter::Linear}) {
        for (bool wrapU : {false, true}) {
            for (bool wrapV : {false, true}) {
                const auto plain =
                    Sample(ChooseSampleKernel(filter, wrapU, wrapV, KernelSet::Plain), texture, c.walk, c.count);
                for (KernelSet level : SimdLevels()) {
                    const auto simd = Sample(ChooseSampleKernel(filter, wrapU, wrapV, level), texture, c.walk, c.count);
                    EXPECT_EQ(plain, simd) << LevelName(level) << " linear " << (filter == SampleFilter::Linear)
                                           << " wrap " << wrapU << wrapV;
                }
            }
        }
    }
}

// A texture whose rows lie further apart than its width (a texture's own padded rows) samples
// as the packed one in every kernel: rows are stepped by the stride, the padding never read.
TEST_P(SampleKernels, PaddedRowsSampleAsPackedOnes) {
    const WalkCase& c = GetParam();
    const std::vector<std::uint32_t> texels = RandomTexels();
    constexpr std::int32_t kStride = kTextureWidth + 5;
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(kStride * kTextureHeight), 0xDEADBEEFu);
    for (std::int32_t y = 0; y < kTextureHeight; ++y)
        std::copy_n(texels.begin() + y * kTextureWidth, kTextureWidth, padded.begin() + y * kStride);
    const SamplerTexture packed{texels.data(), kTextureWidth, kTextureHeight, kTextureWidth};
    const SamplerTexture rows{padded.data(), kTextureWidth, kTextureHeight, kStride};
    std::vector<KernelSet> levels = SimdLevels();
    levels.push_back(KernelSet::Plain);
    for (KernelSet level : levels) {
        for (SampleFilter filter : {SampleFilter::Point, SampleFilter::Linear}) {
            for (bool wrapU : {false, true}) {
                for (bool wrapV : {false, true}) {
                    const SampleKernel kernel = ChooseSampleKernel(filter, wrapU, wrapV, level);
                    EXPECT_EQ(Sample(kernel, packed, c.walk, c.count), Sample(kernel, rows, c.walk, c.count))
                        << LevelName(level) << " linear " << (filter == SampleFilter::Linear) << " wrap " << wrapU
                        << wrapV;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, SampleKernels, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

// Point sampling one texel per pixel along a row hands out the texture's own row; a span
// that would read past the row's end is sampled (clamped) instead.
TEST(SampleKernelsTest, PointSamplingAlongARowReadsTheRow) {
    const std::vector<std::uint32_t> texels = RandomTexels();
    const SamplerTexture texture{texels.data(), kTextureWidth, kTextureHeight, kTextureWidth};
    const SampleKernel point = ChooseSampleKernel(SampleFilter::Point, false, false, KernelSet::Sse2);
    std::array<std::uint32_t, kSpanChunk> buffer{};
    const std::uint32_t* inside = point(texture, {0x38000, 0x28000, 0x10000, 0}, buffer.data(), 10);
    EXPECT_EQ(inside, texels.data() + 2 * kTextureWidth + 3);
    const std::uint32_t* past = point(texture, {0x88000, 0x28000, 0x10000, 0}, buffer.data(), 10);
    EXPECT_EQ(past, buffer.data());
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(past[i], texels[static_cast<std::size_t>(2 * kTextureWidth + std::min(8 + i, kTextureWidth - 1))]);
}

// Every stretched span of the test below over one texture, each SIMD level against the plain one.
void StretchedRowsAgreeWithPlain(const SamplerTexture& texture) {
    for (const std::int32_t u : {-0x38000, 0x8000, 0x14C00, 0x3C000, 0x3F800}) {
        for (const std::int32_t v : {-0x10000, 0x8000, 0x3B000, 0x7E000, 0x90000}) {
            for (const std::int32_t du : {0, 0x3000, 0xCCCC, 0x10000}) {
                for (std::int32_t count = 1; count <= kSpanChunk; count += 7) {
                    for (const auto& [dv, wrapV] : {std::pair{0, false}, std::pair{0, true}, std::pair{1, false},
                                                    std::pair{-3, true}, std::pair{9, false}}) {
                        const TexelWalk walk{u, v, du, dv};
                        const auto plain =
                            Sample(ChooseSampleKernel(SampleFilter::Linear, false, wrapV, KernelSet::Plain), texture,
                                   walk, count);
                        for (KernelSet level : SimdLevels()) {
                            EXPECT_EQ(Sample(ChooseSampleKernel(SampleFilter::Linear, false, wrapV, level), texture,
                                             walk, count),
                                      plain)
                                << LevelName(level) << " u " << u << " v " << v << " du " << du << " count " << count
                                << " wrap " << wrapV;
                        }
                    }
                }
            }
        }
    }
}

// Stretched spans along the rows of a wider texture (the along-row bilinear forms read
// sixteen or 32 texels at a time, the window ending at the row's end near it): from outside
// either edge, up to the last texel, on and past the top and bottom rows, with every length up
// to a chunk, v still or creeping (an interpolated span's), across a weight step or not.
TEST(SampleKernelsTest, StretchedRowsOfAWideTextureAgreeWithPlain) {
    for (const std::int32_t width : {64, 40, 32}) {
        const std::vector<std::uint32_t> texels = RandomTexels(width, 5u);
        const SamplerTexture texture{texels.data(), width, kTextureHeight, width};
        StretchedRowsAgreeWithPlain(texture);
    }
}

// Spans of an image drawn at its own size (one texel further each pixel, the same weights on
// every pixel) skip the per-pixel taps, and on texel centres the filter altogether: their
// samples must stay the plain filter's bits at every offset, weight, length and edge, under
// clamping and wrapping, and so must the near misses that still take the general path. A span
// on centres inside the texture comes back as the texture's own row.
TEST(SampleKernelsTest, ImagesAtTheirOwnSizeSampleAsThePlainFilter) {
    constexpr std::int32_t kWidth = 128;
    const std::vector<std::uint32_t> texels = RandomTexels(kWidth, 11u);
    const SamplerTexture texture{texels.data(), kWidth, kTextureHeight, kWidth};
    struct Case {
        const char* name;
        TexelWalk walk;
        std::int32_t count;
        enum { Row, Buffer, Either } comesBack; // the texture's row, the output buffer
    };
    const Case cases[] = {
        // On texel centres.
        {"Inside", {0x38000, 0x28000, 0x10000, 0}, 20, Case::Row},
        {"FullChunk", {0x8000, 0x8000, 0x10000, 0}, kSpanChunk, Case::Row},
        {"OnePixel", {0x7F8000, 0x78000, 0x10000, 0}, 1, Case::Row},
        {"EndsOnTheLastTexel", {0x6C8000, 0x48000, 0x10000, 0}, 20, Case::Row},
        {"BelowAWeightStepPastTheCentre", {0x380FF, 0x180C0, 0x10000, 0}, 33, Case::Row},
        {"StepDriftsWithinAWeightStep", {0x38000, 0x18000, 0x10003, 2}, 40, Case::Row},
        {"StartsLeftOfTheTexture", {-0x58000, 0x38000, 0x10000, 0}, 30, Case::Buffer},
        {"RunsPastTheRightEdge", {0x708000, 0x38000, 0x10000, 0}, 30, Case::Buffer},
        {"RowAboveTheTexture", {0x48000, -0x28000, 0x10000, 0}, 12, Case::Either},
        {"RowBelowTheTexture", {0x48000, 0xA8000, 0x10000, 0}, 12, Case::Either},
        {"FarOutside", {0x7FE08000, 0x40008000, 0x10000, 0}, 17, Case::Either},
        // The same weights on every pixel, not 0.
        {"HalfwayAcrossAndDown", {0x30000, 0x10000, 0x10000, 0}, 21, Case::Buffer},
        {"TexelEdgesWithAStepJustUnderOne", {0x1FFFC0, 0x2FFC0, 0xFFFF, -1}, kSpanChunk, Case::Buffer},
        {"AcrossOnly", {0x38100, 0x18000, 0x10000, 0}, 20, Case::Buffer},
        {"DownOnly", {0x38000, 0x18100, 0x10000, 0}, 7, Case::Buffer},
        {"LastTapOnTheLastTexel", {0x58C000, 0x3C000, 0x10000, 0}, 39, Case::Buffer},
        {"LastTapPastTheLastTexel", {0x59C000, 0x3C000, 0x10000, 0}, 39, Case::Buffer},
        {"LowerTapsOnTheBottomRowAndBelow", {0x14000, 0x7C000, 0x10000, 0}, 45, Case::Buffer},
        {"FromLeftOfTheTexture", {-0x34000, 0x24000, 0x10000, 0}, 13, Case::Buffer},
        // Weights that change along the span: the general path.
        {"StepDriftsOffTheCentre", {0x38000, 0x18000, 0x10009, 0}, 40, Case::Buffer},
        {"RowDriftsOffTheCentre", {0x38000, 0x18000, 0x10000, 9}, 40, Case::Buffer},
        {"StepDriftsAcrossAWeightStep", {0x380F0, 0x18000, 0x10001, 0}, 40, Case::Buffer},
    };
    std::array<std::uint32_t, kSpanChunk> buffer{};
    for (const Case& c : cases) {
        for (bool wrapU : {false, true}) {
            for (bool wrapV : {false, true}) {
                const auto plain = Sample(ChooseSampleKernel(SampleFilter::Linear, wrapU, wrapV, KernelSet::Plain),
                                          texture, c.walk, c.count);
                for (KernelSet level : SimdLevels()) {
                    SCOPED_TRACE(std::string(c.name) + " " + LevelName(level) + " wrap " + std::to_string(wrapU) +
                                 std::to_string(wrapV));
                    const SampleKernel kernel = ChooseSampleKernel(SampleFilter::Linear, wrapU, wrapV, level);
                    EXPECT_EQ(Sample(kernel, texture, c.walk, c.count), plain);
                    const std::uint32_t* samples = kernel(texture, c.walk, buffer.data(), c.count);
                    if (c.comesBack == Case::Row) {
                        const std::int32_t column = (c.walk.u - 0x8000) >> 16;
                        const std::int32_t row = (c.walk.v - 0x8000) >> 16;
                        EXPECT_EQ(samples, texels.data() + row * kWidth + column);
                    } else if (c.comesBack == Case::Buffer) {
                        EXPECT_EQ(samples, buffer.data());
                    }
                }
            }
        }
    }
}

// Bilinear values: on a texel centre the texel itself; halfway between two texels across
// and down, each channel's average rounded down at each step.
TEST(SampleKernelsTest, BilinearWeights) {
    std::vector<std::uint32_t> texels(kTextureWidth * kTextureHeight, 0u);
    texels[0] = 0xFF00FF10u;
    texels[1] = 0x0080FF31u;
    texels[kTextureWidth] = 0x40404040u;
    texels[kTextureWidth + 1] = 0xC0000000u;
    const SamplerTexture texture{texels.data(), kTextureWidth, kTextureHeight, kTextureWidth};
    std::vector<KernelSet> levels = SimdLevels();
    levels.push_back(KernelSet::Plain);
    for (KernelSet level : levels) {
        SCOPED_TRACE(LevelName(level));
        const SampleKernel linear = ChooseSampleKernel(SampleFilter::Linear, false, false, level);
        EXPECT_EQ(Sample(linear, texture, {0x8000, 0x8000, 0x10000, 0}, 2),
                  (std::vector<std::uint32_t>{0xFF00FF10u, 0x0080FF31u}));
        // Across: top (0x7F, 0x40, 0xFF, 0x20), bottom (0x80, 0x20, 0x20, 0x20); down: their means.
        EXPECT_EQ(Sample(linear, texture, {0x10000, 0x10000, 0, 0}, 1), (std::vector<std::uint32_t>{0x7F308F20u}));
    }
}

struct BlendCase {
    const char* name;
    BlendMode mode;
};

const BlendCase kBlends[] = {
    {"Replace", BlendMode::Replace}, {"Alpha", BlendMode::Alpha},       {"AlphaAdd", BlendMode::AlphaAdd},
    {"Add", BlendMode::Add},         {"Multiply", BlendMode::Multiply}, {"Multiply2x", BlendMode::Multiply2x},
};

class BlendKernels : public ::testing::TestWithParam<BlendCase> {};

// Sources with runs of opaque and of empty pixels (the alpha blends copy or keep them whole)
// between random ones, at every length up to a chunk so that each partial last step runs.
TEST_P(BlendKernels, SimdAgreesWithPlain) {
    const BlendMode mode = GetParam().mode;
    SeededRandom random{4242u};
    std::vector<std::uint32_t> source(kSpanChunk);
    std::vector<std::uint32_t> target(kSpanChunk);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::uint32_t texel = random();
        const std::size_t run = (i / 8) % 3; // random, opaque, empty
        source[i] = run == 0 ? texel : run == 1 ? (texel | 0xFF000000u) : (texel & 0x00FFFFFFu);
        target[i] = random();
    }
    for (std::int32_t count = 1; count <= kSpanChunk; ++count) {
        for (std::int32_t offset : {0, 3}) {
            if (offset + count > kSpanChunk) {
                continue;
            }
            std::vector<std::uint32_t> plain = target;
            ChooseBlendKernel(mode, KernelSet::Plain)(source.data() + offset, plain.data() + offset, count);
            for (KernelSet level : SimdLevels()) {
                std::vector<std::uint32_t> simd = target;
                ChooseBlendKernel(mode, level)(source.data() + offset, simd.data() + offset, count);
                ASSERT_EQ(plain, simd) << LevelName(level) << " count " << count << " offset " << offset;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendKernels, ::testing::ValuesIn(kBlends),
                         [](const auto& info) { return std::string(info.param.name); });

// The tint fused into the blend gives what the modulation followed by the blend gives, at
// every level and length; tints opaque and translucent, sources with opaque and empty runs.
TEST_P(BlendKernels, TintedIsModulateThenBlend) {
    const BlendMode mode = GetParam().mode;
    SeededRandom random{99u};
    std::vector<std::uint32_t> source(kSpanChunk);
    std::vector<std::uint32_t> target(kSpanChunk);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::uint32_t texel = random();
        const std::size_t run = (i / 8) % 3;
        source[i] = run == 0 ? texel : run == 1 ? (texel | 0xFF000000u) : (texel & 0x00FFFFFFu);
        target[i] = random();
    }
    std::vector<KernelSet> levels = SimdLevels();
    levels.push_back(KernelSet::Plain);
    for (std::uint32_t tint : {0xC0FF9040u, 0xFF8040FFu, 0x00FFFFFFu}) {
        for (std::int32_t count = 1; count <= kSpanChunk; ++count) {
            std::vector<std::uint32_t> modulated(kSpanChunk);
            const std::vector<std::uint32_t> tints(kSpanChunk, tint);
            ChooseCombineKernel(CombineOp::Modulate, KernelSet::Plain)(source.data(), tints.data(), modulated.data(),
                                                                       count);
            std::vector<std::uint32_t> expected = target;
            ChooseBlendKernel(mode, KernelSet::Plain)(modulated.data(), expected.data(), count);
            for (KernelSet level : levels) {
                std::vector<std::uint32_t> fused = target;
                ChooseTintedBlendKernel(mode, level)(source.data(), tint, fused.data(), count);
                ASSERT_EQ(expected, fused)
                    << LevelName(level) << " tint " << std::hex << tint << std::dec << " count " << count;
            }
        }
    }
}

// The fused bilinear sampling and tinted alpha-add gives the plain sampler followed by the plain
// tinted blend, pixel for pixel, and writes nothing past the span: walks turned either way,
// steep, minified, entering and leaving the texture on every side, along a row or a column, at
// every length up to a chunk, rows clamped or wrapped, tints opaque, translucent and clear.
TEST(SampleKernelsTest, FusedSamplingAndTintedAddIsTheTwoSteps) {
    std::vector<KernelSet> levels;
    for (const KernelSet level : SimdLevels()) {
        if (level >= KernelSet::Avx2)
            levels.push_back(level);
    }
    if (levels.empty()) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    constexpr std::int32_t kWidth = 32;
    constexpr std::int32_t kHeight = 16;
    SeededRandom random{31u};
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kWidth * kHeight));
    for (std::uint32_t& t : texels)
        t = random();
    const SamplerTexture texture{texels.data(), kWidth, kHeight, kWidth};
    std::vector<std::uint32_t> target(kSpanChunk + 16);
    for (std::uint32_t& t : target)
        t = random();
    const WalkCase walks[] = {
        {"Turned", {0x38000, 0x10000, 0xE000, 0x7000}, 0},
        {"TurnedBack", {0x1F8000, 0xF0000, -0xC000, -0x9000}, 0},
        {"SteepThroughTopAndBottom", {0x108000, -0x20000, 0x2000, 0x14000}, 0},
        {"FromLeftOutside", {-0x60000, 0x40000, 0x18000, 0x3000}, 0},
        {"OutPastTheRight", {0x1C0000, 0x20000, 0x9000, 0x4000}, 0},
        {"Minified", {0x8000, 0x8000, 0x24000, 0x1A000}, 0},
        {"AlongAColumn", {0x50000, 0x8000, 0, 0x10000}, 0},
        {"AlongARow", {0x8000, 0x58000, 0x10000, 0}, 0},
    };
    for (const KernelSet level : levels) {
        for (const WalkCase& w : walks) {
            for (const bool wrapV : {false, true}) {
                const SampleTintedBlendKernel fused =
                    ChooseSampleTintedBlendKernel(BlendMode::AlphaAdd, false, wrapV, level);
                ASSERT_NE(fused, nullptr) << LevelName(level);
                const SampleKernel sample = ChooseSampleKernel(SampleFilter::Linear, false, wrapV, KernelSet::Plain);
                const TintedBlendKernel blend = ChooseTintedBlendKernel(BlendMode::AlphaAdd, KernelSet::Plain);
                for (const std::uint32_t tint : {0x80FFC080u, 0xFF0080FFu, 0x00FFFFFFu, 0xFFFFFFFFu}) {
                    for (std::int32_t count = 1; count <= kSpanChunk; ++count) {
                        std::vector<std::uint32_t> expected = target;
                        blend(Sample(sample, texture, w.walk, count).data(), tint, expected.data(), count);
                        std::vector<std::uint32_t> got = target;
                        ASSERT_TRUE(fused(texture, w.walk, tint, got.data(), count));
                        ASSERT_EQ(got, expected) << LevelName(level) << " " << w.name << " wrap " << wrapV << " tint "
                                                 << std::hex << tint << std::dec << " count " << count;
                    }
                }
            }
        }
        // A texture narrower than a texel pair is left to the two steps.
        const SamplerTexture column{texels.data(), 1, kHeight, kWidth};
        std::vector<std::uint32_t> untouched = target;
        EXPECT_FALSE(ChooseSampleTintedBlendKernel(BlendMode::AlphaAdd, false, false, level)(
            column, walks[0].walk, 0xFFFFFFFFu, untouched.data(), kSpanChunk));
        EXPECT_EQ(untouched, target) << LevelName(level);
    }
}

// The fused sampling and tinted blend along a row gives the plain sampler followed by the plain
// tinted blend, pixel for pixel, for every blend it has, and writes nothing past the span: rows
// magnified sixteen and seven times (the step that still keeps eight pixels on two texel columns),
// one step past it and six times (where eight pixels may meet three), stretched a little or not at all but with weights
// across that change, entering from the left and leaving past the right, with v creeping up or down across weight steps
// and onto the last row (clamped or wrapped), at every length up to a chunk. A texture 8 texels wide takes magnified
// rows only.
TEST(SampleKernelsTest, FusedSamplingAndTintedBlendAlongARowIsTheTwoSteps) {
    if (Platform::KernelChoice::Widest() < KernelSet::Avx2) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    constexpr std::int32_t kWidth = 32;
    constexpr std::int32_t kHeight = 16;
    SeededRandom random{57u};
    // Whole runs of clear and of opaque texels, as a letter has, between random ones.
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kWidth * kHeight));
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const std::size_t column = i % kWidth;
        texels[i] = column < 6 ? random() & 0x00FFFFFFu : column < 12 ? random() | 0xFF000000u : random();
    }
    std::vector<std::uint32_t> target(kSpanChunk + 16);
    for (std::uint32_t& t : target)
        t = random();
    struct Walk {
        const char* name;
        TexelWalk walk;
        std::int32_t width;
        // Shorter spans keep one weight across and down: the images at their own size.
        std::int32_t shortest = 1;
    };
    const Walk walks[] = {
        {"Magnified16", {0x18000, 0x28800, 0x1000, 0}, kWidth},
        {"Magnified16Narrow", {0x8000, 0x28800, 0x1000, 0}, 8},
        {"MagnifiedOnTheEdgeStep", {0x3A000, 0x50000, 0x10000 / 7, 0}, kWidth},
        {"MagnifiedNarrowPastTheRight", {0x60000, 0x30000, 0x10000 / 7, 1}, 8},
        {"JustPastTheEdgeStep", {0x3A000, 0x50000, 0x10000 / 7 + 1, 0}, kWidth},
        {"StretchedSixTimes", {0x46000, 0x50000, 0x10000 / 6, 0}, kWidth},
        {"FromLeftOutside", {-0x48000, 0x9C000, 0x1800, 2}, kWidth},
        {"PastTheRight", {0x1D0000, 0x44000, 0x2400, -1}, kWidth},
        {"StretchedALittle", {0x9000, 0x71234, 0xC000, -2}, kWidth},
        {"StretchedPastTheRight", {0x100000, 0x6F000, 0xFE00 - 1, 0}, kWidth},
        {"OneTexelAPixelShortAcrossWeights", {0x8001, 0x28080, 0xFFFF, -2}, kWidth, 3},
        {"OneTexelAPixelAcrossWeights", {0x80F0, 0x280FF, 0x10000, 1}, kWidth, 2},
        {"CreepingUpAcrossSteps", {0x20000, 0x38080, 0x3000, -0x10}, kWidth},
        {"CreepingDownAcrossSteps", {0x20000, 0x380F0, 0x0800, 0x10}, kWidth},
        {"OntoTheLastRow", {0x10000, kHeight * 0x10000 + 0x4000, 0x2000, 0x8}, kWidth},
        {"CreepingDownOntoTheNextRow", {0x20000, 0x3FF80, 0x3000, 0x10}, kWidth},
        {"CreepingUpOntoTheRowAbove", {0x20000, 0x48040, 0x0800, -0x10}, kWidth},
        // A letter turned a little: v moves by up to a texel over 256 pixels, onto the next rows.
        {"TurnedALittleDown", {0x20000, 0x36000, 0x3000, 0x100}, kWidth},
        {"MagnifiedTurnedALittleUp", {0x20000, 0x4A000, 0x1000, -0x100}, kWidth},
    };
    const BlendMode modes[] = {BlendMode::Replace, BlendMode::Alpha, BlendMode::AlphaAdd, BlendMode::Add,
                               BlendMode::Multiply};
    for (const Walk& w : walks) {
        const SamplerTexture texture{texels.data(), w.width, kHeight, kWidth};
        for (const bool wrapV : {false, true}) {
            const SampleKernel sample = ChooseSampleKernel(SampleFilter::Linear, false, wrapV, KernelSet::Plain);
            for (const BlendMode mode : modes) {
                const SampleTintedBlendKernel fused =
                    ChooseAlongRowTintedBlendKernel(mode, false, wrapV, KernelSet::Avx2);
                ASSERT_NE(fused, nullptr);
                const TintedBlendKernel blend = ChooseTintedBlendKernel(mode, KernelSet::Plain);
                for (const std::uint32_t tint : {0xFFFFFFFFu, 0x40FFFFFFu, 0xC0FF9040u, 0x00FFFFFFu}) {
                    for (std::int32_t count = w.shortest; count <= kSpanChunk; ++count) {
                        std::vector<std::uint32_t> expected = target;
                        blend(Sample(sample, texture, w.walk, count).data(), tint, expected.data(), count);
                        std::vector<std::uint32_t> got = target;
                        ASSERT_TRUE(fused(texture, w.walk, tint, got.data(), count))
                            << w.name << " wrap " << wrapV << " count " << count;
                        ASSERT_EQ(got, expected) << w.name << " wrap " << wrapV << " mode " << static_cast<int>(mode)
                                                 << " tint " << std::hex << tint << std::dec << " count " << count;
                    }
                }
            }
        }
    }
}

// A magnified row goes to the fused kernel whole, at any length: it gives what the plain sampler
// and tinted blend give a chunk at a time, pixel for pixel, and writes nothing past the span.
// The letters' texture has clear columns at its sides and amid the ink, as a glyph has, and a
// run of one texel, so that groups of eight pixels start, end and straddle where every tap is
// clear or the same; spans cross the column tables' pieces of 256 pixels.
TEST(SampleKernelsTest, MagnifiedRowsOfAnyLengthAreTheTwoStepsInChunks) {
    if (Platform::KernelChoice::Widest() < KernelSet::Avx2) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    constexpr std::int32_t kWidth = 64;
    constexpr std::int32_t kHeight = 8;
    SeededRandom random{91u};
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kWidth * kHeight));
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const std::size_t column = i % kWidth;
        const std::size_t row = i / kWidth;
        // One inked texel in a clear run and one odd texel in a run of one texel, so that a
        // column's taps differ in a single corner.
        const bool clear = (column < 3 || (column >= 20 && column < 26) || column == 40 || column >= 58) &&
                           !(row == 4 && column == 23);
        const bool flat = column >= 30 && column < 37 && row < 6 && !(row == 5 && column == 31);
        texels[i] = clear ? random() & 0x00FFFFFFu : flat ? 0xC0804020u : random();
    }
    const SamplerTexture texture{texels.data(), kWidth, kHeight, kWidth};
    constexpr std::int32_t kLongest = 700;
    std::vector<std::uint32_t> target(kLongest + 16);
    for (std::uint32_t& t : target)
        t = random();
    const TexelWalk walks[] = {
        {0x8000, 0x28800, 0x1000, 0},       // sixteen times
        {0x13000, 0x30000, 0x10000 / 7, 0}, // seven times, the largest step
        {-0x90000, 0x48000, 0x1800, 0},     // from outside on the left
        {0x2C0000, 0x50000, 0x0C00, 0},     // on past the right
        {0x1000, 0x20080, 0x1000, 1},       // v creeping down over weight steps
        {0x100000, 0x4C000, 0x1000, 0},     // between the rows with the odd texels
        {0x1000, 0x20085, 0x1000, 1},       // over weight steps amid groups of eight
        {0x1000, 0x2FFC0, 0x1000, 1},       // down onto the next row amid the span
        {0x8000, 0x38010, 0x1000, -1},      // up onto the row above
        {0x8000, 0x10000, 0x1800, 0x100},   // turned a little: down over three rows
        {0x2C0000, 0x68000, 0x0C00, -0xC0}, // turned a little: up over two rows
    };
    const SampleKernel sample = ChooseSampleKernel(SampleFilter::Linear, false, false, KernelSet::Plain);
    for (const BlendMode mode : {BlendMode::Alpha, BlendMode::AlphaAdd, BlendMode::Replace}) {
        const SampleTintedBlendKernel fused = ChooseAlongRowTintedBlendKernel(mode, false, false, KernelSet::Avx2);
        ASSERT_NE(fused, nullptr);
        const TintedBlendKernel blend = ChooseTintedBlendKernel(mode, KernelSet::Plain);
        for (std::size_t w = 0; w < std::size(walks); ++w) {
            for (const std::uint32_t tint : {0xFFFFFFFFu, 0x30FFFFFFu, 0xC0FF9040u}) {
                for (const std::int32_t count : {65, 100, 255, 256, 257, 300, 513, kLongest}) {
                    std::vector<std::uint32_t> expected = target;
                    for (std::int32_t done = 0; done < count; done += kSpanChunk) {
                        const std::int32_t n = std::min(kSpanChunk, count - done);
                        TexelWalk part = walks[w];
                        part.u += done * part.du;
                        part.v += done * part.dv;
                        blend(Sample(sample, texture, part, n).data(), tint, expected.data() + done, n);
                    }
                    std::vector<std::uint32_t> got = target;
                    ASSERT_TRUE(fused(texture, walks[w], tint, got.data(), count))
                        << "walk " << w << " count " << count;
                    ASSERT_EQ(got, expected) << "walk " << w << " mode " << static_cast<int>(mode) << " tint "
                                             << std::hex << tint << std::dec << " count " << count;
                }
            }
        }
    }
}

// Spans the fused row kernel leaves to the two steps, touching nothing: backwards, images at
// their own size with one weight across (the sampler hands over their texels), minified, slanted
// across rows, a texture narrower than its sixteen texels when stretched,
// and one narrower than a texel pair.
TEST(SampleKernelsTest, FusedRowKernelLeavesOtherSpans) {
    if (Platform::KernelChoice::Widest() < KernelSet::Avx2) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    const std::vector<std::uint32_t> texels = RandomTexels(32);
    std::vector<std::uint32_t> target(kSpanChunk, 0x12345678u);
    struct Case {
        const char* name;
        TexelWalk walk;
        std::int32_t width;
    };
    const Case cases[] = {
        {"Backwards", {0x100000, 0x28000, -0x1000, 0}, 32},
        {"OneTexelAPixelOnCentres", {0x8000, 0x28000, 0x10000, 0}, 32},
        {"OneTexelAPixelOneWeight", {0x84FF, 0x28000, 0xFFFC, 0}, 32},
        {"Minified", {0x8000, 0x28000, 0x10001, 0}, 32},
        {"Slanted", {0x8000, 0x28000, 0x1000, 0x800}, 32},
        {"SlantedPastACreep", {0x8000, 0x28000, 0x1000, -0x101}, 32},
        {"StretchedNarrow", {0x8000, 0x28000, 0x8000, 0}, 8},
        {"OneTexelWide", {0x8000, 0x28000, 0x1000, 0}, 1},
    };
    for (const Case& c : cases) {
        const SamplerTexture texture{texels.data(), c.width, kTextureHeight, 32};
        std::vector<std::uint32_t> untouched = target;
        EXPECT_FALSE(ChooseAlongRowTintedBlendKernel(BlendMode::Alpha, false, false, KernelSet::Avx2)(
            texture, c.walk, 0x80FFFFFFu, untouched.data(), kSpanChunk))
            << c.name;
        EXPECT_EQ(untouched, target) << c.name;
    }
}

// The blend formulas on one pixel: source over target by the source alpha, the alpha-scaled
// source added, plain sums saturating, products rounded to nearest.
TEST(BlendKernelsTest, Formulas) {
    struct Case {
        BlendMode mode;
        std::uint32_t source, target, expected;
    };
    const Case cases[] = {
        {BlendMode::Alpha, 0x80FF0000u, 0xFF0000FFu, 0xBF80007Fu},
        {BlendMode::Alpha, 0xFF123456u, 0xFF000000u, 0xFF123456u},
        {BlendMode::Alpha, 0x00123456u, 0xFF654321u, 0xFF654321u},
        {BlendMode::AlphaAdd, 0x80FF4000u, 0xFF10F0FFu, 0xFF90FFFFu},
        {BlendMode::Add, 0x10F08001u, 0x20208001u, 0x30FFFF02u},
        {BlendMode::Multiply, 0xFF80FF00u, 0x80FF8080u, 0x80808000u},
    };
    for (const Case& c : cases) {
        std::vector<KernelSet> levels = SimdLevels();
        levels.push_back(KernelSet::Plain);
        for (KernelSet level : levels) {
            // Nine pixels: one full AVX2 step and a partial one.
            std::vector<std::uint32_t> source(9, c.source);
            std::vector<std::uint32_t> target(9, c.target);
            ChooseBlendKernel(c.mode, level)(source.data(), target.data(), 9);
            EXPECT_EQ(target, std::vector<std::uint32_t>(9, c.expected))
                << LevelName(level) << " mode " << static_cast<int>(c.mode) << std::hex << " " << c.source;
        }
    }
}

// A texel row reversed: the plain twin against the definition, every SIMD form against the
// plain twin, on lengths around each register width and at odd start offsets.
TEST(ReverseKernelsTest, TurnsTheRowAndSimdAgreesWithPlain) {
    const std::vector<std::uint32_t> texels = RandomTexels(64);
    for (std::int32_t count = 0; count <= 37; ++count) {
        for (std::int32_t offset : {0, 1, 3}) {
            const std::uint32_t* source = texels.data() + offset;
            std::vector<std::uint32_t> plain(static_cast<std::size_t>(count) + 2, 0xDEADBEEFu);
            ChooseReverseKernel(KernelSet::Plain)(source, plain.data(), count);
            for (std::int32_t i = 0; i < count; ++i)
                ASSERT_EQ(plain[static_cast<std::size_t>(i)], source[count - 1 - i]) << "count " << count;
            EXPECT_EQ(plain[static_cast<std::size_t>(count)], 0xDEADBEEFu) << "wrote past the row";
            for (KernelSet level : SimdLevels()) {
                std::vector<std::uint32_t> simd(plain.size(), 0xDEADBEEFu);
                ChooseReverseKernel(level)(source, simd.data(), count);
                EXPECT_EQ(simd, plain) << LevelName(level) << " count " << count << " offset " << offset;
            }
        }
    }
}

} // namespace
} // namespace Orvel::Test
