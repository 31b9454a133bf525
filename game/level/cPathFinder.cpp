#include "game/level/cPathFinder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace Orvel {

namespace {

struct Step {
    std::int32_t column;
    std::int32_t row;
};

// Left first, then clockwise; the order decides among routes of equal cost.
constexpr std::array<Step, 8> kNeighbourSteps{{{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}};

constexpr std::int32_t kStraightCost = 10;
constexpr std::int32_t kDiagonalCost = 14;

std::int32_t Heuristic(std::int32_t column, std::int32_t row, std::int32_t goalColumn, std::int32_t goalRow) {
    return (std::abs(row - goalRow) + std::abs(column - goalColumn)) * kStraightCost;
}

} // namespace

void cPathFinder::Init(cTileMap* tileMap, std::size_t reserveCount) {
    mOpen.reserve(reserveCount);
    mTileMap = tileMap;
}

void cPathFinder::Reset() {
    if (mTileMap != nullptr)
        mTileMap->ResetSearchState();
    mOpen.clear();
}

void cPathFinder::InsertOpen(cTileCell* cell) {
    const auto at = std::upper_bound(mOpen.begin(), mOpen.end(), cell->f,
                                     [](std::int32_t f, const OpenEntry& entry) { return f < entry.f; });
    mOpen.insert(at, OpenEntry{cell->f, cell});
    cell->listFlags |= cTileCell::kOpen;
}

void cPathFinder::RemoveFromOpen(cTileCell* cell) {
    auto at = std::lower_bound(mOpen.begin(), mOpen.end(), cell->f,
                               [](const OpenEntry& entry, std::int32_t f) { return entry.f < f; });
    while (at != mOpen.end() && at->f == cell->f && at->cell != cell)
        ++at;
    // A cell whose f changed since it was inserted is found by the plain scan.
    if (at == mOpen.end() || at->cell != cell)
        at = std::find_if(mOpen.begin(), mOpen.end(), [cell](const OpenEntry& entry) { return entry.cell == cell; });
    if (at == mOpen.end())
        return;
    cell->listFlags &= static_cast<std::uint8_t>(~cTileCell::kOpen);
    mOpen.erase(at);
}

bool cPathFinder::FindPath(FloatPoint start, FloatPoint goal) {
    mPath.clear();
    if (mTileMap == nullptr)
        return false;
    cTileCell* startCell = mTileMap->CellAt(start);
    if (startCell == nullptr || startCell->blocked != 0)
        return false;
    cTileCell* goalCell = mTileMap->CellAt(goal);
    if (goalCell == nullptr || goalCell->blocked != 0)
        return false;
    Reset();

    const std::int32_t goalColumn = mTileMap->ColumnOf(goal.x);
    const std::int32_t goalRow = mTileMap->RowOf(goal.y);
    startCell->g = 0;
    startCell->h = Heuristic(mTileMap->ColumnOf(start.x), mTileMap->RowOf(start.y), goalColumn, goalRow);
    startCell->f = startCell->h;
    startCell->parent = nullptr;
    InsertOpen(startCell);

    while (!mOpen.empty()) {
        cTileCell* current = mOpen.front().cell;
        if (current == goalCell) {
            BuildPath(current);
            return true;
        }
        Expand(*current, goalColumn, goalRow);
        // Cells inserted during the expansion may now stand in front of it.
        RemoveFromOpen(current);
        current->listFlags |= cTileCell::kClosed;
    }
    return false;
}

void cPathFinder::Expand(cTileCell& current, std::int32_t goalColumn, std::int32_t goalRow) {
    for (const Step& step : kNeighbourSteps) {
        cTileCell* neighbour = mTileMap->CellAt(current.column + step.column, current.row + step.row);
        if (neighbour == nullptr || neighbour->blocked != 0)
            continue;
        const std::int32_t g = current.g + (step.column != 0 && step.row != 0 ? kDiagonalCost : kStraightCost);
        const bool known = (neighbour->listFlags & (cTileCell::kOpen | cTileCell::kClosed)) != 0;
        if (known && neighbour->g <= g)
            continue;
        // Out of the list while its old f still finds it there.
        if ((neighbour->listFlags & cTileCell::kOpen) != 0)
            RemoveFromOpen(neighbour);
        else
            neighbour->listFlags &= static_cast<std::uint8_t>(~cTileCell::kClosed);
        neighbour->parent = &current;
        neighbour->h = Heuristic(neighbour->column, neighbour->row, goalColumn, goalRow);
        neighbour->g = g;
        neighbour->f = g + neighbour->h;
        InsertOpen(neighbour);
    }
}

void cPathFinder::BuildPath(const cTileCell* goal) {
    mPath.push_back(mTileMap->CellCentre(goal->column, goal->row));
    if (goal->parent == nullptr)
        return;
    std::int32_t directionColumn = goal->column - goal->parent->column;
    std::int32_t directionRow = goal->row - goal->parent->row;
    const cTileCell* later = goal;
    for (const cTileCell* earlier = goal->parent; earlier != nullptr; earlier = earlier->parent) {
        const std::int32_t stepColumn = later->column - earlier->column;
        const std::int32_t stepRow = later->row - earlier->row;
        if (stepColumn != directionColumn || stepRow != directionRow) {
            mPath.push_back(mTileMap->CellCentre(later->column, later->row));
            directionColumn = stepColumn;
            directionRow = stepRow;
        }
        later = earlier;
    }
}

} // namespace Orvel
