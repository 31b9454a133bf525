/*
 * Checks SettingsStore against real files in a temporary folder: values go in through one store
 * and come back through the same store or through a second one opened on the same path, which
 * shows what reached the disk. Damaged, oversized and blocked files are laid down by hand before a
 * store opens them, and the tests then look at the neighbouring .tmp and .bad names to see how a
 * save went. The report tests add a log file inside the same folder and count messages in it. The
 * last test goes to the parser directly, without a file.
 */
#include "platform/SettingsStore.h"

#include "platform/AsidePath.h"
#include "platform/Diagnostics.h"

#include <sys/stat.h>

#include <functional>

#include "support/TempFolder.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

using Orvel::Test::TempFolder;

constexpr std::uint32_t kDword = static_cast<std::uint32_t>(SettingType::Dword);
constexpr std::uint32_t kString = static_cast<std::uint32_t>(SettingType::String);
constexpr std::uint32_t kBinary = static_cast<std::uint32_t>(SettingType::Binary);

// GoogleTest builds a new fixture object for every test, so a settings file written by one test is
// not there for the next.
class SettingsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return mTemp.Path() / "Maker/Cafe/settings.txt"; }
    TempFolder mTemp;
};

TEST(SettingsStorePaths, LastBackslashSplitsKeyFromValue) {
    const struct {
        const char* path;
        const char* key;
        const char* value;
    } cases[] = {
        {"MusicVolume", "", "MusicVolume"},
        {"Test3D\\RuntimeError", "Test3D", "RuntimeError"},
        {"A\\B\\C", "A\\B", "C"},
        {"\\Lead\\V", "Lead", "V"},
    };
    // A path without a backslash belongs to the key with the empty name, and a leading backslash
    // is dropped: \Lead\V gives the key Lead, not \Lead.
    for (const auto& c : cases) {
        const auto [key, value] = SettingsStore::SplitValuePath(c.path);
        EXPECT_EQ(key, c.key) << c.path;
        EXPECT_EQ(value, c.value) << c.path;
    }
}

TEST_F(SettingsStoreTest, TypedValuesSurviveAReload) {
    const std::uint8_t blob[] = {0x00, 0xFF, 0x0A, 0x22};
    {
        // The inner block ends this store before the next one opens, so the values read below can
        // come from the file alone.
        SettingsStore store(File());
        ASSERT_TRUE(store.WriteDword("MusicVolume", 85));
        // -12 is stored as 4294967284, its value modulo 2^32, and the cast back to a signed number
        // below restores it.
        ASSERT_TRUE(store.WriteDword("PreferredX", static_cast<std::uint32_t>(-12)));
        ASSERT_TRUE(store.WriteString("DemoJumpTime", "1:23"));
        // The quotes, the backslash and the line break would break a quoted, line-based format if
        // written raw; the byte above 127 must come back unchanged as well.
        ASSERT_TRUE(store.WriteString("Test3D\\RuntimeError", "Blt: \"DDERR\\x\"\n\xE9"));
        ASSERT_TRUE(store.WriteValue("Test3D\\Blob", kBinary, blob));
        ASSERT_TRUE(store.WriteDword("A\\B\\C", 7));
    }
    const SettingsStore store(File());
    EXPECT_EQ(store.ReadDword("MusicVolume"), 85u);
    EXPECT_EQ(static_cast<std::int32_t>(*store.ReadDword("preferredx")), -12); // names ignore case
    EXPECT_EQ(store.ReadString("DemoJumpTime"), "1:23");
    EXPECT_EQ(store.ReadString("TEST3D\\RuntimeError"), "Blt: \"DDERR\\x\"\n\xE9");
    const auto value = store.Get("Test3D\\Blob");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, kBinary);
    EXPECT_EQ(value->data, std::vector<std::uint8_t>(std::begin(blob), std::end(blob)));
    EXPECT_EQ(store.ReadDword("A\\B\\C"), 7u);
    EXPECT_FALSE(store.ReadDword("C")); // C lives in A\B, not in the key itself
    // Names come back in the order of their first write and with the spelling used then, and
    // values of keys below, such as Test3D\Blob, are not listed.
    EXPECT_EQ(store.ValueNames(""), (std::vector<std::string>{"MusicVolume", "PreferredX", "DemoJumpTime"}));
}

