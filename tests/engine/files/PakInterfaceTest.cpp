/*
 * Checks how archives are read, searched and built, and how their entries mix with loose files in
 * the test's folder. Most tests lay out an archive byte by byte, write it to that folder, add it
 * to an interface and read it through handles; a handle's record is set for an archive entry and
 * null for a real file. The free Pak functions go through the published interface, so they see the
 * archives added to mPak until a test publishes something else. Some tests change state of the
 * whole process, such as the log, the echo to stderr or the current directory, and put it back
 * before they end.
 */
#include "ResourceFixture.h"

#include "platform/Diagnostics.h"
#include "platform/MappedFile.h"

#include "support/FileSizeLimit.h"
#include "support/FinishesWithin.h"
#include "support/NamedPipe.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Orvel::Test {
namespace {

// The value 0xFFFFFFFF stands for "not set", so a test that wants a huge declared size must pick
// another one, such as 0xFFFFFFF0.
struct RawEntry {
    std::string name;
    std::string data;
    std::uint32_t declaredSize = 0xFFFFFFFFu; // the data's length unless set
};

// Numbers are stored low byte first: 0xBAC04AC0 goes out as C0 4A C0 BA.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

// An archive laid out by hand, so the reader is checked against the format and not the builder.
std::vector<std::uint8_t> RawArchive(const std::vector<RawEntry>& entries, std::uint32_t magic = 0xBAC04AC0u,
                                     std::uint32_t version = 0) {
    std::vector<std::uint8_t> out;
    PutU32(out, magic);
    PutU32(out, version);
    for (const RawEntry& e : entries) {
        // A zero byte announces another entry, and the 0x80 after the loop ends the directory. The
        // name's length is one byte, so names here can have up to 255 characters.
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        PutU32(out, e.declaredSize == 0xFFFFFFFFu ? static_cast<std::uint32_t>(e.data.size()) : e.declaredSize);
        // These eight bytes only fill their place in the record; no test here looks at their
        // values.
        PutU32(out, 0x01020304);
        PutU32(out, 0x05060708);
    }
    out.push_back(0x80);
    // The data follows in directory order and no offsets are stored, so a reader has to add up the
    // declared sizes to find an entry. One wrong size moves everything after it.
    for (const RawEntry& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    // The whole file is scrambled, header and directory included, so this must come after the last
    // byte is added.
    for (auto& b : out)
        b ^= kPakScramble;
    return out;
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Letters become upper case, and a run of either slash becomes one backslash. A ".." takes away
// the folder before it, so "a\b\..\..\c" loses b, then a; with no folder before it, it stays at
// the start of a relative name but vanishes after a leading slash. A single "." is kept.
TEST(NormalizePakPathTest, FollowsTheEnginesPathRules) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"data/images//Logo.png", "DATA\\IMAGES\\LOGO.PNG"},
        {"data\\sub\\..\\x.png", "DATA\\X.PNG"},
        {"a\\..\\b", "B"},
        {"a\\b\\..\\..\\c", "C"},
        {"\\..\\x", "X"},
        {"..\\x", "..\\X"},
        {"a\\.\\b", "A\\.\\B"},
        {"a//\\/b", "A\\B"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizePakPath(c.in), c.out) << c.in;
}

// All 600 + 1 + 300 = 901 characters must come through, since a shortened name could match a
// different file.
TEST(NormalizePakPathTest, LongNamesAreNotCut) {
    const std::string longName = std::string(600, 'a') + "/" + std::string(300, 'b');
    EXPECT_EQ(NormalizePakPath(longName), std::string(600, 'A') + "\\" + std::string(300, 'B'));
}

// Adds nothing to the fixture but a name for the tests, which start with no archive added.
class PakInterfaceTest : public ResourceFolder {};

TEST_F(PakInterfaceTest, FindsEntriesUnderAnySpellingOfTheirName) {
    for (const char* stored : {"DATA\\IMAGES\\LOGO.PNG", "data\\images\\logo.png"}) {
        // A fresh interface for each spelling, so the entry of the first round cannot answer for
        // the second.
        PakInterface pak;
        pak.SetResolver(mResolver.get());
        WriteFile("a.pak", RawArchive({{stored, "logo"}}));
        ASSERT_TRUE(pak.AddPakFile("a.pak"));
        PakFileHandle* file = pak.OpenFile("Data/Images//Logo.PNG", "rb");
        ASSERT_NE(file, nullptr) << stored;
        EXPECT_NE(file->record, nullptr);
        // The buffer starts zeroed and is longer than the entry, so the text is still terminated
        // after a read of 4 bytes.
        char buffer[8] = {};
        EXPECT_EQ(pak.Read(buffer, 1, sizeof buffer, file), 4u);
        EXPECT_STREQ(buffer, "logo");
        pak.CloseFile(file);
    }
}

TEST_F(PakInterfaceTest, OnlyReadModesReachTheArchive) {
    WriteFile("main.pak", RawArchive({{"DATA\\X.TXT", "archive"}}));
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    // The loose file has the same name but other contents, so the text read shows which of the two
    // was opened.
    WriteFile("data/x.txt", "loose");

    const struct {
        const char* mode;
        bool fromArchive;
    } cases[] = {{"r", true}, {"rb", true}, {"rt", true}, {"RB", true}, {"r+", false}, {"rb+", false}};
    for (const auto& c : cases) {
        PakFileHandle* file = PakOpenFile("data/x.txt", c.mode);
        ASSERT_NE(file, nullptr) << c.mode;
        EXPECT_EQ(file->record != nullptr, c.fromArchive) << c.mode;
        char buffer[16] = {};
        PakRead(buffer, 1, sizeof buffer - 1, file);
        EXPECT_STREQ(buffer, c.fromArchive ? "archive" : "loose") << c.mode;
        PakCloseFile(file);
    }

    // Writing creates a real file, and its handle exposes the FILE, which the test writes to
    // directly.
    PakFileHandle* written = PakOpenFile("data/y.txt", "wb");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->record, nullptr);
    std::fputs("new", written->file);
    PakCloseFile(written);
    EXPECT_EQ(Text(ReadRealFile("data/y.txt")), "new");
}

