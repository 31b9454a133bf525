/*
 * Drives a restaurant table through its round: order, mini-game result, cook, dish, money, bill
 * and cleaning, with fake guests in its two customer slots. Most steps follow one pattern: a call
 * such as CompleteWish or PlaceMoney changes the table's state, and a later Update looks up the
 * matching action of the level and raises it as the next wish. Plates are children of the table,
 * so the checks let the scene update, and purge dead objects where plates were removed, before
 * listing them. The level's actions and its end flag are shared by the tables made within one
 * test.
 */
#include "game/world/cCook.h"
#include "game/world/cCookProto.h"
#include "game/world/cPlate.h"
#include "game/world/cPlateProto.h"
#include "game/world/cTable.h"
#include "game/world/cTableProto.h"

#include "WorldFixture.h"

namespace Orvel::Test {
namespace {

class TableTest : public WorldTest {
protected:
    // Sets up what a table needs before it can be made: its slots, the plate kinds and the level's
    // actions. The third argument of Add is the order id; both bills share 8, so the tests tell
    // them apart by name.
    TableTest() {
        Write("DATA\\OBJECTS\\TABLE\\table.ini",
              "[slot0]\nname=customer0\nx=-50\n[slot1]\nname=customer1\nx=50\n[slot2]\nname=waiter\ny=40\n"
              "[slot3]\nname=chair0\nx=-50\nlevel=-1\n[slot4]\nname=chair1\nx=50\nlevel=-1\n"
              "[slot5]\nname=front\nlevel=2\n[slot6]\nname=plate0\nx=-20\n[slot7]\nname=plate1\nx=20\n"
              "[slot8]\nname=plate2\ny=-5\n[main]\nicon_x=0\nicon_y=-90\n");
        Write("DATA\\OBJECTS\\plate.ini", "[plate]\nframes=1\ntime=100\n");
        mTableProto = &AddProto<cTableProto>("table", "DATA\\OBJECTS\\TABLE\\table.ini");
        for (const char* kind : {"plate_food", "plate_money", "food_bento"})
            AddProto<cPlateProto>(kind, "DATA\\OBJECTS\\plate.ini");
        mLevel.Add("order", cAction::kFood, 1, 10);
        mLevel.Add("food_back", cAction::kFood, 10);
        mLevel.Add("bill", cAction::kCharge, 8);
        mLevel.Add("bill_money", cAction::kCharge, 8, 5);
        mLevel.Add("clean", cAction::kCharge, 11);
    }

    // Can be called several times in one test; the case loops use that to start each case with a
    // table in its first state.
    cTable& MakeTable() {
        cTable& table = Make<cTable>(cObject::kTypeTable, "table", "table");
        // Spawned parts and plates join the object layer on the scene's next update.
        mScene.Update();
        return table;
    }
    // Two guests seated with patience levels and moods.
    std::pair<FakeGuest*, FakeGuest*> Seat(cTable& table, std::int32_t patienceA, std::int32_t patienceB) {
        auto& a = Make<FakeGuest>(cObject::kTypeCustomer, "", "guest_a");
        auto& b = Make<FakeGuest>(cObject::kTypeCustomer, "", "guest_b");
        a.patienceLevel = patienceA;
        b.patienceLevel = patienceB;
        table.OccupySlot(0, &a);
        table.OccupySlot(1, &b);
        return {&a, &b};
    }
    // Gives each living plate as kind@slot, for instance plate_food@plate0, in child order. Plates
    // that have lost kAlive but are not yet purged are left out.
    std::vector<std::string> PlateKinds(const cTable& table) const {
        std::vector<std::string> kinds;
        for (const cObject* child : table.GetChildren())
            if (child->GetType() == cObject::kTypePlate && child->HasFlag(cObject::kAlive))
                kinds.push_back(child->GetSubType() + "@" + child->GetName());
        return kinds;
    }

