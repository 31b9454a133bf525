/*
 * Loads the upgrade places of an episode, sorts them into named groups and answers questions that
 * concern them all: rating, stars, what the scene shows and which label was hit. Load builds
 * places and groups that point at each other, so neither vector may grow afterwards. Bought levels
 * arrive later, through ReadLevelsFromProfile or ResetToDefaults, and ApplyToScene then turns them
 * into visible objects. Ratings are summed in 64 bits and capped before they are returned as
 * 32-bit numbers.
 */
#include "game/world/cUpgradeList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "game/services/GameHelpers.h"
#include "game/services/SceneView.h"
#include "game/world/Profiles.h"
#include "game/world/cScene.h"

namespace Orvel {

std::array<cUpgradeList, 4> gUpgradeLists;

namespace {

// Lists of damaged files can hold thousands of places.
std::int32_t CappedSum(std::int64_t sum) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

cUpgradeList::cUpgradeList(cUpgradeList&& other) noexcept {
    *this = std::move(other);
}

cUpgradeList& cUpgradeList::operator=(cUpgradeList&& other) noexcept {
    // Moving a vector hands over its buffer, so the pointers between places and groups, and those
    // given out by BindObjects, stay valid.
    mPlaces = std::move(other.mPlaces);
    mGroups = std::move(other.mGroups);
    other.mPlaces.clear();
    other.mGroups.clear();
    for (cUpgradePlace& place : mPlaces) {
        // A place that has not read its level from a profile has no owner yet and keeps null.
        if (place.mOwner == &other)
            place.mOwner = this;
    }
    return *this;
}

void cUpgradeList::Load(std::string_view file) {
    // Clearing first means a file that gives no sections leaves an empty list, not the previous
    // episode's places.
    Clear();
    std::vector<char> buffer(kSectionBufferSize, '\0');
    if (ListIniSections(file, buffer) == 0)
        return;
    // No address of a place is taken in this loop, because each emplace_back may move the earlier
    // ones.
    for (const std::string& section : SectionNames(buffer))
        mPlaces.emplace_back().Load(file, section);
    for (const cUpgradePlace& place : mPlaces) {
        // Groups appear in the order in which their names are first met; places with equal names
        // share one record.
        if (FindGroup(place.mGroupName) == nullptr)
            mGroups.push_back({place.mGroupName, {}});
    }
    // The group list is complete: its records keep their addresses from here on.
    for (cUpgradePlace& place : mPlaces) {
        cUpgradeGroup* group = FindGroup(place.mGroupName);
        group->places.push_back(&place);
        place.mGroup = group;
    }
}

void cUpgradeList::Clear() {
    // Groups go first because they point into the places. Place pointers handed out earlier end
    // with this call.
    mGroups.clear();
    mPlaces.clear();
}

cUpgradePlace* cUpgradeList::FindPlace(std::string_view name) {
    const auto found = std::find_if(mPlaces.begin(), mPlaces.end(), [name](const auto& p) { return p.mName == name; });
    return found != mPlaces.end() ? &*found : nullptr;
}

const cUpgradePlace* cUpgradeList::FindPlace(std::string_view name) const {
    // The cast is sound because the other overload changes nothing, and the result becomes const
    // again.
    return const_cast<cUpgradeList*>(this)->FindPlace(name);
}

cUpgradeGroup* cUpgradeList::FindGroup(std::string_view name) {
    const auto found = std::find_if(mGroups.begin(), mGroups.end(), [name](const auto& g) { return g.name == name; });
    return found != mGroups.end() ? &*found : nullptr;
}

void cUpgradeList::ReadLevelsFromProfile() {
    for (cUpgradePlace& place : mPlaces)
        place.ReadLevelFromProfile(*this);
}

void cUpgradeList::ResetToDefaults(std::int32_t episode, sProfile& profile) {
    for (cUpgradePlace& place : mPlaces) {
        // The profile stores a byte, so the default is held to 0..255. The place itself is also
        // held to its level count: a default of 7 with 3 levels stores 7 but sets the current
        // level to 3.
        const auto level = static_cast<std::uint8_t>(std::clamp(place.mDefaultLevel, 0, 255));
        profile.SetUpgradeLevel(episode, place.mId, level);
        place.mCurrentLevel = std::min<std::uint32_t>(level, static_cast<std::uint32_t>(place.LevelCount()));
    }
}

void cUpgradeList::ClearShopFlags() {
    for (cUpgradePlace& place : mPlaces) {
        place.mHover = false;
        place.mTip = false;
    }
}

bool cUpgradeList::AllBought() const {
    return std::all_of(mPlaces.begin(), mPlaces.end(), [](const cUpgradePlace& place) { return place.AllBought(); });
}

std::int32_t cUpgradeList::GetRating() const {
    std::int64_t sum = 0;
    for (const cUpgradePlace& place : mPlaces)
        sum += place.GetRating();
    return CappedSum(sum);
}

std::int32_t cUpgradeList::GetMaxRatingRounded() const {
    std::int64_t sum = 0;
    for (const cUpgradePlace& place : mPlaces)
        sum += place.GetMaxRating();
    // Rounds down to a multiple of 5 so that a star is worth a whole number of points: 23 becomes
    // 20, or 4 points a star.
    return CappedSum(sum) / 5 * 5;
}

float cUpgradeList::GetRatingStars(const cUpgradePlace* withNext) const {
    if (mPlaces.empty())
        return 0.0f;
    std::int64_t rating = 0;
    // The place is recognised by address, so withNext must point into this list; null matches
    // none.
    for (const cUpgradePlace& place : mPlaces)
        rating += &place == withNext ? place.GetRatingWithNext() : place.GetRating();
    const std::int32_t rounded = GetMaxRatingRounded();
    // Ratings adding up to less than 5 give no star to divide by.
    if (rounded <= 0)
        return AllBought() ? 5.0f : 0.0f;
    // With a maximum of 23 rounded to 20, a rating of 12 gives 3 stars, while 22 would give 5.5
    // and is cut to 5.
    return std::min(static_cast<float>(rating) * 5.0f / static_cast<float>(rounded), 5.0f);
}

std::int32_t cUpgradeList::GetStarProgress() const {
    const std::int32_t value = GetStarValue();
    if (value <= 0)
        return 0;
    const std::int32_t rating = GetRating();
    // With 4 points a star, a rating of 14 gives 2. At the rounded maximum the remainder would
    // fall to 0, so the full star value is returned instead.
    return rating < GetMaxRatingRounded() ? rating % value : value;
}

void cUpgradeList::BindObjects(cScene& scene) {
    for (cUpgradePlace& place : mPlaces)
        place.BindObjects(scene);
}

void cUpgradeList::ApplyToScene(cScene& scene) const {
    for (const cUpgradePlace& place : mPlaces) {
        const auto k = static_cast<std::int32_t>(place.mCurrentLevel);
        // Pulsing and highlighting are switched off on all levels first, which also ends the
        // effects of PreviewUnbought. Level 0 then hides every level's objects.
        place.SetLevelPulsing(scene, k, false);
        place.SetLevelHighlighted(scene, k, false);
        place.ShowLevel(scene, k, true);
    }
    // The walk grid follows the visible furniture.
    scene.RebuildWalkGrid();
}

void cUpgradeList::PreviewUnbought(cScene& scene) const {
    for (const cUpgradePlace& place : mPlaces) {
        if (place.mCurrentLevel != 0)
            continue;
        place.ShowLevel(scene, 1, true);
        place.SetLevelPulsing(scene, 1, true);
    }
}

void cUpgradeList::Draw(const cUpgradeImages& images, std::int32_t shopClock) const {
    for (const cUpgradePlace& place : mPlaces)
        place.Draw(images, shopClock);
}

cUpgradePlace* cUpgradeList::PlaceAt(FloatPoint screen, bool includeNeedingLocation, const cUpgradeImages& images) {
    const FloatPoint world = gSceneView.ScreenToWorld(screen);
    for (cUpgradePlace& place : mPlaces) {
        // A fully bought place gets past this test, but HitTest refuses it.
        if (!place.AllBought() && place.NextNeedsSpace() && !includeNeedingLocation)
            continue;
        if (place.HitTest(world, {1.0f, 1.0f}, images))
            return &place;
    }
    return nullptr;
}

std::array<cUpgradeList, 4> LoadUpgradeLists() {
    std::array<cUpgradeList, 4> lists;
    for (std::size_t episode = 0; episode < lists.size(); ++episode)
        lists[episode].Load("DATA\\MAPS\\episode" + std::to_string(episode) + ".upd");
    return lists;
}

void ReadCurrentUpgradeLevels() {
    // The clamp keeps the index within the four lists, so at() cannot throw on a damaged episode
    // number.
    if (const sProfile* profile = CurrentProfile(); profile != nullptr)
        gUpgradeLists.at(static_cast<std::size_t>(std::clamp(profile->mEpisode, 0, 3))).ReadLevelsFromProfile();
}

void ResetAllUpgradeLevels(sProfile& profile) {
    for (std::size_t episode = 0; episode < gUpgradeLists.size(); ++episode)
        gUpgradeLists[episode].ResetToDefaults(static_cast<std::int32_t>(episode), profile);
}

} // namespace Orvel
