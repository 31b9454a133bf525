/*
 * Instantiates the shared BlitKernelsWide templates with Avx2Vector, eight pixels to a register,
 * behind ordinary functions that baseline code can call. The include order matters: an inline
 * function first seen after the target switch is compiled for AVX2, and the linker may keep that
 * copy for baseline callers too. Without ORVEL_HAS_AVX2_KERNELS nothing here is built.
 */
#include "engine/graphics/BlitKernelsAvx2.h"

#if defined(ORVEL_HAS_AVX2_KERNELS)
// Every header for the baseline first: only what follows the target switch is AVX2 code.
#include "engine/graphics/BlitKernelsPlain.h"
#include "engine/graphics/Color.h"

#include <algorithm>
#include <cstdint>
#include <immintrin.h>
#include <span>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "engine/graphics/Avx2Vector.h"
#include "engine/graphics/BlitKernelsWide.h"

namespace Orvel {

// Like the methods below, this needs a processor with AVX2, since the instructions fault
// elsewhere; BlitKernels asks KernelChoice::Avx2() before calling.
void BlitKernelsAvx2::CompositeRows(std::span<const BlitRow> rows, const Color& tint) {
    BlitKernelsWide<Avx2Vector>::CompositeRows(rows, tint);
}

void BlitKernelsAvx2::BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint) {
    BlitKernelsWide<Avx2Vector>::BlendOntoOpaqueRows(rows, tint);
}

void BlitKernelsAvx2::AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha) {
    BlitKernelsWide<Avx2Vector>::AddRows(rows, tint, sourceHasAlpha);
}

void BlitKernelsAvx2::StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                                 std::int32_t count) {
    BlitKernelsWide<Avx2Vector>::StretchRow(out, row, columns, count);
}

void BlitKernelsAvx2::StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step,
                                      std::int32_t count, std::int32_t readable) {
    BlitKernelsWide<Avx2Vector>::StretchRowEvery(out, row, step, count, readable);
}

void BlitKernelsAvx2::FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha) {
    BlitKernelsWide<Avx2Vector>::FillRow(out, count, colour, alpha);
}

} // namespace Orvel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
