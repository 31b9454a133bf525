#include "engine/graphics/BlitKernelsAvx512.h"

#if defined(ORVEL_HAS_AVX512_KERNELS)
// Every header for the baseline first: only what follows the target switch is AVX-512 code.
#include "engine/graphics/BlitKernelsPlain.h"
#include "engine/graphics/Color.h"

#include <algorithm>
#include <cstdint>
#include <immintrin.h>
#include <span>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512dq"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512dq")
// GCC 12's AVX-512 intrinsics start their results from _mm512_undefined_epi32(), which it then
// reports as (maybe) used uninitialised: a false positive of the compiler's own header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include "engine/graphics/Avx512Vector.h"
#include "engine/graphics/BlitKernelsWide.h"

namespace Orvel {

void BlitKernelsAvx512::CompositeRows(std::span<const BlitRow> rows, const Color& tint) {
    BlitKernelsWide<Avx512Vector>::CompositeRows(rows, tint);
}

void BlitKernelsAvx512::BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint) {
    BlitKernelsWide<Avx512Vector>::BlendOntoOpaqueRows(rows, tint);
}

void BlitKernelsAvx512::AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha) {
    BlitKernelsWide<Avx512Vector>::AddRows(rows, tint, sourceHasAlpha);
}

void BlitKernelsAvx512::StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                                   std::int32_t count) {
    BlitKernelsWide<Avx512Vector>::StretchRow(out, row, columns, count);
}

void BlitKernelsAvx512::StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step,
                                        std::int32_t count, std::int32_t readable) {
    BlitKernelsWide<Avx512Vector>::StretchRowEvery(out, row, step, count, readable);
}

void BlitKernelsAvx512::FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha) {
    BlitKernelsWide<Avx512Vector>::FillRow(out, count, colour, alpha);
}

} // namespace Orvel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif
