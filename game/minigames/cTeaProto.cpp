/*
 * Loads the tea game: fixed layout values first, then the variant lists of the four steps.
 * ReadStep handles one step at a time, reading numbered pictures until one is missing and then the
 * step's right answer from "formula". The step number ties together kStepNames, variants and
 * formula.
 */
#include "game/minigames/cTeaProto.h"

#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

// Each name serves twice, as the section of the step's variants and as its key in "formula".
constexpr std::array<std::string_view, cTeaProto::kSteps> kStepNames{"tea", "dobavka", "sugar", "spoon"};

} // namespace

std::span<const std::string_view> cTeaProto::StepNames() {
    return kStepNames;
}

void cTeaProto::ReadKeys(const std::string& file) {
    x = ReadIniFloat(file, "main", "x");
    y = ReadIniFloat(file, "main", "y");
    radiusH = ReadIniFloat(file, "main", "radius_h");
    radiusV = ReadIniFloat(file, "main", "radius_v");
    wrong = AcquireKey(file, "main", "wrong");
    fillR = ReadIniInt(file, "main", "r");
    fillG = ReadIniInt(file, "main", "g");
    fillB = ReadIniInt(file, "main", "b");
    fillA = ReadIniInt(file, "main", "a");
    teapotX = ReadIniInt(file, "teapot", "x");
    teapotY = ReadIniInt(file, "teapot", "y");
    teapot = AcquireKey(file, "teapot", "image");
    fillX = ReadIniInt(file, "fill", "x");
    fillY = ReadIniInt(file, "fill", "y");
    fill = Acquire(ReadIniString(file, "fill", "image"), 4);
    for (std::size_t step = 0; step < kSteps; ++step)
        ReadStep(file, step);
}

void cTeaProto::ReadStep(const std::string& file, std::size_t step) {
    const std::string_view section = kStepNames[step];
    std::vector<TeaVariant>& list = variants[step];
    list.clear();
    // Numbering must have no gaps: with image0, image1 and image3 the list ends at two variants.
    for (std::int32_t i = 0;; ++i) {
        const std::string image = ReadIniString(file, section, "image" + std::to_string(i));
        if (image.empty())
            break;
        list.push_back({i, Acquire(image), AcquireKey(file, section, "shadow" + std::to_string(i))});
    }
    formula[step] = ReadIniInt(file, "formula", section);
    // Only a click on the right variant ends a step: without one the game could never end.
    const std::int32_t right = formula[step];
    // With three variants 0 to 2 pass, while -1 and 3 are refused; this test comes first because
    // the next one indexes the list.
    if (right < 0 || right >= static_cast<std::int32_t>(list.size()))
        Refuse("the step \"" + std::string(section) + "\" has no variant " + std::to_string(right) + " (it has " +
               std::to_string(list.size()) + ")");
    else if (list[static_cast<std::size_t>(right)].image == nullptr)
        Refuse("the right variant of the step \"" + std::string(section) + "\" has no picture");
}

} // namespace Orvel
