/*
 * Turns the sections of a prototype list into loaded prototypes held by a registry. Creators are
 * first stored under type names from a fixed list; loading a file then looks up each section's
 * type, makes the object, registers it and lets it load itself from its path. Creators must be in
 * place before a list is loaded, because a section whose type has none is skipped. The creator
 * table is shared by the whole program, while the registries belong to the callers.
 */
#include "game/world/ProtoRegistry.h"

#include "game/services/GameHelpers.h"
#include "game/services/IniSectionList.h"
#include "game/world/CreatorRegistry.h"
#include "platform/Diagnostics.h"

#include <algorithm>
#include <array>

namespace Orvel {

namespace {

constexpr std::array<std::string_view, 23> kProtoTypeNames{
    "customer",     "waiter",        "table",         "entrance",    "plate",        "item",
    "charge",       "mini_fishtank", "mini_karaoke",  "mini_tea",    "mini_menu",    "mini_origami",
    "mini_money",   "mini_flowers",  "mini_pelmen",   "mini_carver", "mini_blender", "mini_pan",
    "mini_cookies", "mini_shashlik", "mini_icecreem", "mini_bento",  "trophy"};

CreatorRegistry<std::string, cGenericProto>& ProtoCreators() {
    // A function-local static is built on first use, so registering does not depend on the order
    // in which globals are initialised.
    static CreatorRegistry<std::string, cGenericProto> creators;
    return creators;
}

} // namespace

std::span<const std::string_view> ProtoTypeNames() {
    return kProtoTypeNames;
}

bool RegisterProtoType(std::string_view typeName, ProtoCreator creator) {
    // Only listed names are accepted, so a misspelt type is reported by the false result instead
    // of sitting in the table unused.
    if (std::find(kProtoTypeNames.begin(), kProtoTypeNames.end(), typeName) == kProtoTypeNames.end())
        return false;
    ProtoCreators().Set(std::string(typeName), std::move(creator));
    return true;
}

void ClearProtoTypes() {
    ProtoCreators().Clear();
}

std::unique_ptr<cGenericProto> CreateProto(std::string_view typeName) {
    return ProtoCreators().Create(typeName);
}

cGenericProto* ProtoMapFind(const cProtoMap& registry, std::string_view name) {
    // The map's std::less<> allows the search by string_view without building a string. The
    // pointer returned still belongs to the registry and dies with its entry.
    const auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second.get();
}

void ClearProtoMap(cProtoMap& registry) {
    registry.clear();
}

std::size_t LoadProtoFile(cProtoMap& registry, const std::string& file, float progressFrom, float progressSpan) {
    const std::optional<std::vector<std::string>> sections = ListIniSectionNames(file);
    if (!sections) {
        Platform::Diagnostics::Log("prototype list \"" + file + "\" cannot be read");
        return 0;
    }
    const float count = static_cast<float>(sections->size());
    std::size_t added = 0;
    for (std::size_t i = 0; i < sections->size(); ++i) {
        const std::string& name = (*sections)[i];
        // The check covers the whole registry, so a name brought in by an earlier list also blocks
        // this section.
        if (registry.contains(name)) {
            Platform::Diagnostics::Log("prototype list \"" + file + "\": section \"" + name +
                                       "\" appears again; the first one stays");
            continue;
        }
        const std::string type = ReadIniString(file, name, "type");
        std::unique_ptr<cGenericProto> proto = CreateProto(type);
        if (!proto) {
            Platform::Diagnostics::Log("prototype list \"" + file + "\": section \"" + name + "\" has the type \"" +
                                       type + "\", which has no prototype class; skipped");
            continue;
        }
        const std::string path = ReadIniString(file, name, "path");
        // The plain pointer is taken before the move, which leaves proto null.
        cGenericProto* loading = proto.get();
        // The prototype is registered before Load runs, so its name can already be found in the
        // registry during loading.
        registry.emplace(name, std::move(proto));
        ++added;
        // With from 0.5, span 0.4 and 4 sections, the third (i = 2) starts at 0.7 and covers 0.1.
        // Skipped sections keep their share, so later ones start at the same place either way. An
        // empty list never gets here, so count is not zero.
        loading->Load(path, progressFrom + progressSpan * static_cast<float>(i) / count, progressSpan / count);
    }
    return added;
}

} // namespace Orvel