TEST_F(PakInterfaceTest, ArchiveEntryHidesLooseFileAndLooseFilesStillOpen) {
    WriteFile("data/Pic.PNG", "loose picture");
    WriteFile("data/only.txt", "only loose");
    // An archive without entries comes first, so the lookup of the loose file also passes through
    // an archive that lacks it.
    ASSERT_TRUE(AddPak(PakBuilder{}));
    EXPECT_EQ(Text(ReadAll("DATA\\pic.png")), "loose picture"); // case-insensitive loose lookup
    WriteFile("second.pak", RawArchive({{"DATA\\PIC.PNG", "packed"}}));
    ASSERT_TRUE(mPak.AddPakFile("second.pak"));
    EXPECT_EQ(Text(ReadAll("data/pic.png")), "packed");
    EXPECT_EQ(Text(ReadAll("data\\only.txt")), "only loose");
    EXPECT_EQ(PakOpenFile("data/missing.txt", "rb"), nullptr);
}

// Loose files may be larger than 2 GiB: positions and lengths are 64-bit all the way, and a
// seek far past an entry's end lands on the end without overflowing.
TEST_F(PakInterfaceTest, PositionsOfLooseFilesPast2GiB) {
    // 5 GiB + 7 fits neither a signed nor an unsigned 32-bit number, so a position cut to 32 bits
    // anywhere shows.
    constexpr std::int64_t kSize = (std::int64_t{5} << 30) + 7;
    // Growing the file keeps "head" at its start and fills the rest with zeros, without writing 5
    // GiB from here.
    std::filesystem::resize_file(WriteFile("data/big.bin", "head"), static_cast<std::uintmax_t>(kSize));
    PakFileHandle* file = PakOpenFile("data/big.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PakSeek(file, 0, SEEK_END), 0);
    EXPECT_EQ(PakTell(file), kSize);
    // 3 GiB is above the signed 32-bit limit of 2 GiB, so both the step forward and the step back
    // need 64 bits.
    EXPECT_EQ(PakSeek(file, std::int64_t{3} << 30, SEEK_SET), 0);
    EXPECT_EQ(PakTell(file), std::int64_t{3} << 30);
    EXPECT_EQ(PakSeek(file, -(std::int64_t{3} << 30), SEEK_CUR), 0);
    EXPECT_EQ(PakTell(file), 0);
    char head[4] = {};
    EXPECT_EQ(PakRead(head, 1, 4, file), 4u);
    EXPECT_EQ(std::string(head, 4), "head");
    PakCloseFile(file);

    PakBuilder builder;
    ASSERT_TRUE(builder.AddFile("data/ten", Bytes("0123456789")));
    ASSERT_TRUE(AddPak(builder));
    PakFileHandle* entry = PakOpenFile("data/ten", "rb");
    ASSERT_NE(entry, nullptr);
    // Any start offset added to INT64_MAX would overflow, so the clamp to 10 has to come before
    // such a sum. Going back by INT64_MIN then ends at 0.
    EXPECT_EQ(PakSeek(entry, INT64_MAX, SEEK_SET), 0);
    EXPECT_EQ(PakTell(entry), 10);
    EXPECT_EQ(PakSeek(entry, INT64_MIN, SEEK_CUR), 0);
    EXPECT_EQ(PakTell(entry), 0);
    PakCloseFile(entry);
}

// A later archive replaces only the names it holds, so Y still comes from the first. Adding
// one.pak again makes it the latest, and its X wins once more.
TEST_F(PakInterfaceTest, ArchiveReadLastWins) {
    WriteFile("one.pak", RawArchive({{"X", "one"}, {"Y", "only one"}}));
    WriteFile("two.pak", RawArchive({{"x", "two"}}));
    ASSERT_TRUE(mPak.AddPakFile("one.pak"));
    ASSERT_TRUE(mPak.AddPakFile("two.pak"));
    EXPECT_EQ(Text(ReadAll("x")), "two");
    EXPECT_EQ(Text(ReadAll("y")), "only one");
    ASSERT_TRUE(mPak.AddPakFile("one.pak"));
    EXPECT_EQ(Text(ReadAll("x")), "one");
}

// The lines of the process's memory map that map the file.
int MappingsOf(const std::filesystem::path& file) {
    std::ifstream maps("/proc/self/maps");
    // The memory map lists resolved paths, so links in the temporary folder's path have to be
    // resolved before comparing.
    const std::string name = std::filesystem::canonical(file).string();
    int count = 0;
    // A mapped file's path ends its line, and the space before it keeps a longer path with the
    // same ending from counting.
    for (std::string line; std::getline(maps, line);)
        count += line.ends_with(" " + name) ? 1 : 0;
    return count;
}

// Each game started in the process adds its archive again: the file stays mapped once, and an
// entry opened before reads on.
TEST_F(PakInterfaceTest, AnArchiveAddedAgainIsMappedOnce) {
    // The entry is 8195 bytes long with "end" at offset 8192, so the last read reaches deep into
    // the mapping and not just its first bytes.
    const std::filesystem::path file = WriteFile("main.pak", RawArchive({{"X", std::string(8192, 'x') + "end"}}));
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    PakFileHandle* open = mPak.OpenFile("x", "rb");
    ASSERT_NE(open, nullptr);
    // With the first add this makes four, and the handle opened in between must survive them all.
    for (int again = 0; again < 3; ++again)
        ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    EXPECT_EQ(MappingsOf(file), 1);
    ASSERT_EQ(mPak.Seek(open, 8192, SEEK_SET), 0);
    char tail[4] = {};
    EXPECT_EQ(mPak.Read(tail, 1, 3, open), 3u);
    EXPECT_STREQ(tail, "end");
    mPak.CloseFile(open);
}

// Each case spoils one of the two fields and leaves the other right, so both checks are proved
// separately.
TEST_F(PakInterfaceTest, WrongMagicOrVersionAddsNothing) {
    const struct {
        std::uint32_t magic;
        std::uint32_t version;
    } cases[] = {{0xBAC04AC1u, 0}, {0xBAC04AC0u, 1}};
    for (const auto& c : cases) {
        WriteFile("bad.pak", RawArchive({{"X", "x"}}, c.magic, c.version));
        EXPECT_FALSE(mPak.AddPakFile("bad.pak"));
        EXPECT_TRUE(mPak.Directory().empty());
    }
    EXPECT_FALSE(mPak.AddPakFile("missing.pak"));
}

TEST_F(PakInterfaceTest, EntriesReachingPastTheEndAreRefusedAndTheArchiveItselfIsNotAnEntry) {
    // The second entry declares more data than the file holds; the first stays readable.
    auto bytes = RawArchive({{"GOOD", "good"}, {"BAD", "bad", 1000}, {"HUGE", "", 0xFFFFFFF0u}});
    // The data starts at 8 + 18 + 17 + 18 + 1 = 62 and the file ends at 69. GOOD ends at 66 and
    // fits, while BAD would reach 1066.
    WriteFile("main.pak", bytes);
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    EXPECT_EQ(Text(ReadAll("good")), "good");
    EXPECT_EQ(mPak.Directory().count("BAD"), 0u);
    EXPECT_EQ(mPak.Directory().count("HUGE"), 0u);
    EXPECT_EQ(mPak.Directory().count("MAIN.PAK"), 0u);
    // The sum is made in size_t, because an offset plus a size near 4 GiB would wrap in 32 bits
    // and could look small enough.
    for (const auto& [key, record] : mPak.Directory())
        EXPECT_LE(static_cast<std::size_t>(record.dataOffset) + static_cast<std::size_t>(record.size),
                  record.archive->mapping->Size())
            << key;
}

TEST_F(PakInterfaceTest, TruncatedDirectoryKeepsTheWholeEntriesBeforeTheCut) {
    auto bytes = RawArchive({{"A", "a"}, {"LONGNAME", "b"}});
    // The first 23 bytes are the header and the whole record of A; the last 4 hold the next
    // record's marker, its name length and "LO". The archive is still accepted, without the cut
    // entry.
    bytes.resize(8 + 1 + 1 + 1 + 12 + 4); // cut inside the second entry's name
    WriteFile("cut.pak", bytes);
    ASSERT_TRUE(mPak.AddPakFile("cut.pak"));
    EXPECT_EQ(mPak.Directory().count("LONGNAME"), 0u);
}

// A loose file made by plain file calls after a lookup in its folder opens at once.
TEST_F(PakInterfaceTest, LooseFileMadeAfterAMissOpens) {
    WriteFile("data/first.txt", "1");
    // The miss comes first on purpose: whatever the resolver remembers of the folder must not hide
    // the file made next, and no Invalidate call helps it here.
    EXPECT_EQ(PakOpenFile("data/second.txt", "rb"), nullptr);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // read.
    std::ofstream(mRoot / "data" / "second.txt", std::ios::binary) << "2";
    EXPECT_EQ(ReadAll("DATA\\Second.txt"), Bytes("2"));
}

// A write that fails halfway, as on a full disk or a killed run, keeps the previous archive.
TEST_F(PakInterfaceTest, FailedBuildKeepsThePreviousArchive) {
    PakBuilder small;
    ASSERT_TRUE(small.AddFile("a.txt", Bytes("first")));
    const auto archive = mRoot / "main.pak";
    ASSERT_TRUE(small.Write(archive));
    // The bytes of the good archive are kept to show that the failed write leaves it exactly as it
    // was.
    const auto before = ReadRealFile("main.pak");

    PakBuilder big;
    // 512 KiB of data cannot fit under the 64 KiB limit set below, so the write has to break off
    // partway.
    ASSERT_TRUE(big.AddFile("big.bin", std::vector<std::uint8_t>(512 * 1024, 0x5A)));
    Platform::Diagnostics::SetEchoToStderr(false);
    {
        // The limit lasts for this block only, so later writes in the process are not held to it.
        const FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(big.Write(archive));
    }
    Platform::Diagnostics::SetEchoToStderr(true);
    EXPECT_EQ(ReadRealFile("main.pak"), before);
    // The unfinished temporary file must not stay behind either.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "main.pak.tmp"));
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    EXPECT_EQ(ReadAll("a.txt"), Bytes("first"));
}

// The logged reason of a failed open names the real cause, also when the name matched nothing.
TEST_F(PakInterfaceTest, FailedOpenLogsWhy) {
    // A folder with an archive's name is found but cannot be read as a file, so its reason differs
    // from that of a missing name.
    std::filesystem::create_directories(mRoot / "folder.pak");
    mResolver->Invalidate();
    const auto log = mRoot / "diagnostics.log";
    const auto previousLog = Platform::Diagnostics::GetLogFile();
    Platform::Diagnostics::SetLogFile(log);
    Platform::Diagnostics::SetEchoToStderr(false);
    // With errno cleared, a leftover value cannot supply the right reason by luck, and a reason
    // taken from an unset errno would read "Success".
    errno = 0;
    // EXPECT is used here because ASSERT would leave the test at once, with the echo off and the
    // log still redirected.
    EXPECT_FALSE(mPak.AddPakFile("missing.pak"));
    errno = 0;
    EXPECT_FALSE(mPak.AddPakFile("folder.pak"));
    Platform::Diagnostics::SetEchoToStderr(true);
    // The previous log file is put back before the text is examined, so a failing check cannot
    // leave the redirection in place.
    Platform::Diagnostics::SetLogFile(previousLog);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("open missing.pak: " + std::string(std::strerror(ENOENT))), std::string::npos) << text;
    EXPECT_NE(text.find("open folder.pak: " + std::string(std::strerror(EISDIR))), std::string::npos) << text;
    EXPECT_EQ(text.find("Success"), std::string::npos) << text;
}

