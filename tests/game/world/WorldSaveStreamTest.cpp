/*
 * Checks that a group of world objects can be written to a byte stream and rebuilt from it in
 * another scene. BuildCafe fills mScene through ordinary game calls, Save turns the objects into
 * bytes, and ReadWorldObjects rebuilds them in mOther, which uses the same level data and
 * prototypes. The good paths compare the restored objects by their bytes and by direct questions.
 * The refusal tests cut, overwrite or splice the bytes and expect the load to return false and
 * leave mOther empty after a purge. The food plan is a global that BuildCafe sets and the cut test
 * watches.
 */
#include "game/world/WorldSaveStream.h"
#include "game/world/cChargeItem.h"
#include "game/world/cChargeProto.h"
#include "game/world/cCook.h"
#include "game/world/cCookProto.h"
#include "game/world/cDummyItem.h"
#include "game/world/cKitchen.h"
#include "game/world/cPlate.h"
#include "game/world/cPlateProto.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cTable.h"
#include "game/world/cTableProto.h"
#include "game/world/cWaiter.h"
#include "game/world/cWaiterProto.h"

#include "WorldFixture.h"

namespace Orvel::Test {
namespace {

// A cafe in the middle of play: a table with guests' things, money and a bill wish, a cook with
// stock and requests, a half-used phone recharging, a kitchen, a dummy place and a plain object.
class WorldSaveStreamTest : public WorldTest {
protected:
    // The ini files are written before the AddProto and Load calls that name them.
    WorldSaveStreamTest() {
        Write("DATA\\OBJECTS\\table.ini", "[slot0]\nname=customer0\n[slot1]\nname=customer1\n[slot2]\nname=waiter\n"
                                          "[slot3]\nname=chair0\nlevel=-1\n[slot4]\nname=plate0\n[slot5]\nname=plate2\n"
                                          "[main]\nicon_y=-80\n[table]\nframes=1\n[chair]\nframes=1\n");
        Write("DATA\\OBJECTS\\phone.ini", "[slot0]\nname=waiter\n[main]\ncharge_time=4000\ncan_charge=1\n"
                                          "charge_name=charge_phone\n");
        Write("DATA\\OBJECTS\\plate.ini", "[plate]\nframes=1\n");
        Write("DATA\\OBJECTS\\COOK\\cook.ini", "[default]\nframes=2\ntime=100\n[idle0]\n[action0]\n[action1]\n");
        Write("level.obj", "[phone]\ncharge_point=3\ncharge_icon=phone\n");
        Write("DATA\\OBJECTS\\waiter.ini", "[idle0_front]\nenable=1\n[idle0_hand_front]\nenable=1\nr_x=3\n"
                                           "[move_left]\nenable=1\n");
        AddProto<cTableProto>("table", "DATA\\OBJECTS\\table.ini");
        AddProto<cChargeProto>("phone", "DATA\\OBJECTS\\phone.ini");
        AddProto<cItemProto>("cat", "DATA\\OBJECTS\\none.ini");
        AddProto<cWaiterProto>("waiter", "DATA\\OBJECTS\\waiter.ini");
        for (const char* kind : {"plate_food", "plate_money", "food_bento"})
            AddProto<cPlateProto>(kind, "DATA\\OBJECTS\\plate.ini");
        mData->GetCookProto()->Load(cGameData::kCookFile, 0.0f, 0.0f);
        mLevel.Add("bill", cAction::kCharge, 8);
        mLevel.Add("order", cAction::kFood, 1, 10);
        mLevel.Add("charge_phone", cAction::kCharge, 17);
        // Both scenes use one level, so an action restored in mOther can be compared by address
        // with what mLevel.FindAction returns.
        mOther.SetLevel(&mLevel);
    }
    // The body runs before the base fixture is torn down, so the restored objects go while the
    // level and the prototypes they point to still exist.
    ~WorldSaveStreamTest() override { mOther.DestroyAllObjects(); }

