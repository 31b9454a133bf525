#pragma once

#include "engine/d3d/DeviceVertex.h"
#include "engine/graphics/Direct3DTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Orvel {

// Where the fields of a flexible vertex format lie: position (untransformed, or screen
// position with reciprocal w), normal, diffuse, specular and up to eight two-float texture
// coordinate sets.
class VertexLayout {
public:
    // Null for formats the device cannot draw (no position, or another position kind).
    static std::optional<VertexLayout> FromFormat(std::uint32_t format);

    std::size_t Stride() const { return mStride; }
    bool PreTransformed() const { return mPreTransformed; }

    // The vertex at `index`: clip-space input (x, y, z, 1) or screen position with w 1 for a
    // pre-transformed format; the diffuse colour (white when the format has none); the first
    // two texture sets (0 when missing).
    DeviceVertex Read(const std::uint8_t* vertices, std::size_t index) const;

private:
    std::size_t mStride = 0;
    bool mPreTransformed = false;
    std::optional<std::size_t> mDiffuse;
    std::size_t mTextures = 0;
    std::size_t mTextureOffset = 0;
};

} // namespace Orvel
