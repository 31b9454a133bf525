/*
 * Steps one shared seed atomically and scales the upper half of each new seed into integers or
 * floats.
 */
#include "game/objects/GameRandom.h"

namespace Orvel {

std::atomic<std::int32_t> gRandomSeed{0};

namespace {

std::int32_t StepSeed(std::int32_t seed) {
    // Unsigned arithmetic wraps on overflow, where signed arithmetic would be undefined.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) * 214013u + 2531011u);
}

} // namespace

std::int32_t NextRandomSeed() {
    std::int32_t seed = gRandomSeed.load(std::memory_order_relaxed);
    // A failed exchange puts the current seed into the local variable, so the next try steps from
    // there. After success it still holds the old seed, hence the StepSeed in the return.
    while (!gRandomSeed.compare_exchange_weak(seed, StepSeed(seed), std::memory_order_relaxed)) {
    }
    return StepSeed(seed);
}

std::int32_t NextRandom15() {
    return (NextRandomSeed() >> 16) & 0x7FFF;
}

std::int32_t NextRandomSigned() {
    return NextRandomSeed() >> 16;
}

std::int32_t RandomBelow(std::int32_t n) {
    return ScaleRandom15(NextRandom15(), n);
}

std::int32_t ScaleRandom15(std::int32_t value15, std::int32_t n) {
    // For n = 10, 16384 gives 5 and 32767 gives 9.
    return static_cast<std::int32_t>(std::int64_t{n} * value15 / 32768);
}

float RandomFloatBelow(float range) {
    return ScaleRandom15Float(NextRandom15(), range);
}

// The order (value x range, then / 32768) is the one the replays were recorded with.
float ScaleRandom15Float(std::int32_t value15, float range) {
    return static_cast<float>(value15) * range / 32768.0f;
}

float GameRandomFloat(float range) {
    return static_cast<float>(NextRandomSigned()) * range / 32768.0f;
}

} // namespace Orvel
