/*
 * Holds each product of the first load in its own pointer until Publish hands it to the game's
 * globals. The Build methods fill the pointers and Publish empties them, so a null pointer means a
 * part not built or already handed over, and Publish passes over it.
 */
#include "game/app/FirstLoad.h"

#include <utility>

#include "game/level/cTutorialImages.h"
#include "game/objects/cParticleTemplate.h"

namespace Orvel {

FirstLoad::FirstLoad() = default;
FirstLoad::~FirstLoad() = default;

void FirstLoad::BuildUpgradeLists() {
    mUpgradeLists = std::make_unique<std::array<cUpgradeList, 4>>(LoadUpgradeLists());
}

void FirstLoad::BuildParticles(std::int32_t particles, std::int32_t emitters) {
    mTemplates = std::make_unique<ParticleTemplateSet>(BuildParticleTemplates());
    mParticles = std::make_unique<CParticleManager>();
    mParticles->Init(particles, emitters);
}

bool FirstLoad::BuildSounds(ResourceManager& resources, std::string_view bankFile) {
    auto ids = std::make_unique<GameSoundIds>();
    // The ids stay in a local until every name has been found, so a failure leaves both mSoundIds
    // and mSoundBank untouched.
    if (!ReadGameSounds(resources, *ids))
        return false;
    mSoundBank = std::make_unique<SoundBank>();
    mSoundBank->LoadFromIni(bankFile, *ids);
    mSoundIds = std::move(ids);
    return true;
}

void FirstLoad::BuildTutorial(std::string_view folder, const cTutorialImages& images) {
    mTutorial = std::make_unique<cTutorial>();
    mTutorial->LoadSteps(folder, images);
}

void FirstLoad::Publish() {
    if (mUpgradeLists) {
        gUpgradeLists = std::move(*mUpgradeLists);
        mUpgradeLists.reset();
    }
    if (mTemplates) {
        PublishParticleTemplates(std::move(*mTemplates));
        mTemplates.reset();
    }
    if (mParticles) {
        gParticleManager = std::move(*mParticles);
        mParticles.reset();
    }
    // The bank's definitions hold the ids they were read with: both become the game's together.
    if (mSoundIds) {
        PublishGameSounds(*mSoundIds);
        mSoundIds.reset();
    }
    // The pointer itself moves here, which leaves the member null; the parts moved by content need
    // an explicit reset.
    if (mSoundBank)
        gSoundBank = std::move(mSoundBank);
    if (mTutorial) {
        gTutorial.TakeSteps(*mTutorial);
        mTutorial.reset();
    }
}

} // namespace Orvel
