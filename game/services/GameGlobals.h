#pragma once

#include <atomic>
#include <cstdint>

namespace Orvel {

// The game application's process-wide flags and values. Those the loading thread touches
// are atomics; the rest belong to the main thread.

// The player's full-screen and custom-cursor wishes, mirrors of the current profile's bytes.
extern std::uint8_t gFullScreen;
extern std::uint8_t gCustomCursors;
// The 3D flag handed to the screen-mode change.
extern std::uint8_t gUse3D;
// A music track forced by a typed word; -1 follows the episode.
extern std::int32_t gMusicOverride;
// The full-screen fader's alpha, 255 at start so that the first screen fades in from black.
extern std::int32_t gFadeAlpha;
// The slide scene the slide screen plays next.
extern std::int32_t gSlideScene;
// 1 after the last slide scene: the main menu then shows the high scores and clears it.
extern std::int32_t gShowHighScores;
// 0 loading, 1 first load finished, 2 the loading screen offered its continue button.
extern std::atomic<std::int32_t> gStartupStage;
// 1 while a level (or the shop after its load) is in play.
extern std::atomic<std::int32_t> gLevelInPlay;
// 1 while the application is inactive.
extern std::int32_t gFocusLost;
// The pause overlay's counter, 0..kPauseDimFull.
extern std::int32_t gPauseDim;
inline constexpr std::int32_t kPauseDimFull = 1500;

} // namespace Orvel
