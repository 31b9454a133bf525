/*
 * Loads the bento game's foods, compartments and pictures from its INI file and draws a random
 * food for a compartment. ShapeOf turns the file's shape words into the numbers that foods,
 * compartments and shape pictures share, and RandomItemOfShape matches on them. ReadKeys checks
 * the data last, when both lists are complete.
 */
#include "game/minigames/cBentoProto.h"

#include "engine/graphics/Image.h"
#include "game/minigames/MiniDrawing.h"
#include "game/objects/GameRandom.h"
#include "game/services/GameHelpers.h"

#include <algorithm>

namespace Orvel {

namespace {

// A name's position is the food's index in items, and the name itself is its INI section.
constexpr std::array<std::string_view, cBentoProto::kItemCount> kItemNames{"carrot",  "corn0",     "corn1", "cutlet",
                                                                           "egg",     "fish_rose", "panda", "pinguin",
                                                                           "sausage", "susi0",     "susi1", "tomato"};
// The order must agree with ShapeOf (vert 0, hor 1, box 2), because its result indexes this list
// in the refusal message and the pictures are loaded in this order.
constexpr std::array<std::string_view, cBentoProto::kShapeCount> kBentoShapeNames{"vert", "hor", "box"};

} // namespace

std::span<const std::string_view> cBentoProto::ItemNames() {
    return kItemNames;
}

std::int32_t cBentoProto::ShapeOf(std::string_view name) {
    if (name == "hor")
        return 1;
    if (name == "box")
        return 2;
    return 0;
}

// The result points into items, so it lives no longer than the prototype.
const cBentoItem* cBentoProto::RandomItemOfShape(std::int32_t shape) const {
    std::vector<const cBentoItem*> matching;
    for (const cBentoItem& item : items)
        if (item.shape == shape)
            matching.push_back(&item);
    // The number is drawn before the empty test, so the generator advances by one step whether or
    // not a food matches.
    const std::int32_t r = NextRandom15();
    if (matching.empty())
        return nullptr;
    return matching[static_cast<std::size_t>(ScaleRandom15(r, static_cast<std::int32_t>(matching.size())))];
}

void cBentoProto::ReadKeys(const std::string& file) {
    step = ReadIniInt(file, "main", "step");
    wrong = AcquireKey(file, "main", "wrong");
    boxX = ReadIniInt(file, "box", "x");
    boxY = ReadIniInt(file, "box", "y");
    box = AcquireKey(file, "box", "image");
    matX = ReadIniInt(file, "matt", "x");
    matY = ReadIniInt(file, "matt", "y");
    mat = AcquireKey(file, "matt", "image");
    // The centre needs the mat's position and picture, so it follows them. Integer division rounds
    // down: x 100 with a cel 301 wide gives 250.
    matCentreX = matX + CelWidthOf(mat) / 2;
    matCentreY = matY + CelHeightOf(mat) / 2;
    for (std::size_t i = 0; i < kShapeCount; ++i)
        shapeImages[i] = AcquireKey(file, "shape", kBentoShapeNames[i]);
    for (std::size_t i = 0; i < kItemCount; ++i) {
        cBentoItem& item = items[i];
        item.index = static_cast<std::int32_t>(i);
        item.image = AcquireKey(file, kItemNames[i], "image");
        item.shape = ShapeOf(ReadIniString(file, kItemNames[i], "shape"));
    }
    // A repeated load would otherwise append its compartments to the earlier ones.
    fields.clear();
    // Compartments are numbered from field0 without gaps: with field0, field1 and field3, reading
    // stops at the missing field2 and field3 is ignored.
    for (std::int32_t i = 0;; ++i) {
        const std::string section = "field" + std::to_string(i);
        const std::string shape = ReadIniString(file, section, "shape");
        if (shape.empty())
            break;
        fields.push_back({ReadIniInt(file, section, "x"), ReadIniInt(file, section, "y"), ShapeOf(shape)});
    }
    if (fields.empty())
        Refuse("the box has no compartments");
    // A piece without a picture cannot be clicked, and a compartment that no food fits could never
    // be filled: either would leave the game without an end.
    for (std::size_t i = 0; i < kItemCount; ++i)
        if (items[i].image == nullptr)
            Refuse("the food \"" + std::string(kItemNames[i]) + "\" has no picture");
    // ShapeOf yields only 0 to 2, so the shape is a valid index into the names. The search stops
    // at the first compartment that no food fits, since one is enough to refuse the data.
    for (const cBentoField& field : fields)
        if (std::none_of(items.begin(), items.end(),
                         [&field](const cBentoItem& item) { return item.shape == field.shape; })) {
            Refuse("no food has the shape \"" + std::string(kBentoShapeNames[static_cast<std::size_t>(field.shape)]) +
                   "\" of a compartment");
            break;
        }
}

} // namespace Orvel