    std::vector<cObject*> BuildCafe() {
        // A global outside the fixture, so it outlives the test unless put back.
        gFoodPlan = {2, 0, 1, 0, 0, 0};
        cTable& table = Make<cTable>(cObject::kTypeTable, "table", "table1");
        mScene.Update();
        cObject& guest = Make<FakeGuest>(cObject::kTypeBase, "", "guest");
        table.OccupySlot(0, &guest);
        // The loaded table is asked for this thing as GetRowCount(0, 6): the row comes first
        // there, second here.
        table.PutOnRow(6, 0);
        table.PutOnRow(3, 1);
        // The order is begun and finished so that it ends up as the served wish, while the bill
        // becomes the current one.
        table.StartOrder(mLevel.FindAction("order"));
        table.OnServiceDone();
        auto* kind = mData->GetCommonProtos().find("cat")->second.get();
        static_cast<FakeGuest&>(guest).kind = kind;
        table.PlaceMoney(&guest, true);
        mScene.Update();
        cCook& cook = Make<cCook>(cObject::kTypeCook, "", "cook");
        cook.AddRequest(&table, 2);
        cook.Reserve(0);
        // The request for food 2 is still open after these 800 updates: the round trip test
        // expects exactly one request in the loaded cook.
        for (int i = 0; i < 800; ++i)
            cook.Update();
        // Assembled by hand rather than through Make, so that the phone's section of level.obj is
        // read between SetScene and Init. Adopt takes the ownership, and the phone is reached
        // through the reference from then on.
        auto phone = std::make_unique<cChargeItem>();
        phone->SetIdentity(mScene.TakeObjectId(), cObject::kTypeCharge);
        phone->SetScene(&mScene);
        phone->ReadIni("level.obj", "phone");
        phone->SetSubType("phone");
        phone->Init();
        cChargeItem& charge = static_cast<cChargeItem&>(*mScene.Adopt(std::move(phone), cScene::kObjectLayer));
        charge.ReserveCharge();
        charge.UseCharge();
        charge.Update();
        charge.StartService(2, false);
        charge.StartRecharge();
        charge.Update();
        Make<cKitchen>(cObject::kTypeKitchen, "", "kitchen");
        cWaiter& waiter = Make<cWaiter>(cObject::kTypeWaiter, "waiter", "waiter");
        waiter.SetPosition({40.0f, 60.0f});
        waiter.OnSceneLoaded();
        waiter.TakeInRightHand(1, 2);
        waiter.SetTask(&table, mLevel.FindAction("bill"));
        waiter.Update();
        Make<cDummyItem>(cObject::kTypeDummy, "", "place");
        // The guest is held back from this loop and appended last. The table's seat therefore
        // names an id whose object comes later in the list, which a load that linked objects while
        // creating them could not resolve.
        std::vector<cObject*> objects;
        for (const auto& object : mScene.GetLayer(cScene::kObjectLayer))
            if (object->GetType() != cObject::kTypeBase || object->GetName() != "guest")
                objects.push_back(static_cast<cObject*>(object.get()));
        // The guest is a character of another class: the table's seat links to it by id.
        objects.push_back(&guest);
        return objects;
    }
    // Copies the bytes out, because the writer ends with this call.
    static std::vector<std::uint8_t> Save(std::span<cObject* const> objects) {
        cSaveWriter writer;
        WriteWorldObjects(writer, objects);
        EXPECT_FALSE(writer.HasFailed());
        return {writer.GetWritten().begin(), writer.GetWritten().end()};
    }

