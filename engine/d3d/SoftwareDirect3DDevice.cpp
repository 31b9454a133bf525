/*
 * Holds the state of a Direct3D 7 style device and turns it into a pixel pipeline for software
 * drawing. The setters check their arguments and store them, and each ends in Log with its result
 * code; a rejected call leaves the stored state as it was. BuildPipeline reads the stored render
 * states, stage states and textures together with the vertices, folds away work that cannot change
 * a pixel, and picks kernels for the sampling, combining and blending that remain. A render target
 * has to be set before a viewport, a scene or a clear is accepted. Textures are made only in sizes
 * and formats the caps allow, and the device shares ownership of the ones it is given.
 */
#include "engine/d3d/SoftwareDirect3DDevice.h"

#include "engine/d3d/PipelineStep.h"
#include "engine/d3d/TexelExpansion.h"
#include "engine/swtri/FixedMath.h"
#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/TriangleFill.h"
#include "platform/KernelChoice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace Orvel {

namespace {

// The sign test comes first because the lowest 32-bit integer becomes 0x80000000 when cast, which
// has a single bit and would otherwise pass. Zero fails too.
bool IsPowerOfTwo(std::int32_t value) {
    return value > 0 && std::has_single_bit(static_cast<std::uint32_t>(value));
}

// Channels are clamped to 0..255 and cut to whole numbers, not rounded, then packed with alpha in
// the top byte. For example a 255, r 128.9, g 0, b 300 gives 0xFF8000FF.
std::uint32_t PackColor(const DeviceVertex& v) {
    auto byte = [](float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)); };
    return (byte(v.a) << 24) | (byte(v.r) << 16) | (byte(v.g) << 8) | byte(v.b);
}

// Compares the unpacked floats exactly, so colours that differ by a fraction, and would pack to
// the same bytes, still count as different and make the draw Gouraud shaded.
bool SameColor(const DeviceVertex& p, const DeviceVertex& q) {
    return p.a == q.a && p.r == q.r && p.g == q.g && p.b == q.b;
}

// Operations without a case of their own fall back to Modulate. That includes kOpDisable, so
// callers have to test for a disabled stage or alpha operation before they convert it.
CombineOp ToCombineOp(std::uint32_t op) {
    switch (op) {
        case D3D::kOpSelectArg1:
            return CombineOp::SelectArg1;
        case D3D::kOpSelectArg2:
            return CombineOp::SelectArg2;
        case D3D::kOpAdd:
            return CombineOp::Add;
        default:
            return CombineOp::Modulate;
    }
}

// A modulation by white selects the other argument.
void Simplify(CombineOp& op, StageSource a, StageSource b) {
    if (op != CombineOp::Modulate) {
        return;
    }
    // With both arguments white the first test wins and white is selected, which is the right
    // product. A texture modulated by white diffuse becomes SelectArg1, so the diffuse colour is
    // no longer read.
    if (b == StageSource::White) {
        op = CombineOp::SelectArg1;
    } else if (a == StageSource::White) {
        op = CombineOp::SelectArg2;
    }
}

// Tells whether the operation uses its first argument at all; ReadsSecond does the same for the
// other. Run after Simplify, they keep an argument that was folded away from forcing a texture to
// be sampled.
bool ReadsFirst(CombineOp op) {
    return op != CombineOp::SelectArg2;
}
bool ReadsSecond(CombineOp op) {
    return op != CombineOp::SelectArg1;
}

using StageStates = std::array<std::uint32_t, D3D::kStageStateCount>;

// Where a stage argument comes from; diffuse white reads as white, a missing texture too.
StageSource SourceOf(std::uint32_t arg, std::uint32_t stageIndex, bool diffuseWhite, bool hasTexture) {
    // The low four bits pick the source; modifier bits above them have no effect here.
    switch (arg & 0x0Fu) {
        case D3D::kArgDiffuse:
            return diffuseWhite ? StageSource::White : StageSource::Diffuse;
        case D3D::kArgCurrent:
            // No stage comes before stage 0, so its current colour is the diffuse one and follows
            // the same white shortcut.
            return stageIndex == 0 ? (diffuseWhite ? StageSource::White : StageSource::Diffuse) : StageSource::Current;
        case D3D::kArgTexture:
            // Texture is returned only when the stage has one. BuildPipeline relies on this when
            // it dereferences the texture pointer after ReadsTexture.
            return hasTexture ? StageSource::Texture : StageSource::White;
        default:
            return StageSource::White;
    }
}

