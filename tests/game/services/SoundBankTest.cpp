/*
 * Tests how sound definitions are read from an ini file and played through a fake sound manager
 * that records each instance. Load writes the text to a file and has the bank parse it with the
 * sound ids published at that moment, so a test must set its id variables first. Definitions are
 * then found by name and either played once through the bank or held as a loop by a
 * SoundLoopHandle. Sections with links choose among other definitions with the game's random
 * generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/objects/GameRandom.h"
#include "game/objects/IniReader.h"
#include "game/services/ResourceId.h"
#include "game/services/SoundBank.h"
#include "game/services/SoundLoopHandle.h"
#include "support/FakeSoundManager.h"
#include "support/TempFolder.h"

namespace Orvel {
namespace {

class SoundBankFile : public ::testing::Test {
protected:
    SoundBankFile() {
        // The sound variables are set directly, without a resource manager; Load passes them to
        // the bank through PublishedGameSounds, and each section finds its id by its name without
        // the SOUND_ prefix.
        SOUND_BTN_CLK = 12;
        SOUND_WISH_START = 13;
        SOUND_CAT_HAPPY = 14;
    }
    ~SoundBankFile() override {
        UnbindResourceIds();
        IniFileFreeCache();
    }
    void Load(const std::string& text) {
        // Each call rewrites the same file name, so what was cached for it must go first, or a
        // second Load in one test could see the earlier text.
        IniFileFreeCache();
        bank.LoadFromIni(folder.Write("sound.ini", text).string(), PublishedGameSounds());
    }

    Orvel::Test::TempFolder folder;
    Orvel::Test::FakeSoundManager sounds;
    SoundBank bank;
};

TEST_F(SoundBankFile, DefaultsAndConversions) {
    Load("[BTN_CLK]\n"
         "[WISH_START]\nvol=0.5\npan=-0.5\nmin_vol=0.2\nrad_vol=10\nrad_pan=7\ny_param=3\n"
         "[CAT_HAPPY]\nvol=0\n");
    ASSERT_EQ(bank.Definitions().size(), 3u);
    struct Case {
        const char* name;
        float vol, pan, minVol, radVol, radPan, yParam;
        std::int32_t soundId;
    };
    // Two values are not stored as written: min_vol becomes its difference from vol (0.2 - 0.5 =
    // -0.3) and rad_vol is squared (10 gives 100, and the default 160000 is 400 squared). rad_pan
    // is kept as it is.
    const Case cases[] = {
        {"BTN_CLK", 1.0f, 0.0f, -1.0f, 160000.0f, 400.0f, 0.0f, 12},
        {"WISH_START", 0.5f, -0.5f, 0.2f - 0.5f, 100.0f, 7.0f, 3.0f, 13},
        {"CAT_HAPPY", 1.0f, 0.0f, -1.0f, 160000.0f, 400.0f, 0.0f, 14}, // vol=0 plays at full volume
    };
    for (const Case& c : cases) {
        const sSoundDef* def = bank.FindSoundDef(c.name);
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_FLOAT_EQ(def->mVol, c.vol) << c.name;
        EXPECT_FLOAT_EQ(def->mPan, c.pan) << c.name;
        EXPECT_FLOAT_EQ(def->mMinVol, c.minVol) << c.name;
        EXPECT_FLOAT_EQ(def->mRadVol, c.radVol) << c.name;
        EXPECT_FLOAT_EQ(def->mRadPan, c.radPan) << c.name;
        EXPECT_FLOAT_EQ(def->mYParam, c.yParam) << c.name;
        EXPECT_EQ(def->mSoundId, c.soundId) << c.name;
    }
}

TEST_F(SoundBankFile, PlayingByName) {
    Load("[WISH_START]\nvol=0.25\npan=-0.5\n[GENERAL]\n[NO_SUCH_SOUND]\n");
    bank.PlayByName("WISH_START", &sounds);
    ASSERT_EQ(sounds.instances.size(), 1u);
    EXPECT_EQ(sounds.instanceIds[0], 13);
    EXPECT_DOUBLE_EQ(sounds.instances[0]->volume, 0.25);
    // The instance takes its pan in hundredths, so -0.5 becomes -50.
    EXPECT_EQ(sounds.instances[0]->pan, -50);
    EXPECT_TRUE(sounds.instances[0]->played);
    EXPECT_FALSE(sounds.instances[0]->looping);
    // Nobody keeps a pointer to a sound played by name, so the instance has to release itself.
    EXPECT_TRUE(sounds.instances[0]->autoRelease);
    // Names outside the id table (a font's, none at all), unknown and empty names: silence.
    for (const char* name : {"GENERAL", "NO_SUCH_SOUND", "MISSING", ""})
        bank.PlayByName(name, &sounds);
    EXPECT_EQ(sounds.instances.size(), 1u);
    // The section exists but its name has no sound id, so it is found and marked as having no
    // sound, unlike a name without a section, which gives no definition.
    EXPECT_EQ(bank.FindSoundDef("NO_SUCH_SOUND")->mSoundId, sSoundDef::kNoSound);
}

TEST_F(SoundBankFile, PanRoundsHalvesToEven) {
    struct Case {
        const char* pan;
        std::int32_t played;
    };
    // Both middle cases land on a half: 0.125 gives 12.5 and goes down to 12, 0.375 gives 37.5 and
    // goes up to 38, the even neighbour each time.
    for (const Case c : {Case{"-0.5", -50}, Case{"0.125", 12}, Case{"0.375", 38}, Case{"1", 100}}) {
        Load(std::string("[BTN_CLK]\npan=") + c.pan + "\n");
        EXPECT_EQ(bank.FindSoundDef("BTN_CLK")->InstancePan(), c.played) << c.pan;
    }
}

TEST_F(SoundBankFile, AlternativesAreEarlierSections) {
    Load("[BTN_CLK]\nvol=0.5\n[WISH_START]\n[PUT_ITEM]\nlink0=BTN_CLK\nlink1=WISH_START\nlink2=LATER\n[LATER]\n"
         "[ONLY_LATER]\nlink0=ABSENT\n");
    const sSoundDef* put = bank.FindSoundDef("PUT_ITEM");
    ASSERT_NE(put, nullptr);
    ASSERT_EQ(put->mAlternatives.size(), 3u);
    EXPECT_EQ(put->mAlternatives[0], bank.FindSoundDef("BTN_CLK"));
    EXPECT_EQ(put->mAlternatives[1], bank.FindSoundDef("WISH_START"));
    EXPECT_EQ(put->mAlternatives[2], nullptr); // a later section is not found yet
    EXPECT_EQ(put->mSoundId, 0);

    // The generator's output picks: n x ((seed >> 16) & 0x7FFF) / 32768.
    struct Case {
        std::int32_t seed;
        const sSoundDef* picked;
    };
    // With three alternatives 3 * 0x7FFF / 32768 is just under 3 and truncates to 2, the highest
    // index, which is the unresolved link.
    const std::uint32_t topSeed = 0xF01BF641u; // the next step gives 0x7FFF0000
    const Case cases[] = {
        {static_cast<std::int32_t>(topSeed), nullptr}, // 0x7FFF picks index 2
    };
    for (const Case& c : cases) {
        // Picking advances the global seed, so it is set again right before each pick whose result
        // is checked.
        gRandomSeed = c.seed;
        EXPECT_EQ(put->PickVariant(), c.picked);
    }
    // Over many plays both earlier sections sound and the later one stays silent.
    gRandomSeed = 1;
    std::vector<int> counts(3, 0);
    for (int i = 0; i < 300; ++i) {
        const sSoundDef* picked = put->PickVariant();
        // Index 2 counts the silent picks, because the unresolved link comes back as nullptr. An
        // even spread gives about 100 of the 300 to each, so the bound of 50 leaves wide room.
        ++counts[picked == nullptr ? 2 : (picked == bank.FindSoundDef("BTN_CLK") ? 0 : 1)];
    }
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], 50);
    EXPECT_GT(counts[2], 50);

    // This seed makes PUT_ITEM pick its unresolved link. ONLY_LATER has no other alternative, so
    // it is silent whatever the generator gives.
    gRandomSeed = static_cast<std::int32_t>(topSeed);
    bank.PlayByName("PUT_ITEM", &sounds);
    bank.PlayByName("ONLY_LATER", &sounds);
    EXPECT_TRUE(sounds.instances.empty());
}

TEST_F(SoundBankFile, LoopHandleHoldsOneInstance) {
    // Set before Load, which hands the bank the ids as they are at that moment.
    SOUND_COOK_WORK = 21;
    Load("[COOK_WORK]\nvol=0.3\npan=0.5\n");
    SoundLoopHandle loop;
    loop.Assign("COOK_WORK", &bank);
    ASSERT_NE(loop.Definition(), nullptr);
    loop.Start(&sounds);
    // The second start finds an instance already held and creates no other.
    loop.Start(&sounds);
    ASSERT_EQ(sounds.instances.size(), 1u);
    EXPECT_EQ(sounds.instanceIds[0], 21);
    EXPECT_TRUE(sounds.instances[0]->looping);
    // The handle releases its instance itself in Stop, so the instance must not do so on its own.
    EXPECT_FALSE(sounds.instances[0]->autoRelease);
    // The slot's own volume and pan: the definition's are not applied.
    EXPECT_DOUBLE_EQ(sounds.instances[0]->volume, 1.0);
    EXPECT_EQ(sounds.instances[0]->pan, 0);
    loop.Stop(&sounds);
    EXPECT_TRUE(sounds.instances[0]->released);
    EXPECT_EQ(loop.Instance(), nullptr);
    // Stop cleared the held instance, so this start asks the manager for a new one, the second in
    // the list.
    loop.Start(&sounds);
    EXPECT_EQ(sounds.instances.size(), 2u);
    // Without a sound manager nothing happens; an empty name clears the definition.
    loop.Stop(nullptr);
    // Without a manager, Stop leaves the instance in the handle and does not forget it.
    EXPECT_NE(loop.Instance(), nullptr);
    loop.Assign("", &bank);
    EXPECT_EQ(loop.Definition(), nullptr);
    loop.Assign("UNKNOWN", &bank);
    EXPECT_EQ(loop.Definition(), nullptr);
}

} // namespace
} // namespace Orvel
