#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/level/cTileMap.h"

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

    std::size_t GetOpenCount() const { return mOpen.size() - mHead; }
    const cTileCell* GetOpenEntry(std::size_t index) const { return mOpen[mHead + index].cell; }

private:
    // The key is kept beside the pointer so the ordered search never leaves the list.
    struct OpenEntry {
        std::int32_t f;
        cTileCell* cell;
    };

    void Expand(cTileCell& current, std::int32_t goalColumn, std::int32_t goalRow);
    cTileCell* PopFront();

    // Sorted by ascending f from mHead on; entries before mHead were taken from the front, which
    // costs no move. New cells mostly cost more than the front, so inserting moves few entries.
    std::vector<OpenEntry> mOpen;
    std::size_t mHead = 0;
    cTileMap* mTileMap = nullptr;
    std::vector<FloatPoint> mPath;
};

} // namespace Orvel