// A named pipe in a file's place (a loose file, the archive, a file to write) is refused at once:
// it would hold the open for ever, before any window, past the signal that ends the program.
TEST_F(PakInterfaceTest, NamedPipesInAFilesPlaceAreRefusedWithoutWaiting) {
    ASSERT_TRUE(MakeNamedPipe(mRoot / "data" / "fonts" / "general.txt"));
    ASSERT_TRUE(MakeNamedPipe(mRoot / "main.pak"));
    ASSERT_TRUE(MakeNamedPipe(mRoot / "data" / "saved.txt"));
    // The pipes were made behind the resolver's back, so it has to forget what it knew of the
    // folder.
    mResolver->Invalidate();
    Platform::Diagnostics::SetEchoToStderr(false);
    const struct {
        const char* name;
        const char* mode;
    } opens[] = {{"DATA\\FONTS\\general.txt", "rb"},
                 {"data/fonts/GENERAL.TXT", "r"},
                 {"data\\saved.txt", "wb"},
                 {"data\\saved.txt", "ab"}};
    for (const auto& open : opens) {
        // The handle starts as a non-null dummy that is not dereferenced, so the null check proves
        // that the open itself returned null.
        PakFileHandle* handle = reinterpret_cast<PakFileHandle*>(1);
        // Opening a pipe with no partner at the other end can block, so the call gets a time limit
        // and a regression fails here instead of hanging the run.
        ASSERT_TRUE(FinishesWithin(std::chrono::seconds(60), [&] { handle = PakOpenFile(open.name, open.mode); }))
            << open.name << " " << open.mode << " waits";
        EXPECT_EQ(handle, nullptr) << open.name << " " << open.mode;
    }
    bool added = true;
    ASSERT_TRUE(FinishesWithin(std::chrono::seconds(60), [&] { added = mPak.AddPakFile("main.pak"); }));
    EXPECT_FALSE(added);
    Platform::Diagnostics::SetEchoToStderr(true);
    // Modes that write normally create or empty a file, so the test also checks that the pipe is
    // still there.
    EXPECT_TRUE(std::filesystem::is_fifo(mRoot / "data" / "saved.txt")) << "nothing is made in its place";
}

