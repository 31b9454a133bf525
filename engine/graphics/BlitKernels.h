#pragma once

#include "engine/graphics/Color.h"

#include <cstdint>

namespace Orvel {

// The blit row kernels that run: the SSE2 ones, or their plain twins where SSE2 is missing
// or the plain kernels are forced (Platform::KernelChoice). Arguments as BlitKernelsPlain.
class BlitKernels {
public:
    static void CompositeRow(std::uint32_t* out, const std::uint32_t* source, std::int32_t count, const Color& tint);
    static void AddRow(std::uint32_t* out, const std::uint32_t* source, std::int32_t count, const Color& tint,
                       bool sourceHasAlpha);
    static void StretchRow(std::uint32_t* out, const std::uint32_t* row, const std::int32_t* columns,
                           std::int32_t count);
    // True when the SSE2 kernels run.
    [[nodiscard]] static bool Wide();
};

} // namespace Orvel
