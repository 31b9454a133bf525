#pragma once

#include <cstdint>
#include <string>

#include "game/services/ResourceId.h"
#include <string_view>
#include <vector>

namespace Orvel {

class SoundBank;

// One named sound of the sound bank: a section of "data\sound\sound.ini" with its volume and
// pan, and either an engine sound (named "SOUND_" + the section name) or alternative sections
// one of which is picked each time it plays.
struct sSoundDef {
    // The sound id of a section that names no engine sound: it plays nothing.
    static constexpr std::int32_t kNoSound = -1;

    std::string mName;
    float mPan = 0.0f; // hundredths of the full pan range, -100 left .. 100 right
    float mVol = 1.0f;
    float mMinVol = 0.0f;      // stored as min_vol - vol
    float mRadVol = 160000.0f; // stored squared
    float mRadPan = 400.0f;
    float mYParam = 0.0f;
    std::int32_t mSoundId = 0;
    // Sections read before this one; null for a link to a later or absent section.
    std::vector<const sSoundDef*> mAlternatives;

    // Reads link0, link1, ... up to the first empty one (each resolved in the bank as it is
    // so far), then the values; the engine sound's id comes from the given ids.
    void ReadWithAlternatives(std::string_view path, std::string_view section, const SoundBank& bank,
                              const GameSoundIds& sounds);
    void ReadFromIni(std::string_view path, std::string_view section, bool hasAlternatives, const GameSoundIds& sounds);
    // Itself without alternatives; otherwise one of them drawn from the game's generator
    // (may be null).
    const sSoundDef* PickVariant() const;
    // The instance pan: pan x 100 in single precision, nearest, halves to even.
    std::int32_t InstancePan() const;
};

} // namespace Orvel
