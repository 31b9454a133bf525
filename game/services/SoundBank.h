#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/services/sSoundDef.h"

namespace Orvel {

class SoundManager;

// The game's named sounds, one per section of "data\sound\sound.ini", in file order. The first
// load builds one on the loading thread; the main thread publishes it as gSoundBank.
class SoundBank {
public:
    // Lists the sections (the names that fit 10000 bytes) and reads each in file order, with the
    // engine sounds' ids from `sounds`; an unreadable file gives an empty bank.
    void LoadFromIni(std::string_view path, const GameSoundIds& sounds);
    // The first definition of exactly that name, or null.
    const sSoundDef* FindSoundDef(std::string_view name) const;
    // Plays a variant of the named sound once with its volume and pan; silence for an empty
    // or unknown name, a null variant, a section without a sound or a full instance pool.
    void PlayByName(std::string_view name, SoundManager* sounds) const;
    // The same through the application's sound manager.
    void PlayByName(std::string_view name) const;

    const std::vector<std::unique_ptr<sSoundDef>>& Definitions() const { return mDefinitions; }

private:
    std::vector<std::unique_ptr<sSoundDef>> mDefinitions;
};

// The game's sound bank (main thread), from the end of the first load to the application's end.
extern std::unique_ptr<SoundBank> gSoundBank;

void DestroySoundBank();

} // namespace Orvel
