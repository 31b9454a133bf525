/*
 * Loads the cookie game's plate, dough, wish bubble and five cutter shapes from its INI file. Each
 * shape name serves as a section holding the cutter, cookie and hole pictures and the cutter's
 * position. Data with a missing cutter picture or an impossible number of wishes is refused, but
 * reading still runs to the end.
 */
#include "game/minigames/cCookiesProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

// A name's position is its index in shapes, so reordering the names renumbers the shapes.
constexpr std::array<std::string_view, cCookiesProto::kShapeCount> kCutterShapeNames{"anchor", "fish", "octopus",
                                                                                     "shell", "star"};

} // namespace

std::span<const std::string_view> cCookiesProto::ShapeNames() {
    return kCutterShapeNames;
}

void cCookiesProto::ReadKeys(const std::string& file) {
    plateX = ReadIniInt(file, "menu", "x");
    plateY = ReadIniInt(file, "menu", "y");
    plateStep = ReadIniInt(file, "menu", "step");
    wrong = AcquireKey(file, "main", "wrong");
    doughX = ReadIniInt(file, "base", "x");
    doughY = ReadIniInt(file, "base", "y");
    dough = AcquireKey(file, "base", "image");
    wishX = ReadIniInt(file, "wish", "x");
    wishY = ReadIniInt(file, "wish", "y");
    wish = AcquireKey(file, "wish", "image");
    taskX = ReadIniInt(file, "task", "x");
    taskY = ReadIniInt(file, "task", "y");
    taskCount = ReadIniInt(file, "task", "num");
    taskScale = ReadIniFloat(file, "task", "scale");
    for (std::size_t i = 0; i < kShapeCount; ++i) {
        cCookieShape& shape = shapes[i];
        shape.form = AcquireKey(file, kCutterShapeNames[i], "form");
        shape.body = AcquireKey(file, kCutterShapeNames[i], "body");
        shape.hole = AcquireKey(file, kCutterShapeNames[i], "hole");
        shape.x = ReadIniInt(file, kCutterShapeNames[i], "x");
        shape.y = ReadIniInt(file, kCutterShapeNames[i], "y");
        // A cutter without a picture cannot be clicked; if its shape were wished the game could not end.
        if (shape.form == nullptr)
            Refuse("the cutter \"" + std::string(kCutterShapeNames[i]) + "\" has no picture");
    }
    // The upper limit follows kShapeCount, but the message spells out 1 to 5 and has to be changed
    // along with it.
    if (taskCount < 1 || taskCount > static_cast<std::int32_t>(kShapeCount))
        Refuse("\"num\" must wish 1 to 5 shapes, not " + std::to_string(taskCount));
}

} // namespace Orvel