// These tests share one small archive: ten plain digits for positions, and two texts with CR LF
// line ends for reading characters and lines.
class PakEntryTest : public ResourceFolder {
protected:
    void SetUp() override {
        WriteFile("main.pak", RawArchive({{"TEN", "0123456789"}, {"CRLF", "a\r\nb"}, {"LINES", "one\r\ntwo\nend"}}));
        ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    }
};

// Positions stay between 0 and the entry's length of 10: from 4, a step of -9 gives 0, and -3 from
// the end gives 7. Origin 7 is none of the three known ones, so the position stays at 4. The call
// returns 0 even when it clamps.
TEST_F(PakEntryTest, SeekClampsToTheEntry) {
    const struct {
        std::int32_t start;
        std::int32_t offset;
        int origin;
        std::int32_t expected;
    } cases[] = {
        {0, -5, SEEK_SET, 0}, {0, 50, SEEK_SET, 10}, {0, 0, SEEK_END, 10}, {0, -3, SEEK_END, 7},
        {4, 3, SEEK_CUR, 7},  {4, -9, SEEK_CUR, 0},  {4, 3, 7, 4},
    };
    PakFileHandle* file = PakOpenFile("ten", "rb");
    ASSERT_NE(file, nullptr);
    for (const auto& c : cases) {
        PakSeek(file, c.start, SEEK_SET);
        EXPECT_EQ(PakSeek(file, c.offset, c.origin), 0);
        EXPECT_EQ(PakTell(file), c.expected) << c.start << " " << c.offset << " " << c.origin;
    }
    PakCloseFile(file);
}

