#pragma once

#include "engine/graphics/Direct3DCaps.h"
#include "engine/graphics/Direct3DTexture.h"
#include "engine/graphics/Direct3DTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

// The Direct3D 7 device as the engine drives it: the render target, scenes, render and
// texture-stage states, textures, transforms, the viewport and primitives of pre-transformed
// or untransformed vertices. The software device of engine/d3d implements it, and tests
// record through it. Results are 0 for success and a negative DirectX code for a failure;
// the numbers of states and values are those of D3D (Direct3DTypes.h).
class Direct3DDevice {
public:
    virtual ~Direct3DDevice() = default;

    virtual std::int32_t SetRenderTarget(const D3D::SurfaceView& target) = 0;
    virtual std::int32_t BeginScene() = 0;
    virtual std::int32_t EndScene() = 0;
    virtual std::int32_t Clear(std::uint32_t flags, std::uint32_t color, float z) = 0;
    virtual std::int32_t SetRenderState(std::uint32_t state, std::uint32_t value) = 0;
    virtual std::int32_t SetTextureStageState(std::uint32_t stage, std::uint32_t state, std::uint32_t value) = 0;
    // A null texture: the stage reads white texels.
    virtual std::int32_t SetTexture(std::uint32_t stage, std::shared_ptr<const Direct3DTexture> texture) = 0;
    virtual std::int32_t SetTransform(std::uint32_t state, const D3D::Matrix& matrix) = 0;
    virtual std::int32_t GetTransform(std::uint32_t state, D3D::Matrix& matrix) const = 0;
    virtual std::int32_t SetViewport(const D3D::Viewport& viewport) = 0;
    virtual std::int32_t DrawPrimitive(std::uint32_t type, std::uint32_t vertexFormat, const void* vertices,
                                       std::uint32_t count, std::uint32_t flags) = 0;
    // A texture surface of power-of-two sides within the limits, in an offered format.
    virtual std::int32_t CreateTexture(std::int32_t width, std::int32_t height, D3D::PixelFormat format,
                                       std::shared_ptr<Direct3DTexture>& texture) = 0;
    // An A8R8G8B8 texture of those sides that samples `view` in place (its pixels must outlive
    // the texture's use, or be repointed); kErrUnsupported where the device cannot read them.
    virtual std::int32_t CreateTextureView(std::int32_t width, std::int32_t height, const TexelView& view,
                                           std::shared_ptr<Direct3DTexture>& texture) {
        static_cast<void>(width);
        static_cast<void>(height);
        static_cast<void>(view);
        texture.reset();
        return D3D::kErrUnsupported;
    }
    virtual const Direct3DCaps& GetCaps() const = 0;
    virtual std::vector<D3D::PixelFormat> EnumTextureFormats() const = 0;
};

} // namespace Orvel
