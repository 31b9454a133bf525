#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/graphics/FloatPoint.h"
#include "game/world/cUpgradeGroup.h"
#include "game/world/cUpgradePlace.h"

namespace Orvel {

class cScene;
struct cUpgradeImages;
struct sProfile;

// The upgrade places of one episode's cafe, read from "DATA\MAPS\episode%d.upd": their levels
// bought, the cafe's rating, and what the episode scene shows of them.
class cUpgradeList {
public:
    static constexpr std::size_t kSectionBufferSize = 20000;

    cUpgradeList() = default;
    cUpgradeList(const cUpgradeList&) = delete;
    cUpgradeList& operator=(const cUpgradeList&) = delete;
    // The places and groups keep their addresses; the places that named the source as their owner
    // name this list.
    cUpgradeList(cUpgradeList&& other) noexcept;
    cUpgradeList& operator=(cUpgradeList&& other) noexcept;

    // A file that cannot be read, or whose section names do not fit, gives an empty list.
    void Load(std::string_view file);
    void Clear();

    cUpgradePlace* FindPlace(std::string_view name);
    const cUpgradePlace* FindPlace(std::string_view name) const;
    cUpgradeGroup* FindGroup(std::string_view name);
    std::vector<cUpgradePlace>& Places() { return mPlaces; }
    const std::vector<cUpgradePlace>& Places() const { return mPlaces; }
    const std::vector<cUpgradeGroup>& Groups() const { return mGroups; }

    void ReadLevelsFromProfile();
    // Writes every place's default level into the profile's table of the episode.
    void ResetToDefaults(std::int32_t episode, sProfile& profile);
    void ClearShopFlags();

    bool AllBought() const;
    std::int32_t GetRating() const;
    std::int32_t GetMaxRatingRounded() const;
    // 0..5 stars of the cafe, with the place's next level counted as bought when one is given.
    float GetRatingStars(const cUpgradePlace* withNext) const;
    // Points per rating star; 0 when the list's ratings add up to less than 5.
    std::int32_t GetStarValue() const { return GetMaxRatingRounded() / 5; }
    // Points gathered toward the next star.
    std::int32_t GetStarProgress() const;

    void BindObjects(cScene& scene);
    void ApplyToScene(cScene& scene) const;
    void PreviewUnbought(cScene& scene) const;

    void Draw(const cUpgradeImages& images, std::int32_t shopClock) const;
    // The first place whose label is under the screen point (through gSceneView); places whose
    // next level needs the location only when asked to include them.
    cUpgradePlace* PlaceAt(FloatPoint screen, bool includeNeedingLocation, const cUpgradeImages& images);

private:
    std::vector<cUpgradePlace> mPlaces;
    std::vector<cUpgradeGroup> mGroups;
};

// The four episodes' upgrade lists.
extern std::array<cUpgradeList, 4> gUpgradeLists;

// Loads "DATA\MAPS\episode0.upd" to "episode3.upd" into lists of their own (the first load's,
// published by the main thread).
std::array<cUpgradeList, 4> LoadUpgradeLists();
// The current player's levels into the list of the player's episode (main thread: screens draw it).
void ReadCurrentUpgradeLevels();
// Every list's default levels into a new profile.
void ResetAllUpgradeLevels(sProfile& profile);

} // namespace Orvel
