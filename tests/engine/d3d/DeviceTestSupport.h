/*
 * Supplies the shared pieces for drawing with the software device in tests: vertex layouts, a
 * pixel buffer to render into, and helpers for textures, quads and states. A test typically wraps
 * a TestTarget's buffer in a surface view for the device, sets states, draws, and reads pixels
 * back from the same buffer. The target's rows are wider than the visible image, so writes past a
 * row's end can be detected. The state helpers overwrite one another's settings, so their order
 * matters.
 */
#pragma once

#include "engine/d3d/SoftwareDirect3DDevice.h"
#include "engine/graphics/Direct3DTypes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Orvel::Test {

// A pre-transformed vertex as the engine sends it (position, reciprocal w, diffuse,
// specular, one texture pair).
struct TLTestVertex {
    // The member order is the memory layout that DrawQuad hands to the device under
    // kFormatTLVertex. Reordering or inserting members would make the device read wrong values.
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};

inline TLTestVertex TL(float x, float y, float u = 0.0f, float v = 0.0f, std::uint32_t diffuse = 0xFFFFFFFFu,
                       float z = 0.0f) {
    // A reciprocal w of 1 leaves texture coordinates without perspective, and the specular colour
    // is zero.
    return {x, y, z, 1.0f, diffuse, 0u, u, v};
}

// An untransformed vertex with two texture pairs.
struct Vertex3DTest {
    float x, y, z;
    std::uint32_t diffuse;
    float u, v, u2, v2;
};

// A 32-bit render target with padded rows, filled with one colour.
class TestTarget {
public:
    // Each row gets three extra pixels of padding, which start with the same fill as the image.
    TestTarget(std::int32_t width, std::int32_t height, std::uint32_t fill = 0xFF000000u)
        : mWidth(width), mHeight(height), mPitch(width + 3),
          mPixels(static_cast<std::size_t>(mPitch) * static_cast<std::size_t>(height), fill) {}

    D3D::SurfaceView View(D3D::PixelFormat format = D3D::PixelFormat::X8R8G8B8) {
        // The pitch is counted in pixels here and in bytes in the view: a width of 5 gives 8
        // pixels, or 32 bytes. The view points into this object's buffer and must not outlive it.
        return {mPixels.data(), mWidth, mHeight, mPitch * 4, format};
    }
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        // Not range-checked. An x from the width up to the pitch reaches the padding, which
        // PaddingUntouched relies on.
        return mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mPitch) + static_cast<std::size_t>(x)];
    }
    void Set(std::int32_t x, std::int32_t y, std::uint32_t color) {
        mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mPitch) + static_cast<std::size_t>(x)] = color;
    }
    // The padding beyond each row must never be written.
    bool PaddingUntouched(std::uint32_t fill) const {
        // Pass the fill given to the constructor, since the padding still holds that value if
        // nothing wrote to it.
        for (std::int32_t y = 0; y < mHeight; ++y) {
            for (std::int32_t x = mWidth; x < mPitch; ++x) {
                if (At(x, y) != fill) {
                    return false;
                }
            }
        }
        return true;
    }
    // Counts visible pixels only; padding with the same colour is left out.
    std::int32_t Count(std::uint32_t color) const {
        std::int32_t n = 0;
        for (std::int32_t y = 0; y < mHeight; ++y) {
            for (std::int32_t x = 0; x < mWidth; ++x) {
                n += At(x, y) == color ? 1 : 0;
            }
        }
        return n;
    }
    std::int32_t Width() const { return mWidth; }
    std::int32_t Height() const { return mHeight; }

private:
    std::int32_t mWidth;
    std::int32_t mHeight;
    // Must stay declared before mPixels, whose size is computed from it during construction.
    std::int32_t mPitch;
    std::vector<std::uint32_t> mPixels;
};

