/*
 * Loads a plate kind by the generic base's reader, then its single clip.
 */
#include "game/world/cPlateProto.h"

namespace Orvel {

void cPlateProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    cGenericProto::Load(path, progressFrom, progressSpan);
    ReadAnimClip(mClip, path, "plate");
}

} // namespace Orvel
