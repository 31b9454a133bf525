#pragma once

#include "platform/KernelChoice.h"

#include <cstddef>
#include <cstdint>

namespace Orvel {

// The blended run of the textured fills: each 0xAARRGGBB sample onto its pixel. An alpha of 8
// or less leaves the pixel, 240 or more stores the sample opaque, anything between blends. The
// policy says how for one destination format:
//   using Pixel;                                           the destination word
//   static Pixel Opaque(std::uint32_t sample);
//   static Pixel Blend(std::uint32_t sample, std::uint32_t alpha, Pixel dest);
//   static constexpr std::size_t kLanes;                   pixels of one wide step, 1 for none
//   static void BlendLanes(const std::uint32_t*, Pixel*);  kLanes pixels, as Blend/Opaque would
// BlendTexelRunPlain is the reference; BlendTexelRun gives the same pixels, kLanes at a time
// unless the plain kernels are forced (Platform::KernelChoice).
template <class Policy>
inline void BlendTexelRunPlain(const std::uint32_t* samples, typename Policy::Pixel* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t sample = samples[i];
        const std::uint32_t alpha = sample >> 24;
        if (alpha <= 8u) {
            continue;
        }
        dst[i] = alpha >= 240u ? Policy::Opaque(sample) : Policy::Blend(sample, alpha, dst[i]);
    }
}

template <class Policy>
inline void BlendTexelRun(const std::uint32_t* samples, typename Policy::Pixel* dst, std::size_t count) {
    std::size_t i = 0;
    if constexpr (Policy::kLanes > 1) {
        const bool wide = count >= Policy::kLanes && !Platform::KernelChoice::Plain();
        for (; wide && i + Policy::kLanes <= count; i += Policy::kLanes) {
            Policy::BlendLanes(samples + i, dst + i);
        }
    }
    BlendTexelRunPlain<Policy>(samples + i, dst + i, count - i);
}

} // namespace Orvel
