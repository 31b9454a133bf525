/*
 * Loads the pancake game's layout and pictures. One name table drives the fillings: its entries
 * are the ini section names, and the same position selects the slot in fillings. After the reads,
 * a second pass refuses the data if a store picture is missing.
 */
#include "game/minigames/cPanProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

// The order fixes each filling's index: "cheese" is entry 3, so it fills fillings[3] with index 3.
// Reordering the names would renumber the fillings.
constexpr std::array<std::string_view, cPanProto::kFillingCount> kFillingNames{
    "apple", "banana", "butter", "cheese", "chocolate", "ikra", "jam", "mushrooms", "slivki", "tomato"};

} // namespace

std::span<const std::string_view> cPanProto::FillingNames() {
    // The span points at static data, so it stays valid after the call.
    return kFillingNames;
}

void cPanProto::ReadKeys(const std::string& file) {
    for (std::size_t i = 0; i < kFillingCount; ++i) {
        cPanFilling& filling = fillings[i];
        filling.index = static_cast<std::int32_t>(i);
        filling.image = AcquireKey(file, kFillingNames[i], "image");
        filling.small = AcquireKey(file, kFillingNames[i], "small");
    }
    pancakeX = ReadIniInt(file, "pancake", "x");
    pancakeY = ReadIniInt(file, "pancake", "y");
    pancake = AcquireKey(file, "pancake", "image");
    x = ReadIniFloat(file, "main", "x");
    y = ReadIniFloat(file, "main", "y");
    radius = ReadIniFloat(file, "main", "radius");
    storeX = ReadIniFloat(file, "main", "store_x");
    storeY = ReadIniFloat(file, "main", "store_y");
    step = ReadIniFloat(file, "main", "step");
    finalX = ReadIniInt(file, "final", "x");
    finalY = ReadIniInt(file, "final", "y");
    finalImage = AcquireKey(file, "final", "image");
    wrong = AcquireKey(file, "main", "wrong");
    // A filling without its store picture has no size to click: if it were the wanted one the
    // game could never be won.
    for (std::size_t i = 0; i < kFillingCount; ++i)
        if (fillings[i].image == nullptr)
            Refuse("the filling \"" + std::string(kFillingNames[i]) + "\" has no picture");
}

} // namespace Orvel
