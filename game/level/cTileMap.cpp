/*
 * Covers a rectangle with equal cells and converts between points, cell indices and cell centres.
 * Init refuses unusable sizes, builds the cells row by row and numbers them through
 * ResetSearchState. Two kinds of lookup exist: ColumnOf and RowOf pull outside points to the edge,
 * while CellAt can give null for them. The cells also carry path search state, and a stamp lets
 * BeginSearch outdate it without visiting them.
 */
#include "game/level/cTileMap.h"

#include <cmath>

namespace Orvel {

namespace {

// Offsets beyond this cannot name a cell of an accepted grid, and would overflow the rounding.
constexpr float kMaxOffset = 1.0e9f;

// Rounds to the nearest whole number, so callers first rule out NaN and offsets too large for 32
// bits.
std::int32_t RoundedOffset(float value, float origin) {
    return static_cast<std::int32_t>(std::lrintf(value - origin));
}

} // namespace

std::string cTileMap::RejectReason(std::int32_t sizeX, std::int32_t sizeY, std::int32_t cellWidth,
                                   std::int32_t cellHeight, float originX, float originY) {
    if (sizeX <= 0 || sizeY <= 0)
        return "the map size " + std::to_string(sizeX) + " x " + std::to_string(sizeY) + " is not positive";
    if (cellWidth <= 0 || cellHeight <= 0)
        return "the cell size " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight) + " is not positive";
    if (!std::isfinite(originX) || !std::isfinite(originY) || std::fabs(originX) > kMaxOffset ||
        std::fabs(originY) > kMaxOffset)
        return "the corner is not a usable number";
    // Rounds up, so a partial cell at the far edge counts: 101 wide with cells of 20 gives 6
    // columns. 64 bits keep the sum and the product from overflowing.
    const std::int64_t columns = (static_cast<std::int64_t>(sizeX) + cellWidth - 1) / cellWidth;
    const std::int64_t rows = (static_cast<std::int64_t>(sizeY) + cellHeight - 1) / cellHeight;
    if (columns * rows > kMaxCells)
        return "the grid of " + std::to_string(columns) + " x " + std::to_string(rows) + " cells is larger than " +
               std::to_string(kMaxCells);
    return "";
}

bool cTileMap::Init(std::int32_t sizeX, std::int32_t sizeY, std::int32_t cellWidth, std::int32_t cellHeight,
                    float originX, float originY) {
    FreeCells();
    if (!RejectReason(sizeX, sizeY, cellWidth, cellHeight, originX, originY).empty()) {
        // With no columns and rows a refused map answers null from every CellAt.
        mSizeX = mSizeY = mCellWidth = mCellHeight = mColumns = mRows = 0;
        return false;
    }
    mOriginX = originX;
    mOriginY = originY;
    mSizeX = sizeX;
    mSizeY = sizeY;
    mCellWidth = cellWidth;
    mCellHeight = cellHeight;
    mColumns = sizeX / cellWidth + (sizeX % cellWidth != 0 ? 1 : 0);
    mRows = sizeY / cellHeight + (sizeY % cellHeight != 0 ? 1 : 0);
    mCells.assign(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows), cTileCell{});
    ResetSearchState();
    return true;
}

// Init needs this for the column and row of each cell too. The blocked marks and costs are left
// alone.
void cTileMap::ResetSearchState() {
    std::size_t index = 0;
    for (std::int32_t row = 0; row < mRows; ++row) {
        for (std::int32_t column = 0; column < mColumns; ++column, ++index) {
            cTileCell& cell = mCells[index];
            cell.column = column;
            cell.row = row;
            cell.listFlags = 0;
            cell.parent = nullptr;
            cell.searchStamp = mSearchStamp;
        }
    }
}

void cTileMap::BeginSearch() {
    // After the stamp wraps, a cell could carry the new value from long ago.
    if (++mSearchStamp == 0)
        ResetSearchState();
}

void cTileMap::FreeCells() {
    mCells.clear();
    mCells.shrink_to_fit();
}

// NaN fails the comparison with origin and gives 0. With origin 0, size 100 and cells of 20, the
// value 100 divides to 5 and is held to 4. The count test also keeps a refused map's cell size of
// 0 out of the division.
std::int32_t cTileMap::ClampedIndex(float value, float origin, std::int32_t size, std::int32_t cellSize,
                                    std::int32_t count) {
    if (count <= 0 || !(value >= origin))
        return 0;
    if (value > origin + static_cast<float>(size))
        return count - 1;
    // The far edge itself divides to count when size is a multiple of the cell size.
    const std::int32_t index = RoundedOffset(value, origin) / cellSize;
    return index < count ? index : count - 1;
}

// Gives -1 for NaN and for indices outside the grid. The offset is rounded before the division, so
// with cells of 20 an offset of 19.6 falls in cell 1. Division drops the fraction towards zero:
// -15 still gives 0, while -20 gives -1.
std::int32_t cTileMap::TruncatedIndex(float value, float origin, std::int32_t cellSize, std::int32_t count) {
    const float offset = value - origin;
    if (count <= 0 || !(std::fabs(offset) <= kMaxOffset))
        return -1;
    const std::int32_t index = RoundedOffset(value, origin) / cellSize;
    return index >= 0 && index < count ? index : -1;
}

std::int32_t cTileMap::ColumnOf(float x) const {
    return ClampedIndex(x, mOriginX, mSizeX, mCellWidth, mColumns);
}

std::int32_t cTileMap::RowOf(float y) const {
    return ClampedIndex(y, mOriginY, mSizeY, mCellHeight, mRows);
}

const cTileCell* cTileMap::CellAt(FloatPoint point) const {
    const std::int32_t column = TruncatedIndex(point.x, mOriginX, mCellWidth, mColumns);
    const std::int32_t row = TruncatedIndex(point.y, mOriginY, mCellHeight, mRows);
    if (column < 0 || row < 0)
        return nullptr;
    return &mCells[static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns) +
                   static_cast<std::size_t>(column)];
}

cTileCell* cTileMap::CellAt(FloatPoint point) {
    return const_cast<cTileCell*>(static_cast<const cTileMap&>(*this).CellAt(point));
}

// Neighbours past the border come back as null, so the path search can step off the grid without
// its own bounds test.
const cTileCell* cTileMap::CellAt(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows)
        return nullptr;
    return &mCells[static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns) +
                   static_cast<std::size_t>(column)];
}

cTileCell* cTileMap::CellAt(std::int32_t column, std::int32_t row) {
    return const_cast<cTileCell*>(static_cast<const cTileMap&>(*this).CellAt(column, row));
}

// No bounds check: with cells 20 wide and the origin at 5, column 2 gives 40 + 5 + 10 = 55.
FloatPoint cTileMap::CellCentre(std::int32_t column, std::int32_t row) const {
    return {static_cast<float>(column * mCellWidth) + mOriginX + static_cast<float>(mCellWidth) * 0.5f,
            static_cast<float>(row * mCellHeight) + mOriginY + static_cast<float>(mCellHeight) * 0.5f};
}

} // namespace Orvel
