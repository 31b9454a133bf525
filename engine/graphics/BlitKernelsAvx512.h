#pragma once

#include "engine/graphics/BlitRow.h"
#include "engine/graphics/Color.h"
#include "platform/KernelChoice.h"

#include <cstdint>
#include <span>

namespace Orvel {

// The row kernels of BlitKernelsPlain in AVX-512, sixteen pixels at a time (BlitKernelsWide);
// each gives the same words as its plain twin. Call them only where the processor has
// AVX-512 F, BW and DQ (Platform::KernelChoice::Widest() is KernelSet::Avx512).
class BlitKernelsAvx512 {
public:
#if defined(ORVEL_HAS_AVX512_KERNELS)
    static void CompositeRows(std::span<const BlitRow> rows, const Color& tint);
    static void BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint);
    static void AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha);
    static void StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                           std::int32_t count);
    static void StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step, std::int32_t count,
                                std::int32_t readable);
    static void FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha);
#endif
};

} // namespace Orvel
