#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/services/sSoundDef.h"

namespace Orvel {

class SoundManager;

// The game's named sounds, one per section of "data\sound\sound.ini", in file order. Built
// once on the loading thread and read by the main thread afterwards.
class SoundBank {
public:
    // Lists the sections (the names that fit 10000 bytes) and reads each in file order; an
    // unreadable file gives an empty bank.
    void LoadFromIni(std::string_view path);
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

// The game's sound bank, from the loading thread's first load to the application's end.
extern std::unique_ptr<SoundBank> gSoundBank;

void CreateSoundBank(std::string_view path);
void DestroySoundBank();

} // namespace Orvel
