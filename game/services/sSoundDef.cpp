/*
 * Fills one sound definition from its ini section and answers the questions asked when it plays.
 * ReadWithAlternatives gathers the links first, because whether there are any decides in
 * ReadFromIni if the section gets an engine sound id. PickVariant then chooses from those links,
 * and InstancePan converts the stored pan.
 */
#include "game/services/sSoundDef.h"

#include <cmath>

#include "game/objects/GameRandom.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/services/SoundBank.h"

namespace Orvel {

void sSoundDef::ReadWithAlternatives(std::string_view path, std::string_view section, const SoundBank& bank,
                                     const GameSoundIds& sounds) {
    // The first gap ends the list: with link0 and link2 but no link1, only link0 is taken.
    for (std::int32_t link = 0;; ++link) {
        const std::string target = ReadIniString(path, section, "link" + std::to_string(link));
        if (target.empty())
            break;
        // A null result is kept too, so a section whose links all fail to resolve still counts as
        // having alternatives.
        mAlternatives.push_back(bank.FindSoundDef(target));
    }
    ReadFromIni(path, section, !mAlternatives.empty(), sounds);
}

void sSoundDef::ReadFromIni(std::string_view path, std::string_view section, bool hasAlternatives,
                            const GameSoundIds& sounds) {
    mName = section;
    mPan = ReadIniFloat(path, section, "pan");
    mVol = ReadIniFloat(path, section, "vol");
    if (mVol == 0.0f)
        mVol = 1.0f;
    // The default volume must be settled before this: min_vol 0.25 with vol 0 gives 0.25 - 1 =
    // -0.75.
    mMinVol = ReadIniFloat(path, section, "min_vol") - mVol;
    mRadVol = ReadIniFloat(path, section, "rad_vol");
    if (mRadVol == 0.0f)
        mRadVol = 400.0f;
    // Squared after the default is applied, so 400 becomes 160000; mRadPan stays unsquared.
    mRadVol *= mRadVol;
    mRadPan = ReadIniFloat(path, section, "rad_pan");
    if (mRadPan == 0.0f)
        mRadPan = 400.0f;
    mYParam = ReadIniFloat(path, section, "y_param");
    if (hasAlternatives) {
        mSoundId = 0;
        return;
    }
    // A name outside the id table plays nothing instead of reading past it.
    const ResourceId id = GetResourceIdByName("SOUND_" + mName);
    mSoundId = id == ResourceId::NotFound ? kNoSound : sounds[static_cast<std::size_t>(id)];
}

const sSoundDef* sSoundDef::PickVariant() const {
    if (mAlternatives.empty())
        return this;
    const auto count = static_cast<std::int32_t>(mAlternatives.size());
    // Only one step is taken: the chosen section's own alternatives are not followed.
    return mAlternatives[static_cast<std::size_t>(RandomBelow(count))];
}

std::int32_t sSoundDef::InstancePan() const {
    // For example 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so 38.
    return static_cast<std::int32_t>(std::lrintf(mPan * 100.0f));
}

} // namespace Orvel
