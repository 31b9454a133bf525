#pragma once

#include "engine/graphics/BlitRow.h"
#include "engine/graphics/Color.h"

#include <cstdint>
#include <span>

namespace Orvel {

// The blit row kernels that run: the AVX2 ones where the processor has AVX2, else the SSE2
// ones, else their plain twins, unless Platform::KernelChoice narrows the set. Arguments as
// BlitKernelsPlain.
class BlitKernels {
public:
    static void CompositeRows(std::span<const BlitRow> rows, const Color& tint);
    static void BlendOntoOpaqueRows(std::span<const BlitRow> rows, const Color& tint);
    static void AddRows(std::span<const BlitRow> rows, const Color& tint, bool sourceHasAlpha);
    static void StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                           std::int32_t count);
    static void StretchRowEvery(std::uint32_t* out, const std::uint32_t* row, std::int32_t step, std::int32_t count,
                                std::int32_t readable);
    static void FillRow(std::uint32_t* out, std::int32_t count, std::uint32_t colour, std::uint32_t alpha);
    // True when the SIMD kernels (SSE2 or AVX2) run.
    [[nodiscard]] static bool Wide();
};

} // namespace Orvel
