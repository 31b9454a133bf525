/*
 * Checks how a running program picks up changed literals: marker records found in memory name a
 * source file, an id and a line, and a reparse reads that file again and stores the value found
 * there in the record's box. The first tests drive the literal and record-text parsers alone. The
 * fixture then lays out records by hand in a byte vector, and its Run writes the source, scans,
 * registers and reparses in that order, with file times and messages supplied by the test. The
 * last test repeats this on a real record in the program's own image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/debug/ModValRecord.h"
#include "engine/debug/ModValTool.h"
#include "platform/ProcessMemoryMap.h"
#include "support/TempFolder.h"

namespace Orvel::Test {
namespace {

TEST(ModValToolTest, LiteralParsers) {
    const std::map<std::string, std::int32_t> constants = {{"SPEED", 5}};
    struct IntCase {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // The text starts right after the opening parenthesis, and the value must run up to the
    // closing one with no blank on either side. Nothing before the parenthesis counts as 0. A
    // minus sign goes with decimal digits but not with hex, and a constant must match as a whole
    // name, so SPEEDY does not pass as SPEED.
    const IntCase ints[] = {
        {"7)", true, 7},   {"0x1F)", true, 31},  {"0X1f)", true, 31},   {"-12)", true, -12},
        {")", true, 0},    {"-0x10)", false, 0}, {" 7)", false, 0},     {"7 )", false, 0},
        {"1A)", false, 0}, {"SPEED)", true, 5},  {"SPEEDY)", false, 0}, {"7.5f)", false, 0},
    };
    for (const IntCase& c : ints) {
        // Starting from -1 shows that a refused text still overwrites the value with 0.
        std::int32_t value = -1;
        EXPECT_EQ(ModValTool::ParseInt(c.text, value, constants), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    struct DoubleCase {
        const char* text;
        bool ok;
        double value;
    };
    // A trailing f and a bare decimal point are accepted, an exponent is not; a lone f has no
    // digits and reads as 0.
    const DoubleCase doubles[] = {{"7.5f)", true, 7.5}, {"-2.25)", true, -2.25}, {"f)", true, 0.0},
                                  {"1e3)", false, 0.0}, {"3.)", true, 3.0},      {"2.5 )", false, 0.0}};
    for (const DoubleCase& c : doubles) {
        double value = -1.0;
        EXPECT_EQ(ModValTool::ParseDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    struct StringCase {
        const char* text;
        bool ok;
        const char* value;
    };
    // The C++ escapes here are doubled: the first text holds a backslash and a t, which the parser
    // turns into one tab. An unknown escape, a missing closing quote and a missing opening quote
    // are all refused.
    const StringCase strings[] = {{"\"a\\tb\")", true, "a\tb"}, {"\"q\\\"\\\\\\n\")", true, "q\"\\\n"},
                                  {"\"open", false, ""},        {"\"bad\\q\")", false, ""},
                                  {"x\")", false, ""},          {"\"//not a comment/*\")", true, "//not a comment/*"}};
    for (const StringCase& c : strings) {
        std::string value;
        EXPECT_EQ(ModValTool::ParseString(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// SplitNumbers works from the end of the text: "src/game.cpp12,34" loses its "12,34" and keeps the
// file name in place. A text that does not fit comes back uncut, with both numbers still 0.
TEST(ModValToolTest, RecordTextsSplitIntoFileIdAndLine) {
    struct Case {
        const char* text;
        bool ok;
        const char* file;
        std::int32_t id;
        std::int32_t line;
    };
    const Case cases[] = {
        {"src/game.cpp12,34", true, "src/game.cpp", 12, 34},
        {"ab0,1", true, "ab", 0, 1},
        {"a1,2", false, "a1,2", 0, 0}, // a one-character file name
        {"game.cpp", false, "game.cpp", 0, 0},
        {"game.cpp,", false, "game.cpp,", 0, 0},
        {"", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::int32_t id = 0;
        std::int32_t line = 0;
        EXPECT_EQ(ModValTool::SplitNumbers(text, &id, &line), c.ok) << c.text;
        EXPECT_EQ(text, c.file);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(line, c.line);
    }
}

// A memory run with records laid out as the marker macros make them, a source file, and a
// reparse whose file times and messages the test controls.
class ModValReparseTest : public ::testing::Test {
protected:
    struct Message {
        std::string text;
        std::string caption;
        bool warning;
    };

    // Appends a record of the source file for (id, line); its offset in the run.
    std::size_t AddRecord(std::int32_t id, std::int32_t line) {
        // An offset stays valid if a later append makes the vector reallocate, where a pointer
        // would not.
        const std::size_t at = mMemory.size();
        mMemory.push_back('\x01');
        mMemory.insert(mMemory.end(), 8, '\0');
        const std::string text =
            std::string(kModValMarker) + mSource.string() + std::to_string(id) + "," + std::to_string(line);
        mMemory.insert(mMemory.end(), text.begin(), text.end());
        mMemory.push_back('\0');
        return at;
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // reparse opens the file. Opening it also discards the earlier contents.
    void WriteSource(const std::string& text) { std::ofstream(mSource) << text; }

    // The accessor's first use of each record.
    void UseAll() {
        for (const std::size_t at : mRecords)
            mTool.Register(mMemory.data() + at);
    }

    // The index is the position in mRecords, not the record's id. The box pointer is dereferenced
    // unchecked, so UseAll must have run first.
    ModValBox& Box(std::size_t record) { return *ModValTool::BoxOf(mMemory.data() + mRecords[record]); }

    bool Reparse() {
        ModValEnvironment environment;
        environment.executablePath = "program";
        // The program's time is fixed at 100, so the default source time of 200 makes the source
        // the newer of the two.
        environment.fileTime = [this](const std::string& path) { return path == "program" ? 100 : mSourceTime; };
        environment.message = [this](const std::string& text, const std::string& caption, bool warning) {
            mMessages.push_back({text, caption, warning});
        };
        environment.memoryRuns = [this] { return std::vector<std::span<char>>{std::span(mMemory)}; };
        return mTool.Reparse(environment);
    }

    // Records for the lines given, the source, the accessor's use and one reparse.
    bool Run(const std::vector<std::pair<std::int32_t, std::int32_t>>& idLines, const std::string& source) {
        mMemory.reserve(4096); // the records must not move
        for (const auto& [id, line] : idLines)
            mRecords.push_back(AddRecord(id, line));
        WriteSource(source);
        mTool.ScanRun(mMemory);
        UseAll();
        return Reparse();
    }

    // Must stay ahead of mSource, whose initialiser asks it for the path.
    TempFolder mFolder;
    std::filesystem::path mSource = mFolder.Path() / "values.cpp";
    std::int64_t mSourceTime = 200;
    std::vector<char> mMemory;
    std::vector<std::size_t> mRecords;
    std::vector<Message> mMessages;
    // Declared last, so it is destroyed first, while the memory its records lie in still exists.
    ModValTool mTool;
};

// A bare marker with no file, id or line behind it must not become a record, hence the empty
// registry and "none" in the list of files.
TEST_F(ModValReparseTest, NothingFoundWarnsWithNone) {
    mMemory.assign(kModValMarker.begin(), kModValMarker.end());
    mMemory.push_back('\0');
    EXPECT_FALSE(Reparse());
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].text, "WARNING: No file changes detected.  Files parsed: \r\n  none");
    EXPECT_EQ(mMessages[0].caption, "MODVAL WARNING!");
    EXPECT_TRUE(mMessages[0].warning);
    EXPECT_TRUE(mTool.Registry().empty());
}

TEST_F(ModValReparseTest, ANewerSourcePatchesThenASecondReparseWarns) {
    EXPECT_TRUE(Run({{0, 2}}, "// values\nint speed = M(7);\n"));
    EXPECT_TRUE(mMessages.empty());
    EXPECT_TRUE(Box(0).set);
    EXPECT_EQ(Box(0).intValue, 7);
    EXPECT_DOUBLE_EQ(Box(0).doubleValue, 0.0);
    EXPECT_EQ(Box(0).stringValue, "");
    EXPECT_EQ(mTool.NewestTime(), 200);

    // The text changes but mSourceTime stays at 200, the newest time already seen. The reparse
    // therefore reports no change, although it still reads the file and stores the 9.
    WriteSource("// values\nint speed = M(9);\n");
    EXPECT_FALSE(Reparse());
    EXPECT_EQ(Box(0).intValue, 9) << "patched again all the same";
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].text, "WARNING: No file changes detected.  Files parsed: \r\n  " + mSource.string());
}

// The expectation vectors run parallel to records by position. A record expected to stay unset
// still lists the zero and empty defaults of its box.
struct LineCase {
    const char* title;
    std::vector<std::pair<std::int32_t, std::int32_t>> records; // id, line
    const char* source;
    std::vector<std::int32_t> ints;
    std::vector<double> doubles;
    std::vector<const char*> strings;
    std::vector<bool> set;
};

const LineCase kLineCases[] = {
    {"IntDoubleAndString",
     {{0, 1}, {1, 2}, {2, 3}},
     "a = M(7);\nb = M(7.5f);\nc = M(\"a\\tb\");\n",
     {7, 0, 0},
     {0.0, 7.5, 0.0},
     {"", "", "a\tb"},
     {true, true, true}},
    {"TwoMarkersOnALineInIdOrder", {{4, 1}, {5, 1}}, "x = M1(1) + M2(2);\n", {1, 2}, {0, 0}, {"", ""}, {true, true}},
    {"EmptyParenthesesStoreZero", {{0, 1}}, "x = M();\n", {0}, {0}, {""}, {true}},
    {"ALetterBeforeTheMIsNoMarker", {{0, 1}}, "x = NUM(5) + _M(6);\n", {6}, {0}, {""}, {true}},
    {"AMarkerWithoutAValueIsIgnoredAndAValueWithoutMarkerKeepsItsBox",
     {{0, 2}, {1, 3}},
     "x = M(1);\ny = M(2);\nz = 3;\n",
     {2, 0},
     {0, 0},
     {"", ""},
     {true, false}},
    {"CommentTextInStringsIsNoComment",
     {{0, 1}, {1, 1}},
     "s = M(\"//\"); t = M(\"/*\");\n",
     {0, 0},
     {0, 0},
     {"//", "/*"},
     {true, true}},
    {"ALineCommentEndingInABackslashSwallowsTheNextLine",
     {{0, 2}, {1, 3}},
     "// note \\\nx = M(1);\ny = M(2);\n",
     {0, 2},
     {0, 0},
     {"", ""},
     {false, true}},
    {"BlockCommentsSpanLines",
     {{0, 1}, {1, 3}},
     "/* M(1)\n M(2) */ x = M(5);\n y = M(6);\n",
     {0, 6},
     {0, 0},
     {"", ""},
     {false, true}},
    {"ACharacterLiteralQuoteStartsAString", {{0, 1}}, "c = '\"'; d = M(3); // \"\n", {0}, {0}, {""}, {false}},
};

