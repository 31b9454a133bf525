#pragma once

#include "engine/display/Vertex3D.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Direct3DRenderer.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TLVertex.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Test {

// A Direct3D device that draws nothing and logs every call with its vertices; results can
// be made to fail, and its capabilities and texture formats set.
class RecordingDirect3DDevice : public Direct3DDevice {
public:
    struct Call {
        std::string name;         // "SetRenderState", "SetTextureStageState", "SetTexture", "DrawPrimitive", ...
        std::int32_t state = 0;   // render state, or texture stage
        std::uint32_t value = 0;  // state value; the stage state for SetTextureStageState
        std::uint32_t value2 = 0; // the stage state's value
        const Direct3DTexture* texture = nullptr;
        std::uint32_t primitive = 0;
        std::uint32_t vertexFormat = 0;
        std::uint32_t count = 0;
        std::vector<TLVertex> vertices;   // pre-transformed vertices with one texture
        std::vector<Vertex3D> vertices3D; // untransformed vertices
        std::uint32_t flags = 0;
    };
    std::vector<Call> mCalls;
    std::int32_t mSetTextureResult = 0;
    std::int32_t mDrawPrimitiveResult = 0;
    std::int32_t mSetRenderTargetResult = 0;
    Direct3DCaps mCaps;
    std::vector<D3D::PixelFormat> mFormats{D3D::PixelFormat::A8R8G8B8, D3D::PixelFormat::A4R4G4B4,
                                           D3D::PixelFormat::R5G6B5, D3D::PixelFormat::Palette8};
    D3D::Matrix mWorld{}, mView{}, mProjection{};

    // The calls of one name.
    std::vector<const Call*> Named(const std::string& name) const;

    std::int32_t SetRenderTarget(const D3D::SurfaceView& target) override;
    std::int32_t BeginScene() override;
    std::int32_t EndScene() override;
    std::int32_t Clear(std::uint32_t flags, std::uint32_t color, float z) override;
    std::int32_t SetRenderState(std::uint32_t state, std::uint32_t value) override;
    std::int32_t SetTextureStageState(std::uint32_t stage, std::uint32_t state, std::uint32_t value) override;
    std::int32_t SetTexture(std::uint32_t stage, std::shared_ptr<const Direct3DTexture> texture) override;
    std::int32_t SetTransform(std::uint32_t state, const D3D::Matrix& matrix) override;
    std::int32_t GetTransform(std::uint32_t state, D3D::Matrix& matrix) const override;
    std::int32_t SetViewport(const D3D::Viewport& viewport) override;
    std::int32_t SetScissorRect(const D3D::ScissorRect& rect) override;
    std::int32_t DrawPrimitive(std::uint32_t type, std::uint32_t vertexFormat, const void* vertices,
                               std::uint32_t count, std::uint32_t flags) override;
    std::int32_t CreateTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format,
                               std::shared_ptr<Direct3DTexture>& texture) override;
    const Direct3DCaps& GetCaps() const override { return mCaps; }
    std::vector<D3D::PixelFormat> EnumTextureFormats() const override { return mFormats; }

private:
};

// The renderer over the recording device, with a scene that can be made unavailable; a
// failed call is kept as "call: error N".
class RecordingD3DInterface : public Direct3DRenderer {
public:
    explicit RecordingD3DInterface(Direct3DDevice& device) : mDevice(device) {}

    bool mSceneAvailable = true;
    std::vector<std::string> mFailedCalls;

    Direct3DDevice& GetDevice() override { return mDevice; }
    bool EnsureSceneBegun() override { return mSceneAvailable; }
    bool CheckResult(std::int32_t result, std::string_view callName) override;
    const std::string& GetErrorText() const { return mErrorText; }

private:
    Direct3DDevice& mDevice;
    std::string mErrorText;
};

// The display image stand-in: on the Direct3D road while mHardware is set, it answers with
// its renderer and records the Direct3D image operations with copies of their vertices.
class RecordingDisplayImage : public Image, public HardwarePathImage {
public:
    struct Call {
        std::string name;
        Image* source = nullptr;
        Image* second = nullptr;
        std::vector<TexturedVertex3D> vertices;
        std::int32_t count = 0;
        Rect rect; // the clip, or FillRect3D's rectangle
        Color color;
        std::int32_t drawMode = 0;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        bool smooth = false;
        const ::Matrix4x4* matrices[3] = {nullptr, nullptr, nullptr};
    };

    RecordingDisplayImage(std::int32_t width, std::int32_t height);

    RecordingDirect3DDevice mDevice;
    RecordingD3DInterface mD3D{mDevice};
    bool mHardware = true;
    std::vector<Call> mCalls;

    bool UsesHardwarePath() const override { return mHardware; }
    Direct3DRenderer* GetHardwarePath() override { return mHardware ? &mD3D : nullptr; }

    void DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount, const Rect& clip,
                         const Color& color, std::int32_t drawMode, float offsetX, float offsetY, bool smooth) override;
    void DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                float offsetY, bool smooth) override;
    void DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                    const Rect& clip, const Color& color, std::int32_t drawMode, Image* second,
                                    float offsetX, float offsetY, bool smooth) override;
    void Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection, const ::Matrix4x4* view) override;
    void Restore3DTransforms() override;
    void FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) override;

private:
    void RecordStrip(const char* name, Image* source, Image* second, const TexturedVertex3D* strip, std::int32_t count,
                     const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX, float offsetY,
                     bool smooth);
};

} // namespace Orvel::Test
