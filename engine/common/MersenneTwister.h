#pragma once

#include <array>
#include <cstdint>

namespace Orvel {

// MT19937 of Matsumoto and Nishimura; outputs are masked to 31 bits.
class MersenneTwister {
public:
    static constexpr std::uint32_t kDefaultSeed = 4357;

    MersenneTwister() { Seed(kDefaultSeed); }
    explicit MersenneTwister(std::uint32_t seed) { Seed(seed); }

    // A seed of 0 stands for the default seed.
    void Seed(std::uint32_t seed);
    // 0 .. 2147483647
    std::int32_t Generate();
    std::int32_t Next() { return Generate(); }

private:
    static constexpr int kStateSize = 624;

    void Regenerate();

    std::array<std::uint32_t, kStateSize> mState{};
    int mIndex = kStateSize;
};

} // namespace Orvel
