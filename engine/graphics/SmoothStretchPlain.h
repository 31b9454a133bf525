#pragma once

#include "engine/graphics/SmoothColumns.h"

#include <cstdint>

namespace Orvel {

// The smooth stretch's row kernels in plain C++, on 32-bit cells: the reference the wide
// kernels are checked against, and what runs when the plain kernels are forced.
class SmoothStretchPlain {
public:
    // Horizontal pass of a shrinking row: `row` starts at the first source column read;
    // every cell of the row is written.
    static void ShrinkRow(const std::uint32_t* row, const SmoothColumns& columns, std::uint32_t* cells);
    // Horizontal pass of an enlarging row: `row` starts at source column 0; cells 1 to width
    // are written.
    static void EnlargeRow(const std::uint32_t* row, const SmoothColumns& columns, std::uint32_t* cells);
    // Composes cells 1 to width, each channel a 16.16 value, onto a destination row.
    static void ComposeCells(std::uint32_t* out, const std::uint32_t* cells, std::int32_t width);
    // Mixes two rows of the horizontal pass with weights u and 256 - u and composes the
    // result onto a destination row: cell j + 1 gives pixel j.
    template <typename Cell>
    static void ComposeMixedRow(std::uint32_t* out, const Cell* upper, const Cell* lower, std::uint32_t u,
                                std::int32_t width);
    // One composed pixel: channel values (0 to 255) over the destination word d.
    static std::uint32_t ComposePixel(std::uint32_t d, std::uint32_t blue, std::uint32_t green, std::uint32_t red,
                                      std::uint32_t alpha);
};

} // namespace Orvel
