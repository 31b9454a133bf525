/*
 * Checks the text table twice: the parser on byte images made in memory, and the loader on files
 * written to a data folder. A table is UTF-16LE text behind an FF FE mark, one entry per line,
 * with the key before the first TAB. Parsing and loading both replace what was there before, and
 * lookups take the first entry with an equal key.
 */
#include "game/objects/TextTable.h"

#include "support/GameDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Orvel {
namespace {

// The file image of UTF-16LE text, with the FF FE mark unless told otherwise.
std::vector<std::uint8_t> Utf16(std::u16string_view text, bool mark = true) {
    // Writes the low byte first, whatever the byte order of the machine: U+4E2D becomes 2D 4E.
    std::vector<std::uint8_t> bytes;
    if (mark)
        bytes = {0xFF, 0xFE};
    for (const char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

// Only the first TAB divides a line, so later ones belong to the text, and an empty key is
// allowed. A line without a TAB is dropped. The two characters \n turn into a line feed, while
// other backslashes stay as they are. Equal keys are all kept, in file order.
TEST(TextTable, LineRules) {
    struct Case {
        const char16_t* text;
        std::vector<sTextEntry> entries;
    };
    const Case cases[] = {
        {u"txtHello\tHello\\nworld", {{"txtHello", u"Hello\nworld"}}},
        {u"noTab\na\tb\tc", {{"a", u"b\tc"}}},
        {u"a\tone\r\nb\ttwo\r\n", {{"a", u"one"}, {"b", u"two"}}},
        {u"a\tone\nb\ttwo\n", {{"a", u"one"}, {"b", u"two"}}},
        {u"\n\n\ta\tx\n", {{"", u"a\tx"}}},
        {u"k\tback\\slash\\", {{"k", u"back\\slash\\"}}},
        {u"k\tfirst\nk\tsecond", {{"k", u"first"}, {"k", u"second"}}},
        {u"k\tA\u00e9\u4e2d", {{"k", u"A\u00e9\u4e2d"}}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        // The stale entry must be gone afterwards: the parser clears its output instead of adding
        // to it.
        std::vector<sTextEntry> entries{{"stale", u"x"}};
        ASSERT_TRUE(ParseTextTable(Utf16(c.text), entries));
        // Stops here on a wrong count, since the loop below indexes both vectors by the same i.
        ASSERT_EQ(entries.size(), c.entries.size()) << c.entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].key, c.entries[i].key);
            EXPECT_EQ(entries[i].text, c.entries[i].text);
        }
    }
}

// No mark, the big-endian mark and a file too short to hold a mark are each refused outright, not
// read as an empty table.
TEST(TextTable, RefusesFilesWithoutTheLittleEndianMark) {
    std::vector<sTextEntry> entries;
    EXPECT_FALSE(ParseTextTable(Utf16(u"a\tb", false), entries));
    std::vector<std::uint8_t> bigEndian{0xFE, 0xFF, 0, 'a', 0, '\t', 0, 'b'};
    EXPECT_FALSE(ParseTextTable(bigEndian, entries));
    EXPECT_FALSE(ParseTextTable(std::vector<std::uint8_t>{0xFF}, entries));
    std::vector<std::uint8_t> odd = Utf16(u"a\tb");
    odd.push_back('x');
    ASSERT_TRUE(ParseTextTable(odd, entries)) << "a trailing odd byte is no code unit";
    EXPECT_EQ(entries.at(0).text, u"b");
}

TEST(TextTable, LoadAndLookUp) {
    Orvel::Test::GameDataFolder folder;
    EXPECT_FALSE(LoadTextTable());
    const std::vector<std::uint8_t> bytes = Utf16(u"txtOk\tOK\ntxtOk\tlater\n");
    folder.Write("data/data.txt", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(LoadTextTable());
    EXPECT_EQ(GetText("txtOk"), u"OK") << "the first of equal keys";
    EXPECT_EQ(GetText("txtok"), u"") << "keys are case-sensitive";
    EXPECT_EQ(GetText("none"), u"");
    // The mark alone is a valid table with no entries, so loading succeeds and the two earlier
    // entries disappear.
    folder.Write("data/data.txt", std::string("\xFF\xFE", 2));
    EXPECT_TRUE(LoadTextTable());
    EXPECT_TRUE(gTextTable.empty());
    folder.Write("data/data.txt", "plain text");
    EXPECT_FALSE(LoadTextTable());
    EXPECT_TRUE(gTextTable.empty());
    // A table grown past any real one (sparse zeros behind a good start) is damaged, and is not
    // read into memory.
    const std::filesystem::path grown = folder.Write("data/data.txt", std::string(bytes.begin(), bytes.end()));
    // Growing the file fills it with zeros. They form one long line without a TAB, which the
    // parser drops once the line feed written next ends it. Those two bytes bring the size to
    // exactly kMaxTextTableBytes, which still loads; one byte more is refused.
    std::filesystem::resize_file(grown, kMaxTextTableBytes - 2);
    // The length is passed because the second byte of a UTF-16LE line feed is zero and would end a
    // C string. The temporary stream closes at the end of the statement, so the bytes are in the
    // file before it is loaded.
    std::ofstream(grown, std::ios::binary | std::ios::app).write("\n\0", 2);
    EXPECT_TRUE(LoadTextTable());
    std::filesystem::resize_file(grown, kMaxTextTableBytes + 1);
    EXPECT_FALSE(LoadTextTable());
    // The load before this one had filled the table, so a refused file also empties what an
    // earlier one left.
    EXPECT_TRUE(gTextTable.empty());
}

TEST(TextTable, EveryValidFileLoadsFromTheDataFolder) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::vector<sTextEntry> entries;
    };
    std::vector<std::uint8_t> oddTail = Utf16(u"a\tone\n");
    // 0x62 is the low byte of a "b" whose high byte never comes.
    oddTail.push_back(0x62);
    const Case cases[] = {
        {"the last line without a line feed", Utf16(u"a\tone\nb\ttwo"), {{"a", u"one"}, {"b", u"two"}}},
        {"one line without a line feed", Utf16(u"txtProductName\tCafe"), {{"txtProductName", u"Cafe"}}},
        {"line feeds", Utf16(u"a\tone\nb\ttwo\n"), {{"a", u"one"}, {"b", u"two"}}},
        {"CR LF line ends", Utf16(u"a\tone\r\nb\ttwo\r\n"), {{"a", u"one"}, {"b", u"two"}}},
        {"CR LF, the last line without", Utf16(u"a\tone\r\nb\ttwo"), {{"a", u"one"}, {"b", u"two"}}},
        {"an escaped line feed", Utf16(u"txtHello\tHello\\nworld"), {{"txtHello", u"Hello\nworld"}}},
        {"a line without a TAB, then further TABs", Utf16(u"noTab\na\tb\tc"), {{"a", u"b\tc"}}},
        {"empty lines only", Utf16(u"\n\r\n\n"), {}},
        {"only the mark", {0xFF, 0xFE}, {}},
        {"a half code unit after the last one", oddTail, {{"a", u"one"}}},
    };
    Orvel::Test::GameDataFolder folder;
    // All cases go through the same path and the same global table, so a load that kept old
    // entries would show in the next case's count.
    for (const Case& c : cases) {
        folder.Write("data/data.txt", std::string(c.file.begin(), c.file.end()));
        ASSERT_TRUE(LoadTextTable()) << c.what;
        ASSERT_EQ(gTextTable.size(), c.entries.size()) << c.what;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(gTextTable[i].key, c.entries[i].key) << c.what;
            EXPECT_EQ(gTextTable[i].text, c.entries[i].text) << c.what;
        }
    }
}

} // namespace
} // namespace Orvel
