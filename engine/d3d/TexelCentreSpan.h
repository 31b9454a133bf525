#pragma once

#include "engine/d3d/SpanKernels.h"

#include <algorithm>
#include <cstdint>

namespace Orvel {

// A bilinear span whose pixels all land on texel centres of one row, one texel further each
// pixel (an image drawn at its own size at a whole-pixel offset: every background of a screen),
// filters to the texels themselves: both weights are 0, and a lerp by 0 gives its first value
// exactly. The samplers give such a span the texture's own row (no copy) when it lies inside,
// or its texels one by one through the addressing; any other span returns null and is filtered.
template <bool kWrapU, bool kWrapV>
const std::uint32_t* TexelCentreSpan(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t* out,
                                     std::int32_t count) {
    if (count <= 0 || walk.du < 0xFF00 || walk.du > 0x10100 || walk.dv < -0x100 || walk.dv > 0x100) {
        return nullptr;
    }
    // Half a texel back, as the filter places its taps; the 8-bit weights read bits 8..15.
    const std::int64_t us = static_cast<std::int64_t>(walk.u) - 0x8000;
    const std::int64_t vs = static_cast<std::int64_t>(walk.v) - 0x8000;
    const std::int64_t last = count - 1;
    const std::int64_t usLast = us + last * walk.du;
    const std::int64_t vsLast = vs + last * walk.dv;
    // The filters step in 32 bits: a span whose coordinates leave that range is theirs.
    if (std::min({us, vs, usLast, vsLast}) < INT32_MIN || std::max({us, vs, usLast, vsLast}) > INT32_MAX) {
        return nullptr;
    }
    const std::int64_t column = us >> 16;
    const std::int64_t row = vs >> 16;
    // What each coordinate lies past its texel's centre is linear along the span, so both ends
    // below one weight step (0x100) means every pixel's weights are 0 on the texels
    // column + i and row.
    auto onCentre = [](std::int64_t past) { return past >= 0 && past < 0x100; };
    if (!onCentre(us - column * 0x10000) || !onCentre(usLast - (column + last) * 0x10000) ||
        !onCentre(vs - row * 0x10000) || !onCentre(vsLast - row * 0x10000)) {
        return nullptr;
    }
    auto address = [](std::int64_t texel, std::int32_t size, bool wrap) {
        return static_cast<std::int32_t>(wrap ? (texel & (size - 1)) : std::clamp<std::int64_t>(texel, 0, size - 1));
    };
    const std::uint32_t* const texels =
        texture.texels + static_cast<std::ptrdiff_t>(address(row, texture.height, kWrapV)) * texture.stride;
    const std::int32_t first = address(column, texture.width, kWrapU);
    const bool inside = kWrapU ? first + last < texture.width : column >= 0 && column + last < texture.width;
    if (inside) {
        return texels + first;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = texels[address(column + i, texture.width, kWrapU)];
    }
    return out;
}

} // namespace Orvel
