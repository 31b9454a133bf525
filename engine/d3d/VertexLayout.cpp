/*
 * Works out where each field of a packed vertex lies from its format bits, then reads vertices by
 * those offsets. FromFormat adds up field sizes in their fixed order and refuses formats it cannot
 * place; Read relies on the result and checks no bounds, so the buffer must hold index + 1 whole
 * strides.
 */
#include "engine/d3d/VertexLayout.h"

#include <cstring>

namespace Orvel {

namespace {

float ReadFloat(const std::uint8_t* at) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint32_t ReadWord(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

std::optional<VertexLayout> VertexLayout::FromFormat(std::uint32_t format) {
    VertexLayout layout;
    const std::uint32_t position = format & D3D::kFvfPositionMask;
    if (position == D3D::kFvfXyz) {
        layout.mStride = 12;
    } else if (position == D3D::kFvfXyzRhw) {
        layout.mStride = 16;
        layout.mPreTransformed = true;
    } else {
        return std::nullopt;
    }
    if ((format & D3D::kFvfNormal) != 0) {
        if (layout.mPreTransformed) {
            return std::nullopt;
        }
        layout.mStride += 12;
    }
    // The running stride is the offset of the next field, so the order of these blocks is the
    // memory layout. Position, normal, diffuse and one texture set give diffuse at 24, textures at
    // 28 and a stride of 36.
    if ((format & D3D::kFvfDiffuse) != 0) {
        layout.mDiffuse = layout.mStride;
        layout.mStride += 4;
    }
    // Specular is never read, but its four bytes must be counted or the texture sets would be read
    // too early.
    if ((format & D3D::kFvfSpecular) != 0) {
        layout.mStride += 4;
    }
    layout.mTextures = (format & D3D::kFvfTexCountMask) >> D3D::kFvfTexCountShift;
    if (layout.mTextures > 8) {
        return std::nullopt;
    }
    layout.mTextureOffset = layout.mStride;
    layout.mStride += layout.mTextures * 8;
    return layout;
}

DeviceVertex VertexLayout::Read(const std::uint8_t* vertices, std::size_t index) const {
    const std::uint8_t* at = vertices + index * mStride;
    DeviceVertex out;
    out.x = ReadFloat(at);
    out.y = ReadFloat(at + 4);
    out.z = ReadFloat(at + 8);
    out.w = 1.0f;
    if (mDiffuse) {
        const std::uint32_t color = ReadWord(at + *mDiffuse);
        // Channels stay in the range 0 to 255: 0x80FF4000 gives a 128, r 255, g 64, b 0.
        out.a = static_cast<float>(color >> 24);
        out.r = static_cast<float>((color >> 16) & 0xFFu);
        out.g = static_cast<float>((color >> 8) & 0xFFu);
        out.b = static_cast<float>(color & 0xFFu);
    }
    for (std::size_t set = 0; set < 2 && set < mTextures; ++set) {
        out.u[set] = ReadFloat(at + mTextureOffset + set * 8);
        out.v[set] = ReadFloat(at + mTextureOffset + set * 8 + 4);
    }
    return out;
}

} // namespace Orvel
