/*
 * Pins down how INI text is searched and how the one-file cache behaves. Each test writes small
 * files into a temporary folder and asks for values by section and key, as text or as numbers. The
 * reader keeps the last file's text in state shared by the whole program, so the fixture frees it
 * around each test. Where a test rewrites a file, the answer depends on whether another file was
 * read in between.
 */
#include "game/objects/IniReader.h"

#include "support/GameDataFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace Orvel {
namespace {

class IniReaderTest : public ::testing::Test {
protected:
    // Frees text left by an earlier test, which could otherwise answer for a file of the same name
    // here.
    void SetUp() override { IniFileFreeCache(); }
    void TearDown() override { IniFileFreeCache(); }
    Orvel::Test::GameDataFolder folder;
};

// One lookup and its expected result. A failed lookup expects an empty value, so the reader has to
// clear the caller's string.
struct ReadCase {
    const char* text;
    const char* section;
    const char* key;
    std::size_t maxLength;
    std::int32_t code;
    const char* value;
};

TEST_F(IniReaderTest, ResultCodesAndMatchingRules) {
    // With a limit of 10, a value of ten characters fits. One of eleven is not shortened: the
    // lookup reports kIniNoKey and returns no text.
    const ReadCase cases[] = {
        {"[Main]\nwidth=640\nheight = 480\n", "Main", "width", 100, kIniFound, "640"},
        // the blank before "=" belongs to the key
        {"[Main]\nwidth=640\nheight = 480\n", "Main", "height", 100, kIniNoKey, ""},
        {"[Main]\n   width=640\n", "Main", "width", 100, kIniFound, "640"},
        // the value keeps its inner and trailing blanks
        {"[Main]\nwidth=  640  \n", "Main", "width", 100, kIniFound, "640  "},
        {"[Main]\nwidth=640\n", "main", "width", 100, kIniNoSection, ""},
        {"[A]\nx=1\n[B]\nx=2\n", "B", "x", 100, kIniFound, "2"},
        {"[A]\nx=1\n[B]\nx=2\n", "A", "x", 100, kIniFound, "1"},
        {"[A]\ny=1\n[B]\nx=2\n", "A", "x", 100, kIniNoKey, ""},
        // an empty value takes the next non-blank text
        {"[A]\nkey=\nother=5\n", "A", "key", 100, kIniFound, "other=5"},
        {"[A]\nk=0123456789\n", "A", "k", 10, kIniFound, "0123456789"},
        {"[A]\nk=0123456789a\n", "A", "k", 10, kIniNoKey, ""},
        // after a non-matching "=" the rest of the line is no key
        {"[A]\nz=x=1\nx=2\n", "A", "x", 100, kIniFound, "2"},
        {"[A]\r\nx=7\r\n", "A", "x", 100, kIniFound, "7"},
        // a stray "]" opens nothing; brackets in values count as sections
        {"]\n[A]\nv=[B]\nx=3", "B", "x", 100, kIniFound, "3"},
        {"]\n[A]\nv=[B]\nx=3", "A", "x", 100, kIniNoKey, ""},
        {"[ A ]\nx=1\n", "A", "x", 100, kIniNoSection, ""},
        {"[x A]\nx=1\n", "xA", "x", 100, kIniNoSection, ""},
    };
    int index = 0;
    for (const ReadCase& c : cases) {
        // Each case gets its own file, since rewriting a single one would be answered from the
        // cache. The index has already moved on when the file is written, hence the - 1 below:
        // both lines name case0 in the first round.
        const std::string path = "ini\\case" + std::to_string(index++) + ".ini";
        folder.Write("ini/case" + std::to_string(index - 1) + ".ini", c.text);
        std::string value = "stale";
        EXPECT_EQ(IniFileReadString(path, c.section, c.key, value, c.maxLength), c.code) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(IniReaderTest, MissingOrEmptyFileIsCodeThree) {
    folder.Write("empty.ini", "");
    std::string value;
    EXPECT_EQ(IniFileReadString("missing.ini", "A", "x", value, 10), kIniNoFile);
    EXPECT_EQ(IniFileReadString("empty.ini", "A", "x", value, 10), kIniNoFile);
    std::int32_t number = 77;
    // The number readers return true on failure, the reverse of what one might expect, and then
    // leave the caller's number as it was.
    EXPECT_TRUE(IniFileReadInt("missing.ini", "A", "x", number));
    EXPECT_EQ(number, 77);
    folder.Write("empty.ini", "[A]\nx=5\n");
    EXPECT_FALSE(IniFileReadInt("empty.ini", "A", "x", number)) << "a failed load is tried again";
    EXPECT_EQ(number, 5);
}

TEST_F(IniReaderTest, NumbersReadLikeTheRuntime) {
    // Parsing skips leading blanks and stops at the first character that does not fit, so "-42abc"
    // gives -42 and "2.5x" gives 2.5. "abc" was found but has no digits: that is a success with
    // the value 0, unlike a missing key, which fails and keeps the old number.
    folder.Write("n.ini", "[N]\ni=  -42abc\nf=2.5x\nw=640  \nbad=abc\n");
    std::int32_t i = 0;
    float f = 0;
    EXPECT_FALSE(IniFileReadInt("n.ini", "N", "i", i));
    EXPECT_EQ(i, -42);
    EXPECT_FALSE(IniFileReadInt("n.ini", "N", "w", i));
    EXPECT_EQ(i, 640);
    EXPECT_FALSE(IniFileReadInt("n.ini", "N", "bad", i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(IniFileReadFloat("n.ini", "N", "f", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(IniFileReadFloat("n.ini", "N", "none", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
}

TEST_F(IniReaderTest, OneFileStaysCachedUntilAnotherIsRead) {
    folder.Write("a.ini", "[A]\nx=1\n");
    folder.Write("b.ini", "[B]\ny=2\n");
    std::string value;
    ASSERT_EQ(IniFileReadString("a.ini", "A", "x", value, 10), kIniFound);
    // Changes the file on disk behind the cache, so old and new answers can be told apart.
    folder.Write("a.ini", "[A]\nx=9\n");
    EXPECT_EQ(IniFileReadString("a.ini", "A", "x", value, 10), kIniFound);
    EXPECT_EQ(value, "1") << "the second read of the same file uses the cached text";
    EXPECT_EQ(IniFileReadString("b.ini", "B", "y", value, 10), kIniFound);
    EXPECT_EQ(IniFileReadString("a.ini", "A", "x", value, 10), kIniFound);
    EXPECT_EQ(value, "9") << "reading another file in between reloads the first";
}

TEST_F(IniReaderTest, SectionListFitsOrFails) {
    folder.Write("s.ini", "[a]\nx=1\n[bb]\n]\n");
    std::array<char, 8> big{};
    // Filler that shows the unused rest of the buffer is zeroed as well.
    big.fill('#');
    EXPECT_EQ(IniFileListSections("s.ini", big), 1);
    const std::array<char, 8> expected{'a', '\0', 'b', 'b', '\0', '\0', '\0', '\0'};
    EXPECT_EQ(big, expected);
    // Each name ends in a NUL and one more closes the list: "a" takes 2, "bb" takes 3, and the
    // last NUL makes 6. Five is one too few and fails. The stray "]" adds no name.
    std::array<char, 6> exact{};
    EXPECT_EQ(IniFileListSections("s.ini", exact), 1);
    std::array<char, 5> small{};
    EXPECT_EQ(IniFileListSections("s.ini", small), 0);
    EXPECT_EQ(IniFileListSections("none.ini", big), 0);
}

// The main thread and the loading thread read INI files at once: every answer is still right.
TEST_F(IniReaderTest, TwoThreadsReadTwoFiles) {
    folder.Write("a.ini", "[A]\nx=1\n");
    folder.Write("b.ini", "[B]\ny=2\n");
    // Both threads may add to the count, so it is atomic; it is compared once, after the join.
    std::atomic<int> wrong{0};
    auto reader = [&wrong](const char* path, const char* section, const char* key, std::int32_t expected) {
        // Both threads share a cache that holds one file, so they keep pushing out each other's
        // text. Many rounds make it likely that a reload falls in the middle of the other thread's
        // lookup.
        for (int i = 0; i < 300; ++i) {
            std::int32_t value = 0;
            if (IniFileReadInt(path, section, key, value) || value != expected)
                ++wrong;
        }
    };
    std::thread other(reader, "a.ini", "A", "x", 1);
    reader("b.ini", "B", "y", 2);
    // The other thread uses wrong by reference, so it has to finish before the count is read and
    // goes out of scope.
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(IniNameMatch, BlanksInsideAStretchMatchOnlyFullLength) {
    EXPECT_TRUE(MatchIniName("width", "width"));
    EXPECT_FALSE(MatchIniName("width", "Width"));
    EXPECT_FALSE(MatchIniName("width", "width "));
    EXPECT_FALSE(MatchIniName("ab", "a b"));
    // A blank in the second name passes for a character of the first, but only at equal length:
    // "abc" and "a b" both have three. "ab" against "a b" is two against three and fails, as does
    // section "xA" against "[x A]" above.
    EXPECT_TRUE(MatchIniName("abc", "a b"));
}

} // namespace
} // namespace Orvel
