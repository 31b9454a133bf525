#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Orvel {

// What happened during a level: the goals and the result dialog read these counters.
struct cLevelStats {
    std::array<std::int32_t, 6> foods{};
    std::array<std::int32_t, 26> orders{};
    std::int32_t scoreTotal = 0;
    std::int32_t veryHappyLeaves = 0;
    std::int32_t angryLeaves = 0;
    std::int32_t patienceLosses = 0;
    std::array<std::int32_t, 12> comboLengths{};
    std::int32_t dances = 0;
    std::vector<std::int32_t> kinds;

    // Every counter 0, one kind counter per customer kind of the level.
    void Reset(std::size_t kindCount);
};

} // namespace Orvel
