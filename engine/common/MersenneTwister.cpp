/*
 * Seed fills the state from one number, Regenerate replaces all of it once it is used up, and
 * Generate hands out one word at a time after mixing its bits. mIndex is the next unused word.
 */
#include "engine/common/MersenneTwister.h"

namespace Orvel {

namespace {
constexpr int kShift = 397;
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
} // namespace

void MersenneTwister::Seed(std::uint32_t seed) {
    mState[0] = seed == 0 ? kDefaultSeed : seed;
    for (int i = 1; i < kStateSize; ++i) {
        const std::uint32_t prev = mState[i - 1];
        mState[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
    }
    // Marks every word as used, so the first Generate regenerates before it draws.
    mIndex = kStateSize;
}

void MersenneTwister::Regenerate() {
    for (int k = 0; k < kStateSize; ++k) {
        const std::uint32_t next = mState[(k + 1) % kStateSize];
        const std::uint32_t y = (mState[k] & kUpperMask) | (next & kLowerMask);
        // The update is in place: from k = 227 on, (k + 397) % 624 reads words already replaced in
        // this pass, so the loop must run upwards.
        mState[k] = mState[(k + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrixA : 0u);
    }
    mIndex = 0;
}

std::int32_t MersenneTwister::Generate() {
    if (mIndex >= kStateSize) {
        Regenerate();
    }
    std::uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<std::int32_t>(y & 0x7FFFFFFFu);
}

} // namespace Orvel
