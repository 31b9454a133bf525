/*
 * Keeps the path as the prototype's name and reports its progress share as finished.
 */
#include "game/level/cGenericProto.h"

#include "game/level/LoadingProgress.h"

namespace Orvel {

void cGenericProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    mName = path;
    ReportLoadingProgress(progressFrom + progressSpan);
}

} // namespace Orvel
