#pragma once

#include "game/world/ProtoRegistry.h"
#include "game/world/cEpisodeData.h"

#include <memory>

namespace Orvel {

// Where a scene built by a loading job finds its prototypes before the main thread publishes
// them: the level's customer kinds and the episode it was built with (null: the published ones).
struct cProtoSources {
    std::shared_ptr<cProtoMap> level;
    std::shared_ptr<cEpisodeData> episode;
};

} // namespace Orvel
