/*
 * Drives a real waiter through whole tasks in a small cafe and checks the states it passes, what
 * its hand holds, where it ends up and what the level is told. The fixture writes small ini files,
 * registers kinds from them, then places table, shelf, kitchen, cook, guest and waiter in one
 * scene. A typical test adds an action to the fake level, prepares the target, clears the call log
 * and hands both to RunTask, which updates the scene until the waiter has let go of its target.
 * Object positions plus the slot offsets in the ini text give the coordinates that the tests
 * expect.
 */
#include "game/objects/GameRandom.h"
#include "game/world/WorldSaveStream.h"
#include "game/world/cChargeItem.h"
#include "game/world/cChargeProto.h"
#include "game/world/cCook.h"
#include "game/world/cCookProto.h"
#include "game/world/cKitchen.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cTable.h"
#include "game/world/cTableProto.h"
#include "game/world/cWaiter.h"
#include "game/world/cWaiterProto.h"

#include "WorldFixture.h"

namespace Orvel::Test {
namespace {

// A cafe on an open floor of 10-unit cells: a table with two seats and a waiter place, a book
// shelf, the kitchen with its waiter place, the cook, and the waiter walking 5 units a tick.
class WaiterTest : public WorldTest {
protected:
    // The body runs after the member initialisers, so all objects already exist and have had Init
    // called; it only places them and links them. The waiter gets its position before
    // OnSceneLoaded, and the tests expect it to return to that point, (300, 500).
    WaiterTest() {
        mScene.GetWalkGrid().Init(600, 600, 10, 10, 0.0f, 0.0f);
        mScene.GetPathFinder().Init(&mScene.GetWalkGrid(), 100);
        gRandomSeed = 11;
        // The food plan is a global, so it is zeroed here and again in the destructor. A test that
        // fills it, as the aborted dish run does, would otherwise pass its plan on to the next
        // one.
        gFoodPlan.fill(0);

        mTable.SetPosition({300.0f, 300.0f});
        mScene.Update();
        mKitchen.SetPosition({100.0f, 100.0f});
        mShelf.SetPosition({500.0f, 200.0f});
        mLevel.cook = &mCook;
        mLevel.kitchen = &mKitchen;
        mWaiter.SetPosition({300.0f, 500.0f});
        mWaiter.SetSpeed(5.0f);
        mWaiter.OnSceneLoaded();
        mGuest.patienceLevel = 3;
        // The guest is put both in seat slot 0 and among the table's children. Guests from
        // AddStandingGuest get neither, and that is the difference between a seated and a standing
        // guest in these tests.
        mTable.OccupySlot(0, &mGuest);
        mTable.AddChild(&mGuest);
    }
    ~WaiterTest() override { gFoodPlan.fill(0); }

    // The kinds, made before the objects that bind them.
    bool AddKinds() {
        std::string waiter;
        // Two modes times five rows give ten pairs of sections. The first pair is [move_back],
        // followed by [move_hand_back] with the hand offset (12, -40).
        for (const char* mode : {"move", "idle0"})
            for (const char* row : {"back", "left_back", "left", "left_front", "front"})
                waiter += std::string("[") + mode + "_" + row + "]\nenable=1\n[" + mode + "_hand_" + row +
                          "]\nenable=1\nr_x=12\nr_y=-40\n";
        for (const char* clip : {"get", "put", "idle1_in", "idle1", "idle2", "idle3", "idle4_in", "idle4", "idle5"})
            waiter += std::string("[") + clip + "]\nname=waiter_" + clip + ".tga\nframes=2\ntime=40\n";
        Write("DATA\\OBJECTS\\waiter.ini", waiter);
        // The waiter slot lies 40 below the table's origin, so with the table at (300, 300) the
        // waiter serves at y = 340. The kitchen's slot works the same way: 100 + 50 = 150.
        Write("DATA\\OBJECTS\\table.ini", "[slot0]\nname=customer0\nx=-40\n[slot1]\nname=customer1\nx=40\n"
                                          "[slot2]\nname=waiter\ny=40\n[slot3]\nname=plate0\n[main]\nicon_y=-80\n");
        Write("DATA\\OBJECTS\\shelf.ini", "[slot0]\nname=waiter\ny=30\n[main]\ncharge_time=1000\ncan_charge=1\n");
        Write("DATA\\OBJECTS\\kitchen.ini", "[slot0]\nname=waiter\ny=50\n");
        Write("DATA\\OBJECTS\\COOK\\cook.ini", "[default]\nframes=1\ntime=100\n");
        // Two charge points at a charge_time of 1000 each make a full shelf 2000, so one use
        // leaves 1000.
        Write("level.obj", "[shelf]\ncharge_point=2\n");
        AddProto<cWaiterProto>("waiter", "DATA\\OBJECTS\\waiter.ini");
        AddProto<cTableProto>("table", "DATA\\OBJECTS\\table.ini");
        AddProto<cChargeProto>("shelf", "DATA\\OBJECTS\\shelf.ini");
        AddProto<cItemProto>("kitchen", "DATA\\OBJECTS\\kitchen.ini");
        mData->GetCookProto()->Load(cGameData::kCookFile, 0.0f, 0.0f);
        // The result carries no information; it lets the call serve as the initialiser of mKinds
        // and so run ahead of the object members.
        return true;
    }

