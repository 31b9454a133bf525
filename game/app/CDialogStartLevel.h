#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Rect.h"
#include "game/app/CustomerPortrait.h"
#include "game/app/FoodButton.h"
#include "game/services/CBaseDialog.h"
#include "game/world/ProtoRegistry.h"

class sObjText;

namespace Orvel {

class cTask;

// Shown before a level: the goals, the customer kinds that will come (with their mood toward
// the hovered food), the cafe's stars, and the kitchen plan - the cook's portions spread over
// the episode's six foods (gFoodPlan). Opened from the shop before the level loads, or by the
// running level at its start.
class CDialogStartLevel : public CBaseDialog {
public:
    static constexpr std::size_t kFoods = 6;
    static constexpr std::int32_t kPulsePeriod = 500;
    static constexpr std::int32_t kGoalsX = 30;
    static constexpr std::int32_t kGoalsWidth = 450;
    // The goal rows stand from here down under the title (the kitchen plan's tips cover the
    // title), and the goals' hint follows the last row: one or two goals leave no gap above them.
    static constexpr std::int32_t kGoalsTop = 250;
    static constexpr std::int32_t kGoalRowStep = 100;
    static constexpr std::int32_t kHintGap = 10;

    CDialogStartLevel(std::string_view layoutName, std::int32_t dialogId, bool inLevel, std::int32_t portions,
                      std::int32_t cafeStars);

    void Update() override;
    void Draw(Graphics& g) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnButtonClick(std::string name) override;
    void OnButtonAction(std::string name) override;

    // The cook-star text, the count texts and which buttons are enabled follow the plan.
    void RefreshPortions();

    std::int32_t PortionsLeft() const { return mPortionsLeft; }
    const std::array<FoodButton, kFoods>& FoodButtons() const { return mFoodButtons; }
    const std::array<FoodButton, kFoods>& PortionButtons() const { return mPortionButtons; }
    const std::vector<CustomerPortrait>& Portraits() const { return mPortraits; }
    const std::vector<std::string>& Kinds() const { return mKinds; }
    const FoodButton* HoveredButton() const { return mHovered; }
    // The column the goals take: a row of kGoalRowStep per goal from kGoalsTop down.
    Rect GoalsArea() const;
    static Rect GoalsAreaFor(std::int32_t rows);
    // The top of the goals' hint under that many rows.
    static std::int32_t HintTopFor(std::int32_t rows);
    // Where the portraits' bottom-left corners stand for that many customer kinds.
    static std::span<const FloatPoint> PortraitPlaces(std::size_t kinds);

private:
    void PlacePortraits();
    void PlaceHint();
    void UpdateHover(FloatPoint point);
    FoodButton* FindButtonAt(FloatPoint point);
    CustomerPortrait* FindPortraitAt(FloatPoint point);
    void DrawPortraits(Graphics& g, std::int32_t a);
    void DrawCafeStars(Graphics& g) const;
    void DrawGoals(Graphics& g, std::int32_t a);
    bool InLevelWithGame() const;

    std::array<FoodButton, kFoods> mPortionButtons{};
    std::array<FoodButton, kFoods> mFoodButtons{};
    std::vector<CustomerPortrait> mPortraits;
    std::vector<std::string> mKinds;
    // The kinds' prototypes (the published ones when they are all there).
    std::shared_ptr<cProtoMap> mKindProtos;
    cTask* mTask = nullptr;
    sObjText* mCookStar = nullptr;
    std::uint8_t mPressed = 0;
    FoodButton* mHovered = nullptr;
    CustomerPortrait* mHoveredPortrait = nullptr;
    std::uint32_t mClock = 0;
    std::uint8_t mInLevel = 0;
    std::int32_t mPortionsTotal = 0;
    std::int32_t mPortionsLeft = 0;
    std::int32_t mCafeStars = 0;
};

} // namespace Orvel