// The stage's colour and alpha operations with their arguments; a disabled alpha operation
// passes the alpha on.
void SetStageOperations(PipelineStage& stage, const StageStates& states, std::uint32_t stageIndex, bool diffuseWhite,
                        bool hasTexture, KernelSet kernels) {
    const auto source = [&](std::uint32_t arg) { return SourceOf(arg, stageIndex, diffuseWhite, hasTexture); };
    stage.colorOp = ToCombineOp(states[D3D::kColorOp]);
    stage.colorArg1 = source(states[D3D::kColorArg1]);
    stage.colorArg2 = source(states[D3D::kColorArg2]);
    if (states[D3D::kAlphaOp] == D3D::kOpDisable) {
        stage.alphaOp = CombineOp::SelectArg1;
        // The alpha to pass on is the diffuse alpha at stage 0 and the previous stage's result
        // later. Going through source lets an all-white diffuse still read as white.
        stage.alphaArg1 = stageIndex == 0 ? source(D3D::kArgDiffuse) : StageSource::Current;
        stage.alphaArg2 = stage.alphaArg1;
    } else {
        stage.alphaOp = ToCombineOp(states[D3D::kAlphaOp]);
        stage.alphaArg1 = source(states[D3D::kAlphaArg1]);
        stage.alphaArg2 = source(states[D3D::kAlphaArg2]);
    }
    // Simplifying has to come before the kernels are chosen, since it may change the operation,
    // and before ReadsTexture, which judges the stage by the simplified operations.
    Simplify(stage.colorOp, stage.colorArg1, stage.colorArg2);
    Simplify(stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
    stage.colorKernel = ChooseCombineKernel(stage.colorOp, kernels);
    stage.alphaKernel = ChooseCombineKernel(stage.alphaOp, kernels);
}

// Looks only at arguments the operations use. A stage with a texture bound but both operations
// selecting diffuse returns false, so no sampling is set up for it.
bool ReadsTexture(const PipelineStage& stage) {
    return (ReadsFirst(stage.colorOp) && stage.colorArg1 == StageSource::Texture) ||
           (ReadsSecond(stage.colorOp) && stage.colorArg2 == StageSource::Texture) ||
           (ReadsFirst(stage.alphaOp) && stage.alphaArg1 == StageSource::Texture) ||
           (ReadsSecond(stage.alphaOp) && stage.alphaArg2 == StageSource::Texture);
}

// The stage's sampling of its texture (filter, wrapping, coordinate set); true when the texture
// is opaque.
bool SetStageSampling(PipelineStage& stage, const StageStates& states, const Direct3DTexture& texture,
                      KernelSet kernels) {
    // The magnification filter alone decides between point and linear sampling; the minification
    // and mip filters are not consulted.
    const bool linear = states[D3D::kMagFilter] == D3D::kFilterLinear;
    // Each address mode other than clamp is sampled as wrap, separately for the two axes.
    const bool wrapU = states[D3D::kAddressU] != D3D::kAddressClamp;
    const bool wrapV = states[D3D::kAddressV] != D3D::kAddressClamp;
    // Wrapping on either axis is enough to ask for a source fit for wrapped sampling. The result
    // also says whether the texels are opaque, which later decides if an alpha blend can be
    // dropped.
    const SamplingSource sampling = UpdateSamplingSource(texture, wrapU || wrapV);
    stage.sampled = true;
    stage.texture = sampling.texture;
    // Coordinates are scaled by the sides the texture was created with, not by those of the
    // sampling source. A texture made from a view may have sides larger than the view.
    stage.coordinateWidth = texture.Width();
    stage.coordinateHeight = texture.Height();
    stage.linear = linear;
    stage.nearest = ChooseSampleKernel(SampleFilter::Point, wrapU, wrapV, kernels);
    // With point filtering both kernels are the same. With linear filtering the point kernel stays
    // available in nearest, while sample starts out as the filtered one.
    stage.filtered = linear ? ChooseSampleKernel(SampleFilter::Linear, wrapU, wrapV, kernels) : stage.nearest;
    stage.sample = stage.filtered;
    // The low 16 bits are the coordinate set index, and it is capped at 1, so an index of 3 reads
    // set 1.
    stage.coordinateSet = std::min<std::int32_t>(static_cast<std::int32_t>(states[D3D::kTexCoordIndex] & 0xFFFFu), 1);
    return sampling.opaque;
}

// Whether the alpha after the stage is opaque, from what its alpha operation reads.
bool StageAlphaOpaque(const PipelineStage& stage, bool textureOpaque, bool diffuseOpaque, bool currentOpaque) {
    const auto opaque = [&](StageSource source) {
        switch (source) {
            case StageSource::Texture:
                return textureOpaque;
            case StageSource::Diffuse:
                return diffuseOpaque;
            case StageSource::Current:
                return currentOpaque;
            case StageSource::White:
                return true;
        }
        return false;
    };
    switch (stage.alphaOp) {
        case CombineOp::SelectArg1:
            return opaque(stage.alphaArg1);
        case CombineOp::SelectArg2:
            return opaque(stage.alphaArg2);
        case CombineOp::Modulate:
            // A product is full only if both factors are: an opaque texture times a diffuse alpha
            // of 128 is not opaque.
            return opaque(stage.alphaArg1) && opaque(stage.alphaArg2);
        case CombineOp::Add:
            // The sum saturates, so one opaque argument is enough whatever the other holds.
            return opaque(stage.alphaArg1) || opaque(stage.alphaArg2);
    }
    return currentOpaque;
}

// The blend of the pipeline from the blend states: a named mode where the factors make one (an
// opaque source turns alpha blends into plain ones), else the generic factor kernels.
// The inks whose absence from every tap makes a blend leave the target as it was: an alpha blend
// of alpha 0, an add of 0, an alpha-weighted add of alpha 0 or of black (when the target has no
// alpha channel, whose top byte the add would still raise).
std::array<std::uint8_t, 2> BlankInks(BlendMode mode, bool targetHasAlpha) {
    constexpr std::uint8_t colour = TexelOccupancy::kColourInk;
    constexpr std::uint8_t alpha = TexelOccupancy::kAlphaInk;
    switch (mode) {
        case BlendMode::Alpha:
            return {alpha, 0};
        case BlendMode::AlphaAdd:
            return {alpha, targetHasAlpha ? std::uint8_t{0} : colour};
        case BlendMode::Add:
            return {targetHasAlpha ? static_cast<std::uint8_t>(colour | alpha) : colour, 0};
        default:
            return {};
    }
}

// Returns the named mode, none for the generic blend.
std::optional<BlendMode> SetBlend(PixelPipeline& p, bool blending, std::uint32_t sourceBlend, std::uint32_t destBlend,
                                  bool opaque, bool targetHasAlpha, KernelSet kernels) {
    auto is = [&](std::uint32_t s, std::uint32_t d) { return sourceBlend == s && destBlend == d; };
    BlendMode mode = BlendMode::Replace;
    bool generic = false;
    if (!blending || is(D3D::kBlendOne, D3D::kBlendZero)) {
        mode = BlendMode::Replace;
    } else if (is(D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha)) {
        // With a source alpha of 1 the sum is source * 1 + target * 0, which is a plain replace.
        mode = opaque ? BlendMode::Replace : BlendMode::Alpha;
    } else if (is(D3D::kBlendSourceAlpha, D3D::kBlendOne)) {
        // With a source alpha of 1 the weighted add becomes source + target.
        mode = opaque ? BlendMode::Add : BlendMode::AlphaAdd;
    } else if (is(D3D::kBlendOne, D3D::kBlendOne)) {
        mode = BlendMode::Add;
    } else if (is(D3D::kBlendZero, D3D::kBlendSourceColor) || is(D3D::kBlendDestColor, D3D::kBlendZero)) {
        mode = BlendMode::Multiply;
    } else if (is(D3D::kBlendDestColor, D3D::kBlendSourceColor)) {
        // Both terms are source * target, so the sum is twice the product: 0.5 over 0.5 gives 0.5,
        // and a mid-grey source leaves the target about as it was.
        mode = BlendMode::Multiply2x;
    } else {
        generic = true;
    }
    if (generic) {
        p.sourceFactor = ChooseFactorKernel(sourceBlend);
        p.targetFactor = ChooseFactorKernel(destBlend);
        // The two factor kernels are set together or not at all. If either factor has no kernel
        // both are cleared, and the kernels chosen below are those of Replace, the value mode
        // still has.
        if (p.sourceFactor == nullptr || p.targetFactor == nullptr) {
            p.sourceFactor = nullptr;
            p.targetFactor = nullptr;
        }
    }
    p.blend = ChooseBlendKernel(mode, kernels);
    p.tintedBlend = ChooseTintedBlendKernel(mode, kernels);
    p.blankInks = generic ? std::array<std::uint8_t, 2>{} : BlankInks(mode, targetHasAlpha);
    // An empty result tells AttachSampleTintedBlend that no combined kernel can match this blend.
    return generic ? std::nullopt : std::optional<BlendMode>(mode);
}

// The first stage's bilinear sampling and the named blend in one kernel, where the kernel set has
// one for them.
void AttachSampleTintedBlend(PixelPipeline& p, const StageStates& states, std::optional<BlendMode> mode,
                             KernelSet kernels) {
    const PipelineStage& stage = p.stages[0];
    // A combined kernel replaces the whole path from texel to target, so it fits only a single
    // linearly sampled stage with a named blend. A second stage would have to run between the
    // sampling and the blend.
    if (!mode || p.stageCount != 1 || !stage.sampled || !stage.linear) {
        return;
    }
    const bool wrapU = states[D3D::kAddressU] != D3D::kAddressClamp;
    const bool wrapV = states[D3D::kAddressV] != D3D::kAddressClamp;
    p.sampleTintedBlend = ChooseSampleTintedBlendKernel(*mode, wrapU, wrapV, kernels);
    p.alongRowTintedBlend = ChooseAlongRowTintedBlendKernel(*mode, wrapU, wrapV, kernels);
}

// The first stage's texels where they hold ink, for a draw through the shortcut whose blend some
// blank texels leave unchanged; clamped sampling only (a wrapped walk leaves the texel box).
void AttachOccupancy(PixelPipeline& p, const StageStates& states, const Direct3DTexture* texture) {
    PipelineStage& stage = p.stages[0];
    // Depends on earlier steps of BuildPipeline: SetBlend must have filled blankInks, and
    // SetStageSampling must have filled the stage's texture, which is passed on below. A first
    // entry of 0 means blank texels cannot be skipped.
    if (p.blankInks[0] == 0 || p.stageCount != 1 || !stage.sampled || texture == nullptr ||
        states[D3D::kAddressU] != D3D::kAddressClamp || states[D3D::kAddressV] != D3D::kAddressClamp) {
        return;
    }
    // Keeps the address of what UpdateOccupancy returns, so that object has to outlive the
    // pipeline's use of it.
    stage.texture.occupancy = &UpdateOccupancy(*texture, stage.texture);
}

} // namespace

