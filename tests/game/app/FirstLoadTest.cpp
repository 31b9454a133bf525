#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "FrontFixture.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManager.h"
#include "game/app/FirstLoad.h"
#include "game/level/cTutorial.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/cParticleTemplate.h"
#include "game/services/ResourceId.h"
#include "game/services/SoundBank.h"
#include "game/world/cUpgradeList.h"

namespace Orvel::Test {
namespace {

// The sounds of the game group, each answered with 200 + its place in the id table.
class SoundGroup : public ResourceManager {
public:
    explicit SoundGroup(StandaloneFontHost& host) : ResourceManager(host, host, nullptr) {}
    std::int32_t GetSoundOrThrow(const std::string& id) override {
        return 200 + static_cast<std::int32_t>(GetResourceIdByName(id));
    }
};

// The first load's parts built on a loading thread while the main thread goes on as the loading
// screen and the menus would: it reads and steps the globals each part will replace. What the
// loading thread builds must stay its own until Publish: a part written straight into its global
// is a race ThreadSanitizer reports, and the global changed before Publish fails the test's check.
class FirstLoadThreads : public FrontFixture {
protected:
    FirstLoadThreads() {
        PrepareLevelFiles(0, 0);
        mCanvas.InitEmpty(64, 64);
    }
    ~FirstLoadThreads() override {
        for (cUpgradeList& list : gUpgradeLists)
            list.Clear();
        FreeParticleTemplates();
        gParticleManager.Init(0, 0);
        DestroySoundBank();
        gTutorial.Clear();
    }

    // Runs the build on its own thread; the main thread runs eachStep and what the build carries
    // over to it (the message box of a picture the stand-in data lacks) until the build has ended.
    void BuildWhileMainGoesOn(const std::function<void()>& build, const std::function<void()>& eachStep) {
        std::atomic<bool> done{false};
        std::thread loading([&] {
            build();
            done = true;
        });
        while (!done) {
            Events().Calls().Drain();
            eachStep();
            std::this_thread::yield();
        }
        loading.join();
    }

