#pragma once

#include "engine/graphics/Direct3DTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvel {

// What a Direct3D device says about itself: texture limits and formats, video memory and
// the card's identity. The software device's defaults let the 3D capability test pass.
struct Direct3DCaps {
    std::int32_t minTextureWidth = 1;
    std::int32_t minTextureHeight = 1;
    std::int32_t maxTextureWidth = 2048;
    std::int32_t maxTextureHeight = 2048;
    std::int32_t maxTextureAspectRatio = 0; // 0: no limit
    bool alphaPalette = true;               // 8-bit textures may carry alpha in their palette
    // Formats offered for textures, as bits of D3D::PixelFormat.
    std::uint32_t textureFormats =
        static_cast<std::uint32_t>(D3D::PixelFormat::A8R8G8B8) |
        static_cast<std::uint32_t>(D3D::PixelFormat::A4R4G4B4) | static_cast<std::uint32_t>(D3D::PixelFormat::R5G6B5) |
        static_cast<std::uint32_t>(D3D::PixelFormat::X1R5G5B5) | static_cast<std::uint32_t>(D3D::PixelFormat::Palette8);
    std::uint64_t videoMemoryTotal = std::uint64_t{256} << 20;
    std::uint64_t videoMemoryFree = std::uint64_t{240} << 20;
    std::array<std::uint8_t, 16> deviceIdentifier{0x4f, 0x72, 0x76, 0x65, 0x6c, 0x53, 0x57, 0x33,
                                                  0x44, 0x37, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01};
    // The software device's driver is the running program itself.
    std::string driver = "/proc/self/exe";
    std::string description = "Orvel software Direct3D 7 device";
};

// Faults the software device can be asked to show, for the capability test's failure paths.
struct Direct3DFaults {
    bool ignoreBlending = false; // blended draws overwrite the target
    std::int32_t noise = 0;      // every drawn pixel is off by up to this much per channel
    std::int32_t texelShift = 0; // textures are read this many texels to the right
};

} // namespace Orvel
