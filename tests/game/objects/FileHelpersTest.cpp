/*
 * Checks file access and line splitting against real files in a temporary game folder. Paths are
 * given in the game's style, with backslashes and differing letter case, and must still find the
 * files on disk. The first tests cover opening, reading, writing and loading whole files,
 * including what a failure leaves in the caller's data. The last ones follow text from raw bytes
 * to lines, to keys and values, and to a filled sTextLines.
 */
#include "game/objects/FileHelpers.h"
#include "game/objects/sTextLines.h"

#include "support/FileSizeLimit.h"
#include "support/FinishesWithin.h"
#include "support/GameDataFolder.h"
#include "support/NamedPipe.h"

#include <gtest/gtest.h>

#include <array>

namespace Orvel {
namespace {

// Views the text without copying it, so the text has to outlive the span. The length comes from
// the view, so embedded NULs are kept.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(FileHelpers, ModesOpenReadWriteOrNothing) {
    Orvel::Test::GameDataFolder folder;
    folder.Write("Data/File.bin", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Modes 1, 2 and 3 open for reading, writing a new file and updating one in place; 0 and 4
    // give no handle.
    EXPECT_EQ(OpenFileMode("data\\file.bin", 4), nullptr);
    EXPECT_EQ(OpenFileMode("data\\file.bin", 0), nullptr);
    FileHandle file = OpenFileMode("data\\file.bin", 1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetFileLength(file.get()), 36);
    std::array<std::uint8_t, 30> buffer{};
    // From offset 10, a file of 36 bytes has 26 left, fewer than the 30 asked for. The bytes land
    // at the start of the buffer, so 'Z' from offset 35 is at index 25.
    EXPECT_EQ(ReadFileAt(file.get(), 10, buffer), 26u) << "fewer bytes at the end of the file";
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(buffer[25], 'Z');
    EXPECT_TRUE(CloseFile(std::move(file)));

    FileHandle out = OpenFileMode("data\\new.bin", 2);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(WriteFileBytes(out.get(), Bytes("hello")));
    EXPECT_TRUE(CloseFile(std::move(out)));
    FileHandle update = OpenFileMode("data\\new.bin", 3);
    ASSERT_NE(update, nullptr);
    SeekFileTo(update.get(), 1);
    EXPECT_TRUE(WriteFileBytes(update.get(), Bytes("A")));
    EXPECT_TRUE(CloseFile(std::move(update)));
    // Only the byte at offset 1 has changed, which shows that mode 3 keeps the existing contents.
    EXPECT_EQ(Orvel::Test::TempFolder::Read(folder.Path() / "Data" / "new.bin"), "hAllo");
}

TEST(FileHelpers, WriteReportsBytesThatCouldNotBeWritten) {
    Orvel::Test::GameDataFolder folder;
    FileHandle full = OpenFileMode("full.bin", 2);
    ASSERT_NE(full, nullptr);
    {
        // Lives in its own block so that the limit ends with this write. Nine bytes are sent and
        // only four fit, and a partial write has to count as failure.
        const Orvel::Test::FileSizeLimit limit(4); // as a disk with four bytes left
        EXPECT_FALSE(WriteFileBytes(full.get(), Bytes("lost data")));
    }
    EXPECT_FALSE(WriteFileBytes(nullptr, Bytes("x")));
}

// A named pipe in place of the game's own files (the text table, the layouts, the splash
// settings) is refused at once: an open of it would wait for ever, before any window, past the
// signal that ends the program.
TEST(FileHelpers, NamedPipesInPlaceOfTheGamesFilesAreRefusedWithoutWaiting) {
    Orvel::Test::GameDataFolder folder;
    folder.Write("data/keep.txt", "x");
    for (const char* path : {"data/data.txt", "data/data.dtm", "data/splash/param.ini"})
        ASSERT_TRUE(Orvel::Test::MakeNamedPipe(folder.Path() / path)) << path;
    folder.Write("data/keep.txt", "x"); // the folder's listings are read again
    for (const char* path : {"data\\data.txt", "DATA\\DATA.DTM", "DATA\\SPLASH\\param.ini"}) {
        FileData record;
        record.path = path;
        // Starts as true so that only a real refusal by LoadFileData passes the check below.
        bool loaded = true;
        ASSERT_TRUE(Orvel::Test::FinishesWithin(std::chrono::seconds(60), [&] { loaded = LoadFileData(record); }))
            << path << " waits";
        EXPECT_FALSE(loaded) << path;
        FileHandle update;
        ASSERT_TRUE(Orvel::Test::FinishesWithin(std::chrono::seconds(60), [&] { update = OpenFileMode(path, 3); }))
            << path << " waits";
        EXPECT_EQ(update, nullptr) << path;
    }
}

TEST(FileHelpers, LoadFileDataFailsOnMissingAndEmptyFilesLeavingTheRecord) {
    Orvel::Test::GameDataFolder folder;
    folder.Write("empty.txt", "");
    folder.Write("some.txt", "abc");
    FileData record;
    // Marker contents: both failing loads must leave them alone, and the successful one must
    // replace them, giving a size of 3 rather than 5.
    record.data = {1, 2};
    record.path = "missing.txt";
    EXPECT_FALSE(LoadFileData(record));
    record.path = "empty.txt";
    EXPECT_FALSE(LoadFileData(record));
    EXPECT_EQ(record.data, (std::vector<std::uint8_t>{1, 2}));
    record.path = "SOME.TXT";
    ASSERT_TRUE(LoadFileData(record));
    EXPECT_EQ(record.Size(), 3);
    FreeFileData(record);
    EXPECT_EQ(record.Size(), 0);
}

TEST(TextLines, SplitSkipsLeadingBlanksDropsCrAndNulAndEmptyLines) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs; a plain literal would end at the first one. " rate =
    // 10  " loses its blanks at both ends but keeps the inner ones, the line of NUL and blanks
    // vanishes, and "last" counts without a line end.
    const std::string text = "  \tkeys=2\r\n\r\n\n rate = 10  \nin\0ner\r\n\0 \t\nlast"s;
    const std::vector<std::string> lines = SplitLines(Bytes(text));
    EXPECT_EQ(lines, (std::vector<std::string>{"keys=2", "rate = 10", "inner", "last"}));
}

TEST(TextLines, KeyValueSplitsAtTheFirstSeparatorCharacter) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // The first separator met must be the one asked for: "f(x)=1" meets "(" and "a:b=1" meets ":"
    // before "=", so both give an empty key and leave value alone. Blanks and underscores do not
    // separate. "empty=" does split, and sets value to empty.
    const Case cases[] = {
        {"rate=10", "rate", "10"},   {"key_1=s(2,2)t(1,1)", "key_1", "s(2,2)t(1,1)"},
        {"rate =10", "rate ", "10"}, {"f(x)=1", "", "unset"},
        {"a:b=1", "", "unset"},      {"plain", "", "unset"},
        {"empty=", "empty", ""},
    };
    for (const Case& c : cases) {
        std::string value = "unset";
        EXPECT_EQ(SplitKeyValue(c.line, '=', value), c.key) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(TextLines, LoadLinesFillsTheListAndKeepsTheUserPointer) {
    Orvel::Test::GameDataFolder folder;
    folder.Write("data/animations/a.atxt", "keys=2\nrate=10\n");
    sTextLines lines;
    // Old contents show that even a failed load clears the list.
    lines.lines = {"old"};
    int user = 0;
    EXPECT_FALSE(LoadLines("data\\animations\\none.atxt", lines, &user));
    EXPECT_TRUE(lines.lines.empty());
    ASSERT_TRUE(LoadLines("data\\animations\\a.atxt", lines, &user));
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"keys=2", "rate=10"}));
    EXPECT_EQ(lines.user, &user);
    EXPECT_EQ(lines.cursor, 0u);
}

} // namespace
} // namespace Orvel