TEST_F(PakEntryTest, ReadCountsWholeElementsAndConsumesThePartialOne) {
    PakFileHandle* file = PakOpenFile("ten", "rb");
    ASSERT_NE(file, nullptr);
    PakSeek(file, 4, SEEK_SET);
    char buffer[12] = {};
    // Six bytes remain after position 4 and twelve are asked for. All six are copied and consumed,
    // but they hold only one whole element of 4, so the count is 1 and the position 10.
    EXPECT_EQ(PakRead(buffer, 4, 3, file), 1u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(PakTell(file), 10);
    EXPECT_NE(PakAtEnd(file), 0);
    EXPECT_EQ(PakRead(buffer, 1, 1, file), 0u);
    EXPECT_EQ(PakRead(buffer, 0, 5, file), 0u);
    PakSeek(file, 0, SEEK_SET);
    // The request of SIZE_MAX / 2 elements of 2 bytes comes close to the largest size_t, so adding
    // the position to it would wrap. Cut to the 10 bytes left it gives 5 elements, which fit the
    // buffer.
    EXPECT_EQ(PakRead(buffer, 2, SIZE_MAX / 2, file), 5u);
    PakCloseFile(file);
}

// The carriage return is skipped only when reading by character; the same entry read as a block
// still has all 4 bytes. Past the end, -1 comes back again on each further call.
TEST_F(PakEntryTest, GetCharSkipsCarriageReturnsAndReadKeepsThem) {
    PakFileHandle* file = PakOpenFile("crlf", "rb");
    ASSERT_NE(file, nullptr);
    std::vector<int> chars;
    for (int c; (c = PakGetChar(file)) != -1;)
        chars.push_back(c);
    EXPECT_EQ(chars, (std::vector<int>{'a', '\n', 'b'}));
    EXPECT_EQ(PakGetChar(file), -1);
    PakCloseFile(file);
    EXPECT_EQ(Text(ReadAll("crlf")), "a\r\nb");
}

// Only the position moves back, and the character passed in is returned but not stored: after '1'
// is read and 'z' pushed back, the next read gives '1' again. At the start there is nothing to
// step back over, so the position stays 0.
TEST_F(PakEntryTest, UngetCharStepsBackWithoutChangingTheEntry) {
    PakFileHandle* file = PakOpenFile("ten", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PakUngetChar('x', file), 'x');
    EXPECT_EQ(PakTell(file), 0);
    EXPECT_EQ(PakGetChar(file), '0');
    EXPECT_EQ(PakGetChar(file), '1');
    EXPECT_EQ(PakUngetChar('z', file), 'z');
    EXPECT_EQ(PakGetChar(file), '1');
    PakCloseFile(file);
}

TEST_F(PakEntryTest, ReadLineStopsAfterLineFeedsAndDropsCarriageReturns) {
    PakFileHandle* file = PakOpenFile("lines", "rb");
    ASSERT_NE(file, nullptr);
    // Five bytes hold four characters and the terminator, just enough for "one\n". If the dropped
    // carriage return took up room, the line would be split in two.
    char line[5];
    std::vector<std::string> lines;
    while (mPak.ReadLine(line, sizeof line, file) != nullptr)
        lines.emplace_back(line);
    // The last line has no line feed and is still returned; only the call after it gives null.
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "end"}));
    PakCloseFile(file);
}

