/*
 * Builds the walk grid of a level, marks its blocked cells and converts between points and cells.
 * LoadFromMapFile reads the sizes and passes them to Init, which replaces all cells; BlockPolygon
 * then marks those under an outline. Clamped lookups give loop bounds, while CellAt answers null
 * outside the grid. A search starts with BeginSearch, whose new stamp makes the flags and parents
 * of earlier searches stale. Cell pointers lead into the vector and become invalid at the next
 * Init or FreeCells.
 */
#include "game/world/cTileMap.h"

#include "game/services/GameHelpers.h"
#include "platform/Diagnostics.h"

#include <array>
#include <cmath>

namespace Orvel {

namespace {

// Offsets beyond this cannot name a cell of an accepted grid, and would overflow the rounding.
constexpr float kMaxOffset = 1.0e9f;

// Rounds before callers divide, so with origin -700 the point -668.4 has offset 32 and falls into
// column 1 of 32-wide cells. Callers must bound the offset first, as it has to fit in 32 bits.
std::int32_t RoundedOffset(float value, float origin) {
    return static_cast<std::int32_t>(std::lrintf(value - origin));
}

} // namespace

std::string cTileMap::RejectReason(std::int32_t sizeX, std::int32_t sizeY, std::int32_t cellWidth,
                                   std::int32_t cellHeight, float originX, float originY) {
    if (sizeX <= 0 || sizeY <= 0)
        return "the map size " + std::to_string(sizeX) + " x " + std::to_string(sizeY) + " is not positive";
    // Must precede the divisions below, which would otherwise divide by zero.
    if (cellWidth <= 0 || cellHeight <= 0)
        return "the cell size " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight) + " is not positive";
    // A NaN passes the size comparisons, so only isfinite catches it.
    if (!std::isfinite(originX) || !std::isfinite(originY) || std::fabs(originX) > kMaxOffset ||
        std::fabs(originY) > kMaxOffset)
        return "the corner is not a usable number";
    // Rounds up so that a partial cell at the far edge counts: 1400 over 32 gives 44. The 64-bit
    // type keeps both the sum and the product below from overflowing.
    const std::int64_t columns = (static_cast<std::int64_t>(sizeX) + cellWidth - 1) / cellWidth;
    const std::int64_t rows = (static_cast<std::int64_t>(sizeY) + cellHeight - 1) / cellHeight;
    if (columns * rows > kMaxCells)
        return "the grid of " + std::to_string(columns) + " x " + std::to_string(rows) + " cells is larger than " +
               std::to_string(kMaxCells);
    return "";
}

bool cTileMap::LoadFromMapFile(const std::string& path) {
    // Only 0 is replaced; a negative size passes through and is refused below.
    const auto orDefault = [](auto value, auto fallback) { return value == 0 ? fallback : value; };
    const std::int32_t sizeX = orDefault(ReadIniInt(path, "map", "sx"), kDefaultSizeX);
    const std::int32_t sizeY = orDefault(ReadIniInt(path, "map", "sy"), kDefaultSizeY);
    const std::int32_t cellWidth = orDefault(ReadIniInt(path, "elem", "sx"), kDefaultCellSize);
    const std::int32_t cellHeight = orDefault(ReadIniInt(path, "elem", "sy"), kDefaultCellSize);
    const float originX = orDefault(ReadIniFloat(path, "corner", "x"), kDefaultOriginX);
    // Has no default, so 0 stays 0 here, while a corner x of 0 turns into -700.
    const float originY = ReadIniFloat(path, "corner", "y");
    // This is only logged; the values read above still go through the checks below.
    if (!FileExists(path))
        Platform::Diagnostics::Log("map file \"" + path + "\" cannot be read; the default walk grid is used");
    // Init repeats this check, but returns just a bool, and the log needs the reason.
    const std::string reason = RejectReason(sizeX, sizeY, cellWidth, cellHeight, originX, originY);
    if (!reason.empty()) {
        // Init refuses zero sizes, which makes this call empty the grid and drop any earlier one.
        Init(0, 0, 0, 0, 0.0f, 0.0f);
        Platform::Diagnostics::Log("map file \"" + path + "\" refused: " + reason);
        return false;
    }
    return Init(sizeX, sizeY, cellWidth, cellHeight, originX, originY);
}

bool cTileMap::Init(std::int32_t sizeX, std::int32_t sizeY, std::int32_t cellWidth, std::int32_t cellHeight,
                    float originX, float originY) {
    // Comes before the check so that a refused grid leaves no old cells behind.
    FreeCells();
    if (!RejectReason(sizeX, sizeY, cellWidth, cellHeight, originX, originY).empty()) {
        // With zero columns and rows, CellAt finds nothing. The origin keeps its former value.
        mSizeX = mSizeY = mCellWidth = mCellHeight = mColumns = mRows = 0;
        return false;
    }
    mOriginX = originX;
    mOriginY = originY;
    mSizeX = sizeX;
    mSizeY = sizeY;
    mCellWidth = cellWidth;
    mCellHeight = cellHeight;
    // The same rounding up as in RejectReason, written without a sum that could overflow 32 bits.
    mColumns = sizeX / cellWidth + (sizeX % cellWidth != 0 ? 1 : 0);
    mRows = sizeY / cellHeight + (sizeY % cellHeight != 0 ? 1 : 0);
    mCells.assign(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows), cTileCell{});
    // The new cells all hold column 0 and row 0 until this call numbers them.
    ResetSearchState();
    return true;
}

