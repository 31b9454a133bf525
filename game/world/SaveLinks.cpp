/*
 * Stores references to prototypes and slots as text keys and turns them back into pointers on
 * reading. A prototype takes one string and a slot two, so reads must follow the same order as the
 * writes. Null and unregistered targets are both written as empty strings and come back as null.
 */
#include "game/world/SaveLinks.h"

#include "game/world/cGameData.h"
#include "game/world/cItemProto.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

#include <string>

namespace Orvel {

namespace {

std::string RegistryKeyOf(const cGenericProto* proto) {
    if (proto == nullptr || gGameData == nullptr)
        return {};
    // The search compares addresses, not names, and goes through the level, episode and common
    // registries in that order.
    for (cProtoMap* registry :
         {&gGameData->GetLevelProtos(), &gGameData->GetEpisodeProtos(), &gGameData->GetCommonProtos()})
        for (const auto& [key, entry] : *registry)
            if (entry.get() == proto)
                return key;
    return {};
}

} // namespace

void WriteProtoLink(cSaveWriter& writer, const cGenericProto* proto) {
    writer.WriteString(RegistryKeyOf(proto));
}

cGenericProto* ReadProtoLink(cSaveReader& reader) {
    const std::string key = reader.ReadString();
    if (reader.HasFailed() || key.empty())
        return nullptr;
    return FindProto(key);
}

void WriteSlotLink(cSaveWriter& writer, const cItemSlot* slot) {
    const std::string key = slot != nullptr ? RegistryKeyOf(slot->proto) : std::string();
    writer.WriteString(key);
    // The slot's name is blanked along with an empty key, as it could not be looked up without its
    // prototype.
    writer.WriteString(key.empty() ? std::string() : slot->name);
}

const cItemSlot* ReadSlotLink(cSaveReader& reader) {
    cGenericProto* proto = ReadProtoLink(reader);
    // The name is read before any check, so the stream moves past both strings even when the key
    // is unknown.
    const std::string name = reader.ReadString();
    // A dynamic_cast of null gives null, so an unknown key and a prototype without slots end the
    // same way.
    const auto* items = dynamic_cast<const cItemProto*>(proto);
    if (reader.HasFailed() || items == nullptr)
        return nullptr;
    return items->FindSlot(name);
}

} // namespace Orvel
