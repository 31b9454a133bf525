#pragma once

#include <cstdint>
#include <vector>

namespace Orvel {

// The column tables of the smooth stretch's horizontal pass. A row of that pass is a row of
// cells of blue, green, red and alpha; cell j + 1 feeds destination column j.
//
// Shrinking: each source column i (from the first column read) adds into cells columns[i]
// and columns[i] + 1 with weights[2i] and weights[2i + 1]. Enlarging: destination column j
// mixes source columns columns[2j] and columns[2j + 1] with weights[j] and 257 - weights[j].
struct SmoothColumns {
    bool shrink = false;
    std::int32_t sourceCount = 0; // source columns read when shrinking
    std::int32_t width = 0;       // destination columns
    std::int32_t cells = 0;       // cells of a row: width + 4
    std::vector<std::int32_t> columns;
    std::vector<std::uint32_t> weights;
    // Shrinking only: the weight of a column that falls wholly into one cell, which columns
    // do, and each column's two weights spread over four 16-bit lanes each.
    std::uint32_t wholeColumnWeight = 0;
    std::vector<std::uint8_t> wholeColumns;
    std::vector<std::uint16_t> weightLanes;
    // Every cell of a row stays below 65536, so 16-bit cells hold the pass.
    bool fits16 = false;

    std::size_t Stride() const { return static_cast<std::size_t>(cells) * 4; }
};

} // namespace Orvel
