/*
 * Defines one shared generator and forwards draws and reseeding to it, without locking.
 */
#include "engine/common/GlobalRandom.h"

namespace Orvel {

MersenneTwister gRandomGenerator;

std::int32_t NextGlobalRandom() {
    return gRandomGenerator.Next();
}

void SeedGlobalGenerator(std::uint32_t seed) {
    gRandomGenerator.Seed(seed);
}

} // namespace Orvel
