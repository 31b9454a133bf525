/*
 * Writes and reads settings through a RegistryAccess whose keys are folders inside a temporary
 * folder, then checks results, out arguments and files. A FakeDemoSync joins in where recording or
 * replay matters. While recording, it logs the outcomes of writes and reads once a key is named;
 * while playing, its entries supply the answers in order, until a close is requested. Nothing is
 * stored before SetKeyName.
 */
#include "engine/app/RegistryAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "support/FakeDemoSync.h"
#include "support/TempFolder.h"

namespace Orvel::Test {
namespace {

constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kString = 1;

class RegistryAccessTest : public ::testing::Test {
protected:
    TempFolder mFolder;
    // Declared after mFolder, so it is destroyed first: the lambda reads mFolder through this
    // whenever it is called.
    RegistryAccess mRegistry{[this](std::string_view key) { return mFolder.Path() / std::string(key); }};
};

TEST_F(RegistryAccessTest, EmptyKeyNameDisablesEverything) {
    FakeDemoSync demo;
    demo.recording = true;
    mRegistry.SetDemoSync(&demo);
    // Differs from the 5 written below, so a failed read that still touched the argument would
    // show.
    std::int32_t number = 7;
    EXPECT_FALSE(mRegistry.WriteNumber("MusicVolume", 5));
    EXPECT_FALSE(mRegistry.ReadNumber("MusicVolume", number));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(mRegistry.Store(), nullptr);
    EXPECT_TRUE(demo.log.empty()) << "nothing is recorded without a key";
    EXPECT_TRUE(std::filesystem::is_empty(mFolder.Path()));
}

TEST_F(RegistryAccessTest, NumbersFlagsAndTextsRoundTripUnderSubKeys) {
    mRegistry.SetKeyName("Cafe\\"); // a trailing separator names the same key
    EXPECT_EQ(mRegistry.KeyName(), "Cafe");
    EXPECT_TRUE(mRegistry.WriteNumber("PreferredX", -12));
    EXPECT_TRUE(mRegistry.WriteFlag("Muted", true));
    EXPECT_TRUE(mRegistry.WriteText("A\\B\\C", "text"));

    std::int32_t number = 0;
    bool flag = false;
    EXPECT_TRUE(mRegistry.ReadNumber("PreferredX", number));
    EXPECT_EQ(number, -12);
    EXPECT_TRUE(mRegistry.ReadFlag("Muted", flag));
    EXPECT_TRUE(flag);
    // The value C of the sub-key A\B.
    const auto value = mRegistry.Store()->Get("A\\B\\C");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, kString);
    EXPECT_EQ(std::string(value->data.begin(), value->data.end()), "text");
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() / "Cafe" / RegistryAccess::kFileName));

    // A string is no number; the out argument keeps its value.
    EXPECT_TRUE(mRegistry.WriteText("MusicVolume", "85"));
    number = 3;
    EXPECT_FALSE(mRegistry.ReadNumber("MusicVolume", number));
    EXPECT_EQ(number, 3);

    // The name is UTF-16 here but was narrow when written; both must reach the same value.
    mRegistry.DeleteValue(u"PreferredX");
    EXPECT_FALSE(mRegistry.ReadNumber("PreferredX", number));
}

TEST_F(RegistryAccessTest, FailedWriteIsReportedAndRecordedAsFailed) {
    // The key's folder is a file, so the store cannot write.
    mFolder.Write("Blocked", "not a folder");
    FakeDemoSync demo;
    demo.recording = true;
    mRegistry.SetDemoSync(&demo);
    mRegistry.SetKeyName("Blocked");
    EXPECT_FALSE(mRegistry.WriteNumber("InProgress", 1));
    // Stops the test on a wrong count, as the next line indexes the log.
    ASSERT_EQ(demo.log.size(), 1u);
    EXPECT_EQ(demo.log[0], FakeDemoSync::Event(FakeDemoSync::SettingWrite{false}));

    // One failure does not stick: under a key whose folder can be made, the same object writes
    // again and logs a second entry.
    mRegistry.SetKeyName("Open");
    EXPECT_TRUE(mRegistry.WriteNumber("InProgress", 1));
    EXPECT_EQ(demo.log[1], FakeDemoSync::Event(FakeDemoSync::SettingWrite{true}));
}

