#pragma once

#include "engine/graphics/IntPoint.h"
#include "game/minigames/CDialogBento.h"
#include "game/minigames/CDialogMini.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

class cPanProto;
struct cPanFilling;

// One filling of the store row: a bento piece that also lands on the pancake and shakes when
// it is the wrong pick.
struct cPanItem : cBentoPiece {
    enum State : std::int32_t { kWaiting = 0, kFlyingIn = 1, kLanding = 2, kOnPancake = 3, kShaking = 4 };
    static constexpr std::int32_t kFlightMs = 150;
    static constexpr std::int32_t kLandingMs = 200;
    static constexpr std::int32_t kShakeMs = 500;

    const cPanFilling* filling = nullptr;

    // One 10 ms tick of its motion (its timer runs in every state).
    void Step();
};

// The pancake: fillings lie around it at equal angles with one place empty; the player clicks
// the filling of the empty place in the store row below. Every other click is a wrong pick; the
// first right one ends the game, and the wrong picks before it decide the result.
class CDialogPan : public CDialogMini {
public:
    enum Phase : std::int32_t {
        kChoosing = 0,
        kWrongPick = 1,
        kFlying = 2,
        kPlacedPause = 3,
        kSwelling = 4,
        kFinalPause = 5,
        kResults = 6
    };
    static constexpr std::int32_t kChosenCount = 4;
    static constexpr std::int32_t kWrongMs = 500;
    static constexpr std::int32_t kPauseMs = 500;
    static constexpr std::int32_t kFinalPauseMs = 300;
    static constexpr std::int32_t kTutorialEvent = 5;

    CDialogPan(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
               Widget* parentWidget);

    bool IsGameOver() const override { return mGameState != 0; }
    bool CanShowResults() const override { return mPhase == kResults; }
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::vector<std::unique_ptr<cPanItem>>& GetItems() const { return mItems; }
    const std::vector<const cPanFilling*>& GetChosen() const { return mChosen; }
    std::int32_t GetWantedIndex() const { return mWanted; }
    float GetStartAngle() const { return mStartAngle; }
    const cPanItem* GetHovered() const { return mHovered; }
    std::int32_t GetPhase() const { return mPhase; }
    std::int32_t GetGameState() const { return mGameState; }
    std::int32_t GetWrongPicks() const { return mWrongPicks; }
    // Place i on the pancake's circle.
    FloatPoint PlaceAt(std::int32_t i) const;

private:
    void Setup();
    void StepPhase();
    void DrawPancake(std::int32_t alpha) const;
    void DrawItem(const cPanItem& item, std::int32_t alpha) const;

    std::vector<std::unique_ptr<cPanItem>> mItems;
    const cPanProto* mProto = nullptr;
    std::int32_t mPhase = kChoosing;
    std::vector<const cPanFilling*> mChosen;
    std::int32_t mWanted = 0;
    float mStartAngle = 0.0f;
    cPanItem* mHovered = nullptr;
    cPanItem* mPlaced = nullptr;
    std::int32_t mGameState = 0;
    std::int32_t mWrongPicks = 0;
    std::int32_t mPhaseTimer = 0;
    IntPoint mWrong;
};

} // namespace Orvel