// Fills a texture with ARGB texels through its format's packing (32-bit formats only).
inline std::shared_ptr<Direct3DTexture> MakeArgbTexture(SoftwareDirect3DDevice& device, std::int32_t width,
                                                        std::int32_t height, const std::vector<std::uint32_t>& texels) {
    std::shared_ptr<Direct3DTexture> texture;
    // Returns null if creating or locking the texture fails, so a caller should check the pointer
    // before use.
    if (D3D::Failed(device.CreateTexture(width, height, D3D::PixelFormat::A8R8G8B8, texture))) {
        return nullptr;
    }
    D3D::SurfaceView view;
    if (D3D::Failed(texture->Lock(view))) {
        return nullptr;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        // Copies one row at a time because the texture's pitch may be larger than width * 4 bytes,
        // while the source rows are tightly packed. The vector must hold at least width * height
        // texels.
        std::memcpy(static_cast<std::uint8_t*>(view.pixels) + static_cast<std::ptrdiff_t>(y) * view.pitch,
                    texels.data() + static_cast<std::ptrdiff_t>(y) * width, static_cast<std::size_t>(width) * 4);
    }
    (void)texture->Unlock();
    return texture;
}

// Draws a pre-transformed quad from (left, top) to (right, bottom) as a strip.
inline std::int32_t DrawQuad(SoftwareDirect3DDevice& device, float left, float top, float right, float bottom,
                             std::uint32_t diffuse = 0xFFFFFFFFu, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
                             float v1 = 1.0f) {
    // Strip order: the first three corners form one triangle and the last three the other, sharing
    // the edge from bottom left to top right.
    const TLTestVertex quad[4] = {TL(left, top, u0, v0, diffuse), TL(left, bottom, u0, v1, diffuse),
                                  TL(right, top, u1, v0, diffuse), TL(right, bottom, u1, v1, diffuse)};
    // The device's result code is passed on for the caller to check.
    return device.DrawPrimitive(D3D::kTriangleStrip, D3D::kFormatTLVertex, quad, 4, 0);
}

// The first stage's filter (linear or point, both ways) and addressing (wrap or clamp, both axes).
inline void SetStageSampling(SoftwareDirect3DDevice& device, bool linear, bool wrap) {
    const std::uint32_t filter = linear ? D3D::kFilterLinear : D3D::kFilterPoint;
    device.SetTextureStageState(0, D3D::kMagFilter, filter);
    device.SetTextureStageState(0, D3D::kMinFilter, filter);
    const std::uint32_t address = wrap ? D3D::kAddressWrap : D3D::kAddressClamp;
    device.SetTextureStageState(0, D3D::kAddressU, address);
    device.SetTextureStageState(0, D3D::kAddressV, address);
}

// The states every scene of the engine's renderer starts with.
inline void SetEngineSceneStates(SoftwareDirect3DDevice& device) {
    // With these three states a pixel becomes source * alpha + target * (1 - alpha).
    device.SetRenderState(D3D::kAlphaBlendEnable, 1);
    device.SetRenderState(D3D::kSourceBlend, D3D::kBlendSourceAlpha);
    device.SetRenderState(D3D::kDestBlend, D3D::kBlendInverseSourceAlpha);
    device.SetRenderState(D3D::kLighting, 0);
    device.SetRenderState(D3D::kCullMode, D3D::kCullNone);
    // Texture and diffuse are multiplied in both colour and alpha, so an opaque white diffuse
    // leaves the texel as it is.
    device.SetTextureStageState(0, D3D::kColorOp, D3D::kOpModulate);
    device.SetTextureStageState(0, D3D::kColorArg1, D3D::kArgTexture);
    device.SetTextureStageState(0, D3D::kColorArg2, D3D::kArgDiffuse);
    device.SetTextureStageState(0, D3D::kAlphaOp, D3D::kOpModulate);
    device.SetTextureStageState(0, D3D::kAlphaArg1, D3D::kArgTexture);
    device.SetTextureStageState(0, D3D::kAlphaArg2, D3D::kArgDiffuse);
    // Sets clamping and linear filtering on stage 0, so call SetStageSampling after this function
    // if a test needs something else.
    device.SetTextureStageState(0, D3D::kAddressU, D3D::kAddressClamp);
    device.SetTextureStageState(0, D3D::kAddressV, D3D::kAddressClamp);
    device.SetTextureStageState(0, D3D::kMagFilter, D3D::kFilterLinear);
    device.SetTextureStageState(0, D3D::kMinFilter, D3D::kFilterLinear);
    // Ends the chain after stage 0, so a second stage set up earlier doesn't affect the result.
    device.SetTextureStageState(1, D3D::kColorOp, D3D::kOpDisable);
    device.SetTextureStageState(1, D3D::kAlphaOp, D3D::kOpDisable);
}

} // namespace Orvel::Test