    // Follows the steps of Make with one more: ReadIni has to bring in the shelf's charge_point
    // from level.obj before Init runs, and Make has no place for that.
    cChargeItem& MakeShelf() {
        auto object = std::make_unique<cChargeItem>();
        object->SetIdentity(mScene.TakeObjectId(), cObject::kTypeCharge);
        object->SetScene(&mScene);
        object->ReadIni("level.obj", "shelf");
        object->SetSubType("shelf");
        object->Init();
        return static_cast<cChargeItem&>(*mScene.Adopt(std::move(object), cScene::kObjectLayer));
    }
    // Runs the scene until the waiter is idle without a task; the task states it passed, in order.
    std::vector<std::int32_t> RunTask(cObject* target, cAction* action, std::int32_t ticks = 2000) {
        // The first state is recorded after the first update, so whatever SetTask itself sets is
        // not seen. Repeats are folded: fifty ticks of walking give one entry.
        mWaiter.SetTask(target, action);
        std::vector<std::int32_t> states;
        for (std::int32_t i = 0; i < ticks; ++i) {
            mScene.Update();
            if (states.empty() || states.back() != mWaiter.GetTaskState())
                states.push_back(mWaiter.GetTaskState());
            // The end is a null target, not a particular state, so the last entry can be
            // kSteppingHome as well as kIdle. At least two updates run. A task that never lets go
            // of its target stops at the tick limit and returns the states so far.
            if (mWaiter.GetTarget() == nullptr && i > 0)
                break;
        }
        return states;
    }

    // A guest standing in the room, away from the waiter, and the action that seats it.
    struct StandingGuest {
        FakeGuest& guest;
        cAction& seat;
    };
    // The scene owns the guest and the level's list owns the action, so the returned references
    // stay valid for the rest of the test.
    StandingGuest AddStandingGuest() {
        FakeGuest& guest = Make<FakeGuest>(cObject::kTypeCustomer, "", "guest");
        guest.SetPosition({150.0f, 300.0f});
        cAction& seat = mLevel.Add("table", cAction::kAction, 0);
        seat.time = 300;
        return {guest, seat};
    }

