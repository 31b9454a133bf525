/*
 * Implements test doubles that log drawing calls instead of drawing. Device and display image
 * calls are appended to mCalls under their method name, with the arguments placed in
 * general-purpose fields whose meaning depends on that name. The device methods then answer 0 or a
 * result held in a member, so failures can be played through. Transforms are the one device state
 * kept for reading back. The interface part turns negative results into error text and a list of
 * failed calls.
 */
#include "support/RecordingDisplay.h"

namespace Orvel::Test {

// Gives the matching calls in the order they were made, or an empty list. The pointers lead into
// mCalls itself, so ask again after more calls have been recorded.
std::vector<const RecordingDirect3DDevice::Call*> RecordingDirect3DDevice::Named(const std::string& name) const {
    std::vector<const Call*> out;
    for (const Call& call : mCalls) {
        if (call.name == name) {
            out.push_back(&call);
        }
    }
    return out;
}

std::int32_t RecordingDirect3DDevice::SetRenderTarget(const D3D::SurfaceView&) {
    // The call is logged even when the configured result reports a failure. The surface is not
    // kept.
    mCalls.push_back({.name = "SetRenderTarget"});
    return mSetRenderTargetResult;
}

std::int32_t RecordingDirect3DDevice::BeginScene() {
    mCalls.push_back({.name = "BeginScene"});
    return 0;
}

std::int32_t RecordingDirect3DDevice::EndScene() {
    mCalls.push_back({.name = "EndScene"});
    return 0;
}

std::int32_t RecordingDirect3DDevice::Clear(std::uint32_t flags, std::uint32_t color, float) {
    // The colour goes into value; the depth argument is not recorded.
    mCalls.push_back({.name = "Clear", .value = color, .flags = flags});
    return 0;
}

std::int32_t RecordingDirect3DDevice::SetRenderState(std::uint32_t state, std::uint32_t value) {
    mCalls.push_back({.name = "SetRenderState", .state = static_cast<std::int32_t>(state), .value = value});
    return 0;
}

std::int32_t RecordingDirect3DDevice::SetTextureStageState(std::uint32_t stage, std::uint32_t state,
                                                           std::uint32_t value) {
    // The fields shift compared with SetRenderState: state holds the stage, value the state and
    // value2 the value. Stage 1, state 4, value 2 is logged as state 1, value 4, value2 2.
    mCalls.push_back(
        {.name = "SetTextureStageState", .state = static_cast<std::int32_t>(stage), .value = state, .value2 = value});
    return 0;
}

std::int32_t RecordingDirect3DDevice::SetTexture(std::uint32_t stage, std::shared_ptr<const Direct3DTexture> texture) {
    // Keeps the bare address, which does not hold the texture alive. Use it to tell which texture
    // was set, and dereference it only while another owner exists.
    mCalls.push_back({.name = "SetTexture", .state = static_cast<std::int32_t>(stage), .texture = texture.get()});
    return mSetTextureResult;
}

std::int32_t RecordingDirect3DDevice::SetTransform(std::uint32_t state, const D3D::Matrix& matrix) {
    // The log tells which transform was set but not its content, which GetTransform gives back. A
    // state other than world or view is stored as the projection.
    mCalls.push_back({.name = "SetTransform", .value = state});
    (state == D3D::kWorld ? mWorld : state == D3D::kView ? mView : mProjection) = matrix;
    return 0;
}

std::int32_t RecordingDirect3DDevice::GetTransform(std::uint32_t state, D3D::Matrix& matrix) const {
    // Uses the same choice as SetTransform, so a matrix comes back under the state it was set
    // with. Reading is not logged.
    matrix = state == D3D::kWorld ? mWorld : state == D3D::kView ? mView : mProjection;
    return 0;
}

std::int32_t RecordingDirect3DDevice::SetViewport(const D3D::Viewport& viewport) {
    // Only the size is kept, not the position of the viewport.
    mCalls.push_back({.name = "SetViewport", .value = viewport.width, .value2 = viewport.height});
    return 0;
}

std::int32_t RecordingDirect3DDevice::SetScissorRect(const D3D::ScissorRect& rect) {
    // Keeps the size instead of the edges: left 10 and right 110 give 100. The cast to unsigned
    // makes a reversed rectangle show up as a huge number, such as 4294967294 for a width of -2.
    mCalls.push_back({.name = "SetScissorRect",
                      .value = static_cast<std::uint32_t>(rect.right - rect.left),
                      .value2 = static_cast<std::uint32_t>(rect.bottom - rect.top)});
    return 0;
}

std::int32_t RecordingDirect3DDevice::DrawPrimitive(std::uint32_t type, std::uint32_t vertexFormat,
                                                    const void* vertices, std::uint32_t count, std::uint32_t flags) {
    Call call{.name = "DrawPrimitive", .primitive = type, .vertexFormat = vertexFormat, .count = count, .flags = flags};
    // The format decides how the untyped memory is read, so it must match what the caller passes.
    // The vertices are copied, since the caller may reuse its array after the call. With null or
    // another format both lists stay empty, but type, format, count and flags are still logged.
    if (vertices != nullptr && vertexFormat == D3D::kFormatTLVertex) {
        const auto* first = static_cast<const TLVertex*>(vertices);
        call.vertices.assign(first, first + count);
    } else if (vertices != nullptr && vertexFormat == D3D::kFormatVertex3D) {
        const auto* first = static_cast<const Vertex3D*>(vertices);
        call.vertices3D.assign(first, first + count);
    }
    mCalls.push_back(std::move(call));
    return mDrawPrimitiveResult;
}

std::int32_t RecordingDirect3DDevice::CreateTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format,
                                                    std::shared_ptr<Direct3DTexture>& texture) {
    // The pixel format is stored in the vertexFormat field, and width and height in value and
    // value2.
    mCalls.push_back({.name = "CreateTexture",
                      .value = static_cast<std::uint32_t>(width),
                      .value2 = static_cast<std::uint32_t>(height),
                      .vertexFormat = static_cast<std::uint32_t>(format)});
    // Each call makes a new object of the requested size, so textures can be told apart by
    // address.
    texture = std::make_shared<Direct3DTexture>(width, height, format);
    return 0;
}

