/*
 * Reads a level's actions, one per section of its .act file, and keeps direct pointers to the
 * special ones such as food, bill and karaoke. Load fills the list first and picks the special
 * actions afterwards. Names in the file become numbers by their position in the name tables, so
 * the order of those tables is part of the file format. The pointers handed out lead into the list
 * and are valid only until the next Load.
 */
#include "game/level/cLevelActions.h"

#include "game/services/GameHelpers.h"
#include "game/world/OrderKinds.h"
#include "game/world/cItem.h"
#include "game/world/cScene.h"

#include <array>
#include <vector>

namespace Orvel {

namespace {

// The position is the action's type value, so the order must match the cAction type constants.
constexpr std::array<std::string_view, 6> kTypeNames{"action", "carry", "see", "use", "food", "charge"};
constexpr std::array<std::string_view, 15> kMinigameNames{"menu",  "tea",     "karaoke",  "fishtank", "origami",
                                                          "money", "flowers", "carver",   "pelmen",   "blender",
                                                          "pan",   "cookies", "icecreem", "shashlik", "bento"};
// The position of "money" in kMinigameNames; the two must change together.
constexpr std::int32_t kMinigameMoney = 5;

cItem* FindItem(const cScene& scene, const std::string& name) {
    // Null for an empty name and for an object that is not an item.
    return name.empty() ? nullptr : dynamic_cast<cItem*>(scene.FindObject(name));
}

// A name looked up in its table; a missing key gives `none`, an unknown name the first entry.
std::int32_t ReadName(const std::string& file, const std::string& section, const char* key,
                      std::span<const std::string_view> names, std::int32_t none) {
    const std::string value = ReadIniString(file, section, key);
    return value.empty() ? none : FindNameIndex(names, value);
}

} // namespace

std::span<const std::string_view> cLevelActions::MinigameNames() {
    return kMinigameNames;
}

bool cLevelActions::Load(const std::string& basePath, const cScene& scene) {
    mActions.clear();
    const std::string file = basePath + ".act";
    std::vector<char> buffer(kSectionListBytes);
    // True if the file lists any sections, even when all of their actions are then left out.
    const bool read = ListIniSections(file, buffer) > 0;
    for (const std::string& section : SectionNames(buffer)) {
        cItem* owner = nullptr;
        const std::string item = ReadIniString(file, section, "item");
        // A named item that is not in the scene leaves the owner null and the action is still
        // read; only a hidden item drops it.
        if (!item.empty()) {
            owner = FindItem(scene, item);
            // An upgrade not bought yet: the wish does not exist in this cafe.
            if (owner != nullptr && owner->HasFlag(cSceneObject::kHidden))
                continue;
        }
        Read(mActions.emplace_back(), file, section, scene, owner);
    }
    // Done once the list is complete, so adding further actions cannot move those pointed to.
    PickSpecialActions();
    return read;
}

void cLevelActions::Read(cAction& action, const std::string& file, const std::string& section, const cScene& scene,
                         cItem* owner) {
    action.name = section;
    action.owner = owner;
    action.target = FindItem(scene, ReadIniString(file, section, "target"));
    action.minigame = ReadName(file, section, "mini", kMinigameNames, cAction::kNoMinigame);
    action.type = ReadName(file, section, "type", kTypeNames, cAction::kAction);
    action.orderId = ReadName(file, section, "id", OrderKindNames(), cAction::kNoOrder);
    action.carryKind = ReadName(file, section, "carry", CarryKindNames(), cAction::kNoCarry);
    action.table = ReadIniInt(file, section, "table");
    action.time = ReadIniInt(file, section, "time");
    action.takeTime = ReadIniInt(file, section, "take_time");
    action.score = ReadIniInt(file, section, "score");
    action.level = ReadIniInt(file, section, "level");
    action.timesChosen = 0;
}

// Goes through the whole list without stopping, so the last match wins, and an action the level
// lacks stays null. The two bills differ only in whether the money game belongs to them.
void cLevelActions::PickSpecialActions() {
    food = foodBack = bill = billWithMoney = table = karaoke = clean = nullptr;
    for (cAction& a : mActions) {
        if (a.type == cAction::kFood && a.orderId == kOrderFood)
            food = &a;
        if (a.type == cAction::kFood && a.orderId == kOrderFoodBack)
            foodBack = &a;
        if (a.type == cAction::kCharge && a.orderId == kOrderBill && a.minigame == cAction::kNoMinigame)
            bill = &a;
        if (a.type == cAction::kCharge && a.orderId == kOrderBill && a.minigame == kMinigameMoney)
            billWithMoney = &a;
        if (a.type == cAction::kAction && a.orderId == kOrderTable)
            table = &a;
        if (a.type == cAction::kUse && a.orderId == kOrderKaraoke)
            karaoke = &a;
        if (a.type == cAction::kCharge && a.orderId == kOrderClean)
            clean = &a;
    }
}

cAction* cLevelActions::FindByName(std::string_view name) {
    for (cAction& a : mActions)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Gives the first match in file order, or null.
cAction* cLevelActions::FindByOrder(std::int32_t orderId) {
    for (cAction& a : mActions)
        if (a.orderId == orderId)
            return &a;
    return nullptr;
}

// The name tells apart actions that share an order.
cAction* cLevelActions::FindByOrderAndName(std::int32_t orderId, std::string_view name) {
    for (cAction& a : mActions)
        if (a.orderId == orderId && a.name == name)
            return &a;
    return nullptr;
}

} // namespace Orvel
