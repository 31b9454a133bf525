/*
 * Turns a scene object's type name into a numeric id and that id into a new object, through
 * creators that other code registers beforehand.
 */
#include "game/level/SceneObjectFactory.h"

#include "game/level/CreatorRegistry.h"

#include <algorithm>
#include <array>

namespace Orvel {

namespace {

constexpr std::array<std::string_view, 11> kTypeNames{"base",    "waiter", "customer", "item",  "table", "entrance",
                                                      "kitchen", "plate",  "cook",     "dummy", "charge"};

// Built on the first call, so it is ready even when a registration runs during static
// initialisation.
CreatorRegistry<std::uint8_t, cSceneObject>& Creators() {
    static CreatorRegistry<std::uint8_t, cSceneObject> creators;
    return creators;
}

} // namespace

std::span<const std::string_view> SceneObjectTypeNames() {
    return kTypeNames;
}

// The id is the position in kTypeNames: "kitchen" gives 6, and an unknown name gives 0, the same
// as "base".
std::uint8_t SceneObjectTypeId(std::string_view name) {
    const auto found = std::find(kTypeNames.begin(), kTypeNames.end(), name);
    return found == kTypeNames.end() ? 0 : static_cast<std::uint8_t>(found - kTypeNames.begin());
}

void RegisterSceneObjectType(std::uint8_t typeId, SceneObjectCreator creator) {
    Creators().Set(typeId, std::move(creator));
}

void ClearSceneObjectTypes() {
    Creators().Clear();
}

std::unique_ptr<cSceneObject> CreateObject(std::uint8_t typeId) {
    // An id without a class of its own makes the "base" object.
    return Creators().Create(Creators().Has(typeId) ? typeId : std::uint8_t{0});
}

} // namespace Orvel
