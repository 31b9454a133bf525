/*
 * Tests DescParser by way of a subclass that writes down each command instead of acting on it.
 * Whole descriptors go in as UTF-16 bytes or as a file, are cut into commands and reach
 * HandleCommand one by one; the tables compare the recorded text with what was expected. The later
 * tests skip that path: they parse a fragment straight into a list, put values into the parser's
 * defines and check how names are looked up, unquoted and turned into numbers, strings and lists.
 * Errors are read from mErrorText, which stays empty for some failures, so the return value is
 * what decides.
 */
#include "engine/fonts/DescParser.h"
#include "support/TempFolder.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// Records every command it is handed, as text, with the line it started on.
class RecordingParser : public DescParser {
public:
    // The three vectors grow together, one entry per command, so the same index in each refers to
    // the same command.
    std::vector<std::u16string> mCommands;
    std::vector<std::int32_t> mLines;
    std::vector<std::u16string> mTexts;

    // Line number and text must be copied here, during the call: once loading ends the parser has
    // reset both, as DescFileTest checks. Returning true lets the parser go on to the next
    // command.
    bool HandleCommand(ListDataElement& command) override {
        mCommands.push_back(DataElementToString(command));
        mLines.push_back(mCommandLineNumber);
        mTexts.push_back(mCommandText);
        return true;
    }

    void Define(const std::u16string& name, std::unique_ptr<DataElement> value) {
        // The key is stored in upper case to match lookups, which ignore case: a value defined as
        // NAME is found by the token "name".
        mDefines[UpperCase(name)] = std::move(value);
    }
};

// The text becomes the content of a new outer list, so "5 6" gives (5, 6), while "(1 2)" gives a
// list holding one list. Callers that want the inner one take mElements[0].
std::unique_ptr<ListDataElement> ParseList(RecordingParser& parser, const std::u16string& text) {
    auto list = std::make_unique<ListDataElement>();
    EXPECT_TRUE(parser.ParseToList(text, *list, false, nullptr)) << parser.mErrorText;
    return list;
}

// A command whose argument is lists nested the given number of times around "1".
std::u16string NestedLists(std::size_t depth) {
    // For a depth of 2 this is "A ((1));".
    return u"A " + std::u16string(depth, u'(') + u"1" + std::u16string(depth, u')') + u";";
}

struct FileCase {
    const char* name;
    std::u16string file;
    bool ok;
    std::string error;
    // Commands handed over before any error, so a failing case can still list some.
    std::vector<std::u16string> commands;
};

class DescFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(DescFileTest, ParsesCommands) {
    const FileCase& c = GetParam();
    RecordingParser parser;
    EXPECT_EQ(parser.LoadDescriptorBytes(Utf16LeBytes(c.file)), c.ok);
    EXPECT_EQ(parser.mErrorText, c.error);
    EXPECT_EQ(parser.mCommands, c.commands);
    // Both are reset after a load whether it succeeded or failed, and so hold something useful
    // only inside HandleCommand.
    EXPECT_TRUE(parser.mCommandText.empty());
    EXPECT_EQ(parser.mCommandLineNumber, 0);
}

