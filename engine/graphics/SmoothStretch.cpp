/*
 * Resamples a fractional area of a picture to the size of a destination rectangle and composes the
 * result onto the pixels there. The constructor turns the area into whole source columns and rows;
 * Draw then builds the column tables, sizes the buffers from them, picks 16-bit or 32-bit cells
 * and starts the vertical pass, which asks for horizontal rows as it goes. Width and height choose
 * between shrinking and enlarging independently. Tables and buffers belong to the thread and not
 * to the object, so one Draw must finish before another starts on the same scratch.
 */
#include "engine/graphics/SmoothStretch.h"

#include "engine/graphics/BlitKernels.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/SmoothStretchAvx2.h"
#include "engine/graphics/SmoothStretchPlain.h"
#include "engine/graphics/SmoothStretchSse2.h"
#include "platform/KernelChoice.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

// Rows of cells and the column tables, kept between calls so that a stretch allocates only
// when it needs more room than any before it on this thread.
struct SmoothStretch::Scratch {
    // ShrinkVertically reads its input from the first row and sums into the third and fourth;
    // EnlargeVertically caches in the first two.
    std::vector<std::uint32_t> rows;   // two rows of the horizontal pass, two of the vertical
    std::vector<std::uint16_t> rows16; // two 16-bit rows of the horizontal pass
    std::vector<std::uint16_t> sums;   // one 16-bit row widened into 32-bit cells
    std::vector<std::uint32_t> paletteRow;
    SmoothColumns columns;
};

// The constructor keeps this reference, so Draw works in the scratch of the thread that
// constructed the object.
SmoothStretch::Scratch& SmoothStretch::ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

SmoothStretch::SmoothStretch(MemoryImage& source, const DoubleRect& sourceRect, const Rect& dest,
                             std::int32_t destPitch)
    : mSource(source), mArea(sourceRect), mDest(dest), mDestPitch(destPitch), mScratch(ThreadScratch()) {
    mGx = static_cast<std::int32_t>(std::floor(mArea.mX));
    mGy = static_cast<std::int32_t>(std::floor(mArea.mY));
    // The fraction cut off the start is added back before rounding up, so a partly covered last
    // column is read too: x 2.5 and width 3.2 give start 2 and ceil(0.5 + 3.2) = 4, columns 2 to
    // 5.
    mCw = static_cast<std::int32_t>(std::ceil(mArea.mX - mGx + mArea.mWidth));
    mCh = static_cast<std::int32_t>(std::ceil(mArea.mY - mGy + mArea.mHeight));
    mGx = std::max(mGx, 0);
    mGy = std::max(mGy, 0);
    // An area that starts at or beyond the picture's end leaves a count of zero or less, which
    // Draw takes as nothing to do.
    mCw = std::min(mCw, source.mWidth - mGx);
    mCh = std::min(mCh, source.mHeight - mGy);
}

void SmoothStretch::Draw(std::uint32_t* destPixels) {
    if (mCw < 1 || mCh < 1) {
        return;
    }
    SmoothColumns& columns = mScratch.columns;
    columns.width = mDest.mWidth;
    // Cells 1 to width become pixels. Cell 0 and those after width catch what source columns spill
    // over the edges.
    columns.cells = mDest.mWidth + 4;
    columns.shrink = mDest.mWidth <= mArea.mWidth;
    if (columns.shrink) {
        BuildShrinkColumns();
    } else {
        BuildEnlargeColumns();
    }
    const std::size_t stride = columns.Stride();
    mScratch.rows.resize(stride * 4);
    mScratch.rows16.resize(stride * 2 + 8);
    mScratch.sums.resize(stride + 8);
    if (mSource.IsPalettized()) {
        // SourceRow fills as many words as this vector holds, so the size must be exactly this
        // source's width: a longer one left from an earlier picture would read indices past the
        // row.
        mScratch.paletteRow.resize(static_cast<std::size_t>(mSource.mWidth));
    }
    // Has to follow the table building, which sets fits16, and precede the vertical pass, which
    // picks its cell type by it.
    mWide = columns.fits16 && BlitKernels::Wide();
    if (mDest.mHeight <= mArea.mHeight) {
        ShrinkVertically(destPixels);
    } else {
        EnlargeVertically(destPixels);
    }
}