// Sets the starting states. States not named here stay 0 from the member initialisers, so alpha
// blending and the scissor test start switched off.
SoftwareDirect3DDevice::SoftwareDirect3DDevice(Direct3DCaps caps) : mCaps(std::move(caps)) {
    mRenderStates[D3D::kZEnable] = 0;
    mRenderStates[D3D::kZWriteEnable] = 1;
    mRenderStates[D3D::kSourceBlend] = D3D::kBlendOne;
    mRenderStates[D3D::kDestBlend] = D3D::kBlendZero;
    mRenderStates[D3D::kCullMode] = D3D::kCullCounterClockwise;
    mRenderStates[D3D::kLighting] = 1;
    for (std::uint32_t stage = 0; stage < D3D::kStageCount; ++stage) {
        auto& states = mStageStates[stage];
        // Only stage 0 starts enabled: it multiplies texture by diffuse and takes its alpha from
        // the texture. BuildPipeline stops at the first disabled colour operation, so stage 1 has
        // no effect until its operation is set.
        states[D3D::kColorOp] = stage == 0 ? D3D::kOpModulate : D3D::kOpDisable;
        states[D3D::kAlphaOp] = stage == 0 ? D3D::kOpSelectArg1 : D3D::kOpDisable;
        states[D3D::kColorArg1] = D3D::kArgTexture;
        states[D3D::kColorArg2] = D3D::kArgCurrent;
        states[D3D::kAlphaArg1] = D3D::kArgTexture;
        states[D3D::kAlphaArg2] = D3D::kArgCurrent;
        states[D3D::kTexCoordIndex] = stage;
        states[D3D::kAddressU] = D3D::kAddressWrap;
        states[D3D::kAddressV] = D3D::kAddressWrap;
        states[D3D::kMagFilter] = D3D::kFilterPoint;
        states[D3D::kMinFilter] = D3D::kFilterPoint;
        states[D3D::kMipFilter] = D3D::kMipFilterNone;
    }
    // Replaces the member's default of Plain; SetKernelSet can still override it before a draw.
    mKernelSet = Platform::KernelChoice::Chosen();
}