TEST_F(SettingsStoreTest, ReadOfTheWrongTypeFails) {
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteString("MusicVolume", "85"));
    ASSERT_TRUE(store.WriteDword("Muted", 1));
    EXPECT_FALSE(store.ReadDword("MusicVolume"));
    EXPECT_FALSE(store.ReadString("Muted"));
    EXPECT_FALSE(store.ReadDword("Missing"));
    // Muted exists under the empty key, but a lookup in a key that is not there does not fall back
    // to it.
    EXPECT_FALSE(store.ReadDword("Missing\\Muted"));
}

TEST_F(SettingsStoreTest, ReadValueIntoASmallBufferFails) {
    SettingsStore store(File());
    const std::uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(store.WriteValue("Big", kBinary, eight));
    std::uint8_t small[4] = {9, 9, 9, 9};
    std::uint32_t type = 0;
    // The length goes in as the room in the buffer and comes out as the size of the value: here 4
    // in, 8 out, so a caller can learn how much room to make.
    std::uint32_t length = 4;
    EXPECT_FALSE(store.ReadValue("Big", type, small, length));
    EXPECT_EQ(length, 8u);
    // The first byte still holds its 9: a refused read does not copy the first half of the value.
    EXPECT_EQ(small[0], 9);
    std::uint8_t large[8] = {};
    EXPECT_TRUE(store.ReadValue("Big", type, large, length));
    EXPECT_EQ(type, kBinary);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(large[7], 8);
}

TEST_F(SettingsStoreTest, OverwriteDeleteValueAndKey) {
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteDword("Is3D", 1));
    ASSERT_TRUE(store.WriteString("is3d", "now text")); // same value, other case
    EXPECT_EQ(store.ValueNames(""), std::vector<std::string>{"Is3D"});
    EXPECT_EQ(store.Get("IS3D")->type, kString);
    EXPECT_TRUE(store.DeleteValue("Is3D"));
    EXPECT_FALSE(store.DeleteValue("Is3D"));
    ASSERT_TRUE(store.WriteString("Test3D\\FailureReason", "none"));
    ASSERT_TRUE(store.WriteDword("Test3D\\Deep\\Count", 2));
    // This key begins with the same letters as Test3D without lying below it; a match on the bare
    // prefix would delete it too.
    ASSERT_TRUE(store.WriteDword("Test3DOther\\Keep", 3));
    EXPECT_TRUE(store.DeleteKey("test3d"));
    EXPECT_FALSE(store.Get("Test3D\\FailureReason"));
    EXPECT_FALSE(store.Get("Test3D\\Deep\\Count"));
    EXPECT_EQ(store.ReadDword("Test3DOther\\Keep"), 3u);
    EXPECT_EQ(SettingsStore(File()).ReadDword("Test3DOther\\Keep"), 3u);
}

