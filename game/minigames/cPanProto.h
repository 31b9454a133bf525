#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Orvel {

// One filling: its picture in the store row and its small picture on the pancake.
struct cPanFilling {
    std::int32_t index = 0;
    Image* image = nullptr;
    Image* small = nullptr;
};

// The pancake game's data ("mini_pan"): ten fillings, the pancake with the circle the fillings
// lie on, the store row, the finished pancake and the wrong sign.
class cPanProto : public cMiniGameProto {
public:
    static constexpr std::size_t kFillingCount = 10;
    static std::span<const std::string_view> FillingNames();

    std::array<cPanFilling, kFillingCount> fillings{};
    std::int32_t pancakeX = 0;
    std::int32_t pancakeY = 0;
    Image* pancake = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    float storeX = 0.0f;
    float storeY = 0.0f;
    float step = 0.0f;
    std::int32_t finalX = 0;
    std::int32_t finalY = 0;
    Image* finalImage = nullptr;
    Image* wrong = nullptr;

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
