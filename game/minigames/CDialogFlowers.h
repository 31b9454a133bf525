#pragma once

#include "game/minigames/CDialogMini.h"

#include <cstdint>
#include <vector>

namespace Orvel {

class cFlowersProto;

// One flower in the display: it grows and brightens while pointed at; picked it pulses for
// 500 ms, rejected it trembles red for 500 ms.
struct cFlower {
    enum State : std::int32_t { kIdle = 0, kPulsing = 1, kPicked = 2, kTrembling = 3, kRejected = 4 };
    static constexpr std::int32_t kReactionMs = 500;

    std::int32_t x = 0; // the centre
    std::int32_t y = 0;
    std::int32_t offsetX = 0; // the top-left corner from the centre
    std::int32_t offsetY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool hovered = false;
    std::int32_t kind = 0;
    Image* image = nullptr;
    std::int32_t state = kIdle;
    std::int32_t timer = 0;

    // The bottom row of the picture still counts.
    bool Contains(std::int32_t px, std::int32_t py) const;
};

// The flower stand: the kinds are shuffled over the display's places and the close-up of the
// wanted one is shown in the customer's box. One click on the flower last pointed at decides:
// the wanted kind wins, any other loses.
class CDialogFlowers : public CDialogMini {
public:
    enum Outcome : std::int32_t { kLost = -1, kUndecided = 0, kWon = 1 };
    static constexpr std::int32_t kTutorialEvent = 9;

    CDialogFlowers(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                   Widget* parentWidget);

    bool IsGameOver() const override { return mOutcome != kUndecided; }
    bool CanShowResults() const override;
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::vector<cFlower>& GetFlowers() const { return mFlowers; }
    const cFlower* GetHovered() const { return mHovered; }
    std::int32_t GetWanted() const { return mWanted; }
    std::int32_t GetOutcome() const { return mOutcome; }

private:
    void Setup();
    void DrawFlower(const cFlower& flower, std::int32_t alpha) const;

    std::vector<cFlower> mFlowers;
    const cFlowersProto* mProto = nullptr;
    cFlower* mHovered = nullptr;
    std::int32_t mWanted = 0;
    std::int32_t mOutcome = kUndecided;
};

} // namespace Orvel
