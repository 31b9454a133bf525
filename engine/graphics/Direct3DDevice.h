#pragma once

#include <cstdint>

namespace Orvel {

class TextureTileGrid;

// The Direct3D device as the engine drives it: render states, the texture of a stage, and
// primitives of pre-transformed vertices. The platform's software device implements it;
// results are 0 for success and a negative code for a failure.
class Direct3DDevice {
public:
    enum class RenderState : std::int32_t { SourceBlend, DestBlend };
    enum class Blend : std::uint32_t { One, SourceAlpha, InverseSourceAlpha };
    enum class Primitive : std::int32_t { TriangleList, TriangleStrip, TriangleFan };

    virtual ~Direct3DDevice() = default;

    virtual std::int32_t SetRenderState(RenderState state, std::uint32_t value) = 0;
    // A null texture switches texturing off for the stage.
    virtual std::int32_t SetTexture(std::uint32_t stage, const TextureTileGrid* texture) = 0;
    virtual std::int32_t DrawPrimitive(Primitive type, std::uint32_t vertexFormat, const void* vertices,
                                       std::uint32_t count, std::uint32_t flags) = 0;
};

} // namespace Orvel