    // Receives the loaded objects. It is apart from mScene, where the originals stay alive with
    // the same names and ids.
    cScene mOther;
};

TEST_F(WorldSaveStreamTest, EveryObjectKindRoundTripsFieldForField) {
    const std::vector<cObject*> objects = BuildCafe();
    // Guards the test itself: if BuildCafe stopped producing one of these eight kinds, the byte
    // comparison would still pass without covering it.
    std::set<std::uint8_t> types;
    for (const cObject* object : objects)
        types.insert(object->GetType());
    EXPECT_EQ(types, (std::set<std::uint8_t>{cObject::kTypeBase, cObject::kTypeKitchen, cObject::kTypeTable,
                                             cObject::kTypePlate, cObject::kTypeCook, cObject::kTypeDummy,
                                             cObject::kTypeCharge, cObject::kTypeWaiter}));
    const std::vector<std::uint8_t> saved = Save(objects);
    cSaveReader reader(saved);
    std::vector<cObject*> loaded;
    ASSERT_TRUE(ReadWorldObjects(reader, mOther, &loaded));
    EXPECT_EQ(reader.GetRemaining(), 0u);
    ASSERT_EQ(loaded.size(), objects.size());
    // Saving the restored objects gives the same bytes: every field and link came back.
    EXPECT_EQ(Save(loaded), saved);

    // Equal bytes cannot reveal a field that both the writer and the reader leave out, so the
    // state is also asked for directly. Actions and prototypes must be the very same shared
    // objects, while links between objects must lead to the copies inside mOther.
    const auto* table = dynamic_cast<const cTable*>(mOther.FindObject("table1"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTableState(), cTable::kBill);
    EXPECT_EQ(table->GetWish(), mLevel.FindAction("bill"));
    EXPECT_EQ(table->GetServedWish(), mLevel.FindAction("order"));
    EXPECT_EQ(table->GetRowCount(0, 6), 1);
    EXPECT_EQ(table->GetFirstGuestKind(), mData->GetCommonProtos().find("cat")->second.get());
    EXPECT_EQ(table->GetOccupant(0), mOther.FindObject("guest"));
    EXPECT_EQ(table->GetOccupiedCount(cItemSlot::kCustomer), 1);
    std::vector<std::string> children;
    // Entries are name:subtype in child order, so a change of order fails too. The chair has no
    // subtype and gives "chair0:".
    for (const cObject* child : table->GetChildren())
        children.push_back(child->GetName() + ":" + child->GetSubType());
    EXPECT_EQ(children, (std::vector<std::string>{"chair0:", "plate0:food_bento", "plate2:plate_money"}));
    const auto* plate = dynamic_cast<const cPlate*>(table->FindPlate("plate_money"));
    ASSERT_NE(plate, nullptr);
    // The address must be that of the slot inside the restored table, not of the original's slot.
    EXPECT_EQ(plate->GetSlot(), table->FindSlot("plate2"));
    const auto* cook = dynamic_cast<const cCook*>(mOther.FindObject("cook"));
    ASSERT_NE(cook, nullptr);
    ASSERT_EQ(cook->GetRequests().size(), 1u);
    EXPECT_EQ(cook->GetRequests()[0].requester, table);
    EXPECT_EQ(cook->GetReserved(0), 1);
    const auto* waiter = dynamic_cast<const cWaiter*>(mOther.FindObject("waiter"));
    ASSERT_NE(waiter, nullptr);
    EXPECT_EQ(waiter->GetTarget(), table);
    EXPECT_EQ(waiter->GetAction(), mLevel.FindAction("bill"));
    EXPECT_EQ(waiter->GetTaskState(), cWaiter::kToChargeItem);
    EXPECT_EQ(waiter->GetRightHand().value, 2);
}

TEST_F(WorldSaveStreamTest, EveryCutOfTheStreamFailsCleanlyAndLeavesTheSceneEmpty) {
    const std::vector<std::uint8_t> saved = Save(BuildCafe());
    const std::array<std::uint8_t, 6> targets = gFoodPlan;
    // Prefixes of 0, 7, 14 bytes and so on, so the cuts fall at varying places inside numbers,
    // strings and markers. The full length is left out, since that load would succeed.
    for (std::size_t size = 0; size < saved.size(); size += 7) {
        // The saved plan is {2, 0, 1, 0, 0, 0}, so nines differ from it in all six places, and a
        // failing load that had already written part of the plan would show.
        gFoodPlan.fill(9);
        const std::array<std::uint8_t, 6> before = gFoodPlan;
        cSaveReader reader(std::span<const std::uint8_t>(saved).first(size));
        ASSERT_FALSE(ReadWorldObjects(reader, mOther)) << size;
        // The layer is checked after the purge, because objects of a refused load need only be
        // gone once dead objects are cleared.
        mOther.PurgeDeadObjects();
        EXPECT_TRUE(mOther.GetLayer(cScene::kObjectLayer).empty()) << size;
        EXPECT_EQ(gFoodPlan, before) << size;
    }
    // Puts back the plan that BuildCafe set, in place of the nines.
    gFoodPlan = targets;
}

// Changes one part of a saved stream and expects the load to refuse it.
struct Damage {
    const char* what;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*apply)(std::vector<std::uint8_t>&);
};

// Returns bytes.size() when the text is absent, so adding an offset is valid only for a marker
// known to be there. The match is on plain text: "object_beg" is also found inside
// "link_object_beg".
std::size_t Find(const std::vector<std::uint8_t>& bytes, std::string_view text, std::size_t from = 0) {
    const auto at =
        std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), text.begin(), text.end());
    return static_cast<std::size_t>(at - bytes.begin());
}

