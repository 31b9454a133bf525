/*
 * Loads the blender game's layout, fruit pictures and recipe from its INI file. The recipe's names
 * become indices into the fruit list, the same indices under which the pictures are stored. The
 * closing checks compare the piece count with the finished recipe, so they have to follow the loop
 * that builds it.
 */
#include "game/minigames/cBlenderProto.h"

#include "game/services/GameHelpers.h"

#include <algorithm>
#include <cctype>

namespace Orvel {

namespace {

// The order fixes the fruit numbers used in formula, and kFirstWrong splits the list at "bone".
// The strings are also INI sections and recipe words, so they have to match the data letter for
// letter.
constexpr std::array<std::string_view, cBlenderProto::kFruitCount> kFruitNames{
    "apple", "banana", "kiwi", "raspberry", "paer", "pinapple", "bone", "cheese", "fish"};

} // namespace

std::span<const std::string_view> cBlenderProto::FruitNames() {
    return kFruitNames;
}

void cBlenderProto::ReadKeys(const std::string& file) {
    leftX = ReadIniFloat(file, "main", "left_x");
    leftY = ReadIniFloat(file, "main", "left_y");
    rightX = ReadIniFloat(file, "main", "right_x");
    rightY = ReadIniFloat(file, "main", "right_y");
    step = ReadIniFloat(file, "main", "step");
    columnCount = ReadIniInt(file, "main", "column_num");
    blenderX = ReadIniFloat(file, "main", "x");
    blenderY = ReadIniFloat(file, "main", "y");
    elementCount = ReadIniInt(file, "main", "elements_num");
    wrong = AcquireKey(file, "main", "wrong");
    smallStep = ReadIniFloat(file, "main", "small_step");
    path = file;
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(path.begin(), path.end(), path.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    frontX = ReadIniInt(file, "blender_front", "x");
    frontY = ReadIniInt(file, "blender_front", "y");
    front = AcquireKey(file, "blender_front", "image");
    backX = ReadIniInt(file, "blender_back", "x");
    backY = ReadIniInt(file, "blender_back", "y");
    back = AcquireKey(file, "blender_back", "image");
    for (std::size_t i = 0; i < kFruitCount; ++i) {
        fruits[i].image = AcquireKey(file, kFruitNames[i], "image");
        fruits[i].small = AcquireKey(file, kFruitNames[i], "small");
    }
    finalX = ReadIniInt(file, "final", "x");
    finalY = ReadIniInt(file, "final", "y");
    finalImage = AcquireKey(file, "final", "image");
    formula.clear();
    // The recipe uses the keys 0, 1, 2 and so on, and ends at the first missing or empty one.
    for (std::int32_t i = 0;; ++i) {
        const std::string name = ReadIniString(file, "formula", std::to_string(i));
        if (name.empty())
            break;
        const auto found = std::find(kFruitNames.begin(), kFruitNames.end(), name);
        // An unknown name is skipped without ending the recipe: apple, plum, kiwi becomes 0, 2. A
        // repeated fruit is kept as often as it is named.
        if (found != kFruitNames.end())
            formula.push_back(static_cast<std::int32_t>(found - kFruitNames.begin()));
    }
    // Either would leave a game that can never be finished.
    if (formula.empty())
        Refuse("the recipe names no fruit");
    // Each recipe entry needs a piece of its own: a recipe of 5 with 4 pieces is refused, with 5
    // it passes.
    if (elementCount < static_cast<std::int32_t>(formula.size()))
        Refuse("fewer pieces (elements_num) than recipe entries");
    if (elementCount > kMaxElements)
        Refuse("more than " + std::to_string(kMaxElements) + " pieces (elements_num)");
    // The wrong ingredients are checked as well as the good fruit; a missing small picture does
    // not refuse the data.
    for (std::size_t i = 0; i < kFruitCount; ++i)
        if (fruits[i].image == nullptr)
            Refuse("the fruit \"" + std::string(kFruitNames[i]) + "\" has no picture");
}

} // namespace Orvel
