#pragma once

#include "engine/graphics/IntPoint.h"
#include "game/minigames/CDialogBento.h"
#include "game/minigames/CDialogMini.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

class cShashlikProto;

// A bowl of one ingredient, or a piece of it on the stick (the pieces are never pointed at).
struct cShashlikItem : cBentoPiece {
    enum State : std::int32_t { kStill = 0, kShaking = 1, kLanding = 2, kPlaced = 3 };
    static constexpr std::int32_t kLandingMs = 200;
    static constexpr std::int32_t kShakeMs = 400;

    std::int32_t kind = 0;
    Image* image = nullptr;
    std::int32_t orderPosition = 0; // 1-based place in the order (pieces only)
    std::int32_t savedState = kStill;

    // One 10 ms tick (its timer runs in every state).
    void Step();
};

// The skewer: a thought bubble shows the wanted row of ingredients; each click on a bowl whose
// kind the order still needs puts a piece at that kind's next place. A click on a bowl no longer
// needed, or beside the bowls, is a wrong pick shown for 600 ms. The full stick ends the game;
// the wrong picks decide the result.
class CDialogShashlik : public CDialogMini {
public:
    static constexpr std::int32_t kWrongMs = 600;
    static constexpr std::int32_t kTutorialEvent = 11;

    CDialogShashlik(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                    Widget* parentWidget);

    bool IsGameOver() const override { return mGameState != 0; }
    bool CanShowResults() const override;
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::array<cShashlikItem, 4>& GetBowls() const { return mBowls; }
    const std::vector<std::unique_ptr<cShashlikItem>>& GetPieces() const { return mPieces; }
    const std::vector<std::int32_t>& GetOrder() const { return mOrder; }
    const cShashlikItem* GetHovered() const { return mHovered; }
    bool IsWrongShown() const { return mWrongShown; }
    std::int32_t GetGameState() const { return mGameState; }
    std::int32_t GetWrongPicks() const { return mWrongPicks; }
    // The 1-based order place the next piece of the kind goes to; 0 when the kind is not needed.
    std::int32_t NeededPlace(std::int32_t kind) const;

private:
    void Setup();
    bool IsStickFull() const { return mPieces.size() >= mOrder.size(); }
    void AddPiece(std::int32_t kind, std::int32_t place);
    void DrawItem(const cShashlikItem& item, std::int32_t alpha) const;
    void DrawOrder(std::int32_t alpha) const;

    std::array<cShashlikItem, 4> mBowls{};
    std::vector<std::unique_ptr<cShashlikItem>> mPieces;
    std::vector<std::int32_t> mOrder;
    const cShashlikProto* mProto = nullptr;
    cShashlikItem* mHovered = nullptr;
    IntPoint mWrong;
    bool mWrongShown = false;
    std::int32_t mWrongTimer = 0;
    std::int32_t mGameState = 0;
    std::int32_t mWrongPicks = 0;
};

} // namespace Orvel
