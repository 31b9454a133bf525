#pragma once

#include "engine/graphics/IntPoint.h"
#include "game/minigames/CDialogMini.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Orvel {

class cOrigamiProto;
struct cOrigamiStep;

// One glowing point of a step: a hit makes it vanish in 250 ms, a spoiled step drops it in 600 ms.
struct cOrigamiPoint {
    enum State : std::int32_t { kIdle = 0, kHit = 1, kDropped = 2 };
    static constexpr std::uint32_t kHitMs = 250;
    static constexpr std::uint32_t kDropMs = 600;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t boxX = 0; // of the box's top-left corner from the centre
    std::int32_t boxY = 0;
    std::int32_t boxWidth = 0;
    std::int32_t boxHeight = 0;
    bool highlighted = false;
    bool alive = true;
    std::uint32_t timer = 0;
    std::int32_t state = kIdle;

    // The right edge is outside the box, the bottom edge inside.
    bool HitTest(std::int32_t mx, std::int32_t my) const;
};

// A figure made in steps (origami, dumplings, carving: the data decides which): every point of a
// step is clicked, then the next picture follows; a click beside the points spoils the step,
// which then counts for nothing. The last step is the finished figure.
class CDialogOrigami : public CDialogMini {
public:
    enum Phase : std::int32_t { kPlaying = 0, kWrongSign = 1, kStepChange = 2, kFinishedFigure = 3 };
    static constexpr std::int32_t kWrongSignEndMs = 600;
    static constexpr std::int32_t kStepChangeMs = 300;
    static constexpr std::int32_t kResultsAfterMs = 1000;

    // The prototype's name is the wish's: "mini_origami0".."2", "mini_pelmen0", "mini_carver0".
    CDialogOrigami(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                   Widget* parentWidget, std::string_view protoName);

    bool IsGameOver() const override;
    bool CanShowResults() const override { return mPhaseTimer > kResultsAfterMs; }
    bool IsPlayable() const override;
    void AdvanceStepMarker() override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const cOrigamiProto* GetProto() const { return mProto; }
    const std::vector<std::unique_ptr<cOrigamiPoint>>& GetPoints() const { return mPoints; }
    const cOrigamiPoint* GetHovered() const { return mHovered; }
    std::int32_t GetStepIndex() const { return mStepIndex; }
    std::int32_t GetPhase() const { return mPhase; }
    std::int32_t GetPhaseTimer() const { return mPhaseTimer; }
    std::int32_t GetWrongPresses() const { return mWrongPresses; }
    std::int32_t GetStepsDone() const { return mStepsDone; }
    bool ArePressesLocked() const { return mPressesLocked; }
    IntPoint GetBack() const { return mBack; }
    // The tutorial event and its argument the game offers when shown; event 0 for none.
    std::pair<std::int32_t, std::int32_t> TutorialEvent() const;

private:
    std::int32_t LastStep() const;
    void CreatePoints();
    void UpdatePoints();
    void DropRemainingPoints();
    void StartNextStep();
    void DrawStep(const cOrigamiStep* step, std::int32_t alpha) const;
    void DrawPoint(const cOrigamiPoint& point, std::int32_t alpha) const;
    void DrawFinishedFigure(std::int32_t alpha) const;

    std::vector<std::unique_ptr<cOrigamiPoint>> mPoints;
    const cOrigamiProto* mProto = nullptr;
    cOrigamiPoint* mHovered = nullptr;
    std::int32_t mStepIndex = 0;
    const cOrigamiStep* mCurrentStep = nullptr;
    const cOrigamiStep* mPreviousStep = nullptr;
    std::int32_t mPhase = kPlaying;
    IntPoint mBack;
    bool mHasBack = false;
    std::int32_t mPhaseTimer = 0;
    std::int32_t mWrongPresses = 0;
    std::int32_t mStepsDone = 0;
    bool mStepSpoiled = false;
    bool mPressesLocked = false;
    IntPoint mWrong;
};

} // namespace Orvel