bool RecordingD3DInterface::CheckResult(std::int32_t result, std::string_view callName) {
    // True means failure, so callers can branch on it directly. Zero and positive results count as
    // success and leave an earlier error text in place.
    if (result >= 0) {
        return false;
    }
    // A result of -5 from BeginScene reads "BeginScene: error -5". The text keeps the latest
    // failure, the list keeps them all.
    mErrorText = std::string(callName) + ": error " + std::to_string(result);
    mFailedCalls.push_back(mErrorText);
    return true;
}

RecordingDisplayImage::RecordingDisplayImage(int32_t width, int32_t height) {
    mWidth = width;
    mHeight = height;
}

// Common path of the three strip calls, which differ in the logged name and in whether there is a
// second image.
void RecordingDisplayImage::RecordStrip(const char* name, Image* source, Image* second, const TexturedVertex3D* strip,
                                        int32_t count, const Rect& clip, const Color& color, int32_t drawMode,
                                        float offsetX, float offsetY, bool smooth) {
    Call call;
    call.name = name;
    call.source = source;
    call.second = second;
    if (strip != nullptr && count > 0) {
        // A strip of n triangles has n + 2 vertices, so a count of 3 copies 5, and the caller's
        // array must hold that many. A null strip or a count of zero or less is logged without
        // vertices.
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

void RecordingDisplayImage::DrawTriangles3D(Image* source, const TexturedVertex3D* strip, int32_t triangleCount,
                                            const Rect& clip, const Color& color, int32_t drawMode, float offsetX,
                                            float offsetY, bool smooth) {
    RecordStrip("DrawTriangles3D", source, nullptr, strip, triangleCount, clip, color, drawMode, offsetX, offsetY,
                smooth);
}

void RecordingDisplayImage::DrawTriangles3DWrapped(Image* source, const TexturedVertex3D* strip, int32_t triangleCount,
                                                   const Rect& clip, const Color& color, int32_t drawMode,
                                                   float offsetX, float offsetY, bool smooth) {
    RecordStrip("DrawTriangles3DWrapped", source, nullptr, strip, triangleCount, clip, color, drawMode, offsetX,
                offsetY, smooth);
}

void RecordingDisplayImage::DrawTriangles3DTwoTextures(Image* source, const TexturedVertex3D* strip,
                                                       int32_t triangleCount, const Rect& clip, const Color& color,
                                                       int32_t drawMode, Image* second, float offsetX, float offsetY,
                                                       bool smooth) {
    // The second image moves from behind the draw mode to directly after the source, as
    // RecordStrip expects it.
    RecordStrip("DrawTriangles3DTwoTextures", source, second, strip, triangleCount, clip, color, drawMode, offsetX,
                offsetY, smooth);
}

void RecordingDisplayImage::Set3DTransforms(const ::Matrix4x4* world, const ::Matrix4x4* projection,
                                            const ::Matrix4x4* view) {
    Call call;
    call.name = "Set3DTransforms";
    // The order follows the parameters: world, projection, view. A test that checks the view has
    // to look at index 2.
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

void RecordingDisplayImage::FillRect3D(const Rect& rect, const Color& color, int32_t drawMode) {
    Call call;
    call.name = "FillRect3D";
    call.rect = rect;
    call.color = color;
    call.drawMode = drawMode;
    mCalls.push_back(std::move(call));
}

} // namespace Orvel::Test
