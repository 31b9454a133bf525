#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/display/ScreenBackdrop.h"
#include "game/app/cMenuHero.h"
#include "game/objects/cEffectPool.h"
#include "game/services/CBaseMenu.h"

namespace Orvel {

class MemoryImage;

// The title screen: its layout with the greeting of the current player, the menu figure, a
// background glow started once a second, the emitter particles and an optional corner logo
// that opens the game's web page. Its buttons lead to the game, the options, the quit
// question, the players, the high scores and the trophies. It asks for a first player's
// name by itself, and enters and shows the player's score after the closing scene.
class CMainMenu : public CBaseMenu {
public:
    static constexpr std::int32_t kEffectCount = 15;
    static constexpr std::int32_t kEffectInterval = 1000;
    static constexpr std::int32_t kLogoRight = 974;
    static constexpr std::int32_t kLogoBottom = 718;
    static constexpr const char* kLogoHoverFile = "fsdata\\logo_a.png";
    static constexpr const char* kLogoFile = "fsdata\\logo_na.png";
    static constexpr const char* kWebsiteFile = "website.url";

    explicit CMainMenu(std::string_view layoutName);
    ~CMainMenu() override;

    // The greeting shows the current player's name; the menu's animation runs again.
    void RefreshWelcome();

    void OnAttached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnButtonClick(std::string name) override;

    bool IsDialogOpen() const { return mDialogOpen != 0; }
    const cMenuHero& Hero() const { return mHero; }
    std::int32_t EffectCountdown() const { return mEffectCountdown; }

private:
    void InvalidateUpdated() override;
    void MarkMoving();
    void DrawLayout(Graphics& g);
    void LoadLogo();
    void StartBackgroundEffect();
    bool InLogo(std::int32_t x, std::int32_t y) const;
    void ShowDialog(class CBaseDialog* dialog);

    std::uint8_t mDialogOpen = 0;
    std::u16string mWelcomeTemplate;
    cMenuHero mHero;
    cEffectPool mEffects;
    std::int32_t mEffectCountdown = 0;
    std::unique_ptr<MemoryImage> mLogo;
    std::unique_ptr<MemoryImage> mLogoHoverImage;
    std::uint8_t mLogoPresent = 0;
    std::int32_t mLogoLeft = 0;
    std::int32_t mLogoTop = 0;
    std::int32_t mLogoRight = 0;
    std::int32_t mLogoBottom = 0;
    std::uint8_t mLogoHover = 0;
    bool mMarkingDue = false;        // the update asked to mark what changed
    bool mMovedSinceMarking = false; // the figure, glows and particles ran since the last marking
    // The figure and the glows at the last invalidation.
    cMenuHero::Look mHeroLast;
    Rect mGlowsLast;
    // The layout's picture while it stands still, put back under the figure and the glows.
    ScreenBackdrop mBackdrop;
    bool mBackdropRefused = false; // the screen's pixels could not be reached: draw as before
};

} // namespace Orvel