// The game writes most of its settings back unchanged at start and at exit: the file is
// replaced (a new file renamed over it) only when a value changes.
TEST_F(SettingsStoreTest, AnUnchangedValueLeavesTheFileAlone) {
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteDword("Volume", 50));
    ASSERT_TRUE(store.WriteString("Test3D\\Warning", "none"));
    // A rename puts another inode under the name, and the old file still exists while the new one
    // is made, so the two inode numbers differ. A file left alone keeps its number.
    const auto fileId = [this] {
        struct stat st {};
        EXPECT_EQ(stat(File().c_str(), &st), 0);
        return st.st_ino;
    };
    // 50 as four bytes, lowest first: the data equals the stored number's, so the type is all that
    // differs in that case.
    const std::uint8_t fifty[4] = {50, 0, 0, 0};
    const struct {
        const char* what;
        std::function<bool()> write;
        bool replaced;
    } cases[] = {
        {"the same number", [&] { return store.WriteDword("Volume", 50); }, false},
        {"the same number, another case", [&] { return store.WriteDword("VOLUME", 50); }, false},
        {"the same text", [&] { return store.WriteString("test3d\\warning", "none"); }, false},
        {"the same bytes as another type", [&] { return store.WriteValue("Volume", kBinary, fifty); }, true},
        {"another number", [&] { return store.WriteDword("Volume", 51); }, true},
        {"another text", [&] { return store.WriteString("Test3D\\Warning", "slow"); }, true},
        {"a new value", [&] { return store.WriteDword("Other", 0); }, true},
    };
    // The cases share one store and depend on their order: the fourth turns Volume into binary,
    // the fifth makes it a number again, and the reads at the end expect what the last writes
    // left.
    for (const auto& c : cases) {
        const auto before = fileId();
        ASSERT_TRUE(c.write()) << c.what;
        EXPECT_EQ(fileId() != before, c.replaced) << c.what;
    }
    EXPECT_EQ(SettingsStore(File()).ReadDword("Volume"), 51u);
    EXPECT_EQ(SettingsStore(File()).ReadString("Test3D\\Warning"), "slow");
}

TEST_F(SettingsStoreTest, WritesAreAtomicAndFailuresKeepNothing) {
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteDword("SfxVolume", 50));
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
    // A folder in place of the temporary file makes the write fail; the value is not kept.
    std::filesystem::create_directory(File().string() + ".tmp");
    EXPECT_FALSE(store.WriteDword("SfxVolume", 60));
    // Memory and file must agree after a failed save: the 60 is taken back in the store, and the
    // file still has 50.
    EXPECT_EQ(store.ReadDword("SfxVolume"), 50u);
    EXPECT_EQ(SettingsStore(File()).ReadDword("SfxVolume"), 50u);
}

// A link left in place of the temporary file (a stale one, or one an attacker put there) once
// stopped every save: it is removed by its name and the save goes on; its target is untouched.
TEST_F(SettingsStoreTest, ALinkInPlaceOfTheTemporaryFileIsReplacedNotFollowed) {
    const std::filesystem::path outside = mTemp.Write("elsewhere/notes.txt", "keep me");
    std::filesystem::create_directories(File().parent_path());
    std::filesystem::create_symlink(outside, File().string() + ".tmp");
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteDword("SfxVolume", 50));
    EXPECT_EQ(SettingsStore(File()).ReadDword("SfxVolume"), 50u);
    EXPECT_EQ(TempFolder::Read(outside), "keep me");
    // symlink_status looks at the link itself; a plain exists on the path would follow a link and
    // answer for its target instead.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File().string() + ".tmp")));
}

TEST_F(SettingsStoreTest, UnreadableFileIsSetAsideNotOverwritten) {
    mTemp.Write("Maker/Cafe/settings.txt", "garbage without keys\n");
    SettingsStore store(File());
    EXPECT_FALSE(store.Get("MusicVolume"));
    ASSERT_TRUE(store.WriteDword("MusicVolume", 85));
    EXPECT_EQ(TempFolder::Read(File().string() + ".bad"), "garbage without keys\n");
    EXPECT_EQ(SettingsStore(File()).ReadDword("MusicVolume"), 85u);
}

// The store's reports go to a log of the test's own.
class SettingsStoreReportTest : public SettingsStoreTest {
protected:
    // The log path and the echo belong to Diagnostics as a whole, not to a test, so the old path
    // is kept for TearDown.
    void SetUp() override {
        mPreviousLog = Diagnostics::GetLogFile();
        Diagnostics::SetEchoToStderr(false);
        Diagnostics::SetLogFile(mTemp.Path() / "diagnostics.log");
    }
    // Runs before the fixture's members are destroyed, so the log no longer points into the
    // temporary folder when that goes.
    void TearDown() override {
        Diagnostics::SetLogFile(mPreviousLog);
        Diagnostics::SetEchoToStderr(true);
    }
    std::string Log() const { return TempFolder::Read(mTemp.Path() / "diagnostics.log"); }
    static std::size_t Count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    std::filesystem::path mPreviousLog;
};

