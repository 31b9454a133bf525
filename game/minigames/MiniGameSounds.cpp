/*
 * Plays a minigame sound by name, or nothing while gSoundBank is unset.
 */
#include "game/minigames/MiniGameSounds.h"

#include "game/services/SoundBank.h"

namespace Orvel {

void PlayMiniGameSound(std::string_view name) {
    if (gSoundBank)
        gSoundBank->PlayByName(name);
}

} // namespace Orvel
