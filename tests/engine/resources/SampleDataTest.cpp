#include "ResourceTestHost.h"
#include "engine/files/PakInterface.h"
#include "engine/fonts/ImageFont.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceManagerException.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace Orvel::Test {
namespace {

// Slots as the sound manager keeps them, filled only when the sound's file can be opened
// (loose or from a pak) under one of the names the sound manager tries.
class FileCheckingSoundManager : public SoundManager {
public:
    SlotSoundManager slots;

    bool IsReady() override { return true; }
    std::int32_t LoadSoundFile(const std::string&) override { return -1; }
    bool LoadSoundIntoSlot(std::int32_t id, const std::string& fileName) override {
        PakFileHandle* file = gPakInterface->OpenFile(fileName + ".wav", "rb");
        if (file == nullptr)
            return false;
        gPakInterface->CloseFile(file);
        return slots.LoadSoundIntoSlot(id, fileName);
    }
    void ReleaseSound(std::int32_t id) override { slots.ReleaseSound(id); }
    void SetSfxVolume(double) override {}
    bool SetSoundVolume(std::int32_t id, double volume) override { return slots.SetSoundVolume(id, volume); }
    bool SetSoundPan(std::int32_t id, std::int32_t pan) override { return slots.SetSoundPan(id, pan); }
    SoundInstance* CreateInstance(std::int32_t) override { return nullptr; }
    void ReleaseAllSounds() override { slots.ReleaseAllSounds(); }
    void ReleaseAllInstances() override {}
    double GetMixerVolume() override { return 1.0; }
    void SetMixerVolume(double) override {}
    void ReservedHook() override {}
    void SetCooperativeWindow(Platform::Window*, bool) override {}
    void StopAllInstances() override {}
    std::int32_t FindFreeSoundId() override { return slots.FindFreeSoundId(); }
    std::int32_t CountLoadedSounds() override { return slots.CountLoadedSounds(); }
};

const char* const kFonts[] = {"FONT_GENERAL", "FONT_TITLE", "FONT_BUTTON",  "FONT_DIALOG",
                              "FONT_SCORE",   "FONT_TIP",   "FONT_CAPTION", "FONT_SMALL"};

// The sample data set as the tools made it (the end-to-end run names the folders); the
// manifest is read from the working directory, as the game reads it.
class SampleData : public ::testing::Test {
protected:
    ResourceTestHost host;
    FileCheckingSoundManager sounds;
    ResourceManager manager{host, host, &sounds};
    std::filesystem::path startFolder = std::filesystem::current_path();
    std::unique_ptr<TempFolder> empty;

    ~SampleData() override { std::filesystem::current_path(startFolder); }

    static const char* Setting(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    }

    bool EnterLoose() {
        const char* folder = Setting("ORVEL_SAMPLE_LOOSE");
        if (folder == nullptr)
            return false;
        std::filesystem::current_path(folder);
        return true;
    }

    // A folder without loose files, so that everything comes from the pak.
    bool EnterPak() {
        const char* pak = Setting("ORVEL_SAMPLE_PAK");
        if (pak == nullptr)
            return false;
        EXPECT_TRUE(gPakInterface->AddPakFile(pak));
        empty = std::make_unique<TempFolder>();
        std::filesystem::current_path(empty->Path());
        return true;
    }

