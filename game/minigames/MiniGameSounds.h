#pragma once

#include <string_view>

namespace Orvel {

// The minigames' sounds, played by name through the game's sound bank.
inline constexpr std::string_view kSoundAction = "MINIGAME_ACTION";
inline constexpr std::string_view kSoundPhase = "MINIGAME_PHASE";
inline constexpr std::string_view kSoundComplete = "MINIGAME_COMPLETE";
inline constexpr std::string_view kSoundFail = "MINIGAME_FAIL";

// Nothing before the sound bank is loaded.
void PlayMiniGameSound(std::string_view name);

} // namespace Orvel
