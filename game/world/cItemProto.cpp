/*
 * Reads the character slots of an item kind and finds them by name or counts them by kind. Load
 * passes straight to ReadSlots, which derived kinds can also call.
 */
#include "game/world/cItemProto.h"

#include "game/services/GameHelpers.h"

#include <algorithm>

namespace Orvel {

void cItemProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    static_cast<void>(progressFrom);
    static_cast<void>(progressSpan);
    ReadSlots(path);
}

// Section numbers must have no gap: with slot0, slot1 and slot3 only two slots are read. Old slots
// are cleared first, so pointers from FindSlot do not survive another read.
void cItemProto::ReadSlots(const std::string& path) {
    mSlots.clear();
    mKindCounts.fill(0);
    for (std::int32_t n = 0;; ++n) {
        const std::string section = "slot" + std::to_string(n);
        const std::string name = ReadIniString(path, section, "name");
        if (name.empty())
            break;
        cItemSlot& slot = mSlots.emplace_back();
        slot.Read(path, section, name, n);
        // The kind is used directly as an index, so it has to lie within 0..4.
        ++mKindCounts[static_cast<std::size_t>(slot.kind)];
    }
    // Slots point to their proto; the vector is complete, so the addresses hold.
    for (cItemSlot& slot : mSlots)
        slot.proto = this;
}

const cItemSlot* cItemProto::FindSlot(std::string_view name) const {
    const auto found =
        std::find_if(mSlots.begin(), mSlots.end(), [name](const cItemSlot& slot) { return slot.name == name; });
    return found == mSlots.end() ? nullptr : &*found;
}

std::int32_t cItemProto::GetSlotCount(std::int32_t kind) const {
    if (kind <= cItemSlot::kOther || kind >= static_cast<std::int32_t>(mKindCounts.size()))
        return 0;
    return mKindCounts[static_cast<std::size_t>(kind)];
}

} // namespace Orvel
