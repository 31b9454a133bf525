/*
 * Runs a cafe table through one round of service, tracked in mTableState. StartOrder sets kOrder,
 * and the table stays there until PlaceMoney or SetNeedsCleaning moves it on. Update turns
 * kMoneyLeft and kNeedsCleaning into wishes once the level offers an action, and CompleteWish
 * closes them: the bill leads to kNeedsCleaning, cleaning back to kFree. What lies on the table is
 * kept twice, as counts in mRows and as plate children found by slot, and PutOnRow and TakeFromRow
 * touch both. A plate is removed by clearing its alive flag, not by deleting it here.
 */
#include "game/world/cTable.h"

#include "game/world/OrderKinds.h"
#include "game/world/SaveLinks.h"
#include "game/world/cAction.h"
#include "game/world/cCook.h"
#include "game/world/cGuest.h"
#include "game/world/cItemProto.h"
#include "game/world/cLevelServices.h"
#include "game/world/cPlate.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"
#include "game/world/cTableProto.h"

#include <algorithm>

namespace Orvel {

namespace {

struct TablePart {
    const char* slot;
    std::size_t clip;
};
// The slot name also becomes the name of the spawned object, and LoadLinks matches on that name to
// find the clip again. The two chairs share one clip, and so do the two chair fronts.
constexpr std::array<TablePart, 6> kParts{{{"chair0", cTableProto::kChair},
                                           {"chair1", cTableProto::kChair},
                                           {"chair0_front", cTableProto::kChairFront},
                                           {"chair1_front", cTableProto::kChairFront},
                                           {"back", cTableProto::kBack},
                                           {"front", cTableProto::kFront}}};

// The plate that shows a served thing of each carry kind; none for the others.
const char* PlateOfCarryKind(std::int32_t carryKind) {
    // A kind without a plate is still counted in its row by PutOnRow; it just shows nothing on the
    // table.
    switch (carryKind) {
        case 1:
        case 16:
            return "plate_food";
        case 6:
            return "food_bento";
        case 7:
            return "food_pan";
        case 8:
            return "food_coconut";
        case 9:
            return "food_fruits";
        case 10:
            return "food_blender";
        case 11:
            return "food_cookies";
        case 12:
            return "food_curver";
        case 18:
            return "food_shashlik";
        default:
            return nullptr;
    }
}

bool IsRow(std::int32_t row) {
    return row >= 0 && row < cTable::kRowCount;
}

bool IsCarryKind(std::int32_t kind) {
    return kind >= 0 && kind < kCarryKindCount;
}

std::string PlateSlotName(std::int32_t row) {
    return "plate" + std::to_string(row);
}

} // namespace

void cTable::Init() {
    cWantItem::Init();
    mTableProto = dynamic_cast<cTableProto*>(GetItemProto());
    // BuildParts uses mTableProto without testing it, so Init must stop here when the prototype is
    // of another kind.
    if (mTableProto == nullptr)
        return;
    ShowClip(&mTableProto->GetClip(cTableProto::kTable));
    BuildParts();
}

void cTable::BuildParts() {
    if (GetScene() == nullptr)
        return;
    for (const TablePart& part : kParts) {
        const cItemSlot* slot = FindSlot(part.slot);
        // A table whose slots lack one of the names is built without that part.
        if (slot == nullptr)
            continue;
        auto* object = dynamic_cast<cObject*>(GetScene()->Spawn(kTypeBase, "", part.slot));
        if (object == nullptr)
            continue;
        object->ShowClip(&mTableProto->GetClip(part.clip));
        slot->Place(*this, *object);
        object->OnSceneLoaded();
        AddChild(object);
    }
}

// Null when the level has no plain bill either. While the end sequence runs the minigame's bill is
// not even asked for.
cAction* cTable::BillAction(cLevelServices& level) const {
    cAction* action = nullptr;
    if (mBillWithMiniGame != 0 && !level.IsEndSequenceRunning())
        action = level.GetBillAction(true);
    // Without the money minigame's bill in the episode, the plain bill still gets the money in.
    return action != nullptr ? action : level.GetBillAction(false);
}

// The base update runs first, so the table decides on the want state that it leaves behind.
void cTable::Update() {
    cWantItem::Update();
    RaiseTableWish();
}

void cTable::RaiseTableWish() {
    cLevelServices* level = GetLevelServices();
    if (level == nullptr)
        return;
    // A missing action leaves the state as it is, so the table asks again every tick.
    switch (mTableState) {
        case kOrder: {
            const cAction* served = GetServedWish();
            cCook* cook = level->GetCook();
            // The dish is asked for only once the served wish was a food order and the cook has
            // finished this table's request for mFoodIndex.
            if (GetWantState() != kServed || served == nullptr || served->type != cAction::kFood || cook == nullptr ||
                !cook->IsRequestDone(this, mFoodIndex))
                return;
            // The state stays kOrder here, so completing this wish still reaches the seated guests
            // in CompleteWish.
            if (cAction* foodBack = level->GetFoodBackAction())
                SetWish(foodBack, false);
            return;
        }
        case kMoneyLeft:
            // Wish and state change together, because CompleteWish tells by the state which wish
            // was finished.
            if (cAction* bill = BillAction(*level)) {
                SetWish(bill, true);
                mTableState = kBill;
            }
            return;
        case kNeedsCleaning:
            if (cAction* clean = level->GetCleanAction()) {
                SetWish(clean, true);
                mTableState = kCleaning;
            }
            return;
        default:
            return;
    }
}

std::pair<cObject*, cObject*> cTable::GetSeatedCustomers() const {
    std::pair<cObject*, cObject*> seated{nullptr, nullptr};
    for (std::int32_t i = 0; i < GetSlotCount(); ++i) {
        cObject* occupant = GetOccupant(i);
        // Empty slots and occupants that are not customers are passed over, so a lone customer on
        // the second chair is returned as the first.
        if (occupant == nullptr || occupant->GetType() != kTypeCustomer)
            continue;
        if (seated.first == nullptr)
            seated.first = occupant;
        else if (seated.second == nullptr)
            seated.second = occupant;
    }
    return seated;
}

void cTable::StartOrder(cAction* action) {
    SetWish(action, true);
    mTableState = kOrder;
}

// The guest kinds are copied into the table here, so they can still be asked for when the guests
// no longer sit at it. The partner is reached through the guest; a null customer, or one that is
// not a guest, leaves both kinds null.
void cTable::PlaceMoney(cObject* customer, bool billWithMiniGame) {
    const auto* guest = dynamic_cast<const cGuest*>(customer);
    mFirstGuestKind = guest != nullptr ? guest->GetGuestKind() : nullptr;
    const auto* partner = guest != nullptr ? dynamic_cast<const cGuest*>(guest->GetPartner()) : nullptr;
    mSecondGuestKind = partner != nullptr ? partner->GetGuestKind() : nullptr;
    mBillWithMiniGame = billWithMiniGame ? 1 : 0;
    mTableState = kMoneyLeft;
    // The state is already set, so the bill follows even when the table has no slot for the money
    // plate.
    AddPlate("plate_money", kMoneyRow);
}

std::int32_t cTable::GetRowCount(std::int32_t row, std::int32_t carryKind) const {
    if (!IsRow(row) || !IsCarryKind(carryKind))
        return 0;
    return mRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(carryKind)];
}

