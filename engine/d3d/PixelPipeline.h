#pragma once

#include "engine/d3d/SpanKernels.h"

#include <array>
#include <cstdint>
#include <utility>

namespace Orvel {

// Where a texture stage takes an argument from.
enum class StageSource { Texture, Diffuse, Current, White };

// One texture stage as a draw runs it: the sampler of its texture (none: texels read as
// white) and the colour and alpha operations with their arguments.
struct PipelineStage {
    bool sampled = false;
    SamplerTexture texture;
    // The texels that texture coordinates 0 to 1 span: the texture's sides, which a view
    // texture's pixels (the sampler's) may not fill.
    std::int32_t coordinateWidth = 0;
    std::int32_t coordinateHeight = 0;
    SampleKernel sample = nullptr; // the one in use for the current triangle
    SampleKernel filtered = nullptr;
    SampleKernel nearest = nullptr; // for triangles whose texels fall on pixel centres
    bool linear = false;
    std::int32_t coordinateSet = 0;
    CombineOp colorOp = CombineOp::SelectArg1;
    StageSource colorArg1 = StageSource::Texture;
    StageSource colorArg2 = StageSource::Current;
    CombineOp alphaOp = CombineOp::SelectArg1;
    StageSource alphaArg1 = StageSource::Texture;
    StageSource alphaArg2 = StageSource::Current;
    CombineKernel colorKernel = nullptr;
    CombineKernel alphaKernel = nullptr;
};

// The interpolants of one span start: colour, the first stage's texel walk and, for a
// second stage with its own coordinates, its walk.
struct SpanStart {
    ColorWalk color;
    TexelWalk walks[2];
};

// What the pixels of one draw call go through, chosen once from the device's states and the
// draw's vertices: diffuse (interpolated or constant), up to two stages, the blend, and the
// faults the device was asked to show.
struct PipelineSettings {
    bool gouraud = false;
    std::uint32_t constantDiffuse = 0xFFFFFFFFu;
    GouraudKernel gouraudKernel = nullptr;
    std::array<PipelineStage, 2> stages{};
    std::int32_t stageCount = 0;
    BlendKernel blend = nullptr;
    TintedBlendKernel tintedBlend = nullptr; // the same blend with a constant colour's modulation fused in
    // The first stage's bilinear sampling and the tinted blend in one kernel (null: none).
    SampleTintedBlendKernel sampleTintedBlend = nullptr;
    // The same for spans along a texture row that move at most a texel a pixel (null: none).
    SampleTintedBlendKernel alongRowTintedBlend = nullptr;
    FactorKernel sourceFactor = nullptr; // both set: the generic blend
    FactorKernel targetFactor = nullptr;
    std::int32_t noise = 0; // fault: pixels off by up to this much per channel
    // The shortcut's blend leaves a pixel unchanged when every tap of its sample lacks all the
    // inks of one of these masks (TexelOccupancy; 0: unused), as for transparent texels under
    // an alpha blend.
    std::array<std::uint8_t, 2> blankInks{};
};

// The settings of a draw with the buffers its stages read.
class PixelPipeline : public PipelineSettings {
public:
    // The settings back to a new pipeline's, for the next draw. The buffers stay as they are
    // (a draw call rebuilds its pipeline, and clearing them each time cost more than the rest
    // of the build): Prepare fills them where they are read.
    void Reset() {
        // Copied from one made once: a new one each time is cleared first, then copied.
        static const PipelineSettings kDefaults;
        static_cast<PipelineSettings&>(*this) = kDefaults;
    }

    // Fills the constant buffers and finds the shortcut; call once the fields are set.
    void Prepare();

    // A turned draw's whole span of `count` pixels (any number) through the fused sampling and
    // tinted blend, which keeps no buffer and so needs no chunks; false, touching nothing, for a
    // span that takes another road (RunChunk, chunk by chunk).
    [[nodiscard]] bool RunTurnedSpan(const SpanStart& start, std::uint32_t* target, std::int32_t count) const;

