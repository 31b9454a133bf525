/*
 * Checks how a cook chooses its next dish, counts finished ones and idles when there is nothing to
 * do. The global gFoodPlan holds the wanted stock of six foods, and the cook has work while a
 * count falls short of it or a table's request is open. Tests set the plan, may add requests,
 * advance the cook by hand and then read the made, reserved and free counts. A dish is handed out
 * by Reserve followed by Consume, which can make the stock short again.
 */
#include "game/objects/GameRandom.h"
#include "game/world/cCook.h"
#include "game/world/cCookProto.h"

#include "WorldFixture.h"

#include <map>

namespace Orvel::Test {
namespace {

class CookTest : public WorldTest {
protected:
    // mCook is a member initializer, so the cook already exists when this body loads its
    // prototype. The fixed seed makes the random rests repeatable, and the plan is cleared here
    // and in the destructor because it is global and would otherwise carry over into the next
    // test.
    CookTest() {
        Write("DATA\\OBJECTS\\COOK\\cook.ini", "[default]\nframes=4\ntime=400\n[idle0]\n[idle1_in]\n[idle1]\n"
                                               "[action0]\n[action1]\n[plate]\ndx=3\ndy=-4\n");
        mData->GetCookProto()->Load(cGameData::kCookFile, 0.0f, 0.0f);
        gRandomSeed = 7;
        gFoodPlan.fill(0);
        mLevel.cook = &mCook;
    }
    ~CookTest() override { gFoodPlan.fill(0); }

    // Runs the cook for the ticks and lists (tick, food) for every dish it finishes.
    std::vector<std::pair<std::int32_t, std::int32_t>> Run(std::int32_t ticks) {
        std::vector<std::pair<std::int32_t, std::int32_t>> dishes;
        // The counts start at 0 and not at the cook's current ones, so dishes made before the call
        // would be listed at tick 1.
        std::array<std::int32_t, 6> before{};
        for (std::int32_t tick = 1; tick <= ticks; ++tick) {
            mCook.Update();
            for (std::int32_t food = 0; food < 6; ++food) {
                if (mCook.GetMade(food) > before[static_cast<std::size_t>(food)])
                    dishes.emplace_back(tick, food);
                before[static_cast<std::size_t>(food)] = mCook.GetMade(food);
            }
        }
        return dishes;
    }

