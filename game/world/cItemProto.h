#pragma once

#include "game/world/cGenericProto.h"
#include "game/world/cItemSlot.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

// The kind of an item: its character slots in file order and how many there are of each kind.
// Shared by every item of the same sub type; the base of the charge, table, cook and plate kinds.
class cItemProto : public cGenericProto {
public:
    // Reads "slot0", "slot1", ... up to the first section without a "name". Item kinds report no
    // loading progress of their own and keep no name.
    void Load(const std::string& path, float progressFrom, float progressSpan) override;

    // The slot with exactly that name; null when none.
    const cItemSlot* FindSlot(std::string_view name) const;
    const std::vector<cItemSlot>& GetSlots() const { return mSlots; }
    // Slots of a kind (customer, foot, waiter, walk); 0 for any other kind.
    std::int32_t GetSlotCount(std::int32_t kind) const;

protected:
    void ReadSlots(const std::string& path);

private:
    std::vector<cItemSlot> mSlots;
    std::array<std::int32_t, 5> mKindCounts{};
};

} // namespace Orvel
