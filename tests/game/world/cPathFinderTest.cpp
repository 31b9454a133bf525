/*
 * Checks grid path finding in three ways: small drawn grids with hand-written answers, direct
 * calls on the cost-ordered open list, and random grids compared with a plain search written out
 * below. A path holds the goal's cell centre first, then the cells where the direction changes;
 * the start is listed only when it is also the goal. Ties in cost decide between equal routes, so
 * the order in which cells enter and leave the open list is tested as closely as the paths.
 */
#include "game/world/cPathFinder.h"

#include "WalkGridFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace Orvel::Test {
namespace {

struct PathCase {
    const char* name;
    DrawnGrid grid;
    bool found;
    // Cells of the expected path, goal first, as (column, row).
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
};

class FindPathCases : public testing::TestWithParam<PathCase> {};

TEST_P(FindPathCases, GivesTheExpectedCornerCells) {
    const PathCase& test = GetParam();
    cTileMap map;
    test.grid.Build(map);
    cPathFinder finder;
    finder.Init(&map, 16);
    const FloatPoint start = test.grid.Find('S');
    // A drawing without G searches from the start to itself, which must succeed with that one
    // cell.
    const FloatPoint goal = test.grid.Contains('G') ? test.grid.Find('G') : start;
    EXPECT_EQ(finder.FindPath(start, goal), test.found);
    // Cells are 10 units wide, so the division turns a point back into its cell: x 25 gives column
    // 2.
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    for (const FloatPoint& point : finder.GetPath())
        cells.emplace_back(static_cast<std::int32_t>(point.x) / 10, static_cast<std::int32_t>(point.y) / 10);
    EXPECT_EQ(cells, test.cells);
    // The division above accepts any point inside a cell, so the exact centres are compared as
    // well.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(finder.GetPath()[i].x, DrawnGrid::Centre(cells[i].first, cells[i].second).x);
        EXPECT_EQ(finder.GetPath()[i].y, DrawnGrid::Centre(cells[i].first, cells[i].second).y);
    }
}

