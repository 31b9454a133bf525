#pragma once

#include "engine/common/MersenneTwister.h"

#include <cstdint>

namespace Orvel {

// The engine's process-wide generator; its seed goes into every demo file.
extern MersenneTwister gRandomGenerator;

// 0 .. 2147483647 from gRandomGenerator.
std::int32_t NextGlobalRandom();
void SeedGlobalGenerator(std::uint32_t seed);

} // namespace Orvel