// Blanks and commas separate arguments, and a list may follow another list directly but not an
// element: "A x(1)" fails. A line end doesn't close a command, though the end of the file does.
// Quotes stay in the recorded text, a backslash is dropped and the character after it kept, and
// '#' starts a comment only outside an element. Byte order marks vanish anywhere, so 1 and 2 with
// one between them read as 12. A command is handed over as soon as it ends, so a later error
// doesn't take it back.
INSTANTIATE_TEST_SUITE_P(
    Language, DescFileTest,
    ::testing::Values(
        FileCase{"MixedArguments", u"A 1, 2 (3 4) 'x y';", true, "", {u"(A, 1, 2, (3, 4), 'x y')"}},
        FileCase{"AdjacentLists", u"A (1 2)(3 4);", true, "", {u"(A, (1, 2), (3, 4))"}},
        FileCase{"NestedLists", u"A ((1 2) (3)) x;", true, "", {u"(A, ((1, 2), (3)), x)"}},
        FileCase{"ListAfterElement", u"A x(1);", false, "Unexpected List Start", {}},
        FileCase{"StrayListEnd", u"A 1);", false, "Unexpected List End", {}},
        FileCase{"OpenList", u"A (1 2;", false, "Unterminated List", {}},
        FileCase{"NoSemicolon", u"A 1\nB 2", true, "", {u"(A, 1, B, 2)"}},
        FileCase{"OpenSingleQuoteAtEnd", u"A 'x y", false, "Unterminated Single Quotes", {}},
        FileCase{"OpenDoubleQuoteAtEnd", u"A \"x y", false, "Unterminated Double Quotes", {}},
        FileCase{"Comments", u"# note\nX 1; # more\nY 2;", true, "", {u"(X, 1)", u"(Y, 2)"}},
        FileCase{"HashInsideElement", u"A b#c;", true, "", {u"(A, b#c)"}},
        FileCase{"SemicolonInQuotes", u"A 'x;y' \"p;q\";", true, "", {u"(A, 'x;y', \"p;q\")"}},
        FileCase{"EscapedQuote", u"A 'it\\'s; here';", true, "", {u"(A, 'it's; here')"}},
        FileCase{"EscapeOutsideQuotes", u"A a\\,b;", true, "", {u"(A, a,b)"}},
        FileCase{"ByteOrderMarks", u"\uFEFFA 1\uFEFF2;\r\nB;", true, "", {u"(A, 12)", u"(B)"}},
        FileCase{"EmptyCommands", u";;  ;\n\n;A;", true, "", {u"(A)"}},
        FileCase{"MissingCommand", u"(1 2) A;", false, "Missing Command", {}},
        FileCase{"FirstCommandStaysDone", u"A 1; B );C;", false, "Unexpected List End", {u"(A, 1)"}},
        FileCase{"ListsAtTheDepthBound",
                 NestedLists(DescParser::kMaxListDepth),
                 true,
                 "",
                 {u"(A, " + std::u16string(DescParser::kMaxListDepth, u'(') + u"1" +
                  std::u16string(DescParser::kMaxListDepth, u')') + u")"}},
        FileCase{
            "ListsPastTheDepthBound", NestedLists(DescParser::kMaxListDepth + 1), false, "List Nested Too Deep", {}},
        FileCase{"ListsNestedFarTooDeep", NestedLists(45000), false, "List Nested Too Deep", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescParserTest, CommandLineIsTheLineOfItsFirstCharacter) {
    RecordingParser parser;
    ASSERT_TRUE(parser.LoadDescriptorBytes(Utf16LeBytes(u"\n  A 1;\nB\n  2\n  3;\n\n C;")));
    EXPECT_EQ(parser.mLines, (std::vector<std::int32_t>{2, 3, 7}));
    // The recorded text keeps the line breaks but not the indentation of the following lines.
    EXPECT_EQ(parser.mTexts[1], u"B\n2\n3");
}

TEST(DescParserTest, UnindentedLineStartsCommandWithOptionTwo) {
    RecordingParser parser;
    // With this option a line that begins in the first column closes the command before it. The
    // indented 2 therefore still belongs to A, while B starts anew; without the option all of it
    // would be one command.
    parser.mOptions = DescParser::kOptionUnindentedLineStarts;
    ASSERT_TRUE(parser.LoadDescriptorBytes(Utf16LeBytes(u"A 1\n  2\nB 3\n")));
    EXPECT_EQ(parser.mCommands, (std::vector<std::u16string>{u"(A, 1, 2)", u"(B, 3)"}));
}

TEST(DescParserTest, OddFinalByteIsIgnored) {
    RecordingParser parser;
    auto bytes = Utf16LeBytes(u"A 1;");
    // The text is 8 bytes, so this ninth one is half a character.
    bytes.push_back(0x42);
    ASSERT_TRUE(parser.LoadDescriptorBytes(bytes));
    EXPECT_EQ(parser.mCommands, (std::vector<std::u16string>{u"(A, 1)"}));
}

TEST(DescParserTest, MissingFileFailsWithoutReport) {
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptorFile("/nonexistent/font.txt"));
    // A file that can't be opened leaves no message, unlike one that is too large; only the return
    // value shows the failure.
    EXPECT_EQ(parser.mErrorText, "");
}

// A file of the given size: one command, then blanks (zeros past the written part when sparse).
struct FileSizeCase {
    const char* name;
    std::uintmax_t bytes;
    bool sparse;
    bool ok;
    std::string error;
};

class DescFileSizeTest : public ::testing::TestWithParam<FileSizeCase> {};

TEST_P(DescFileSizeTest, LargerThanTheLimitIsRefusedWithAnError) {
    const FileSizeCase& c = GetParam();
    TempFolder temp;
    const std::filesystem::path path = temp.Path() / "font.txt";
    {
        std::vector<std::uint8_t> bytes = Utf16LeBytes(u"A 1;");
        if (!c.sparse)
            bytes.resize(c.bytes, 0);
        // The command takes the first 8 bytes, four characters of two bytes each. From there on
        // the low byte of each pair becomes a space and the high byte stays zero. A sparse case
        // has only those 8 bytes, so the loop does nothing.
        for (std::size_t i = 8; i + 1 < bytes.size(); i += 2)
            bytes[i] = ' ';
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before resize_file changes its length.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Stretches the sparse case to its full size without building 2 GB in memory; the others
    // already have this length.
    std::filesystem::resize_file(path, c.bytes);
    RecordingParser parser;
    EXPECT_EQ(parser.LoadDescriptorFile(path.string()), c.ok);
    EXPECT_EQ(parser.mErrorText, c.error);
    // A file past the limit is refused before any of it is parsed, so even the valid command at
    // its front isn't handed over.
    EXPECT_EQ(parser.mCommands, c.ok ? std::vector<std::u16string>{u"(A, 1)"} : std::vector<std::u16string>{});
}

// The step past the limit is 2 bytes so that the file still holds whole characters. Two gigabytes
// is 2147483648, one more than a signed 32-bit integer can hold, so a size squeezed into one would
// turn negative and slip under the limit.
INSTANTIATE_TEST_SUITE_P(
    DescParserTest, DescFileSizeTest,
    ::testing::Values(FileSizeCase{"AtTheLimit", DescParser::kMaxFileBytes, false, true, ""},
                      FileSizeCase{"JustPastTheLimit", DescParser::kMaxFileBytes + 2, false, false, "File Too Large"},
                      FileSizeCase{"TwoGigabytes", std::uintmax_t{2} << 30, true, false, "File Too Large"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescParserTest, ImmediateAndUnquote) {
    struct Case {
        std::u16string token;
        bool immediate;
        std::u16string unquoted;
    };
    // A token that opens with a quote, a digit or a sign is immediate, even 7x; a name or an empty
    // token is not. Unquote strips the outer quotes and turns a doubled quote inside into one, so
    // 'it''s' becomes it's, and leaves unquoted tokens alone.
    const Case cases[] = {{u"'abc'", true, u"abc"},    {u"\"a b\"", true, u"a b"}, {u"'a''b'", true, u"a'b"},
                          {u"'it''s'", true, u"it's"}, {u"abc", false, u"abc"},    {u"-3", true, u"-3"},
                          {u"+3", true, u"+3"},        {u"7x", true, u"7x"},       {u"", false, u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(DescParser::IsImmediate(c.token), c.immediate);
        EXPECT_EQ(DescParser::Unquote(c.token), c.unquoted);
    }
}

TEST(DescParserTest, DereferenceReplacesNamesAndUnquotes) {
    RecordingParser parser;
    parser.Define(u"NAME", ParseList(parser, u"5 6"));
    auto list = ParseList(parser, u"1 -2 'q' name");
    ListDataElement out;
    ASSERT_TRUE(parser.Dereference(*list, out));
    // The define's list goes in as one nested element and is not spliced into the outer list.
    // Quotes are gone from q by then.
    EXPECT_EQ(DescParser::DataElementToString(out), u"(1, -2, q, (5, 6))");

    RecordingParser bare;
    auto undefined = ParseList(bare, u"1 NAME");
    EXPECT_FALSE(bare.Dereference(*undefined, out));
    // The message has the name as it was written, and an undefined name fails the whole call.
    EXPECT_EQ(bare.mErrorText, "Unable to Dereference \"NAME\"");
}

TEST(DescParserTest, NumberVectors) {
    RecordingParser parser;
    parser.Define(u"TEN", std::make_unique<SingleDataElement>(u"10"));
    struct Case {
        std::u16string list;
        bool ok;
        std::vector<std::int32_t> ints;
    };
    // Hexadecimal is accepted, and "ten" is found through the define TEN. An undefined name, a
    // fraction or a nested list fails the conversion, and the result is then empty even though the
    // 1 before it was valid.
    const Case cases[] = {
        {u"(1 0x10 -3)", true, {1, 16, -3}},
        {u"(1 ten)", true, {1, 10}},
        {u"(1 a)", false, {}},
        {u"(1 2.5)", false, {}},
        {u"(1 (2))", false, {}},
    };
    for (const auto& c : cases) {
        auto outer = ParseList(parser, c.list);
        std::vector<std::int32_t> ints;
        EXPECT_EQ(parser.DataToIntVector(*outer->mElements[0], ints), c.ok)
            << std::string(c.list.begin(), c.list.end());
        EXPECT_EQ(ints, c.ints);
    }
    auto decimals = ParseList(parser, u"(1 0.5 -2.25)");
    std::vector<double> values;
    ASSERT_TRUE(parser.DataToDoubleVector(*decimals->mElements[0], values));
    // These decimals have exact binary forms, so comparing with == is sound here.
    EXPECT_EQ(values, (std::vector<double>{1.0, 0.5, -2.25}));
}

TEST(DescParserTest, ConversionsOfNamesAndLists) {
    RecordingParser parser;
    // The value is defined with its quotes on; they come off when it is converted, which gives "hi
    // there".
    parser.Define(u"WORD", std::make_unique<SingleDataElement>(u"'hi there'"));
    parser.Define(u"PAIR", ParseList(parser, u"a b"));

    std::u16string text;
    EXPECT_TRUE(parser.DataToString(SingleDataElement(u"word"), text));
    EXPECT_EQ(text, u"hi there");
    EXPECT_TRUE(parser.DataToString(SingleDataElement(u"\"x\""), text));
    EXPECT_EQ(text, u"x");
    EXPECT_FALSE(parser.DataToString(SingleDataElement(u"PAIR"), text));
    EXPECT_FALSE(parser.DataToString(ListDataElement(), text));

    std::vector<std::u16string> texts;
    EXPECT_TRUE(parser.DataToStringVector(SingleDataElement(u"pair"), texts));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", u"b"}));
    // WORD is defined but is a single element, so this fails without a message. Only a name with
    // no define at all sets mErrorText, which is why the empty text is checked before the next
    // call.
    EXPECT_FALSE(parser.DataToStringVector(SingleDataElement(u"WORD"), texts));
    EXPECT_EQ(parser.mErrorText, "");
    EXPECT_FALSE(parser.DataToStringVector(SingleDataElement(u"nothing"), texts));
    EXPECT_EQ(parser.mErrorText, "Unable to Dereference \"nothing\"");

    ListDataElement list;
    EXPECT_TRUE(parser.DataToList(SingleDataElement(u"PAIR"), list));
    EXPECT_EQ(DescParser::DataElementToString(list), u"(a, b)");
    EXPECT_FALSE(parser.DataToList(SingleDataElement(u"WORD"), list));
}

TEST(DescParserTest, ReleasedDefinesAreUndefined) {
    RecordingParser parser;
    parser.Define(u"A", std::make_unique<SingleDataElement>(u"1"));
    // Shows that the define could be found first; otherwise the null results below would prove
    // nothing.
    ASSERT_NE(parser.FindDefine(u"a"), nullptr);
    parser.ReleaseDefines();
    EXPECT_EQ(parser.FindDefine(u"a"), nullptr);
    EXPECT_EQ(parser.FindDefine(u"A"), nullptr);
}

TEST(DescParserTest, ListCopiesAreDeep) {
    RecordingParser parser;
    auto list = ParseList(parser, u"1 (2 3)");
    ListDataElement copy = *list;
    // Emptying the source before looking at the copy shows that the copy, nested list included,
    // has elements of its own. The same is then done for assignment, and the last line prints
    // through Clone as well.
    list->mElements.clear();
    EXPECT_EQ(DescParser::DataElementToString(copy), u"(1, (2, 3))");
    ListDataElement assigned;
    assigned = copy;
    copy.mElements.clear();
    EXPECT_EQ(DescParser::DataElementToString(*assigned.Clone()), u"(1, (2, 3))");
}

} // namespace
} // namespace Orvel::Test