// In LShape the route (0,0), (1,0), (2,1) costs 10 + 14 = 24 against 30 round the square corner,
// and only (1,0) is a turn. WallWithGap passes (3,0), (4,1), (5,2) and (5,3); (4,1) is not listed
// because the steps into and out of it have the same direction.
INSTANTIATE_TEST_SUITE_P(
    Grids, FindPathCases,
    testing::Values(
        PathCase{"SameCell", {{"...", ".S.", "..."}}, true, {{1, 1}}},
        PathCase{"StraightCorridor", {{"#####", "S...G", "#####"}}, true, {{4, 1}}},
        PathCase{"LShape", {{"S..", "##G"}}, true, {{2, 1}, {1, 0}}},
        // Diagonals may pass blocked corners, so a bend is cut where it can be.
        PathCase{"BendCutDiagonally", {{"S..", "##.", "##G"}}, true, {{2, 2}, {2, 1}, {1, 0}}},
        PathCase{"StartBlocked", {{"#..", "...", "..G"}}, false, {}},
        PathCase{"GoalEnclosed", {{"S....", "..###", "..#G#", "..###"}}, false, {}},
        // Two blocked cells meeting at a corner do not stop the diagonal between them.
        PathCase{"DiagonalPastCorners", {{"S#", "#G"}}, true, {{1, 1}}},
        // Round a pillar the upper route wins: its cell is reached first and equal f go first in, first out.
        PathCase{"PillarLeftToRight", {{"...", "S#G", "..."}}, true, {{2, 1}, {1, 0}}},
        PathCase{"PillarRightToLeft", {{"...", "G#S", "..."}}, true, {{0, 1}, {1, 0}}},
        // Through a gap in a wall: along the wall, diagonally through the gap, then down.
        PathCase{"WallWithGap", {{"S.....", "####.#", "......", ".....G"}}, true, {{5, 3}, {5, 2}, {3, 0}}}),
    [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(FindPath, PointsOutsideTheGridGiveNoPath) {
    DrawnGrid grid{{"...", "..."}};
    cTileMap map;
    grid.Build(map);
    cPathFinder finder;
    finder.Init(&map, 4);
    // This search has to succeed first, so that the empty path after the next one proves the old
    // result was cleared.
    ASSERT_TRUE(finder.FindPath({5, 5}, {25, 15}));
    EXPECT_FALSE(finder.FindPath({5, 5}, {35, 5}));
    EXPECT_TRUE(finder.GetPath().empty());
    EXPECT_FALSE(finder.FindPath({-15, 5}, {5, 5}));
    EXPECT_FALSE(finder.FindPath({5, 5}, {5, 25}));
}

TEST(FindPath, WithoutAGridFindsNothing) {
    cPathFinder finder;
    EXPECT_FALSE(finder.FindPath({0, 0}, {0, 0}));
    cTileMap empty;
    finder.Init(&empty, 4);
    EXPECT_FALSE(finder.FindPath({0, 0}, {0, 0}));
}

TEST(OpenList, EqualCostsLeaveInTheOrderTheyCameIn) {
    cTileMap map;
    map.Init(60, 10, 10, 10, 0.0f, 0.0f);
    cPathFinder finder;
    finder.Init(&map, 8);
    const std::int32_t costs[] = {30, 20, 30, 10, 20, 30};
    for (std::int32_t c = 0; c < 6; ++c) {
        map.CellAt(c, 0)->f = costs[c];
        finder.InsertOpen(map.CellAt(c, 0));
    }
    // Sorted by cost: column 3 (10), then 1 and 4 (20), then 0, 2 and 5 (30), equal costs by
    // insertion.
    const std::int32_t order[] = {3, 1, 4, 0, 2, 5};
    ASSERT_EQ(finder.GetOpenCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(finder.GetOpenList()[i]->column, order[i]) << i;

    // A cell taken out and put back with the same cost goes behind the others of that cost.
    finder.RemoveFromOpen(map.CellAt(1, 0));
    EXPECT_EQ(map.CellAt(1, 0)->listFlags & cTileCell::kOpen, 0);
    finder.InsertOpen(map.CellAt(1, 0));
    EXPECT_EQ(finder.GetOpenList()[1]->column, 4);
    EXPECT_EQ(finder.GetOpenList()[2]->column, 1);

    // Removing a cell that is not listed, or one whose cost changed while listed, is handled.
    finder.RemoveFromOpen(map.CellAt(1, 0));
    finder.RemoveFromOpen(map.CellAt(1, 0));
    // With f changed from 30 to 1 the cell no longer stands where its cost says, so a lookup that
    // trusts the cost alone would miss it.
    map.CellAt(5, 0)->f = 1;
    finder.RemoveFromOpen(map.CellAt(5, 0));
    EXPECT_EQ(finder.GetOpenCount(), 4u);
    EXPECT_EQ(finder.GetOpenList().size(), 4u);
}

// The search written out step by step, with a plain pointer list scanned from the front: the
// path finder must give the same path on every grid.
std::vector<FloatPoint> ReferencePath(cTileMap& map, FloatPoint start, FloatPoint goal) {
    std::vector<FloatPoint> path;
    cTileCell* s = map.CellAt(start);
    cTileCell* g = map.CellAt(goal);
    if (s == nullptr || g == nullptr || s->blocked || g->blocked)
        return path;
    // The search relies on cleared flags and parents: the start is recognised by its null parent
    // when the path is traced back.
    map.ResetSearchState();
    std::vector<cTileCell*> open;
    auto insert = [&](cTileCell* c) {
        auto at = open.begin();
        // Stepping past equal costs too puts a new cell behind them, which gives first in, first
        // out.
        while (at != open.end() && (*at)->f <= c->f)
            ++at;
        open.insert(at, c);
        c->listFlags |= 1;
    };
    auto remove = [&](cTileCell* c) {
        for (auto at = open.begin(); at != open.end(); ++at)
            if (*at == c) {
                c->listFlags &= static_cast<std::uint8_t>(~1);
                open.erase(at);
                return;
            }
    };
    const int gc = map.ColumnOf(goal.x), gr = map.RowOf(goal.y);
    s->g = 0;
    // Column plus row distance times 10 can exceed the real cost: a diagonal neighbour is
    // estimated at 20 but costs 14. The path found is therefore not always the cheapest, and
    // matching the finder depends on the same step and tie order.
    s->h = (std::abs(map.ColumnOf(start.x) - gc) + std::abs(map.RowOf(start.y) - gr)) * 10;
    s->f = s->h;
    insert(s);
    const int steps[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    while (!open.empty()) {
        cTileCell* cur = open.front();
        // The search ends when the goal reaches the front, not when it is first seen, so a cheaper
        // parent can still replace the first one.
        if (cur == g) {
            path.push_back(map.CellCentre(cur->column, cur->row));
            if (cur->parent == nullptr)
                return path;
            int dc = cur->column - cur->parent->column, dr = cur->row - cur->parent->row;
            // Walks back from the goal with p one step ahead of its parent q, adding p where the
            // direction changes. The start has no parent, so the walk ends before it could be
            // added.
            for (cTileCell *p = cur, *q = cur->parent; q != nullptr; p = q, q = q->parent)
                if (p->column - q->column != dc || p->row - q->row != dr) {
                    path.push_back(map.CellCentre(p->column, p->row));
                    dc = p->column - q->column;
                    dr = p->row - q->row;
                }
            return path;
        }
        for (const auto& step : steps) {
            const int nc = cur->column + step[0], nr = cur->row + step[1];
            if (nc < 0 || nr < 0 || nc >= map.GetColumns() || nr >= map.GetRows())
                continue;
            cTileCell* n = map.CellAt(nc, nr);
            if (n->blocked)
                continue;
            const int ng = cur->g + (step[0] != 0 && step[1] != 0 ? 14 : 10);
            // A listed cell is taken again only for a strictly lower cost, so the first of two
            // equal routes stays. The start has cost 0 and so never gets a parent.
            if ((n->listFlags & 3) != 0 && n->g <= ng)
                continue;
            n->parent = cur;
            n->h = (std::abs(nr - gr) + std::abs(nc - gc)) * 10;
            n->g = ng;
            n->f = ng + n->h;
            // An open cell must leave the list before it goes back in at the place of its new f; a
            // closed one only loses its closed bit (2) and is opened again.
            if (n->listFlags & 1)
                remove(n);
            else
                n->listFlags &= static_cast<std::uint8_t>(~2);
            insert(n);
        }
        // The current cell is removed by pointer because it may no longer be at the front: a
        // diagonal step towards the goal adds 14 to g and takes 20 off h, so that neighbour goes
        // in ahead of it.
        remove(cur);
        cur->listFlags |= 2;
    }
    return path;
}

TEST(FindPath, MatchesTheSearchWrittenOutOnRandomGrids) {
    // The fixed seed repeats the same engine output on each run; the share of blocked cells grows
    // from 10 to 49 percent over the rounds.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        cTileMap map;
        map.Init(32 * 24, 32 * 18, 32, 32, -384.0f, 0.0f);
        std::bernoulli_distribution blocked(0.1 + 0.01 * round);
        for (cTileCell& cell : map.GetCells())
            cell.blocked = blocked(random) ? 1 : 0;
        cPathFinder finder;
        finder.Init(&map, 1500);
        std::uniform_real_distribution<float> x(-384.0f, 383.0f), y(0.0f, 575.0f);
        for (int pair = 0; pair < 25; ++pair) {
            const FloatPoint start{x(random), y(random)}, goal{x(random), y(random)};
            // Both searches use the same map, so the finder also has to cope with the costs, flags
            // and parents the reference leaves in the cells.
            const std::vector<FloatPoint> expected = ReferencePath(map, start, goal);
            const bool found = finder.FindPath(start, goal);
            EXPECT_EQ(found, !expected.empty());
            // A size mismatch must stop the test here, since the loop below indexes both paths.
            ASSERT_EQ(finder.GetPath().size(), expected.size()) << round << " " << pair;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(finder.GetPath()[i].x, expected[i].x);
                EXPECT_EQ(finder.GetPath()[i].y, expected[i].y);
            }
        }
    }
}

} // namespace
} // namespace Orvel::Test
