#pragma once

#include "game/world/cSceneObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace Orvel {

// The object types of the layer files' "type" key; the index is the type id kept in the object.
std::span<const std::string_view> SceneObjectTypeNames();
// The id of an exactly (case-sensitively) equal name; 0 ("base") for an empty or unknown one.
std::uint8_t SceneObjectTypeId(std::string_view name);

// The world-object and character classes register their creators at start-up, before the loading
// thread runs; an id without a creator of its own makes the "base" object.
using SceneObjectCreator = std::function<std::unique_ptr<cSceneObject>()>;
void RegisterSceneObjectType(std::uint8_t typeId, SceneObjectCreator creator);
void ClearSceneObjectTypes();

// A new object of the type's class, with nothing set; null when not even "base" is registered.
std::unique_ptr<cSceneObject> CreateObject(std::uint8_t typeId);

} // namespace Orvel