TEST_F(PakEntryTest, ReadLineDropsCarriageReturnsOnTheBoundaryOfTheBuffer) {
    // After "abc" one place is left in the buffer. Both carriage returns must pass without using
    // it, so that the line feed still fits and no empty line follows.
    WriteFile("edge.pak", RawArchive({{"EDGE", "abc\r\r\nd\r\n"}}));
    ASSERT_TRUE(mPak.AddPakFile("edge.pak"));
    PakFileHandle* file = PakOpenFile("edge", "rb");
    ASSERT_NE(file, nullptr);
    char line[5];
    std::vector<std::string> lines;
    while (mPak.ReadLine(line, sizeof line, file) != nullptr)
        lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"abc\n", "d\n"}));
    PakCloseFile(file);
}

// Another program cuts the archive short while it is open: reads of the lost data fail as
// read errors, the entries still held read on, and the process goes on.
TEST_F(PakInterfaceTest, ArchiveCutShortWhileOpenFailsReadsOfTheLostData) {
    // The cut is made on a page boundary because a mapping is lost by whole pages: touching one
    // past the file's end raises SIGBUS, which the reader has to turn into a failed read.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::string big(page * 3, 'q');
    const auto path = WriteFile("cut.pak", RawArchive({{"SMALL", "kept"}, {"BIG", big}}));
    ASSERT_TRUE(mPak.AddPakFile("cut.pak"));
    // SMALL's data is at offset 45 and BIG starts at 49, so the one page kept holds all of SMALL
    // and the start of BIG. With 4096-byte pages the file shrinks from 12337 bytes to 4096.
    std::filesystem::resize_file(path, page);
    EXPECT_EQ(Text(ReadAll("small")), "kept");
    PakFileHandle* file = PakOpenFile("big", "rb");
    ASSERT_NE(file, nullptr);
    std::vector<char> out(big.size());
    // The range reaches into the lost pages, so the whole read counts as failed and gives 0, not
    // the part that is still there.
    EXPECT_EQ(PakRead(out.data(), 1, out.size(), file), 0u);
    PakSeek(file, static_cast<std::int64_t>(page * 2), SEEK_SET);
    EXPECT_EQ(PakGetChar(file), -1);
    char line[16];
    EXPECT_EQ(mPak.ReadLine(line, sizeof line, file), nullptr);
    // Back in the page that was kept, the same handle reads on, so an earlier failure does not
    // spoil it.
    PakSeek(file, 0, SEEK_SET);
    EXPECT_EQ(PakGetChar(file), 'q');
    PakCloseFile(file);
}

