#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Orvel {

// One ingredient: its bowl (top-left and picture) and the piece it puts on the stick.
struct cShashlikIngredient {
    std::int32_t x = 0;
    std::int32_t y = 0;
    Image* bowl = nullptr;
    Image* piece = nullptr;
};

// The skewer game's data ("mini_shashlik"): four ingredients, where the pieces go on the stick,
// the background, the stick, the thought bubble with the order and the order's length.
class cShashlikProto : public cMiniGameProto {
public:
    static constexpr std::size_t kKindCount = 4;
    // An order longer than this would not fit the stick.
    static constexpr std::int32_t kMaxOrder = 16;
    static std::span<const std::string_view> KindNames();

    std::array<cShashlikIngredient, kKindCount> ingredients{};
    Image* wrong = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float step = 0.0f;
    std::int32_t backX = 0;
    std::int32_t backY = 0;
    Image* back = nullptr;
    std::int32_t stickX = 0;
    std::int32_t stickY = 0;
    Image* stick = nullptr;
    std::int32_t wishX = 0;
    std::int32_t wishY = 0;
    Image* wish = nullptr;
    std::int32_t taskNum = 0;
    std::int32_t taskX = 0;
    std::int32_t taskY = 0;
    float taskScale = 0.0f;

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