// Carry kind 6 put on row 1 raises mRows[1][6] from 0 to 1 and shows "food_bento" at slot
// "plate1", in place of any plate there.
void cTable::PutOnRow(std::int32_t carryKind, std::int32_t row) {
    if (!IsRow(row) || !IsCarryKind(carryKind))
        return;
    std::uint8_t& count = mRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(carryKind)];
    // The count is one byte and stops at 255; another step would wrap it to 0 and the row would
    // look empty.
    if (count < 255)
        ++count;
    if (const char* plate = PlateOfCarryKind(carryKind))
        AddPlate(plate, row);
}

void cTable::TakeFromRow(std::int32_t carryKind, std::int32_t row) {
    if (!IsRow(row) || !IsCarryKind(carryKind))
        return;
    std::uint8_t& count = mRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(carryKind)];
    if (count > 0)
        --count;
    if (carryKind == kCarryFood)
        RemoveRowPlate(row);
}

// Lower carry kinds win: a row holding kinds 6 and 9 gives 6, and 9 only after the last 6 is
// taken.
std::int32_t cTable::GetRowPickUpKind(std::int32_t row) const {
    if (!IsRow(row))
        return kNothingToPickUp;
    const auto& counts = mRows[static_cast<std::size_t>(row)];
    const auto found = std::find_if(counts.begin(), counts.end(), [](std::uint8_t count) { return count != 0; });
    return found == counts.end() ? kNothingToPickUp : static_cast<std::int32_t>(found - counts.begin());
}

