/*
 * Defines the process-wide flags with their starting values: full screen, custom cursors and 3D
 * on, no forced music, the fader fully black.
 */
#include "game/services/GameGlobals.h"

namespace Orvel {

std::uint8_t gFullScreen = 1;
std::uint8_t gCustomCursors = 1;
std::uint8_t gUse3D = 1;
std::int32_t gMusicOverride = -1;
std::int32_t gFadeAlpha = 255;
std::int32_t gSlideScene = 0;
std::int32_t gShowHighScores = 0;
std::atomic<std::int32_t> gStartupStage{0};
std::atomic<std::int32_t> gLevelInPlay{0};
std::int32_t gFocusLost = 0;
std::int32_t gPauseDim = 0;

} // namespace Orvel
