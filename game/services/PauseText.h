#pragma once

namespace Orvel {

class Graphics;

// The pause text over the level and the minigames while gPauseDim is up.
void DrawPauseText(Graphics& g);

} // namespace Orvel
