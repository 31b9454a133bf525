#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/minigames/CDialogMini.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

class cBlenderProto;

// One piece of the blender game: it rests in a column, flies into the blender in 150 ms, and is
// then either accepted (it shrinks into its small picture over 200 ms and stays) or rejected
// (the shaking wrong picture for 400 ms, then gone).
struct cBlenderPiece {
    enum Motion : std::int32_t { kResting = 0, kFlying = 1, kAccepted = 2, kInBlender = 3, kRejected = 4 };
    static constexpr std::int32_t kFlightMs = 150;
    static constexpr std::int32_t kShrinkMs = 200;
    static constexpr std::int32_t kRejectMs = 400;

    std::int32_t fruit = 0;
    FloatPoint position; // the centre
    FloatPoint start;
    bool alive = true;
    bool hovered = false;
    std::int32_t moveTimer = 0;
    FloatPoint target;
    FloatPoint offset;
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t motion = kResting;

    bool HitTest(std::int32_t x, std::int32_t y) const;
};

// The smoothie: pieces lie in two columns beside the blender; a click sends one in. Recipe
// fruit stay, anything else is a miss. When every recipe entry is in, the blender mixes and the
// drink appears; the result follows the misses.
class CDialogBlender : public CDialogMini {
public:
    enum State : std::int32_t { kPlaying = 0, kMixing = 1, kDrink = 2, kDrinkAndResults = 3 };
    static constexpr std::int32_t kStateMs = 200;
    static constexpr std::int32_t kTutorialEvent = 6;

    CDialogBlender(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                   Widget* parentWidget, std::int32_t variant);

    bool IsGameOver() const override { return mOutcome != 0; }
    bool CanShowResults() const override { return mState == kDrinkAndResults; }
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::vector<std::unique_ptr<cBlenderPiece>>& GetPieces() const { return mPieces; }
    const cBlenderPiece* GetHovered() const { return mHovered; }
    std::int32_t GetAdded() const { return mAdded; }
    std::int32_t GetState() const { return mState; }
    std::int32_t GetOutcome() const { return mOutcome; }
    std::int32_t GetMisses() const { return mMisses; }
    // The tutorial argument of the data file (0..3), -1 for none.
    std::int32_t TutorialArgument() const;

private:
    void SetupPieces();
    void AddPiece(std::int32_t fruit, FloatPoint position);
    void UpdatePiece(cBlenderPiece& piece);
    void CheckFruit(cBlenderPiece& piece);
    void DrawPiece(const cBlenderPiece& piece, std::int32_t alpha) const;

    std::int32_t mAdded = 0;
    std::vector<std::unique_ptr<cBlenderPiece>> mPieces;
    const cBlenderProto* mProto = nullptr;
    std::int32_t mState = kPlaying;
    cBlenderPiece* mHovered = nullptr;
    std::int32_t mOutcome = 0;
    std::int32_t mMisses = 0;
    std::int32_t mStateTimer = 0;
};

} // namespace Orvel
