/*
 * Turns span starts into blended target pixels. Prepare first settles what the const methods then
 * share: the shortcut, the ink masks worth testing and the constant colour buffers. With a
 * shortcut, texels go from the sampler, or through a fused kernel, straight to the blend;
 * otherwise Shade runs the stages, BlendShaded combines the result with the target and AddNoise
 * disturbs it last. InkedPart trims blank span ends beforehand, and the row methods serve whole
 * rectangles. Changing the settings those choices rest on calls for another Prepare.
 */
#include "engine/d3d/PixelPipeline.h"

#include <algorithm>
#include <cstdint>

namespace Orvel {

namespace {

// Hands back one of the given pointers and copies nothing, so Shade can tell that two arguments
// are the same by comparing addresses.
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
    // Unsigned arithmetic makes the wrap-around of the products well defined, for negative places
    // too.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The remainder is centred on zero: amount 2 takes h modulo 5, giving 0 to 4, and returns -2
    // to 2.
    return static_cast<std::int32_t>(h % static_cast<std::uint32_t>(2 * amount + 1)) - amount;
}

} // namespace

void PixelPipeline::Prepare() {
    mShortcut = FindShortcut();
    // An ink held in every tile never leaves a group blank (an opaque picture's alpha under an
    // alpha-weighted add): the span ends are not tested for it.
    mAskedInks = {};
    if (const TexelOccupancy* occupancy = stages[0].texture.occupancy) {
        std::size_t asked = 0;
        for (const std::uint8_t inks : blankInks) {
            if (inks != 0 && !occupancy->InkedEverywhere(inks)) {
                // Masks are packed from the front, so a zero in the first entry tells InkedPart
                // that there is nothing to test.
                mAskedInks[asked++] = inks;
            }
        }
    }
    // Only the stages' general road reads the constant buffers.
    if (mShortcut == Shortcut::None) {
        // A draw with a shortcut leaves whatever an earlier draw put here, so Shade may run only
        // when the shortcut is None.
        mWhite.fill(0xFFFFFFFFu);
        mConstantDiffuse.fill(constantDiffuse);
    }
}

PixelPipeline::Shortcut PixelPipeline::FindShortcut() const {
    const PipelineStage& stage = stages[0];
    // The shortcut blends make one pass over one stage's texels, so a second stage, generic blend
    // factors, noise or an alpha operation unlike the colour's each force the general road.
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
    // A select ignores its other argument, so only the chosen one has to be the texture, for
    // colour and alpha alike.
    if ((stage.colorOp == CombineOp::SelectArg1 && firstIsTexture) ||
        (stage.colorOp == CombineOp::SelectArg2 && secondIsTexture)) {
        return blend != nullptr ? Shortcut::Texels : Shortcut::None;
    }
    // Modulation gives the same product in either order, so both argument orders qualify. Gouraud
    // colours do not, as the tinted kernels take one colour for the whole run.
    if (stage.colorOp == CombineOp::Modulate && !gouraud && pair(StageSource::Texture, StageSource::Diffuse)) {
        return tintedBlend != nullptr ? Shortcut::TintedTexels : Shortcut::None;
    }
    return Shortcut::None;
}

// The caller supplies finished texels, so no sampler runs and no chunk buffer limits the row
// length.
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

// A walk that crosses texture rows (a turned draw) goes through the fused kernel; images at their
// own size and stretched rows have faster roads of their own in the sampler.
bool PixelPipeline::RunTurnedSpan(const SpanStart& start, std::uint32_t* target, std::int32_t count) const {
    const PipelineStage& stage = stages[0];
    const TexelWalk& walk = start.walks[0];
    // The fused kernel samples bilinearly, hence the test that the triangle uses the filtered
    // sampler. The kernel call stands last because it draws: it must not run until the other
    // conditions hold. Its own result decides whether the span counts as done.
    return mShortcut == Shortcut::TintedTexels && sampleTintedBlend != nullptr && stage.sample == stage.filtered &&
           (walk.dv > 0x100 || walk.dv < -0x100) &&
           sampleTintedBlend(stage.texture, walk, constantDiffuse, target, count);
}

// Takes only steps from zero up to kMagnifiedRowStep. Mirrored or faster walks are refused here,
// but RunChunk may still offer them to the same kernel, as it sets no limit on du.
bool PixelPipeline::RunMagnifiedSpan(const SpanStart& start, std::uint32_t* target, std::int32_t count) const {
    const PipelineStage& stage = stages[0];
    const TexelWalk& walk = start.walks[0];
    return AlongRowTinted(walk) && walk.du >= 0 && walk.du <= kMagnifiedRowStep &&
           alongRowTintedBlend(stage.texture, walk, constantDiffuse, target, count);
}

