#include "engine/d3d/PixelPipeline.h"

#include <algorithm>

namespace Orvel {

namespace {

const std::uint32_t* Pick(StageSource source, const std::uint32_t* texture, const std::uint32_t* diffuse,
                          const std::uint32_t* current, const std::uint32_t* white) {
    switch (source) {
        case StageSource::Texture:
            return texture;
        case StageSource::Diffuse:
            return diffuse;
        case StageSource::Current:
            return current;
        case StageSource::White:
            return white;
    }
    return white;
}

// A small hash of the pixel's place: the same noise on every run.
std::int32_t NoiseAt(std::int32_t x, std::int32_t y, std::int32_t channel, std::int32_t amount) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<std::int32_t>(h % static_cast<std::uint32_t>(2 * amount + 1)) - amount;
}

} // namespace

void PixelPipeline::Prepare() {
    mShortcut = FindShortcut();
    // Only the stages' general road reads the constant buffers.
    if (mShortcut == Shortcut::None) {
        mWhite.fill(0xFFFFFFFFu);
        mConstantDiffuse.fill(constantDiffuse);
    }
}

PixelPipeline::Shortcut PixelPipeline::FindShortcut() const {
    const PipelineStage& stage = stages[0];
    if (stageCount != 1 || !stage.sampled || sourceFactor != nullptr || noise > 0 || stage.colorOp != stage.alphaOp) {
        return Shortcut::None;
    }
    auto same = [&stage](StageSource first, StageSource second) {
        return stage.colorArg1 == first && stage.colorArg2 == second && stage.alphaArg1 == first &&
               stage.alphaArg2 == second;
    };
    auto pair = [&same](StageSource a, StageSource b) { return same(a, b) || same(b, a); };
    const bool firstIsTexture = stage.colorArg1 == StageSource::Texture && stage.alphaArg1 == StageSource::Texture;
    const bool secondIsTexture = stage.colorArg2 == StageSource::Texture && stage.alphaArg2 == StageSource::Texture;
    if ((stage.colorOp == CombineOp::SelectArg1 && firstIsTexture) ||
        (stage.colorOp == CombineOp::SelectArg2 && secondIsTexture)) {
        return blend != nullptr ? Shortcut::Texels : Shortcut::None;
    }
    if (stage.colorOp == CombineOp::Modulate && !gouraud && pair(StageSource::Texture, StageSource::Diffuse)) {
        return tintedBlend != nullptr ? Shortcut::TintedTexels : Shortcut::None;
    }
    return Shortcut::None;
}

bool PixelPipeline::BlendTexelRows(const std::uint32_t* texels, std::ptrdiff_t texelStride, std::uint32_t* target,
                                   std::ptrdiff_t targetStride, std::int32_t count, std::int32_t rows) const {
    if (mShortcut == Shortcut::Texels) {
        const BlendKernel kernel = blend;
        for (std::int32_t r = 0; r < rows; ++r) {
            kernel(texels + r * texelStride, target + r * targetStride, count);
        }
        return true;
    }
    if (mShortcut == Shortcut::TintedTexels) {
        const TintedBlendKernel kernel = tintedBlend;
        const std::uint32_t tint = constantDiffuse;
        for (std::int32_t r = 0; r < rows; ++r) {
            kernel(texels + r * texelStride, tint, target + r * targetStride, count);
        }
        return true;
    }
    return false;
}

void PixelPipeline::RunChunk(const SpanStart& start, std::uint32_t* target, std::int32_t count, std::int32_t x,
                             std::int32_t y) const {
    if (mShortcut != Shortcut::None) {
        std::array<std::uint32_t, kSpanChunk> buffer;
        const PipelineStage& stage = stages[0];
        const std::uint32_t* texels = stage.sample(stage.texture, start.walks[0], buffer.data(), count);
        if (mShortcut == Shortcut::Texels) {
            blend(texels, target, count);
        } else {
            tintedBlend(texels, constantDiffuse, target, count);
        }
        return;
    }

    std::array<std::uint32_t, kSpanChunk> diffuseBuffer;
    std::array<std::array<std::uint32_t, kSpanChunk>, 2> texels; // one per stage: a stage may pass its texels on
    std::array<std::uint32_t, kSpanChunk> current;
    std::array<std::uint32_t, kSpanChunk> alphaBuffer;

    const std::uint32_t* diffuse = mConstantDiffuse.data();
    if (gouraud) {
        gouraudKernel(start.color, diffuseBuffer.data(), count);
        diffuse = diffuseBuffer.data();
    }
    const std::uint32_t* result = diffuse;
    for (std::int32_t s = 0; s < stageCount; ++s) {
        const PipelineStage& stage = stages[static_cast<std::size_t>(s)];
        const std::uint32_t* texture = mWhite.data();
        if (stage.sampled) {
            auto& buffer = texels[static_cast<std::size_t>(s)];
            texture = stage.sample(stage.texture, start.walks[s], buffer.data(), count);
        }
        const std::uint32_t* c1 = Pick(stage.colorArg1, texture, diffuse, result, mWhite.data());
        const std::uint32_t* c2 = Pick(stage.colorArg2, texture, diffuse, result, mWhite.data());
        const std::uint32_t* a1 = Pick(stage.alphaArg1, texture, diffuse, result, mWhite.data());
        const std::uint32_t* a2 = Pick(stage.alphaArg2, texture, diffuse, result, mWhite.data());
        const bool sameForm = stage.colorOp == stage.alphaOp && c1 == a1 && c2 == a2;
        if (sameForm && stage.colorOp == CombineOp::SelectArg1) {
            result = c1;
            continue;
        }
        if (sameForm && stage.colorOp == CombineOp::SelectArg2) {
            result = c2;
            continue;
        }
        if (sameForm) {
            stage.colorKernel(c1, c2, current.data(), count);
        } else {
            stage.alphaKernel(a1, a2, alphaBuffer.data(), count);
            stage.colorKernel(c1, c2, current.data(), count);
            MergeColorAndAlpha(current.data(), alphaBuffer.data(), current.data(), count);
        }
        result = current.data();
    }

    if (sourceFactor != nullptr && targetFactor != nullptr) {
        std::array<std::uint32_t, kSpanChunk> sourceFactors;
        std::array<std::uint32_t, kSpanChunk> targetFactors;
        sourceFactor(result, target, sourceFactors.data(), count);
        targetFactor(result, target, targetFactors.data(), count);
        BlendWithFactors(result, sourceFactors.data(), targetFactors.data(), target, count);
    } else {
        blend(result, target, count);
    }

    if (noise > 0) {
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t out = target[i] & 0xFF000000u;
            for (std::int32_t c = 0; c < 3; ++c) {
                const std::int32_t value =
                    static_cast<std::int32_t>((target[i] >> (8 * c)) & 0xFFu) + NoiseAt(x + i, y, c, noise);
                out |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << (8 * c);
            }
            target[i] = out;
        }
    }
}

} // namespace Orvel