    cTableProto* mTableProto = nullptr;
};

TEST_F(TableTest, BuildsItsPartsOnTheirSlots) {
    cTable& table = MakeTable();
    std::vector<std::string> parts;
    for (const cObject* child : table.GetChildren())
        parts.push_back(child->GetName());
    // By level: the chairs below the table, the front above it; the parts without a slot are left out.
    EXPECT_EQ(parts, (std::vector<std::string>{"chair0", "chair1", "front"}));
    // The second child is chair1, whose slot has x=50 relative to the table.
    EXPECT_FLOAT_EQ(table.GetChildren()[1]->GetPosition().x, table.GetPosition().x + 50.0f);
    EXPECT_TRUE(table.GetChildren()[0]->HasFlag(cObject::kLoaded));
}

TEST_F(TableTest, TheWaitingBonusCountsTheGuestsPatienceAsCoins) {
    cTable& table = MakeTable();
    Seat(table, 2, 5);
    table.StartOrder(mLevel.FindAction("order"));
    EXPECT_EQ(table.GetTableState(), cTable::kOrder);
    EXPECT_EQ(table.GetBonusUnits(), 7);
    // Patience 2 + 5 makes 7 units of 10000 each. An update takes 10 off, so the 2500 updates
    // below remove 25000.
    EXPECT_EQ(table.GetBonusTimer(), 70000);
    for (int i = 0; i < 2500; ++i)
        table.Update();
    // 45 s left: four whole coins and a half, a bonus of 45 x 25 / 10.
    EXPECT_EQ(table.GetBonusTimer(), 45000);
    // The exact value is 112.5, and the fraction is dropped.
    EXPECT_EQ(table.GetBonus(), 112);

    // Orders that earn nothing: seating, karaoke, the bill, recharging, cleaning.
    for (std::int32_t order : {0, 7, 8, 9, 11}) {
        cAction& action = mLevel.Add("no_bonus" + std::to_string(order), cAction::kAction, order);
        table.SetWish(&action, true);
        EXPECT_EQ(table.GetBonus(), 0) << order;
        EXPECT_EQ(table.GetBonusUnits(), 0) << order;
    }
}

// The second argument of the result is the food index, which the table keeps. The guests record
// different reactions: 42 matches the first argument 4 with food 2, and 12 the third argument 1
// with the same food.
TEST_F(TableTest, TheMenuResultReachesBothGuestsAndAFailedGuestFailsTheWish) {
    cTable& table = MakeTable();
    auto [a, b] = Seat(table, 3, 3);
    table.StartOrder(mLevel.FindAction("order"));
    table.StartService(1, true);
    EXPECT_TRUE(table.OnMiniGameResult(4, 2, 1, 0));
    EXPECT_EQ(a->reactions, std::vector<std::int32_t>{42});
    EXPECT_EQ(b->reactions, std::vector<std::int32_t>{12});
    EXPECT_EQ(table.GetFoodIndex(), 2);
    EXPECT_TRUE(table.IsWaitingForWaiter());

    // One guest who does not stay is enough to make the result false. The food index still changes
    // to 3, but the table remains in the mini-game state instead of waiting for the waiter.
    b->stays = false;
    table.StartService(1, true);
    EXPECT_FALSE(table.OnMiniGameResult(4, 3, 1, 0));
    EXPECT_EQ(table.GetFoodIndex(), 3);
    EXPECT_EQ(table.GetWantState(), cWantItem::kMiniGamePending);
}

TEST_F(TableTest, AServedOrderWaitsForTheCookAndThenAsksForTheDishToBeBrought) {
    Write("DATA\\OBJECTS\\COOK\\cook.ini", "[idle0]\nframes=1\ntime=100\n");
    cTable& table = MakeTable();
    cCook& cook = Make<cCook>(cObject::kTypeCook, "", "cook");
    mLevel.cook = &cook;
    Seat(table, 3, 3);
    table.StartOrder(mLevel.FindAction("order"));
    table.StartService(1, false);
    table.OnMiniGameResult(3, 4, 3, 0);
    table.BeginServing();
    // The request names the same food index, 4, that the mini-game result gave the table; the
    // table and the index together identify the dish when asking whether it is done.
    cook.AddRequest(&table, 4);
    table.OnServiceDone();
    EXPECT_EQ(table.GetWantState(), cWantItem::kServed);
    // Kept to show that the timer runs on across the change of wish: the two updates below take 10
    // each, which gives the 20 in the last check.
    const std::int32_t bonus = table.GetBonusTimer();
    table.Update();
    EXPECT_EQ(table.GetWish()->name, "order") << "the dish is not done yet";
    // The food plan is a global, so it is set to known values before the cook starts.
    gFoodPlan.fill(0);
    cook.StartCooking();
    for (int i = 0; i < 750; ++i)
        cook.ProduceStep();
    ASSERT_TRUE(cook.IsRequestDone(&table, 4));
    table.Update();
    ASSERT_NE(table.GetWish(), nullptr);
    EXPECT_EQ(table.GetWish()->name, "food_back");
    EXPECT_EQ(table.GetWantState(), cWantItem::kWishing);
    EXPECT_EQ(table.GetBonusTimer(), bonus - 20) << "the order's bonus goes on";
}

// Follows one table through every later stage in order, so each block relies on the state left by
// the one before. The bento's plate is the thread: it outlives the taken food and the paid bill,
// and goes only when cleaning is completed.
TEST_F(TableTest, TheRoundFromDishToBillToCleaningAndItsPlates) {
    cTable& table = MakeTable();
    auto [a, b] = Seat(table, 3, 3);
    table.StartOrder(mLevel.FindAction("food_back"));
    // The arguments are kind, then row. Kind 1 in row 0 becomes plate_food on plate0, kind 6 in
    // row 1 becomes food_bento on plate1.
    table.PutOnRow(1, 0);
    table.PutOnRow(6, 1);
    mScene.Update();
    EXPECT_EQ(PlateKinds(table), (std::vector<std::string>{"plate_food@plate0", "food_bento@plate1"}));
    table.CompleteWish();
    EXPECT_EQ(a->served, std::vector<std::string>{"food_back"});
    EXPECT_EQ(b->served, std::vector<std::string>{"food_back"});
    EXPECT_EQ(table.GetTableState(), cTable::kOrder) << "the guests eat";

    // Taking the bento back leaves its plate; only food takes its plate along.
    table.TakeFromRow(6, 1);
    // One bento was put down, so this second take finds none and must leave the count at 0.
    table.TakeFromRow(6, 1);
    // The row comes first here, unlike in PutOnRow and TakeFromRow, where the kind does.
    EXPECT_EQ(table.GetRowCount(1, 6), 0) << "never below none";
    table.TakeFromRow(1, 0);
    mScene.Update();
    mScene.PurgeDeadObjects();
    EXPECT_EQ(PlateKinds(table), (std::vector<std::string>{"food_bento@plate1"}));

    // Money twice: the second replaces the first plate.
    table.PlaceMoney(a, true);
    table.PlaceMoney(a, true);
    EXPECT_EQ(table.GetTableState(), cTable::kMoneyLeft);
    // The scene's update brings the new plate in and the table raises the bill.
    mScene.Update();
    mScene.PurgeDeadObjects();
    EXPECT_EQ(PlateKinds(table), (std::vector<std::string>{"food_bento@plate1", "plate_money@plate2"}));
    EXPECT_EQ(table.GetTableState(), cTable::kBill);
    EXPECT_EQ(table.GetWish()->name, "bill_money");
    // Completing the bill also removes the money plate. The clean wish is not raised here but by
    // the next Update, which is why kNeedsCleaning can be seen in between.
    table.CompleteWish();
    EXPECT_EQ(table.GetTableState(), cTable::kNeedsCleaning);
    mScene.PurgeDeadObjects();
    EXPECT_EQ(PlateKinds(table), (std::vector<std::string>{"food_bento@plate1"}));
    table.Update();
    EXPECT_EQ(table.GetTableState(), cTable::kCleaning);
    EXPECT_EQ(table.GetWish()->name, "clean");
    table.CompleteWish();
    EXPECT_EQ(table.GetTableState(), cTable::kFree);
    mScene.PurgeDeadObjects();
    EXPECT_TRUE(PlateKinds(table).empty());
}

// The ending level overrides the guests' request: asked and ending gives the plain bill. Money can
// be placed without a guest, as the null argument shows.
TEST_F(TableTest, TheBillAsksForTheMoneyGameOnlyWhenTheGuestsDidAndTheLevelIsNotEnding) {
    struct Case {
        bool asked;
        bool ending;
        const char* bill;
    };
    for (const Case c : {Case{true, false, "bill_money"}, Case{true, true, "bill"}, Case{false, false, "bill"}}) {
        cTable& table = MakeTable();
        // The level is shared by all three cases, so the flag is set anew for each.
        mLevel.endSequence = c.ending;
        table.PlaceMoney(nullptr, c.asked);
        table.Update();
        ASSERT_NE(table.GetWish(), nullptr);
        EXPECT_EQ(table.GetWish()->name, c.bill) << c.asked << c.ending;
    }
}

TEST_F(TableTest, AnEpisodeWithoutTheBillOrCleanActionKeepsAskingUntilItHasOne) {
    cTable& table = MakeTable();
    // Removes both bills, which share order id 8, and the cleaning action.
    std::erase_if(mLevel.actions, [](const cAction& action) { return action.orderId == 8 || action.orderId == 11; });
    table.PlaceMoney(nullptr, false);
    table.Update();
    table.Update();
    EXPECT_EQ(table.GetTableState(), cTable::kMoneyLeft);
    // The action is added while the table is already waiting. The next update finds it, so the
    // search must be repeated on each update and not given up after the first miss.
    mLevel.Add("bill", cAction::kCharge, 8);
    table.Update();
    EXPECT_EQ(table.GetTableState(), cTable::kBill);
    table.CompleteWish();
    table.Update();
    EXPECT_EQ(table.GetTableState(), cTable::kNeedsCleaning);
    mLevel.Add("clean", cAction::kCharge, 11);
    table.Update();
    EXPECT_EQ(table.GetTableState(), cTable::kCleaning);
}

// The items are put down as 3, 7, 5 but come back as 5, 3, 7: row 0 is emptied before row 1,
// whatever was placed first.
TEST_F(TableTest, PickUpsComeRowByRowAndKindByKind) {
    cTable& table = MakeTable();
    table.PutOnRow(3, 1);
    table.PutOnRow(7, 1);
    table.PutOnRow(5, 0);
    std::vector<std::int32_t> taken;
    // Asks again after each take; the loop ends only because TakePickUp lowers the count of the
    // kind just reported.
    for (std::int32_t kind = table.GetPickUpKind(); kind != cObject::kNothingToPickUp; kind = table.GetPickUpKind()) {
        taken.push_back(kind);
        table.TakePickUp(kind);
    }
    EXPECT_EQ(taken, (std::vector<std::int32_t>{5, 3, 7}));
    // Nothing of kind 9 lies on the table, so this must change nothing.
    table.TakePickUp(9);
    EXPECT_EQ(table.GetRowPickUpKind(0), cObject::kNothingToPickUp);
    table.PutOnRow(25, 0);
    table.PutOnRow(1, 3);
    EXPECT_EQ(table.GetPickUpKind(), cObject::kNothingToPickUp) << "kinds and rows outside the table are refused";
}

TEST_F(TableTest, TheMoodOfTheTableJoinsItsGuestsMoods) {
    struct Case {
        std::int32_t a; // 2 for an empty seat
        std::int32_t b;
        // The lower mood of the seated guests, so 1 and -1 give -1. An empty seat does not count,
        // and a table without guests gives 1.
        std::int32_t mood;
    };
    for (const Case c : {Case{1, 0, 0}, Case{1, -1, -1}, Case{1, 2, 1}, Case{1, 1, 1}, Case{0, 0, 0}, Case{2, 2, 1}}) {
        cTable& table = MakeTable();
        std::int32_t slot = 0;
        for (const std::int32_t mood : {c.a, c.b}) {
            if (mood != 2) {
                auto& guest = Make<FakeGuest>(cObject::kTypeCustomer, "", "guest");
                guest.mood = mood;
                table.OccupySlot(slot, &guest);
            }
            // Advances past an empty seat too, so that the second mood belongs to slot 1 even when
            // slot 0 stays free.
            ++slot;
        }
        EXPECT_EQ(table.GetMood(), c.mood) << c.a << " " << c.b;
    }
}

// The first call comes before any order and must not reach the guests; the same call after
// StartOrder reaches both, once each.
TEST_F(TableTest, OnlyAnOrderingTableMakesItsGuestsAngry) {
    cTable& table = MakeTable();
    auto [a, b] = Seat(table, 1, 1);
    table.ReactAngry();
    EXPECT_EQ(a->angry, 0);
    table.StartOrder(mLevel.FindAction("order"));
    table.ReactAngry();
    EXPECT_EQ(a->angry, 1);
    EXPECT_EQ(b->angry, 1);
}

TEST_F(TableTest, TheBubbleIsHitOnlyWhileWishingOrQueued) {
    mData->LoadCommon(0.0f, 0.0f);
    cTable& table = MakeTable();
    table.SetPosition({100.0f, 300.0f});
    table.StartOrder(mLevel.FindAction("order"));
    const FloatPoint bubble = table.GetBubblePoint();
    // The table's y of 300 plus icon_y=-90 from the main section. The point is read once, so the
    // table must be in place before that.
    EXPECT_FLOAT_EQ(bubble.y, 210.0f);
    struct Case {
        std::int32_t position;
        bool minigame;
        void (*step)(cTable&);
        bool hit;
    };
    // The steps run one after another on the same table, so the order of the rows matters:
    // wishing, mini-game, queued, being served, served. The bubble can be hit again in the third
    // row although the second had switched it off.
    const std::vector<Case> cases{
        {0, false, [](cTable&) {}, true},
        {1, true, [](cTable& t) { t.StartService(1, true); }, false},
        {1, false, [](cTable& t) { t.StartService(1, false); }, true},
        {1, false, [](cTable& t) { t.BeginServing(); }, false},
        {1, false, [](cTable& t) { t.OnServiceDone(); }, false},
    };
    for (const Case& c : cases) {
        c.step(table);
        EXPECT_EQ(table.HitTest(bubble, {1.0f, 1.0f}), c.hit) << table.GetWantState();
    }
}

} // namespace
} // namespace Orvel::Test
