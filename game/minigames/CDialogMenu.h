#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/level/cTutorialMenuTarget.h"
#include "game/minigames/CDialogMini.h"

#include <array>
#include <cstdint>

namespace Orvel {

class cMenuProto;
struct cEpisodeFood;

// One food of the menu: its plate's centre and a hit box of the red plate's size times the
// normal scale, centred on it.
struct cMenuItem {
    const cEpisodeFood* food = nullptr;
    std::int32_t index = 0; // the food 0..5
    float x = 0.0f;
    float y = 0.0f;
    bool highlighted = false;
    bool pressed = false;
    float boxX = 0.0f;
    float boxY = 0.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;

    bool Contains(std::int32_t px, std::int32_t py) const;
    FloatPoint BoxCentre() const { return {x + boxX + boxWidth / 2.0f, y + boxY + boxHeight / 2.0f}; }
};

// The order from the menu: the episode's six foods in a column, ready ones first, then those
// being cooked, then the missing ones; the plates show what the kitchen has. Hovering a food
// shows how the customers like it; pressing and releasing on the same food orders it, and the
// food's index is the game's value.
class CDialogMenu : public CDialogMini, public cTutorialMenuTarget {
public:
    static constexpr std::int32_t kFoods = 6;
    static constexpr std::int32_t kReady = 1024;
    static constexpr std::int32_t kTutorialEvent = 4;

    CDialogMenu(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                Widget* parentWidget);

    // Lays the foods out by what the kitchen has now; they keep these places.
    void Show(Widget* ownerScreen) override;
    bool IsGameOver() const override { return mChosen; }
    bool IsFoodReactionLow() const override;
    bool IsPlayable() const override;
    void OnShown() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseUp(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    // The centre of the first food (in food order) that is ready (above 1000), being cooked
    // (1..1000) or missing (0), for the tutorial's pointer; false when there is none.
    bool FindReadyFoodPoint(IntPoint& point) const;
    bool FindCookingFoodPoint(IntPoint& point) const;
    bool FindMissingFoodPoint(IntPoint& point) const;
    bool FindReadyFoodPoint(std::int32_t& x, std::int32_t& y) const override;
    bool FindCookingFoodPoint(std::int32_t& x, std::int32_t& y) const override;
    bool FindMissingFoodPoint(std::int32_t& x, std::int32_t& y) const override;

    const cMenuItem& GetItem(std::int32_t food) const { return mItems.at(static_cast<std::size_t>(food)); }
    const cMenuItem* GetHovered() const { return mHovered; }

private:
    std::int32_t Availability(std::int32_t food) const;
    void LayOut();
    cMenuItem* ItemAt(std::int32_t x, std::int32_t y);
    bool FindFoodPoint(IntPoint& point, std::int32_t low, std::int32_t high) const;
    void DrawItem(const cMenuItem& item, std::int32_t alpha) const;
    void DrawPlate(const cMenuItem& item, FloatPoint centre, float scale, std::int32_t alpha) const;

    const cMenuProto* mProto = nullptr;
    std::array<cMenuItem, kFoods> mItems{};
    cMenuItem* mHovered = nullptr;
    cMenuItem* mPressed = nullptr;
    bool mChosen = false;
};

} // namespace Orvel