// Hands the result straight back, so a caller can record and return in one statement. The vector
// and the string are built only inside the test, which keeps the many state calls free of
// allocations while logging is off.
std::int32_t SoftwareDirect3DDevice::Log(const char* name, std::initializer_list<std::uint32_t> arguments,
                                         std::int32_t result) {
    if (mLogCalls) {
        mCallLog.push_back({name, std::vector<std::uint32_t>(arguments), result});
    }
    return result;
}

std::int32_t SoftwareDirect3DDevice::SetRenderTarget(const D3D::SurfaceView& target) {
    const bool supported = target.format == D3D::PixelFormat::X8R8G8B8 || target.format == D3D::PixelFormat::A8R8G8B8;
    std::int32_t result = D3D::kOk;
    // Rows are addressed as 32-bit pixels, so the pitch must be a multiple of 4 and hold a whole
    // row: a width of 640 needs at least 2560 bytes. A negative pitch fails the same comparison.
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || target.pitch < target.width * 4 ||
        target.pitch % 4 != 0) {
        result = D3D::kErrInvalidParams;
    } else if (!supported) {
        result = D3D::kErrInvalidPixelFormat;
    } else {
        mTarget = target;
        // A viewport that still lies inside the new target is kept, even if the target is now
        // larger. One that is empty or reaches outside is reset to the whole target: 640x480 on a
        // 320x240 target becomes 0, 0, 320, 240 with depth 0 to 1.
        const bool fits = mViewport.width > 0 && mViewport.height > 0 &&
                          mViewport.x + mViewport.width <= static_cast<std::uint32_t>(target.width) &&
                          mViewport.y + mViewport.height <= static_cast<std::uint32_t>(target.height);
        if (!fits) {
            mViewport = {0,    0,   static_cast<std::uint32_t>(target.width), static_cast<std::uint32_t>(target.height),
                         0.0f, 1.0f};
        }
    }
    return Log("SetRenderTarget",
               {static_cast<std::uint32_t>(target.width), static_cast<std::uint32_t>(target.height),
                static_cast<std::uint32_t>(target.format)},
               result);
}

