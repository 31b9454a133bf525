/*
 * Translates type names into small ids and makes scene objects from the creators registered under
 * those ids. Creators go into one program-wide table, which must be filled before objects are
 * made. An id with no creator falls back to id 0.
 */
#include "game/world/SceneObjectFactory.h"

#include "game/world/CreatorRegistry.h"

#include <algorithm>
#include <array>

namespace Orvel {

namespace {

// A name's position is its id, so "table" is 4. Inserting or moving a name shifts the ids after
// it, and world save streams store these numbers.
constexpr std::array<std::string_view, 11> kSceneTypeNames{
    "base", "waiter", "customer", "item", "table", "entrance", "kitchen", "plate", "cook", "dummy", "charge"};

CreatorRegistry<std::uint8_t, cSceneObject>& SceneCreators() {
    static CreatorRegistry<std::uint8_t, cSceneObject> creators;
    return creators;
}

} // namespace

std::span<const std::string_view> SceneObjectTypeNames() {
    return kSceneTypeNames;
}

std::uint8_t SceneObjectTypeId(std::string_view name) {
    const auto found = std::find(kSceneTypeNames.begin(), kSceneTypeNames.end(), name);
    return found == kSceneTypeNames.end() ? 0 : static_cast<std::uint8_t>(found - kSceneTypeNames.begin());
}

void RegisterSceneObjectType(std::uint8_t typeId, SceneObjectCreator creator) {
    SceneCreators().Set(typeId, std::move(creator));
}

void ClearSceneObjectTypes() {
    SceneCreators().Clear();
}

std::unique_ptr<cSceneObject> CreateObject(std::uint8_t typeId) {
    // An id without a class of its own makes the "base" object.
    return SceneCreators().Create(SceneCreators().Has(typeId) ? typeId : std::uint8_t{0});
}

} // namespace Orvel
