/*
 * Starts whole applications with the demo options and checks which file each one picks, when that
 * file is written and what a replay leaves behind. The tests lay out files in the data folder,
 * hand MakeApp a command line and call InitializeApplication. A recording is on disk once its
 * application has been destroyed, so tests that need one make it in an inner block and create the
 * player after that block.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/DemoRecorder.h"
#include "engine/app/RegistryAccess.h"
#include "engine/common/AppDataFolder.h"
#include "engine/common/StringHelpers.h"
#include "support/TestApp.h"

namespace Orvel::Test {

namespace {

class DemoStartupTest : public AppFixture {
protected:
    // Has to be the folder the application itself uses, or the start under test would not see the
    // files laid out here.
    std::filesystem::path DataFolder() { return Environment().folders.DataFolder("OrvelTest"); }
    static void Touch(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // when Touch returns.
        std::ofstream(path) << "x";
    }
};

TEST_F(DemoStartupTest, RecnumScansAndPrunesTheDataFolderNotTheCurrentOne) {
    const std::filesystem::path data = DataFolder();
    Touch(data / "orvelapp1.dmo");
    Touch(data / "orvelapp2.dmo");
    // A numbered file in the current folder is neither counted nor deleted.
    const std::filesystem::path stray = std::filesystem::current_path() / "orvelapp9.dmo";
    Touch(stray);
    // With 1 and 2 in the folder the new recording gets number 3, and a limit of two that counts
    // the new file leaves room for 2 but not for 1.
    auto app = MakeApp("-recnum=2");
    app->InitializeApplication();
    EXPECT_TRUE(app->IsRecording());
    EXPECT_NE(dynamic_cast<DemoRecorder*>(app->GetDemoSync()), nullptr);
    EXPECT_EQ(app->GetDemoFileName(), AppDataFolderPath() + "orvelapp3.dmo");
    EXPECT_FALSE(std::filesystem::exists(data / "orvelapp1.dmo"));
    EXPECT_TRUE(std::filesystem::exists(data / "orvelapp2.dmo"));
    EXPECT_TRUE(std::filesystem::exists(stray));
    // The stray lies outside the data folder and is removed by hand. The checks above are EXPECT,
    // which does not leave the test on a failure, so this line is still reached.
    std::filesystem::remove(stray);
}

TEST_F(DemoStartupTest, PlaynumPlaysFromTheDataFolderAndRefusesAMissingFile) {
    const std::filesystem::path data = DataFolder();
    Touch(data / "orvelapp4.dmo");
    Touch(data / "orvelapp5.dmo");
    // The number is not a file's own: with 4 and 5 there, 2 picks orvelapp4.dmo, the second from
    // the newest.
    auto app = MakeApp("-playnum=2");
    try {
        // The file is found but holds a single x, so reading it as a demo fails and the start ends
        // with the fatal exit code.
        app->InitializeApplication();
        ADD_FAILURE() << "the file holds no demo";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.code, OrvelAppBase::kFatalErrorExitCode);
    }
    // The name is set before the file is read, so it can still be checked after the failed start.
    EXPECT_EQ(app->GetDemoFileName(), AppDataFolderPath() + "orvelapp4.dmo");
}

TEST_F(DemoStartupTest, RecordingIsWrittenAtTheEndAndPlaysBackItsSeed) {
    std::string path;
    {
        auto app = MakeApp("-record");
        app->InitializeApplication();
        path = app->GetDemoFileName();
        // Moves the clock after the start, so a seed taken at the end of the recording would be
        // 123456 and not the 100000 expected below.
        Clock().SetTick(123456);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    auto player = MakeApp("-play");
    player->InitializeApplication();
    auto* recorder = static_cast<DemoRecorder*>(player->GetDemoSync());
    ASSERT_TRUE(recorder->IsPlaying());
    EXPECT_EQ(recorder->GetFile().seed, 100000u) << "the tick count of the recorded start";
    EXPECT_TRUE(player->IsWindowedWish());
}

// A replay is no run of its own: the stored in-progress mark is left as the replay found it,
// so the next start does not believe the last run broke off.
TEST_F(DemoStartupTest, AReplayLeavesTheInProgressMarkAsItFoundIt) {
    // Both marks are tried: a replay that cleared the mark would pass with 0, and one that set it
    // would pass with 1.
    for (const std::int32_t found : {0, 1}) {
        {
            auto app = MakeApp("-record");
            app->GetRegistry().SetKeyName("OrvelTest");
            app->InitializeApplication();
        }
        auto player = MakeApp("-play");
        RegistryAccess& registry = player->GetRegistry();
        registry.SetKeyName("OrvelTest");
        ASSERT_TRUE(registry.WriteNumber("InProgress", found));
        player->InitializeApplication();
        ASSERT_TRUE(player->IsPlaying());
        // The end of the player is part of the test, since the mark has to survive that as well as
        // the start.
        player.reset();
        // Not initialised on purpose: the start of an ordinary run sets the mark to 1 itself.
        auto next = MakeApp();
        next->GetRegistry().SetKeyName("OrvelTest");
        std::int32_t mark = -1;
        ASSERT_TRUE(next->GetRegistry().ReadNumber("InProgress", mark));
        EXPECT_EQ(mark, found);
    }
}

// A playback in a home without settings leaves none behind: it once left a file holding an empty
// key, its in-progress mark written and taken back, and that file stood in for the defaults.
TEST_F(DemoStartupTest, APlaybackInAnEmptyHomeLeavesNoSettingsFile) {
    const std::filesystem::path settings = Environment().folders.ConfigFolder("OrvelTest") / RegistryAccess::kFileName;
    {
        auto app = MakeApp("-record");
        app->GetRegistry().SetKeyName("OrvelTest");
        app->InitializeApplication();
    }
    ASSERT_TRUE(std::filesystem::exists(settings));
    // The recording run has written settings of its own; removing them empties the home while the
    // demo stays.
    std::filesystem::remove(settings);
    auto player = MakeApp("-play");
    player->GetRegistry().SetKeyName("OrvelTest");
    player->InitializeApplication();
    ASSERT_TRUE(player->IsPlaying());
    player.reset();
    EXPECT_FALSE(std::filesystem::exists(settings));
}

TEST_F(DemoStartupTest, UnwritableDemoFileIsSaidAtStartAndTheRunGoesOn) {
    // A folder where the file should go: it can never be written.
    std::filesystem::create_directories(DataFolder() / "orvelapp.dmo");
    auto app = MakeApp("-record");
    app->InitializeApplication();
    EXPECT_TRUE(app->IsRecording()) << "the run goes on";
    const auto shown = Boxes().Log();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"Demo recording");
    EXPECT_NE(NarrowString(shown[0].text).find(app->GetDemoFileName()), std::string::npos);
}

TEST_F(DemoStartupTest, WritableDemoFileIsCheckedWithoutLeavingOrChangingAFile) {
    const std::filesystem::path path = DataFolder() / "orvelapp.dmo";
    {
        auto app = MakeApp("-record");
        app->InitializeApplication();
        EXPECT_FALSE(std::filesystem::exists(path)) << "the check leaves no file behind";
    }
    // Replaces the first run's recording with five bytes, the length the last check compares
    // against.
    std::ofstream(path) << "older";
    {
        auto app = MakeApp("-record");
        app->InitializeApplication();
        // Declared after app, so the stream is closed before app is destroyed and writes its
        // recording to the same path.
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "older") << "the check changes no file";
    }
    EXPECT_TRUE(Boxes().Log().empty());
    EXPECT_GT(std::filesystem::file_size(path), 5u) << "the recording replaced the older file at the end";
}

TEST_F(DemoStartupTest, SeedPassesThroughWhenNeitherRecordingNorPlaying) {
    auto app = MakeApp();
    app->InitializeApplication();
    EXPECT_EQ(app->RecordOrReplaySeed(77u), 77u);
    EXPECT_EQ(app->RecordOrReplaySeed(0xFFFFFFFFu), 0xFFFFFFFFu);
}

} // namespace

} // namespace Orvel::Test
