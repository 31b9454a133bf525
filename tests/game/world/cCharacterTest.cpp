/*
 * Walks a recording character through a small scene with a real walk grid, path finder and two
 * chairs, and checks positions, route states, results and the order of hooks. The fixture builds
 * the map and the chairs, and the tests ask for a route and then call Update themselves, one call
 * per tick. A route between chairs passes through leaving the slot path, crossing the floor and
 * entering the other slot path, with the owner object changing at each border. The hooks and draws
 * of the walker go into one log in the order they happen, so a test that wants only later entries
 * clears it first.
 */
#include "game/world/cCharacter.h"
#include "game/world/cItem.h"
#include "game/world/cItemProto.h"
#include "game/world/cItemSlot.h"

#include "game/world/WorldFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// A character that walks as the customers do (step, then move by the velocity) and records its
// hooks and draws.
class Walker : public cCharacter {
public:
    // The step sets the velocity for this tick and the position follows it at once, so after an
    // Update the velocity read by a test is the distance just moved.
    void Update() override {
        WalkStep();
        mPosition.x += GetVelocity().x;
        mPosition.y += GetVelocity().y;
    }
    void Draw(const SceneColors&, std::uint8_t) override { log.push_back("draw"); }

    // Shared by the hooks and Draw, so one comparison checks both which calls came and their
    // order.
    std::vector<std::string> log;

protected:
    void OnStartWalking() override { log.push_back("start"); }
    void OnStopWalking() override { log.push_back("stop"); }
    void OnLeaveObject(cObject* owner) override { log.push_back("leave " + owner->GetName()); }
    void OnEnterObject(cObject* owner) override { log.push_back("enter " + owner->GetName()); }
    void OnRouteDone() override { log.push_back("done"); }
};

// A 30 x 30 grid of 10-unit cells (world 0..300) with a wall at x 150..160 from y 0 to 250, and
// two chairs whose seat "customer0" has a path of three points out of the chair.
class CharacterTest : public WorldTest {
protected:
    CharacterTest() {
        cTileMap& grid = mScene.GetWalkGrid();
        grid.Init(300, 300, 10, 10, 0.0f, 0.0f);
        // Column 15 is the wall. Rows 25 to 29 stay open, so the strip below y 250 is the only way
        // from one half of the map to the other, and a route from chair a to chair b has to pass
        // through it.
        for (std::int32_t row = 0; row < 25; ++row)
            grid.CellAt(15, row)->blocked = 1;
        mScene.GetPathFinder().Init(&grid, 64);
        // Slot and way points are offsets from the item: for chair a at (50, 100), slot0 lies at
        // (50, 90) and its way0 at (50, 130). Way0 is the floor end of a path and the last way is
        // the end at the slot. In slot3 the first two ways coincide, which gives a segment of
        // length zero.
        Write("chair.ini",
              "[slot0]\nname=customer0\nx=0\ny=-10\nflip_x=1\nlevel=2\nselect_level=5\n"
              "way0_x=0\nway0_y=30\nway1_x=0\nway1_y=20\nway1_level=1\nway2_x=0\nway2_y=-10\nway2_level=2\n"
              "[slot1]\nname=single\nx=5\ny=5\nway0_x=20\nway0_y=0\n"
              "[slot2]\nname=window\nway0_x=0\nway0_y=0\nway1_x=0\nway1_y=10\nway1_window=1\n"
              "way2_x=0\nway2_y=20\nway2_window=1\n"
              "[slot3]\nname=twice\nway0_x=0\nway0_y=0\nway1_x=0\nway1_y=0\nway2_x=0\nway2_y=40\n");
        AddProto<cItemProto>("chair", "chair.ini");
        mA = &Make<cItem>(cObject::kTypeItem, "chair", "a");
        mB = &Make<cItem>(cObject::kTypeItem, "chair", "b");
        mA->SetPosition({50, 100});
        mB->SetPosition({250, 100});
        mWalker = &Make<Walker>(cObject::kTypeWaiter, "", "walker");
    }

    // Runs ticks until the walker stands with no route, at most `limit`; the ticks it took.
    int WalkUntilDone(int limit = 2000) {
        // Counting starts at 1 and the update runs before the check, so success is always positive
        // and callers can test for more than 0; -1 means the limit ran out. Both conditions are
        // needed because the walker must have stopped walking as well as lost its route.
        for (int tick = 1; tick <= limit; ++tick) {
            mWalker->Update();
            if (mWalker->GetRouteState() == cCharacter::kNoRoute && !mWalker->IsWalking())
                return tick;
        }
        return -1;
    }

