#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

// One cell of the walk grid with the A* bookkeeping of the last search.
struct cTileCell {
    static constexpr std::uint8_t kOpen = 1;
    static constexpr std::uint8_t kClosed = 2;

    std::uint8_t blocked = 0; // 0 walkable
    std::uint8_t listFlags = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t g = 0;
    std::int32_t h = 0;
    std::int32_t f = 0;
    std::uint32_t searchStamp = 0; // the search that last reset listFlags and parent
    cTileCell* parent = nullptr;
    // The open list's links: the f it was filed under and its neighbours of equal f.
    std::int32_t openKey = 0;
    cTileCell* openPrev = nullptr;
    cTileCell* openNext = nullptr;
};

// The coarse walk grid laid over a level scene: the cells that the outlines of place-bound
// objects overlap are blocked. Cells are stored row by row.
class cTileMap {
public:
    // Grids larger than this are refused: a map file cannot make the game allocate without bound.
    static constexpr std::int64_t kMaxCells = 1 << 20;

    static constexpr std::int32_t kDefaultSizeX = 1400;
    static constexpr std::int32_t kDefaultSizeY = 1050;
    static constexpr std::int32_t kDefaultCellSize = 32;
    static constexpr float kDefaultOriginX = -700.0f;

    cTileMap() = default;
    cTileMap(const cTileMap&) = delete;
    cTileMap& operator=(const cTileMap&) = delete;
    virtual ~cTileMap() = default;

    // Reads sections "map", "elem" and "corner" of a ".map" file (0 or missing keys take the
    // defaults). A grid with a non-positive size or cell size, or with too many cells, is refused:
    // the grid is left empty and the reason is logged with the file's name.
    bool LoadFromMapFile(const std::string& path);

    // Builds an all-walkable grid; false (and no cells) for sizes it refuses.
    bool Init(std::int32_t sizeX, std::int32_t sizeY, std::int32_t cellWidth, std::int32_t cellHeight, float originX,
              float originY);
    // Why Init would refuse these values, or "" when it would not.
    static std::string RejectReason(std::int32_t sizeX, std::int32_t sizeY, std::int32_t cellWidth,
                                    std::int32_t cellHeight, float originX, float originY);

    void ResetSearchState();
    // The same reset for one search, done lazily: a cell's flags and parent are cleared when the
    // search first looks at it (TouchForSearch), so a search pays only for the cells it reaches.
    void BeginSearch();
    cTileCell& TouchForSearch(cTileCell& cell) const {
        if (cell.searchStamp != mSearchStamp) {
            cell.searchStamp = mSearchStamp;
            cell.listFlags = 0;
            cell.parent = nullptr;
        }
        return cell;
    }
    void FreeCells();

    // Clamped conversions: left of or above the origin give 0, past the far edge the last column or row.
    std::int32_t ColumnOf(float x) const;
    std::int32_t RowOf(float y) const;
    // The cell under a point, or null outside the grid. The division truncates toward zero, so a
    // point less than a cell left of or above the origin still lands in the first column or row.
    cTileCell* CellAt(FloatPoint point);
    const cTileCell* CellAt(FloatPoint point) const;
    cTileCell* CellAt(std::int32_t column, std::int32_t row);
    const cTileCell* CellAt(std::int32_t column, std::int32_t row) const;
    FloatPoint CellCentre(std::int32_t column, std::int32_t row) const;

    // Sets every cell that the outline (points relative to position) overlaps to value. Never clears.
    void BlockPolygon(FloatPoint position, std::span<const FloatPoint> outline, std::uint8_t value);

    float GetOriginX() const { return mOriginX; }
    float GetOriginY() const { return mOriginY; }
    std::int32_t GetSizeX() const { return mSizeX; }
    std::int32_t GetSizeY() const { return mSizeY; }
    std::int32_t GetCellWidth() const { return mCellWidth; }
    std::int32_t GetCellHeight() const { return mCellHeight; }
    std::int32_t GetColumns() const { return mColumns; }
    std::int32_t GetRows() const { return mRows; }
    bool HasCells() const { return !mCells.empty(); }
    std::span<cTileCell> GetCells() { return mCells; }
    std::span<const cTileCell> GetCells() const { return mCells; }

private:
    static std::int32_t ClampedIndex(float value, float origin, std::int32_t size, std::int32_t cellSize,
                                     std::int32_t count);
    static std::int32_t TruncatedIndex(float value, float origin, std::int32_t cellSize, std::int32_t count);

    float mOriginX = 0.0f;
    float mOriginY = 0.0f;
    std::int32_t mSizeX = 0;
    std::int32_t mSizeY = 0;
    std::int32_t mCellWidth = 0;
    std::int32_t mCellHeight = 0;
    std::int32_t mColumns = 0;
    std::int32_t mRows = 0;
    std::vector<cTileCell> mCells;
    std::uint32_t mSearchStamp = 0;
};

} // namespace Orvel
