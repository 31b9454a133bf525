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

namespace Orvel {

namespace {

bool IsPowerOfTwo(std::int32_t value) {
    return value > 0 && std::has_single_bit(static_cast<std::uint32_t>(value));
}

bool Finite(const DeviceVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

std::uint32_t PackColor(const DeviceVertex& v) {
    auto byte = [](float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)); };
    return (byte(v.a) << 24) | (byte(v.r) << 16) | (byte(v.g) << 8) | byte(v.b);
}

bool SameColor(const DeviceVertex& p, const DeviceVertex& q) {
    return p.a == q.a && p.r == q.r && p.g == q.g && p.b == q.b;
}

DeviceVertex Transform(const DeviceVertex& in, const D3D::Matrix& m) {
    DeviceVertex out = in;
    const float x = in.x, y = in.y, z = in.z;
    out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    out.w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    return out;
}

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
    if (b == StageSource::White) {
        op = CombineOp::SelectArg1;
    } else if (a == StageSource::White) {
        op = CombineOp::SelectArg2;
    }
}

bool ReadsFirst(CombineOp op) {
    return op != CombineOp::SelectArg2;
}
bool ReadsSecond(CombineOp op) {
    return op != CombineOp::SelectArg1;
}

// The plane of f over the screen through three corners.
struct Plane {
    double origin = 0.0, perX = 0.0, perY = 0.0;
};

Plane PlaneThrough(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, double fa, double fb,
                   double fc) {
    const double x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
    const double det = x1 * y2 - x2 * y1;
    Plane plane;
    if (det == 0.0) {
        plane.origin = fa;
        return plane;
    }
    plane.perX = ((fb - fa) * y2 - (fc - fa) * y1) / det;
    plane.perY = ((fc - fa) * x1 - (fb - fa) * x2) / det;
    plane.origin = fa - plane.perX * a.x - plane.perY * a.y;
    return plane;
}

std::int32_t ToFixed(double value) {
    const double scaled = value * 65536.0;
    if (!(scaled == scaled)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483520.0));
}

// True when the triangle maps texels one to one onto pixels with texel centres on pixel
// centres: a bilinear sample there is the texel itself, so the nearest one is taken.
bool TexelsOnPixelCentres(const FixedVertex (&v)[3]) {
    const double x1 = static_cast<double>(v[1].x) - v[0].x, y1 = static_cast<double>(v[1].y) - v[0].y;
    const double x2 = static_cast<double>(v[2].x) - v[0].x, y2 = static_cast<double>(v[2].y) - v[0].y;
    const double det = x1 * y2 - x2 * y1;
    if (det == 0.0) {
        return false;
    }
    auto gradient = [&](double f0, double f1, double f2, double& perX, double& perY) {
        perX = ((f1 - f0) * y2 - (f2 - f0) * y1) / det;
        perY = ((f2 - f0) * x1 - (f1 - f0) * x2) / det;
    };
    double dudx, dudy, dvdx, dvdy;
    gradient(v[0].u, v[1].u, v[2].u, dudx, dudy);
    gradient(v[0].v, v[1].v, v[2].v, dvdx, dvdy);
    constexpr double kSlack = 1.0 / 1024.0;
    if (std::fabs(dudx - 1.0) > kSlack || std::fabs(dudy) > kSlack || std::fabs(dvdx) > kSlack ||
        std::fabs(dvdy - 1.0) > kSlack) {
        return false;
    }
    // The texel position at the pixel centre (0, 0), in texels, must end in one half.
    const double u0 = (v[0].u - dudx * v[0].x - dudy * v[0].y) / 65536.0;
    const double v0 = (v[0].v - dvdx * v[0].x - dvdy * v[0].y) / 65536.0;
    auto onCentre = [](double t) {
        const double fraction = t - std::floor(t);
        return std::fabs(fraction - 0.5) < 1.0 / 1024.0;
    };
    return onCentre(u0) && onCentre(v0);
}

} // namespace

