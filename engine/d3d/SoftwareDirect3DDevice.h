#pragma once

#include "engine/d3d/DevicePolygon.h"
#include "engine/d3d/PixelPipeline.h"
#include "engine/d3d/VertexLayout.h"
#include "engine/graphics/Direct3DCaps.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DTexture.h"
#include "engine/graphics/Direct3DTypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {

struct FillWindow;

// The software Direct3D 7 device: draws onto a 32-bit surface with the render states, two
// texture stages, transforms and viewport the engine sets. Triangles go through the shared
// scan conversion with the device's own pixel pipeline, chosen once per draw call.
class SoftwareDirect3DDevice final : public Direct3DDevice {
public:
    explicit SoftwareDirect3DDevice(Direct3DCaps caps = {});

    // The surface the device draws on: X8R8G8B8 or A8R8G8B8.
    std::int32_t SetRenderTarget(const D3D::SurfaceView& target) override;
    std::int32_t BeginScene() override;
    std::int32_t EndScene() override;
    // Fills the viewport with the colour (the device has no depth buffer to clear).
    std::int32_t Clear(std::uint32_t flags, std::uint32_t color, float z) override;
    std::int32_t SetRenderState(std::uint32_t state, std::uint32_t value) override;
    std::int32_t SetTextureStageState(std::uint32_t stage, std::uint32_t state, std::uint32_t value) override;
    // A null texture: the stage reads white texels.
    std::int32_t SetTexture(std::uint32_t stage, std::shared_ptr<const Direct3DTexture> texture) override;
    std::int32_t SetTransform(std::uint32_t state, const D3D::Matrix& matrix) override;
    std::int32_t GetTransform(std::uint32_t state, D3D::Matrix& matrix) const override;
    // A viewport must lie inside the render target.
    std::int32_t SetViewport(const D3D::Viewport& viewport) override;
    std::int32_t SetScissorRect(const D3D::ScissorRect& rect) override;
    std::int32_t DrawPrimitive(std::uint32_t type, std::uint32_t vertexFormat, const void* vertices,
                               std::uint32_t count, std::uint32_t flags) override;
    // Power-of-two sides within the limits, in an offered format.
    std::int32_t CreateTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format,
                               std::shared_ptr<Direct3DTexture>& texture) override;
    // The sides as CreateTexture takes them (A8R8G8B8 offered); the view no larger than they.
    std::int32_t CreateTextureView(std::int32_t width, std::int32_t height, const TexelView& view,
                                   std::shared_ptr<Direct3DTexture>& texture) override;
    const Direct3DCaps& GetCaps() const override { return mCaps; }
    std::vector<D3D::PixelFormat> EnumTextureFormats() const override;

    void SetKernelSet(KernelSet set) { mKernelSet = set; }
    void SetFaults(const Direct3DFaults& faults) { mFaults = faults; }

    // The call log: every call's name and its numeric arguments, while enabled.
    struct LoggedCall {
        std::string name;
        std::vector<std::uint32_t> arguments;
        std::int32_t result = 0;
    };
    void EnableCallLog(bool enable) { mLogCalls = enable; }
    const std::vector<LoggedCall>& CallLog() const { return mCallLog; }
    // Upright quads filled row by row rather than as two triangles, mirrored ones among them.
    struct RowFills {
        std::int64_t quads = 0;
        std::int64_t mirrored = 0;
    };
    const RowFills& GetRowFills() const { return mRowFills; }

private:
    // Builds the entry only while logging: every state change of every draw passes here.
    std::int32_t Log(const char* name, std::initializer_list<std::uint32_t> arguments, std::int32_t result);
    // kOk, or why a texture of these sides and format cannot be made.
    std::int32_t CheckTextureRequest(std::int32_t width, std::int32_t height, D3D::PixelFormat format) const;
    bool BuildPipeline(const std::vector<DeviceVertex>& vertices, bool pretransformed);
    void DrawTriangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, bool pretransformed,
                      bool oddInStrip);
    // Within the window when there is one: the scissor's part of a polygon cut to the viewport.
    void FillPolygon(const DevicePolygon& polygon, const FillWindow* window);
    // Texels at pixel centre (0, 0) of an upright quad mapped one texel a pixel; a mirrored one
    // reads its rows right to left.
    struct UprightTexels {
        double uAtOrigin = 0.0;
        double vAtOrigin = 0.0;
        bool mirrored = false;
    };
    bool FillUprightQuad(std::uint32_t type);
    bool OneTexelAPixel(std::int32_t sampled, const DeviceVertex& a, const DeviceVertex& b1, const DeviceVertex& c,
                        UprightTexels& texels);
    void FillUprightRows(float left, float top, float right, float bottom, std::int32_t sampled,
                         const UprightTexels& texels);
    // The rows of a mirrored quad whose texel rows lie inside the texture, reversed and blended
    // whole; false, touching nothing, when they do not or the draw has no row blend.
    bool FillMirroredTexelRows(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1,
                               const UprightTexels& texels);
    void FillFanTriangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, const FillWindow* window);
    void DrawLine(const DeviceVertex& from, const DeviceVertex& to, bool pretransformed);
    void DrawPoint(const DeviceVertex& point, bool pretransformed);
    void ShadePixel(const DeviceVertex& at, std::int32_t x, std::int32_t y);
    bool ToScreen(DeviceVertex& vertex, bool pretransformed) const;
    // The viewport within the target: what geometry is cut to, with or without a scissor.
    std::array<float, 4> ViewRect() const;
    // The pixels a draw may touch: the view rectangle, within the scissor while its test is on.
    std::array<float, 4> DrawRect() const;

    Direct3DCaps mCaps;
    Direct3DFaults mFaults;
    D3D::SurfaceView mTarget;
    bool mInScene = false;
    std::array<std::uint32_t, D3D::kRenderStateCount> mRenderStates{};
    std::array<std::array<std::uint32_t, D3D::kStageStateCount>, D3D::kStageCount> mStageStates{};
    std::array<std::shared_ptr<const Direct3DTexture>, D3D::kStageCount> mTextures;
    D3D::Matrix mWorld = D3D::Matrix::Identity();
    D3D::Matrix mView = D3D::Matrix::Identity();
    D3D::Matrix mProjection = D3D::Matrix::Identity();
    D3D::Viewport mViewport;
    D3D::ScissorRect mScissor;
    KernelSet mKernelSet = KernelSet::Plain;
    bool mLogCalls = false;
    std::vector<LoggedCall> mCallLog;
    RowFills mRowFills;

    // Per draw call.
    std::vector<DeviceVertex> mVertices;
    DevicePolygon mClipped;
    DevicePolygon mShifted;
    PixelPipeline mPipeline;
    bool mGouraud = false;
    bool mTexels = false;
};

} // namespace Orvel
