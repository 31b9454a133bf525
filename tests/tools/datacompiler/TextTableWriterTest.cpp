/*
 * Checks the bytes of the text table itself, without the game's reader, and the source lines that
 * the writer refuses. A writer collects entries over one or more calls of Add, and Build turns
 * them into UTF-16 behind a two-byte signature. Units undoes the encoding, so that the expected
 * tables can be written as plain strings.
 */
#include "tools/datacompiler/TextTableWriter.h"

#include <gtest/gtest.h>

namespace Orvel::Data {
namespace {

// The table's bytes after FF FE as 16-bit units.
std::u16string Units(const std::vector<std::uint8_t>& bytes) {
    std::u16string out;
    // Starts behind the signature and joins two bytes to a unit, the low one first: AC 20 becomes
    // 0x20AC. The condition i + 1 < size keeps the read of the second byte in range.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    return out;
}

TEST(TextTableWriterTest, WritesUtf16LittleEndianLinesAfterTheSignature) {
    struct Case {
        const char* what;
        std::string source;
        std::u16string table;
    };
    // Unlike the game's reader, the table still holds a backslash and an n for a line break. A
    // last line without an end gets one.
    const std::vector<Case> cases{
        {"a line break stays a backslash and n", "txtHello\tHello\\nworld\n", u"txtHello\tHello\\nworld\n"},
        {"further TABs belong to the text", "a\tb\tc", u"a\tb\tc\n"},
        {"CR LF and LF give the same table", "a\tx\r\nb\ty\r\n", u"a\tx\nb\ty\n"},
        {"UTF-8 becomes UTF-16", "txtCafe\tCaf\xC3\xA9 \xE2\x82\xAC", u"txtCafe\tCaf\u00E9 \u20AC\n"},
        {"comments, empty lines and a UTF-8 signature go", "\xEF\xBB\xBF# note\n\nk\tv\n", u"k\tv\n"},
        {"an empty text is an entry", "k\t\n", u"k\t\n"},
    };
    for (const Case& c : cases) {
        // Each case needs a new writer, because keys such as k and a occur in several cases and a
        // writer refuses a key it already has.
        TextTableWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Add(c.source, "t.txt", error)) << c.what << ": " << error;
        const auto bytes = writer.Build();
        // The next lines read two bytes, so a shorter result must stop the test first.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF) << c.what;
        EXPECT_EQ(bytes[1], 0xFE) << c.what;
        EXPECT_EQ(Units(bytes), c.table) << c.what;
    }
}

TEST(TextTableWriterTest, NoTextsIsTheSignatureAlone) {
    EXPECT_EQ(TextTableWriter().Build(), (std::vector<std::uint8_t>{0xFF, 0xFE}));
}

TEST(TextTableWriterTest, RefusesLinesTheGameWouldDropOrShadow) {
    struct Case {
        const char* what;
        std::string source;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no TAB", "ok\tfine\nbroken line\n", "t.txt:2: no TAB"},
        {"empty key", "\ttext\n", "t.txt:1: empty key"},
        {"non-ASCII key", "k\xC3\xA9y\ttext\n", "t.txt:1: the key"},
        {"a key with a space", "my key\ttext\n", "t.txt:1: the key"},
        {"a key given twice", "k\tone\nk\ttwo\n", "t.txt:2: the key \"k\" was given before at t.txt:1"},
    };
    for (const Case& c : cases) {
        TextTableWriter writer;
        std::string error;
        EXPECT_FALSE(writer.Add(c.source, "t.txt", error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TextTableWriterTest, AKeyOfAnEarlierSourceCannotComeAgain) {
    // One writer takes both sources, since the keys already given are remembered across calls of
    // Add.
    TextTableWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Add("txtOk\tOK\n", "a.txt", error));
    EXPECT_FALSE(writer.Add("txtOk\tFine\n", "b.txt", error));
    EXPECT_NE(error.find("b.txt:1"), std::string::npos) << error;
    // The refused line leaves no entry behind; only the one from a.txt remains.
    EXPECT_EQ(writer.Entries().size(), 1u);
}

} // namespace
} // namespace Orvel::Data
