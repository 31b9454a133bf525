/*
 * Checks how an area is cut into a grid of cells and how points are looked up in it. Init takes
 * the area size, the cell size and the origin; a refused size leaves no cells, and the lookups
 * then find nothing. ColumnOf and RowOf clamp a point to the nearest edge of the grid, while
 * CellAt returns null for a point it places outside. ResetSearchState clears the search fields but
 * keeps the blocked marks.
 */
#include "game/world/cTileMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Orvel::Test {
namespace {

struct GridSizeCase {
    std::int32_t sizeX, sizeY, cellWidth, cellHeight;
    bool accepted;
    std::int32_t columns, rows;
};

class InitCases : public testing::TestWithParam<GridSizeCase> {};

TEST_P(InitCases, CountsCellsRoundingUpAndRefusesUnusableSizes) {
    const GridSizeCase& test = GetParam();
    cTileMap map;
    EXPECT_EQ(map.Init(test.sizeX, test.sizeY, test.cellWidth, test.cellHeight, -700.0f, 0.0f), test.accepted);
    EXPECT_EQ(map.GetColumns(), test.columns);
    EXPECT_EQ(map.GetRows(), test.rows);
    EXPECT_EQ(map.GetCells().size(), static_cast<std::size_t>(test.columns * test.rows));
    EXPECT_EQ(map.CellAt({-700.0f, 0.0f}) != nullptr, test.accepted);
}

// A partial cell counts as a whole one: 1400 / 32 is 43.75 and gives 44 columns, 1050 / 32 gives
// 33 rows. A grid of 1024 by 1024 cells is still accepted, one more column is not.
INSTANTIATE_TEST_SUITE_P(
    Sizes, InitCases,
    testing::Values(GridSizeCase{1400, 1050, 32, 32, true, 44, 33}, GridSizeCase{1408, 1056, 32, 32, true, 44, 33},
                    GridSizeCase{100, 100, 30, 50, true, 4, 2}, GridSizeCase{0, 1050, 32, 32, false, 0, 0},
                    GridSizeCase{1400, -5, 32, 32, false, 0, 0}, GridSizeCase{1400, 1050, 0, 32, false, 0, 0},
                    GridSizeCase{1400, 1050, 32, -1, false, 0, 0}, GridSizeCase{2000000, 2000000, 1, 1, false, 0, 0},
                    GridSizeCase{1024, 1024, 1, 1, true, 1024, 1024}, GridSizeCase{1025, 1024, 1, 1, false, 0, 0}));

TEST(InitCases, ARefusedSizeEmptiesAGridBuiltBefore) {
    cTileMap map;
    ASSERT_TRUE(map.Init(320, 320, 32, 32, 0.0f, 0.0f));
    EXPECT_FALSE(map.Init(320, 320, 0, 32, 0.0f, 0.0f));
    EXPECT_FALSE(map.HasCells());
    // With no columns left to clamp to, the answer is 0, which is not a valid index here.
    EXPECT_EQ(map.ColumnOf(100.0f), 0);
    EXPECT_EQ(map.CellAt({10.0f, 10.0f}), nullptr);
}

struct IndexCase {
    float x;
    std::int32_t column;       // ColumnOf
    std::int32_t cellAtColumn; // CellAt, -1 for none
};

// 1400 wide from -700 in cells of 32: 44 columns, the last one partial.
class ColumnCases : public testing::TestWithParam<IndexCase> {};

TEST_P(ColumnCases, ClampOrMapToTheGrid) {
    cTileMap map;
    ASSERT_TRUE(map.Init(1400, 1050, 32, 32, -700.0f, 0.0f));
    EXPECT_EQ(map.ColumnOf(GetParam().x), GetParam().column);
    const cTileCell* cell = map.CellAt({GetParam().x, 5.0f});
    EXPECT_EQ(cell == nullptr ? -1 : cell->column, GetParam().cellAtColumn);
}

// The quotient is truncated towards zero, so CellAt still gives column 0 less than one cell left
// of the origin: -731 gives -31 / 32, hence 0, but -732 gives -1 and no cell. On the right, 700
// gives 43.75 and column 43, while 708 gives 44, one past the last.
INSTANTIATE_TEST_SUITE_P(Points, ColumnCases,
                         testing::Values(IndexCase{-700.0f, 0, 0}, IndexCase{-710.0f, 0, 0},
                                         IndexCase{-700.0f - 31.0f, 0, 0}, IndexCase{-700.0f - 32.0f, 0, -1},
                                         IndexCase{-669.0f, 0, 0}, IndexCase{-668.0f, 1, 1}, IndexCase{-668.6f, 0, 0},
                                         IndexCase{699.0f, 43, 43}, IndexCase{700.0f, 43, 43},
                                         IndexCase{710.0f, 43, -1}, IndexCase{708.0f, 43, -1},
                                         IndexCase{5000.0f, 43, -1}));

TEST(ColumnOf, TheFarEdgeOfAnExactMultipleGivesTheLastColumnAndRow) {
    cTileMap map;
    ASSERT_TRUE(map.Init(320, 160, 32, 32, 0.0f, 0.0f));
    EXPECT_EQ(map.ColumnOf(320.0f), 9);
    EXPECT_EQ(map.RowOf(160.0f), 4);
    EXPECT_EQ(map.CellAt({320.0f, 10.0f}), nullptr);
}

// Converting NaN or 1e30 to an integer is undefined in C++, so the range has to be checked on the
// float first.
TEST(CellAt, NonFiniteAndHugePointsLieOutside) {
    cTileMap map;
    ASSERT_TRUE(map.Init(320, 160, 32, 32, 0.0f, 0.0f));
    EXPECT_EQ(map.CellAt({std::nanf(""), 10.0f}), nullptr);
    EXPECT_EQ(map.CellAt({1.0e30f, 10.0f}), nullptr);
    EXPECT_EQ(map.CellAt({-1.0e30f, 10.0f}), nullptr);
    EXPECT_EQ(map.ColumnOf(std::nanf("")), 0);
}

TEST(ResetSearchState, RewritesCoordinatesAndKeepsBlocking) {
    cTileMap map;
    ASSERT_TRUE(map.Init(96, 64, 32, 32, 0.0f, 0.0f));
    // This reference is read again after the reset, so the reset has to work on the cells in
    // place.
    cTileCell& cell = *map.CellAt(2, 1);
    cell.blocked = 1;
    cell.listFlags = 3;
    cell.parent = map.CellAt(0, 0);
    cell.column = 77;
    map.ResetSearchState();
    EXPECT_EQ(cell.blocked, 1);
    EXPECT_EQ(cell.listFlags, 0);
    EXPECT_EQ(cell.parent, nullptr);
    EXPECT_EQ(cell.column, 2);
    EXPECT_EQ(cell.row, 1);
    // Cell (2, 1) has its centre at 2 * 32 + 16 = 80 and 1 * 32 + 16 = 48.
    EXPECT_EQ(map.CellCentre(2, 1).x, 80.0f);
    EXPECT_EQ(map.CellCentre(2, 1).y, 48.0f);
}

} // namespace
} // namespace Orvel::Test
