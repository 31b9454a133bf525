/*
 * Loads the skewer game's layout, pictures and order length from one ini file. The name table
 * supplies both the ini section and the array slot of an ingredient, so names and ingredients must
 * stay in the same order. The order length and the bowls are checked once the reads are done.
 */
#include "game/minigames/cShashlikProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

// The spellings are lookup keys and must match the ini section names, "peper" included; "meat" at
// position 3 fills ingredients[3].
constexpr std::array<std::string_view, cShashlikProto::kKindCount> kKindNames{"tomato", "onion", "peper", "meat"};

} // namespace

std::span<const std::string_view> cShashlikProto::KindNames() {
    return kKindNames;
}

void cShashlikProto::ReadKeys(const std::string& file) {
    for (std::size_t i = 0; i < kKindCount; ++i) {
        cShashlikIngredient& ingredient = ingredients[i];
        ingredient.x = ReadIniInt(file, kKindNames[i], "x");
        ingredient.y = ReadIniInt(file, kKindNames[i], "y");
        ingredient.bowl = AcquireKey(file, kKindNames[i], "src");
        ingredient.piece = AcquireKey(file, kKindNames[i], "dst");
    }
    wrong = AcquireKey(file, "main", "wrong");
    // These are read as whole numbers and then widened, unlike taskScale, which is read as a
    // float.
    x = static_cast<float>(ReadIniInt(file, "main", "x"));
    y = static_cast<float>(ReadIniInt(file, "main", "y"));
    step = static_cast<float>(ReadIniInt(file, "main", "step"));
    backX = ReadIniInt(file, "back", "x");
    backY = ReadIniInt(file, "back", "y");
    back = AcquireKey(file, "back", "image");
    stickX = ReadIniInt(file, "stick", "x");
    stickY = ReadIniInt(file, "stick", "y");
    stick = AcquireKey(file, "stick", "image");
    wishX = ReadIniInt(file, "wish", "x");
    wishY = ReadIniInt(file, "wish", "y");
    wish = AcquireKey(file, "wish", "image");
    // Kept as read and tested below: 1 and 16 pass, 0 and 17 are refused.
    taskNum = ReadIniInt(file, "task", "num");
    taskX = ReadIniInt(file, "task", "x");
    taskY = ReadIniInt(file, "task", "y");
    taskScale = ReadIniFloat(file, "task", "scale");
    // An empty order never fills the stick, so the game could not end; a huge one cannot be shown.
    if (taskNum < 1 || taskNum > kMaxOrder)
        Refuse("the order length " + std::to_string(taskNum) + " is outside 1.." + std::to_string(kMaxOrder));
    // A bowl without a picture cannot be clicked, and the order may need its kind.
    for (std::size_t i = 0; i < kKindCount; ++i)
        if (ingredients[i].bowl == nullptr)
            Refuse("the bowl of \"" + std::string(kKindNames[i]) + "\" has no picture");
}

} // namespace Orvel