TEST_F(SettingsStoreReportTest, DamagedLinesAreReportedAndTheRestIsKept) {
    const struct {
        const char* text;
        std::uint32_t musicVolume; // 0: not kept
        std::uint32_t keptAfterDamage;
        const char* reported;
    } cases[] = {
        {"[\"\"]\n\"MusicVolume\"=dword:00000028\ngarbage\n\"Muted\"=dword:00000001\n", 40, 1,
         "damaged line 3 ignored"},
        // the values of a damaged key line belong to no known key
        {"[\"\"]\n\"MusicVolume\"=dword:00000028\n[\"bro\n\"Muted\"=dword:00000001\n", 40, 0,
         "damaged lines 3, 4 ignored"},
        {"\x01\xfe\x80\n\x7f[\xff\n", 0, 0, "damaged lines 1, 2 ignored"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(mTemp.Path() / "diagnostics.log");
        Diagnostics::SetLogFile(mTemp.Path() / "diagnostics.log"); // a new file for each case
        // A copy left by the case before would break the check that nothing moves before a save,
        // and would push this case's copy to a numbered name.
        std::filesystem::remove(File().string() + ".bad");
        mTemp.Write("Maker/Cafe/settings.txt", c.text);
        SettingsStore store(File());
        EXPECT_EQ(store.ReadDword("MusicVolume").value_or(0), c.musicVolume) << c.text;
        EXPECT_EQ(store.ReadDword("Muted").value_or(0), c.keptAfterDamage) << c.text;
        EXPECT_EQ(Count(Log(), c.reported), 1u) << Log();
        EXPECT_FALSE(std::filesystem::exists(File().string() + ".bad")) << "nothing moves before a save";
        ASSERT_TRUE(store.WriteDword("SfxVolume", 70));
        EXPECT_EQ(TempFolder::Read(File().string() + ".bad"), c.text) << "the damaged file is kept";
        const SettingsStore reread(File());
        EXPECT_EQ(reread.ReadDword("MusicVolume").value_or(0), c.musicVolume);
        EXPECT_EQ(reread.ReadDword("SfxVolume"), 70u);
    }
}

// A file far larger than settings can be (good values, then 2 GB of zeros, sparse) is not read
// whole: its start gives the values, and only that start is kept as the damaged copy.
TEST_F(SettingsStoreReportTest, AHugeFileIsReadOnlyAtItsStartAndKeptCut) {
    mTemp.Write("Maker/Cafe/settings.txt", "[\"\"]\n\"MusicVolume\"=dword:00000028\n");
    // The type matters: 2 << 30 is 2147483648, one more than a 32-bit int can hold. resize_file
    // fills the added length with zeros.
    std::filesystem::resize_file(File(), std::uintmax_t{2} << 30);
    SettingsStore store(File());
    EXPECT_EQ(store.ReadDword("MusicVolume"), 40u);
    EXPECT_EQ(Count(Log(), "larger than a settings file can be"), 1u) << Log();
    ASSERT_TRUE(store.WriteDword("SfxVolume", 70));
    EXPECT_EQ(std::filesystem::file_size(File().string() + ".bad"), SettingsStore::kMaxFileBytes);
    const SettingsStore reread(File());
    EXPECT_EQ(reread.ReadDword("MusicVolume"), 40u);
    EXPECT_EQ(reread.ReadDword("SfxVolume"), 70u);
    EXPECT_LT(std::filesystem::file_size(File()), 100u);
}

// A second damaged file does not take the place of the first one's copy: the copies are
// numbered, and once all numbers are taken the last one is reused.
TEST_F(SettingsStoreReportTest, EachDamagedFileKeepsACopyOfItsOwn) {
    // Runs one time more than there are names for copies. Each round lays a damaged file down
    // again and the save moves it aside, to .bad first, then .bad.2 and so on; the extra round has
    // no free name and replaces the copy with the highest number.
    for (int i = 1; i <= Platform::kMaxAsideCopies + 1; ++i) {
        mTemp.Write("Maker/Cafe/settings.txt", "damage " + std::to_string(i) + "\n");
        SettingsStore store(File());
        ASSERT_TRUE(store.WriteDword("SfxVolume", 70));
    }
    EXPECT_EQ(TempFolder::Read(File().string() + ".bad"), "damage 1\n");
    EXPECT_EQ(TempFolder::Read(File().string() + ".bad.2"), "damage 2\n");
    EXPECT_EQ(TempFolder::Read(File().string() + ".bad." + std::to_string(Platform::kMaxAsideCopies)),
              "damage " + std::to_string(Platform::kMaxAsideCopies + 1) + "\n");
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".bad." + std::to_string(Platform::kMaxAsideCopies + 1)));
}

