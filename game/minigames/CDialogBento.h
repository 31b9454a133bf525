#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/minigames/CDialogMini.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

class cBentoProto;
struct cBentoItem;

// One food piece of the bento game: it rests on the mat, flies into a compartment in 150 ms and
// stays there.
struct cBentoPiece {
    enum Motion : std::int32_t { kResting = 0, kFlying = 1, kPlaced = 2 };
    static constexpr std::int32_t kFlightMs = 150;

    const cBentoItem* item = nullptr;
    FloatPoint position; // the centre
    FloatPoint target;
    FloatPoint start;
    std::int32_t moveTimer = 0;
    FloatPoint offset; // of the top-left corner from the centre
    float width = 0.0f;
    float height = 0.0f;
    bool hovered = false;
    std::int32_t motion = kResting;

    void Init(const cBentoItem& kind);
    // The box of a picture's cel size, centred on the piece; resting, not hovered.
    void InitBox(const Image* image);
    bool HitTest(std::int32_t x, std::int32_t y) const;
    void MoveTo(FloatPoint point);
    void Update();
};

// The bento box: the compartment to fill next pulses; a piece of its shape flies into it, a
// piece of another shape is a miss shown for half a second. Filled, the box decides the result
// by the misses.
class CDialogBento : public CDialogMini {
public:
    enum State : std::int32_t { kPlaying = 0, kShowingMiss = 1, kFilled = 2 };
    static constexpr std::int32_t kMissMs = 500;
    static constexpr std::int32_t kTutorialEvent = 17;
    // The next compartment's pulse: how far it swells either way, and the brightest its glow
    // (an added grey) gets at the swell's peak.
    static constexpr float kPulseSwell = 0.15f;
    static constexpr float kPulseGlow = 150.0f;

    CDialogBento(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                 Widget* parentWidget, std::int32_t variant);

    bool IsGameOver() const override { return mOutcome != 0; }
    bool CanShowResults() const override { return mState == kFilled; }
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::vector<std::unique_ptr<cBentoPiece>>& GetPieces() const { return mPieces; }
    const cBentoPiece* GetHovered() const { return mHovered; }
    std::int32_t GetState() const { return mState; }
    std::int32_t GetOutcome() const { return mOutcome; }
    std::int32_t GetMisses() const { return mMisses; }
    std::int32_t GetFilled() const { return mFilled; }
    // The centre of a compartment.
    FloatPoint FieldCentre(std::size_t field) const;

    const cBentoProto* GetProto() const { return mProto; }

private:
    void SetupPieces();
    std::size_t FieldCount() const;
    void Finish();
    void DrawNextField(std::int32_t alpha);
    void DrawPiece(const cBentoPiece& piece, std::int32_t alpha) const;

    std::vector<std::unique_ptr<cBentoPiece>> mPieces;
    const cBentoProto* mProto = nullptr;
    std::int32_t mState = kPlaying;
    cBentoPiece* mHovered = nullptr;
    std::int32_t mOutcome = 0;
    std::int32_t mMisses = 0;
    std::int32_t mTimer = 0;
    IntPoint mMissPoint;
    std::int32_t mFilled = 0;
};

} // namespace Orvel
