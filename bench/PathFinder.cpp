// The walk grid's A* against a textbook A* on std::priority_queue: the same grid, the same step
// costs (10 and 14), the same Manhattan x 10 heuristic and the same order among equal costs (an
// insertion counter in the key), so both find the same routes, and the benchmark checks that.

#include "game/world/LayerFileOutlines.h"
#include "game/world/cGameData.h"
#include "game/world/cPathFinder.h"
#include "game/world/cTileMap.h"

#include "bench/support/AlternatingRounds.h"
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <queue>
#include <random>
#include <vector>

namespace {

using Orvel::FloatPoint;

// An episode's real walk grid: the sample data's map file, blocked under its place-bound objects.
bool BuildCafe(Orvel::cTileMap& map) {
    // Both loads run with the sample data as the working directory. The previous one is put back
    // whether they succeeded or not, so relative paths used later keep their meaning.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files");
    // Blocking needs a loaded map, so it comes second; a result of 0 from it counts as a failure
    // as well.
    const bool loaded = map.LoadFromMapFile(Orvel::EpisodeFilePath(1, ".map")) &&
                        Orvel::BlockSceneOutlines(map, Orvel::EpisodeFilePath(1, "")) > 0;
    std::filesystem::current_path(previous);
    return loaded;
}

struct Pair {
    FloatPoint start;
    FloatPoint goal;
};

// Draws cells until an unblocked one comes up, so the map must have at least one or the loop does
// not end. The fixed seed gives repeated runs of the program the same pairs; a pair's start and
// goal may be the same cell.
std::vector<Pair> RandomPairs(const Orvel::cTileMap& map, int count) {
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> column(0, map.GetColumns() - 1), row(0, map.GetRows() - 1);
    auto walkable = [&]() {
        for (;;) {
            const int c = column(random), r = row(random);
            if (map.CellAt(c, r)->blocked == 0)
                return map.CellCentre(c, r);
        }
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < count; ++i)
        pairs.push_back({walkable(), walkable()});
    return pairs;
}

// The textbook form: a binary heap with lazy deletion, g and state per cell in flat arrays.
class TextbookAStar {
public:
    explicit TextbookAStar(const Orvel::cTileMap& map)
        : mMap(map), mColumns(map.GetColumns()), mRows(map.GetRows()),
          mCount(static_cast<std::size_t>(mColumns * mRows)), mG(mCount), mParent(mCount), mState(mCount),
          mSeq(mCount) {}

