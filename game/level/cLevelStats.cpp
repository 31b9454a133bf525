/*
 * Clears the counters through a fresh object, then resizes kinds.
 */
#include "game/level/cLevelStats.h"

namespace Orvel {

void cLevelStats::Reset(std::size_t kindCount) {
    *this = cLevelStats{};
    kinds.assign(kindCount, 0);
}

} // namespace Orvel
