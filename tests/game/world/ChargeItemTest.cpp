/*
 * Checks how an item with a limited number of uses loses them, refills over time and asks the
 * level for its refill. Charge is counted in milliseconds: one use costs the kind's charge_time,
 * and the capacity is that time multiplied by the charge_point of the item's level section. The
 * fixture supplies two kinds and one charge action; the tests then step single items by hand and
 * read charge, reservations and wish state between the steps. The wish side reports to the fake
 * level, whose recorded calls are compared in order.
 */
#include "game/world/cChargeItem.h"
#include "game/world/cChargeProto.h"

#include "WorldFixture.h"

namespace Orvel::Test {
namespace {

class ChargeItemTest : public WorldTest {
protected:
    ChargeItemTest() {
        // The phone's capacity comes from two files: charge_time=5000 here and charge_point=3 in
        // level.obj give 3 * 5000 = 15000.
        Write("DATA\\OBJECTS\\phone.ini", "[slot0]\nname=waiter\n[slot1]\nname=customer0\n"
                                          "[main]\nicon_x=5\nicon_y=-60\ncharge_time=5000\ncan_charge=1\n"
                                          "charge_name=charge_phone\n");
        // The lamp has no charge_time, and its level section sets no charge_point, so both its
        // unit and its number of uses come from the fallbacks.
        Write("DATA\\OBJECTS\\lamp.ini", "[main]\ncan_charge=1\ncharge_name=charge_phone\n");
        Write("level.obj", "[phone]\ncharge_point=3\ncharge_icon=phone\n[lamp]\n[bowl]\ncharge_icon=vase\n");
        AddProto<cChargeProto>("phone", "DATA\\OBJECTS\\phone.ini");
        AddProto<cChargeProto>("lamp", "DATA\\OBJECTS\\lamp.ini");
        // Both kinds name this action in charge_name, and the phone's wish is expected to carry
        // the same name.
        mLevel.Add("charge_phone", cAction::kCharge, 17);
    }