SoftwareDirect3DDevice::SoftwareDirect3DDevice(Direct3DCaps caps) : mCaps(std::move(caps)) {
    mRenderStates[D3D::kZEnable] = 0;
    mRenderStates[D3D::kZWriteEnable] = 1;
    mRenderStates[D3D::kSourceBlend] = D3D::kBlendOne;
    mRenderStates[D3D::kDestBlend] = D3D::kBlendZero;
    mRenderStates[D3D::kCullMode] = D3D::kCullCounterClockwise;
    mRenderStates[D3D::kLighting] = 1;
    for (std::uint32_t stage = 0; stage < D3D::kStageCount; ++stage) {
        auto& states = mStageStates[stage];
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
    mPlainKernels = Platform::KernelChoice::Plain();
}

std::int32_t SoftwareDirect3DDevice::Log(const char* name, std::vector<std::uint32_t> arguments, std::int32_t result) {
    if (mLogCalls) {
        mCallLog.push_back({name, std::move(arguments), result});
    }
    return result;
}

std::int32_t SoftwareDirect3DDevice::SetRenderTarget(const D3D::SurfaceView& target) {
    const bool supported = target.format == D3D::PixelFormat::X8R8G8B8 || target.format == D3D::PixelFormat::A8R8G8B8;
    std::int32_t result = D3D::kOk;
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || target.pitch < target.width * 4 ||
        target.pitch % 4 != 0) {
        result = D3D::kErrInvalidParams;
    } else if (!supported) {
        result = D3D::kErrInvalidPixelFormat;
    } else {
        mTarget = target;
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

std::array<float, 4> SoftwareDirect3DDevice::DrawRect() const {
    const float left = static_cast<float>(mViewport.x);
    const float top = static_cast<float>(mViewport.y);
    const float right = std::min(static_cast<float>(mViewport.x + mViewport.width), static_cast<float>(mTarget.width));
    const float bottom =
        std::min(static_cast<float>(mViewport.y + mViewport.height), static_cast<float>(mTarget.height));
    return {left, top, right, bottom};
}

std::int32_t SoftwareDirect3DDevice::Clear(std::uint32_t flags, std::uint32_t color, float z) {
    (void)z;
    if (mTarget.pixels == nullptr) {
        return Log("Clear", {flags, color}, D3D::kErrInvalidParams);
    }
    if ((flags & D3D::kClearTarget) != 0) {
        const auto [left, top, right, bottom] = DrawRect();
        for (auto y = static_cast<std::int32_t>(top); y < static_cast<std::int32_t>(bottom); ++y) {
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
    mRenderStates[state] = value;
    return Log("SetRenderState", {state, value}, D3D::kOk);
}

std::int32_t SoftwareDirect3DDevice::GetRenderState(std::uint32_t state, std::uint32_t& value) const {
    if (state >= D3D::kRenderStateCount) {
        return D3D::kErrInvalidParams;
    }
    value = mRenderStates[state];
    return D3D::kOk;
}

std::int32_t SoftwareDirect3DDevice::SetTextureStageState(std::uint32_t stage, std::uint32_t state,
                                                          std::uint32_t value) {
    if (stage >= D3D::kStageCount || state >= D3D::kStageStateCount) {
        return Log("SetTextureStageState", {stage, state, value}, D3D::kErrInvalidParams);
    }
    mStageStates[stage][state] = value;
    return Log("SetTextureStageState", {stage, state, value}, D3D::kOk);
}

std::int32_t SoftwareDirect3DDevice::GetTextureStageState(std::uint32_t stage, std::uint32_t state,
                                                          std::uint32_t& value) const {
    if (stage >= D3D::kStageCount || state >= D3D::kStageStateCount) {
        return D3D::kErrInvalidParams;
    }
    value = mStageStates[stage][state];
    return D3D::kOk;
}

std::int32_t SoftwareDirect3DDevice::SetTexture(std::uint32_t stage, std::shared_ptr<const Direct3DTexture> texture) {
    const std::uint32_t present = texture != nullptr ? 1u : 0u;
    if (stage >= D3D::kStageCount) {
        return Log("SetTexture", {stage, present}, D3D::kErrInvalidParams);
    }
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

std::int32_t SoftwareDirect3DDevice::GetViewport(D3D::Viewport& viewport) const {
    viewport = mViewport;
    return D3D::kOk;
}

std::int32_t SoftwareDirect3DDevice::CreateTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format,
                                                   std::shared_ptr<Direct3DTexture>& texture) {
    texture.reset();
    std::int32_t result = D3D::kOk;
    const bool offered = (mCaps.textureFormats & static_cast<std::uint32_t>(format)) != 0 &&
                         format != D3D::PixelFormat::X8R8G8B8 && format != D3D::PixelFormat::Unknown;
    const std::int32_t longer = std::max(width, height);
    const std::int32_t shorter = std::min(width, height);
    if (!offered) {
        result = D3D::kErrInvalidPixelFormat;
    } else if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width < mCaps.minTextureWidth ||
               height < mCaps.minTextureHeight || width > mCaps.maxTextureWidth || height > mCaps.maxTextureHeight ||
               (mCaps.maxTextureAspectRatio > 0 && longer / shorter > mCaps.maxTextureAspectRatio)) {
        result = D3D::kErrInvalidParams;
    } else {
        texture = std::make_shared<Direct3DTexture>(width, height, format);
    }
    return Log(
        "CreateTexture",
        {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(format)},
        result);
}

std::vector<D3D::PixelFormat> SoftwareDirect3DDevice::EnumTextureFormats() const {
    std::vector<D3D::PixelFormat> formats;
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
    p = PixelPipeline{};

    // Diffuse: constant when every vertex has the same colour.
    mGouraud = false;
    bool diffuseOpaque = true;
    for (const DeviceVertex& v : vertices) {
        mGouraud = mGouraud || !SameColor(v, vertices.front());
        diffuseOpaque = diffuseOpaque && v.a >= 255.0f;
    }
    p.gouraud = mGouraud;
    p.constantDiffuse = vertices.empty() ? 0xFFFFFFFFu : PackColor(vertices.front());
    p.gouraudKernel = ChooseGouraudKernel(mPlainKernels);
    const bool diffuseWhite = !mGouraud && p.constantDiffuse == 0xFFFFFFFFu;

    // Stages, until the first disabled one.
    mTexels = false;
    bool currentOpaque = diffuseOpaque;
    std::int32_t samplingStages = 0;
    for (std::uint32_t s = 0; s < D3D::kStageCount; ++s) {
        const auto& states = mStageStates[s];
        if (states[D3D::kColorOp] == D3D::kOpDisable) {
            break;
        }
        PipelineStage& stage = p.stages[s];
        const Direct3DTexture* texture = mTextures[s].get();
        auto source = [&](std::uint32_t arg) {
            switch (arg & 0x0Fu) {
                case D3D::kArgDiffuse:
                    return diffuseWhite ? StageSource::White : StageSource::Diffuse;
                case D3D::kArgCurrent:
                    return s == 0 ? (diffuseWhite ? StageSource::White : StageSource::Diffuse) : StageSource::Current;
                case D3D::kArgTexture:
                    return texture != nullptr ? StageSource::Texture : StageSource::White;
                default:
                    return StageSource::White;
            }
        };
        stage.colorOp = ToCombineOp(states[D3D::kColorOp]);
        stage.colorArg1 = source(states[D3D::kColorArg1]);
        stage.colorArg2 = source(states[D3D::kColorArg2]);
        if (states[D3D::kAlphaOp] == D3D::kOpDisable) {
            stage.alphaOp = CombineOp::SelectArg1;
            stage.alphaArg1 = s == 0 ? source(D3D::kArgDiffuse) : StageSource::Current;
            stage.alphaArg2 = stage.alphaArg1;
        } else {
            stage.alphaOp = ToCombineOp(states[D3D::kAlphaOp]);
            stage.alphaArg1 = source(states[D3D::kAlphaArg1]);
            stage.alphaArg2 = source(states[D3D::kAlphaArg2]);
        }
        Simplify(stage.colorOp, stage.colorArg1, stage.colorArg2);
        Simplify(stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
        stage.colorKernel = ChooseCombineKernel(stage.colorOp, mPlainKernels);
        stage.alphaKernel = ChooseCombineKernel(stage.alphaOp, mPlainKernels);

        const bool readsTexture = (ReadsFirst(stage.colorOp) && stage.colorArg1 == StageSource::Texture) ||
                                  (ReadsSecond(stage.colorOp) && stage.colorArg2 == StageSource::Texture) ||
                                  (ReadsFirst(stage.alphaOp) && stage.alphaArg1 == StageSource::Texture) ||
                                  (ReadsSecond(stage.alphaOp) && stage.alphaArg2 == StageSource::Texture);
        bool textureOpaque = true;
        if (readsTexture) {
            const Direct3DTexture::SamplingCopy& copy = UpdateSamplingCopy(*texture);
            stage.sampled = true;
            stage.texture = {copy.argb.data(), texture->Width(), texture->Height()};
            const bool linear = states[D3D::kMagFilter] == D3D::kFilterLinear;
            const bool wrapU = states[D3D::kAddressU] != D3D::kAddressClamp;
            const bool wrapV = states[D3D::kAddressV] != D3D::kAddressClamp;
            stage.linear = linear;
            stage.nearest = ChooseSampleKernel(SampleFilter::Point, wrapU, wrapV, mPlainKernels);
            stage.filtered =
                linear ? ChooseSampleKernel(SampleFilter::Linear, wrapU, wrapV, mPlainKernels) : stage.nearest;
            stage.sample = stage.filtered;
            stage.coordinateSet =
                std::min<std::int32_t>(static_cast<std::int32_t>(states[D3D::kTexCoordIndex] & 0xFFFFu), 1);
            textureOpaque = copy.opaque;
            mTexels = true;
            ++samplingStages;
        }
        auto opaque = [&](StageSource source) {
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
                currentOpaque = opaque(stage.alphaArg1);
                break;
            case CombineOp::SelectArg2:
                currentOpaque = opaque(stage.alphaArg2);
                break;
            case CombineOp::Modulate:
                currentOpaque = opaque(stage.alphaArg1) && opaque(stage.alphaArg2);
                break;
            case CombineOp::Add:
                currentOpaque = opaque(stage.alphaArg1) || opaque(stage.alphaArg2);
                break;
        }
        p.stageCount = static_cast<std::int32_t>(s) + 1;
    }
    (void)samplingStages;

    // Blend.
    const bool blending = mRenderStates[D3D::kAlphaBlendEnable] != 0 && !mFaults.ignoreBlending;
    const std::uint32_t sourceBlend = mRenderStates[D3D::kSourceBlend];
    const std::uint32_t destBlend = mRenderStates[D3D::kDestBlend];
    auto is = [&](std::uint32_t s, std::uint32_t d) { return sourceBlend == s && destBlend == d; };
    BlendMode mode = BlendMode::Replace;
    bool generic = false;
    if (!blending || is(D3D::kBlendOne, D3D::kBlendZero)) {
        mode = BlendMode::Replace;
    } else if (is(D3D::kBlendSourceAlpha, D3D::kBlendInverseSourceAlpha)) {
        mode = currentOpaque ? BlendMode::Replace : BlendMode::Alpha;
    } else if (is(D3D::kBlendSourceAlpha, D3D::kBlendOne)) {
        mode = currentOpaque ? BlendMode::Add : BlendMode::AlphaAdd;
    } else if (is(D3D::kBlendOne, D3D::kBlendOne)) {
        mode = BlendMode::Add;
    } else if (is(D3D::kBlendZero, D3D::kBlendSourceColor) || is(D3D::kBlendDestColor, D3D::kBlendZero)) {
        mode = BlendMode::Multiply;
    } else if (is(D3D::kBlendDestColor, D3D::kBlendSourceColor)) {
        mode = BlendMode::Multiply2x;
    } else {
        generic = true;
    }
    if (generic) {
        p.sourceFactor = ChooseFactorKernel(sourceBlend);
        p.targetFactor = ChooseFactorKernel(destBlend);
        if (p.sourceFactor == nullptr || p.targetFactor == nullptr) {
            p.sourceFactor = nullptr;
            p.targetFactor = nullptr;
        }
    }
    p.blend = ChooseBlendKernel(mode, mPlainKernels);
    p.noise = mFaults.noise;
    p.Prepare();
    return true;
}

std::int32_t SoftwareDirect3DDevice::DrawPrimitive(std::uint32_t type, std::uint32_t vertexFormat, const void* vertices,
                                                   std::uint32_t count, std::uint32_t flags) {
    const std::vector<std::uint32_t> logged{type, vertexFormat, count, flags};
    if (!mInScene) {
        return Log("DrawPrimitive", logged, D3D::kErrSceneNotInScene);
    }
    if (type < D3D::kPointList || type > D3D::kTriangleFan) {
        return Log("DrawPrimitive", logged, D3D::kErrInvalidPrimitiveType);
    }
    const std::optional<VertexLayout> layout = VertexLayout::FromFormat(vertexFormat);
    if (!layout) {
        return Log("DrawPrimitive", logged, D3D::kErrInvalidVertexType);
    }
    if (vertices == nullptr && count > 0) {
        return Log("DrawPrimitive", logged, D3D::kErrInvalidParams);
    }
    const bool pretransformed = layout->PreTransformed();
    mVertices.clear();
    mVertices.reserve(count);
    const D3D::Matrix transform = mWorld * mView * mProjection;
    const auto* bytes = static_cast<const std::uint8_t*>(vertices);
    for (std::uint32_t i = 0; i < count; ++i) {
        const DeviceVertex v = layout->Read(bytes, i);
        mVertices.push_back(pretransformed ? v : Transform(v, transform));
    }
    if (count == 0) {
        return Log("DrawPrimitive", logged, D3D::kOk);
    }
    BuildPipeline(mVertices, pretransformed);

    const std::size_t n = mVertices.size();
    const auto& v = mVertices;
    switch (type) {
        case D3D::kPointList:
            for (const DeviceVertex& point : v) {
                DrawPoint(point, pretransformed);
            }
            break;
        case D3D::kLineList:
            for (std::size_t i = 0; i + 1 < n; i += 2) {
                DrawLine(v[i], v[i + 1], pretransformed);
            }
            break;
        case D3D::kLineStrip:
            for (std::size_t i = 0; i + 1 < n; ++i) {
                DrawLine(v[i], v[i + 1], pretransformed);
            }
            break;
        case D3D::kTriangleList:
            for (std::size_t i = 0; i + 2 < n; i += 3) {
                DrawTriangle(v[i], v[i + 1], v[i + 2], pretransformed, false);
            }
            break;
        case D3D::kTriangleStrip:
            for (std::size_t i = 0; i + 2 < n; ++i) {
                DrawTriangle(v[i], v[i + 1], v[i + 2], pretransformed, (i & 1u) != 0);
            }
            break;
        case D3D::kTriangleFan:
            for (std::size_t i = 1; i + 1 < n; ++i) {
                DrawTriangle(v[0], v[i], v[i + 1], pretransformed, false);
            }
            break;
        default:
            break;
    }
    return Log("DrawPrimitive", logged, D3D::kOk);
}

void SoftwareDirect3DDevice::DrawTriangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                                          bool pretransformed, bool oddInStrip) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) {
        return;
    }
    DevicePolygon polygon;
    // Odd triangles of a strip run the other way round; swapping two corners keeps every
    // triangle of the strip facing the same way for culling.
    polygon.Add(oddInStrip ? b : a);
    polygon.Add(oddInStrip ? a : b);
    polygon.Add(c);
    if (pretransformed) {
        polygon.ClipToScreenDepth();
    } else {
        polygon.ClipToDepth();
        polygon.Project(mViewport);
    }
    const auto [left, top, right, bottom] = DrawRect();
    polygon.ClipToRect(left, top, right, bottom);
    if (polygon.Count() < 3) {
        return;
    }
    const float area = polygon.SignedArea();
    const std::uint32_t cull = mRenderStates[D3D::kCullMode];
    if (area == 0.0f || (cull == D3D::kCullCounterClockwise && area < 0.0f) ||
        (cull == D3D::kCullClockwise && area > 0.0f)) {
        return;
    }
    FillPolygon(polygon);
}

void SoftwareDirect3DDevice::FillPolygon(const DevicePolygon& input) {
    DevicePolygon polygon = input;
    // Wrapped coordinates are moved by whole textures toward 0, which changes no texel and
    // keeps the fixed-point texel positions small.
    for (std::int32_t s = 0; s < mPipeline.stageCount; ++s) {
        const PipelineStage& stage = mPipeline.stages[static_cast<std::size_t>(s)];
        if (!stage.sampled) {
            continue;
        }
        const auto& states = mStageStates[static_cast<std::size_t>(s)];
        const auto set = static_cast<std::size_t>(stage.coordinateSet);
        float minU = polygon[0].u[set];
        float minV = polygon[0].v[set];
        for (std::size_t i = 1; i < polygon.Count(); ++i) {
            minU = std::min(minU, polygon[i].u[set]);
            minV = std::min(minV, polygon[i].v[set]);
        }
        const float shiftU = states[D3D::kAddressU] != D3D::kAddressClamp ? std::floor(minU) : 0.0f;
        const float shiftV = states[D3D::kAddressV] != D3D::kAddressClamp ? std::floor(minV) : 0.0f;
        if (shiftU != 0.0f || shiftV != 0.0f) {
            for (std::size_t i = 0; i < polygon.Count(); ++i) {
                polygon[i].u[set] -= shiftU;
                polygon[i].v[set] -= shiftV;
            }
        }
    }
    for (std::size_t i = 1; i + 1 < polygon.Count(); ++i) {
        FillFanTriangle(polygon[0], polygon[i], polygon[i + 1]);
    }
}

void SoftwareDirect3DDevice::FillFanTriangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c) {
    const DeviceVertex* corners[3] = {&a, &b, &c};
    // The scan conversion's coordinates come from the first sampled stage; a second stage
    // with other coordinates or another texture size steps its own plane.
    std::int32_t primary = -1;
    std::int32_t secondary = -1;
    for (std::int32_t s = 0; s < mPipeline.stageCount; ++s) {
        if (mPipeline.stages[static_cast<std::size_t>(s)].sampled) {
            (primary < 0 ? primary : secondary) = s;
        }
    }
    PipelineContext context;
    context.pipeline = &mPipeline;
    context.base = static_cast<const std::uint32_t*>(mTarget.pixels);
    context.rowStride = mTarget.pitch / 4;

    FixedVertex fixed[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const DeviceVertex& v = *corners[i];
        FixedVertex& f = fixed[i];
        f.x = ToFixed(v.x);
        f.y = ToFixed(v.y);
        f.a = ToFixed(v.a);
        f.r = ToFixed(v.r);
        f.g = ToFixed(v.g);
        f.b = ToFixed(v.b);
        if (primary >= 0) {
            const PipelineStage& stage = mPipeline.stages[static_cast<std::size_t>(primary)];
            const auto set = static_cast<std::size_t>(stage.coordinateSet);
            f.u = ToFixed(static_cast<double>(v.u[set]) * stage.texture.width + mFaults.texelShift);
            f.v = ToFixed(static_cast<double>(v.v[set]) * stage.texture.height);
        }
    }
    if (primary >= 0) {
        PipelineStage& stage = mPipeline.stages[static_cast<std::size_t>(primary)];
        stage.sample = stage.linear && TexelsOnPixelCentres(fixed) ? stage.nearest : stage.filtered;
    }
    if (secondary >= 0) {
        const PipelineStage& first = mPipeline.stages[static_cast<std::size_t>(primary)];
        const PipelineStage& second = mPipeline.stages[static_cast<std::size_t>(secondary)];
        if (first.coordinateSet != second.coordinateSet || first.texture.width != second.texture.width ||
            first.texture.height != second.texture.height) {
            const auto set = static_cast<std::size_t>(second.coordinateSet);
            auto texels = [&](const DeviceVertex& v, bool isU) {
                return (isU ? static_cast<double>(v.u[set]) * second.texture.width
                            : static_cast<double>(v.v[set]) * second.texture.height) *
                       65536.0;
            };
            const Plane u = PlaneThrough(a, b, c, texels(a, true), texels(b, true), texels(c, true));
            const Plane v = PlaneThrough(a, b, c, texels(a, false), texels(b, false), texels(c, false));
            context.secondPlane = true;
            context.uOrigin = u.origin;
            context.uPerX = u.perX;
            context.uPerY = u.perY;
            context.vOrigin = v.origin;
            context.vPerX = v.perX;
            context.vPerY = v.perY;
        }
    }
    void* pixels = mTarget.pixels;
    const auto pitch = static_cast<std::uint32_t>(mTarget.pitch);
    if (mGouraud) {
        if (mTexels) {
            FillTriangle<PipelineStep<true, true>>(fixed, pixels, pitch, &context, nullptr);
        } else {
            FillTriangle<PipelineStep<true, false>>(fixed, pixels, pitch, &context, nullptr);
        }
    } else if (mTexels) {
        FillTriangle<PipelineStep<false, true>>(fixed, pixels, pitch, &context, nullptr);
    } else {
        FillTriangle<PipelineStep<false, false>>(fixed, pixels, pitch, &context, nullptr);
    }
}

