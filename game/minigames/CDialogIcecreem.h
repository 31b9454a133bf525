#pragma once

#include "game/minigames/CDialogMini.h"

#include <array>
#include <cstdint>

namespace Orvel {

class MemoryImage;
class cIcecreemProto;

// One cone of the ice-cream game: highlighted while the arrow stands in its flavour's zone; the
// pressed one's scoop fades in over 250 ms.
struct cIcecreemSlot {
    enum State : std::int32_t { kIdle = 0, kScooping = 1, kScooped = 2 };
    static constexpr std::int32_t kScoopMs = 250;

    std::int32_t flavour = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool highlighted = false;
    bool pressed = false;
    std::int32_t timer = 0;
    std::int32_t state = kIdle;
};

// The ice-cream stand: an arrow swings under a bar of four flavour zones and highlights the cone
// of the zone it is in; one press anywhere stops it, and the game is won when that cone's
// flavour is the one in the customer's thought cloud. The portraits follow the arrow.
class CDialogIcecreem : public CDialogMini {
public:
    enum GameState : std::int32_t { kLost = -1, kRunning = 0, kWon = 1 };
    static constexpr std::int32_t kTutorialEvent = 10;

    CDialogIcecreem(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                    Widget* parentWidget);

    // The arrow's distance from the bar's left edge at time t of a swing of the period, for a bar
    // of the width: it starts in the middle and first moves right.
    static float ArrowPosition(std::int32_t t, std::int32_t period, std::int32_t barWidth);
    // The flavour of the first zone (in flavour order) that ends right of the arrow; green when none does.
    static std::int32_t FlavourAt(const cIcecreemProto& proto, float arrow);

    // The portraits are drawn over the game picture, by RenderGame.
    void DrawCustomers(Graphics& /*g*/) override {}
    bool IsGameOver() const override { return mState != kRunning; }
    bool CanShowResults() const override { return CurrentSlot().state == cIcecreemSlot::kScooped; }
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;

    std::int32_t GetTarget() const { return mTarget; }
    std::int32_t GetState() const { return mState; }
    std::int32_t GetArrowTime() const { return mArrowTime; }
    std::int32_t GetCurrentFlavour() const { return CurrentSlot().flavour; }
    const cIcecreemSlot& GetSlot(std::int32_t flavour) const { return mSlots.at(static_cast<std::size_t>(flavour)); }

private:
    const cIcecreemSlot& CurrentSlot() const { return mSlots[mCurrent]; }
    void DrawSlot(const cIcecreemSlot& slot, std::int32_t alpha) const;
    void DrawWishAndBar(Graphics& g) const;

    const cIcecreemProto* mProto = nullptr;
    std::array<cIcecreemSlot, 4> mSlots{};
    std::size_t mCurrent = 0;
    std::int32_t mTarget = 0;
    std::int32_t mState = kRunning;
    std::int32_t mArrowTime = 0;
    MemoryImage* mCharBack = nullptr;
};

} // namespace Orvel
