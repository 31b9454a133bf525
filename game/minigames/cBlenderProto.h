#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

// One kind of piece of the blender game, with the small picture it becomes in the blender.
struct cBlenderFruit {
    Image* image = nullptr;
    Image* small = nullptr;
};

// The blender game's data ("mini_blender0", ...): the two columns of pieces, the recipe, the
// blender's layers and the finished drink.
class cBlenderProto : public cMiniGameProto {
public:
    static constexpr std::size_t kFruitCount = 9;
    // Fruit 0..5 are good; 6..8 (bone, cheese, fish) are the wrong ingredients the game adds.
    static constexpr std::int32_t kFirstWrong = 6;
    // More pieces than fit beside a blender are a data error.
    static constexpr std::int32_t kMaxElements = 100;
    static std::span<const std::string_view> FruitNames();

    float leftX = 0.0f;
    float leftY = 0.0f;
    float rightX = 0.0f;
    float rightY = 0.0f;
    float step = 0.0f;
    std::int32_t columnCount = 0;
    std::string path; // lower-cased
    std::array<cBlenderFruit, kFruitCount> fruits{};
    std::vector<std::int32_t> formula;
    std::int32_t elementCount = 0;
    float blenderX = 0.0f;
    float blenderY = 0.0f;
    std::int32_t finalX = 0;
    std::int32_t finalY = 0;
    Image* finalImage = nullptr;
    Image* wrong = nullptr;
    std::int32_t backX = 0;
    std::int32_t backY = 0;
    Image* back = nullptr;
    std::int32_t frontX = 0;
    std::int32_t frontY = 0;
    Image* front = nullptr;
    float smallStep = 0.0f;

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
