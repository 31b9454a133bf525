#pragma once

#include <atomic>
#include <cstdint>

namespace Orvel {

// The game's generator: seed := seed x 214013 + 2531011 (32 bits). The main thread and the
// loading thread draw from it; each draw is one atomic step, so the sequence one thread sees
// alone is the plain sequence.
extern std::atomic<std::int32_t> gRandomSeed;

// Steps the generator once and returns the new seed.
std::int32_t NextRandomSeed();
// One step; the 15-bit value (seed >> 16) & 0x7FFF.
std::int32_t NextRandom15();
// One step; seed >> 16 with its sign, -32768 .. 32767 (the jitters).
std::int32_t NextRandomSigned();
// One step; n x the 15-bit value / 32768: 0 <= result < n for n > 0, 0 for n = 0.
std::int32_t RandomBelow(std::int32_t n);
// A 15-bit value drawn earlier, scaled as RandomBelow does (for draws taken before the value's use
// is known, which keeps their place in the sequence). The product is formed in 64 bits.
std::int32_t ScaleRandom15(std::int32_t value15, std::int32_t n);
// One step; the 15-bit value x range / 32768, in [0, range).
float RandomFloatBelow(float range);
// A 15-bit value drawn earlier, scaled as RandomFloatBelow does.
float ScaleRandom15Float(std::int32_t value15, float range);
// One step; the signed value x range / 32768, in [-range, range).
float GameRandomFloat(float range);

} // namespace Orvel