// The position belongs to the handle and not to the entry's record, so moving one leaves the other
// at the start.
TEST_F(PakEntryTest, SeveralHandlesOnOneEntryKeepTheirOwnPositions) {
    PakFileHandle* a = PakOpenFile("ten", "rb");
    PakFileHandle* b = PakOpenFile("ten", "rb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    PakSeek(a, 5, SEEK_SET);
    EXPECT_EQ(PakGetChar(a), '5');
    EXPECT_EQ(PakGetChar(b), '0');
    PakCloseFile(a);
    PakCloseFile(b);
}

TEST_F(PakEntryTest, FindListsArchiveEntriesThenRealFiles) {
    WriteFile("loose.txt", "x");
    PakFindData data;
    // FindFirst already fills in the first match, so it goes into the list before FindNext is
    // called.
    PakFindState* search = mPak.FindFirst("*", data);
    ASSERT_NE(search, nullptr);
    std::vector<std::string> names{data.fileName};
    while (mPak.FindNext(search, data))
        names.push_back(data.fileName);
    EXPECT_TRUE(mPak.FindClose(search));
    // Three entries, main.pak itself and loose.txt make at least five names. Only the archive's
    // part has a known order, by name, so the loose file is searched for in the rest.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"CRLF", "LINES", "TEN"}));
    EXPECT_NE(std::find(names.begin() + 3, names.end(), "loose.txt"), names.end());
    // A search without matches returns null, so there is nothing to close.
    EXPECT_EQ(mPak.FindFirst("nothing*.none", data), nullptr);
}

TEST_F(PakInterfaceTest, AbsoluteNameInsideTheCurrentDirectoryFindsTheEntry) {
    WriteFile("main.pak", RawArchive({{"DATA\\X.PNG", "entry"}}));
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    const auto previous = std::filesystem::current_path();
    // An absolute name counts as inside only relative to the current directory, so the test moves
    // there. This affects the whole process and is undone at the end.
    std::filesystem::current_path(mRoot);
    // With the root in upper case, the name matches the current directory only if case is ignored,
    // as it is for the entries.
    std::string upper = mRoot.string();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(NormalizePakPath(upper + "/data/x.png"), "DATA\\X.PNG");
    EXPECT_EQ(Text(ReadAll(upper + "\\data\\x.png")), "entry");
    // The same tail under another folder must not be mistaken for the entry.
    EXPECT_EQ(PakOpenFile("/elsewhere/data/x.png", "rb"), nullptr);
    std::filesystem::current_path(previous);
}

TEST_F(PakInterfaceTest, WithoutAPublishedInterfaceEveryNameIsARealFile) {
    WriteFile("main.pak", RawArchive({{"X.TXT", "entry"}}));
    ASSERT_TRUE(mPak.AddPakFile("main.pak"));
    const auto path = WriteFile("x.txt", "real");
    // Publishing null returns the interface that was in place, which the last line publishes
    // again. The archive stays added to mPak but the free functions no longer reach it, so the
    // full path of the real file is opened.
    PakInterfaceBase* mine = PublishPakInterface(nullptr);
    EXPECT_EQ(GetSharedPakInterface(), nullptr);
    PakFileHandle* file = PakOpenFile(path.string(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->record, nullptr);
    char buffer[8] = {};
    // Seven bytes are asked for and four exist, so the read runs into the end of the file, which
    // PakAtEnd then reports.
    EXPECT_EQ(PakRead(buffer, 1, 7, file), 4u);
    EXPECT_STREQ(buffer, "real");
    EXPECT_NE(PakAtEnd(file), 0);
    EXPECT_EQ(PakCloseFile(file), 0);
    PublishPakInterface(mine);
}

TEST_F(PakInterfaceTest, BuiltArchiveReadsLikeTheFolderItWasBuiltFrom) {
    // The entry is longer than 65535 bytes, so a 16-bit length would show. Since 7 is odd, each
    // full run of 256 bytes holds every byte value, and i >> 8 shifts the pattern from one run to
    // the next, so misplaced data is noticed.
    std::string big(70000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + (i >> 8));
    WriteFile("src/data/data.xml", "<Resources>\r\n</Resources>\r\n");
    WriteFile("src/data/Images/Logo.png", big);
    // An empty file must get its own entry of size 0 and not be left out.
    WriteFile("src/data/empty.bin", "");
    WriteFile("src/fonts/Arial Bold.txt", "font");

    PakBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.AddFolder(mRoot / "src", &error)) << error;
    // Only the four files count; the folders they lie in get no entries.
    EXPECT_EQ(builder.EntryCount(), 4u);
    ASSERT_TRUE(AddPak(builder));

    for (const char* name : {"data/data.xml", "data/Images/Logo.png", "data/empty.bin", "fonts/Arial Bold.txt"}) {
        // The originals are under src/, so the bare name opens from the archive while this path
        // reads the real file to compare with.
        const std::string relative = std::string("src/") + name;
        EXPECT_EQ(mPak.Directory().count(NormalizePakPath(name)), 1u) << name;
        PakFileHandle* file = PakOpenFile(name, "rb");
        ASSERT_NE(file, nullptr) << name;
        EXPECT_NE(file->record, nullptr) << name;
        PakCloseFile(file);
        EXPECT_EQ(ReadAll(name), ReadRealFile(relative)) << name;
    }
}

TEST_F(PakInterfaceTest, AFolderAddedUnderAPrefixIsFoundByTheGamesNames) {
    WriteFile("build/data/data.xml", "<ResourceManifest/>");
    WriteFile("build/data/sound/click.wav", "RIFF");
    PakBuilder builder;
    std::string error;
    // The prefix goes in front of each name relative to the folder, so sound/click.wav is stored
    // as data/sound/click.wav, the name a game asks for.
    ASSERT_TRUE(builder.AddFolder(mRoot / "build/data", &error, "data/")) << error;
    ASSERT_TRUE(AddPak(builder, "build/main.pak"));
    // With the source folder gone, the reads below can only be answered by the archive, and the
    // resolver is told to forget the deleted files.
    std::filesystem::remove_all(mRoot / "build/data");
    mResolver->Invalidate();
    EXPECT_EQ(ReadAll("data/data.xml"), Bytes("<ResourceManifest/>"));
    EXPECT_EQ(ReadAll("DATA\\SOUND\\Click.wav"), Bytes("RIFF"));
    EXPECT_EQ(mPak.Directory().count(NormalizePakPath("sound/click.wav")), 0u);
}

} // namespace
} // namespace Orvel::Test
