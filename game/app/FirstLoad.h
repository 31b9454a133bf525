#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "game/level/cTutorial.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/ParticleTemplates.h"
#include "game/services/ResourceId.h"
#include "game/services/SoundBank.h"
#include "game/world/cUpgradeList.h"

namespace Orvel {

class ResourceManager;
struct cTutorialImages;

// What the first load builds for the game's globals: the upgrade lists, the particle templates
// and the emitter pools, the engine sounds' ids and the sound bank, the tutorial. The loading
// thread builds each part here, where no other thread looks; the main thread publishes them all
// when it takes the finished load, so the screens never see a half-built one.
class FirstLoad {
public:
    FirstLoad();
    ~FirstLoad();
    FirstLoad(const FirstLoad&) = delete;
    FirstLoad& operator=(const FirstLoad&) = delete;

    // Loading thread.
    void BuildUpgradeLists();
    // The templates from the resource table's pictures (their group is loaded), and pools sized so.
    void BuildParticles(std::int32_t particles, std::int32_t emitters);
    // The ids of the loaded sound group, then the bank read with them; false (and no bank) at the
    // first sound name the manager lacks.
    [[nodiscard]] bool BuildSounds(ResourceManager& resources, std::string_view bankFile);
    void BuildTutorial(std::string_view folder, const cTutorialImages& images);

    // Main thread, once the load has finished: what was built becomes the game's (gUpgradeLists,
    // the gFx templates, gParticleManager, the SOUND_ ids, gSoundBank, gTutorial). Parts not built
    // leave their globals as they are; a second call publishes nothing.
    void Publish();

private:
    std::unique_ptr<std::array<cUpgradeList, 4>> mUpgradeLists;
    std::unique_ptr<ParticleTemplateSet> mTemplates;
    std::unique_ptr<CParticleManager> mParticles;
    std::unique_ptr<GameSoundIds> mSoundIds;
    std::unique_ptr<SoundBank> mSoundBank;
    std::unique_ptr<cTutorial> mTutorial;
};

} // namespace Orvel
