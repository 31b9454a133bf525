#pragma once

#include "engine/graphics/SmoothColumns.h"

#include <cstdint>

namespace Orvel {

// The smooth stretch's row kernels in SSE2, on 16-bit cells where the tables say they fit.
// Each gives the same values as its twin in SmoothStretchPlain.
class SmoothStretchSse2 {
public:
#if defined(__SSE2__)
    // Shrinking row into 16-bit cells (needs columns.fits16); every cell is written.
    static void ShrinkRow16(const std::uint32_t* row, const SmoothColumns& columns, std::uint16_t* cells);
    // Enlarging row into 16-bit cells 1 to width (needs columns.fits16).
    static void EnlargeRow16(const std::uint32_t* row, const SmoothColumns& columns, std::uint16_t* cells);
    // SmoothStretchPlain::ComposeMixedRow, two pixels at a time.
    template <typename Cell>
    static void ComposeMixedRow(std::uint32_t* out, const Cell* upper, const Cell* lower, std::uint32_t u,
                                std::int32_t width);
#endif
};

} // namespace Orvel