    // The route's cost, or -1 when there is none.
    std::int32_t Find(FloatPoint startPoint, FloatPoint goalPoint) {
        const Orvel::cTileCell* s = mMap.CellAt(startPoint);
        const Orvel::cTileCell* g = mMap.CellAt(goalPoint);
        if (s == nullptr || g == nullptr || s->blocked || g->blocked)
            return -1;
        // Clearing the states is enough to forget the last search: mG and mSeq are read for a cell
        // only once its state is non-zero, and by then this search has written them.
        std::fill(mState.begin(), mState.end(), std::uint8_t{0});
        // A search that ended at its goal leaves entries behind, which would otherwise mix with
        // the new ones.
        mHeap = {};
        std::uint32_t seq = 0;
        const int gc = mMap.ColumnOf(goalPoint.x), gr = mMap.RowOf(goalPoint.y);
        const int start = s->row * mColumns + s->column, goal = g->row * mColumns + g->column;
        mG[start] = 0;
        mParent[start] = -1;
        mState[start] = 1;
        mSeq[start] = seq;
        mHeap.push({(std::abs(mMap.ColumnOf(startPoint.x) - gc) + std::abs(mMap.RowOf(startPoint.y) - gr)) * 10, seq++,
                    start});
        // The order of the steps decides which of two neighbours with equal f gets the lower seq
        // and is expanded first, so changing it can change the route found.
        static constexpr int kSteps[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
        while (!mHeap.empty()) {
            const Node node = mHeap.top();
            mHeap.pop();
            // A cell reached again more cheaply is pushed again and its old entry stays in the
            // heap. If it went in as seq 5 and later as seq 9, mSeq holds 9 and entry 5 is dropped
            // here.
            if (mState[node.cell] != 1 || mSeq[node.cell] != node.seq)
                continue;
            // The heuristic counts a diagonal neighbour as 20 although the step costs 14, so it
            // can overestimate and this cost need not be the lowest possible. Equal costs on both
            // sides therefore depend on equal expansion order too.
            if (node.cell == goal)
                return mG[goal];
            mState[node.cell] = 2;
            const int c = node.cell % mColumns, r = node.cell / mColumns;
            for (const auto& step : kSteps) {
                const int nc = c + step[0], nr = r + step[1];
                // Must come before the index is formed: column -1 would otherwise land on the last
                // cell of the row above.
                if (nc < 0 || nr < 0 || nc >= mColumns || nr >= mRows)
                    continue;
                const int n = nr * mColumns + nc;
                // Just the target cell is tested, so a diagonal step may pass between two blocked
                // cells.
                if (mMap.GetCells()[static_cast<std::size_t>(n)].blocked)
                    continue;
                const std::int32_t ng = mG[node.cell] + (step[0] != 0 && step[1] != 0 ? 14 : 10);
                // An equal cost keeps the earlier entry and its place in the order. A lower one
                // goes through even for a closed cell, which line by line below becomes open
                // again.
                if (mState[n] != 0 && mG[n] <= ng)
                    continue;
                mG[n] = ng;
                mParent[n] = node.cell;
                mState[n] = 1;
                mSeq[n] = seq;
                mHeap.push({ng + (std::abs(nr - gr) + std::abs(nc - gc)) * 10, seq++, n});
            }
        }
        return -1;
    }

private:
    struct Node {
        std::int32_t f;
        std::uint32_t seq;
        int cell;
        // With std::greater this puts the lowest f on top of the heap, and the earliest pushed
        // among equals.
        bool operator>(const Node& other) const { return f != other.f ? f > other.f : seq > other.seq; }
    };

    const Orvel::cTileMap& mMap;
    int mColumns;
    int mRows;
    // Declared ahead of the vectors because members are initialised in this order and their sizes
    // come from it.
    std::size_t mCount;
    std::vector<std::int32_t> mG;
    std::vector<int> mParent;
    // 0 is not reached in this search, 1 is open, 2 is expanded.
    std::vector<std::uint8_t> mState;
    std::vector<std::uint32_t> mSeq;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> mHeap;
};

// The cost of a found path: corner to corner, each leg straight or diagonal, from the start cell.
std::int32_t PathCost(const Orvel::cTileMap& map, FloatPoint start, const std::vector<FloatPoint>& path) {
    if (path.empty())
        return -1;
    std::int32_t cost = 0;
    FloatPoint from = map.CellCentre(map.ColumnOf(start.x), map.RowOf(start.y));
    // The corners are stored from the goal back to the start, so they are read from the end.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const int dc = std::abs(map.ColumnOf(it->x) - map.ColumnOf(from.x));
        const int dr = std::abs(map.RowOf(it->y) - map.RowOf(from.y));
        // A leg of 3 columns and 3 rows costs 42, one of 4 columns and no rows 40, and one that
        // stays in its cell 0.
        cost += dc == dr ? dc * 14 : (dc + dr) * 10;
        from = *it;
    }
    return cost;
}

struct Fixture {
    Orvel::cTileMap map;
    std::vector<Pair> pairs;
    bool built = false;
    Fixture() {
        built = BuildCafe(map);
        if (built)
            pairs = RandomPairs(map, 1000);
    }
};

// Built on the first call and kept until the program ends, so the finders can hold on to the map's
// address.
Fixture& SharedFixture() {
    static Fixture fixture;
    return fixture;
}

using OrvelBench::AlternatingRounds;

// A call of a side finds the routes of all the pairs.
AlternatingRounds::Side Ours() {
    Fixture& fixture = SharedFixture();
    // The finder is set up once, outside the timed call, and the callable shares ownership of it.
    // SameRoutes passes the same 1500, so the finder checked and the finder timed are set up
    // alike.
    auto finder = std::make_shared<Orvel::cPathFinder>();
    finder->Init(&fixture.map, 1500);
    return {"pathfinder/ours", [&fixture, finder] {
                std::size_t points = 0;
                for (const Pair& pair : fixture.pairs) {
                    finder->FindPath(pair.start, pair.goal);
                    points += finder->GetPath().size();
                }
                benchmark::DoNotOptimize(points);
            }};
}

AlternatingRounds::Side PriorityQueue() {
    Fixture& fixture = SharedFixture();
    // The per-cell arrays are allocated here once and reused by the timed searches.
    auto reference = std::make_shared<TextbookAStar>(fixture.map);
    return {"pathfinder/priority-queue", [&fixture, reference] {
                std::int32_t total = 0;
                for (const Pair& pair : fixture.pairs)
                    total += reference->Find(pair.start, pair.goal);
                benchmark::DoNotOptimize(total);
            }};
}

// Both must find a route for the same pairs, at the same cost.
bool SameRoutes() {
    Fixture& fixture = SharedFixture();
    if (!fixture.built) {
        std::printf("the sample data's walk grid of episode 1 cannot be read\n");
        return false;
    }
    Orvel::cPathFinder finder;
    finder.Init(&fixture.map, 1500);
    TextbookAStar reference(fixture.map);
    int differ = 0;
    for (const Pair& pair : fixture.pairs) {
        const std::int32_t ours =
            finder.FindPath(pair.start, pair.goal) ? PathCost(fixture.map, pair.start, finder.GetPath()) : -1;
        // No route is -1 on both sides, so agreeing that there is none counts as a match.
        if (ours != reference.Find(pair.start, pair.goal))
            ++differ;
    }
    std::printf("path costs differing: %d of %zu\n", differ, fixture.pairs.size());
    return differ == 0;
}

} // namespace

int main(int argc, char** argv) {
    // Runs before any timing, and also builds the shared fixture, so loading the map is not part
    // of a measurement.
    if (!SameRoutes())
        return 1;
    AlternatingRounds rounds(argc, argv);
    rounds.Compare("PathFinder", {Ours(), PriorityQueue()});
    rounds.PrintRatio("PathFinderVsPriorityQueue", "pathfinder/ours", "pathfinder/priority-queue");
    return 0;
}
