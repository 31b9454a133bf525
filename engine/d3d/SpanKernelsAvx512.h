#pragma once

#include "engine/d3d/SpanKernels.h"
#include "platform/KernelChoice.h"

#include <cstdint>

namespace Orvel {

#if defined(ORVEL_HAS_AVX512_KERNELS)
// The along-row bilinear span (a stretched image's) in AVX-512, sixteen pixels a step: for a
// span that stays on one pair of texture rows with one weight down, moves right by less than a
// texel a pixel without wrapping across, over a texture at least 32 texels wide. Its samples
// are the AVX2 and plain forms' bits. Call it only where the processor has AVX-512 F and BW
// (Platform::KernelChoice).
const std::uint32_t* SampleLinearAlongRowAvx512(const SamplerTexture& texture, const TexelWalk& walk,
                                                std::uint32_t* out, std::int32_t count, bool wrapV);

// The bilinear sampler (clamped across) and the tinted blend `mode` in one AVX-512 pass, sixteen
// pixels a step with no buffer between them; its pixels are those of the plain sampler followed
// by the plain tinted blend. Null for the blends it has no form for (all but the alpha-weighted
// add, the menus' glows). Call it only where the processor has AVX-512 F, BW and DQ.
SampleTintedBlendKernel ChooseSampleTintedBlendKernelAvx512(BlendMode mode, bool wrapV);
#endif

} // namespace Orvel