std::int32_t SoftwareDirect3DDevice::BeginScene() {
    std::int32_t result = D3D::kOk;
    // Scenes do not nest. A second begin fails and leaves the open scene running.
    if (mInScene) {
        result = D3D::kErrSceneInScene;
    } else if (mTarget.pixels == nullptr) {
        result = D3D::kErrSceneBeginFailed;
    } else {
        mInScene = true;
    }
    return Log("BeginScene", {}, result);
}

std::int32_t SoftwareDirect3DDevice::EndScene() {
    std::int32_t result = D3D::kOk;
    if (!mInScene) {
        result = D3D::kErrSceneNotInScene;
    }
    mInScene = false;
    return Log("EndScene", {}, result);
}

// Right and bottom are exclusive. They are cut to the target again here, though left and top are
// taken from the viewport as they are.
std::array<float, 4> SoftwareDirect3DDevice::ViewRect() const {
    const float left = static_cast<float>(mViewport.x);
    const float top = static_cast<float>(mViewport.y);
    const float right = std::min(static_cast<float>(mViewport.x + mViewport.width), static_cast<float>(mTarget.width));
    const float bottom =
        std::min(static_cast<float>(mViewport.y + mViewport.height), static_cast<float>(mTarget.height));
    return {left, top, right, bottom};
}

