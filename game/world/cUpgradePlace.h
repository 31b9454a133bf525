#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"
#include "game/world/cUpgradeLevel.h"

namespace Orvel {

class Graphics;
class cScene;
class cUpgradeList;
struct cUpgradeGroup;
struct cUpgradeImages;
struct sProfile;

// One upgrade place of an episode's cafe: a sequence of levels bought one after the other,
// the price label the shop shows at its position, and the rules of buying its next level.
// Its current level c counts the levels bought (0..level count).
class cUpgradePlace {
public:
    // Refusal flags of GetBuyStatus.
    static constexpr std::uint32_t kAllBought = 1;
    static constexpr std::uint32_t kNoMoney = 2;
    static constexpr std::uint32_t kNeedsObject = 4;
    static constexpr std::uint32_t kNeedsLocation = 8;
    // Rating sums stop here, so a list's total over 64 places stays in range.
    static constexpr std::int32_t kMaxRatingSum = 10000000;

    void Load(std::string_view file, std::string_view section);
    // Takes the level bought from the current profile's current episode; a stored level above
    // the level count (a damaged profile, changed data) counts as all bought.
    void ReadLevelFromProfile(cUpgradeList& owner);

    std::int32_t LevelCount() const { return static_cast<std::int32_t>(mLevels.size()); }
    bool AllBought() const { return static_cast<std::int32_t>(mCurrentLevel) >= LevelCount(); }
    // Level k, 1-based; null outside 1..count.
    const cUpgradeLevel* Level(std::int32_t k) const;
    const cUpgradeLevel* NextLevel() const { return Level(static_cast<std::int32_t>(mCurrentLevel) + 1); }

    std::int32_t GetRating() const;
    std::int32_t GetRatingWithNext() const;
    std::int32_t GetMaxRating() const;
    std::int32_t GetNextRating() const;
    bool NextNeedsSpace() const;
    // 0 when level k may be bought, else the refusal flags.
    std::uint32_t GetBuyStatus(std::int32_t k) const;

    // Level k shown (or hidden), every other level hidden.
    void ShowLevel(cScene& scene, std::int32_t k, bool visible) const;
    // Pulsing off on every other level; on level k's objects new in k as asked.
    void SetLevelPulsing(cScene& scene, std::int32_t k, bool on) const;
    void SetLevelHighlighted(cScene& scene, std::int32_t k, bool on) const;
    void BindObjects(cScene& scene);

    // The price label and the recommendation bubble, through gGameGraphics and gSceneView.
    void Draw(const cUpgradeImages& images, std::int32_t shopClock) const;
    void DrawLabel(const cUpgradeImages& images, const Color& color, std::int32_t drawMode, float scale) const;
    // Whether the rectangle of the size whose top-left corner is the world point meets the label.
    bool HitTest(FloatPoint world, FloatPoint size, const cUpgradeImages& images) const;

    std::int32_t mId = 0;
    std::string mName;
    std::uint32_t mCurrentLevel = 0;
    std::int32_t mDefaultLevel = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mHover = false;
    std::vector<cUpgradeLevel> mLevels;
    std::string mNeededPlace;
    std::string mGroupName;
    cUpgradeList* mOwner = nullptr;
    cUpgradeGroup* mGroup = nullptr;
    bool mIsLocation = false;
    std::u16string mRecommendation;
    bool mTip = false;

private:
    // The ratings of levels 1..levels, capped at kMaxRatingSum.
    std::int32_t SumOfRatings(std::int32_t levels) const;
    void DrawBubble(const cUpgradeImages& images, std::int32_t shopClock) const;
};

// The current profile's money and location level of its current episode; 0 without a profile.
std::int32_t CurrentMoney();
std::int32_t CurrentLocationLevel();

} // namespace Orvel
