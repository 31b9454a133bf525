#pragma once

#include "engine/graphics/DoubleRect.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/SmoothColumns.h"

#include <cstdint>
#include <vector>

namespace Orvel {

class MemoryImage;

// The filtered stretch of a memory image: a box filter over every source pixel where a
// direction shrinks, a mix of two neighbours where it enlarges, as two separable passes.
// The passes run row by row: a row of the horizontal pass is made when the vertical pass
// first needs it, and each finished row of the vertical pass is composed onto the
// destination at once, so only four rows of cells are kept.
class SmoothStretch {
public:
    // The fractional source area of `source` that lands on the destination rectangle `dest`
    // of an image `destPitch` pixels wide.
    SmoothStretch(MemoryImage& source, const DoubleRect& sourceRect, const Rect& dest, std::int32_t destPitch);

    void Draw(std::uint32_t* destPixels);

private:
    struct Scratch;
    static Scratch& ThreadScratch();

    void BuildShrinkColumns();
    void BuildEnlargeColumns();
    // The words of source row gy + r, from column 0.
    const std::uint32_t* SourceRow(std::int32_t r);
    // Row r of the horizontal pass in 32-bit cells.
    void HorizontalRow(std::int32_t r, std::uint32_t* cells);
    // Row r of the horizontal pass in 16-bit cells (the tables say they fit).
    void HorizontalRow16(std::int32_t r, std::uint16_t* cells);
    // The vertical pass where the height shrinks: each source row adds into two rows.
    void ShrinkVertically(std::uint32_t* destPixels);
    // The vertical pass where the height grows: each row mixes two rows of the horizontal pass.
    void EnlargeVertically(std::uint32_t* destPixels);
    template <typename Cell, typename MakeRow>
    void EnlargeVerticallyWith(std::uint32_t* destPixels, Cell* rows, MakeRow makeRow);
    std::uint32_t* DestRow(std::uint32_t* destPixels, std::int32_t row) const;

    MemoryImage& mSource;
    DoubleRect mArea; // the source area asked for
    Rect mDest;
    std::int32_t mDestPitch;
    // The source pixels read: columns gx to gx + cw - 1, rows gy to gy + ch - 1.
    std::int32_t mGx = 0;
    std::int32_t mGy = 0;
    std::int32_t mCw = 0;
    std::int32_t mCh = 0;
    bool mWide = false; // the 16-bit SSE2 kernels run
    Scratch& mScratch;
};

} // namespace Orvel