std::array<float, 4> SoftwareDirect3DDevice::DrawRect() const {
    const auto [left, top, right, bottom] = ViewRect();
    if (mRenderStates[D3D::kScissorTestEnable] == 0) {
        return {left, top, right, bottom};
    }
    // An empty intersection keeps right at left and bottom at top: nothing is drawn.
    const float scissorLeft = std::max(left, static_cast<float>(mScissor.left));
    const float scissorTop = std::max(top, static_cast<float>(mScissor.top));
    // For a view of 0..640 and a scissor of 700..800, left becomes 700 and min(640, 800) gives
    // 640, which the outer max lifts to 700. The width is then 0 and not -60, so callers need no
    // check for reversed edges.
    return {scissorLeft, scissorTop, std::max(scissorLeft, std::min(right, static_cast<float>(mScissor.right))),
            std::max(scissorTop, std::min(bottom, static_cast<float>(mScissor.bottom)))};
}

std::int32_t SoftwareDirect3DDevice::Clear(std::uint32_t flags, std::uint32_t color, float z) {
    (void)z;
    if (mTarget.pixels == nullptr) {
        return Log("Clear", {flags, color}, D3D::kErrInvalidParams);
    }
    // Only the target flag has an effect; a call with other flags alone succeeds without touching
    // a pixel.
    if ((flags & D3D::kClearTarget) != 0) {
        // The scissor limits the fill as well while its test is on, because this is DrawRect and
        // not ViewRect.
        const auto [left, top, right, bottom] = DrawRect();
        for (auto y = static_cast<std::int32_t>(top); y < static_cast<std::int32_t>(bottom); ++y) {
            // The pitch counts bytes, so the row is found through a byte pointer before it is
            // treated as 32-bit pixels. The colour is then written as given, with its top byte.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(mTarget.pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * mTarget.pitch);
            std::fill(row + static_cast<std::int32_t>(left), row + static_cast<std::int32_t>(right), color);
        }
    }
    return Log("Clear", {flags, color}, D3D::kOk);
}

std::int32_t SoftwareDirect3DDevice::SetRenderState(std::uint32_t state, std::uint32_t value) {
    if (state >= D3D::kRenderStateCount) {
        return Log("SetRenderState", {state, value}, D3D::kErrInvalidParams);
    }
    // The value is stored without a check. What it means is decided in BuildPipeline, where an
    // unlisted blend factor pair, for example, goes to the generic kernels.
    mRenderStates[state] = value;
    return Log("SetRenderState", {state, value}, D3D::kOk);
}

std::int32_t SoftwareDirect3DDevice::SetTextureStageState(std::uint32_t stage, std::uint32_t state,
                                                          std::uint32_t value) {
    if (stage >= D3D::kStageCount || state >= D3D::kStageStateCount) {
        return Log("SetTextureStageState", {stage, state, value}, D3D::kErrInvalidParams);
    }
    mStageStates[stage][state] = value;
    return Log("SetTextureStageState", {stage, state, value}, D3D::kOk);
}

std::int32_t SoftwareDirect3DDevice::SetTexture(std::uint32_t stage, std::shared_ptr<const Direct3DTexture> texture) {
    // Taken before the pointer is moved into mTextures, since texture is null after the move and
    // the log would then show none.
    const std::uint32_t present = texture != nullptr ? 1u : 0u;
    if (stage >= D3D::kStageCount) {
        return Log("SetTexture", {stage, present}, D3D::kErrInvalidParams);
    }
    // The device now shares ownership, so the texture lives at least until this stage is given
    // another one or null.
    mTextures[stage] = std::move(texture);
    return Log("SetTexture", {stage, present}, D3D::kOk);
}

std::int32_t SoftwareDirect3DDevice::SetTransform(std::uint32_t state, const D3D::Matrix& matrix) {
    std::int32_t result = D3D::kOk;
    switch (state) {
        case D3D::kWorld:
            mWorld = matrix;
            break;
        case D3D::kView:
            mView = matrix;
            break;
        case D3D::kProjection:
            mProjection = matrix;
            break;
        default:
            result = D3D::kErrInvalidParams;
            break;
    }
    return Log("SetTransform", {state}, result);
}

// On an unknown state the output matrix is left untouched. Being const, the method cannot add to
// the call log.
std::int32_t SoftwareDirect3DDevice::GetTransform(std::uint32_t state, D3D::Matrix& matrix) const {
    switch (state) {
        case D3D::kWorld:
            matrix = mWorld;
            return D3D::kOk;
        case D3D::kView:
            matrix = mView;
            return D3D::kOk;
        case D3D::kProjection:
            matrix = mProjection;
            return D3D::kOk;
        default:
            return D3D::kErrInvalidParams;
    }
}