    cItem* mA = nullptr;
    cItem* mB = nullptr;
    Walker* mWalker = nullptr;
};

// Directions count from 0 at (0, -1) in steps of 45 degrees, passing (-1, 0) as 2 and (0, 1) as 4.
// The last two vectors lean about 6 and 11 degrees off the axis, less than half a step of 22.5, so
// they still give 0.
TEST(CharacterDirection, VectorsGiveTheEightDirections) {
    struct Case {
        FloatPoint v;
        std::int32_t direction;
    };
    const Case cases[] = {{{0, -1}, 0}, {{-1, -1}, 1}, {{-1, 0}, 2}, {{-1, 1}, 3},    {{0, 1}, 4},
                          {{1, 1}, 5},  {{1, 0}, 6},   {{1, -1}, 7}, {{0.1f, -1}, 0}, {{-0.2f, -1}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DirectionFromVector(c.v), c.direction) << c.v.x << "," << c.v.y;
}

TEST_F(CharacterTest, SpeedLimitsEachTickAndThePointGoesOnTheTickAfterArrival) {
    // Start and target share one grid cell (column 10, row 20), so the walk is a straight 3 units.
    mWalker->SetPosition({100, 205});
    mWalker->SetSpeed(2.0f);
    mWalker->SetRouteToPoint({103, 205});
    std::vector<float> velocities;
    for (int i = 0; i < 3; ++i) {
        mWalker->Update();
        velocities.push_back(mWalker->GetVelocity().x);
    }
    // At speed 2 the 3 units take a full step of 2 and a last step cut to the remaining 1, so the
    // walker never overshoots. The third tick finds it on the point, removes the point and moves
    // nothing.
    EXPECT_EQ(velocities, (std::vector<float>{2, 1, 0}));
    EXPECT_TRUE(mWalker->GetWayPoints().empty()) << "removed in the third tick";
    EXPECT_FLOAT_EQ(mWalker->GetPosition().x, 103.0f);
    // A fourth tick is needed before the walker counts as standing and the stop hook is in the
    // log, after the route's own done hook.
    mWalker->Update();
    EXPECT_FALSE(mWalker->IsWalking());
    EXPECT_EQ(mWalker->GetRouteState(), cCharacter::kNoRoute);
    EXPECT_EQ(mWalker->log, (std::vector<std::string>{"start", "done", "stop"}));
}

TEST_F(CharacterTest, FloorRoutesEndOnTheAskedPointOrNotAtAll) {
    struct Case {
        const char* name;
        FloatPoint from;
        FloatPoint to;
        std::int32_t result;
        // Where the walker must stand afterwards; for a route that is refused or not needed this
        // is the starting point.
        FloatPoint end;
    };
    const Case cases[] = {
        {"around the wall", {100, 100}, {203.5f, 101.25f}, cCharacter::kNoResult, {203.5f, 101.25f}},
        {"within the radius", {100, 100}, {100.5f, 100.25f}, cCharacter::kAlreadyThere, {100, 100}},
        {"into the wall", {100, 100}, {155, 100}, cCharacter::kNoPath, {100, 100}},
        {"off the grid", {100, 100}, {400, 100}, cCharacter::kNoPath, {100, 100}},
    };
    // Refused routes must also come to an end, so every case expects a positive tick count and
    // tells the outcomes apart by the result. The offset of (0.5, 0.25) is about 0.56 units long
    // and counts as arrived, without moving the walker onto the asked point. The target at x 155
    // is in the blocked column 15, and x 400 is beyond the 300-unit grid.
    for (const Case& c : cases) {
        mWalker->SetPosition(c.from);
        mWalker->SetSpeed(1.5f);
        mWalker->SetRouteToPoint(c.to);
        EXPECT_GT(WalkUntilDone(), 0) << c.name;
        EXPECT_EQ(mWalker->GetRouteResult(), c.result) << c.name;
        EXPECT_FLOAT_EQ(mWalker->GetPosition().x, c.end.x) << c.name;
        EXPECT_FLOAT_EQ(mWalker->GetPosition().y, c.end.y) << c.name;
    }
}

TEST_F(CharacterTest, SlotToFloorToSlot) {
    const std::string seat = "customer0";
    // The last argument is the share of the slot path already walked; 1 puts the walker on the
    // slot itself, at 100 - 10 = 90.
    mWalker->PlaceOnSlot(mA, &seat, 1.0f);
    EXPECT_EQ(mWalker->GetOwnerObject(), mA);
    EXPECT_FLOAT_EQ(mWalker->GetPosition().y, 90.0f) << "on the slot";
    mWalker->SetSpeed(2.0f);
    mWalker->SetRouteToSlot(mB, mB->FindSlot(seat));
    // The first tick starts the way out. The owner is kept until the slot path has been walked,
    // which is why the leave hook comes after the start hook.
    mWalker->Update();
    EXPECT_EQ(mWalker->GetRouteState(), cCharacter::kLeavingSlot);
    EXPECT_EQ(mWalker->GetOwnerObject(), mA) << "still owned while walking out";
    bool crossed = false;
    bool behindWall = false;
    for (int tick = 0; tick < 2000 && mWalker->GetRouteState() != cCharacter::kNoRoute; ++tick) {
        mWalker->Update();
        if (mWalker->GetRouteState() == cCharacter::kCrossingFloor) {
            crossed = true;
            EXPECT_EQ(mWalker->GetOwnerObject(), nullptr);
            // Collected over all floor ticks, because only part of the crossing runs below the
            // wall.
            behindWall |= mWalker->GetPosition().y > 250.0f;
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(behindWall) << "the path goes round the wall";
    EXPECT_EQ(mWalker->GetOwnerObject(), mB);
    EXPECT_EQ(mWalker->GetCurrentSlot(), mB->FindSlot(seat));
    EXPECT_FLOAT_EQ(mWalker->GetPosition().x, 250.0f);
    EXPECT_FLOAT_EQ(mWalker->GetPosition().y, 90.0f);
    // The flip, level and select level come from slot0 of the chair file (flip_x=1, level=2,
    // select_level=5), taken over on arrival.
    EXPECT_TRUE(mWalker->HasFlag(cObject::kFlipped));
    EXPECT_EQ(mWalker->GetLevel(), 2);
    EXPECT_EQ(mWalker->GetSelectLevel(), 5);
    // There is one start and one stop although the route has three parts: the walker does not halt
    // when it changes between slot path and floor.
    EXPECT_EQ(mWalker->log, (std::vector<std::string>{"start", "leave a", "enter b", "done", "stop"}));

    // Asked again for the same slot: already there.
    mWalker->log.clear();
    // A route to the slot it already holds ends within one tick, and since nothing is walked
    // neither start nor stop is logged.
    mWalker->SetRouteToSlot(mB, mB->FindSlot(seat));
    mWalker->Update();
    EXPECT_EQ(mWalker->GetRouteResult(), cCharacter::kAlreadyThere);
    EXPECT_EQ(mWalker->log, (std::vector<std::string>{"done"}));
}

TEST_F(CharacterTest, OnePointSlotPaths) {
    const std::string single = "single";
    mWalker->PlaceOnSlot(mA, &single, 1.0f);
    // A path of one point leaves nothing to walk on the way out, so the first tick already gives
    // up the owner and goes to the floor. The floor target is way0 of chair b, 250 + 20 = 270,
    // while the slot itself is at (255, 105); entering moves the walker from one to the other. No
    // speed is set here, so the walker's own speed must be enough to finish.
    mWalker->SetRouteToSlot(mB, mB->FindSlot(single));
    mWalker->Update();
    EXPECT_EQ(mWalker->GetRouteState(), cCharacter::kCrossingFloor) << "leaving asks for a floor path at once";
    EXPECT_EQ(mWalker->GetOwnerObject(), nullptr);
    EXPECT_FLOAT_EQ(mWalker->GetTargetPoint().x, 270.0f) << "the end is the first point of the slot path";
    ASSERT_GT(WalkUntilDone(), 0);
    EXPECT_EQ(mWalker->GetOwnerObject(), mB);
    EXPECT_FLOAT_EQ(mWalker->GetPosition().x, 255.0f) << "entering places on the slot";
    EXPECT_FLOAT_EQ(mWalker->GetPosition().y, 105.0f);
}

TEST_F(CharacterTest, CancelWhileLeavingFinishesTheSlotPathAndEndsThere) {
    const std::string seat = "customer0";
    mWalker->PlaceOnSlot(mA, &seat, 1.0f);
    mWalker->SetRouteToSlot(mB, mB->FindSlot(seat));
    mWalker->Update();
    ASSERT_EQ(mWalker->GetRouteState(), cCharacter::kLeavingSlot);
    // A cancel during the way out keeps the state: stopping at once would leave the walker inside
    // the chair. It walks on to way0, at 100 + 30 = 130, and ends there without an owner and
    // without heading for chair b.
    mWalker->CancelRoute();
    EXPECT_EQ(mWalker->GetRouteState(), cCharacter::kLeavingSlot);
    ASSERT_GT(WalkUntilDone(), 0);
    EXPECT_EQ(mWalker->GetRouteResult(), cCharacter::kPlaced);
    EXPECT_EQ(mWalker->GetOwnerObject(), nullptr);
    EXPECT_FLOAT_EQ(mWalker->GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(mWalker->GetPosition().y, 130.0f) << "at the end of the slot path";

    // On the floor a cancel ends the route at once.
    mWalker->SetRouteToPoint({250, 250});
    mWalker->Update();
    ASSERT_EQ(mWalker->GetRouteState(), cCharacter::kCrossingFloor);
    mWalker->CancelRoute();
    EXPECT_TRUE(mWalker->GetWayPoints().empty());
    EXPECT_EQ(mWalker->GetRouteState(), cCharacter::kRouteDone);
}

TEST_F(CharacterTest, WindowPointsMoveTheDrawingToTheLatePass) {
    const std::string window = "window";
    // A share of 0 puts the walker at the start of the path, so it still has to enter. Way0 has no
    // window flag but way1 has, so one tick towards way1 is enough to put it behind the window.
    mWalker->PlaceOnSlot(mA, &window, 0.0f);
    EXPECT_EQ(mWalker->GetRouteState(), cCharacter::kEnteringSlot);
    mWalker->OnSceneLoaded();
    const SceneColors white{};
    mWalker->Update();
    EXPECT_TRUE(mWalker->IsBehindWindow());
    EXPECT_TRUE(mWalker->HasFlag(cObject::kNoOwnerDraw)) << "a window point is never drawn by the owner";
    // Hooks may have logged by now; after clearing, the log tells only which pass draws. The
    // normal tree pass must draw nothing and the late pass exactly once, or the walker would show
    // in front of the window or twice.
    mWalker->log.clear();
    mWalker->DrawTree(white);
    EXPECT_TRUE(mWalker->log.empty());
    mWalker->DrawLate(white);
    EXPECT_EQ(mWalker->log, (std::vector<std::string>{"draw"}));
}

TEST_F(CharacterTest, PlacedPartWayAlongAPathSkippingEmptySegments) {
    const std::string twice = "twice";
    // The path is (50, 100), (50, 100), (50, 140), so its length is 0 + 40 and a quarter of it is
    // 10 units, giving y 110. The target slot is set already and only the last point remains to be
    // walked.
    mWalker->PlaceOnSlot(mA, &twice, 0.25f);
    EXPECT_EQ(mWalker->GetOwnerObject(), mA);
    EXPECT_EQ(mWalker->GetTargetSlot(), mA->FindSlot(twice));
    EXPECT_FLOAT_EQ(mWalker->GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(mWalker->GetPosition().y, 110.0f) << "a quarter of the 40-unit path";
    ASSERT_EQ(mWalker->GetWayPoints().size(), 1u);
    EXPECT_FLOAT_EQ(mWalker->GetWayPoints().front().y, 140.0f);
    // Dividing by the length of the empty first segment would give 0 / 0, which is not a number,
    // so such a segment has to be skipped.
    EXPECT_FALSE(std::isnan(mWalker->GetPosition().x));
    ASSERT_GT(WalkUntilDone(), 0);
    EXPECT_FLOAT_EQ(mWalker->GetPosition().y, 100.0f) << "placed on the slot at the end";
}

TEST_F(CharacterTest, ClearRouteLeavesTheOwner) {
    const std::string seat = "customer0";
    mWalker->PlaceOnSlot(mA, &seat, 1.0f);
    mWalker->SetRouteToPoint({20, 20});
    // Unlike a cancel, clearing ends everything at once without walking out. The link is undone on
    // both sides: the walker has no owner and the chair no longer lists it as a child.
    mWalker->ClearRoute();
    EXPECT_EQ(mWalker->GetOwnerObject(), nullptr);
    EXPECT_EQ(mWalker->GetCurrentSlot(), nullptr);
    EXPECT_EQ(mWalker->GetRouteState(), cCharacter::kNoRoute);
    EXPECT_TRUE(mA->GetChildren().empty());
}

} // namespace
} // namespace Orvel::Test