void SmoothStretch::BuildShrinkColumns() {
    SmoothColumns& table = mScratch.columns;
    // Destination columns per source column, at most 1 here, so a source column touches no more
    // than two cells.
    const double l = table.width / mArea.mWidth;
    // Where the first column read begins, counted in cells; the 1 skips the margin cell. With area
    // x 2.5 and l 0.5, k is 0.75: column 2 puts weight 64 into cell 0, outside the picture, and 64
    // into cell 1.
    const double k = (mGx - mArea.mX) * l + 1;
    const auto count = static_cast<std::size_t>(mCw);
    table.sourceCount = mCw;
    table.columns.resize(count);
    table.weights.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const double position = l * static_cast<double>(i) + k;
        const auto a = static_cast<std::int32_t>(position);
        const auto b = static_cast<std::int32_t>(position + l);
        std::uint32_t weightA;
        std::uint32_t weightB = 0;
        if (a == b) {
            // At l = 0.5 this is 128.5 cut to 128, so two such columns give their cell a total
            // weight of 256.
            weightA = static_cast<std::uint32_t>(l * 257);
        } else {
            weightA = static_cast<std::uint32_t>((b - position) * 257);
            weightB = static_cast<std::uint32_t>((position + l - b) * 257);
        }
        // Cell a + 1 stays inside the row.
        table.columns[i] = std::clamp(a, 0, table.cells - 2);
        table.weights[i * 2] = weightA;
        table.weights[i * 2 + 1] = weightB;
    }
    // The lanes of the wide kernel: weight a for cell a, weight b for cell a + 1.
    table.wholeColumnWeight = static_cast<std::uint32_t>(l * 257);
    table.wholeColumns.resize(count);
    table.weightLanes.resize(count * 8);
    for (std::size_t i = 0; i < count; ++i) {
        // Compares weights instead of a and b, so a column that ends exactly on a cell's edge
        // counts as well: from 1.5 to 2 at l = 0.5 the weights are 128 and 0.
        table.wholeColumns[i] = table.weights[i * 2 + 1] == 0 && table.weights[i * 2] == table.wholeColumnWeight;
        std::fill_n(table.weightLanes.begin() + static_cast<std::ptrdiff_t>(i * 8), 4,
                    static_cast<std::uint16_t>(table.weights[i * 2]));
        std::fill_n(table.weightLanes.begin() + static_cast<std::ptrdiff_t>(i * 8 + 4), 4,
                    static_cast<std::uint16_t>(table.weights[i * 2 + 1]));
    }
    // Cell numbers rise with i, so the last one tells whether columns may have been clamped
    // together into cell width + 2. Otherwise a cell gathers at most 257 of weight, and 255 * 257
    // = 65535 just fits 16 bits. Draw has made sure that there is at least one column.
    table.fits16 = table.columns.back() <= table.width + 1;
}

void SmoothStretch::BuildEnlargeColumns() {
    SmoothColumns& table = mScratch.columns;
    const std::int32_t width = table.width;
    // Puts the first destination column on the area's start and the last one on start + width - 1:
    // 3 columns stretched to 5 step by 0.5. A single column is handled apart because width - 1
    // would be 0.
    const double step = width == 1 ? mArea.mWidth / width : (mArea.mWidth - 1) / (width - 1);
    const std::int32_t lastColumn = mSource.mWidth - 1;
    table.sourceCount = 0;
    table.columns.resize(static_cast<std::size_t>(width) * 2);
    table.weights.resize(static_cast<std::size_t>(width));
    table.fits16 = true;
    for (std::int32_t i = 1; i <= width; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        const double j = (i - 1) * step + mArea.mX;
        const auto whole = static_cast<std::int32_t>(j);
        // The right-hand neighbour of the last column is the last column itself.
        table.columns[at * 2] = std::clamp(whole, 0, lastColumn);
        table.columns[at * 2 + 1] = std::clamp(whole + 1, 0, lastColumn);
        // The left neighbour's share: j = 1.5 gives 128 and leaves 129 for the right one; a whole
        // j gives 257 and leaves 0.
        table.weights[at] = static_cast<std::uint32_t>((1 - (j - whole)) * 257);
        // A j below 0 truncates towards 0 and gives a larger weight, 385 for j = -0.5; one such
        // column sends the whole stretch to 32-bit cells.
        table.fits16 = table.fits16 && table.weights[at] <= 257;
    }
}

// For a palettized source the result points into the shared paletteRow, so it must be used up
// before the next call overwrites it.
const std::uint32_t* SmoothStretch::SourceRow(std::int32_t r) {
    const std::int32_t rowStart = (mGy + r) * mSource.mWidth;
    if (!mSource.IsPalettized()) {
        return mSource.GetPixels() + rowStart;
    }
    const std::uint32_t* const palette = mSource.mPalette.get();
    const std::uint8_t* const indices = mSource.mPaletteIndices.get() + rowStart;
    std::vector<std::uint32_t>& row = mScratch.paletteRow;
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = palette[indices[i]];
    }
    return row.data();
}