std::int32_t SoftwareDirect3DDevice::SetViewport(const D3D::Viewport& viewport) {
    // Added in 64 bits because the sum can pass the 32-bit range: x 0xFFFFFFFF with width 2 would
    // wrap to 1 and seem to fit.
    const std::uint64_t right = std::uint64_t{viewport.x} + viewport.width;
    const std::uint64_t bottom = std::uint64_t{viewport.y} + viewport.height;
    std::int32_t result = D3D::kOk;
    if (viewport.width == 0 || viewport.height == 0 || mTarget.pixels == nullptr ||
        right > static_cast<std::uint64_t>(mTarget.width) || bottom > static_cast<std::uint64_t>(mTarget.height)) {
        result = D3D::kErrInvalidParams;
    } else {
        mViewport = viewport;
    }
    return Log("SetViewport", {viewport.x, viewport.y, viewport.width, viewport.height}, result);
}

std::int32_t SoftwareDirect3DDevice::SetScissorRect(const D3D::ScissorRect& rect) {
    std::int32_t result = D3D::kOk;
    // Equal edges are accepted and describe an empty rectangle. The target's size is not checked,
    // since DrawRect intersects the scissor with the view each time.
    if (rect.right < rect.left || rect.bottom < rect.top) {
        result = D3D::kErrInvalidParams;
    } else {
        mScissor = rect;
    }
    return Log("SetScissorRect",
               {static_cast<std::uint32_t>(rect.left), static_cast<std::uint32_t>(rect.top),
                static_cast<std::uint32_t>(rect.right), static_cast<std::uint32_t>(rect.bottom)},
               result);
}

std::int32_t SoftwareDirect3DDevice::CheckTextureRequest(std::int32_t width, std::int32_t height,
                                                         D3D::PixelFormat format) const {
    // Formats are single bits in the caps mask. X8R8G8B8 is refused for textures even when its bit
    // is set.
    const bool offered = (mCaps.textureFormats & static_cast<std::uint32_t>(format)) != 0 &&
                         format != D3D::PixelFormat::X8R8G8B8 && format != D3D::PixelFormat::Unknown;
    const std::int32_t longer = std::max(width, height);
    const std::int32_t shorter = std::min(width, height);
    if (!offered) {
        return D3D::kErrInvalidPixelFormat;
    }
    // The order matters: the power-of-two tests reject 0 and negative sides before longer /
    // shorter is reached. The quotient of two powers of two is exact, so 1024x64 gives 16 and
    // fails a limit of 8; a limit of 0 switches the ratio test off.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width < mCaps.minTextureWidth ||
        height < mCaps.minTextureHeight || width > mCaps.maxTextureWidth || height > mCaps.maxTextureHeight ||
        (mCaps.maxTextureAspectRatio > 0 && longer / shorter > mCaps.maxTextureAspectRatio)) {
        return D3D::kErrInvalidParams;
    }
    return D3D::kOk;
}

std::int32_t SoftwareDirect3DDevice::CreateTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format,
                                                   std::shared_ptr<Direct3DTexture>& texture) {
    // Cleared first, so the caller holds null after a failure and not the texture passed in.
    texture.reset();
    const std::int32_t result = CheckTextureRequest(width, height, format);
    if (result == D3D::kOk) {
        texture = std::make_shared<Direct3DTexture>(width, height, format);
    }
    return Log(
        "CreateTexture",
        {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(format)},
        result);
}

std::int32_t SoftwareDirect3DDevice::CreateTextureView(std::int32_t width, std::int32_t height, const TexelView& view,
                                                       std::shared_ptr<Direct3DTexture>& texture) {
    texture.reset();
    std::int32_t result = CheckTextureRequest(width, height, D3D::PixelFormat::A8R8G8B8);
    // The view may be smaller than the texture's sides but not larger or empty, and its stride
    // must cover a full row. Only the sides need to be powers of two, not the view.
    if (result == D3D::kOk && (view.pixels == nullptr || view.width < 1 || view.height < 1 || view.width > width ||
                               view.height > height || view.stride < view.width)) {
        result = D3D::kErrInvalidParams;
    }
    if (result == D3D::kOk) {
        texture = std::make_shared<Direct3DTexture>(width, height, view);
    }
    return Log("CreateTextureView",
               {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                static_cast<std::uint32_t>(view.width), static_cast<std::uint32_t>(view.height)},
               result);
}