bool SoftwareDirect3DDevice::ToScreen(DeviceVertex& vertex, bool pretransformed) const {
    if (!Finite(vertex)) {
        return false;
    }
    if (pretransformed) {
        if (vertex.z < 0.0f || vertex.z > 1.0f) {
            return false;
        }
    } else {
        if (vertex.w <= 1.0e-6f || vertex.z < 0.0f || vertex.z > vertex.w * (1.0f + 1.0e-6f)) {
            return false;
        }
        DevicePolygon single;
        single.Add(vertex);
        single.Project(mViewport);
        vertex = single[0];
    }
    return true;
}

void SoftwareDirect3DDevice::ShadePixel(const DeviceVertex& at, std::int32_t x, std::int32_t y) {
    const auto [left, top, right, bottom] = DrawRect();
    if (static_cast<float>(x) < left || static_cast<float>(x) >= right || static_cast<float>(y) < top ||
        static_cast<float>(y) >= bottom) {
        return;
    }
    SpanStart start;
    start.color = {ToFixed(at.a), ToFixed(at.r), ToFixed(at.g), ToFixed(at.b), 0, 0, 0, 0};
    for (std::int32_t s = 0; s < mPipeline.stageCount; ++s) {
        const PipelineStage& stage = mPipeline.stages[static_cast<std::size_t>(s)];
        if (stage.sampled) {
            const auto set = static_cast<std::size_t>(stage.coordinateSet);
            const double u = static_cast<double>(at.u[set]) - std::floor(static_cast<double>(at.u[set]));
            const double v = static_cast<double>(at.v[set]) - std::floor(static_cast<double>(at.v[set]));
            const bool wrapU = mStageStates[static_cast<std::size_t>(s)][D3D::kAddressU] != D3D::kAddressClamp;
            const bool wrapV = mStageStates[static_cast<std::size_t>(s)][D3D::kAddressV] != D3D::kAddressClamp;
            start.walks[s] = {ToFixed((wrapU ? u : at.u[set]) * stage.texture.width + mFaults.texelShift),
                              ToFixed((wrapV ? v : at.v[set]) * stage.texture.height), 0, 0};
        }
    }
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(mTarget.pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * mTarget.pitch);
    mPipeline.RunChunk(start, row + x, 1, x, y);
}

