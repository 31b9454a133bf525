/*
 * Reads the sound definitions from an ini file and plays them by name. A name leads to a
 * definition, the definition picks a variant, and the variant supplies the sound id, volume and
 * pan for a new instance.
 */
#include "game/services/SoundBank.h"

#include <array>
#include <string>

#include "engine/app/OrvelAppBase.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "game/services/GameHelpers.h"

namespace Orvel {

std::unique_ptr<SoundBank> gSoundBank;

void SoundBank::LoadFromIni(std::string_view path, const GameSoundIds& sounds) {
    // Destroys the old definitions, so pointers obtained earlier from FindSoundDef are no longer
    // valid.
    mDefinitions.clear();
    std::array<char, 10000> names{};
    // A list that does not fit keeps the names that did.
    (void)ListIniSections(path, names);
    for (const std::string& section : SectionNames(names)) {
        auto definition = std::make_unique<sSoundDef>();
        sSoundDef& read = *definition;
        // Only the owning pointer moves, so the reference stays good and the definition is already
        // in the bank while it is read.
        mDefinitions.push_back(std::move(definition));
        read.ReadWithAlternatives(path, section, *this, sounds);
    }
}

const sSoundDef* SoundBank::FindSoundDef(std::string_view name) const {
    for (const std::unique_ptr<sSoundDef>& definition : mDefinitions) {
        // The search runs in file order, so the earlier of two equal names wins.
        if (definition->mName == name)
            return definition.get();
    }
    return nullptr;
}

void SoundBank::PlayByName(std::string_view name, SoundManager* sounds) const {
    if (name.empty() || sounds == nullptr)
        return;
    const sSoundDef* definition = FindSoundDef(name);
    const sSoundDef* variant = definition == nullptr ? nullptr : definition->PickVariant();
    if (variant == nullptr || variant->mSoundId == sSoundDef::kNoSound)
        return;
    SoundInstance* instance = sounds->CreateInstance(variant->mSoundId);
    if (instance == nullptr)
        return;
    instance->SetVolume(variant->mVol);
    instance->SetPan(variant->InstancePan());
    (void)instance->Play(/*looping=*/false, /*autoRelease=*/true);
}

void SoundBank::PlayByName(std::string_view name) const {
    // Without an application the manager is null, and the call plays nothing.
    PlayByName(name, gAppBase == nullptr ? nullptr : gAppBase->GetSoundManager());
}

void DestroySoundBank() {
    gSoundBank.reset();
}

} // namespace Orvel
