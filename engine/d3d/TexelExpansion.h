#pragma once

#include "engine/graphics/Direct3DTexture.h"

#include <cstdint>

namespace Orvel {

// The ARGB texel of a texture texel in its format: 4-, 5- and 6-bit channels widened by
// repeating their high bits (0xF becomes 0xFF), formats without alpha opaque, 8-bit texels
// through the palette (flags byte as alpha; opaque black without a palette).
std::uint32_t ExpandTexel(const Direct3DTexture& texture, std::int32_t x, std::int32_t y);

// The texture's ARGB copy, made again when its texels or its palette changed since.
const Direct3DTexture::SamplingCopy& UpdateSamplingCopy(const Direct3DTexture& texture);

} // namespace Orvel