// Overwrites four bytes in place, lowest byte first, so at + 4 must not pass the end. 1000000 is
// 0x000F4240 and becomes 40 42 0F 00. The unsigned cast makes -1 four FF bytes.
void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The offsets follow the stream's layout. Bytes 0 to 3 hold the object count, 4 to 7 the length of
// the first marker, 8 to 17 the text "object_beg", 18 to 21 the type and 22 to 25 the id.
// Elsewhere an offset is the marker's own length plus the fields before the target:
// "charge_item_beg" has 15 letters, so its first number is at + 15 and its second at + 19.
TEST_F(WorldSaveStreamTest, DamagedLengthsCountsMarkersAndValuesFailTheWholeLoad) {
    const std::vector<std::uint8_t> saved = Save(BuildCafe());
    // The use count 268435459 is 2^28 + 3. Times 4000 it is 250 x 2^32 + 12000, so in 32 bits the
    // product would wrap to 12000, the same as for 3 uses, and look valid. Food 6 is the first
    // number past the six foods, 0 to 5.
    const std::vector<Damage> damages{
        {"an object count beyond the stream", [](auto& b) { PutInt(b, 0, 1000000); }},
        {"a negative object count", [](auto& b) { PutInt(b, 0, -1); }},
        {"a string length beyond the stream", [](auto& b) { PutInt(b, 4, 0x7FFFFFF0); }},
        {"a wrong begin marker", [](auto& b) { b[8] = 'O'; }},
        {"a wrong end marker", [](auto& b) { b[Find(b, "object_end")] = 'X'; }},
        {"an unknown object type", [](auto& b) { PutInt(b, 4 + 4 + 10, 77); }},
        {"a table state out of range", [](auto& b) { b[Find(b, "table_beg") + 9 + 4] = 9; }},
        {"a slot count unlike the kind's",
         [](auto& b) { PutInt(b, Find(b, "link_object_beg", Find(b, "link_object_end")) + 15, 4); }},
        {"a cook request count beyond the stream", [](auto& b) { PutInt(b, Find(b, "link_cook_beg") + 13, 99999); }},
        {"a request for a food outside the menu", [](auto& b) { PutInt(b, Find(b, "plate_req_beg") + 13, 6); }},
        // 4000 ms a use times 268435459 uses once overflowed the item's capacity.
        {"a charge item with more uses than it can have",
         [](auto& b) { PutInt(b, Find(b, "charge_item_beg") + 15 + 4, 268435459); }},
        {"a charge beyond the item's capacity",
         [](auto& b) { PutInt(b, Find(b, "charge_item_beg") + 15, 0x7FFFFFF0); }},
        {"an id taken twice",
         [](auto& b) {
             // The second object takes the first one's id (after the count, marker and type).
             const std::size_t second = Find(b, "object_beg", Find(b, "object_end"));
             // The source skips the count (4), the marker with its length (14) and the type (4).
             // The target starts at the marker's text, so it skips only 10 letters and the type.
             std::copy_n(b.begin() + 4 + 14 + 4, 4, b.begin() + static_cast<std::ptrdiff_t>(second + 14));
         }},
    };
    for (const Damage& damage : damages) {
        // A fresh copy for each case, so that a refusal comes from that one damage alone.
        std::vector<std::uint8_t> bytes = saved;
        damage.apply(bytes);

        cSaveReader reader(bytes);
        EXPECT_FALSE(ReadWorldObjects(reader, mOther)) << damage.what;
        mOther.PurgeDeadObjects();
        EXPECT_TRUE(mOther.GetLayer(cScene::kObjectLayer).empty()) << damage.what;
    }
}

TEST_F(WorldSaveStreamTest, LinksThatWouldLoopTheTreeAreRefused) {
    cObject& a = Make<cObject>(cObject::kTypeBase, "", "a");
    cObject& b = Make<cObject>(cObject::kTypeBase, "", "b");
    a.AddChild(&b);
    std::vector<std::uint8_t> bytes = Save(std::vector<cObject*>{&a, &b});
    // b names a as its child: a loop of two.
    const std::size_t bLinks = Find(bytes, "link_object_beg", Find(bytes, "link_object_end"));
    // Skips the marker's 15 letters and the 4-byte slot count, which brings it to b's child count.
    const std::size_t count = bLinks + 15 + 4;
    std::vector<std::uint8_t> looped(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
    // b's child count of 0 becomes 1, followed by a's id. That makes the stream four bytes longer,
    // so it is spliced together rather than overwritten in place.
    for (std::int32_t value : {1, a.GetId()})
        for (std::size_t i = 0; i < 4; ++i)
            looped.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    looped.insert(looped.end(), bytes.begin() + static_cast<std::ptrdiff_t>(count + 4), bytes.end());
    cSaveReader reader(looped);
    EXPECT_FALSE(ReadWorldObjects(reader, mOther));
    mOther.PurgeDeadObjects();
    EXPECT_TRUE(mOther.GetLayer(cScene::kObjectLayer).empty());
}

TEST_F(WorldSaveStreamTest, SlotAndProtoLinksAreSelfDelimitingAndFoundByRegistryKey) {
    // A plate lying on no slot writes two empty strings; what follows still reads right.
    cPlate& loose = Make<cPlate>(cObject::kTypePlate, "plate_food", "loose");
    cObject& after = Make<cObject>(cObject::kTypeBase, "", "after");
    after.SetLevel(42);
    const std::vector<std::uint8_t> saved = Save(std::vector<cObject*>{&loose, &after});
    cSaveReader reader(saved);
    std::vector<cObject*> loaded;
    ASSERT_TRUE(ReadWorldObjects(reader, mOther, &loaded));
    EXPECT_EQ(static_cast<cPlate*>(loaded[0])->GetSlot(), nullptr);
    // If the plate's empty links took up too many or too few bytes, this object would be read from
    // the wrong place and lose its 42.
    EXPECT_EQ(loaded[1]->GetLevel(), 42);
    EXPECT_EQ(static_cast<cPlate*>(loaded[0])->GetPlateProto(), loose.GetPlateProto());
}

} // namespace
} // namespace Orvel::Test
