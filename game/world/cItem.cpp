/*
 * Keeps track of which character holds which slot of an item. mOccupants is indexed by slot, and
 * mKindCounts holds the number taken per slot kind; OccupySlot and ReleaseSlot change both
 * together. BindProto must run first, since it sizes the table from the proto. Saving has two
 * passes: the state, then the links to the occupants, and LoadState has to come before LoadLinks
 * because it binds the proto.
 */
#include "game/world/cItem.h"

#include "game/services/GameHelpers.h"
#include "game/world/cItemProto.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"

#include <algorithm>

namespace Orvel {

namespace {

// The kinds the save block counts, in its order.
constexpr std::array<std::int32_t, 4> kSavedKinds{cItemSlot::kFoot, cItemSlot::kWaiter, cItemSlot::kWalk,
                                                  cItemSlot::kCustomer};

} // namespace

void cItem::ReadIni(const std::string& file, const std::string& section) {
    cObject::ReadIni(file, section);
    mItemId = ReadIniInt(file, section, "ID");
}

// The cast gives null when the sub type names a prototype that is not an item kind.
cItemProto* cItem::GetProto() const {
    return GetScene() != nullptr ? dynamic_cast<cItemProto*>(GetScene()->FindProto(GetSubType())) : nullptr;
}

// The table is made only while it is empty, so binding again, as LoadState does after Init, keeps
// the occupants.
void cItem::BindProto() {
    mProto = GetProto();
    if (mProto != nullptr && mOccupants.empty())
        mOccupants.assign(mProto->GetSlots().size(), nullptr);
}

// Both sizes are checked because the table keeps its length when a later binding finds a proto
// with fewer slots.
const cItemSlot* cItem::SlotAt(std::int32_t index) const {
    if (mProto == nullptr || index < 0 || index >= GetSlotCount() ||
        static_cast<std::size_t>(index) >= mProto->GetSlots().size())
        return nullptr;
    return &mProto->GetSlots()[static_cast<std::size_t>(index)];
}

cObject* cItem::GetOccupant(std::int32_t index) const {
    if (index < 0 || index >= GetSlotCount())
        return nullptr;
    return mOccupants[static_cast<std::size_t>(index)];
}

std::int32_t cItem::GetOccupiedCount(std::int32_t kind) const {
    if (kind <= cItemSlot::kOther || kind >= static_cast<std::int32_t>(mKindCounts.size()))
        return 0;
    return mKindCounts[static_cast<std::size_t>(kind)];
}

// Example for a free customer slot: booking A raises the count to 1, booking B over A leaves it at
// 1, and passing null lowers it to 0. Slots of kind kOther take an occupant but are never counted.
void cItem::OccupySlot(std::int32_t index, cObject* character) {
    const cItemSlot* slot = SlotAt(index);
    if (slot == nullptr)
        return;
    cObject*& occupant = mOccupants[static_cast<std::size_t>(index)];
    if (occupant == nullptr && character != nullptr && slot->kind != cItemSlot::kOther)
        ++mKindCounts[static_cast<std::size_t>(slot->kind)];
    else if (occupant != nullptr && character == nullptr)
        CountOut(index);
    occupant = character;
}

// Changes the count only; the caller updates mOccupants. The count stops at 0.
void cItem::CountOut(std::int32_t index) {
    const cItemSlot* slot = SlotAt(index);
    if (slot == nullptr || slot->kind == cItemSlot::kOther)
        return;
    std::int32_t& count = mKindCounts[static_cast<std::size_t>(slot->kind)];
    count = std::max(count - 1, 0);
}

void cItem::ReleaseSlot(std::int32_t index) {
    if (SlotAt(index) == nullptr || mOccupants[static_cast<std::size_t>(index)] == nullptr)
        return;
    CountOut(index);
    mOccupants[static_cast<std::size_t>(index)] = nullptr;
}

const cItemSlot* cItem::FindSlotOf(const cObject* character) const {
    // The null test matters: free slots hold null, so a null character would otherwise match the
    // first of them.
    for (std::int32_t i = 0; i < GetSlotCount(); ++i)
        if (mOccupants[static_cast<std::size_t>(i)] == character && character != nullptr)
            return SlotAt(i);
    return nullptr;
}

const cItemSlot* cItem::FindFreeSlot(std::int32_t kind) const {
    for (std::int32_t i = 0; i < GetSlotCount(); ++i) {
        const cItemSlot* slot = SlotAt(i);
        if (slot != nullptr && slot->kind == kind && mOccupants[static_cast<std::size_t>(i)] == nullptr)
            return slot;
    }
    return nullptr;
}

const cItemSlot* cItem::FindSlot(const std::string& name) const {
    return mProto != nullptr ? mProto->FindSlot(name) : nullptr;
}

// Reads a flag of the occupant itself, so it must run while deleted objects still exist in memory.
void cItem::DropDeadLinks() {
    for (std::int32_t i = 0; i < GetSlotCount(); ++i) {
        const cObject* occupant = mOccupants[static_cast<std::size_t>(i)];
        if (occupant != nullptr && !occupant->HasFlag(kAlive))
            ReleaseSlot(i);
    }
}

void cItem::SaveState(cSaveWriter& writer) const {
    cObject::SaveState(writer);
    writer.WriteMarker("item_beg");
    writer.WriteInt(mItemId);
    for (std::int32_t kind : kSavedKinds)
        writer.WriteInt(GetOccupiedCount(kind));
    writer.WriteMarker("item_end");
}

bool cItem::LoadState(cSaveReader& reader) {
    if (!cObject::LoadState(reader) || !reader.ExpectMarker("item_beg"))
        return false;
    mItemId = reader.ReadInt();
    // The counts follow from the occupants, which the links restore.
    for (std::size_t i = 0; i < kSavedKinds.size(); ++i)
        if (reader.ReadInt() < 0)
            reader.Fail();
    reader.ExpectMarker("item_end");
    if (reader.HasFailed())
        return false;
    // Sizes the occupant table that LoadLinks compares with the saved count.
    BindProto();
    return true;
}

void cItem::SaveLinks(cSaveWriter& writer) const {
    cObject::SaveLinks(writer);
    writer.WriteMarker("link_object_beg");
    // Free slots are written too, as null links, so the position in the list is the slot index.
    writer.WriteInt(GetSlotCount());
    for (const cObject* occupant : mOccupants)
        WriteObjectLink(writer, occupant);
    writer.WriteMarker("link_object_end");
}

bool cItem::LoadLinks(cSaveReader& reader) {
    if (!cObject::LoadLinks(reader) || !reader.ExpectMarker("link_object_beg"))
        return false;
    // The occupants must match the slots of the item's kind as it is now.
    const std::int32_t count = reader.ReadCount(4);
    // A save with 4 links fails for a kind that now has 5 slots, rather than seating characters in
    // the wrong ones.
    if (count != GetSlotCount())
        reader.Fail();
    for (std::int32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        // Freed first, so OccupySlot starts from an empty slot and counts a linked character once.
        ReleaseSlot(i);
        OccupySlot(i, ReadObjectLink(reader));
    }
    reader.ExpectMarker("link_object_end");
    return !reader.HasFailed();
}

} // namespace Orvel