std::vector<D3D::PixelFormat> SoftwareDirect3DDevice::EnumTextureFormats() const {
    std::vector<D3D::PixelFormat> formats;
    // The order of this list is the order of the result, with A8R8G8B8 first. X8R8G8B8 is left
    // out, in line with CheckTextureRequest.
    for (D3D::PixelFormat format : {D3D::PixelFormat::A8R8G8B8, D3D::PixelFormat::A4R4G4B4, D3D::PixelFormat::R5G6B5,
                                    D3D::PixelFormat::X1R5G5B5, D3D::PixelFormat::Palette8}) {
        if ((mCaps.textureFormats & static_cast<std::uint32_t>(format)) != 0) {
            formats.push_back(format);
        }
    }
    return formats;
}

bool SoftwareDirect3DDevice::BuildPipeline(const std::vector<DeviceVertex>& vertices, bool pretransformed) {
    (void)pretransformed;
    PixelPipeline& p = mPipeline;
    // The pipeline is a member reused by every draw, so it is reset before anything is set; the
    // steps below fill some fields only under conditions.
    p.Reset();

    // Diffuse: constant when every vertex has the same colour.
    mGouraud = false;
    bool diffuseOpaque = true;
    for (const DeviceVertex& v : vertices) {
        mGouraud = mGouraud || !SameColor(v, vertices.front());
        diffuseOpaque = diffuseOpaque && v.a >= 255.0f;
    }
    p.gouraud = mGouraud;
    // Without vertices the constant is opaque white. Otherwise the first vertex speaks for all of
    // them, which holds only while mGouraud is false.
    p.constantDiffuse = vertices.empty() ? 0xFFFFFFFFu : PackColor(vertices.front());
    p.gouraudKernel = ChooseGouraudKernel(mKernelSet);
    const bool diffuseWhite = !mGouraud && p.constantDiffuse == 0xFFFFFFFFu;

    // Stages, until the first disabled one.
    mTexels = false;
    // Opacity is carried from stage to stage, starting from the diffuse alpha because that is what
    // stage 0 sees as current. If stage 0 is disabled this value goes to SetBlend unchanged.
    bool currentOpaque = diffuseOpaque;
    for (std::uint32_t s = 0; s < D3D::kStageCount; ++s) {
        const StageStates& states = mStageStates[s];
        if (states[D3D::kColorOp] == D3D::kOpDisable) {
            break;
        }
        PipelineStage& stage = p.stages[s];
        const Direct3DTexture* texture = mTextures[s].get();
        SetStageOperations(stage, states, s, diffuseWhite, texture != nullptr, mKernelSet);
        // This default is never the deciding value for a texture that is read: if the alpha
        // operation uses the texture, ReadsTexture is true and the real answer replaces it.
        bool textureOpaque = true;
        if (ReadsTexture(stage)) {
            // The texture is not null here, because SourceOf yields Texture only for a stage that
            // has one.
            textureOpaque = SetStageSampling(stage, states, *texture, mKernelSet);
            mTexels = true;
        }
        currentOpaque = StageAlphaOpaque(stage, textureOpaque, diffuseOpaque, currentOpaque);
        p.stageCount = static_cast<std::int32_t>(s) + 1;
    }

    const bool blending = mRenderStates[D3D::kAlphaBlendEnable] != 0 && !mFaults.ignoreBlending;
    // With the starting stage states, white vertices and source-alpha blending, the stage reduces
    // to the texture alone: an opaque texture gives Replace, one with alpha gives Alpha.
    const std::optional<BlendMode> mode =
        SetBlend(p, blending, mRenderStates[D3D::kSourceBlend], mRenderStates[D3D::kDestBlend], currentOpaque,
                 mTarget.format != D3D::PixelFormat::X8R8G8B8, mKernelSet);
    // This step and the next read stageCount, the sampled flag and the results of SetBlend, so
    // they have to follow both the stage loop and the blend.
    AttachSampleTintedBlend(p, mStageStates[0], mode, mKernelSet);
    AttachOccupancy(p, mStageStates[0], mTextures[0].get());
    p.noise = mFaults.noise;
    // Runs last, once the stages, the blend, the occupancy and the noise setting are all in place.
    p.Prepare();
    return true;
}

} // namespace Orvel
