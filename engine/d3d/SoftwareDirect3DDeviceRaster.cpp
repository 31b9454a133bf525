#include "engine/d3d/SoftwareDirect3DDevice.h"

#include "engine/d3d/PipelineStep.h"
#include "engine/swtri/FixedMath.h"
#include "engine/swtri/FixedVertex.h"
#include "engine/swtri/TriangleFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

// Scan conversion of the device: polygons as fans of triangles through the span pipeline,
// and points shaded one pixel at a time.

namespace Orvel {

namespace {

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

// True when the triangle maps texels one to one onto pixels (left to right, or right to left
// as a mirrored sprite) with texel centres on pixel centres: a bilinear sample there is the
// texel itself, so the nearest one is taken.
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
    if (std::fabs(std::fabs(dudx) - 1.0) > kSlack || std::fabs(dudy) > kSlack || std::fabs(dvdx) > kSlack ||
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

void SoftwareDirect3DDevice::FillPolygon(const DevicePolygon& input, const FillWindow* window) {
    // Wrapped coordinates are moved by whole textures toward 0, which changes no texel and
    // keeps the fixed-point texel positions small. Only a polygon that needs it is copied.
    const DevicePolygon* polygon = &input;
    for (std::int32_t s = 0; s < mPipeline.stageCount; ++s) {
        const PipelineStage& stage = mPipeline.stages[static_cast<std::size_t>(s)];
        if (!stage.sampled) {
            continue;
        }
        const auto& states = mStageStates[static_cast<std::size_t>(s)];
        const auto set = static_cast<std::size_t>(stage.coordinateSet);
        float minU = (*polygon)[0].u[set];
        float minV = (*polygon)[0].v[set];
        for (std::size_t i = 1; i < polygon->Count(); ++i) {
            minU = std::min(minU, (*polygon)[i].u[set]);
            minV = std::min(minV, (*polygon)[i].v[set]);
        }
        const float shiftU = states[D3D::kAddressU] != D3D::kAddressClamp ? std::floor(minU) : 0.0f;
        const float shiftV = states[D3D::kAddressV] != D3D::kAddressClamp ? std::floor(minV) : 0.0f;
        if (shiftU != 0.0f || shiftV != 0.0f) {
            if (polygon != &mShifted) {
                mShifted.Clear();
                for (std::size_t i = 0; i < input.Count(); ++i) {
                    mShifted.Add(input[i]);
                }
                polygon = &mShifted;
            }
            for (std::size_t i = 0; i < mShifted.Count(); ++i) {
                mShifted[i].u[set] -= shiftU;
                mShifted[i].v[set] -= shiftV;
            }
        }
    }
    for (std::size_t i = 1; i + 1 < polygon->Count(); ++i) {
        FillFanTriangle((*polygon)[0], (*polygon)[i], (*polygon)[i + 1], window);
    }
}

void SoftwareDirect3DDevice::FillFanTriangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                                             const FillWindow* window) {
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
            f.u = ToFixed(static_cast<double>(v.u[set]) * stage.coordinateWidth + mFaults.texelShift);
            f.v = ToFixed(static_cast<double>(v.v[set]) * stage.coordinateHeight);
        }
    }
    if (primary >= 0) {
        PipelineStage& stage = mPipeline.stages[static_cast<std::size_t>(primary)];
        stage.sample = stage.linear && TexelsOnPixelCentres(fixed) ? stage.nearest : stage.filtered;
    }
    if (secondary >= 0) {
        const PipelineStage& first = mPipeline.stages[static_cast<std::size_t>(primary)];
        const PipelineStage& second = mPipeline.stages[static_cast<std::size_t>(secondary)];
        if (first.coordinateSet != second.coordinateSet || first.coordinateWidth != second.coordinateWidth ||
            first.coordinateHeight != second.coordinateHeight) {
            const auto set = static_cast<std::size_t>(second.coordinateSet);
            auto texels = [&](const DeviceVertex& v, bool isU) {
                return (isU ? static_cast<double>(v.u[set]) * second.coordinateWidth
                            : static_cast<double>(v.v[set]) * second.coordinateHeight) *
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
    context.needsPlace = context.secondPlane || mPipeline.noise > 0;
    void* pixels = mTarget.pixels;
    const auto pitch = static_cast<std::uint32_t>(mTarget.pitch);
    if (mGouraud) {
        if (mTexels) {
            FillTriangle<PipelineStep<true, true>>(fixed, pixels, pitch, &context, nullptr, window);
        } else {
            FillTriangle<PipelineStep<true, false>>(fixed, pixels, pitch, &context, nullptr, window);
        }
    } else if (mTexels) {
        FillTriangle<PipelineStep<false, true>>(fixed, pixels, pitch, &context, nullptr, window);
    } else {
        FillTriangle<PipelineStep<false, false>>(fixed, pixels, pitch, &context, nullptr, window);
    }
}

namespace {

// The corner across from the first (the last one of a strip, the third of a fan) when the four
// corners are finite and make an upright rectangle; nothing otherwise.
std::optional<std::size_t> UprightAcross(const std::vector<DeviceVertex>& v, std::uint32_t type) {
    std::size_t across = 0;
    if (type == D3D::kTriangleStrip) {
        across = 3;
    } else if (type == D3D::kTriangleFan) {
        across = 2;
    } else {
        return std::nullopt;
    }
    const DeviceVertex& a = v[0];
    const DeviceVertex& c = v[across];
    const DeviceVertex& b1 = v[1];
    const DeviceVertex& b2 = v[across == 3 ? 2 : 3];
    const bool upright = a.x != c.x && a.y != c.y &&
                         ((b1.x == a.x && b1.y == c.y && b2.x == c.x && b2.y == a.y) ||
                          (b1.x == c.x && b1.y == a.y && b2.x == a.x && b2.y == c.y));
    if (!upright) {
        return std::nullopt;
    }
    for (const DeviceVertex& corner : v) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !(corner.z >= 0.0f && corner.z <= 1.0f)) {
            return std::nullopt;
        }
    }
    return across;
}

} // namespace

// An upright rectangle drawn as two triangles, cut to the draw rectangle, with a constant
// colour and at most one texture mapped one texel to one pixel with texel centres on pixel
// centres (every unscaled image and glyph): the two triangles cover the pixel centres
// inside it once each, and each pixel reads the texel under it, so it is filled row by row
// in one span per row with the same pixels and none of the per-triangle work.
bool SoftwareDirect3DDevice::FillUprightQuad(std::uint32_t type) {
    const std::vector<DeviceVertex>& v = mVertices;
    if (v.size() != 4 || mGouraud || mRenderStates[D3D::kCullMode] != D3D::kCullNone || mFaults.texelShift != 0.0) {
        return false;
    }
    const std::optional<std::size_t> across = UprightAcross(v, type);
    if (!across) {
        return false;
    }
    const DeviceVertex& a = v[0];
    const DeviceVertex& c = v[*across];
    const auto [drawLeft, drawTop, drawRight, drawBottom] = DrawRect();
    // Cut to the draw rectangle, as the clipping would cut the two triangles.
    const float left = std::max(std::min(a.x, c.x), drawLeft);
    const float right = std::min(std::max(a.x, c.x), drawRight);
    const float top = std::max(std::min(a.y, c.y), drawTop);
    const float bottom = std::min(std::max(a.y, c.y), drawBottom);
    if (!(left < right && top < bottom)) {
        return false;
    }

    // Texel positions at pixel centres: one texel a pixel, exactly, across and down.
    std::int32_t sampled = -1;
    for (std::int32_t s = 0; s < mPipeline.stageCount; ++s) {
        if (mPipeline.stages[static_cast<std::size_t>(s)].sampled) {
            if (sampled >= 0) {
                return false;
            }
            sampled = s;
        }
    }
    UprightTexels texels;
    if (sampled >= 0 && !OneTexelAPixel(sampled, a, v[1], c, texels)) {
        return false;
    }
    FillUprightRows(left, top, right, bottom, sampled, texels);
    ++mRowFills.quads;
    mRowFills.mirrored += texels.mirrored ? 1 : 0;
    return true;
}

// One texel a pixel, exactly, across (left to right, or right to left for a mirrored sprite)
// and down, with texel centres on pixel centres: then the texels at pixel centre (0, 0), and
// the stage samples the nearest texel, which is what the filter gives at a texel's centre.
bool SoftwareDirect3DDevice::OneTexelAPixel(std::int32_t sampled, const DeviceVertex& a, const DeviceVertex& b1,
                                            const DeviceVertex& c, UprightTexels& texels) {
    PipelineStage& stage = mPipeline.stages[static_cast<std::size_t>(sampled)];
    const auto set = static_cast<std::size_t>(stage.coordinateSet);
    const auto& states = mStageStates[static_cast<std::size_t>(sampled)];
    auto texelsU = [&](const DeviceVertex& p) { return static_cast<double>(p.u[set]) * stage.coordinateWidth; };
    auto texelsV = [&](const DeviceVertex& p) { return static_cast<double>(p.v[set]) * stage.coordinateHeight; };
    const double dx = static_cast<double>(c.x) - a.x;
    const double dy = static_cast<double>(c.y) - a.y;
    const bool down = texelsV(c) - texelsV(a) == dy && texelsV(b1) - texelsV(a) == static_cast<double>(b1.y) - a.y;
    const double across = texelsU(c) - texelsU(a);
    const double acrossB1 = texelsU(b1) - texelsU(a);
    const double b1dx = static_cast<double>(b1.x) - a.x;
    const bool forward = across == dx && acrossB1 == b1dx;
    const bool mirrored = across == -dx && acrossB1 == -b1dx;
    if (!down || !(forward || mirrored)) {
        return false;
    }
    // Wrapped coordinates move by whole textures toward 0, as for any polygon.
    const double minU = std::min(texelsU(a), texelsU(c)) / stage.coordinateWidth;
    const double minV = std::min(texelsV(a), texelsV(c)) / stage.coordinateHeight;
    const double shiftU = states[D3D::kAddressU] != D3D::kAddressClamp ? std::floor(minU) : 0.0;
    const double shiftV = states[D3D::kAddressV] != D3D::kAddressClamp ? std::floor(minV) : 0.0;
    const double uAtA = texelsU(a) - shiftU * stage.coordinateWidth;
    texels.mirrored = !forward;
    texels.uAtOrigin = texels.mirrored ? uAtA + a.x : uAtA - a.x;
    texels.vAtOrigin = texelsV(a) - shiftV * stage.coordinateHeight - a.y;
    auto onCentre = [](double t) { return std::fabs(t - std::floor(t) - 0.5) < 1.0 / 1024.0; };
    if (!onCentre(texels.uAtOrigin) || !onCentre(texels.vAtOrigin) || std::fabs(texels.uAtOrigin) > 16384.0 ||
        std::fabs(texels.vAtOrigin) > 16384.0) {
        return false;
    }
    stage.sample = stage.nearest;
    return true;
}

void SoftwareDirect3DDevice::FillUprightRows(float left, float top, float right, float bottom, std::int32_t sampled,
                                             const UprightTexels& texels) {
    // Pixel centres from ceil(left) up to but not including ceil(right), as the scan conversion
    // takes them from the same fixed-point corners.
    const std::int32_t x0 = FixedCeilToInt(ToFixed(left));
    const std::int32_t x1 = FixedCeilToInt(ToFixed(right));
    const std::int32_t y0 = FixedCeilToInt(ToFixed(top));
    const std::int32_t y1 = FixedCeilToInt(ToFixed(bottom));
    const double uAtOrigin = texels.uAtOrigin;
    const double vAtOrigin = texels.vAtOrigin;
    auto* rows = static_cast<std::uint8_t*>(mTarget.pixels);
    if (texels.mirrored && sampled == 0 && FillMirroredTexelRows(x0, x1, y0, y1, texels)) {
        return;
    }
    // Rows of texels inside the texture go to the blend whole, as the point sampler would hand
    // them over chunk by chunk. Texel centres lie on pixel centres: each row down is the next
    // texel row, and the column is the same on every row.
    const PipelineStage& first = mPipeline.stages[0];
    const std::int32_t column = ToFixed(uAtOrigin + x0) >> 16;
    const bool texelRows = !texels.mirrored && sampled == 0 && x0 < x1 && first.sample == first.nearest &&
                           column >= 0 && column + (x1 - x0) <= first.texture.width;
    const std::int32_t texelRowAtTop = texelRows ? ToFixed(vAtOrigin + y0) >> 16 : 0;
    if (texelRows && texelRowAtTop >= 0 && texelRowAtTop + (y1 - y0) <= first.texture.height &&
        mPipeline.BlendTexelRows(
            first.texture.texels + static_cast<std::ptrdiff_t>(texelRowAtTop) * first.texture.stride + column,
            first.texture.stride,
            reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y0) * mTarget.pitch) + x0,
            mTarget.pitch / 4, x1 - x0, y1 - y0)) {
        return;
    }
    if (sampled < 0 && x0 < x1 &&
        mPipeline.BlendConstantRows(
            reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y0) * mTarget.pitch) + x0,
            mTarget.pitch / 4, x1 - x0, y1 - y0)) {
        return;
    }
    // A mirrored quad's texels run right to left, one texel a pixel.
    const std::int32_t step = texels.mirrored ? -0x10000 : 0x10000;
    const double uAtFirst = texels.mirrored ? uAtOrigin - x0 : uAtOrigin + x0;
    for (std::int32_t y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * mTarget.pitch);
        if (texelRows) {
            const std::int32_t texelRow = texelRowAtTop + (y - y0);
            if (texelRow >= 0 && texelRow < first.texture.height &&
                mPipeline.BlendTexelRows(first.texture.texels +
                                             static_cast<std::ptrdiff_t>(texelRow) * first.texture.stride + column,
                                         0, row + x0, 0, x1 - x0, 1)) {
                continue;
            }
        }
        SpanStart start;
        if (sampled >= 0) {
            start.walks[sampled] = {ToFixed(uAtFirst), ToFixed(vAtOrigin + y), step, 0};
        }
        for (std::int32_t x = x0; x < x1; x += kSpanChunk) {
            const std::int32_t count = std::min(x1 - x, kSpanChunk);
            mPipeline.RunChunk(start, row + x, count, x, y);
            start.walks[sampled >= 0 ? sampled : 0].u += count * step;
        }
    }
}

