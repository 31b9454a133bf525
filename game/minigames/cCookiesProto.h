#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Orvel {

// One cutter shape: the cutter, the cookie it makes, the hole it leaves, and where the cutter
// lies on the dough.
struct cCookieShape {
    Image* form = nullptr;
    Image* body = nullptr;
    Image* hole = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The cookie game's data ("mini_cookies"): the plate, the five shapes, the dough, the wish
// bubble and the row of wished shapes in it.
class cCookiesProto : public cMiniGameProto {
public:
    static constexpr std::size_t kShapeCount = 5;
    static std::span<const std::string_view> ShapeNames();

    std::int32_t plateX = 0;
    std::int32_t plateY = 0;
    std::int32_t plateStep = 0;
    std::array<cCookieShape, kShapeCount> shapes{};
    Image* wrong = nullptr;
    std::int32_t doughX = 0;
    std::int32_t doughY = 0;
    Image* dough = nullptr;
    std::int32_t wishX = 0;
    std::int32_t wishY = 0;
    Image* wish = nullptr;
    std::int32_t taskX = 0;
    std::int32_t taskY = 0;
    std::int32_t taskCount = 0; // 1..5 wished shapes
    float taskScale = 0.0f;

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
