#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class cScene;
class cUpgradePlace;

// One level of an upgrade place: the scene objects that show it, its price, rating points,
// texts and icon, and whether it needs the episode's location.
struct cUpgradeLevel {
    static constexpr std::int32_t kMaxCost = 1000000000;
    static constexpr std::int32_t kMaxRating = 10000;

    std::vector<std::string> objects;
    std::int32_t cost = 0;
    std::string descriptionKey;
    // The name's text key, widened byte by byte as the file stores it.
    std::u16string name;
    std::string icon;
    std::int32_t rating = 0;
    std::int32_t needsLocation = 0;

    // Reads the keys numbered n of the section.
    void Load(std::string_view file, std::string_view section, std::int32_t n);
    // The name narrowed back into its text key.
    std::string NameKey() const;
    bool HasObject(std::string_view object) const;

    // Scene objects the scene lacks are skipped.
    void SetObjectsVisible(cScene& scene, bool visible) const;
    // Objects that the excluded level also lists are left alone.
    void SetObjectsPulsing(cScene& scene, bool on, const cUpgradeLevel* exclude) const;
    void SetObjectsHighlighted(cScene& scene, bool on, const cUpgradeLevel* exclude) const;
    void BindObjects(cScene& scene, cUpgradePlace* place) const;
};

} // namespace Orvel