bool SoftwareDirect3DDevice::FillMirroredTexelRows(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1,
                                                   const UprightTexels& texels) {
    const PipelineStage& first = mPipeline.stages[0];
    if (x0 >= x1 || first.sample != first.nearest || !mPipeline.BlendsTexelRows()) {
        return false;
    }
    // The texel under the first pixel, and the columns to its left under the others.
    const std::int32_t column = ToFixed(texels.uAtOrigin - x0) >> 16;
    const std::int32_t texelRowAtTop = ToFixed(texels.vAtOrigin + y0) >> 16;
    const std::int32_t count = x1 - x0;
    if (column >= first.texture.width || column - (count - 1) < 0 || texelRowAtTop < 0 ||
        texelRowAtTop + (y1 - y0) > first.texture.height) {
        return false;
    }
    const ReverseKernel reverse = ChooseReverseKernel(mKernelSet);
    constexpr std::int32_t kPiece = 256;
    std::array<std::uint32_t, kPiece> turned{};
    auto* rows = static_cast<std::uint8_t*>(mTarget.pixels);
    for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint32_t* texelRow =
            first.texture.texels + static_cast<std::ptrdiff_t>(texelRowAtTop + (y - y0)) * first.texture.stride;
        auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * mTarget.pitch) + x0;
        for (std::int32_t done = 0; done < count; done += kPiece) {
            const std::int32_t piece = std::min(count - done, kPiece);
            reverse(texelRow + (column - done - (piece - 1)), turned.data(), piece);
            mPipeline.BlendTexelRows(turned.data(), 0, row + done, 0, piece, 1);
        }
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
            start.walks[s] = {ToFixed((wrapU ? u : at.u[set]) * stage.coordinateWidth + mFaults.texelShift),
                              ToFixed((wrapV ? v : at.v[set]) * stage.coordinateHeight), 0, 0};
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
