#pragma once

#include "game/minigames/cMiniGameProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Orvel {

// One food that can lie on the bento mat.
struct cBentoItem {
    std::int32_t index = 0;
    Image* image = nullptr;
    std::int32_t shape = 0; // 0 vertical, 1 horizontal, 2 square
};

// One compartment of the box, relative to the box's top-left corner.
struct cBentoField {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t shape = 0;
};

// The bento game's data ("mini_bento0", ...): twelve foods with their shapes, the box with its
// compartments in play order, the mat and the pictures.
class cBentoProto : public cMiniGameProto {
public:
    static constexpr std::size_t kItemCount = 12;
    static constexpr std::size_t kShapeCount = 3;
    static std::span<const std::string_view> ItemNames();
    // "hor" 1, "box" 2, anything else 0 (vertical).
    static std::int32_t ShapeOf(std::string_view name);

    // One of the items of that shape, by one draw of the game's generator; null when there is none.
    const cBentoItem* RandomItemOfShape(std::int32_t shape) const;

    std::array<cBentoItem, kItemCount> items{};
    std::array<Image*, kShapeCount> shapeImages{};
    std::int32_t boxX = 0;
    std::int32_t boxY = 0;
    Image* box = nullptr;
    std::int32_t matX = 0;
    std::int32_t matY = 0;
    Image* mat = nullptr;
    std::int32_t matCentreX = 0;
    std::int32_t matCentreY = 0;
    std::int32_t step = 0;
    Image* wrong = nullptr;
    std::vector<cBentoField> fields;

protected:
    void ReadKeys(const std::string& file) override;
};

} // namespace Orvel
