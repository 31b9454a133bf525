/*
 * Names a prototype after its path and reports its whole progress span at once.
 */
#include "game/world/cGenericProto.h"

#include "game/world/LoadingProgress.h"

namespace Orvel {

void cGenericProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    mName = path;
    ReportLoadingProgress(progressFrom + progressSpan);
}

} // namespace Orvel
