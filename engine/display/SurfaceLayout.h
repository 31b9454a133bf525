#pragma once

#include "engine/graphics/NativeDisplay.h"
#include "platform/ddraw/DirectDrawTypes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Orvel {

// What the surface routines need of a locked surface: its memory, pitch, depth
// and channel masks, and the display's channel widths and shifts. Built once
// per call; a depth other than 16 or 32 gives none (nothing is drawn).
struct SurfaceLayout {
    enum class Kind { kPacked565, kPacked555, kOther16, kBits32 };

    std::uint8_t* pixels = nullptr;
    std::int32_t pitch = 0;
    std::int32_t bits = 0;
    std::array<std::uint32_t, 3> mask{}; // red, green, blue masks of the surface
    std::array<std::int32_t, 3> width{}; // the display's channel widths
    std::array<std::int32_t, 3> shift{}; // the display's channel shifts
    Kind kind = Kind::kBits32;
    std::uint32_t spread = 0; // 0x7e0f81f (565) or 0x3e07c1f (555) for the packed kinds

    static std::optional<SurfaceLayout> From(const Platform::SurfaceDesc& desc, const NativeDisplay& display);

    template <class T>
    T* Row(std::int32_t y) const {
        return reinterpret_cast<T*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
    }
    // Spreads a 16-bit pixel so that one multiplication scales its three fields.
    std::uint32_t Spread(std::uint32_t p) const { return ((p & 0xFFFFu) | (p << 16)) & spread; }
    static std::uint32_t Fold(std::uint32_t q) { return ((q >> 16) | q) & 0xFFFFu; }
    std::uint32_t Channel(std::uint32_t d, int c) const { return d & mask[c]; }
};

// The rasterizer's destination format code of the surface: 0x888 for 32-bit
// red, green, blue from the top, 0x565 and 0x555 for the two packed 16-bit
// layouts, 0 for any layout no routine handles.
std::int32_t RasterFormatOf(const Platform::SurfaceDesc& desc);

inline std::optional<SurfaceLayout> SurfaceLayout::From(const Platform::SurfaceDesc& desc,
                                                        const NativeDisplay& display) {
    const std::uint32_t bitCount = desc.pixelFormat.bitCount;
    if ((bitCount != 16 && bitCount != 32) || desc.surface == nullptr) {
        return std::nullopt;
    }
    SurfaceLayout layout;
    layout.pixels = desc.surface;
    layout.pitch = desc.pitch;
    layout.bits = static_cast<std::int32_t>(bitCount);
    layout.mask = {desc.pixelFormat.redMask, desc.pixelFormat.greenMask, desc.pixelFormat.blueMask};
    layout.width = {display.mRedBits, display.mGreenBits, display.mBlueBits};
    layout.shift = {display.mRedShift, display.mGreenShift, display.mBlueShift};
    if (bitCount == 32) {
        layout.kind = Kind::kBits32;
    } else if (desc.pixelFormat.greenMask == 0x7E0u) {
        layout.kind = Kind::kPacked565;
        layout.spread = 0x7E0F81Fu;
    } else if (desc.pixelFormat.greenMask == 0x3E0u) {
        layout.kind = Kind::kPacked555;
        layout.spread = 0x3E07C1Fu;
    } else {
        layout.kind = Kind::kOther16;
    }
    return layout;
}

inline std::int32_t RasterFormatOf(const Platform::SurfaceDesc& desc) {
    const Platform::PixelFormat& f = desc.pixelFormat;
    if (f == Platform::PixelFormats::kX8R8G8B8) {
        return 0x888;
    }
    if (f == Platform::PixelFormats::kR5G6B5) {
        return 0x565;
    }
    if (f == Platform::PixelFormats::kX1R5G5B5) {
        return 0x555;
    }
    return 0;
}

} // namespace Orvel
