/*
 * Checks how an item's slots are read from its ini file and how an item keeps track of who stands
 * in them. The prototype owns the slot descriptions, which items of that kind share, while
 * occupants and their counts belong to the single item. The tests go from naming a slot's kind,
 * through reading the file, to occupying, releasing and placing objects.
 */
#include "game/world/cItem.h"
#include "game/world/cItemProto.h"

#include "WorldFixture.h"

namespace Orvel::Test {
namespace {

TEST(ItemSlot, TheKindComesFromTheBeginningOfTheName) {
    // The match is on the beginning of the name and is case-sensitive: "footstool" counts as a
    // foot, but "Customer0" with a capital is kOther, and so is an empty name.
    const std::vector<std::pair<const char*, std::int32_t>> cases{
        {"foot", cItemSlot::kFoot},       {"footstool", cItemSlot::kFoot},
        {"foot1", cItemSlot::kFoot},      {"customer0", cItemSlot::kCustomer},
        {"Customer0", cItemSlot::kOther}, {"waiter", cItemSlot::kWaiter},
        {"walk2", cItemSlot::kWalk},      {"chair0", cItemSlot::kOther},
        {"plate1", cItemSlot::kOther},    {"", cItemSlot::kOther},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(cItemSlot::KindOfName(name), kind) << name;
}

class ItemTest : public WorldTest {
protected:
    ItemTest() {
        // The sections jump from slot1 to slot3 on purpose, so that reading has a gap to stop at.
        // The file is written before the prototype that reads it is added.
        Write("DATA\\OBJECTS\\shelf.ini", "[slot0]\nname=waiter\nx=10\ny=-5\nflip_x=1\nlevel=3\nselect_level=7\n"
                                          "no_draw=1\nway0_x=1\nway0_y=2\nway0_level=4\nway0_window=1\n"
                                          "way1_x=5\nway1_y=6\n"
                                          "[slot1]\nname=waiter2\n[slot3]\nname=customer0\n");
        mProto = &AddProto<cItemProto>("shelf", "DATA\\OBJECTS\\shelf.ini");
    }
    cItemProto* mProto = nullptr;
};

TEST_F(ItemTest, SlotsAreReadUpToTheFirstMissingSectionWithTheirWayPoints) {
    // The missing slot2 ends the reading, so slot3 is never reached; the customer count of 0
    // further down confirms it.
    ASSERT_EQ(mProto->GetSlots().size(), 2u);
    const cItemSlot& first = mProto->GetSlots()[0];
    EXPECT_EQ(first.kind, cItemSlot::kWaiter);
    EXPECT_FLOAT_EQ(first.x, 10.0f);
    EXPECT_FLOAT_EQ(first.y, -5.0f);
    EXPECT_EQ(first.flip, 1);
    EXPECT_EQ(first.level, 3);
    EXPECT_EQ(first.selectLevel, 7);
    EXPECT_EQ(first.noDraw, 1);
    // Way points are numbered from 0 within the slot's own section, here way0 and way1.
    ASSERT_EQ(first.wayPoints.size(), 2u);
    EXPECT_FLOAT_EQ(first.wayPoints[0].y, 2.0f);
    EXPECT_EQ(first.wayPoints[0].level, 4);
    EXPECT_EQ(first.wayPoints[0].window, 1);
    EXPECT_FLOAT_EQ(first.wayPoints[1].x, 5.0f);
    EXPECT_EQ(first.proto, mProto);
    EXPECT_EQ(mProto->GetSlots()[1].index, 1);
    // Both "waiter" and "waiter2" count, because the kind depends on how the name begins.
    // FindSlot, by contrast, wants the exact name, including its case.
    EXPECT_EQ(mProto->GetSlotCount(cItemSlot::kWaiter), 2);
    EXPECT_EQ(mProto->GetSlotCount(cItemSlot::kCustomer), 0);
    EXPECT_EQ(mProto->FindSlot("waiter2"), &mProto->GetSlots()[1]);
    EXPECT_EQ(mProto->FindSlot("Waiter2"), nullptr);
}

TEST_F(ItemTest, FreeSlotsFollowOccupationAndTheCountsNeverGoBelowZero) {
    cItem& shelf = Make<cItem>(cObject::kTypeItem, "shelf", "shelf");
    cObject& ann = Make<cObject>(cObject::kTypeCustomer, "", "ann");
    cObject& bob = Make<cObject>(cObject::kTypeCustomer, "", "bob");
    ASSERT_EQ(shelf.GetSlotCount(), 2);
    // The lowest free slot of the kind is taken, so once slot 0 is occupied the answer moves on to
    // slot 1.
    EXPECT_EQ(shelf.FindFreeSlot(cItemSlot::kWaiter), &mProto->GetSlots()[0]);
    shelf.OccupySlot(0, &ann);
    EXPECT_EQ(shelf.FindFreeSlot(cItemSlot::kWaiter), &mProto->GetSlots()[1]);
    EXPECT_EQ(shelf.FindSlotOf(&ann), &mProto->GetSlots()[0]);
    EXPECT_EQ(shelf.FindSlotOf(&bob), nullptr);
    EXPECT_EQ(shelf.GetOccupiedCount(cItemSlot::kWaiter), 1);

    // Releasing a free slot, or one outside the table, counts nothing out.
    shelf.ReleaseSlot(1);
    shelf.ReleaseSlot(5);
    // Occupying outside the table must not raise the count either, so it is still 1, for ann in
    // slot 0.
    shelf.OccupySlot(-1, &bob);
    EXPECT_EQ(shelf.GetOccupiedCount(cItemSlot::kWaiter), 1);
    shelf.ReleaseSlot(0);
    // The first release brings the count from 1 to 0; the second finds the slot already free and
    // must not take it to -1.
    shelf.ReleaseSlot(0);
    EXPECT_EQ(shelf.GetOccupiedCount(cItemSlot::kWaiter), 0);

    // A dead occupant is dropped with its count.
    shelf.OccupySlot(1, &bob);
    // Clearing the flag alone does not empty the slot; DropDeadLinks does that, and it lowers the
    // count in the same step so that the two stay in agreement.
    bob.SetFlag(cObject::kAlive, false);
    shelf.DropDeadLinks();
    EXPECT_EQ(shelf.GetOccupant(1), nullptr);
    EXPECT_EQ(shelf.GetOccupiedCount(cItemSlot::kWaiter), 0);
    // Both slots are free again by now, so the search is back at slot 0.
    EXPECT_EQ(shelf.FindFreeSlot(cItemSlot::kWaiter), &mProto->GetSlots()[0]);
}

TEST_F(ItemTest, PlacingOnASlotSetsPositionMirrorLevelAndSelectLevel) {
    cItem& shelf = Make<cItem>(cObject::kTypeItem, "shelf", "shelf");
    shelf.SetPosition({100.0f, 200.0f});
    cObject& pot = Make<cObject>(cObject::kTypeBase, "", "pot");
    // A slot holds offsets, not a place in the scene, so the item is passed in: 100 + 10 = 110 and
    // 200 - 5 = 195. The file's no_draw ends up as kNoOwnerDraw on the placed object.
    mProto->GetSlots()[0].Place(shelf, pot);
    EXPECT_FLOAT_EQ(pot.GetPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(pot.GetPosition().y, 195.0f);
    EXPECT_TRUE(pot.HasFlag(cObject::kFlipped));
    EXPECT_TRUE(pot.HasFlag(cObject::kNoOwnerDraw));
    EXPECT_EQ(pot.GetLevel(), 3);
    EXPECT_EQ(pot.GetSelectLevel(), 7);
}

TEST_F(ItemTest, AnUnknownKindLeavesTheItemWithoutSlots) {
    cItem& box = Make<cItem>(cObject::kTypeItem, "nothing", "box");
    cObject& ann = Make<cObject>(cObject::kTypeCustomer, "", "ann");
    EXPECT_EQ(box.GetItemProto(), nullptr);
    EXPECT_EQ(box.GetSlotCount(), 0);
    // Without a prototype there are no slots, so even index 0 is out of range and the call must
    // leave nothing behind for FindSlotOf to find.
    box.OccupySlot(0, &ann);
    EXPECT_EQ(box.FindFreeSlot(cItemSlot::kWaiter), nullptr);
    EXPECT_EQ(box.FindSlotOf(&ann), nullptr);
}

} // namespace
} // namespace Orvel::Test
