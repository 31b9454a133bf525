/*
 * Shows the numbered advertising pictures through the shared splash sequence and then switches to
 * the intro splash.
 */
#include "game/app/cAdSplash.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/services/GameScreen.h"

namespace Orvel {

cAdSplash::cAdSplash(std::string_view layoutName) : cSplashSequence(layoutName, "fsdata\\splash%d.jpg", 2000, 1000) {
    // Set before the first load, because the sequence starts at the highest number.
    mNextNumber = FindHighestNumber();
    mCurrentImage = LoadNextImage();
}

void cAdSplash::SequenceDone() {
    if (gGameApp != nullptr)
        gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::IntroSplash),
                           static_cast<std::int32_t>(ScreenSlot::AdSplash));
}

void cAdSplash::Draw(Graphics& g) {
    CBaseMenu::Draw(g);
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetColor(Color(0, 0, 0, 255));
    // The black ground makes each picture fade in from black and out to it.
    g.FillRect(0, 0, kGameScreenWidth, kGameScreenHeight);
    if (mCurrentImage) {
        g.SetColor(Color(255, 255, 255, ImageAlpha()));
        g.DrawImageStretched(mCurrentImage.get(), 0, 0, kGameScreenWidth, kGameScreenHeight);
    }
    // Switched off again so that later drawing is not tinted by the colour left here.
    g.SetColorizeImages(false);
}

} // namespace Orvel