TEST_F(ModValReparseTest, LineScanner) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.title);
        // clear() keeps the capacity, so each case builds its records in the same storage. The
        // registry is emptied too, since its entries belong to the previous case's records.
        mMemory.clear();
        mRecords.clear();
        mMessages.clear();
        mTool.Registry().clear();
        EXPECT_TRUE(Run(c.records, c.source));
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(mMessages.empty()) << mMessages.front().text;
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Box(i).set, c.set[i]);
            EXPECT_EQ(Box(i).intValue, c.ints[i]);
            EXPECT_DOUBLE_EQ(Box(i).doubleValue, c.doubles[i]);
            EXPECT_EQ(Box(i).stringValue, c.strings[i]);
        }
        // The tool remembers the newest time across cases. Without this step the second case would
        // find 200 again and end in the "no file changes" warning.
        mSourceTime += 100;
    }
}

TEST_F(ModValReparseTest, Errors) {
    struct Case {
        const char* source;
        std::string text;
    };
    const Case cases[] = {
        {"x = M( 7);\n", "ERROR in %s on line 1.  Parsing Error."},
        {"x = M(7 );\n", "ERROR in %s on line 1.  Parsing Error."},
        {"\n\ns = \"open;\nx = M(1);\n", "ERROR in %s on line 3: Error parsing quotes"},
        {"s = \"open \\\n", "ERROR in %s on line 2: Error parsing quotes"},
        {"// a \\\n", "ERROR in %s on line 2: Error parsing c++ comment"},
        {"x = M(1); /* never closed\n\n", "ERROR in %s on line 3: Error parsing c comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        mMemory.clear();
        mRecords.clear();
        mMessages.clear();
        mTool.Registry().clear();
        EXPECT_FALSE(Run({{0, 1}}, c.source));
        ASSERT_EQ(mMessages.size(), 1u);
        std::string expected = c.text;
        // The path is known only at run time, so it replaces the two characters of the placeholder
        // here.
        expected.replace(expected.find("%s"), 2, mSource.string());
        EXPECT_EQ(mMessages[0].text, expected);
        EXPECT_EQ(mMessages[0].caption, "MODVAL ERROR");
        EXPECT_FALSE(mMessages[0].warning);
        mSourceTime += 100;
    }
}

TEST_F(ModValReparseTest, AMissingSourceFileStopsTheReparse) {
    mMemory.reserve(512);
    mRecords.push_back(AddRecord(0, 1));
    mTool.ScanRun(mMemory);
    UseAll();
    // No source was written, yet the time callback still answers 200 for it, so the failure comes
    // from opening the file and not from its time.
    EXPECT_FALSE(Reparse());
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_EQ(mMessages[0].text, "ERROR: Unable to open " + mSource.string() + " for reparsing.");
    EXPECT_EQ(mMessages[0].caption, "MODVAL ERROR!");
}

TEST(ProcessMemoryMapTest, ParsesTheKernelsLines) {
    // The malformed last line is dropped, while the third is kept although it has no path and no
    // read permission. The stack line has a bracketed name but inode 0, and does not count as
    // file-backed.
    const auto regions =
        Platform::ProcessMemoryMap::Parse("5555a000-5555b000 r--p 00000000 08:01 1234  /usr/bin/orvel\n"
                                          "7fff0000-7fff1000 rw-p 00000000 00:00 0     [stack]\n"
                                          "7fff2000-7fff3000 ---p 00000000 00:00 0 \n"
                                          "not a line\n");
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].start, 0x5555a000u);
    EXPECT_EQ(regions[0].end, 0x5555b000u);
    EXPECT_TRUE(regions[0].readable);
    EXPECT_TRUE(regions[0].fileBacked);
    EXPECT_EQ(regions[0].path, "/usr/bin/orvel");
    EXPECT_FALSE(regions[1].fileBacked);
    EXPECT_FALSE(regions[2].readable);
    EXPECT_FALSE(Platform::ProcessMemoryMap::Read().empty());
}