TEST_F(SettingsStoreReportTest, AFolderInPlaceOfTheFileIsReportedAndNeverWritten) {
    std::filesystem::create_directories(File() / "inside");
    SettingsStore store(File());
    EXPECT_FALSE(store.Get("MusicVolume"));
    EXPECT_FALSE(store.WriteDword("MusicVolume", 50));
    EXPECT_FALSE(store.WriteDword("SfxVolume", 50));
    EXPECT_TRUE(std::filesystem::is_directory(File() / "inside"));
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".bad"));
    EXPECT_EQ(Count(Log(), "is not a file"), 1u) << Log();
}

TEST_F(SettingsStoreReportTest, FailedSavesAreReportedOnceWithTheReason) {
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteDword("SfxVolume", 50));
    std::filesystem::create_directory(File().string() + ".tmp");
    for (const char* name : {"MusicVolume", "SfxVolume", "Muted", "ScreenMode"})
        EXPECT_FALSE(store.WriteDword(name, 1)) << name;
    EXPECT_EQ(Count(Log(), "settings: cannot save"), 1u) << Log();
    EXPECT_EQ(Count(Log(), "Is a directory"), 1u) << Log();
    // A save that works again ends the run; the next failure is news.
    std::filesystem::remove(File().string() + ".tmp");
    // Writes the file although Muted was set to 1 in the loop above: that write failed and was not
    // kept, so this one is a change and not skipped as unchanged.
    ASSERT_TRUE(store.WriteDword("Muted", 1));
    std::filesystem::create_directory(File().string() + ".tmp");
    EXPECT_FALSE(store.WriteDword("Muted", 0));
    EXPECT_EQ(Count(Log(), "settings: cannot save"), 2u) << Log();
}

TEST(SettingsStoreFormat, RejectsDamagedLines) {
    // The texts with a complete key line have one fault each, so a refusal can come from that
    // fault alone.
    const char* bad[] = {
        "\"v\"=dword:00000001\n",                // value before any key
        "[\"\"]\n\"v\"=dword:1\n",               // short number
        "[\"\"]\n\"v\"=dword:0000000g\n",        // not hex
        "[\"\"]\n\"v\"=sz:\"open\n",             // unterminated text
        "[\"\"]\n\"v\"=sz:\"bad \\q escape\"\n", // unknown escape
        "[\"\"]\n\"v\"=hex(3):0,1\n",            // half a byte
        "[\"\"]\n\"v\"=hex(99999999999):00\n",   // type out of range
        "[\"\"]\n\"v\"=qword:1\n",               // unknown kind
        "[\"unterminated\n",
    };
    for (const char* text : bad)
        EXPECT_FALSE(SettingsStore::Parse(text)) << text;
    // Comment lines, CRLF line ends and an empty byte list are all accepted. The number in hex(11)
    // is decimal: the type is 11, not 17.
    const auto good = SettingsStore::Parse("# c\r\n[\"\"]\r\n\"v\"=hex(11):01,02\r\n\"e\"=hex(3):\r\n");
    ASSERT_TRUE(good);
    ASSERT_EQ(good->at(0).values.size(), 2u);
    EXPECT_EQ(good->at(0).values[0].second.type, 11u);
    EXPECT_TRUE(good->at(0).values[1].second.data.empty());
}

} // namespace
} // namespace Orvel::Test
