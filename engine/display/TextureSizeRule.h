#pragma once

#include <array>
#include <cstdint>

namespace Orvel {

// The device's texture limits, as the renderer read them from its capabilities (64, 64, 64,
// 64 and 1 until a device exists).
extern std::int32_t gMinTextureWidth;
extern std::int32_t gMinTextureHeight;
extern std::int32_t gMaxTextureWidth;
extern std::int32_t gMaxTextureHeight;
extern std::int32_t gMaxTextureAspectRatio;

// Texture flags of an image.
inline constexpr std::uint32_t kTexturePlainPowersOfTwo = 1;
inline constexpr std::uint32_t kTextureFixed64 = 2;
inline constexpr std::uint32_t kTexturePrefer4444 = 4;
inline constexpr std::uint32_t kTextureNever565 = 8;

// 1 for arguments up to 1, else the smallest power of two not below the argument.
std::int32_t NextPowerOfTwo(std::int32_t value);
// Exactly one bit set; false for 0 and negative values.
bool IsPowerOfTwo(std::int32_t value);
// The regular tile side for an image side of 0..1023 pixels: one texture when it wastes at
// most 64 texels, else the largest halving whose remainder is below 64 or a power of two.
std::int32_t TextureWaste(std::int32_t side);
// The texture size for an image or tile of (width, height): fixed 64 x 64 with flag 2; else
// each side at its maximum or its power of two (exact, or flag 1) or waste-table side, raised
// to the minimum, and the shorter side doubled until the aspect limit holds.
void ChooseTextureSize(std::int32_t& width, std::int32_t& height, bool exact, std::uint32_t textureFlags);

} // namespace Orvel
