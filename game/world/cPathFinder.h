#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cTileMap.h"

#include <cstdint>
#include <vector>

namespace Orvel {

// A* search on a walk grid: 8 neighbours, steps of 10 and 14, a Manhattan heuristic x 10, the open
// list ordered by f with first-in-first-out among equal f, diagonals allowed past blocked corners,
// and closed cells reopened when a strictly cheaper route reaches them.
//
// A found path holds the goal cell's centre first, then each cell where the route turns, back
// towards the start (the start cell itself is never in it). Walkers read it from the back.
class cPathFinder {
public:
    void Init(cTileMap* tileMap, std::size_t reserveCount);

    // Clears the path; true, with the path filled, when the goal can be reached. False when the
    // start or the goal is outside the grid or blocked, or no route exists.
    bool FindPath(FloatPoint start, FloatPoint goal);
    const std::vector<FloatPoint>& GetPath() const { return mPath; }

    void Reset();
    // Behind every entry of equal f.
    void InsertOpen(cTileCell* cell);
    // Nothing when the cell is not in the open list.
    void RemoveFromOpen(cTileCell* cell);
    void BuildPath(const cTileCell* goal);

    std::size_t GetOpenCount() const { return mOpenCount; }
    // The open list front to back.
    std::vector<const cTileCell*> GetOpenList() const;

private:
    // The cells of one f, first in first out, linked through the cells themselves.
    struct Bucket {
        cTileCell* head = nullptr;
        cTileCell* tail = nullptr;
    };

    void Expand(cTileCell& current, std::int32_t goalColumn, std::int32_t goalRow);
    cTileCell* PopFront();
    void ClearOpen();

    // The open list ordered by f, and within one f by insertion, as one bucket per f: inserting,
    // removing and taking the front cost no search and move nothing.
    std::vector<Bucket> mBuckets;
    std::size_t mLowest = 0;  // no bucket below holds a cell
    std::size_t mHighest = 0; // no bucket above was used since the list was last cleared
    std::size_t mOpenCount = 0;
    cTileMap* mTileMap = nullptr;
    std::vector<FloatPoint> mPath;
};

} // namespace Orvel
