#pragma once

#include <cstdint>

namespace Orvel {

class cCustomerProto;

// A customer kind of the level start dialog: its portrait shows its mood toward the hovered food.
struct CustomerPortrait {
    static constexpr std::int32_t kNoFood = 2;
    static constexpr float kWidth = 200.0f;
    static constexpr float kHeight = 125.0f;

    const cCustomerProto* proto = nullptr;
    std::int32_t mood = kNoFood;
    float x = 0.0f;
    float y = 0.0f; // the bottom of its area
    std::uint8_t hover = 0;

    bool HitTest(float px, float py) const { return x < px && px < x + kWidth && y - kHeight < py && py < y; }
};

} // namespace Orvel
