/*
 * Finds a route between two points over the tile map with an A* search. The open cells sit in
 * buckets indexed by their f and are linked through fields of the cells themselves, so removal
 * needs no search, and a map can serve only one search at a time. FindPath seeds the start cell,
 * then takes out the cheapest cell and expands it until the goal comes out; BuildPath turns the
 * parent chain into the path. Init must supply the map first.
 */
#include "game/world/cPathFinder.h"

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

// Three columns and two rows away give 50, while two diagonal steps and a straight one cost 38.
// The estimate can exceed the real cost, so a closed cell may later be reached more cheaply;
// Expand then opens it again.
std::int32_t Heuristic(std::int32_t column, std::int32_t row, std::int32_t goalColumn, std::int32_t goalRow) {
    return (std::abs(row - goalRow) + std::abs(column - goalColumn)) * kStraightCost;
}

} // namespace

void cPathFinder::Init(cTileMap* tileMap, std::size_t reserveCount) {
    mBuckets.reserve(reserveCount);
    mTileMap = tileMap;
}

void cPathFinder::Reset() {
    if (mTileMap != nullptr)
        mTileMap->ResetSearchState();
    ClearOpen();
}

void cPathFinder::ClearOpen() {
    // mHighest is not lowered when cells leave, so it bounds every bucket used since the last
    // clearing. The cells' own flags and links are left alone.
    if (mOpenCount != 0 || mHighest != 0)
        for (std::size_t i = 0; i <= mHighest && i < mBuckets.size(); ++i)
            mBuckets[i] = Bucket{};
    mOpenCount = 0;
    mLowest = 0;
    mHighest = 0;
}

void cPathFinder::InsertOpen(cTileCell* cell) {
    // f is never negative: costs and distances only add up.
    const std::size_t key = static_cast<std::size_t>(std::max(cell->f, 0));
    // At least doubled, so rising keys do not resize each time: key 50 with 40 buckets gives 80.
    if (key >= mBuckets.size())
        mBuckets.resize(std::max(key + 1, mBuckets.size() * 2));
    Bucket& bucket = mBuckets[key];
    cell->openKey = static_cast<std::int32_t>(key);
    // Joining at the tail makes cells of equal f come out in the order they went in.
    cell->openPrev = bucket.tail;
    cell->openNext = nullptr;
    (bucket.tail != nullptr ? bucket.tail->openNext : bucket.head) = cell;
    bucket.tail = cell;
    cell->listFlags |= cTileCell::kOpen;
    if (mOpenCount == 0 || key < mLowest)
        mLowest = key;
    mHighest = std::max(mHighest, key);
    ++mOpenCount;
}

void cPathFinder::RemoveFromOpen(cTileCell* cell) {
    if ((cell->listFlags & cTileCell::kOpen) == 0)
        return;
    // openKey names the bucket the cell was put in, so unlinking does not depend on its present f.
    // mLowest may now point at an empty bucket, which PopFront steps over.
    Bucket& bucket = mBuckets[static_cast<std::size_t>(cell->openKey)];
    (cell->openPrev != nullptr ? cell->openPrev->openNext : bucket.head) = cell->openNext;
    (cell->openNext != nullptr ? cell->openNext->openPrev : bucket.tail) = cell->openPrev;
    cell->openPrev = nullptr;
    cell->openNext = nullptr;
    cell->listFlags &= static_cast<std::uint8_t>(~cTileCell::kOpen);
    --mOpenCount;
}

// At least one cell must be open, or the scan would run past the last bucket.
cTileCell* cPathFinder::PopFront() {
    while (mBuckets[mLowest].head == nullptr)
        ++mLowest;
    cTileCell* cell = mBuckets[mLowest].head;
    RemoveFromOpen(cell);
    return cell;
}

std::vector<const cTileCell*> cPathFinder::GetOpenList() const {
    std::vector<const cTileCell*> cells;
    for (std::size_t i = mLowest; cells.size() < mOpenCount && i < mBuckets.size(); ++i)
        for (const cTileCell* cell = mBuckets[i].head; cell != nullptr; cell = cell->openNext)
            cells.push_back(cell);
    return cells;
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
    mTileMap->BeginSearch();
    ClearOpen();
    mTileMap->TouchForSearch(*startCell);

    const std::int32_t goalColumn = mTileMap->ColumnOf(goal.x);
    const std::int32_t goalRow = mTileMap->RowOf(goal.y);
    startCell->g = 0;
    startCell->h = Heuristic(mTileMap->ColumnOf(start.x), mTileMap->RowOf(start.y), goalColumn, goalRow);
    startCell->f = startCell->h;
    startCell->parent = nullptr;
    InsertOpen(startCell);

    while (mOpenCount != 0) {
        // Taken out before its neighbours go in: a neighbour is never the cell itself, so the
        // order is the same as removing it after the expansion.
        cTileCell* current = PopFront();
        // The goal counts as reached only when it is taken out, so until then a cheaper parent can
        // still replace the first one found.
        if (current == goalCell) {
            BuildPath(goalCell);
            return true;
        }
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
        // On equal cost the earlier parent stays.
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

// The path runs from the goal back towards the start and holds only the goal and the cells where
// the direction changes; the start is not added unless it is the goal. The route (0, 0), (1, 0),
// (2, 0), (3, 1) gives the centres of (3, 1) and (2, 0).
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
