/*
 * Reads one numbered level of an upgrade place from its section and passes visibility, pulsing,
 * highlighting and binding on to the scene objects the level lists. Objects are kept by name and
 * looked up again on each call, so a level holds no pointers into a scene and can be used with
 * whichever scene is passed in.
 */
#include "game/world/cUpgradeLevel.h"

#include <algorithm>

#include "game/services/GameHelpers.h"
#include "game/world/cObject.h"
#include "game/world/cScene.h"

namespace Orvel {

namespace {

std::string Numbered(std::string_view key, std::int32_t n) {
    return std::string(key) + std::to_string(n);
}

// Runs the action on the listed objects in list order. A name is passed over when the excluded
// level lists it too, when the scene does not know it, or when what it finds is not a cObject.
template <typename Action>
void ForEachObject(cScene& scene, const std::vector<std::string>& names, const cUpgradeLevel* exclude, Action action) {
    for (const std::string& name : names) {
        if (exclude != nullptr && exclude->HasObject(name))
            continue;
        if (auto* object = dynamic_cast<cObject*>(scene.FindObject(name)))
            action(*object);
    }
}

} // namespace

void cUpgradeLevel::Load(std::string_view file, std::string_view section, std::int32_t n) {
    // Damaged values stay in a range whose sums cannot overflow.
    cost = std::clamp(ReadIniInt(file, section, Numbered("cost", n)), 0, kMaxCost);
    descriptionKey = ReadIniString(file, section, Numbered("txt_desc", n));
    const std::string nameKey = ReadIniString(file, section, Numbered("txt_name", n));
    name = MakeWideString(nameKey);
    icon = ReadIniString(file, section, Numbered("icon", n));
    rating = std::clamp(ReadIniInt(file, section, Numbered("rating", n)), 0, kMaxRating);
    needsLocation = ReadIniInt(file, section, Numbered("need_space", n));
    objects.clear();
    // The first missing number ends the list: with item2_0, item2_1 and item2_3 in the section,
    // level 2 gets two objects.
    for (std::int32_t k = 0;; ++k) {
        std::string object = ReadIniString(file, section, "item" + std::to_string(n) + "_" + std::to_string(k));
        if (object.empty())
            break;
        objects.push_back(std::move(object));
    }
}

std::string cUpgradeLevel::NameKey() const {
    std::string key;
    key.reserve(name.size());
    // The mask keeps the low byte, so a byte widened with its sign, such as 0xFFE0, still narrows
    // to 0xE0.
    for (const char16_t unit : name)
        key.push_back(static_cast<char>(unit & 0xFF));
    return key;
}

bool cUpgradeLevel::HasObject(std::string_view object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

void cUpgradeLevel::SetObjectsVisible(cScene& scene, bool visible) const {
    ForEachObject(scene, objects, nullptr, [visible](cObject& object) { object.SetVisibleRecursive(visible); });
}

void cUpgradeLevel::SetObjectsPulsing(cScene& scene, bool on, const cUpgradeLevel* exclude) const {
    ForEachObject(scene, objects, exclude, [on](cObject& object) { object.SetPulsingRecursive(on); });
}

void cUpgradeLevel::SetObjectsHighlighted(cScene& scene, bool on, const cUpgradeLevel* exclude) const {
    ForEachObject(scene, objects, exclude, [on](cObject& object) { object.SetHighlighted(on); });
}

void cUpgradeLevel::BindObjects(cScene& scene, cUpgradePlace* place) const {
    ForEachObject(scene, objects, nullptr, [place](cObject& object) { object.SetUpgradePlace(place); });
}

} // namespace Orvel
