/*
 * Stores a reference to an entry of the level's action list as order id plus name, so that after
 * loading the same entry can be looked up in the current level's list.
 */
#include "game/world/cAction.h"

#include "game/world/cLevelServices.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

namespace Orvel {

void WriteActionLink(cSaveWriter& writer, const cAction* action) {
    // An action whose order id is out of the byte's range is written as none.
    if (action == nullptr || action->orderId < 0 || action->orderId >= cAction::kNoOrder) {
        writer.WriteByte(static_cast<std::uint8_t>(cAction::kNoOrder));
        return;
    }
    writer.WriteByte(static_cast<std::uint8_t>(action->orderId));
    writer.WriteString(action->name);
}

cAction* ReadActionLink(cSaveReader& reader, cLevelServices* level) {
    const std::uint8_t order = reader.ReadByte();
    if (reader.HasFailed() || order == cAction::kNoOrder)
        return nullptr;
    // The name is read even when there is no level, so the reader still ends up at the next field.
    const std::string name = reader.ReadString();
    if (reader.HasFailed() || level == nullptr)
        return nullptr;
    return level->FindActionByOrder(order, name);
}

} // namespace Orvel
