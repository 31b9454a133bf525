#pragma once

#include "engine/d3d/SpanKernels.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Orvel {

// A bilinear span of an image drawn at its own size (one texel further each pixel along one
// texture row, as every background of a screen is): its weights across and down are the same
// for every pixel, so the filter needs no per-pixel taps or weights. Where both weights are 0
// (pixels on texel centres) it gives the texels themselves: a lerp by 0 gives its first value.
struct OneTexelSteps {
    const std::uint32_t* top = nullptr;    // the row of the upper taps
    const std::uint32_t* bottom = nullptr; // the row of the lower taps
    std::int32_t column = 0;               // the first pixel's left tap, not yet addressed
    std::uint32_t fx = 0;                  // 8-bit weights, as the filter computes them
    std::uint32_t fy = 0;
    // Every tap column (column .. column + count) lies inside the row: no addressing needed.
    bool inside = false;
};

template <bool kWrap>
std::int32_t AddressTexelOf(std::int64_t texel, std::int32_t size) {
    if constexpr (kWrap) {
        return static_cast<std::int32_t>(texel & (size - 1));
    } else {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(texel, 0, size - 1));
    }
}

// The span's constant taps and weights, or nothing when it is no such span. Every chunk of a
// bilinear span asks, so it is kept inline in the samplers.
template <bool kWrapU, bool kWrapV>
[[gnu::always_inline]] inline std::optional<OneTexelSteps>
FindOneTexelSteps(const SamplerTexture& texture, const TexelWalk& walk, std::int32_t count) {
    if (count <= 0 || walk.du < 0xFF00 || walk.du > 0x10100 || walk.dv < -0x100 || walk.dv > 0x100) {
        return std::nullopt;
    }
    // Half a texel back, as the filter places its taps; the 8-bit weights read bits 8..15.
    const std::int64_t us = static_cast<std::int64_t>(walk.u) - 0x8000;
    const std::int64_t vs = static_cast<std::int64_t>(walk.v) - 0x8000;
    const std::int64_t last = count - 1;
    const std::int64_t usLast = us + last * walk.du;
    const std::int64_t vsLast = vs + last * walk.dv;
    // The filters step in 32 bits: a span whose coordinates leave that range is theirs.
    if (std::min({us, vs, usLast, vsLast}) < INT32_MIN || std::max({us, vs, usLast, vsLast}) > INT32_MAX) {
        return std::nullopt;
    }
    const std::int64_t column = us >> 16;
    const std::int64_t row = vs >> 16;
    // How far each coordinate lies past its left (upper) tap is linear along the span: both
    // ends in one weight step means every pixel has that weight, on taps column + i and row.
    const std::int64_t pastFirst = us - column * 0x10000;
    const std::int64_t pastLast = usLast - (column + last) * 0x10000;
    const std::int64_t downFirst = vs - row * 0x10000;
    const std::int64_t downLast = vsLast - row * 0x10000;
    if (pastLast < 0 || pastLast > 0xFFFF || (pastFirst >> 8) != (pastLast >> 8) || downLast < 0 || downLast > 0xFFFF ||
        (downFirst >> 8) != (downLast >> 8)) {
        return std::nullopt;
    }
    OneTexelSteps steps;
    steps.top =
        texture.texels + static_cast<std::ptrdiff_t>(AddressTexelOf<kWrapV>(row, texture.height)) * texture.stride;
    steps.bottom =
        texture.texels + static_cast<std::ptrdiff_t>(AddressTexelOf<kWrapV>(row + 1, texture.height)) * texture.stride;
    steps.column = static_cast<std::int32_t>(column);
    steps.fx = static_cast<std::uint32_t>(pastFirst >> 8);
    steps.fy = static_cast<std::uint32_t>(downFirst >> 8);
    steps.inside = column >= 0 && column + count < texture.width;
    return steps;
}

// A span on texel centres: the texture's own row where it lies inside the texture (no copy),
// else its texels one by one through the addressing; null for any other span.
template <bool kWrapU, bool kWrapV>
const std::uint32_t* TexelCentreSpan(const OneTexelSteps& steps, const SamplerTexture& texture, std::uint32_t* out,
                                     std::int32_t count) {
    if (steps.fx != 0 || steps.fy != 0) {
        return nullptr;
    }
    const std::int32_t first = AddressTexelOf<kWrapU>(steps.column, texture.width);
    const bool inside =
        kWrapU ? first + count <= texture.width : steps.column >= 0 && steps.column + count <= texture.width;
    if (inside) {
        return steps.top + first;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = steps.top[AddressTexelOf<kWrapU>(static_cast<std::int64_t>(steps.column) + i, texture.width)];
    }
    return out;
}

} // namespace Orvel