void SmoothStretch::HorizontalRow(std::int32_t r, std::uint32_t* cells) {
    const SmoothColumns& columns = mScratch.columns;
    if (mWide) {
        // The 16-bit row widened: cells 0 to cells - 1 when shrinking, 1 to width otherwise.
        std::uint16_t* const narrow = mScratch.sums.data();
        // Reached from ShrinkVertically, whose sums need 32-bit cells; the enlarging pass takes
        // the 16-bit rows directly.
        HorizontalRow16(r, narrow);
        const std::size_t first = columns.shrink ? 0 : 4;
        const std::size_t end = columns.shrink ? columns.Stride() : static_cast<std::size_t>(columns.width + 1) * 4;
        std::copy(narrow + first, narrow + end, cells + first);
        return;
    }
    const std::uint32_t* const row = SourceRow(r);
    // Shrink tables count columns from mGx, so the row pointer moves there; enlarge tables hold
    // columns counted from the picture's left edge.
    if (columns.shrink) {
        SmoothStretchPlain::ShrinkRow(row + mGx, columns, cells);
    } else {
        SmoothStretchPlain::EnlargeRow(row, columns, cells);
    }
}

// Both callers come here only with mWide set; without SSE2 the body is empty and cells stay as
// they were.
void SmoothStretch::HorizontalRow16([[maybe_unused]] std::int32_t r, [[maybe_unused]] std::uint16_t* cells) {
#if defined(__SSE2__)
    const SmoothColumns& columns = mScratch.columns;
    const std::uint32_t* const row = SourceRow(r);
    if (columns.shrink) {
        SmoothStretchSse2::ShrinkRow16(row + mGx, columns, cells);
    } else {
        SmoothStretchSse2::EnlargeRow16(row, columns, cells);
    }
#endif
}

// destPixels is the start of the whole image and the pitch is in pixels. Nothing is clipped here,
// so the destination rectangle must lie inside the image.
std::uint32_t* SmoothStretch::DestRow(std::uint32_t* destPixels, std::int32_t row) const {
    return destPixels + (mDest.mY + row) * mDestPitch + mDest.mX;
}

// Each source row adds into vertical rows a and b = a or a + 1, which never go back: rows
// below a are finished and composed (vertical row i onto destination row i - 1).
void SmoothStretch::ShrinkVertically(std::uint32_t* destPixels) {
    const std::int32_t width = mDest.mWidth;
    const std::int32_t height = mDest.mHeight;
    const std::size_t stride = mScratch.columns.Stride();
    std::uint32_t* const in = mScratch.rows.data();
    // sums[0] gathers vertical row base and sums[1] row base + 1; the loop keeps this true by
    // swapping the pointers whenever base advances.
    std::uint32_t* sums[2] = {mScratch.rows.data() + 2 * stride, mScratch.rows.data() + 3 * stride};
    auto compose = [&](std::int32_t row, const std::uint32_t* cells) {
        // Row 0 and the rows after height are margins, like the outer cells of a row, and are
        // dropped.
        if (row >= 1 && row <= height) {
            SmoothStretchPlain::ComposeCells(DestRow(destPixels, row - 1), cells, width);
        }
    };
    const double l = height / mArea.mHeight;
    const double k = (mGy - mArea.mY) * l + 1;
    const std::int32_t lastRow = height + 3;
    const std::size_t first = 4;
    const std::size_t last = static_cast<std::size_t>(width + 1) * 4;
    std::int32_t base = -1;
    for (std::int32_t r = 0; r < mCh; ++r) {
        const double position = l * r + k;
        const auto a = static_cast<std::int32_t>(std::floor(position));
        const auto b = static_cast<std::int32_t>(std::floor(position + l));
        const std::int32_t rowA = std::clamp(a, 0, lastRow);
        const std::int32_t rowB = std::clamp(b, 0, lastRow);
        if (base < 0) {
            base = rowA;
            std::fill_n(sums[0], stride, 0u);
            std::fill_n(sums[1], stride, 0u);
        }
        // Positions only grow, so no later source row adds to a row below rowA. After the swap the
        // new second row must be cleared, as it still holds the sums just composed.
        while (base < rowA) {
            compose(base, sums[0]);
            std::swap(sums[0], sums[1]);
            std::fill_n(sums[1], stride, 0u);
            ++base;
        }
        HorizontalRow(r, in);
        auto addRow = [&](std::int32_t target, std::uint32_t weight) {
            std::uint32_t* const out = sums[std::min(target - base, 1)];
            for (std::size_t c = first; c < last; ++c) {
                out[c] += in[c] * weight;
            }
        };
        // Halving the height gives l = 0.5: source row 0 lies inside row 1 with weight 128, and
        // source row 1, from 1.5 to 2, adds 128 there and 0 to row 2, a total of 256.
        if (a == b) {
            addRow(rowA, static_cast<std::uint32_t>(l * 256));
        } else {
            addRow(rowA, static_cast<std::uint32_t>((b - position) * 256));
            addRow(rowB, static_cast<std::uint32_t>((position + l - b) * 256));
        }
    }
    // The loop composes a row only when a later one pushes it out, so the last two are still
    // waiting here.
    compose(base, sums[0]);
    compose(base + 1, sums[1]);
}

