#include "game/level/SceneObjectFactory.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace Orvel {

namespace {

constexpr std::array<std::string_view, 11> kTypeNames{"base",    "waiter", "customer", "item",  "table", "entrance",
                                                      "kitchen", "plate",  "cook",     "dummy", "charge"};

struct CreatorTable {
    std::mutex lock;
    std::map<std::uint8_t, SceneObjectCreator> creators;
};

CreatorTable& Creators() {
    static CreatorTable table;
    return table;
}

} // namespace

std::span<const std::string_view> SceneObjectTypeNames() {
    return kTypeNames;
}

std::uint8_t SceneObjectTypeId(std::string_view name) {
    const auto found = std::find(kTypeNames.begin(), kTypeNames.end(), name);
    return found == kTypeNames.end() ? 0 : static_cast<std::uint8_t>(found - kTypeNames.begin());
}

void RegisterSceneObjectType(std::uint8_t typeId, SceneObjectCreator creator) {
    CreatorTable& table = Creators();
    std::lock_guard lock(table.lock);
    table.creators[typeId] = std::move(creator);
}

void ClearSceneObjectTypes() {
    CreatorTable& table = Creators();
    std::lock_guard lock(table.lock);
    table.creators.clear();
}

std::unique_ptr<cSceneObject> CreateObject(std::uint8_t typeId) {
    CreatorTable& table = Creators();
    SceneObjectCreator creator;
    {
        std::lock_guard lock(table.lock);
        auto found = table.creators.find(typeId);
        if (found == table.creators.end())
            found = table.creators.find(0);
        if (found == table.creators.end())
            return nullptr;
        creator = found->second;
    }
    return creator ? creator() : nullptr;
}

} // namespace Orvel
