#pragma once

#include <array>
#include <cstdint>

namespace Orvel {

// The portions of the episode's six foods the player planned for the cook before the level;
// zeroed by each level start dialog, read by the cook and the save stream during the level.
inline constexpr std::size_t kPlannedFoods = 6;
extern std::array<std::uint8_t, kPlannedFoods> gFoodPlan;

} // namespace Orvel