// Rows are searched from 0 up before kinds are compared, so kind 7 on row 0 comes before kind 1 on
// row 1.
std::int32_t cTable::GetPickUpKind() const {
    for (std::int32_t row = 0; row < kRowCount; ++row)
        if (const std::int32_t kind = GetRowPickUpKind(row); kind != kNothingToPickUp)
            return kind;
    return kNothingToPickUp;
}

// Takes one thing from the first row that holds the kind. For a kind just given by GetPickUpKind
// this is the same row, since the rows before it are empty.
void cTable::TakePickUp(std::int32_t carryKind) {
    for (std::int32_t row = 0; row < kRowCount; ++row) {
        if (GetRowCount(row, carryKind) != 0) {
            TakeFromRow(carryKind, row);
            return;
        }
    }
}

void cTable::AddPlate(const std::string& subType, std::int32_t row) {
    const cItemSlot* slot = FindSlot(PlateSlotName(row));
    if (slot == nullptr || GetScene() == nullptr)
        return;
    // Must come before the new plate gets its slot, or the new plate would be cleared too. It
    // keeps one living plate per slot.
    RemovePlatesAt(slot);
    auto* plate = dynamic_cast<cPlate*>(GetScene()->Spawn(kTypePlate, subType, PlateSlotName(row)));
    if (plate == nullptr)
        return;
    slot->Place(*this, *plate);
    plate->OnSceneLoaded();
    // RemovePlatesAt recognises a plate by this slot pointer; without it the plate would not be
    // cleared with its row.
    plate->SetSlot(slot);
    AddChild(plate);
}

void cTable::RemovePlatesAt(const cItemSlot* slot) {
    // Only the flag changes, so the child list stays intact while it is walked.
    for (cObject* child : GetChildren())
        if (const auto* plate = dynamic_cast<const cPlate*>(child); plate != nullptr && plate->GetSlot() == slot)
            child->SetFlag(kAlive, false);
}

void cTable::RemoveRowPlate(std::int32_t row) {
    if (const cItemSlot* slot = FindSlot(PlateSlotName(row)))
        RemovePlatesAt(slot);
}

void cTable::RemoveAllPlates() {
    for (cObject* child : GetChildren())
        if (child->GetType() == kTypePlate)
            child->SetFlag(kAlive, false);
}

// The alive flag is not looked at, so a plate already cleared can still be returned while it is
// among the children.
cPlate* cTable::FindPlate(const std::string& subType) const {
    for (cObject* child : GetChildren())
        if (child->GetType() == kTypePlate && child->GetSubType() == subType)
            return dynamic_cast<cPlate*>(child);
    return nullptr;
}

bool cTable::OnMiniGameResult(std::int32_t result1, std::int32_t value, std::int32_t result2, std::int32_t reward) {
    bool stay = true;
    if (mTableState == kOrder) {
        const auto [first, second] = GetSeatedCustomers();
        if (auto* guest = dynamic_cast<cGuest*>(first))
            stay = guest->ReactToMiniGame(result1, value, reward) && stay;
        // The call stands before "&& stay" so that the second guest reacts even when the first has
        // already decided to leave.
        if (auto* guest = dynamic_cast<cGuest*>(second))
            stay = guest->ReactToMiniGame(result2, value, reward) && stay;
    }
    // Stored even when a guest leaves. RaiseTableWish later asks the cook about this index.
    mFoodIndex = value;
    if (!stay)
        return false;
    SetWaitingForWaiter();
    return true;
}

