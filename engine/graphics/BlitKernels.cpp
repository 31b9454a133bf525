/*
 * Routes each row operation to one implementation: the guards decide which SIMD branches are
 * built, and Platform::KernelChoice picks among those at run time. Each method tests the widest
 * set first and ends in the plain kernel, which is built unconditionally. Nothing is remembered
 * between calls, and the arguments go through unchanged. The ladder is repeated in all six
 * operations, so a further instruction set needs its branch in each.
 */
#include "engine/graphics/BlitKernels.h"

#include "engine/graphics/BlitKernelsAvx2.h"
#include "engine/graphics/BlitKernelsAvx512.h"
#include "engine/graphics/BlitKernelsPlain.h"
#include "engine/graphics/BlitKernelsSse2.h"
#include "platform/KernelChoice.h"

namespace Orvel {

// Only a forced plain choice turns this off; it does not tell the SIMD levels apart, because the
// ladders ask it last, after the AVX tests. A build without SSE2 answers false whatever
// KernelChoice holds.
bool BlitKernels::Wide() {
#if defined(__SSE2__)
    return !Platform::KernelChoice::Plain();
#else
    return false;
#endif
}

void BlitKernels::CompositeRows(std::span<const BlitRow> rows, const Color& tint) {
#if defined(ORVEL_HAS_AVX512_KERNELS)
    // The first test that holds handles the whole batch and returns, so a narrower set placed
    // above this one would win wherever both are allowed.
    if (Platform::KernelChoice::Avx512()) {
        BlitKernelsAvx512::CompositeRows(rows, tint);
        return;
    }
#endif
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (Platform::KernelChoice::Avx2()) {
        BlitKernelsAvx2::CompositeRows(rows, tint);
        return;
    }
#endif
#if defined(__SSE2__)
    if (Wide()) {
        BlitKernelsSse2::CompositeRows(rows, tint);
        return;
    }
#endif
    // Reached when no SIMD branch was built or none was chosen.
    BlitKernelsPlain::CompositeRows(rows, tint);
}

void BlitKernels::BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint) {
#if defined(ORVEL_HAS_AVX512_KERNELS)
    if (Platform::KernelChoice::Avx512()) {
        BlitKernelsAvx512::BlendOntoOpaqueRows(rows, tint);
        return;
    }
#endif
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (Platform::KernelChoice::Avx2()) {
        BlitKernelsAvx2::BlendOntoOpaqueRows(rows, tint);
        return;
    }
#endif
#if defined(__SSE2__)
    if (Wide()) {
        BlitKernelsSse2::BlendOntoOpaqueRows(rows, tint);
        return;
    }
#endif
    BlitKernelsPlain::BlendOntoOpaqueRows(rows, tint);
}

// sourceHasAlpha selects whether the amounts added are scaled by the source alpha. In the plain
// kernel a pixel of alpha 0 is skipped with either value.
void BlitKernels::AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha) {
#if defined(ORVEL_HAS_AVX512_KERNELS)
    if (Platform::KernelChoice::Avx512()) {
        BlitKernelsAvx512::AddRows(rows, tint, sourceHasAlpha);
        return;
    }
#endif
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (Platform::KernelChoice::Avx2()) {
        BlitKernelsAvx2::AddRows(rows, tint, sourceHasAlpha);
        return;
    }
#endif
#if defined(__SSE2__)
    if (Wide()) {
        BlitKernelsSse2::AddRows(rows, tint, sourceHasAlpha);
        return;
    }
#endif
    BlitKernelsPlain::AddRows(rows, tint, sourceHasAlpha);
}

// columns gives, for each output pixel, the index of its sample in row. The indexes are not
// checked here, so the caller keeps them inside the row.
void BlitKernels::StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                             std::int32_t count) {
#if defined(ORVEL_HAS_AVX512_KERNELS)
    if (Platform::KernelChoice::Avx512()) {
        BlitKernelsAvx512::StretchRow(out, row, columns, count);
        return;
    }
#endif
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (Platform::KernelChoice::Avx2()) {
        BlitKernelsAvx2::StretchRow(out, row, columns, count);
        return;
    }
#endif
#if defined(__SSE2__)
    if (Wide()) {
        BlitKernelsSse2::StretchRow(out, row, columns, count);
        return;
    }
#endif
    BlitKernelsPlain::StretchRow(out, row, columns, count);
}

// readable is there for the wide kernels; the plain one samples only row[i * step] and ignores it.
void BlitKernels::StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step, std::int32_t count,
                                  std::int32_t readable) {
#if defined(ORVEL_HAS_AVX512_KERNELS)
    if (Platform::KernelChoice::Avx512()) {
        BlitKernelsAvx512::StretchRowEvery(out, row, step, count, readable);
        return;
    }
#endif
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (Platform::KernelChoice::Avx2()) {
        BlitKernelsAvx2::StretchRowEvery(out, row, step, count, readable);
        return;
    }
#endif
#if defined(__SSE2__)
    if (Wide()) {
        BlitKernelsSse2::StretchRowEvery(out, row, step, count, readable);
        return;
    }
#endif
    BlitKernelsPlain::StretchRowEvery(out, row, step, count, readable);
}

// The blend weight is the separate alpha argument, which the plain kernel uses instead of the top
// byte of colour.
void BlitKernels::FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha) {
#if defined(ORVEL_HAS_AVX512_KERNELS)
    if (Platform::KernelChoice::Avx512()) {
        BlitKernelsAvx512::FillRow(out, count, colour, alpha);
        return;
    }
#endif
#if defined(ORVEL_HAS_AVX2_KERNELS)
    if (Platform::KernelChoice::Avx2()) {
        BlitKernelsAvx2::FillRow(out, count, colour, alpha);
        return;
    }
#endif
#if defined(__SSE2__)
    if (Wide()) {
        BlitKernelsSse2::FillRow(out, count, colour, alpha);
        return;
    }
#endif
    BlitKernelsPlain::FillRow(out, count, colour, alpha);
}

} // namespace Orvel