    // The kind picks the prototype and the section picks the level data, so the two may differ:
    // MakeItem("phone", "bowl") is a phone set up from the bowl section. Init runs once the scene,
    // section and kind are all set. Adopt takes over the ownership, so the returned reference is
    // good only while the scene keeps the object.
    cChargeItem& MakeItem(const std::string& kind, const std::string& section) {
        auto object = std::make_unique<cChargeItem>();
        object->SetIdentity(mScene.TakeObjectId(), cObject::kTypeCharge);
        object->SetScene(&mScene);
        object->ReadIni("level.obj", section);
        object->SetSubType(kind);
        object->Init();
        return static_cast<cChargeItem&>(*mScene.Adopt(std::move(object), cScene::kObjectLayer));
    }
    // Updates this one object and not the scene, so other items made in the same test stand still.
    static void Tick(cObject& object, std::int32_t ticks) {
        for (std::int32_t i = 0; i < ticks; ++i)
            object.Update();
    }
};

TEST_F(ChargeItemTest, UsesRunDownAndARechargeRefillsThemAtTenMillisecondsATick) {
    cChargeItem& phone = MakeItem("phone", "phone");
    EXPECT_EQ(phone.GetIcon(), 2);
    EXPECT_EQ(phone.GetChargeCapacity(), 15000);
    EXPECT_EQ(phone.GetCharge(), 15000);
    EXPECT_TRUE(phone.IsChargeFull());
    // Two uses take the charge from 15000 to 5000. UseCharge also gives back the reservation made
    // just before it, so the reserved amount is 0 again afterwards.
    for (int i = 0; i < 2; ++i) {
        phone.ReserveCharge();
        phone.UseCharge();
    }
    EXPECT_EQ(phone.GetCharge(), 5000);
    EXPECT_EQ(phone.GetReserved(), 0);
    EXPECT_FALSE(phone.IsChargeEmpty());
    // The last 5000 is enough for one use, yet it does not count as spare.
    EXPECT_FALSE(phone.HasSpareCharge());
    EXPECT_TRUE(phone.CanAddCharge());

    // Each tick adds 10 to the starting 5000: 999 ticks give 5000 + 9990 = 14990, and tick 1000
    // reaches the capacity and ends the recharge.
    phone.StartRecharge();
    EXPECT_TRUE(phone.IsRecharging());
    EXPECT_EQ(phone.GetChargeAtStart(), 5000);
    EXPECT_FALSE(phone.CanTakeCharge()) << "nobody takes a use while it recharges";
    Tick(phone, 999);
    EXPECT_TRUE(phone.IsRecharging());
    EXPECT_EQ(phone.GetCharge(), 14990);
    Tick(phone, 1);
    EXPECT_FALSE(phone.IsRecharging());
    EXPECT_EQ(phone.GetCharge(), 15000);
}

TEST_F(ChargeItemTest, ReservedUsesAndTheChargeDecideWhetherACustomerMayTakeOne) {
    cChargeItem& phone = MakeItem("phone", "phone");
    for (int i = 0; i < 2; ++i) {
        phone.ReserveCharge();
        phone.UseCharge();
    }
    phone.ReserveCharge();
    EXPECT_FALSE(phone.CanTakeCharge()) << "reserved 5000 of a 5000 charge";
    phone.UnreserveCharge();
    EXPECT_TRUE(phone.CanTakeCharge());
    // The first of these uses takes 5000 to 0; the second finds nothing left, and the charge stays
    // at 0 instead of going to -5000.
    phone.ReserveCharge();
    phone.UseCharge();
    phone.ReserveCharge();
    phone.UseCharge();
    EXPECT_EQ(phone.GetCharge(), 0) << "never below 0";
    EXPECT_TRUE(phone.IsChargeEmpty());
}

TEST_F(ChargeItemTest, ANotFullItemWishesItsRechargeUnlessAWaiterStandsAtIt) {
    cChargeItem& phone = MakeItem("phone", "phone");
    phone.Update();
    EXPECT_EQ(phone.GetWish(), nullptr) << "full";
    phone.UseCharge();
    cObject& waiter = Make<cObject>(cObject::kTypeWaiter, "", "waiter");
    phone.AddChild(&waiter);
    phone.Update();
    EXPECT_EQ(phone.GetWish(), nullptr) << "a waiter is its child";
    // The wish is raised in Update, so after the waiter leaves it takes one more Update before
    // GetWish changes.
    phone.RemoveChild(&waiter);
    phone.Update();
    ASSERT_NE(phone.GetWish(), nullptr);
    EXPECT_EQ(phone.GetWish()->name, "charge_phone");
    EXPECT_EQ(phone.GetWantState(), cWantItem::kWishing);
    EXPECT_EQ(phone.GetBonusUnits(), 0) << "recharging earns no bonus";

    // Raised above capacity, it stops wishing.
    cChargeItem& other = MakeItem("phone", "phone");
    // A new item starts full, so adding one use gives 15000 + 5000 = 20000.
    other.AddCharge();
    EXPECT_EQ(other.GetCharge(), 20000);
    other.StartRecharge();
    EXPECT_FALSE(other.IsRecharging()) << "above capacity nothing starts";
    other.Update();
    EXPECT_EQ(other.GetWish(), nullptr);

    // Outside a level nobody wishes.
    mScene.SetLevel(nullptr);
    cChargeItem& shop = MakeItem("phone", "phone");
    // At 10000 of 15000 this item would wish inside a level, so the null level is what keeps the
    // wish away.
    shop.UseCharge();
    shop.Update();
    EXPECT_EQ(shop.GetWish(), nullptr);
}

TEST_F(ChargeItemTest, AKindWithoutAChargeTimeUsesOneTickPerUseInsteadOfDividingByZero) {
    cChargeItem& lamp = MakeItem("lamp", "lamp");
    EXPECT_EQ(lamp.GetUses(), 1);
    EXPECT_EQ(lamp.GetIcon(), cChargeItem::kIconCells) << "no charge_icon: cells";
    EXPECT_EQ(lamp.GetUnit(), cChargeProto::kFallbackUnit);
    EXPECT_EQ(lamp.GetChargeCapacity(), 10);
    // The single use takes the whole 10, and one 10 ms tick is enough to bring it back.
    lamp.UseCharge();
    EXPECT_TRUE(lamp.IsChargeEmpty());
    lamp.StartRecharge();
    lamp.Update();
    EXPECT_TRUE(lamp.IsChargeFull());
    // Drawing divides by the unit too.
    lamp.Draw({}, 0);

    EXPECT_EQ(MakeItem("phone", "bowl").GetIcon(), cChargeItem::kIconBook) << "an unknown icon shows books";
}

TEST_F(ChargeItemTest, TheWishCycleRunsThroughQueueServingAndCompletion) {
    cChargeItem& phone = MakeItem("phone", "phone");
    phone.UseCharge();
    phone.Update();
    ASSERT_TRUE(phone.IsWishing());
    // With true the service first waits for a mini-game result; the later call with false goes
    // straight to waiting for a waiter.
    phone.StartService(2, true);
    EXPECT_EQ(phone.GetWantState(), cWantItem::kMiniGamePending);
    EXPECT_FALSE(phone.IsWaitingForWaiter());
    EXPECT_TRUE(phone.OnMiniGameResult(3, 0, 3, 0));
    EXPECT_TRUE(phone.IsServiceQueued());
    // Cancelling keeps the wish but resets the queue position to 0, so the service can be started
    // a second time.
    phone.CancelService(true);
    EXPECT_EQ(phone.GetWantState(), cWantItem::kWishing);
    EXPECT_EQ(phone.GetQueuePosition(), 0);
    phone.StartService(1, false);
    EXPECT_TRUE(phone.IsWaitingForWaiter());
    phone.BeginServing();
    EXPECT_EQ(phone.GetWantState(), cWantItem::kBeingServed);
    // The missing 5000 needs 500 ticks, so the recharge is still running at the last Update of
    // this test.
    phone.StartRecharge();
    phone.CompleteWish();
    EXPECT_EQ(phone.GetWantState(), cWantItem::kNoWish);
    EXPECT_EQ(phone.GetWish(), nullptr);
    EXPECT_EQ(mLevel.calls, (std::vector<std::string>{"tutorial 19 17", "tutorial 21 17", "tutorial 21 17",
                                                      "served phone", "score phone charge_phone", "remove phone"}));
    // While it recharges it raises no new wish.
    phone.Update();
    EXPECT_EQ(phone.GetWish(), nullptr);
}

// A use lasts at most an hour and an item has at most 99 uses (a saved level's are checked in
// WorldSaveStreamTest): 4000 ms times 268435459 uses once overflowed the capacity.
TEST_F(ChargeItemTest, UsesAndTheirLengthAreBoundedSoTheCapacityStaysInRange) {
    Write("DATA\\OBJECTS\\long.ini", "[main]\ncharge_time=2147483647\ncan_charge=1\n");
    // 268435459 is 2^28 + 3. Since 4000 * 2^28 is a multiple of 2^32, only 4000 * 3 = 12000 of
    // that product would remain in 32 bits.
    Write("many.obj", "[phone]\ncharge_point=268435459\n[long]\ncharge_point=2147483647\n");
    AddProto<cChargeProto>("long", "DATA\\OBJECTS\\long.ini");
    auto make = [&](const std::string& kind, const std::string& file) -> cChargeItem& {
        auto object = std::make_unique<cChargeItem>();
        object->SetIdentity(mScene.TakeObjectId(), cObject::kTypeCharge);
        object->SetScene(&mScene);
        object->ReadIni(file, kind);
        object->SetSubType(kind);
        object->Init();
        return static_cast<cChargeItem&>(*mScene.Adopt(std::move(object), cScene::kObjectLayer));
    };
    cChargeItem& phone = make("phone", "many.obj");
    EXPECT_EQ(phone.GetUses(), cChargeItem::kMaxUses);
    EXPECT_EQ(phone.GetChargeCapacity(), 5000 * cChargeItem::kMaxUses);
    cChargeItem& longest = make("long", "many.obj");
    EXPECT_EQ(longest.GetUnit(), cChargeProto::kMaxUnit);
    // At both bounds the capacity is 3600000 * 99 = 356400000, well below the 32-bit limit of
    // 2147483647.
    EXPECT_EQ(longest.GetChargeCapacity(), cChargeProto::kMaxUnit * cChargeItem::kMaxUses);
    EXPECT_TRUE(longest.CanAddCharge() || longest.IsChargeFull());
}

} // namespace
} // namespace Orvel::Test
