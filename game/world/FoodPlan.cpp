/*
 * Holds the one shared array of planned portions, zero at start-up.
 */
#include "game/world/FoodPlan.h"

namespace Orvel {

std::array<std::uint8_t, kPlannedFoods> gFoodPlan{};

} // namespace Orvel