bool PixelPipeline::AlongRowTinted(const TexelWalk& walk) const {
    const PipelineStage& stage = stages[0];
    // The bounds on dv are the exact complement of those in RunTurnedSpan, so a walk qualifies for
    // one fused road at most; a dv of exactly 0x100 counts as along the row.
    return mShortcut == Shortcut::TintedTexels && alongRowTintedBlend != nullptr && stage.sample == stage.filtered &&
           walk.dv <= 0x100 && walk.dv >= -0x100;
}

void PixelPipeline::RunChunk(const SpanStart& start, std::uint32_t* target, std::int32_t count, std::int32_t x,
                             std::int32_t y) const {
    if (mShortcut != Shortcut::None) {
        const PipelineStage& stage = stages[0];
        const TexelWalk& walk = start.walks[0];
        if (RunTurnedSpan(start, target, count)) {
            return;
        }
        // Magnified and stretched tinted rows; untinted ones sample and blend faster in two steps
        // than through the fused kernel's tint by white.
        if (AlongRowTinted(walk) && alongRowTintedBlend(stage.texture, walk, constantDiffuse, target, count)) {
            return;
        }
        std::array<std::uint32_t, kSpanChunk> buffer;
        // The sampler may return the texture's own row instead of filling the buffer, so the blend
        // must read the returned pointer and not the buffer.
        const std::uint32_t* texels = stage.sample(stage.texture, start.walks[0], buffer.data(), count);
        if (mShortcut == Shortcut::Texels) {
            blend(texels, target, count);
        } else {
            tintedBlend(texels, constantDiffuse, target, count);
        }
        return;
    }
    ShadeBuffers buffers;
    // Noise follows the blend because it alters the finished target pixels, not the source colour.
    BlendShaded(Shade(start, count, buffers), target, count);
    if (noise > 0) {
        AddNoise(target, count, x, y);
    }
}

// Trims whole groups from the front, then from the back. With 50 pixels whose first and last 16
// are blank, first becomes 16 and end 34; if pixels 18 to 33 are not blank, the result is {16,
// 34}.
std::pair<std::int32_t, std::int32_t> PixelPipeline::InkedPart(const TexelWalk& walk, std::int32_t count) const {
    if (mShortcut == Shortcut::None || mAskedInks[0] == 0) {
        return {0, count};
    }
    std::int32_t first = 0;
    while (first < count && GroupIsBlank(walk, first, std::min(kInkGroup, count - first))) {
        first += kInkGroup;
    }
    if (first >= count) {
        // An entirely blank span gives an empty part at its end, so a caller looping from first to
        // end draws nothing.
        return {count, count};
    }
    std::int32_t end = count;
    // The group at first is already known not to be blank, so the search stops once no more than
    // one group remains. This also keeps end from passing first.
    while (end - first > kInkGroup && GroupIsBlank(walk, end - kInkGroup, kInkGroup)) {
        end -= kInkGroup;
    }
    return {first, end};
}

// Every tap of the group's samples, point or bilinear, lies within the texel box of its two
// ends (the walk is straight) widened by one texel right and down; positions the 32-bit walk
// would wrap are never blank.
bool PixelPipeline::GroupIsBlank(const TexelWalk& walk, std::int32_t first, std::int32_t count) const {
    // The ends are worked out in 64 bits so that a walk leaving the 32-bit range shows up in the
    // check below instead of wrapping unseen.
    const std::int64_t u0 = static_cast<std::int64_t>(walk.u) + static_cast<std::int64_t>(first) * walk.du;
    const std::int64_t v0 = static_cast<std::int64_t>(walk.v) + static_cast<std::int64_t>(first) * walk.dv;
    const std::int64_t u1 = u0 + static_cast<std::int64_t>(count - 1) * walk.du;
    const std::int64_t v1 = v0 + static_cast<std::int64_t>(count - 1) * walk.dv;
    // The bilinear samplers step from half a texel back.
    const auto fits = [](std::int64_t value) { return value - 0x8000 >= INT32_MIN && value <= INT32_MAX; };
    if (!fits(u0) || !fits(u1) || !fits(v0) || !fits(v1)) {
        return false;
    }
    // The shift rounds down, also for negative positions. For u from 2.25 to 5.0 texels, half a
    // texel back gives 1.75 and 4.5, so left is 1 and right is 4 + 1 = 5.
    const auto left = static_cast<std::int32_t>((std::min(u0, u1) - 0x8000) >> 16);
    const auto right = static_cast<std::int32_t>((std::max(u0, u1) - 0x8000) >> 16) + 1;
    const auto top = static_cast<std::int32_t>((std::min(v0, v1) - 0x8000) >> 16);
    const auto bottom = static_cast<std::int32_t>((std::max(v0, v1) - 0x8000) >> 16) + 1;
    // The pointer is set whenever a mask is: Prepare fills mAskedInks only with an occupancy at
    // hand, and InkedPart returns early without a mask.
    const TexelOccupancy& occupancy = *stages[0].texture.occupancy;
    // One mask suffices: a group lacking all the inks of either leaves the target unchanged.
    return std::any_of(mAskedInks.begin(), mAskedInks.end(),
                       [&](std::uint8_t inks) { return inks != 0 && occupancy.Blank(left, top, right, bottom, inks); });
}