void SoftwareDirect3DDevice::DrawPoint(const DeviceVertex& point, bool pretransformed) {
    DeviceVertex at = point;
    if (!ToScreen(at, pretransformed)) {
        return;
    }
    const double x = std::floor(static_cast<double>(at.x) + 0.5);
    const double y = std::floor(static_cast<double>(at.y) + 0.5);
    if (std::fabs(x) > 65536.0 || std::fabs(y) > 65536.0) {
        return;
    }
    ShadePixel(at, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

void SoftwareDirect3DDevice::DrawLine(const DeviceVertex& fromVertex, const DeviceVertex& toVertex,
                                      bool pretransformed) {
    DeviceVertex from = fromVertex;
    DeviceVertex to = toVertex;
    if (!ToScreen(from, pretransformed) || !ToScreen(to, pretransformed)) {
        return;
    }
    const auto [left, top, right, bottom] = DrawRect();
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double major0 = xMajor ? from.x : from.y;
    const double major1 = xMajor ? to.x : to.y;
    const double extent = major1 - major0;
    if (extent == 0.0) {
        return;
    }
    // Pixel centres from the start up to but not including the end, along the major axis;
    // the window keeps the walk inside the draw rectangle.
    const double lowBound = xMajor ? left : top;
    const double highBound = (xMajor ? right : bottom) - 1.0;
    double first;
    double last;
    double step;
    if (extent > 0.0) {
        first = std::max(std::ceil(major0), lowBound);
        last = std::min(std::ceil(major1) - 1.0, highBound);
        step = 1.0;
    } else {
        first = std::min(std::floor(major0), highBound);
        last = std::max(std::floor(major1) + 1.0, lowBound);
        step = -1.0;
    }
    for (double m = first; step > 0.0 ? m <= last : m >= last; m += step) {
        const auto t = static_cast<float>((m - major0) / extent);
        const DeviceVertex at = LerpDeviceVertex(from, to, t);
        const double minor = std::floor((xMajor ? at.y : at.x) + 0.5);
        if (std::fabs(minor) > 65536.0) {
            continue;
        }
        const auto x = static_cast<std::int32_t>(xMajor ? m : minor);
        const auto y = static_cast<std::int32_t>(xMajor ? minor : m);
        ShadePixel(at, x, y);
    }
}

} // namespace Orvel
