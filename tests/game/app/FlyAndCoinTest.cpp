/*
 * Steps the flying objects and the coin column one update at a time and checks their motion,
 * fading and counts against worked numbers. The flyer tests run a cFlyManager that notes each
 * arrival, and read positions back from its list after each update. The coin tests share a
 * cSparkleBar set up with a fixed random seed, filled at once with FillTo, coin by coin with
 * AddSparkle, or through its own Update. Row and column numbers are worked back from coin
 * positions, which works because the jitter is less than half a grid step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/cSparkleBar.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ParticleTemplates.h"
#include "game/world/cFlyManager.h"

namespace Orvel {
namespace {

// Notes each arrival as "owner value@x" with x cut to a whole number, so "1@8" is flyer 1 arriving
// at x = 8.
class RecordingManager : public cFlyManager {
public:
    std::vector<std::string> arrivals;
    void OnFlyArrived(cFlyObject& flyer) override {
        arrivals.push_back(std::to_string(flyer.mOwnerValue) + "@" +
                           std::to_string(static_cast<int>(flyer.mPosition.x)));
    }
};

TEST(FlyObject, WaitsOutItsDelayThenFliesAndFadesIn) {
    RecordingManager manager;
    // The delay of 120 runs out on the 12th update, so it falls by 10 an update. The flyer stands
    // still for 11 updates and makes its first step of 5 in the 12th.
    cFlyObject* flyer = manager.AddFlyer({0.0f, 0.0f}, {1000.0f, 0.0f}, 5.0f, nullptr, 120);
    flyer->mScale = 0.5f;
    MemoryImage screen;
    screen.InitEmpty(4, 4);
    Graphics g(&screen);
    for (int update = 1; update <= 11; ++update) {
        manager.UpdateFlyers();
        EXPECT_EQ(manager.Flyers()[0].mPosition.x, 0.0f) << update;
        // The alpha of 4 is a marker: if Draw does nothing while the flyer waits, it is still 4
        // afterwards. The first draw in flight sets it to 0.
        g.SetColor(Color(1, 2, 3, 4));
        manager.Flyers()[0].Draw(g);
        EXPECT_EQ(g.GetColor().mAlpha, 4) << "drawn while waiting, update " << update;
    }
    manager.UpdateFlyers();
    EXPECT_EQ(manager.Flyers()[0].mTimer, 0);
    EXPECT_FLOAT_EQ(manager.Flyers()[0].mPosition.x, 5.0f);
    manager.Flyers()[0].Draw(g);
    EXPECT_EQ(g.GetColor().mAlpha, 0);
    manager.UpdateFlyers();
    manager.Flyers()[0].Draw(g);
    // 10 * 255 / 100 is 25.5, cut to 25 in whole numbers.
    EXPECT_EQ(g.GetColor().mAlpha, 25); // 10 * 255 / 100
}

TEST(FlyObject, AcceleratesUpToItsMaximumSpeed) {
    RecordingManager manager;
    cFlyObject* flyer = manager.AddFlyer({0.0f, 0.0f}, {0.0f, 1000.0f}, 5.0f, nullptr, 0);
    flyer->mAcceleration = 0.1f;
    flyer->mMaxSpeed = 10.0f;
    float previous = 0.0f;
    for (int step = 1; step <= 60; ++step) {
        manager.UpdateFlyers();
        const float y = manager.Flyers()[0].mPosition.y;
        // The acceleration counts from the first step: 5.1 in step 1, 5.2 in step 2, and 10.0 in
        // step 50, where the limit holds it. After 60 steps the flyer is at about 477.5, short of
        // its target at 1000, so Flyers()[0] exists throughout.
        const float expected = step <= 50 ? 5.0f + 0.1f * static_cast<float>(step) : 10.0f;
        EXPECT_NEAR(y - previous, expected, 1e-3f) << step;
        previous = y;
    }
}

TEST(FlyObject, ArrivalsAreReportedOnceAndTheRestKeepTheirOrder) {
    RecordingManager manager;
    manager.ReserveFlyers(3);
    const float targets[] = {100.0f, 8.0f, 100.0f};
    // The pointer from AddFlyer is used in the same statement, so nothing here relies on it after
    // a later add.
    for (int i = 0; i < 3; ++i)
        manager.AddFlyer({0.0f, 0.0f}, {targets[i], 0.0f}, 5.0f, nullptr, 0)->mOwnerValue = i;
    // A flyer standing on its target arrives in its first moving step.
    manager.AddFlyer({40.0f, 40.0f}, {40.0f, 40.0f}, 1.0f, nullptr, 0)->mOwnerValue = 3;
    manager.UpdateFlyers();
    EXPECT_EQ(manager.arrivals, (std::vector<std::string>{"3@40"}));
    // 5 + 5 lands past 8 on the second step: B arrives, C is still updated in the same pass.
    manager.UpdateFlyers();
    // The noted x is 8, not the 10 that two steps of 5 would reach, so the flyer is already on its
    // target when OnFlyArrived is called.
    EXPECT_EQ(manager.arrivals, (std::vector<std::string>{"3@40", "1@8"}));
    ASSERT_EQ(manager.Flyers().size(), 2u);
    EXPECT_EQ(manager.Flyers()[0].mOwnerValue, 0);
    EXPECT_EQ(manager.Flyers()[1].mOwnerValue, 2);
    EXPECT_FLOAT_EQ(manager.Flyers()[1].mPosition.x, 10.0f);
    // A speed equal to the distance lands on the target and reports it one step later.
    RecordingManager exact;
    exact.AddFlyer({0.0f, 0.0f}, {10.0f, 0.0f}, 5.0f, nullptr, 0);
    exact.UpdateFlyers();
    exact.UpdateFlyers();
    EXPECT_FLOAT_EQ(exact.Flyers()[0].mPosition.x, 10.0f);
    EXPECT_TRUE(exact.arrivals.empty());
    exact.UpdateFlyers();
    EXPECT_EQ(exact.arrivals.size(), 1u);
    EXPECT_TRUE(exact.Flyers().empty());
}

class CoinColumn : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed is set before Setup so that each test starts from the same random sequence.
        gRandomSeed = 1234;
        // The column spans x 955 to 1000 and y 470 to 735, with 40 rows, 10 columns and target row
        // 20. Columns are 4.5 pixels apart and rows 6.625.
        bar.Setup({955.0f, 470.0f}, {1000.0f, 735.0f}, 40, 10, 20);
    }
    // Turns each coin's floor back into its row: a floor of 615.75 gives (735 - 615.75) * 40 / 265
    // = 18. A jitter of 2 pixels is about 0.3 of a row, so rounding still finds the right one.
    std::set<int> RowsFilled() const {
        std::set<int> rows;
        for (const sSparkle& sparkle : bar.Sparkles())
            rows.insert(static_cast<int>(std::lround((735.0f - sparkle.floor) * 40.0f / 265.0f)));
        return rows;
    }
    cSparkleBar bar;
};

// The target is at most the row count; coin by coin even target 0 fills its row 0.
TEST_F(CoinColumn, TheTargetRowIsAtMostTheRowCountAndIsFilledItself) {
    bar.Setup({0.0f, 0.0f}, {10.0f, 40.0f}, 40, 10, 45);
    EXPECT_EQ(bar.TargetRow(), 40);
    bar.Setup({955.0f, 470.0f}, {1000.0f, 735.0f}, 40, 10, 0);
    int added = 0;
    while (bar.AddSparkle())
        ++added;
    EXPECT_EQ(added, 10);
    EXPECT_EQ(RowsFilled(), std::set<int>{0});
    EXPECT_EQ(bar.CurrentRow(), 1);
}

TEST_F(CoinColumn, FillingAtOnceMakesRestingCoinsBelowTheRow) {
    bar.AddSparkle();
    bar.AddSparkle();
    // Two coins have taken two columns of row 0. FillTo adds its 19 rows of 10 regardless and
    // leaves the list of free columns as it was, hence 2 + 190 coins.
    const std::vector<std::int32_t> free = bar.FreeColumns();
    bar.FillTo(19);
    EXPECT_EQ(bar.Sparkles().size(), 2u + 190u);
    EXPECT_EQ(bar.CurrentRow(), 19);
    EXPECT_EQ(bar.FreeColumns(), free);
    const sSparkle& last = bar.Sparkles().back();
    EXPECT_EQ(last.vy, 0.0f);
    EXPECT_EQ(last.gravity, 0.0f);
    EXPECT_EQ(last.position.y, last.floor);
    // Jitter of -2..2 pixels around the grid point of column 9, row 18.
    EXPECT_NEAR(last.position.x, 955.0f + 4.5f * 9.0f, 2.0f);
    EXPECT_NEAR(last.floor, 735.0f - 265.0f * 18.0f / 40.0f, 2.0f);
}

// Filled at once to 20 the column shows rows 0..19; coin by coin to target 20, rows 0..20.
TEST_F(CoinColumn, TheTwoWaysOfFillingCountDifferently) {
    cSparkleBar atOnce;
    atOnce.Setup({955.0f, 470.0f}, {1000.0f, 735.0f}, 40, 10, 20);
    atOnce.FillTo(20);
    EXPECT_EQ(atOnce.Sparkles().size(), 200u);
    int added = 0;
    // Rows 0 to 20 are 21 rows of 10 coins, hence 210 against the 200 made at once.
    while (bar.AddSparkle())
        ++added;
    EXPECT_EQ(added, 210);
    std::set<int> expected;
    for (int row = 0; row <= 20; ++row)
        expected.insert(row);
    EXPECT_EQ(RowsFilled(), expected);
    // A full column filled coin by coin to target 40 ends with a 41st row on its top edge y0.
    cSparkleBar full;
    full.Setup({955.0f, 470.0f}, {1000.0f, 735.0f}, 40, 10, 40);
    // This makes rows 0 to 38, 390 coins. Rows 39 and 40 are left for AddSparkle, 20 coins more,
    // and row 40 lies at 735 - 265 = 470.
    full.FillTo(39);
    int more = 0;
    while (full.AddSparkle())
        ++more;
    EXPECT_EQ(more, 20);
    EXPECT_EQ(full.Sparkles().size(), 410u);
    EXPECT_NEAR(full.Sparkles().back().floor, 470.0f, 2.0f);
}

TEST_F(CoinColumn, TenCoinsFillARowOneCoinPerColumn) {
    bar.FillTo(3);
    std::set<int> columns;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(bar.AddSparkle());
        const sSparkle& coin = bar.Sparkles().back();
        EXPECT_EQ(coin.position.y, 470.0f); // dropped from the top
        EXPECT_EQ(coin.gravity, 0.5f);
        EXPECT_GE(coin.vy, 0.5f);
        EXPECT_LT(coin.vy, 1.5f);
        // A jitter of 2 pixels is about 0.44 of a column's width, so rounding still gives the
        // coin's own column.
        columns.insert(static_cast<int>(std::lround((coin.position.x - 955.0f) / 4.5f)));
    }
    EXPECT_EQ(columns.size(), 10u);
    // The tenth coin ends row 3: the current row moves on and all ten columns are free again.
    EXPECT_EQ(bar.CurrentRow(), 4);
    EXPECT_EQ(bar.FreeColumns().size(), 10u);
}

TEST_F(CoinColumn, ACoinBouncesThreeTimesAndRests) {
    sSparkle coin;
    coin.Init({0.0f, 470.0f}, 0.0f, 0.5f, 700.0f, nullptr);
    std::vector<float> impacts;
    std::vector<float> rebounds;
    for (int step = 0; step < 2000; ++step) {
        // Gravity is added before the coin moves, so this is the speed it hits the floor with.
        const float before = coin.vy + coin.gravity;
        const int bounces = coin.bounces;
        coin.Update();
        // The first three impacts show as a change in the bounce count. The fourth leaves the
        // count at 3, so it is known by the coin being on the floor after moving downwards.
        if (coin.position.y == 700.0f && (coin.bounces != bounces || (bounces == 3 && before > 0.0f))) {
            impacts.push_back(before);
            rebounds.push_back(coin.vy);
        }
        if (rebounds.size() == 4)
            break;
    }
    ASSERT_EQ(rebounds.size(), 4u);
    EXPECT_FLOAT_EQ(rebounds[0], -impacts[0] * 0.5f);
    EXPECT_FLOAT_EQ(rebounds[1], -impacts[1] / 3.0f);
    EXPECT_FLOAT_EQ(rebounds[2], -impacts[2] / 6.0f);
    EXPECT_EQ(rebounds[3], 0.0f);
    EXPECT_EQ(coin.bounces, 3);
}

TEST_F(CoinColumn, YoungCoinsFadeIn) {
    // The table must be filled first, because the expected brightness below is read from it.
    BuildParticleSineTable();
    sSparkle coin;
    coin.Init({0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, nullptr);
    for (int i = 0; i < 10; ++i)
        coin.Update();
    const std::int32_t grown = coin.Alpha();
    EXPECT_GE(grown, 155);
    EXPECT_LE(grown, 255);
    sSparkle young = coin;
    young.age = 40;
    // The place in the twinkle period is scaled to the 1024 table entries: with phase 30, age 40
    // and period 200, 70 * 1024 / 200 gives entry 358.
    const std::uint32_t index =
        ((static_cast<std::uint32_t>(young.twinklePhase) + 40u) % young.twinklePeriod) * 1024u / young.twinklePeriod &
        1023u;
    const auto full = static_cast<std::int32_t>(std::lround((gParticleSin[index] * 0.5f + 0.5f) * 100.0f + 155.0f));
    // The sine moves full brightness between 155 and 255, and age 40 shows 40 hundredths of it:
    // 200 would give 80.
    EXPECT_EQ(young.Alpha(), 40 * full / 100);
}

// From rows 0..18 to target 20: rows 19 and 20, then the adding ends.
TEST_F(CoinColumn, AutomaticFillingAddsACoinEverySecondUpdateUntilFull) {
    bar.FillTo(19);
    bar.StartAutoAdd(10);
    // The count starts at 190. One coin every second update makes 20 in 40 updates, which fills
    // rows 19 and 20.
    const std::size_t before = bar.Sparkles().size();
    for (int update = 1; update <= 40; ++update) {
        bar.Update();
        EXPECT_EQ(bar.Sparkles().size(), before + static_cast<std::size_t>(update / 2)) << update;
    }
    // The last coin does not end the adding. The interval drops to 0 only when the next coin falls
    // due, two updates later, and finds no room.
    EXPECT_EQ(bar.AutoAddInterval(), 10);
    bar.Update();
    bar.Update();
    EXPECT_EQ(bar.Sparkles().size(), 210u);
    EXPECT_EQ(bar.AutoAddInterval(), 0);
}

} // namespace
} // namespace Orvel
