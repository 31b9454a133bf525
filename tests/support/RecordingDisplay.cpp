#include "support/RecordingDisplay.h"

namespace Orvel::Test {

std::int32_t RecordingDirect3DDevice::SetRenderState(RenderState state, std::uint32_t value) {
    Call call;
    call.name = "SetRenderState";
    call.state = static_cast<std::int32_t>(state);
    call.value = value;
    mCalls.push_back(std::move(call));
    return 0;
}

std::int32_t RecordingDirect3DDevice::SetTexture(std::uint32_t stage, const TextureTileGrid* texture) {
    Call call;
    call.name = "SetTexture";
    call.state = static_cast<std::int32_t>(stage);
    call.texture = texture;
    mCalls.push_back(std::move(call));
    return mSetTextureResult;
}

std::int32_t RecordingDirect3DDevice::DrawPrimitive(Primitive type, std::uint32_t vertexFormat, const void* vertices,
                                                    std::uint32_t count, std::uint32_t flags) {
    Call call;
    call.name = "DrawPrimitive";
    call.primitive = type;
    call.vertexFormat = vertexFormat;
    call.flags = flags;
    if (vertexFormat == kTLVertexFormat && vertices != nullptr) {
        const auto* first = static_cast<const TLVertex*>(vertices);
        call.vertices.assign(first, first + count);
    }
    mCalls.push_back(std::move(call));
    return mDrawPrimitiveResult;
}

RecordingDisplayImage::RecordingDisplayImage(std::int32_t width, std::int32_t height) {
    mWidth = width;
    mHeight = height;
}

void RecordingDisplayImage::RecordStrip(const char* name, Image* source, Image* second, const TexturedVertex3D* strip,
                                        std::int32_t count, const Rect& clip, const Color& color, std::int32_t drawMode,
                                        float offsetX, float offsetY, bool smooth) {
    Call call;
    call.name = name;
    call.source = source;
    call.second = second;
    if (strip != nullptr && count > 0) {
        call.vertices.assign(strip, strip + count + 2);
    }
    call.count = count;
    call.rect = clip;
    call.color = color;
    call.drawMode = drawMode;
    call.offsetX = offsetX;
    call.offsetY = offsetY;
    call.smooth = smooth;
    mCalls.push_back(std::move(call));
}

void RecordingDisplayImage::DrawTriangles3D(Image* source, const TexturedVertex3D* strip, std::int32_t triangleCount,
                                            const Rect& clip, const Color& color, std::int32_t drawMode, float offsetX,
                                            float offsetY, bool smooth) {
    RecordStrip("DrawTriangles3D", source, nullptr, strip, triangleCount, clip, color, drawMode, offsetX, offsetY,
                smooth);
}

void RecordingDisplayImage::DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip,
                                                   std::int32_t triangleCount, const Rect& clip, const Color& color,
                                                   std::int32_t drawMode, float offsetX, float offsetY, bool smooth) {
    RecordStrip("DrawTriangles3DWrapped", source, nullptr, strip, triangleCount, clip, color, drawMode, offsetX,
                offsetY, smooth);
}

void RecordingDisplayImage::DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip,
                                                       std::int32_t triangleCount, const Rect& clip, const Color& color,
                                                       std::int32_t drawMode, Image* second, float offsetX,
                                                       float offsetY, bool smooth) {
    RecordStrip("DrawTriangles3DTwoTextures", source, second, strip, triangleCount, clip, color, drawMode, offsetX,
                offsetY, smooth);
}

void RecordingDisplayImage::Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection,
                                            const ::Matrix4x4* view) {
    Call call;
    call.name = "Set3DTransforms";
    call.matrices[0] = world;
    call.matrices[1] = projection;
    call.matrices[2] = view;
    mCalls.push_back(std::move(call));
}

void RecordingDisplayImage::Restore3DTransforms() {
    Call call;
    call.name = "Restore3DTransforms";
    mCalls.push_back(std::move(call));
}

void RecordingDisplayImage::FillRect3D(const Rect& rect, const Color& color, std::int32_t drawMode) {
    Call call;
    call.name = "FillRect3D";
    call.rect = rect;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(std::move(call));
}

} // namespace Orvel::Test
