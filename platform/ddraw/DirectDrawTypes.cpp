/*
 * Gives result codes and pixel layouts their names, and converts pixels between 32-bit ARGB and a
 * layout described by channel masks. FromArgb and ToArgb split the pixel into channels and leave
 * the shifting to Pack and Unpack, which derive position and width from the mask, so a custom
 * layout needs no code of its own. The masks are taken to be unbroken runs of bits.
 */
#include "platform/ddraw/DirectDrawTypes.h"

#include <array>
#include <bit>
#include <cstdio>
#include <utility>

namespace Orvel::Platform {

std::string DDResult::Name(std::int32_t result) {
    static constexpr std::array<std::pair<std::int32_t, const char*>, 18> kNames{{
        {kOk, "DD_OK"},
        {kGeneric, "DDERR_GENERIC"},
        {kUnsupported, "DDERR_UNSUPPORTED"},
        {kOutOfMemory, "DDERR_OUTOFMEMORY"},
        {kInvalidParams, "DDERR_INVALIDPARAMS"},
        {kInvalidMode, "DDERR_INVALIDMODE"},
        {kInvalidRect, "DDERR_INVALIDRECT"},
        {kInvalidPixelFormat, "DDERR_INVALIDPIXELFORMAT"},
        {kNoColorKey, "DDERR_NOCOLORKEY"},
        {kNoExclusiveMode, "DDERR_NOEXCLUSIVEMODE"},
        {kOutOfVideoMemory, "DDERR_OUTOFVIDEOMEMORY"},
        {kSurfaceBusy, "DDERR_SURFACEBUSY"},
        {kSurfaceLost, "DDERR_SURFACELOST"},
        {kExclusiveModeAlreadySet, "DDERR_EXCLUSIVEMODEALREADYSET"},
        {kNotLocked, "DDERR_NOTLOCKED"},
        {kNotFlippable, "DDERR_NOTFLIPPABLE"},
        {kUnsupportedMode, "DDERR_UNSUPPORTEDMODE"},
        {kNoDirectDrawHardware, "DDERR_NODIRECTDRAWHW"},
    }};
    for (const auto& [code, name] : kNames) {
        if (code == result) {
            return name;
        }
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "Unknown (0x%08X)", static_cast<unsigned>(result));
    return text.data();
}

namespace {

// The channel's top bits of an 8-bit value placed under the mask.
std::uint32_t Pack(std::uint32_t value8, std::uint32_t mask) {
    // An empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int width = std::bit_width(mask >> shift);
    // For green in R5G6B5 the shift is 5 and the width 6, so 0x80 becomes 32, placed as 0x0400.
    return width >= 8 ? ((value8 << (shift + width - 8)) & mask) : (((value8 >> (8 - width)) << shift) & mask);
}

std::uint32_t Unpack(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int width = std::bit_width(mask >> shift);
    std::uint32_t value = (pixel & mask) >> shift;
    if (width >= 8) {
        return value >> (width - 8);
    }
    // Repeat the top bits into the low ones: 31 of 5 bits becomes 255.
    std::uint32_t result = 0;
    int filled = 0;
    // A 5-bit 16 becomes 528 after two rounds (10 bits), and dropping the lowest 2 gives 132.
    while (filled < 8) {
        result = (result << width) | value;
        filled += width;
    }
    return (result >> (filled - 8)) & 0xFFu;
}

} // namespace

// Alpha is dropped and padding bits come out zero. In R5G6B5, 0xFF8040C0 becomes 0x8218.
std::uint32_t PixelFormat::FromArgb(std::uint32_t argb) const {
    return Pack((argb >> 16) & 0xFFu, redMask) | Pack((argb >> 8) & 0xFFu, greenMask) | Pack(argb & 0xFFu, blueMask);
}

// Not an exact inverse of FromArgb for narrow channels: 0x8218 in R5G6B5 comes back as 0xFF8441C6.
std::uint32_t PixelFormat::ToArgb(std::uint32_t pixel) const {
    return 0xFF000000u | (Unpack(pixel, redMask) << 16) | (Unpack(pixel, greenMask) << 8) | Unpack(pixel, blueMask);
}

std::string PixelFormat::Name() const {
    static constexpr std::array<std::pair<PixelFormat, const char*>, 6> kNames{{
        {PixelFormats::kX8R8G8B8, "X8R8G8B8"},
        {PixelFormats::kX8B8G8R8, "X8B8G8R8"},
        {PixelFormats::kR5G6B5, "R5G6B5"},
        {PixelFormats::kX1R5G5B5, "X1R5G5B5"},
        {PixelFormats::kB5G6R5, "B5G6R5"},
        {PixelFormats::kR8G8B8, "R8G8B8"},
    }};
    for (const auto& [format, name] : kNames) {
        // Compares the bit count as well as the masks, which is all that separates X8R8G8B8 from
        // R8G8B8.
        if (format == *this) {
            return name;
        }
    }
    return "custom";
}

} // namespace Orvel::Platform