bool PixelPipeline::BlendConstantRows(std::uint32_t* target, std::ptrdiff_t targetStride, std::int32_t count,
                                      std::int32_t rows) const {
    const bool sampled = std::any_of(stages.begin(), stages.begin() + stageCount,
                                     [](const PipelineStage& stage) { return stage.sampled; });
    // Requiring no shortcut also guarantees that Prepare has filled the constant buffers Shade is
    // about to read.
    if (mShortcut != Shortcut::None || gouraud || noise > 0 || sampled) {
        return false;
    }
    ShadeBuffers buffers;
    // The empty span start is never read, as nothing is interpolated or sampled. A full chunk is
    // shaded once and its front reused for shorter pieces; the buffers must outlive the loop
    // because source may point into them.
    const std::uint32_t* source = Shade(SpanStart{}, kSpanChunk, buffers);
    for (std::int32_t r = 0; r < rows; ++r) {
        std::uint32_t* row = target + r * targetStride;
        for (std::int32_t x = 0; x < count; x += kSpanChunk) {
            // Blending still runs piece by piece, since generic factors may depend on the target's
            // pixels and their buffers hold one chunk.
            BlendShaded(source, row + x, std::min(count - x, kSpanChunk));
        }
    }
    return true;
}

const std::uint32_t* PixelPipeline::Shade(const SpanStart& start, std::int32_t count, ShadeBuffers& buffers) const {
    const std::uint32_t* diffuse = mConstantDiffuse.data();
    if (gouraud) {
        gouraudKernel(start.color, buffers.diffuse.data(), count);
        diffuse = buffers.diffuse.data();
    }
    // The first stage's Current is the diffuse colour, and so is the whole result when there are
    // no stages.
    const std::uint32_t* result = diffuse;
    for (std::int32_t s = 0; s < stageCount; ++s) {
        const PipelineStage& stage = stages[static_cast<std::size_t>(s)];
        const std::uint32_t* texture = mWhite.data();
        if (stage.sampled) {
            auto& buffer = buffers.texels[static_cast<std::size_t>(s)];
            texture = stage.sample(stage.texture, start.walks[s], buffer.data(), count);
        }
        const std::uint32_t* c1 = Pick(stage.colorArg1, texture, diffuse, result, mWhite.data());
        const std::uint32_t* c2 = Pick(stage.colorArg2, texture, diffuse, result, mWhite.data());
        const std::uint32_t* a1 = Pick(stage.alphaArg1, texture, diffuse, result, mWhite.data());
        const std::uint32_t* a2 = Pick(stage.alphaArg2, texture, diffuse, result, mWhite.data());
        // Equal operations on equal pointers mean one kernel pass can serve all four channels, and
        // a select can pass its argument on without copying.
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
            stage.colorKernel(c1, c2, buffers.current.data(), count);
        } else {
            // Alpha goes first: in a second stage a1 or a2 may point at buffers.current, which the
            // colour kernel overwrites. The merge then puts this alpha with the new colour.
            stage.alphaKernel(a1, a2, buffers.alpha.data(), count);
            stage.colorKernel(c1, c2, buffers.current.data(), count);
            MergeColorAndAlpha(buffers.current.data(), buffers.alpha.data(), buffers.current.data(), count);
        }
        result = buffers.current.data();
    }
    return result;
}

void PixelPipeline::BlendShaded(const std::uint32_t* source, std::uint32_t* target, std::int32_t count) const {
    if (sourceFactor != nullptr && targetFactor != nullptr) {
        std::array<std::uint32_t, kSpanChunk> sourceFactors;
        std::array<std::uint32_t, kSpanChunk> targetFactors;
        // Both factor sets are computed before the blend writes, as each is given the target's old
        // pixels.
        sourceFactor(source, target, sourceFactors.data(), count);
        targetFactor(source, target, targetFactors.data(), count);
        BlendWithFactors(source, sourceFactors.data(), targetFactors.data(), target, count);
    } else {
        // With either factor missing the fixed blend runs, so blend must be set for such a draw.
        blend(source, target, count);
    }
}

void PixelPipeline::AddNoise(std::uint32_t* target, std::int32_t count, std::int32_t x, std::int32_t y) const {
    for (std::int32_t i = 0; i < count; ++i) {
        // The top byte is kept as it is; only the three lower channels get noise.
        std::uint32_t out = target[i] & 0xFF000000u;
        for (std::int32_t c = 0; c < 3; ++c) {
            const std::int32_t value =
                static_cast<std::int32_t>((target[i] >> (8 * c)) & 0xFFu) + NoiseAt(x + i, y, c, noise);
            // Clamping keeps a channel from spilling into its neighbour: 250 with noise 10 stays
            // at 255.
            out |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << (8 * c);
        }
        target[i] = out;
    }
}

} // namespace Orvel
