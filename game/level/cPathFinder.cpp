/*
 * Finds a route between two points on a tile grid and reduces it to turning points. FindPath takes
 * the cheapest-looking open cell again and again and lets Expand offer its neighbours, until the
 * goal cell reaches the front or the list runs out; BuildPath then follows the parent links back.
 * Costs, links and list flags live in the map's cells, so two searches cannot be interleaved on
 * one map.
 */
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

// With a goal 3 columns and 2 rows away this gives 50, while two diagonals and one straight step
// cost 38. The estimate can exceed the real cost, so the route found is not promised to be the
// cheapest.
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
    mHead = 0;
}

// With f values 20, 30, 30, 40 a new 30 goes in just before the 40. The cell's f must be final
// here, since the key is copied into the entry.
void cPathFinder::InsertOpen(cTileCell* cell) {
    const auto at = std::upper_bound(mOpen.begin() + static_cast<std::ptrdiff_t>(mHead), mOpen.end(), cell->f,
                                     [](std::int32_t f, const OpenEntry& entry) { return f < entry.f; });
    mOpen.insert(at, OpenEntry{cell->f, cell});
    cell->listFlags |= cTileCell::kOpen;
}

// The binary search lands on the first entry with the cell's f, and the loop walks along its
// equals to the cell itself.
void cPathFinder::RemoveFromOpen(cTileCell* cell) {
    const auto first = mOpen.begin() + static_cast<std::ptrdiff_t>(mHead);
    auto at = std::lower_bound(first, mOpen.end(), cell->f,
                               [](const OpenEntry& entry, std::int32_t f) { return entry.f < f; });
    while (at != mOpen.end() && at->f == cell->f && at->cell != cell)
        ++at;
    // A cell whose f changed since it was inserted is found by the plain scan.
    if (at == mOpen.end() || at->cell != cell)
        at = std::find_if(first, mOpen.end(), [cell](const OpenEntry& entry) { return entry.cell == cell; });
    if (at == mOpen.end())
        return;
    cell->listFlags &= static_cast<std::uint8_t>(~cTileCell::kOpen);
    if (at == first)
        ++mHead;
    else
        mOpen.erase(at);
}

cTileCell* cPathFinder::PopFront() {
    cTileCell* cell = mOpen[mHead++].cell;
    cell->listFlags &= static_cast<std::uint8_t>(~cTileCell::kOpen);
    if (mHead == mOpen.size()) {
        mOpen.clear();
        mHead = 0;
    } else if (mHead >= 256 && mHead * 2 >= mOpen.size()) {
        // Taken entries are dropped once there are at least 256 and they fill half the vector:
        // with 600 entries this waits until mHead is 300.
        mOpen.erase(mOpen.begin(), mOpen.begin() + static_cast<std::ptrdiff_t>(mHead));
        mHead = 0;
    }
    return cell;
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
    // The new stamp makes leftovers of earlier searches outdated; each cell goes through
    // TouchForSearch before its g or flags are read.
    mTileMap->BeginSearch();
    mOpen.clear();
    mHead = 0;
    mTileMap->TouchForSearch(*startCell);

    const std::int32_t goalColumn = mTileMap->ColumnOf(goal.x);
    const std::int32_t goalRow = mTileMap->RowOf(goal.y);
    startCell->g = 0;
    startCell->h = Heuristic(mTileMap->ColumnOf(start.x), mTileMap->RowOf(start.y), goalColumn, goalRow);
    startCell->f = startCell->h;
    startCell->parent = nullptr;
    InsertOpen(startCell);

    while (mHead < mOpen.size()) {
        // Tested at the front and not on discovery, so a cheaper way into the goal found meanwhile
        // can still replace its parent. When start and goal share a cell this succeeds at once.
        if (mOpen[mHead].cell == goalCell) {
            BuildPath(goalCell);
            return true;
        }
        // Taken out before its neighbours go in: a neighbour is never the cell itself, so the
        // order is the same as removing it after the expansion.
        cTileCell* current = PopFront();
        current->listFlags |= cTileCell::kClosed;
        Expand(*current, goalColumn, goalRow);
    }
    return false;
}

void cPathFinder::Expand(cTileCell& current, std::int32_t goalColumn, std::int32_t goalRow) {
    for (const Step& step : kNeighbourSteps) {
        cTileCell* neighbour = mTileMap->CellAt(current.column + step.column, current.row + step.row);
        if (neighbour == nullptr || neighbour->blocked != 0)
            continue;
        mTileMap->TouchForSearch(*neighbour);
        const std::int32_t g = current.g + (step.column != 0 && step.row != 0 ? kDiagonalCost : kStraightCost);
        const bool known = (neighbour->listFlags & (cTileCell::kOpen | cTileCell::kClosed)) != 0;
        // Equal cost keeps the earlier parent, which is how the step order decides ties.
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

// Walks from goal to start and stores a cell where the step direction changes. For the route
// (0,0), (1,0), (2,1), (3,2) it stores the centres of (3,2) and then (1,0). It appends, so mPath
// must be empty beforehand.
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
