#pragma once

#include "engine/graphics/TexelOccupancy.h"
#include "platform/KernelChoice.h"

#include <cstdint>

namespace Orvel {

// The per-span work of the software device, split into small kernels that each run over a
// chunk of pixels: sampling a texture, filling the diffuse colour, combining two colour
// arrays as a texture stage does, and blending the result into the target. The pixel
// pipeline of a draw picks one kernel of each kind once, so no pixel loop tests a state.
// Every kernel has a plain form and, where SIMD pays, SSE2 and AVX2 forms that give the same
// bits; tests hold them against each other.

// The most pixels one kernel call handles; spans are cut into chunks of this size.
inline constexpr std::int32_t kSpanChunk = 64;

// A texture as the samplers read it: ARGB texels, power-of-two sides, rows `stride` texels
// apart (at least the width: a texture's own rows are padded).
struct SamplerTexture {
    const std::uint32_t* texels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    // Where the texels hold ink; set only for clamped sampling under a blend that some blank
    // texels leave unchanged (PipelineSettings::blankInks).
    const TexelOccupancy* occupancy = nullptr;
};

// Texel coordinates in 16.16 texels at the first pixel and their steps per pixel.
struct TexelWalk {
    std::int32_t u = 0;
    std::int32_t v = 0;
    std::int32_t du = 0;
    std::int32_t dv = 0;
};

// Colour channels in 16.16 (0..255 in the integer part) and their steps per pixel.
struct ColorWalk {
    std::int32_t a = 0, r = 0, g = 0, b = 0;
    std::int32_t da = 0, dr = 0, dg = 0, db = 0;
};

// Samples `count` pixels and returns where they are: `out`, or, when the span reads one
// texel per pixel along a texture row, that row inside the texture itself (no copy).
using SampleKernel = const std::uint32_t* (*)(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t* out,
                                              std::int32_t count);
using GouraudKernel = void (*)(const ColorWalk& walk, std::uint32_t* out, std::int32_t count);
// out[i] = op(a[i], b[i]) over all four channels.
using CombineKernel = void (*)(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, std::int32_t count);
// Blends source pixels into the target row.
using BlendKernel = void (*)(const std::uint32_t* source, std::uint32_t* target, std::int32_t count);
// Blends source pixels modulated by a constant colour (a tint) into the target row: the
// modulation and the blend in one pass over the texels.
using TintedBlendKernel = void (*)(const std::uint32_t* source, std::uint32_t tint, std::uint32_t* target,
                                   std::int32_t count);
// Samples `count` pixels bilinearly and blends them, modulated by a tint, into the target row:
// a SampleKernel and a TintedBlendKernel in one pass, with no buffer between them. False,
// touching nothing, for a texture it does not take (narrower than two texels).
using SampleTintedBlendKernel = bool (*)(const SamplerTexture& texture, const TexelWalk& walk, std::uint32_t tint,
                                         std::uint32_t* target, std::int32_t count);
// Copies `count` texels in reverse order, out[i] = source[count - 1 - i]: the texel row a
// mirrored sprite drawn one texel a pixel shows left to right.
using ReverseKernel = void (*)(const std::uint32_t* source, std::uint32_t* out, std::int32_t count);
// Blend factors of the generic blend: out[i] = the factor's four channels for source and
// target pixel i.
using FactorKernel = void (*)(const std::uint32_t* source, const std::uint32_t* target, std::uint32_t* out,
                              std::int32_t count);

enum class SampleFilter { Point, Linear };
enum class CombineOp { SelectArg1, SelectArg2, Modulate, Add };
enum class BlendMode { Replace, Alpha, AlphaAdd, Add, Multiply, Multiply2x };

using Platform::KernelSet;

// The widest kernel of each kind up to the set `level` (AVX2 only where the CPU has it: callers
// pass Platform::KernelChoice's set or a narrower one).
SampleKernel ChooseSampleKernel(SampleFilter filter, bool wrapU, bool wrapV, KernelSet level);
GouraudKernel ChooseGouraudKernel(KernelSet level);
CombineKernel ChooseCombineKernel(CombineOp op, KernelSet level);
BlendKernel ChooseBlendKernel(BlendMode mode, KernelSet level);
TintedBlendKernel ChooseTintedBlendKernel(BlendMode mode, KernelSet level);
// The fused bilinear sampling and tinted blend where the set has one (AVX2 and AVX-512, clamped
// across, the alpha-weighted add); null elsewhere, where the draw samples and blends in two steps
// (the fused kernels' plain twin).
SampleTintedBlendKernel ChooseSampleTintedBlendKernel(BlendMode mode, bool wrapU, bool wrapV, KernelSet level);
// The fused bilinear sampling and tinted blend of spans along a texture row that move right by
// at most a texel a pixel (magnified and stretched images, straight; not those at their own size
// with one weight, which the sampler hands over as they are), where the set has one
// (AVX2, which the AVX-512 set runs too; clamped across); null elsewhere. Its kernel returns false
// for any other span, which the two steps then draw. A magnified span goes to that kernel whole,
// at any length; other spans a chunk at a time.
SampleTintedBlendKernel ChooseAlongRowTintedBlendKernel(BlendMode mode, bool wrapU, bool wrapV, KernelSet level);
// The largest step (16.16 texels a pixel) of a magnified span: eight pixels then lie on at most
// two neighbouring texel columns.
inline constexpr std::int32_t kMagnifiedRowStep = 0x10000 / 7;
ReverseKernel ChooseReverseKernel(KernelSet level);
// The factor kernel of a blend factor number (1 zero .. 10 inverse target colour); null for
// any other number.
FactorKernel ChooseFactorKernel(std::uint32_t factor);
// The generic blend: target = saturate(source x source factor + target x target factor).
void BlendWithFactors(const std::uint32_t* source, const std::uint32_t* sourceFactor, const std::uint32_t* targetFactor,
                      std::uint32_t* target, std::int32_t count);
// Colour from the first array and alpha from the second.
void MergeColorAndAlpha(const std::uint32_t* color, const std::uint32_t* alpha, std::uint32_t* out, std::int32_t count);

// x / 255 rounded to nearest for x up to 65535, as every kernel divides.
constexpr std::uint32_t Div255(std::uint32_t x) {
    const std::uint32_t t = x + 128u;
    return (t + (t >> 8)) >> 8;
}

} // namespace Orvel