    std::unique_ptr<FirstLoad> mLoad = std::make_unique<FirstLoad>();
    MemoryImage mCanvas;
};

TEST_F(FirstLoadThreads, TheUpgradeListsAreTheShopsOnlyOncePublished) {
    bool unseen = true;
    BuildWhileMainGoesOn([this] { mLoad->BuildUpgradeLists(); },
                         [&] {
                             // What the shop's rating and labels read.
                             unseen = unseen && gUpgradeLists[0].Places().empty() &&
                                      gUpgradeLists[0].GetRatingStars(nullptr) == 0.0f;
                         });
    EXPECT_TRUE(unseen) << "the upgrade lists changed while the loading thread built them";
    EXPECT_TRUE(gUpgradeLists[0].Places().empty()) << "built, not yet published";
    mLoad->Publish();
    ASSERT_EQ(gUpgradeLists[0].Places().size(), 4u) << "the four places of the sample's first episode";
    for (const cUpgradePlace& place : gUpgradeLists[0].Places()) {
        ASSERT_NE(place.mGroup, nullptr) << place.mName;
        EXPECT_EQ(place.mGroup, gUpgradeLists[0].FindGroup(place.mGroupName)) << "groups kept their addresses";
    }
    ReadCurrentUpgradeLevels();
    EXPECT_EQ(gUpgradeLists[0].Places()[0].mOwner, &gUpgradeLists[0]);
}

TEST_F(FirstLoadThreads, TheParticlesAreTheMenusOnlyOncePublished) {
    gParticleManager.Init(10, 2);
    bool unseen = true;
    BuildWhileMainGoesOn([this] { mLoad->BuildParticles(4000, 300); },
                         [&] {
                             // The menu's effects step and draw the pool and start from the templates.
                             gParticleManager.Update();
                             Graphics g(&mCanvas);
                             gParticleManager.Draw(g);
                             unseen = unseen && gFxSpark == nullptr && gParticleManager.Emitters().size() == 2u;
                         });
    EXPECT_TRUE(unseen) << "the particles changed while the loading thread built them";
    EXPECT_EQ(gFxGlowSpot, nullptr) << "built, not yet published";
    mLoad->Publish();
    ASSERT_NE(gFxSpark, nullptr);
    EXPECT_FLOAT_EQ(gFxSpark->sets[0][3], 180.0f) << "the spark's green channel";
    ASSERT_NE(gFxRocketTrail, nullptr);
    EXPECT_NE(gFxRocketTrail, gFxFireworkSpark) << "one picture, two templates";
    ASSERT_EQ(gParticleManager.Emitters().size(), 300u);
    // The pools moved into the game's manager: its emitters report to it, its particles are free.
    CEmmiter* emitter = gParticleManager.FindFreeEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->mManager, &gParticleManager);
    EXPECT_NE(gParticleManager.FindFreeParticle(), nullptr);
    EXPECT_EQ(gParticleManager.ActiveParticleCount(), 0);
}

TEST_F(FirstLoadThreads, TheSoundIdsAndBankAreTheGamesOnlyOncePublished) {
    StandaloneFontHost host;
    SoundGroup sounds(host);
    const std::int32_t click = SOUND_BTN_CLK;
    bool unseen = true;
    bool built = false;
    BuildWhileMainGoesOn([&] { built = mLoad->BuildSounds(sounds, "data/sound/sound.ini"); },
                         [&] {
                             // A button's click and a level's named sounds.
                             unseen =
                                 unseen && SOUND_BTN_CLK == click && SOUND_WISH_START == 0 && gSoundBank == nullptr;
                         });
    ASSERT_TRUE(built);
    EXPECT_TRUE(unseen) << "the sound ids or the bank changed while the loading thread built them";
    EXPECT_EQ(SOUND_WISH_START, 0) << "built, not yet published";
    EXPECT_EQ(gSoundBank, nullptr);
    mLoad->Publish();
    const std::int32_t wishStart = 200 + static_cast<std::int32_t>(ResourceId::SOUND_WISH_START);
    EXPECT_EQ(SOUND_WISH_START, wishStart);
    EXPECT_EQ(SOUND_BTN_CLK, 200 + static_cast<std::int32_t>(ResourceId::SOUND_BTN_CLK));
    ASSERT_NE(gSoundBank, nullptr);
    EXPECT_EQ(gSoundBank->Definitions().size(), 38u) << "every section of the sample's sound file";
    const sSoundDef* definition = gSoundBank->FindSoundDef("WISH_START");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->mSoundId, wishStart) << "the bank was read with the ids it is published with";
}

TEST_F(FirstLoadThreads, TheTutorialIsTheGamesOnlyOncePublished) {
    gTutorial.Clear();
    bool unseen = true;
    BuildWhileMainGoesOn([this] { mLoad->BuildTutorial(cTutorial::kFolder, cTutorialImages{}); },
                         [&] {
                             // The screens update, draw and ask the tutorial each step.
                             (void)gTutorial.Update();
                             Graphics g(&mCanvas);
                             gTutorial.Draw(g);
                             unseen = unseen && gTutorial.StepCount() == 0u;
                         });
    EXPECT_TRUE(unseen) << "the tutorial changed while the loading thread built it";
    EXPECT_EQ(gTutorial.StepCount(), 0u) << "built, not yet published";
    mLoad->Publish();
    mLoad.reset();
    ASSERT_EQ(gTutorial.StepCount(), 38u) << "every step file of the sample";
    // A step walks its chain through the tutorial holding it now, not the load's, which is gone.
    cTutorialStep& last = *gTutorial.Steps().back();
    last.SetChainShown(CurrentProfile());
    EXPECT_EQ(CurrentProfile()->mTutorialShown[static_cast<std::size_t>(last.mIndex)], 1);
}

} // namespace
} // namespace Orvel::Test
