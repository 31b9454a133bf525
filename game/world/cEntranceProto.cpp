/*
 * Adds the door's slide distance and slide time to what the base kind loads from the same file.
 */
#include "game/world/cEntranceProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

void cEntranceProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    cItemProto::Load(path, progressFrom, progressSpan);
    mMoveDelta = ReadIniFloat(path, "main", "move_delta");
    mMoveTime = ReadIniInt(path, "main", "move_time");
}

} // namespace Orvel
