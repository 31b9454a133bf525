#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/cMapLevelCard.h"
#include "game/app/cMapResources.h"
#include "game/app/cSparkleBar.h"
#include "game/app/sMapPoint.h"
#include "game/objects/cLetterCaption.h"
#include "game/objects/cParticleEmitter.h"
#include "game/services/CBaseMenu.h"
#include "game/services/sProfile.h"
#include "game/world/cFlyManager.h"

class cEffectPool;
class cParticleSystem;

namespace Orvel {

// The map of episodes and levels: a point per level to point at, select and play, the coin
// column of the rating, the rank medals and the rank-points bar. After a level that earned
// stars it first plays a show: the score caption, coins flying into the column, a new medal,
// the bar growing.
class CMapMenu : public CBaseMenu, public cFlyManager {
public:
    // States of the screen.
    static constexpr std::int32_t kCaption = 0;
    static constexpr std::int32_t kCoins = 2;
    static constexpr std::int32_t kMedal = 3;
    static constexpr std::int32_t kBar = 4;
    static constexpr std::int32_t kInteractive = 5;

    explicit CMapMenu(std::string_view layoutName);
    CMapMenu(std::string_view layoutName, const cMapResources& resources);
    ~CMapMenu() override;

    // Builds the screen from its layout objects and the current profile.
    void Build(const cMapResources& resources);

    void Update() override;
    void Draw(Graphics& g) override;
    void OnChar(char16_t ch) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnButtonClick(std::string name) override;
    void OnFlyArrived(cFlyObject& flyer) override;

    // 0..4 for a rating of 0..120.
    static std::int32_t RatingRank(std::int32_t rating);
    // The coins that fly for the last level played: three a star.
    static std::int32_t CoinFlyerCount(const sProfile& profile);
    sMapPoint* FindPoint(std::int32_t episode, std::int32_t level);
    // That point, or the first one when the layout has none for it (a damaged or outdated
    // profile); null only on a map without points.
    sMapPoint* FindPointOrFirst(std::int32_t episode, std::int32_t level);
    sMapPoint* PointAt(FloatPoint point);
    void SelectPoint(sMapPoint* point);
    void ShowScoreCaption(const sMapPoint* point);
    // The panel names the level under the pointer (or the selected one) and its grade with the
    // best score; the card over the level under the pointer adds its goals.
    void SetPanelTexts(const sMapPoint* point);
    const cMapLevelCard& Card() const { return mCard; }
    void RefreshGrades();
    void UpdateHover();

    std::int32_t State() const { return mState; }
    // The best-score caption and where the cloud's plate under it stands (empty when none shows).
    cLetterCaption& ScoreCaption() { return mCaption; }
    Rect ScorePlate() const;
    const std::vector<sMapPoint>& Points() const { return mPoints; }
    sMapPoint* Hovered() const { return mHovered; }
    sMapPoint* Selected() const { return mSelected; }
    const cSparkleBar& Column() const { return mColumn; }
    const std::u16string& TotalTooltip() const { return mTotalText; }
    const std::u16string& LocalTooltip() const { return mLocalText; }
    bool TotalTooltipHovered() const { return mTotalHovered; }
    bool LocalTooltipHovered() const { return mLocalHovered; }
    std::int32_t BarGrow() const { return mBarGrow; }
    // The dialog the screen opened last: 115 loading, 127 trophies, 135 low rating; 0 none.
    std::int32_t OpenedDialog() const { return mOpenedDialog; }

private:
    static sProfile& MapProfile();
    void StepState();
    void StartCoins();
    void EndCoins();
    void RevealMedal();
    void FinishBar();
    // Ends a reward show still running at once, leaving the profile as the whole show would.
    void EndShow();
    void AddCoinFlyer(std::int32_t i);
    void Burst(FloatPoint at, bool risingRadii);
    void FindMedals();
    void CollectPoints(const sProfile& profile, const cMiscIcon* empty);
    void StartShowing(const sProfile& profile, sMapPoint* current);
    void ShowMedals(std::int32_t rank);
    void OpenLowRatingIfHeldBack();
    std::u16string LevelTitle(const sMapPoint& point) const;
    static std::u16string LevelStatus(const sMapPoint& point, bool withBest);
    static std::vector<std::u16string> LevelGoals(const sMapPoint& point);
    void ShowCard(const sMapPoint* point);
    void DrawTooltip(Graphics& g, FloatPoint anchor, std::int32_t fade, const std::u16string& text, Image* icon) const;
    void DrawSelectedFlag(Graphics& g) const;
    void DrawScoreCloud(Graphics& g) const;
    void DrawRankBar(Graphics& g) const;

    cMapResources mResources;
    std::vector<sMapPoint> mPoints;
    std::int32_t mPointerX = 0;
    std::int32_t mPointerY = 0;
    sMapPoint* mHovered = nullptr;
    sMapPoint* mSelected = nullptr;
    bool mPressed = false;
    std::uint32_t mClock = 0;
    sObj* mLevelName = nullptr;
    sObj* mLevelStatus = nullptr;
    cMapLevelCard mCard;
    std::int32_t mCardFade = 0;
    std::array<sObj*, 4> mMedals{};
    std::array<sObj*, 4> mGrayMedals{};
    std::unique_ptr<cParticleSystem> mParticles;
    std::unique_ptr<cEffectPool> mEffects;
    cParticleEmitter mSelection;
    std::int32_t mState = kInteractive;
    std::uint32_t mCoinDeadline = 0;
    std::vector<FloatPoint> mBorderPoints;
    Image* mBorder = nullptr;
    cLetterCaption mCaption;
    bool mCloudShown = false;
    FloatPoint mCloud;
    std::uint32_t mCloudClock = 0;
    cSparkleBar mColumn;
    bool mTotalHovered = false;
    std::int32_t mTotalFade = 0;
    std::u16string mTotalText;
    bool mLocalHovered = false;
    std::int32_t mLocalFade = 0;
    std::u16string mLocalText;
    std::int32_t mBarGrow = 0;
    sObj* mMedalShown = nullptr;
    std::int32_t mOpenedDialog = 0;
    bool mLowRatingPending = false;
};

} // namespace Orvel
