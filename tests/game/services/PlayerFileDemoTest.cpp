#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/services/PlayerFile.h"
#include "support/FakeDemoSync.h"
#include "support/TempFolder.h"

namespace Orvel::Test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file under the folder with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? TempFolder::Read(entry) : "/";
    return files;
}

// What a run learns from its player file: the same calls in the recording and in the replay.
struct FileRun {
    std::optional<std::vector<std::uint8_t>> read;
    bool existed = false;
    std::optional<fs::path> keptAs;
    bool saved = false;
    std::string error;
    friend bool operator==(const FileRun&, const FileRun&) = default;
};

FileRun RunWithFile(const fs::path& path, DemoSync& demo) {
    const PlayerFile file(path, &demo);
    FileRun run;
    run.read = file.ReadWhole();
    run.existed = file.Exists();
    run.keptAs = file.KeepAside();
    run.saved = file.Replace(Bytes("the new save"));
    run.error = file.LastError();
    return run;
}

struct ReplayCase {
    const char* name;
    // The recording's folder before it runs, and the replay's (what the player left there since).
    std::function<void(const fs::path& folder)> recordedFolder;
    std::function<void(const fs::path& folder)> replayFolder;
    // The path of the file under the folder.
    const char* file;
};

class PlayerFileReplay : public ::testing::TestWithParam<ReplayCase> {
protected:
    TempFolder mFolder;
};

// A replay learns what the recording learnt from the file, whatever the file holds now, and
// leaves it as it is: no read, no save, no copy kept aside.
TEST_P(PlayerFileReplay, TakesTheRecordedAnswersAndLeavesTheFolderAlone) {
    const ReplayCase& c = GetParam();
    const fs::path recorded = mFolder.Path() / "recorded";
    const fs::path replayed = mFolder.Path() / "replayed";
    fs::create_directories(recorded);
    fs::create_directories(replayed);
    c.recordedFolder(recorded);
    c.replayFolder(replayed);

    FakeDemoSync demo;
    demo.recording = true;
    const FileRun recording = RunWithFile(recorded / c.file, demo);
    ASSERT_FALSE(demo.log.empty());

    demo.recording = false;
    demo.playing = true;
    demo.ReplayLog();
    const std::map<std::string, std::string> before = Snapshot(replayed);
    const FileRun replay = RunWithFile(replayed / c.file, demo);
    EXPECT_EQ(replay, recording);
    EXPECT_TRUE(demo.script.empty()) << "every recorded answer is taken, in order";
    EXPECT_EQ(Snapshot(replayed), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerFileReplay,
    ::testing::Values(
        ReplayCase{"FileChangedSince",
                   [](const fs::path& folder) { WriteFile(folder / "profile.dat", "the recorded save"); },
                   [](const fs::path& folder) { WriteFile(folder / "profile.dat", "a later save"); }, "profile.dat"},
        ReplayCase{"FileMadeSince", [](const fs::path&) {},
                   [](const fs::path& folder) { WriteFile(folder / "profile.dat", "a later save"); }, "profile.dat"},
        ReplayCase{"FileGoneSince",
                   [](const fs::path& folder) { WriteFile(folder / "highscore.dat", "recorded scores"); },
                   [](const fs::path&) {}, "highscore.dat"},
        // The recording could not save (a file stands where its folder would be); the replay's
        // folder could be written, and still the save fails as it did, with the recorded reason.
        ReplayCase{"SaveFailedThen", [](const fs::path& folder) { WriteFile(folder / "blocked", "a file"); },
                   [](const fs::path& folder) { fs::create_directories(folder / "blocked"); }, "blocked/profile.dat"}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

TEST(PlayerFileReplayClosed, AfterTheUserEndedAReplayNothingIsReadOrWritten) {
    TempFolder folder;
    WriteFile(folder.Path() / "profile.dat", "a save");
    FakeDemoSync demo;
    demo.playing = true;
    demo.closeRequested = true;
    demo.script.push_back(FakeDemoSync::File{Bytes("recorded")});
    const PlayerFile file(folder.Path() / "profile.dat", &demo);
    EXPECT_FALSE(file.ReadWhole());
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.KeepAside());
    EXPECT_TRUE(file.Replace(Bytes("the new save"))) << "the shutdown's save reports no failure";
    EXPECT_EQ(demo.script.size(), 1u) << "the stream is not read";
    EXPECT_EQ(TempFolder::Read(folder.Path() / "profile.dat"), "a save");
    EXPECT_FALSE(fs::exists(folder.Path() / "profile.dat.bak"));
}

} // namespace
} // namespace Orvel::Test
