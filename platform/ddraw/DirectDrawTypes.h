#pragma once

#include <cstdint>
#include <string>

namespace Orvel::Platform {

// Results of the DirectDraw model: 0 for success, the DirectDraw failure codes
// otherwise (negative as 32-bit signed values), so that callers test them as
// the real interface's.
namespace DDResult {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kGeneric = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kUnsupported = static_cast<std::int32_t>(0x80004001u);
inline constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
inline constexpr std::int32_t kInvalidParams = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kInvalidMode = static_cast<std::int32_t>(0x887600A0u);
inline constexpr std::int32_t kInvalidRect = static_cast<std::int32_t>(0x88760096u);
inline constexpr std::int32_t kInvalidPixelFormat = static_cast<std::int32_t>(0x88760091u);
inline constexpr std::int32_t kNoColorKey = static_cast<std::int32_t>(0x887600D7u);
inline constexpr std::int32_t kNoExclusiveMode = static_cast<std::int32_t>(0x887600E1u);
inline constexpr std::int32_t kOutOfVideoMemory = static_cast<std::int32_t>(0x8876017Cu);
inline constexpr std::int32_t kSurfaceBusy = static_cast<std::int32_t>(0x887601AEu);
inline constexpr std::int32_t kSurfaceLost = static_cast<std::int32_t>(0x887601C2u);
inline constexpr std::int32_t kExclusiveModeAlreadySet = static_cast<std::int32_t>(0x88760245u);
inline constexpr std::int32_t kNotLocked = static_cast<std::int32_t>(0x88760248u);
inline constexpr std::int32_t kNotFlippable = static_cast<std::int32_t>(0x88760246u);
inline constexpr std::int32_t kUnsupportedMode = static_cast<std::int32_t>(0x8876024Eu);
inline constexpr std::int32_t kNoDirectDrawHardware = static_cast<std::int32_t>(0x887600FFu);

// The result's name ("DD_OK", "DDERR_SURFACELOST", ...); "Unknown" with the
// value in hex for a code the model does not produce.
std::string Name(std::int32_t result);
} // namespace DDResult

// Surface capabilities (the DDSCAPS bits the engine asks for).
namespace DDCaps {
inline constexpr std::uint32_t kBackBuffer = 0x4;
inline constexpr std::uint32_t kComplex = 0x8;
inline constexpr std::uint32_t kFlip = 0x10;
inline constexpr std::uint32_t kFrontBuffer = 0x20;
inline constexpr std::uint32_t kOffscreenPlain = 0x40;
inline constexpr std::uint32_t kPrimarySurface = 0x200;
inline constexpr std::uint32_t kSystemMemory = 0x800;
inline constexpr std::uint32_t kTexture = 0x1000;
inline constexpr std::uint32_t k3DDevice = 0x2000;
inline constexpr std::uint32_t kVideoMemory = 0x4000;
inline constexpr std::uint32_t kZBuffer = 0x20000;
} // namespace DDCaps

// Which fields of a SurfaceDesc are valid (DDSD bits).
namespace DDDesc {
inline constexpr std::uint32_t kCaps = 0x1;
inline constexpr std::uint32_t kHeight = 0x2;
inline constexpr std::uint32_t kWidth = 0x4;
inline constexpr std::uint32_t kPitch = 0x8;
inline constexpr std::uint32_t kBackBufferCount = 0x20;
inline constexpr std::uint32_t kLpSurface = 0x800;
inline constexpr std::uint32_t kPixelFormat = 0x1000;
} // namespace DDDesc

namespace DDLock {
inline constexpr std::uint32_t kWait = 0x1;
inline constexpr std::uint32_t kReadOnly = 0x10;
inline constexpr std::uint32_t kWriteOnly = 0x20;
} // namespace DDLock

namespace DDBlt {
inline constexpr std::uint32_t kColorFill = 0x400;
inline constexpr std::uint32_t kDdFx = 0x800;
inline constexpr std::uint32_t kKeySrc = 0x8000;
inline constexpr std::uint32_t kWait = 0x1000000;
} // namespace DDBlt

namespace DDBltFxFlags {
inline constexpr std::uint32_t kArithStretchY = 0x1;
} // namespace DDBltFxFlags

namespace DDCooperative {
inline constexpr std::uint32_t kFullScreen = 0x1;
inline constexpr std::uint32_t kNormal = 0x8;
inline constexpr std::uint32_t kExclusive = 0x10;
} // namespace DDCooperative

namespace DDColorKeyFlags {
inline constexpr std::uint32_t kSourceBlt = 0x8;
} // namespace DDColorKeyFlags

namespace DDFlip {
inline constexpr std::uint32_t kWait = 0x1;
} // namespace DDFlip

// A surface pixel layout: bits per pixel and the three channel masks; bits
// outside them are padding (the X of X8R8G8B8).
struct PixelFormat {
    std::uint32_t bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;

    friend bool operator==(const PixelFormat&, const PixelFormat&) = default;

    std::int32_t BytesPerPixel() const { return static_cast<std::int32_t>(bitCount / 8); }
    // Blue below green below red (the order the packed blitters are written for).
    bool IsRgbOrder() const { return blueMask < greenMask && greenMask < redMask; }
    // The ARGB pixel in this layout: each channel's top bits, no rounding.
    std::uint32_t FromArgb(std::uint32_t argb) const;
    // An opaque ARGB pixel; channels narrower than 8 bits are widened by
    // repeating their top bits, so that full channels become 255.
    std::uint32_t ToArgb(std::uint32_t pixel) const;
    // "X8R8G8B8", "R5G6B5", ... or "custom".
    std::string Name() const;
};

namespace PixelFormats {
inline constexpr PixelFormat kX8R8G8B8{32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
inline constexpr PixelFormat kX8B8G8R8{32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u};
inline constexpr PixelFormat kR5G6B5{16, 0xF800u, 0x07E0u, 0x001Fu};
inline constexpr PixelFormat kX1R5G5B5{16, 0x7C00u, 0x03E0u, 0x001Fu};
// Red and blue exchanged: the 16-bit layout that neither packed routine
// handles.
inline constexpr PixelFormat kB5G6R5{16, 0x001Fu, 0x07E0u, 0xF800u};
// A 24-bit desktop, which the engine refuses.
inline constexpr PixelFormat kR8G8B8{24, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
} // namespace PixelFormats

// Left, top, right and bottom, the right and bottom edges outside.
struct SurfaceRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    friend bool operator==(const SurfaceRect&, const SurfaceRect&) = default;
};

// Low and high ends of a colour key, in the surface's pixel layout.
struct ColorKey {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

// The surface description (DDSURFACEDESC2): what a creation asks for, and what
// a lock or a description query answers. Surface memory is only valid between
// Lock and Unlock.
struct SurfaceDesc {
    std::uint32_t flags = 0; // DDDesc bits of the fields that are set
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0; // bytes from one row to the next
    std::int32_t backBufferCount = 0;
    std::uint8_t* surface = nullptr; // first pixel, while locked
    PixelFormat pixelFormat;
    std::uint32_t caps = 0;
};

// Blit effects (DDBLTFX): a fill colour and stretch hints.
struct BltFx {
    std::uint32_t effects = 0; // DDBltFxFlags
    std::uint32_t fillColor = 0;
};

// A display mode: size, pixel layout and refresh rate (0 when unknown).
struct DisplayMode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelFormat format;
    std::uint32_t refreshRate = 0;

    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

} // namespace Orvel::Platform