    cCook& mCook = Make<cCook>(cObject::kTypeCook, "", "cook");
};

TEST_F(CookTest, FillsTheStockFewestFirstOneDishPer750TicksWithAnIdleTickBetween) {
    EXPECT_EQ(mCook.GetSelectLevel(), 16);
    EXPECT_TRUE(mCook.HasFlag(cObject::kCanSelect));
    EXPECT_EQ(mCook.GetProduct(), 4);
    gFoodPlan = {2, 0, 1, 0, 0, 0};
    // One tick picks the dish and 750 ticks of 10 ms cook it, so dishes end at 751, 1502 and 2253.
    // Food 0 wins the tie at zero made; then food 2 has fewer than food 0 and goes next.
    EXPECT_EQ(Run(3000), (std::vector<std::pair<std::int32_t, std::int32_t>>{{751, 0}, {1502, 2}, {2253, 0}}));
    EXPECT_FALSE(mCook.HasWork());
    EXPECT_NE(mCook.GetCookState(), cCook::kCooking);
}

TEST_F(CookTest, RequestsOfStockedFoodsComeFirstAndTheOthersAfterTheStock) {
    gFoodPlan = {2, 0, 0, 0, 0, 0};
    cObject& tableA = Make<cObject>(cObject::kTypeTable, "", "a");
    cObject& tableB = Make<cObject>(cObject::kTypeTable, "", "b");
    // Table a asks first, but food 3 is not in the plan, so its dish is cooked last.
    mCook.AddRequest(&tableA, 3);
    mCook.AddRequest(&tableB, 0);
    // b's dish first, then the stock (b's dish counts in it), then a's dish of a food kept in no stock.
    const auto dishes = Run(2300);
    EXPECT_EQ(dishes, (std::vector<std::pair<std::int32_t, std::int32_t>>{{751, 0}, {1502, 0}, {2253, 3}}));
    EXPECT_TRUE(mCook.IsRequestDone(&tableB, 0));
    EXPECT_TRUE(mCook.IsRequestDone(&tableA, 3));
    // A dish finished for a table is promised: it is not offered to another one.
    EXPECT_EQ(mCook.FreeCount(0), 1);
    EXPECT_EQ(mCook.FreeCount(3), 0);
    // Before this, food 0 has 2 made and 1 promised, so 1 is free. Consume lowers made to 1 and
    // drops the reservation and the promise together, which again leaves 1 free.
    mCook.Reserve(0);
    mCook.Consume(&tableB, 0);
    EXPECT_FALSE(mCook.IsRequestDone(&tableB, 0)) << "consuming erases the request";
    EXPECT_EQ(mCook.GetMade(0), 1);
    EXPECT_EQ(mCook.FreeCount(0), 1);
    EXPECT_TRUE(mCook.HasWork()) << "the stock is short again";
}

TEST_F(CookTest, AvailabilityShowsProgressThenFreeDishes) {
    gFoodPlan = {1, 0, 0, 0, 0, 0};
    mCook.Update();
    ASSERT_EQ(mCook.GetCookState(), cCook::kCooking);
    mCook.Update();
    // The first Update only starts the dish; the second adds 10 ms of 7500. Integer division makes
    // this 10240 / 7500 = 1.
    EXPECT_EQ(mCook.GetFoodAvailability(0), 1024 * 10 / 7500);
    // With these, 375 ticks have been cooked: 1024 * 3750 / 7500 = 512, exactly half.
    for (int i = 0; i < 374; ++i)
        mCook.Update();
    EXPECT_EQ(mCook.GetElapsed(), 3750);
    EXPECT_EQ(mCook.GetFoodAvailability(0), 512);
    EXPECT_EQ(mCook.GetFoodAvailability(1), 0);
    Run(400);
    EXPECT_EQ(mCook.GetFoodAvailability(0), 1024);
    // The only finished dish is now taken, so the availability falls from 1024 to 0.
    mCook.Reserve(0);
    EXPECT_EQ(mCook.GetFoodAvailability(0), 0);
}

TEST_F(CookTest, FoodsOutsideTheMenuAndEmptyCountsChangeNothing) {
    cObject& table = Make<cObject>(cObject::kTypeTable, "", "a");
    // Valid foods are 0 to 5, so these values lie just below, just above and far outside the
    // range.
    for (const std::int32_t food : {-1, 6, 1000}) {
        mCook.Reserve(food);
        mCook.Unreserve(food);
        mCook.AddRequest(&table, food);
        mCook.Consume(&table, food);
        EXPECT_EQ(mCook.FreeCount(food), 0);
        EXPECT_EQ(mCook.GetFoodAvailability(food), 0);
        EXPECT_FALSE(mCook.IsRequestDone(&table, food));
    }
    EXPECT_TRUE(mCook.GetRequests().empty());
    // Taking a dish that is not there leaves made and reserved at 0.
    mCook.Consume(&table, 2);
    mCook.Unreserve(2);
    EXPECT_EQ(mCook.GetMade(2), 0);
    EXPECT_EQ(mCook.GetReserved(2), 0);
    // No such request exists; removing it must simply do nothing.
    mCook.RemoveRequest(&table, 2);
}

TEST_F(CookTest, NobodyCooksOutsideALevelOrBeforeTheStartDialog) {
    gFoodPlan = {1, 0, 0, 0, 0, 0};
    mLevel.startDialogPending = true;
    EXPECT_FALSE(mCook.HasWork());
    mLevel.startDialogPending = false;
    EXPECT_TRUE(mCook.HasWork());
    mScene.SetLevel(nullptr);
    EXPECT_FALSE(mCook.HasWork());
}

TEST_F(CookTest, ADeadTablesRequestsGo) {
    cObject& table = Make<cObject>(cObject::kTypeTable, "", "a");
    gFoodPlan = {0, 1, 0, 0, 0, 0};
    mCook.AddRequest(&table, 1);
    // Ten ticks are enough to start the dish but not to finish it, so the table is the current
    // requester when it dies.
    Run(10);
    ASSERT_EQ(mCook.GetCurrentRequester(), &table);
    table.SetFlag(cObject::kAlive, false);
    mCook.DropDeadLinks();
    EXPECT_TRUE(mCook.GetRequests().empty());
    EXPECT_EQ(mCook.GetCurrentRequester(), nullptr);
}

TEST_F(CookTest, IdlingTheCookSitsDownRestsAndGetsUpAgain) {
    // With nothing to do, each finished pass may start a rest; the order of states never varies.
    std::vector<std::int32_t> states{mCook.GetCookState()};
    for (int tick = 0; tick < 4000; ++tick) {
        mCook.Update();
        if (mCook.GetCookState() != states.back())
            states.push_back(mCook.GetCookState());
    }
    ASSERT_GE(states.size(), 5u);
    // The four states form a ring, so each recorded change must lead to the next number, with 3
    // going back to 0.
    for (std::size_t i = 1; i < states.size(); ++i)
        EXPECT_EQ(states[i], (states[i - 1] + 1) % 4) << i;
    // Work gets it up from its rest.
    while (mCook.GetCookState() != cCook::kResting)
        mCook.Update();
    // The work arrives in the middle of the rest. The cook has to pass through getting up and may
    // not jump straight to cooking.
    gFoodPlan = {1, 0, 0, 0, 0, 0};
    while (mCook.GetCookState() == cCook::kResting)
        mCook.Update();
    EXPECT_EQ(mCook.GetCookState(), cCook::kGettingUp);
}

} // namespace
} // namespace Orvel::Test
