#pragma once

#include "game/world/cGenericProto.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

// A registry of prototypes by name (the section names of a prototype list), compared bytewise and
// case-sensitively. It owns its prototypes.
using cProtoMap = std::map<std::string, std::unique_ptr<cGenericProto>, std::less<>>;

// The type names a prototype list may give, in the factory's order.
std::span<const std::string_view> ProtoTypeNames();

// The classes behind the type names live with the objects, characters, minigames and trophies;
// each registers its creator here at start-up, before the loading thread runs. Several type names
// may share one class ("mini_origami", "mini_pelmen" and "mini_carver").
using ProtoCreator = std::function<std::unique_ptr<cGenericProto>()>;
// False for a name that is not one of ProtoTypeNames.
bool RegisterProtoType(std::string_view typeName, ProtoCreator creator);
// Forgets every creator (tests).
void ClearProtoTypes();

// A new prototype of the type, or null when the name is unknown or no class is registered for it.
std::unique_ptr<cGenericProto> CreateProto(std::string_view typeName);

cGenericProto* ProtoMapFind(const cProtoMap& registry, std::string_view name);
void ClearProtoMap(cProtoMap& registry);

// Creates and loads one prototype per section of a ".prt" list ("type" and "path"), in file
// order, reporting progress from + span x i / n. A section whose name is already registered is
// not created again; one of an unknown type is skipped. Both are logged, as is a list that
// cannot be read. Returns the number of prototypes added.
std::size_t LoadProtoFile(cProtoMap& registry, const std::string& file, float progressFrom, float progressSpan);

} // namespace Orvel
