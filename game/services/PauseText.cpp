/*
 * Draws the pause text centred on the game screen, fading with gPauseDim; below 1 it draws
 * nothing.
 */
#include "game/services/PauseText.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "game/objects/TextTable.h"
#include "game/services/GameGlobals.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"

namespace Orvel {

void DrawPauseText(Graphics& g) {
    if (gPauseDim < 1)
        return;
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    g.SetFont(FONT_STAGE);
    // Alpha grows with gPauseDim in integer steps: 750 gives 127, and 1500 gives 255.
    g.SetColor(Color(255, 255, 255, gPauseDim * 255 / 1500));
    g.WriteString(GetText("txtPause"), kGameScreenWidth / 2, kGameScreenHeight / 2, -1, 0);
    g.SetColorizeImages(false);
}

} // namespace Orvel
