/*
 * Reads one slot section of an item's file into a place relative to the item, and puts objects
 * there. Read fills the fields and derives the kind from the name; Place adds the offset to the
 * item's position and passes the drawing values on through the object's setters.
 */
#include "game/world/cItemSlot.h"

#include "game/services/GameHelpers.h"
#include "game/world/cObject.h"

#include <array>

namespace Orvel {

namespace {

struct SlotKindPrefix {
    std::string_view prefix;
    std::int32_t kind;
};
constexpr std::array<SlotKindPrefix, 4> kKindPrefixes{{{"foot", cItemSlot::kFoot},
                                                       {"customer", cItemSlot::kCustomer},
                                                       {"waiter", cItemSlot::kWaiter},
                                                       {"walk", cItemSlot::kWalk}}};

} // namespace

std::int32_t cItemSlot::KindOfName(std::string_view slotName) {
    for (const SlotKindPrefix& entry : kKindPrefixes)
        if (slotName.starts_with(entry.prefix))
            return entry.kind;
    return kOther;
}

void cItemSlot::Read(const std::string& file, const std::string& section, const std::string& slotName,
                     std::int32_t slotIndex) {
    index = slotIndex;
    name = slotName;
    x = ReadIniFloat(file, section, "x");
    y = ReadIniFloat(file, section, "y");
    flip = static_cast<std::uint8_t>(ReadIniInt(file, section, "flip_x"));
    level = ReadIniInt(file, section, "level");
    selectLevel = ReadIniInt(file, section, "select_level");
    noDraw = ReadIniInt(file, section, "no_draw");
    // Emptied first, so that reading a slot again replaces its way points instead of adding to
    // them.
    wayPoints.clear();
    for (std::int32_t m = 0;; ++m) {
        cWayPoint point;
        if (!ReadWayPoint(point, file, section, "way" + std::to_string(m)))
            break;
        wayPoints.push_back(point);
    }
    kind = KindOfName(name);
}

void cItemSlot::Place(const cObject& item, cObject& object) const {
    // The slot's x and y are offsets: an item at (100, 50) with a slot at (10, -5) puts the object
    // at (110, 45).
    const FloatPoint at = item.GetPosition();
    object.SetPosition({at.x + x, at.y + y});
    object.SetFlipped(flip != 0);
    object.SetLevel(level);
    object.SetNoOwnerDraw(noDraw != 0);
    object.SetSelectLevel(selectLevel);
}

} // namespace Orvel
