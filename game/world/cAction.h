#pragma once

#include <cstdint>
#include <string>

namespace Orvel {

class cItem;
class cLevelServices;
class cObject;
class cSaveReader;
class cSaveWriter;

// One entry of the level's action list: what a wish asks of the waiter. The level reads the list
// from the episode's ".act" file and owns it; objects and the waiter only point into it.
struct cAction {
    // Action types: the waiter's way of serving it.
    static constexpr std::int32_t kAction = 0; // walk to the target and work there
    static constexpr std::int32_t kCarry = 1;  // fetch from the owner item, bring to the target
    static constexpr std::int32_t kSee = 2;    // nothing to do but stand by
    static constexpr std::int32_t kUse = 3;
    static constexpr std::int32_t kFood = 4;   // fetch a dish from the cook
    static constexpr std::int32_t kCharge = 5; // work at an item, then recharge it
    static constexpr std::int32_t kNoOrder = 26;
    static constexpr std::int32_t kNoMinigame = 15;
    static constexpr std::int32_t kNoCarry = 20;

    std::string name;
    std::int32_t type = kAction;
    std::int32_t orderId = kNoOrder;
    std::int32_t minigame = kNoMinigame;
    cObject* owner = nullptr; // the source of a carried thing, or the item to recharge
    cItem* target = nullptr;  // where the waiter goes first, or null
    std::int32_t carryKind = kNoCarry;
    std::int32_t time = 0; // ms the waiter works on the spot
    std::int32_t table = 0;
    std::int32_t takeTime = 0;
    std::int32_t score = 0;
    std::int32_t level = 0; // the wish count it is offered at, as a signed byte
    std::int32_t timesChosen = 0;
};

// A byte order id (26 for none), then the name when there is an action.
void WriteActionLink(cSaveWriter& writer, const cAction* action);
// The level's action of that order id and name; null for none, without a level, or when the
// level has no such action.
cAction* ReadActionLink(cSaveReader& reader, cLevelServices* level);

} // namespace Orvel
