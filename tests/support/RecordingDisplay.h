#pragma once

#include "engine/display/D3DInterface.h"
#include "engine/graphics/Direct3DDevice.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TLVertex.h"

#include <string>
#include <vector>

namespace Orvel::Test {

// A Direct3D device that draws nothing and logs every call with its vertices; results can
// be made to fail.
class RecordingDirect3DDevice : public Direct3DDevice {
public:
    struct Call {
        std::string name;        // "SetRenderState", "SetTexture", "DrawPrimitive"
        std::int32_t state = 0;  // render state, or texture stage
        std::uint32_t value = 0; // state value
        const TextureTileGrid* texture = nullptr;
        Primitive primitive = Primitive::TriangleList;
        std::uint32_t vertexFormat = 0;
        std::vector<TLVertex> vertices;
        std::uint32_t flags = 0;
    };
    std::vector<Call> mCalls;
    std::int32_t mSetTextureResult = 0;
    std::int32_t mDrawPrimitiveResult = 0;

    std::int32_t SetRenderState(RenderState state, std::uint32_t value) override;
    std::int32_t SetTexture(std::uint32_t stage, const TextureTileGrid* texture) override;
    std::int32_t DrawPrimitive(Primitive type, std::uint32_t vertexFormat, const void* vertices, std::uint32_t count,
                               std::uint32_t flags) override;
};

// The renderer over the recording device, with a scene that can be made unavailable.
class RecordingD3DInterface : public D3DInterface {
public:
    explicit RecordingD3DInterface(Direct3DDevice& device) : D3DInterface(device) {}

    bool mSceneAvailable = true;
    std::vector<std::string> mFailedCalls;

    bool EnsureSceneBegun() override { return mSceneAvailable; }

protected:
    void OnFailedCall(const std::string& text) override { mFailedCalls.push_back(text); }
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