    void ReadManifestAndLoadFonts() {
        ASSERT_TRUE(manager.LoadManifestFile("data/data.xml")) << manager.GetErrorText();
        ASSERT_EQ(manager.FindGroupList("Loading")->size(), 8u);
        ASSERT_TRUE(manager.LoadGroup("Loading")) << manager.GetErrorText();
        std::set<Font*> fonts;
        for (const char* id : kFonts) {
            Font* font = manager.GetFontOrThrow(id);
            EXPECT_GT(font->GetStringWidth(u"Cafe"), 0) << id;
            fonts.insert(font);
        }
        EXPECT_EQ(fonts.size(), 8u); // each "!ref:" is a font of its own
        auto* title = dynamic_cast<ImageFont*>(manager.GetFontOrThrow("FONT_TITLE"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetTags(), std::vector<std::u16string>{u"TITLE"});
    }

    // Loads "Game" on a loading thread, step by step, while this thread keeps using the
    // fonts and looking "Game" up; then checks what was loaded. The load waits, once begun, for
    // a whole round of lookups, so that one round at least falls inside it however the two
    // threads are scheduled.
    void LoadGameWhileLookingUp() {
        std::atomic<bool> begun{false};
        std::atomic<bool> lookedUpDuring{false};
        std::atomic<bool> done{false};
        std::atomic<int> steps{0};
        std::thread loading([&] {
            manager.BeginGroupLoad("Game");
            begun.store(true);
            while (!lookedUpDuring.load())
                std::this_thread::yield();
            while (manager.LoadGroupStep())
                ++steps;
            done.store(true);
        });
        int lookupsDuring = 0;
        while (!done.load()) {
            const bool during = begun.load();
            for (const char* id : kFonts)
                static_cast<void>(manager.GetFontOrThrow(id)->GetStringWidth(u"Loading"));
            static_cast<void>(manager.FindImage("IMAGE_TILES"));
            static_cast<void>(manager.FindSound("SOUND_CLICK"));
            EXPECT_THROW(static_cast<void>(manager.GetImageOrThrow("IMAGE_NONE")), ResourceManagerException);
            if (during) {
                ++lookupsDuring;
                lookedUpDuring.store(true);
            }
        }
        loading.join();
        // Failed lookups during the load did not stop it (one after its end is recorded).
        EXPECT_EQ(steps.load(), 6); // four images and two sounds; the program-made image is skipped
        EXPECT_GT(lookupsDuring, 0);
        CheckGame();
    }

    void LoadGameWhole() {
        ASSERT_TRUE(manager.LoadGroup("Game")) << manager.GetErrorText();
        CheckGame();
    }

    void CheckGame() {
        struct Case {
            const char* id;
            std::int32_t width;
            std::int32_t height;
            std::int32_t rows;
            std::int32_t cols;
        };
        const Case cases[] = {{"IMAGE_BACKGROUND", 320, 240, 1, 1},
                              {"IMAGE_BUTTONS", 288, 32, 1, 3},
                              {"IMAGE_SPARKLE", 64, 16, 1, 4},
                              {"IMAGE_TILES", 64, 64, 2, 2}};
        for (const Case& c : cases) {
            MemoryImage* image = manager.GetImageOrThrow(c.id).GetMemoryImage();
            ASSERT_NE(image, nullptr) << c.id;
            EXPECT_EQ(image->GetWidth(), c.width) << c.id;
            EXPECT_EQ(image->GetHeight(), c.height) << c.id;
            EXPECT_EQ(image->mCelRows, c.rows) << c.id;
            EXPECT_EQ(image->mCelColumns, c.cols) << c.id;
        }
        // Alpha from the alpha picture and from the one-cel grid: clear corners, solid middles.
        MemoryImage* sparkle = manager.GetImageOrThrow("IMAGE_SPARKLE").GetMemoryImage();
        EXPECT_EQ(sparkle->GetPixels()[0] >> 24, 0u);
        EXPECT_GT(sparkle->GetPixels()[8 * 64 + 8] >> 24, 200u);
        ASSERT_NE(sparkle->mCelAnimation, nullptr);
        EXPECT_EQ(sparkle->mCelAnimation->mFrameCount, 4);
        MemoryImage* tiles = manager.GetImageOrThrow("IMAGE_TILES").GetMemoryImage();
        for (const int at : {0, 32, 32 * 64, 63 * 64 + 63})
            EXPECT_EQ(tiles->GetPixels()[at] >> 24, 0u) << at;
        for (const int at : {16 * 64 + 16, 48 * 64 + 48})
            EXPECT_EQ(tiles->GetPixels()[at] >> 24, 255u) << at;
        const std::int32_t click = manager.GetSoundOrThrow("SOUND_CLICK");
        EXPECT_DOUBLE_EQ(sounds.slots.slots.at(static_cast<std::size_t>(click)).volume, 0.8);
        EXPECT_GE(manager.GetSoundOrThrow("SOUND_MENU"), 0);
        EXPECT_EQ(manager.CountGroupSounds("Game"), 2);
        EXPECT_EQ(manager.FindImage("IMAGE_SCREEN").GetImage(), nullptr);
    }
};

TEST_F(SampleData, LoadsWholeFromLooseFiles) {
    if (!EnterLoose())
        GTEST_SKIP() << "run by the end-to-end sample data test";
    ReadManifestAndLoadFonts();
    LoadGameWhole();
}

TEST_F(SampleData, LoadsStepwiseFromLooseFilesWhileLookingUp) {
    if (!EnterLoose())
        GTEST_SKIP() << "run by the end-to-end sample data test";
    ReadManifestAndLoadFonts();
    LoadGameWhileLookingUp();
}

// The pak tests come last: the process keeps a pak once it is added.
TEST_F(SampleData, LoadsWholeFromPak) {
    if (!EnterPak())
        GTEST_SKIP() << "run by the end-to-end sample data test";
    ReadManifestAndLoadFonts();
    LoadGameWhole();
}

TEST_F(SampleData, LoadsStepwiseFromPakWhileLookingUp) {
    if (!EnterPak())
        GTEST_SKIP() << "run by the end-to-end sample data test";
    ReadManifestAndLoadFonts();
    LoadGameWhileLookingUp();
}

} // namespace
} // namespace Orvel::Test
