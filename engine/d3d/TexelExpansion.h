#pragma once

#include "engine/d3d/SpanKernels.h"
#include "engine/graphics/Direct3DTexture.h"

#include <cstdint>

namespace Orvel {

// The ARGB texel of a texture texel in its format: 4-, 5- and 6-bit channels widened by
// repeating their high bits (0xF becomes 0xFF), formats without alpha opaque, 8-bit texels
// through the palette (flags byte as alpha; opaque black without a palette).
std::uint32_t ExpandTexel(const Direct3DTexture& texture, std::int32_t x, std::int32_t y);

// The texture's ARGB copy, made again when its texels or its palette changed since.
const Direct3DTexture::SamplingCopy& UpdateSamplingCopy(const Direct3DTexture& texture);

// What a stage's samplers read, and whether every texel of it is opaque.
struct SamplingSource {
    SamplerTexture texture;
    bool opaque = false;
};

// An A8R8G8B8 texture's own texels or a view texture's pixels, read in place (a copy made
// before is let go), or any other format's ARGB copy; either brought up to date with the
// texels and the palette. A view whose pixels do not fill the texture is sampled through a
// copy laid out as the texture's own texels would be when `wrapped` (coordinates wrap round
// the texture's sides) or when it has no pixels.
SamplingSource UpdateSamplingSource(const Direct3DTexture& texture, bool wrapped = false);

// Where the texels that UpdateSamplingSource gave last hold ink, made again after they changed.
const TexelOccupancy& UpdateOccupancy(const Direct3DTexture& texture, const SamplerTexture& sampled);

} // namespace Orvel