    // A magnified span along a texture row, whole (any number of pixels, blank ends included: the
    // kernel passes over blank taps itself), through the fused sampling and tinted blend; false,
    // touching nothing, for a span that takes another road.
    [[nodiscard]] bool RunMagnifiedSpan(const SpanStart& start, std::uint32_t* target, std::int32_t count) const;

    // Shades and blends `count` pixels (at most kSpanChunk) into `target`; (x, y) is the
    // first pixel's place, used by the noise.
    void RunChunk(const SpanStart& start, std::uint32_t* target, std::int32_t count, std::int32_t x,
                  std::int32_t y) const;

    // The shortcut's blend over whole rows: `count` pixels (any number) a row from texels that
    // lie one a pixel, as RunChunk gives them chunk by chunk when its sampler hands over the
    // texture's own rows; `rows` rows, the texels' and the target's `texelStride` and
    // `targetStride` words apart. False, touching nothing, when the draw has no shortcut.
    bool BlendTexelRows(const std::uint32_t* texels, std::ptrdiff_t texelStride, std::uint32_t* target,
                        std::ptrdiff_t targetStride, std::int32_t count, std::int32_t rows) const;
    // Whether BlendTexelRows blends (the draw has the shortcut).
    bool BlendsTexelRows() const { return mShortcut != Shortcut::None; }

    // Rows of one source colour: a draw without a sampled stage, Gouraud colours or noise shades
    // every pixel alike, so the colour is shaded once and blended over `rows` rows of `count`
    // pixels, `targetStride` words apart, as RunChunk would. False, touching nothing, otherwise.
    bool BlendConstantRows(std::uint32_t* target, std::ptrdiff_t targetStride, std::int32_t count,
                           std::int32_t rows) const;

    // The part [first, end) of a span of `count` pixels from `walk` that may change the target:
    // groups of kInkGroup pixels at either end whose taps lie only where the texels lack the ink
    // the blend needs are left out (the whole span without TexelOccupancy). Sprites and glows are
    // framed by such texels; a span is tested at its ends only, as each test reads several tiles.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> InkedPart(const TexelWalk& walk, std::int32_t count) const;
    static constexpr std::int32_t kInkGroup = 16;

private:
    // Whether a span of the draw along a texture row (v creeping at most a texel over 256
    // pixels) can take the fused along-row kernel.
    [[nodiscard]] bool AlongRowTinted(const TexelWalk& walk) const;
    // A chunk's shading buffers: the interpolated diffuse colour, each stage's texels (a stage
    // may pass its texels on), the combined colour and a split alpha.
    struct ShadeBuffers {
        std::array<std::uint32_t, kSpanChunk> diffuse;
        std::array<std::array<std::uint32_t, kSpanChunk>, 2> texels;
        std::array<std::uint32_t, kSpanChunk> current;
        std::array<std::uint32_t, kSpanChunk> alpha;
    };

    // The stages' colour for `count` pixels from the span start: a pointer into the buffers
    // or the constant ones.
    const std::uint32_t* Shade(const SpanStart& start, std::int32_t count, ShadeBuffers& buffers) const;
    void BlendShaded(const std::uint32_t* source, std::uint32_t* target, std::int32_t count) const;
    void AddNoise(std::uint32_t* target, std::int32_t count, std::int32_t x, std::int32_t y) const;

    // Draws whose one stage yields the texels, or the texels by the constant diffuse colour,
    // with a fixed blend: the blend reads the texels straight from the sampler.
    enum class Shortcut { None, Texels, TintedTexels };

    [[nodiscard]] Shortcut FindShortcut() const;
    [[nodiscard]] bool GroupIsBlank(const TexelWalk& walk, std::int32_t first, std::int32_t count) const;

    Shortcut mShortcut = Shortcut::None;
    // The blank inks a group is tested for: those the texture lacks in some tile.
    std::array<std::uint8_t, 2> mAskedInks{};
    std::array<std::uint32_t, kSpanChunk> mWhite{};
    std::array<std::uint32_t, kSpanChunk> mConstantDiffuse{};
};

} // namespace Orvel