    // Members are initialised in the order they are declared. Moved below the objects, this would
    // leave Make and MakeShelf binding sub types whose kinds are not registered yet.
    bool mKinds = AddKinds();
    // These references point at objects owned by the scene, which the base fixture destroys in its
    // destructor. They must not be touched after that.
    cTable& mTable = Make<cTable>(cObject::kTypeTable, "table", "table");
    cKitchen& mKitchen = Make<cKitchen>(cObject::kTypeKitchen, "kitchen", "kitchen");
    cChargeItem& mShelf = MakeShelf();
    cCook& mCook = Make<cCook>(cObject::kTypeCook, "", "cook");
    cWaiter& mWaiter = Make<cWaiter>(cObject::kTypeWaiter, "waiter", "waiter");
    FakeGuest& mGuest = Make<FakeGuest>(cObject::kTypeCustomer, "", "guest");
};

TEST_F(WaiterTest, EachActionTypeRunsItsTaskStatesToTheEnd) {
    struct Case {
        const char* what;
        std::int32_t type;
        std::vector<std::int32_t> states;
    };
    const std::vector<Case> cases{
        {"action", cAction::kAction, {cWaiter::kToTarget, cWaiter::kServing, cWaiter::kIdle}},
        {"use", cAction::kUse, {cWaiter::kToTarget, cWaiter::kServing, cWaiter::kIdle}},
        {"charge", cAction::kCharge, {cWaiter::kToChargeItem, cWaiter::kCharging, cWaiter::kIdle}},
    };
    for (const Case& c : cases) {
        cAction& action = mLevel.Add(c.what, c.type, 17);
        action.time = 300;
        // One charge is spent before each case so that the charge task finds something to refill;
        // AddCharge after the checks gives it back.
        mShelf.UseCharge();
        mShelf.SetWish(&action, true);
        mShelf.StartService(1, false);
        // Cleared after the preparation so that the log holds only what the waiter's run itself
        // causes.
        mLevel.calls.clear();
        EXPECT_EQ(RunTask(&mShelf, &action), c.states) << c.what;
        // A plain "remove shelf" without a suffix means that the task ended neither as Served nor
        // as Dropped, so the fake level answers it with CancelService(false).
        EXPECT_EQ(mLevel.calls,
                  (std::vector<std::string>{"served shelf", std::string("score shelf ") + c.what, "remove shelf"}))
            << c.what;
        EXPECT_EQ(mShelf.IsRecharging(), c.type == cAction::kCharge) << c.what;
        mShelf.AddCharge();
        // Lets the shelf run on by itself between cases. Only the shelf is updated, so the waiter
        // does not move meanwhile.
        for (int i = 0; i < 200; ++i)
            mShelf.Update();
    }
}

// A guest served where it stands waits in the seat queue, and the next guest moves up onto that
// place: the waiter then walks back to where it started the level, and a task that comes on the
// way starts from where it is. Served at a seated guest's table it stays there.
TEST_F(WaiterTest, AfterServingAStandingGuestTheWaiterStepsBackHome) {
    const FloatPoint home = mWaiter.GetPosition();
    auto [standing, seat] = AddStandingGuest();
    struct Case {
        const char* what;
        cObject* target;
        std::vector<std::int32_t> states;
    };
    const std::vector<Case> cases{
        {"a standing guest", &standing, {cWaiter::kToTarget, cWaiter::kServing, cWaiter::kSteppingHome}},
        {"a seated guest", &mGuest, {cWaiter::kToTarget, cWaiter::kServing, cWaiter::kIdle}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunTask(c.target, &seat), c.states) << c.what;
        // Taken as soon as the target is gone, before any walk home, so it is the place where the
        // guest was served. RunTask has already returned by then, which is why the loop below has
        // to finish the walk.
        const FloatPoint served = mWaiter.GetPosition();
        for (std::int32_t i = 0; i < 500 && mWaiter.GetTaskState() != cWaiter::kIdle; ++i)
            mScene.Update();
        EXPECT_EQ(mWaiter.GetTaskState(), cWaiter::kIdle) << c.what;
        const FloatPoint at = mWaiter.GetPosition();
        // The last state decides which place is right: kSteppingHome means the starting point,
        // kIdle means the place of service. The tolerance of 1 is well below the 5 units of one
        // tick, so stopping a full step short fails.
        const FloatPoint expected = c.states.back() == cWaiter::kSteppingHome ? home : served;
        EXPECT_NEAR(at.x, expected.x, 1.0f) << c.what;
        EXPECT_NEAR(at.y, expected.y, 1.0f) << c.what;
    }
    // A new task on the way home: the waiter turns to it at once and serves it.
    EXPECT_EQ(RunTask(&standing, &seat).back(), cWaiter::kSteppingHome);
    // One more update puts the waiter on its way. The next run must then begin with kToTarget; a
    // leading kSteppingHome would mean that the new task had waited for the walk home to end.
    mScene.Update();
    EXPECT_EQ(RunTask(&mGuest, &seat),
              (std::vector<std::int32_t>{cWaiter::kToTarget, cWaiter::kServing, cWaiter::kIdle}));
    EXPECT_EQ(mGuest.served.back(), "complete");
}

// A level saved while the waiter walks home loads with him on his way, and he arrives.
TEST_F(WaiterTest, AWaiterSavedOnHisWayHomeLoadsAndWalksOn) {
    const FloatPoint home = mWaiter.GetPosition();
    auto [standing, seat] = AddStandingGuest();
    ASSERT_EQ(RunTask(&standing, &seat).back(), cWaiter::kSteppingHome);
    // Five ticks at 5 units move him about 25 units, while home is 250 units from the guest in a
    // straight line, so the save falls in the middle of the walk.
    for (int i = 0; i < 5; ++i)
        mScene.Update();
    cSaveWriter writer;
    WriteWorldObjects(writer, std::vector<cObject*>{&mWaiter});
    // Only the level is set on this scene. Neither its walk grid nor its path finder is
    // initialised here, so the loaded waiter has to get home without that setup.
    cScene other;
    other.SetLevel(&mLevel);
    cSaveReader reader(writer.GetWritten());
    ASSERT_TRUE(ReadWorldObjects(reader, other));
    auto* loaded = dynamic_cast<cWaiter*>(other.FindObject("waiter"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTaskState(), cWaiter::kSteppingHome);
    for (int i = 0; i < 500 && loaded->GetTaskState() != cWaiter::kIdle; ++i)
        loaded->Update();
    EXPECT_EQ(loaded->GetTaskState(), cWaiter::kIdle);
    EXPECT_NEAR(loaded->GetPosition().x, home.x, 1.0f);
    EXPECT_NEAR(loaded->GetPosition().y, home.y, 1.0f);
}

TEST_F(WaiterTest, ACarriedThingIsFetchedFromItsSourceAndBroughtToTheGuest) {
    cAction& book = mLevel.Add("book", cAction::kCarry, 2);
    // The shelf is the source of the carried thing, while the guest passed to SetTask is the one
    // who receives it.
    book.owner = &mShelf;
    book.target = &mShelf;
    book.carryKind = 2;
    book.time = 200;
    std::vector<std::int32_t> states;
    std::vector<std::int32_t> carried;
    mWaiter.SetTask(&mGuest, &book);
    // Written out instead of calling RunTask because the hand has to be sampled at the same moment
    // as each new state; entry n of carried belongs to entry n of states.
    for (int i = 0; i < 2000 && (i == 0 || mWaiter.GetTarget() != nullptr); ++i) {
        mScene.Update();
        if (states.empty() || states.back() != mWaiter.GetTaskState()) {
            states.push_back(mWaiter.GetTaskState());
            carried.push_back(mWaiter.GetRightHand().kind);
        }
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{cWaiter::kToSource, cWaiter::kTaking, cWaiter::kCarrying,
                                                 cWaiter::kPuttingDown, cWaiter::kIdle}));
    // The hand changes to 2, the action's carryKind, by the time kCarrying begins, still holds it
    // in kPuttingDown, and is back at 20 once the task is over.
    EXPECT_EQ(carried, (std::vector<std::int32_t>{20, 20, 2, 2, 20}));
    EXPECT_EQ(mShelf.GetCharge(), 1000) << "one use of two taken";
    EXPECT_EQ(mGuest.served, (std::vector<std::string>{"begin", "complete"}));
    // The guest sits at the table: the waiter went to the table's waiter place.
    EXPECT_FLOAT_EQ(mWaiter.GetPosition().y, 340.0f);

    // A source that runs empty ends the task as done for the level.
    mShelf.UseCharge();
    mLevel.calls.clear();
    EXPECT_EQ(RunTask(&mGuest, &book), (std::vector<std::int32_t>{cWaiter::kToSource, cWaiter::kIdle}));
    EXPECT_EQ(mLevel.calls, std::vector<std::string>{"remove guest done"});
}

TEST_F(WaiterTest, ADishIsTakenWhenOneIsThereAndOrderedWhenNot) {
    cAction& food = mLevel.Add("food", cAction::kFood, 1);
    // The reference is not needed, but the action must exist: the fake level's GetFoodBackAction
    // looks it up by name and would return null without it.
    mLevel.Add("food_back", cAction::kFood, 10);
    mTable.StartOrder(&food);
    mTable.StartService(1, true);
    // The second argument is the chosen food: the cook's request below is for food 2.
    mTable.OnMiniGameResult(3, 2, 3, 0);
    mLevel.calls.clear();
    EXPECT_EQ(RunTask(&mTable, &food), (std::vector<std::int32_t>{cWaiter::kToKitchen, cWaiter::kIdle}));
    EXPECT_EQ(mLevel.calls, (std::vector<std::string>{"served table", "remove table done", "tutorial 23 1"}));
    ASSERT_EQ(mCook.GetRequests().size(), 1u);
    EXPECT_EQ(mCook.GetRequests()[0].food, 2);
    EXPECT_FLOAT_EQ(mWaiter.GetPosition().y, 150.0f) << "at the kitchen's waiter place";

    // The dish is done: the table asks for it to be brought, and the waiter brings it.
    mCook.StartCooking();
    // Runs the cook to the end of his work without updating the scene, so the waiter and the table
    // see none of it until mTable.Update picks up the finished dish.
    while (mCook.ProduceStep()) {
    }
    mTable.Update();
    cAction* foodBack = mTable.GetWish();
    ASSERT_NE(foodBack, nullptr);
    mTable.StartService(1, false);
    mLevel.calls.clear();
    EXPECT_EQ(RunTask(&mTable, foodBack),
              (std::vector<std::int32_t>{cWaiter::kToKitchen, cWaiter::kTakingDish, cWaiter::kCarryingDish,
                                         cWaiter::kServingDish, cWaiter::kIdle}));
    // The dish has left the cook's stock, the request is gone and the hand is empty, so a single
    // dish was neither left behind nor served twice.
    EXPECT_EQ(mCook.GetMade(2), 0);
    EXPECT_TRUE(mCook.GetRequests().empty());
    EXPECT_EQ(mGuest.served, std::vector<std::string>{"food_back"});
    EXPECT_EQ(mWaiter.GetRightHand().kind, cWaiter::kEmptyHand);
}

TEST_F(WaiterTest, AReservedButUnmadeDishIsOrderedNotTaken) {
    // More dishes promised than made: the free count is below 0, which is no dish at all.
    cAction& food = mLevel.Add("food", cAction::kFood, 1);
    // Reserving with nothing made takes the free count below zero. A test for "not zero" would
    // treat that as a dish, so the waiter has to ask for a count above zero.
    mCook.Reserve(2);
    ASSERT_LT(mCook.FreeCount(2), 0);
    mTable.StartOrder(&food);
    mTable.StartService(1, true);
    mTable.OnMiniGameResult(3, 2, 3, 0);
    EXPECT_EQ(RunTask(&mTable, &food), (std::vector<std::int32_t>{cWaiter::kToKitchen, cWaiter::kIdle}));
    ASSERT_EQ(mCook.GetRequests().size(), 1u);
    EXPECT_EQ(mCook.GetRequests()[0].food, 2);
    EXPECT_EQ(mCook.GetMade(2), 0);
    EXPECT_EQ(mWaiter.GetRightHand().kind, cWaiter::kEmptyHand);
}

TEST_F(WaiterTest, TasksItCannotCarryOutAreWithdrawnInsteadOfReadingPastTheirData) {
    cAction& food = mLevel.Add("food", cAction::kFood, 1);
    cAction& carry = mLevel.Add("carry", cAction::kCarry, 2);
    struct Case {
        const char* what;
        cObject* target;
        cAction* action;
    };
    // A food task before the menu chose a food, a food task on a shelf, a carry task without a source.
    for (const Case c : {Case{"no food chosen", &mTable, &food}, Case{"not a table", &mShelf, &food},
                         Case{"no source", &mGuest, &carry}}) {
        mLevel.calls.clear();
        mWaiter.SetTask(c.target, c.action);
        // A single update is enough: the task has to be refused before any walking starts. The
        // "release" suffix shows that it went back to the level as Dropped, not as done.
        mScene.Update();
        EXPECT_EQ(mWaiter.GetTarget(), nullptr) << c.what;
        EXPECT_EQ(mWaiter.GetTaskState(), cWaiter::kIdle) << c.what;
        EXPECT_EQ(mLevel.calls, std::vector<std::string>{"remove " + c.target->GetName() + " release"}) << c.what;
        EXPECT_TRUE(mCook.GetRequests().empty()) << c.what;
    }
}

TEST_F(WaiterTest, EveryTaskButTheBillClearsTheTableFirst) {
    // Bill and clean share the type kCharge and differ only in name and order id, so the type
    // alone cannot decide whether the table is cleared.
    cAction& bill = mLevel.Add("bill", cAction::kCharge, 8);
    cAction& clean = mLevel.Add("clean", cAction::kCharge, 11);
    cAction& see = mLevel.Add("see", cAction::kSee, 2);
    mTable.PutOnRow(3, 0);
    mWaiter.SetTask(&mTable, &bill);
    mScene.Update();
    EXPECT_EQ(mTable.GetPickUpKind(), 3);
    mWaiter.AbortTask(&mTable);
    mWaiter.SetTask(&mTable, &clean);
    mScene.Update();
    EXPECT_EQ(mTable.GetPickUpKind(), cObject::kNothingToPickUp);
    mWaiter.AbortTask(&mTable);

    // "see" keeps the waiter standing with its task.
    mWaiter.SetTask(&mTable, &see);
    for (int i = 0; i < 50; ++i)
        mScene.Update();
    // The state is kIdle although a task is held, so kIdle alone does not mean that the waiter is
    // free; the target has to be checked too.
    EXPECT_EQ(mWaiter.GetTarget(), &mTable);
    EXPECT_EQ(mWaiter.GetTaskState(), cWaiter::kIdle);
}

TEST_F(WaiterTest, AbortingADishRunWithdrawsTheRequestEmptiesTheHandAndStops) {
    cAction& food = mLevel.Add("food", cAction::kFood, 1);
    mTable.StartOrder(&food);
    mTable.OnMiniGameResult(3, 1, 3, 0);
    // The request is placed and cooked in advance, so the food task finds a dish ready and goes on
    // to carry it instead of ending at the kitchen with an order.
    mCook.AddRequest(&mTable, 1);
    gFoodPlan = {0, 1, 0, 0, 0, 0};
    mCook.StartCooking();
    while (mCook.ProduceStep()) {
    }
    mWaiter.SetTask(&mTable, &food);
    // There is no tick limit here, so the preparation above must really leave a dish of the
    // ordered food; the loop ends only when the waiter carries it.
    while (mWaiter.GetTaskState() != cWaiter::kCarryingDish)
        mScene.Update();
    mScene.Update();
    ASSERT_EQ(mWaiter.GetRightHand().kind, 1);
    const FloatPoint at = mWaiter.GetPosition();
    mWaiter.AbortTask(&mGuest);
    EXPECT_EQ(mWaiter.GetTarget(), &mTable) << "another object's abort changes nothing";
    mWaiter.AbortTask(&mTable);
    EXPECT_EQ(mWaiter.GetTarget(), nullptr);
    EXPECT_EQ(mWaiter.GetRightHand().kind, cWaiter::kEmptyHand);
    // One update after the abort shows that the route went with the task: a route left in place
    // would move the waiter on by 5 units.
    mScene.Update();
    EXPECT_FLOAT_EQ(mWaiter.GetPosition().x, at.x);
    EXPECT_FLOAT_EQ(mWaiter.GetPosition().y, at.y);

    // A target that dies aborts the task.
    mWaiter.SetTask(&mGuest, &food);
    mGuest.SetFlag(cObject::kAlive, false);
    mWaiter.DropDeadLinks();
    EXPECT_EQ(mWaiter.GetTarget(), nullptr);
}

TEST_F(WaiterTest, WalkingTurnsOnlyWithAClearDirection) {
    struct Case {
        FloatPoint to;
        float speed;
        std::int32_t direction;
        std::int32_t row;
        bool mirrored;
    };
    // Straight right at speed 1 turns to 6 (the left row mirrored); diagonally at about 0.7 a tick
    // neither component passes 0.9 and the direction stays.
    for (const Case c : {Case{{400.0f, 500.0f}, 1.0f, 6, 2, true}, Case{{350.0f, 550.0f}, 0.75f, 4, 4, false}}) {
        mWaiter.SetPosition({300.0f, 500.0f});
        // Forces both cases to start from direction 4; otherwise the second would inherit the 6
        // that the first one turned to.
        mWaiter.SetAnimation(cWaiter::kIdle0, 4, cWaiter::BusyHands{}, {.loop = true, .force = true});
        mWaiter.SetSpeed(c.speed);
        mWaiter.SetRouteToPoint(c.to);
        for (int i = 0; i < 3; ++i)
            mWaiter.WalkStep();
        EXPECT_EQ(mWaiter.GetAnimationKind(), cWaiter::kMove);
        EXPECT_EQ(mWaiter.GetDirection(), c.direction);
        EXPECT_EQ(mWaiter.GetRow(), c.row);
        EXPECT_EQ(mWaiter.HasFlag(cObject::kFlipped), c.mirrored);
        mWaiter.CancelRoute();
    }
}

TEST_F(WaiterTest, IdlingStartsAnotherIdleAboutOncePerFivePassesAndComesBackThroughItsInClip) {
    std::int32_t others = 0;
    for (int i = 0; i < 1000; ++i)
        if (mWaiter.PickIdle() != cWaiter::kIdle0)
            ++others;
    // One in five of 1000 is 200. The margin of 50 is about four standard deviations (the square
    // root of 1000 x 0.2 x 0.8 is about 12.6).
    EXPECT_GT(others, 150);
    EXPECT_LT(others, 250);

    // idle1 goes in, loops, and comes back out through its in-clip played backward.
    mWaiter.SetAnimation(cWaiter::kIdle1In, 4, cWaiter::BusyHands{}, {.force = true});
    std::vector<std::int32_t> kinds{cWaiter::kIdle1In};
    // Stops at the fourth kind or after 20 updates, so an animation that gets stuck yields a short
    // list and a failed comparison, not an endless loop.
    for (int i = 0; i < 20 && kinds.size() < 4; ++i) {
        mScene.Update();
        if (mWaiter.GetAnimationKind() != kinds.back())
            kinds.push_back(mWaiter.GetAnimationKind());
    }
    EXPECT_EQ(kinds,
              (std::vector<std::int32_t>{cWaiter::kIdle1In, cWaiter::kIdle1, cWaiter::kIdle1In, cWaiter::kIdle0}));
}

TEST_F(WaiterTest, TheHandsHoldOneThingAndPutOnlyWhatTheyHold) {
    mWaiter.TakeInRightHand(5, -1);
    mWaiter.TakeInRightHand(7, -1);
    EXPECT_EQ(mWaiter.GetRightHand().kind, 5) << "a busy hand takes nothing more";
    // Putting compares kind and value: the kind 5 matches, but 3 is not the held -1, so nothing
    // leaves the hand. Dropping looks at the kind alone, so 4 is ignored and 5 empties the hand.
    mWaiter.PutFromRightHand(5, 3);
    EXPECT_EQ(mWaiter.GetRightHand().kind, 5) << "not the same value";
    mWaiter.DropFromRightHand(4);
    EXPECT_EQ(mWaiter.GetRightHand().kind, 5);
    mWaiter.DropFromRightHand(5);
    EXPECT_EQ(mWaiter.GetRightHand().kind, cWaiter::kEmptyHand);
    EXPECT_EQ(mWaiter.GetRightHand().value, -1);
}

} // namespace
} // namespace Orvel::Test