// Leaves blocked untouched, so the marked obstacles survive. The running index relies on the
// row-by-row storage that CellAt also uses.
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

std::int32_t cTileMap::ClampedIndex(float value, float origin, std::int32_t size, std::int32_t cellSize,
                                    std::int32_t count) {
    // The negated comparison also sends NaN to 0.
    if (count <= 0 || !(value >= origin))
        return 0;
    if (value > origin + static_cast<float>(size))
        return count - 1;
    // The far edge itself divides to count when size is a multiple of the cell size.
    const std::int32_t index = RoundedOffset(value, origin) / cellSize;
    return index < count ? index : count - 1;
}

std::int32_t cTileMap::TruncatedIndex(float value, float origin, std::int32_t cellSize, std::int32_t count) {
    const float offset = value - origin;
    // Written so that NaN fails too; the limit keeps the rounded offset within 32 bits.
    if (count <= 0 || !(std::fabs(offset) <= kMaxOffset))
        return -1;
    const std::int32_t index = RoundedOffset(value, origin) / cellSize;
    // An offset of -31.6 rounds to -32 and gives -1, which is outside, while -31.4 still gives 0.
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
    // The cell may be changed through this pointer because the map itself is not const here.
    return const_cast<cTileCell*>(static_cast<const cTileMap&>(*this).CellAt(point));
}

const cTileCell* cTileMap::CellAt(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows)
        return nullptr;
    return &mCells[static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumns) +
                   static_cast<std::size_t>(column)];
}

cTileCell* cTileMap::CellAt(std::int32_t column, std::int32_t row) {
    return const_cast<cTileCell*>(static_cast<const cTileMap&>(*this).CellAt(column, row));
}

// Does no range check. In the default grid, column 0 has its centre at -700 + 16 = -684.
FloatPoint cTileMap::CellCentre(std::int32_t column, std::int32_t row) const {
    return {static_cast<float>(column * mCellWidth) + mOriginX + static_cast<float>(mCellWidth) * 0.5f,
            static_cast<float>(row * mCellHeight) + mOriginY + static_cast<float>(mCellHeight) * 0.5f};
}

void cTileMap::BlockPolygon(FloatPoint position, std::span<const FloatPoint> outline, std::uint8_t value) {
    // The loops below rely on a non-empty grid: without cells, the clamped lookups would still
    // give 0 and CellAt would return null.
    if (outline.empty() || mCells.empty())
        return;
    // False for NaN as well. One bad point drops the whole outline before any cell has changed.
    const auto usable = [](float v) { return std::fabs(v) <= kMaxOffset; };
    if (!usable(position.x) || !usable(position.y))
        return;
    for (const FloatPoint& point : outline)
        if (!usable(point.x) || !usable(point.y))
            return;

    const float halfWidth = static_cast<float>(mCellWidth) * 0.5f;
    const float halfHeight = static_cast<float>(mCellHeight) * 0.5f;
    // Corners relative to the cell's own centre, so one rectangle serves every cell.
    const std::array<FloatPoint, 4> cellRect{
        {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}}};

    // The first point rounds; later points that widen the box truncate.
    std::int32_t minX = static_cast<std::int32_t>(std::lrintf(outline[0].x));
    std::int32_t maxX = minX;
    std::int32_t minY = static_cast<std::int32_t>(std::lrintf(outline[0].y));
    std::int32_t maxY = minY;
    for (const FloatPoint& point : outline.subspan(1)) {
        if (point.x < static_cast<float>(minX))
            minX = static_cast<std::int32_t>(point.x);
        if (point.x > static_cast<float>(maxX))
            maxX = static_cast<std::int32_t>(point.x);
        if (point.y < static_cast<float>(minY))
            minY = static_cast<std::int32_t>(point.y);
        if (point.y > static_cast<float>(maxY))
            maxY = static_cast<std::int32_t>(point.y);
    }
    // Box and shift are each at most 1e9 in size, so their sums below still fit in 32 bits.
    const std::int32_t shiftX = static_cast<std::int32_t>(std::lrintf(position.x));
    const std::int32_t shiftY = static_cast<std::int32_t>(std::lrintf(position.y));
    // Clamping leaves border cells to visit even for an outline wholly outside the grid; the exact
    // test in the loop decides about them.
    const std::int32_t firstColumn = ColumnOf(static_cast<float>(minX + shiftX));
    const std::int32_t lastColumn = ColumnOf(static_cast<float>(maxX + shiftX));
    const std::int32_t firstRow = RowOf(static_cast<float>(minY + shiftY));
    const std::int32_t lastRow = RowOf(static_cast<float>(maxY + shiftY));

    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            const FloatPoint centre = CellCentre(column, row);
            FloatPoint normal;
            float time = 1.0f;
            // The cell is moved into the outline's coordinates by subtracting position. The call
            // needs normal and time, but their results are not used here.
            if (PolygonsIntersect(cellRect, outline, {centre.x - position.x, centre.y - position.y}, {0.0f, 0.0f},
                                  normal, time))
                CellAt(column, row)->blocked = value;
        }
    }
}

} // namespace Orvel
