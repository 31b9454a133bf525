#pragma once

#include <cstdint>

namespace Orvel {

// What the menu minigame's dialog tells the tutorial's menu steps: the centre of a food icon
// whose food is ready, being cooked or missing. False when there is none.
class cTutorialMenuTarget {
public:
    virtual ~cTutorialMenuTarget() = default;
    virtual bool FindReadyFoodPoint(std::int32_t& x, std::int32_t& y) const = 0;
    virtual bool FindCookingFoodPoint(std::int32_t& x, std::int32_t& y) const = 0;
    virtual bool FindMissingFoodPoint(std::int32_t& x, std::int32_t& y) const = 0;
};

} // namespace Orvel
