#pragma once

#include "game/world/cWayPoint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class cItemProto;
class cObject;

// A named place around an item where a character stands, sits or walks through, or where a part
// or a plate is put: one "slot%d" section of the item kind's file. Owned by its proto.
class cItemSlot {
public:
    static constexpr std::int32_t kOther = 0;
    static constexpr std::int32_t kCustomer = 1;
    static constexpr std::int32_t kFoot = 2;
    static constexpr std::int32_t kWaiter = 3;
    static constexpr std::int32_t kWalk = 4;

    // The kind from the beginning of the name, case-sensitively: "foot", "customer", "waiter",
    // "walk"; anything else is a place found by name.
    static std::int32_t KindOfName(std::string_view name);

    // Reads the section's keys and its way points "way0", "way1", ... up to the first missing one.
    void Read(const std::string& file, const std::string& section, const std::string& name, std::int32_t index);
    // Puts an object at the slot of an item: position, mirroring, level, no-draw, select level.
    void Place(const cObject& item, cObject& object) const;

    std::int32_t kind = kOther;
    std::int32_t index = 0;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t flip = 0;
    std::int32_t level = 0;
    std::int32_t selectLevel = 0;
    std::int32_t noDraw = 0;
    std::vector<cWayPoint> wayPoints;
    const cItemProto* proto = nullptr;
};

} // namespace Orvel