void SmoothStretch::EnlargeVertically(std::uint32_t* destPixels) {
    if (mWide) {
        EnlargeVerticallyWith(destPixels, mScratch.rows16.data(),
                              [&](std::int32_t r, std::uint16_t* cells) { HorizontalRow16(r, cells); });
    } else {
        EnlargeVerticallyWith(destPixels, mScratch.rows.data(),
                              [&](std::int32_t r, std::uint32_t* cells) { HorizontalRow(r, cells); });
    }
}

// Each vertical row mixes two neighbouring rows of the horizontal pass, the last one
// standing in for the row after it; the two rows last made are kept.
template <typename Cell, typename MakeRow>
void SmoothStretch::EnlargeVerticallyWith(std::uint32_t* destPixels, Cell* rows, MakeRow makeRow) {
    const std::int32_t height = mDest.mHeight;
    const std::size_t stride = mScratch.columns.Stride();
    Cell* const slots[2] = {rows, rows + stride};
    std::int32_t cached[2] = {-1, -1};
    // Returns row r from the cache or makes it in the slot that does not hold keep. Moving from
    // rows 0 and 1 to 1 and 2 finds row 1 and overwrites row 0.
    auto slotOf = [&](std::int32_t r, std::int32_t keep) {
        for (int slot = 0; slot < 2; ++slot) {
            if (cached[slot] == r) {
                return slots[slot];
            }
        }
        const int slot = cached[0] == keep ? 1 : 0;
        makeRow(r, slots[slot]);
        cached[slot] = r;
        return slots[slot];
    };
    const double th = mArea.mHeight;
    const double step = height == 1 ? th / height : (th - 1) / (height - 1);
    // Rows are counted from mGy here, so only the fraction of the area's y remains.
    const double start = mArea.mY - static_cast<std::int32_t>(mArea.mY);
    for (std::int32_t i = 1; i <= height; ++i) {
        const double t = (i - 1) * step + start;
        const std::int32_t r = std::clamp(static_cast<std::int32_t>(t), 0, mCh - 1);
        // The upper row's share of 256: t = 1.25 gives 192 and leaves 64 for the lower row. A t
        // below 0 gives more than 256, which the AVX2 kernel passes on to the SSE2 one.
        const auto u = static_cast<std::uint32_t>((1 - (t - static_cast<std::int32_t>(t))) * 256);
        const Cell* const upper = slotOf(r, -1);
        // Passing r as keep stops this call from overwriting the row that upper points to.
        const Cell* const lower = slotOf(std::min(r + 1, mCh - 1), r);
        std::uint32_t* const out = DestRow(destPixels, i - 1);
#if defined(ORVEL_HAS_AVX2_KERNELS)
        // The AVX2 kernel takes 16-bit cells only, so the call must not be compiled for 32-bit
        // ones; those go on to the SSE2 or plain kernel.
        if constexpr (sizeof(Cell) == 2) {
            if (Platform::KernelChoice::Avx2()) {
                SmoothStretchAvx2::ComposeMixedRow16(out, upper, lower, u, mDest.mWidth);
                continue;
            }
        }
#endif
#if defined(__SSE2__)
        if (BlitKernels::Wide()) {
            SmoothStretchSse2::ComposeMixedRow(out, upper, lower, u, mDest.mWidth);
            continue;
        }
#endif
        SmoothStretchPlain::ComposeMixedRow(out, upper, lower, u, mDest.mWidth);
    }
}

} // namespace Orvel
