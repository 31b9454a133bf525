/*
 * Follows customers through the cafe: in at the entrance, into the seat queue, to a table, through
 * wishes and eating, then out by the exit queue. RunUntil ticks the scene until a condition holds,
 * and the tests make the calls that would come from the player and the waiter, StartService,
 * BeginServing and CompleteWish in that order. The effects are read back from the customer, its
 * table and the counters and lists in mGame. Patience is counted in hearts of 20000 up to 120000,
 * and a tick lasts 10 ms.
 */
#include "CustomerFixture.h"

namespace Orvel::Test {
namespace {

TEST_F(CustomerTest, OneCustomerFromTheStreetToItsSeatAndOutAgain) {
    cCustomer& ann = Spawn("ann");
    EXPECT_EQ(ann.GetState(), cCustomer::kEntering);
    EXPECT_EQ(ann.GetOwnerObject(), mEntrance) << "put on the way in";
    ASSERT_TRUE(RunUntil([&] { return ann.GetState() == cCustomer::kWaitingAtDoor; }));
    EXPECT_EQ(mGame.inside, (std::vector<cCustomer*>{&ann}));
    // At the door she is already counted as inside but still listed as entering; the entrance
    // drops her once she stands in the queue.
    EXPECT_EQ(mEntrance->GetEntering(), (std::vector<cCustomer*>{&ann}));

    ASSERT_TRUE(RunUntil([&] { return ann.GetState() == cCustomer::kWishing; }));
    EXPECT_TRUE(ann.IsInSeatQueue());
    EXPECT_FLOAT_EQ(ann.GetPosition().x, 440.0f) << "at the front of the seat queue";
    EXPECT_EQ(ann.GetWish(), mGame.GetTableAction());
    EXPECT_EQ(ann.GetBonusCoins(), 0) << "the table wish carries no tip";
    EXPECT_TRUE(ann.IsQueueable());
    EXPECT_TRUE(mEntrance->GetEntering().empty());
    // Her bubble's tail stands 28 above the top of the clip's box (120 high standing, 90 seated).
    EXPECT_FLOAT_EQ(ann.GetBubbleAnchor().x, ann.GetPosition().x + 40.0f) << "over the box's middle";
    EXPECT_FLOAT_EQ(ann.GetBubbleAnchor().y, ann.GetPosition().y - 148.0f);

    // The player queues the table wish; the waiter leads her to it.
    ann.StartService(1, false);
    // Starting the service already gives her a table and reserves it, so it is taken before the
    // waiter has arrived.
    EXPECT_EQ(ann.GetState(), cCustomer::kWaitingForWaiter);
    EXPECT_EQ(ann.GetTable(), mGame.tables[0]);
    EXPECT_EQ(mGame.reservedTables, 1);
    ann.BeginServing();
    ann.CompleteWish();
    // Completing the table wish sends her off and gives up her place in the queue at once, not
    // when she reaches the table.
    EXPECT_EQ(ann.GetState(), cCustomer::kWalkingToTarget);
    EXPECT_FALSE(ann.IsInSeatQueue());
    EXPECT_TRUE(mGame.seatQueue.IsEmpty());

    ASSERT_TRUE(RunUntil([&] { return ann.GetState() == cCustomer::kTableWishShown; }));
    cTable& table = *mGame.tables[0];
    EXPECT_EQ(ann.GetOwnerObject(), &table);
    ASSERT_NE(ann.GetFootObject(), nullptr) << "her legs sit under the table";
    EXPECT_EQ(ann.GetFootObject()->GetOwnerObject(), &table);
    // Once she sits, the food wish is held by the table, so the next result and completion go to
    // the table and not to her.
    EXPECT_EQ(table.GetWish(), mGame.GetFoodAction());
    EXPECT_EQ(table.GetTableState(), cTable::kOrder);
    EXPECT_EQ(table.GetSeatedCustomers().first, &ann);
    // The box is 90 high here instead of 120, so the anchor lies 90 + 28 = 118 above her position.
    EXPECT_FLOAT_EQ(ann.GetBubbleAnchor().y, ann.GetPosition().y - 118.0f) << "seated, the box is lower";

    // The menu game went well (grade 4) and the dish is brought.
    EXPECT_TRUE(table.OnMiniGameResult(4, 2, 4, 30));
    // Grade 4 adds one heart to the 40000 she came with, and the last argument of the result is
    // booked as money.
    EXPECT_EQ(ann.GetPatience(), 60000);
    EXPECT_EQ(mGame.money, 30);
    table.CompleteWish();
    EXPECT_EQ(ann.GetWishCount(), 1);
    EXPECT_EQ(ann.GetPatience(), 60000) << "an order played as a minigame gives no further heart";
    EXPECT_EQ(table.GetRowCount(0, 1), 1) << "her food lies at her seat";
    EXPECT_EQ(ann.GetState(), cCustomer::kReactingToWish);
    // The reaction has to play out before she starts to eat, so the state is reached only after
    // some ticks.
    ASSERT_TRUE(RunUntil([&] { return ann.GetState() == cCustomer::kConsuming; }));
    EXPECT_EQ(ann.GetStateTimer(), 5000);
    EXPECT_EQ(ann.GetAnimation(), cCustomer::kFirstBodyAnimation + cCustomerProto::kEat);

    // Done eating, nothing more to wish: she pays and leaves.
    ASSERT_TRUE(RunUntil([&] { return ann.GetState() == cCustomer::kInExitQueue; }));
    EXPECT_EQ(ann.GetFootObject(), nullptr);
    // The money stays on the table after she has gone, yet the reservation is already released.
    EXPECT_EQ(table.GetTableState(), cTable::kMoneyLeft);
    EXPECT_EQ(mGame.reservedTables, 0);
    ASSERT_EQ(mGame.served.size(), 1u);
    EXPECT_EQ(mGame.served[0].kind, 0);
    EXPECT_EQ(mGame.served[0].grade, 4);
    // Asked by name, because the reference to her must not be used once she has left the scene.
    ASSERT_TRUE(RunUntil([&] { return !IsAlive("ann"); }));
    EXPECT_TRUE(mGame.inside.empty());
    EXPECT_TRUE(mEntrance->GetLeaving().empty());
    EXPECT_TRUE(mGame.exitQueue.IsEmpty());
}

TEST_F(CustomerTest, AFullSeatQueueTurnsStrangersAwayButTakesAPartner) {
    std::vector<cCustomer*> singles;
    for (int i = 0; i < 3; ++i) {
        singles.push_back(&Spawn("s" + std::to_string(i)));
        // Each customer is waited for before the next one comes, so their order in the queue is
        // known. The comparison relies on the order of the states: whatever comes from
        // kInSeatQueue onwards counts as arrived.
        ASSERT_TRUE(RunUntil([&] { return singles.back()->GetState() >= cCustomer::kInSeatQueue; }));
    }
    cCustomer& stranger = Spawn("stranger");
    ASSERT_TRUE(RunUntil([&] { return stranger.GetState() != cCustomer::kEntering; }));
    EXPECT_EQ(stranger.GetState(), cCustomer::kGoingAway) << "no room: it turns back at once";
    ASSERT_TRUE(RunUntil([&] { return !IsAlive("stranger"); }));
    EXPECT_EQ(mGame.inside.size(), 3u);

    // The partner of the last one in line joins its place.
    cCustomer& partner = Spawn("partner", 1);
    // The two are linked before any tick runs, so the partner is known as such when it reaches the
    // door and asks for room.
    singles.back()->SetPartner(&partner);
    partner.SetPartner(singles.back());
    ASSERT_TRUE(RunUntil([&] { return partner.GetState() != cCustomer::kEntering; }));
    EXPECT_EQ(partner.GetState(), cCustomer::kWaitingAtDoor);
    // It gets index 2, the third and last place, while it still waits at the door.
    EXPECT_EQ(partner.GetQueuePlaceIndex(), 2);
}

// A customer sitting on its own seat, to wish without walking.
class SeatedCustomerTest : public CustomerTest {
protected:
    SeatedCustomerTest() : mAnn(Spawn("ann")) {
        // A customer with a table who wishes for something walks there first. Clearing the route
        // takes her off the way in, so she skips the door and the queue.
        mAnn.SetTable(mGame.tables[0]);
        mAnn.ClearRoute();
        mAnn.SetWish(mGame.FindAction("tea"), true);
        // Expectations are used here because the asserting macros return from the function, which
        // a constructor does not allow.
        EXPECT_EQ(mAnn.GetState(), cCustomer::kWalkingToTarget) << "off to its table first";
        EXPECT_TRUE(RunUntil([this] { return mAnn.GetState() == cCustomer::kWishing; }));
        EXPECT_NE(mAnn.GetFootObject(), nullptr);
        // Sounds made on the way to the table are dropped, so a test sees only those it causes.
        mGame.sounds.clear();
    }
    cCustomer& mAnn;
};

TEST_F(SeatedCustomerTest, TipsDrainTenSecondsACoin) {
    // 70000 is three and a half hearts, and only full ones count, giving 3 coins of 10000 units
    // each. The patience is set before the wish because the tip is worked out when the wish is
    // made.
    mAnn.SetPatience(70000);
    mAnn.SetWish(mGame.FindAction("tea"), true);
    ASSERT_EQ(mAnn.GetState(), cCustomer::kWishing);
    EXPECT_EQ(mAnn.GetBonusCoins(), 3) << "three full hearts";
    EXPECT_EQ(mAnn.GetBonusUnits(), 30000);
    // 1500 ticks of 10 ms take 15000 from the 30000 units.
    for (int tick = 0; tick < 1500; ++tick)
        mAnn.Update();
    EXPECT_EQ(mAnn.GetBonusUnits(), 15000) << "1.5 coins after 15 s";
    EXPECT_EQ(mAnn.GetBonus(), 37) << "15000 x 25 / 10000, truncated";
    EXPECT_EQ(mAnn.GetPatience(), 70000) << "waiting costs only the tip";

    // Her patience would still give three coins, so the zero comes from the kind of wish alone.
    for (const char* special : {"table", "bill", "clean"}) {
        mAnn.SetWish(mGame.FindAction(special), true);
        EXPECT_EQ(mAnn.GetBonusCoins(), 0) << special;
        EXPECT_EQ(mAnn.GetBonus(), 0) << special;
    }
}

TEST_F(SeatedCustomerTest, MinigameGradesMoveOneHeartWithinBounds) {
    struct Case {
        std::int32_t before;
        std::int32_t grade;
        std::int32_t after;
        bool stays;
        std::int32_t mood;
    };
    // Grades 0 and 1 take one heart, 2 changes nothing, 3 and 4 add one, and the result is kept
    // between 0 and 120000, as in 119000 + 20000. Reaching 0 makes the call return false and the
    // mood -1. The mood is 1 from 100000 up and 0 in between, so 99999 just misses it.
    const Case cases[] = {
        {40000, 2, 40000, true, 0},  {40000, 3, 60000, true, 0}, {119000, 4, 120000, true, 1},
        {80000, 4, 100000, true, 1}, {40000, 1, 20000, true, 0}, {20000, 0, 0, false, -1},
        {99999, 2, 99999, true, 0},
    };
    for (const Case& c : cases) {
        mAnn.SetPatience(c.before);
        // The counter runs on over all cases, so each one compares the difference.
        const std::int32_t angry = mGame.angryReactions;
        EXPECT_EQ(mAnn.ApplyMiniGameResult(c.grade, 5, 10), c.stays) << c.before << " grade " << c.grade;
        EXPECT_EQ(mAnn.GetPatience(), c.after) << c.before << " grade " << c.grade;
        EXPECT_EQ(mAnn.GetMood(), c.mood) << c.before << " grade " << c.grade;
        // A low grade counts as an angry reaction even when she has patience left and stays.
        EXPECT_EQ(mGame.angryReactions - angry, c.grade < 2 ? 1 : 0);
        EXPECT_EQ(mAnn.GetReactionGrade(), c.grade);
    }
    mAnn.SetPatience(100000);
    EXPECT_EQ(mAnn.GetMood(), 1) << "exactly five hearts is very happy";
}

TEST_F(SeatedCustomerTest, ServedWishesPleaseFailedServiceAngers) {
    cAction& tea = *mGame.FindAction("tea");
    mAnn.SetWish(&tea, true);
    mAnn.CompleteWishWith(&tea);
    EXPECT_EQ(mAnn.GetPatience(), 60000) << "a wish served without a minigame: one heart";
    EXPECT_EQ(mAnn.GetWishCount(), 1);
    EXPECT_EQ(mGame.orders, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(mAnn.GetState(), cCustomer::kReactingToWish);
    EXPECT_EQ(mGame.sounds.back(), "WISH_COMPLETE");
    // The clip follows from what she was served: tea gives the drinking one.
    ASSERT_TRUE(RunUntil([&] { return mAnn.GetState() == cCustomer::kConsuming; }, 200));
    EXPECT_EQ(mAnn.GetAnimation(), cCustomer::kFirstBodyAnimation + cCustomerProto::kDrink);

    // Anger breaks off the drinking and costs the heart just won, 60000 - 20000 = 40000.
    mAnn.ReactAngry();
    EXPECT_EQ(mAnn.GetState(), cCustomer::kReacting);
    EXPECT_EQ(mAnn.GetPatience(), 40000);
    EXPECT_EQ(mGame.angryReactions, 1);
    EXPECT_EQ(mGame.sounds.back(), "OTTER_ANGRY");
    // Body animations are numbered from kFirstBodyAnimation, so the offset is taken off before
    // comparing with the clip numbers. Either of the two angry clips is accepted.
    const std::int32_t animation = mAnn.GetAnimation() - cCustomer::kFirstBodyAnimation;
    EXPECT_TRUE(animation == cCustomerProto::kEvilIn || animation == cCustomerProto::kVeryEvilIn) << animation;
}

// Her wait timer runs in a paused level too; it changes what she draws only while her wish's
// bubble grows in (its first 300 ms), which is what a paused level asks to know.
TEST_F(SeatedCustomerTest, HerWaitTimerMovesHerBubbleOnlyWhileItGrowsIn) {
    mAnn.SetWish(mGame.FindAction("tea"), true);
    ASSERT_EQ(mAnn.GetWishWaitTime(), 0);
    // Ticks 1 to 30 bring the timer from 10 to 300, and 300 itself still counts as growing; the
    // next tick makes it 310 and the bubble no longer changes.
    for (int tick = 0; tick < 30; ++tick)
        EXPECT_TRUE(mAnn.TickWaitTimer()) << "tick " << tick;
    EXPECT_FALSE(mAnn.TickWaitTimer());
    EXPECT_EQ(mAnn.GetWishWaitTime(), 310);
    mAnn.CompleteWishWith(mGame.FindAction("tea"));
    EXPECT_FALSE(mAnn.TickWaitTimer()) << "no wish, no bubble";
}

// Her wish bubble is what the player clicks: the want_empty picture (40 x 40 here) centred half
// its height above the bubble's anchor, edges included, a third larger while highlighted; only
// while she wishes or waits for the waiter.
TEST_F(SeatedCustomerTest, TheWishBubbleIsTheClickableBox) {
    // Loads the shared pictures first, since the size of the box is taken from the want_empty
    // picture.
    mData->LoadCommon(0.0f, 1.0f);
    const FloatPoint anchor = mAnn.GetBubbleAnchor();
    // Half of the 40-unit height, so the box stands with its lower edge on the anchor.
    const FloatPoint centre{anchor.x, anchor.y - 20.0f};
    struct Case {
        float dx, dy;
        bool highlighted;
        bool hits;
    };
    // Offsets are measured from the centre. The plain box reaches 20, so 20 hits and 20.5 misses;
    // the highlighted one still takes 26 but not 26.5.
    const Case cases[] = {
        {0.0f, 0.0f, false, true},   {20.0f, 0.0f, false, true},  {-20.0f, -20.0f, false, true},
        {20.5f, 0.0f, false, false}, {0.0f, 20.5f, false, false}, {26.0f, 0.0f, true, true},
        {0.0f, -26.0f, true, true},  {26.5f, 0.0f, true, false},
    };
    ASSERT_EQ(mAnn.GetState(), cCustomer::kWishing);
    for (const Case& c : cases) {
        mAnn.SetHighlighted(c.highlighted);
        EXPECT_EQ(mAnn.HitTest({centre.x + c.dx, centre.y + c.dy}, {1.0f, 1.0f}), c.hits)
            << c.dx << ", " << c.dy << (c.highlighted ? " highlighted" : "");
    }
    // Back to the plain box; its centre hit before, so the miss that follows is due to the state
    // alone.
    mAnn.SetHighlighted(false);
    mAnn.CompleteWishWith(mGame.FindAction("tea"));
    ASSERT_EQ(mAnn.GetState(), cCustomer::kReactingToWish);
    EXPECT_FALSE(mAnn.HitTest(centre, {1.0f, 1.0f})) << "nothing to click while she reacts";
}

TEST_F(CustomerTest, TheCafeRatingAddsUpToTwoHeartsInTheQueue) {
    // Set before she arrives, since the hearts are added on her way to the first wish: 40000 + 2 *
    // 20000 = 80000. A rating 5 above the level would give more without the limit.
    mGame.rating = 5;
    cCustomer& ann = Spawn("ann");
    ASSERT_TRUE(RunUntil([&] { return ann.GetState() == cCustomer::kWishing; }));
    EXPECT_EQ(ann.GetPatience(), 80000) << "rating 5 over level 0, limited to 2 hearts";
    EXPECT_EQ(mGame.captions, (std::vector<std::string>{"hearts +2"}));
}

TEST_F(CustomerTest, KindIndexesOutsideTheListAreNotReported) {
    // The list holds one kind and hers is not in it. A failed search ending at the list's size
    // would give 1, an index past the end, so -1 is expected.
    mGame.kinds = {"beaver"};
    cCustomer& ann = Spawn("ann");
    EXPECT_EQ(ann.GetKindIndex(), -1) << "absent: never the list's size";
}

} // namespace
} // namespace Orvel::Test

namespace Orvel::Test {
namespace {

// A pair eats at its table; it pays only when both still have patience.
TEST_F(CustomerTest, APairPaysOnlyWhenBothHavePatienceLeft) {
    struct Case {
        const char* name;
        std::int32_t partnerPatience;
        std::int32_t tableState;
        std::int32_t angryDepartures;
    };
    const Case cases[] = {{"both patient", 40000, cTable::kMoneyLeft, 0},
                          {"partner out of patience", 0, cTable::kNeedsCleaning, 1}};
    int round = 0;
    for (const Case& c : cases) {
        // Gives each round its own names, so that asking whether a customer is alive cannot mean
        // one of the other pair.
        const std::string suffix = std::to_string(round++);
        cCustomer& lead = Spawn("lead" + suffix, 0, true);
        cCustomer& mate = Spawn("mate" + suffix, 1, false);
        lead.SetPartner(&mate);
        mate.SetPartner(&lead);
        ASSERT_TRUE(RunUntil([&] { return lead.GetState() == cCustomer::kWishing; })) << c.name;
        // Only the leader makes the table wish; the partner follows its service, its table and its
        // walk without being called itself.
        EXPECT_EQ(mate.GetState(), cCustomer::kInSeatQueue) << "the partner waits for its leader";
        lead.StartService(1, false);
        EXPECT_EQ(mate.GetTable(), lead.GetTable()) << "one table for the pair";
        cTable& table = *dynamic_cast<cTable*>(lead.GetTable());
        lead.BeginServing();
        lead.CompleteWish();
        EXPECT_EQ(mate.GetState(), cCustomer::kWalkingToTarget) << "the partner goes along";
        ASSERT_TRUE(RunUntil([&] { return lead.GetState() == cCustomer::kTableWishShown; })) << c.name;
        // The leader can be seated first, so the partner is waited for as well before the order is
        // completed.
        ASSERT_TRUE(RunUntil([&] { return mate.GetFootObject() != nullptr; })) << c.name;
        table.CompleteWish();
        // Set only after the order is complete, because a served wish can add a heart and would
        // lift a patience of 0 again.
        mate.SetPatience(c.partnerPatience);
        // The leaving states come last in the order, so this also holds if the leader has already
        // gone further.
        ASSERT_TRUE(RunUntil([&] { return lead.GetState() >= cCustomer::kLeavingSeatQueue; })) << c.name;
        // One partner without patience is enough for the table to get no money, although the
        // leader is still content.
        EXPECT_EQ(table.GetTableState(), c.tableState) << c.name;
        EXPECT_EQ(mGame.angryDepartures, c.angryDepartures) << c.name;
        EXPECT_GE(mate.GetState(), cCustomer::kLeavingSeatQueue) << c.name << ": they leave together";
        ASSERT_TRUE(RunUntil([&] { return !IsAlive("lead" + suffix) && !IsAlive("mate" + suffix); })) << c.name;
        EXPECT_EQ(mGame.reservedTables, 0);
        // The counter would otherwise carry over into the next round.
        mGame.angryDepartures = 0;
        // The next pair gets a clean table.
        table.SetNeedsCleaning();
        // The table is marked for cleaning whichever way the round ended, and gets a tick before
        // the cleaning is completed as its wish.
        table.Update();
        table.CompleteWish();
    }
}

} // namespace
} // namespace Orvel::Test
