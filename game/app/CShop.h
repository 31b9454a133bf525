#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/level/cLevelStart.h"
#include "game/services/CBaseMenu.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/cFlyManager.h"
#include "game/world/cUpgradeImages.h"

class cParticleSystem;

namespace Orvel {

class cScene;
class cUpgradeList;
class cUpgradePlace;

// The shop's clock in ms: 0 when the main thread takes a built shop, +10 every shop update.
extern std::int32_t gShopClock;

// Where the cafe's rating stars stand and the bought stars fly to.
inline constexpr float kStarRowX = 512.0f;
inline constexpr float kStarRowY = 686.0f;

// The shop before every level: the current episode's cafe with its upgrades, a price label on
// every place that offers a further level, a preview of it while the pointer rests there, the
// buy dialog on a click, and the cafe's rating stars. Built on the loading thread (construction
// and Build: only its own objects are written there), taken over by the main thread once loading
// has finished (TakeOver) and used there from then on.
class CShop : public CBaseMenu, public cFlyManager {
public:
    explicit CShop(std::string_view layoutName);
    ~CShop() override;

    // Loading thread: the episode (the published one when it fits, else its own), the episode scene
    // with the upgrade list's levels applied, the coming level's customer kinds. The list's levels
    // are read from the profile by the main thread before the job starts.
    void Build(const cLevelStart& start);
    // Main thread: publishes the episode and kinds the shop was built with, and reads what the
    // profile says now (money, tips, the location button).
    void TakeOver();
    // Build and TakeOver at once on a scene loaded elsewhere (the shop owns it from now on), for
    // the current profile.
    void SetupWithScene(std::unique_ptr<cScene> scene);

    void Update() override;
    void Draw(Graphics& g) override;
    void OnChar(char16_t ch) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnButtonClick(std::string name) override;
    void OnFlyArrived(cFlyObject& flyer) override;

    // The buy dialog's confirmation: pays level k of the place and shows it.
    void Buy(cUpgradePlace& place, std::int32_t k);
    void UpdateHover(std::int32_t x, std::int32_t y);
    // After the buy dialog: the place under the pointer now is hovered, its tip shown anew
    // once the pointer rests.
    void HoverAtPointer();
    void SetBuyTexts(const cUpgradePlace& place, std::int32_t k, std::uint32_t flags);
    void OpenBuyDialog(cUpgradePlace& place, std::int32_t k, std::uint32_t flags);
    void RefreshRating();
    void UpdateMoneyText();

    cScene* Scene() const { return mScene.get(); }
    cUpgradeList& List() const;
    cUpgradePlace* Hovered() const { return mHovered; }
    bool TipShown() const { return mTipShown; }
    float ViewBlend() const { return mViewBlend; }
    // Lit while the pointer rests on the star row: 0..250.
    std::int32_t StarPlateGlow() const { return mStarPlateGlow; }
    float RatingStars() const { return mRatingStars; }
    float ShownStars() const;
    std::int32_t StarValue() const { return mStarValue; }
    std::int32_t StarProgress() const { return mStarProgress; }
    bool StarsFlying() const { return mStarsFlying != 0; }
    std::int32_t StarsArrived() const { return mStarsArrived; }
    const std::u16string& NameText() const { return mNameText; }
    const std::u16string& MessageText() const { return mMessageText; }
    const std::u16string& PriceText() const { return mPriceText; }
    std::int32_t TipRating() const { return mTipRating; }
    sObj* LocationButton() const { return mLocationButton; }
    bool LocationView() const { return mLocationView; }
    // The dialog the shop opened last (107 buy, 115 loading, 117 level start, 127 trophy); 0 none.
    std::int32_t OpenedDialog() const { return mOpenedDialog; }
    // The cook budget handed to the level-start dialog by "btnPlay".
    std::int32_t StartBudget() const { return mStartBudget; }
    void SetImages(const cUpgradeImages& images) { mImages = images; }

private:
    void PrepareScene(std::unique_ptr<cScene> scene);
    void DropHover();
    void ReportOpening();
    void ApplyLocationButton();
    void StepRest();
    void StepViewBlend();
    void Recommend();
    void StartLevel();
    void GrantEpisodeTrophy();
    void DrawStarRow(Graphics& g, float stars) const;
    void DrawStarPanel(Graphics& g) const;
    void DrawTip(Graphics& g) const;
    void DrawRankBar(Graphics& g) const;

    std::unique_ptr<cScene> mScene;
    std::int32_t mEpisode = 0;
    std::int32_t mComingLevel = 0;
    std::shared_ptr<cProtoMap> mComingKinds;
    cUpgradeImages mImages;
    float mViewBlend = 0.0f;
    std::int32_t mPointerX = 512;
    std::int32_t mPointerY = 512;
    std::int32_t mPreviousX = 0;
    std::int32_t mPreviousY = 0;
    std::int32_t mRest = 0;
    cUpgradePlace* mHovered = nullptr;
    sObj* mMoneyText = nullptr;
    sObj* mLocationButton = nullptr;
    bool mTipShown = false;
    std::u16string mPriceText;
    std::u16string mNameText;
    std::u16string mMessageText;
    std::u16string mPriceLabel;
    std::int32_t mTipRating = 0;
    bool mLocationHovered = false;
    bool mLocationView = false;
    bool mWaitingForFade = true;
    float mRatingStars = 0.0f;
    float mPreviousStars = 0.0f;
    std::int32_t mStarsToFly = 0;
    std::int32_t mStarsArrived = 0;
    std::int32_t mStarValue = 0;
    std::int32_t mStarProgress = 0;
    std::unique_ptr<cParticleSystem> mParticles;
    std::int32_t mStarsFlying = 0;
    bool mStarRowHovered = false;
    std::int32_t mStarPlateGlow = 0;
    std::int32_t mOpenedDialog = 0;
    std::int32_t mStartBudget = 0;
    bool mTutorialPending = false;
};

// The refusal message for a place: no further level, no money, no location, a needed place.
std::u16string GetBuyMessage(const cUpgradePlace& place, std::uint32_t flags);
// "DATA\IMAGES\SHOP\ICON\<name>.tga" from the image cache; null when it cannot be loaded.
Image* LoadShopIcon(std::string_view name);

} // namespace Orvel