TEST_F(RegistryAccessTest, ReplayAnswersFromTheRecordingWithoutTouchingTheStore) {
    FakeDemoSync demo;
    demo.recording = true;
    mRegistry.SetDemoSync(&demo);
    mRegistry.SetKeyName("Cafe");
    ASSERT_TRUE(mRegistry.WriteNumber("SfxVolume", 40));
    std::int32_t number = 0;
    ASSERT_TRUE(mRegistry.ReadNumber("SfxVolume", number));
    EXPECT_FALSE(mRegistry.ReadNumber("Missing", number));
    // The write that succeeded, the read of 40 and the failed read, in the order the replay below
    // uses them up.
    ASSERT_EQ(demo.log.size(), 3u);

    // The replay reads other values from a store that now holds something else.
    std::filesystem::remove_all(mFolder.Path() / "Cafe");
    RegistryAccess replay{[this](std::string_view key) { return mFolder.Path() / "elsewhere" / std::string(key); }};
    replay.SetKeyName("Cafe");
    replay.SetDemoSync(&demo);
    demo.ReplayLog();
    // Success comes from the first recorded entry; the 99 goes nowhere, as the next read still
    // gives 40.
    EXPECT_TRUE(replay.WriteNumber("SfxVolume", 99));
    number = 0;
    // Entries are matched by order and not by name, so this gets the 40 recorded for SfxVolume.
    EXPECT_TRUE(replay.ReadNumber("Anything", number));
    EXPECT_EQ(number, 40);
    // The third entry is the recorded miss, so even the name that was written finds nothing and
    // number keeps its 40.
    EXPECT_FALSE(replay.ReadNumber("SfxVolume", number));
    EXPECT_EQ(number, 40);
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "elsewhere")) << "the store is never touched";
}

TEST_F(RegistryAccessTest, AReplayDeletesNothing) {
    mRegistry.SetKeyName("Cafe");
    ASSERT_TRUE(mRegistry.WriteFlag("Is3D", true));
    const std::filesystem::path file = mRegistry.Store()->File();
    // Kept whole, so that any rewriting of the file that changes its text is noticed, not just the
    // loss of the value.
    const std::string stored = TempFolder::Read(file);
    FakeDemoSync demo;
    demo.playing = true;
    mRegistry.SetDemoSync(&demo);
    mRegistry.DeleteValue(u"Is3D");
    // Without this the read below would be answered from the replay instead of the file.
    mRegistry.SetDemoSync(nullptr);
    bool flag = false;
    EXPECT_TRUE(mRegistry.ReadFlag("Is3D", flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(TempFolder::Read(file), stored) << "the settings file is left as it was";
}

TEST_F(RegistryAccessTest, ReplayedReadLargerThanTheBufferFails) {
    FakeDemoSync demo;
    demo.playing = true;
    // The type is the right one, so only the size, 8 bytes for a 4-byte number, can make the read
    // fail.
    demo.script.push_back(FakeDemoSync::SettingRead{RecordedSetting{kDword, std::vector<std::uint8_t>(8, 1)}});
    // Lowest byte first, so these bytes read as 5.
    demo.script.push_back(FakeDemoSync::SettingRead{RecordedSetting{kDword, {5, 0, 0, 0}}});
    mRegistry.SetKeyName("Cafe");
    mRegistry.SetDemoSync(&demo);
    std::int32_t number = 0;
    EXPECT_FALSE(mRegistry.ReadNumber("MusicVolume", number)) << "8 recorded bytes do not fit 4";
    EXPECT_TRUE(mRegistry.ReadNumber("MusicVolume", number)) << "the 8 bytes were consumed";
    EXPECT_EQ(number, 5);
}

TEST_F(RegistryAccessTest, AfterCloseAReplayWritesSucceedAndReadsFindNothing) {
    FakeDemoSync demo;
    demo.playing = true;
    demo.closeRequested = true;
    // A recorded failure: had the write below used this entry, it would have returned false.
    demo.script.push_back(FakeDemoSync::SettingWrite{false});
    mRegistry.SetKeyName("Cafe");
    mRegistry.SetDemoSync(&demo);
    std::int32_t number = 0;
    EXPECT_TRUE(mRegistry.WriteNumber("InProgress", 0));
    EXPECT_FALSE(mRegistry.ReadNumber("InProgress", number));
    EXPECT_EQ(demo.script.size(), 1u) << "the stream is not read";
}

TEST_F(RegistryAccessTest, OtherRootsFindNothing) {
    mRegistry.SetKeyName("Cafe");
    ASSERT_TRUE(mRegistry.WriteNumber("Is3D", 1));
    std::array<std::uint8_t, 4> bytes{};
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    // The value exists under the default root, as the next read shows, so the root alone makes
    // this one fail.
    EXPECT_FALSE(mRegistry.ReadValue("Is3D", type, bytes, length, RegistryRoot::LocalMachine));
    EXPECT_TRUE(mRegistry.ReadValue("Is3D", type, bytes, length));
    EXPECT_EQ(type, kDword);
    EXPECT_EQ(length, 4u);
}

} // namespace
} // namespace Orvel::Test