std::int32_t MarkedSpeed();

TEST(ModValAccessorTest, TheProgramsOwnRecordsAreFoundAndReRead) {
    EXPECT_EQ(MarkedSpeed(), 41) << "the literal until a reparse";
    TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The record holds the bare file name given by the #line directive, so the file is looked up
    // in the current directory.
    std::filesystem::current_path(folder.Path());
    std::ofstream("modval_marked_values.cpp") << std::string(999, '\n') << "    return M(58);\n";
    ModValEnvironment environment;
    environment.executablePath = "missing-program";
    // Every other path, the executable's included, gets time 0, so the source counts as newer.
    environment.fileTime = [](const std::string& path) { return path == "modval_marked_values.cpp" ? 1 : 0; };
    std::vector<std::string> messages;
    environment.message = [&](const std::string& text, const std::string&, bool) { messages.push_back(text); };
    environment.memoryRuns = [] { return ModValTool::ImageMemoryRuns(); };
    const bool changed = ModValTool::Process().Reparse(environment);
    // Restored before the checks and before the temporary folder goes out of scope.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(changed) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(MarkedSpeed(), 58);
}

// The value of this function stands in a file of its own name, at line 1000 (it ends the
// file, so no later line takes that name).
std::int32_t MarkedSpeed() {
#line 1000 "modval_marked_values.cpp"
    return M(41);
}

} // namespace
} // namespace Orvel::Test
