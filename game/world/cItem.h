#pragma once

#include "game/world/cObject.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvel {

class cItemProto;
class cItemSlot;

// A world object with a kind (its proto, by sub type) and the character slots of that kind: which
// character occupies which slot and how many slots of each kind are taken. Customers take
// customer and foot slots, the waiter a waiter slot; tables put their chairs and plates on
// named slots.
class cItem : public cObject {
public:
    void ReadIni(const std::string& file, const std::string& section) override;
    // Binds the proto and the occupant table.
    void Init() override { BindProto(); }
    // A deleted occupant leaves its slot free and its kind count lowered.
    void DropDeadLinks() override;
    const cItemSlot* FindSlot(const std::string& name) const override;
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    // The proto of the sub type; null when none is registered.
    virtual cItemProto* GetProto() const;

    // Books slot i for the character (a slot taken already changes its occupant but no count).
    // Nothing for an index outside the slots.
    void OccupySlot(std::int32_t index, cObject* character);
    // Frees slot i; a free slot or an index outside the slots changes nothing.
    void ReleaseSlot(std::int32_t index);
    // The first slot the character occupies; null when none.
    const cItemSlot* FindSlotOf(const cObject* character) const;
    // The first free slot of the kind, in slot order; null when none.
    const cItemSlot* FindFreeSlot(std::int32_t kind) const;

    cItemProto* GetItemProto() const { return mProto; }
    std::int32_t GetSlotCount() const { return static_cast<std::int32_t>(mOccupants.size()); }
    cObject* GetOccupant(std::int32_t index) const;
    // Occupied slots of a kind (customer, foot, waiter, walk); 0 for any other kind.
    std::int32_t GetOccupiedCount(std::int32_t kind) const;

protected:
    // The proto, and an occupant table as long as its slots once it has any.
    void BindProto();
    const cItemSlot* SlotAt(std::int32_t index) const;

private:
    void CountOut(std::int32_t index);

    cItemProto* mProto = nullptr;
    std::int32_t mItemId = 0;
    std::vector<cObject*> mOccupants;
    std::array<std::int32_t, 5> mKindCounts{};
};

} // namespace Orvel