void cTable::CompleteWish() {
    if (mTableState == kOrder) {
        const auto [first, second] = GetSeatedCustomers();
        // Guests are served before the base class completes the wish, while GetWish still gives
        // the one being finished.
        for (cObject* seated : {first, second})
            if (auto* guest = dynamic_cast<cGuest*>(seated))
                guest->ServeWish(GetWish());
    }
    cWantItem::CompleteWish();
    if (mTableState == kBill) {
        mTableState = kNeedsCleaning;
        // Clearing the flag does not take the plate off the child list, so FindPlate may return
        // the same one again; without the alive test the loop would not end.
        for (cPlate* money = FindPlate("plate_money"); money != nullptr && money->HasFlag(kAlive);
             money = FindPlate("plate_money"))
            money->SetFlag(kAlive, false);
    } else if (mTableState == kCleaning) {
        RemoveAllPlates();
        mTableState = kFree;
    }
}

void cTable::ReactAngry() {
    if (mTableState != kOrder)
        return;
    const auto [first, second] = GetSeatedCustomers();
    for (cObject* seated : {first, second})
        if (seated != nullptr)
            seated->ReactAngry();
}

// One angry guest decides the mood: 0 and -1 give -1, 1 and 0 give 0, and only 1 and 1 give 1. An
// empty seat counts as 1, so a table without customers gives 1.
std::int32_t cTable::GetMood() const {
    const auto [first, second] = GetSeatedCustomers();
    const std::int32_t a = first != nullptr ? first->GetMood() : 1;
    const std::int32_t b = second != nullptr ? second->GetMood() : 1;
    if (a == -1 || b == -1)
        return -1;
    return a == 1 && b == 1 ? 1 : 0;
}

// Order and widths must match LoadState field by field. The plates are not written here, only the
// counts of the rows.
void cTable::SaveState(cSaveWriter& writer) const {
    cWantItem::SaveState(writer);
    writer.WriteMarker("table_beg");
    writer.WriteInt(mReservedWord);
    writer.WriteByte(static_cast<std::uint8_t>(mTableState));
    writer.WriteInt(mFoodIndex);
    writer.WriteByte(mBillWithMiniGame);
    for (const auto& row : mRows)
        writer.WriteBytes(row, false);
    writer.WriteMarker("table_end");
}

bool cTable::LoadState(cSaveReader& reader) {
    if (!cWantItem::LoadState(reader) || !reader.ExpectMarker("table_beg"))
        return false;
    mReservedWord = reader.ReadInt();
    mTableState = reader.ReadByte();
    mFoodIndex = reader.ReadInt();
    mBillWithMiniGame = reader.ReadByte();
    for (auto& row : mRows)
        reader.ReadBytes(row);
    reader.ExpectMarker("table_end");
    // The state was read as an unsigned byte, so only its upper end needs a test; -1 is the food
    // index before any order.
    if (mTableState > kCleaning || mFoodIndex < -1 || mFoodIndex >= cCook::kFoodCount)
        reader.Fail();
    mTableProto = dynamic_cast<cTableProto*>(GetItemProto());
    if (mTableProto != nullptr)
        ShowClip(&mTableProto->GetClip(cTableProto::kTable));
    return !reader.HasFailed();
}

void cTable::SaveLinks(cSaveWriter& writer) const {
    cWantItem::SaveLinks(writer);
    writer.WriteMarker("link_table_beg");
    WriteProtoLink(writer, mFirstGuestKind);
    WriteProtoLink(writer, mSecondGuestKind);
    writer.WriteMarker("link_table_end");
}

bool cTable::LoadLinks(cSaveReader& reader) {
    if (!cWantItem::LoadLinks(reader) || !reader.ExpectMarker("link_table_beg"))
        return false;
    // Read in the order SaveLinks writes them; swapped, the two guest kinds would change places.
    mFirstGuestKind = ReadProtoLink(reader);
    mSecondGuestKind = ReadProtoLink(reader);
    reader.ExpectMarker("link_table_end");
    // The parts lost their clips with the stream; they take them again by name.
    if (mTableProto != nullptr)
        for (cObject* child : GetChildren())
            for (const TablePart& part : kParts)
                if (child->GetType() == kTypeBase && child->GetName() == part.slot)
                    child->ShowClip(&mTableProto->GetClip(part.clip));
    return !reader.HasFailed();
}

} // namespace Orvel
