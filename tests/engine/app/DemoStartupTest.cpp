#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/DemoRecorder.h"
#include "engine/common/AppDataFolder.h"
#include "support/TestApp.h"

namespace Orvel::Test {

namespace {

class DemoStartupTest : public AppFixture {
protected:
    std::filesystem::path DataFolder() { return Environment().folders.DataFolder("OrvelTest"); }
    static void Touch(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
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
    auto app = MakeApp("-recnum=2");
    app->InitializeApplication();
    EXPECT_TRUE(app->IsRecording());
    EXPECT_NE(dynamic_cast<DemoRecorder*>(app->GetDemoSync()), nullptr);
    EXPECT_EQ(app->GetDemoFileName(), AppDataFolderPath() + "orvelapp3.dmo");
    EXPECT_FALSE(std::filesystem::exists(data / "orvelapp1.dmo"));
    EXPECT_TRUE(std::filesystem::exists(data / "orvelapp2.dmo"));
    EXPECT_TRUE(std::filesystem::exists(stray));
    std::filesystem::remove(stray);
}

TEST_F(DemoStartupTest, PlaynumPlaysFromTheDataFolderAndRefusesAMissingFile) {
    const std::filesystem::path data = DataFolder();
    Touch(data / "orvelapp4.dmo");
    Touch(data / "orvelapp5.dmo");
    auto app = MakeApp("-playnum=2");
    EXPECT_THROW(app->InitializeApplication(), ExitCalled) << "the file holds no demo";
    EXPECT_EQ(app->GetDemoFileName(), AppDataFolderPath() + "orvelapp4.dmo");
}

TEST_F(DemoStartupTest, RecordingIsWrittenAtTheEndAndPlaysBackItsSeed) {
    std::string path;
    {
        auto app = MakeApp("-record");
        app->InitializeApplication();
        path = app->GetDemoFileName();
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

} // namespace

} // namespace Orvel::Test
