/*
 * Lets marked literals take new values from edited source files while the program runs. Register
 * marks a record's file as used and gives the record a box; the first Reparse also searches the
 * program's memory, which fills in each file's entries by id and line. Reparse then runs a
 * LineScanner over each used file, which pairs the markers in the text with those entries and
 * stores the parsed literals in the boxes. Accessors read the boxes through the address kept in
 * the record, so a box must stay where it is once attached.
 */
#include "engine/debug/ModValTool.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/common/StringFormatting.h"
#include "platform/ProcessMemoryMap.h"
#include "platform/RegularFile.h"

namespace Orvel {

namespace {

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Starts past the box address, whose zero bytes would otherwise end the string early. The result
// is the file name with its id and line still attached.
std::string TextAfterMarker(const char* record) {
    return record + kModValMarkerOffset + kModValMarker.size();
}

// An opening parenthesis at p is a marker when M or M1..M9 stands right before it and no
// letter before that.
bool IsMarkerMacro(const std::string& line, std::size_t p) {
    if (p >= 2 && line[p - 1] == 'M' && !IsLetter(line[p - 2]))
        return true;
    // In "= M3(5)" the parenthesis is at 4, the digit at 3, the M at 2 and a space at 1, so it
    // counts. The tests on p keep the lookups behind it inside the line.
    return p >= 3 && line[p - 1] >= '1' && line[p - 1] <= '9' && line[p - 2] == 'M' && !IsLetter(line[p - 3]);
}

} // namespace

// One source file read line by line, its markers matched with the file's entries in line
// order and patched. String literals and comments are stepped over; a backslash at a line's
// end continues a literal or a line comment, a block comment runs over lines.
class ModValTool::LineScanner {
public:
    // The name, file, stream and environment are held by reference and must outlive the scanner.
    // The cursor starts at the lowest id.
    LineScanner(ModValTool& tool, const std::string& name, ModValFile& file, std::istream& in,
                const ModValEnvironment& environment)
        : mTool(tool), mName(name), mFile(file), mIn(in), mEnvironment(environment), mCursor(file.entries.begin()) {}

    // Counts the lines that end normally; Continue counts those crossed inside a literal or
    // comment. Together they keep mLineNumber equal to the line the compiler put in the record.
    // Markers patched before an error keep their new values.
    bool Run() {
        while (std::getline(mIn, mLine)) {
            if (!ScanLine())
                return false;
            ++mLineNumber;
        }
        return true;
    }

private:
    bool Fail(const char* what) {
        mEnvironment.message(FormatString("ERROR in %s on line %d: %s", mName.c_str(), mLineNumber, what),
                             "MODVAL ERROR", false);
        return false;
    }

    // The next line for a construct that goes on; false at the end of the file.
    bool Continue() {
        ++mLineNumber;
        if (!std::getline(mIn, mLine))
            return false;
        // One before the first column, so that the next Step lands on column 0. With mCur cleared,
        // a backslash that ended the last line does not escape the first character of this one.
        mPos = -1;
        mCur = 0;
        mPrev = 0;
        return true;
    }

    // The comparison is signed because mPos is -1 right after Continue; as an unsigned number that
    // would pass for the line's end.
    bool AtLineEnd() const { return mPos >= static_cast<std::ptrdiff_t>(mLine.size()); }

    void Step() {
        mPrev = mCur;
        ++mPos;
        mCur = AtLineEnd() ? 0 : mLine[static_cast<std::size_t>(mPos)];
    }

    // Starts with mCur on the opening quote and leaves it on the closing one, which may be on a
    // later line.
    bool SkipString() {
        for (;;) {
            Step();
            if (AtLineEnd()) {
                // Step has set mCur to 0 at the line's end, so the line's last character is now in
                // mPrev.
                if (mPrev == '\\' && Continue())
                    continue;
                return Fail("Error parsing quotes");
            }
            if (mPrev == '\\' && mCur == '\\')
                mCur = 0; // an escaped backslash escapes nothing
            else if (mCur == '"' && mPrev != '\\')
                return true;
        }
    }

    // True when the comment ended with its line (the rest of the line is done).
    bool SkipLineComment() {
        for (;;) {
            Step();
            if (!AtLineEnd())
                continue;
            if (mLine.empty() || mLine.back() != '\\')
                return true;
            if (!Continue())
                return Fail("Error parsing c++ comment");
        }
    }

    bool SkipBlockComment() {
        for (;;) {
            Step();
            if (AtLineEnd()) {
                if (!Continue())
                    return Fail("Error parsing c comment");
                continue;
            }
            if (mCur == '/' && mPrev == '*')
                return true;
        }
    }

    bool MatchAndPatch() {
        while (mCursor != mFile.entries.end() && mCursor->second.line < mLineNumber)
            ++mCursor;
        if (mCursor == mFile.entries.end() || mCursor->second.line != mLineNumber)
            return true; // no value was compiled from this marker
        char* record = mCursor->second.record;
        ++mCursor;
        const char* text = mLine.c_str() + mPos + 1;
        std::string stringValue;
        std::int32_t intValue = 0;
        double doubleValue = 0.0;
        // The order matters: ParseInt gives up at the point of 2.5, which leaves that literal to
        // ParseDouble.
        if (!ParseString(text, stringValue) && !ParseInt(text, intValue, mTool.mConstants) &&
            !ParseDouble(text, doubleValue)) {
            mEnvironment.message(FormatString("ERROR in %s on line %d.  Parsing Error.", mName.c_str(), mLineNumber),
                                 "MODVAL ERROR", false);
            return false;
        }
        // A marker the program has not reached yet has no box. Attaching one here clears the state
        // byte, so the accessor's first read uses this box instead of making another.
        if (record[0] != 0)
            mTool.Register(record);
        ModValBox* box = BoxOf(record);
        box->intValue = intValue;
        box->doubleValue = doubleValue;
        box->stringValue = stringValue;
        box->set = true;
        return true;
    }

    // A skipped literal or comment may end on a later line; mLine and mPos then belong to that
    // line, and the loop carries on from there.
    bool ScanLine() {
        mPos = 0;
        mCur = 0;
        mPrev = 0;
        for (; !AtLineEnd(); ++mPos) {
            mPrev = mCur;
            mCur = mLine[static_cast<std::size_t>(mPos)];
            if (mCur == '"') {
                if (!SkipString())
                    return false;
            } else if (mCur == '/' && mPrev == '/') {
                return SkipLineComment();
            } else if (mCur == '*' && mPrev == '/') {
                if (!SkipBlockComment())
                    return false;
            } else if (mCur == '(' && IsMarkerMacro(mLine, static_cast<std::size_t>(mPos))) {
                if (!MatchAndPatch())
                    return false;
            }
        }
        return true;
    }

    ModValTool& mTool;
    const std::string& mName;
    ModValFile& mFile;
    std::istream& mIn;
    const ModValEnvironment& mEnvironment;
    std::map<std::int32_t, ModValEntry>::iterator mCursor;
    std::string mLine;
    std::int32_t mLineNumber = 1;
    std::ptrdiff_t mPos = 0;
    char mCur = 0;
    char mPrev = 0;
};

// Built on the first call, so a marked value read while other globals are being initialised
// already finds the tool.
ModValTool& ModValTool::Process() {
    static ModValTool tool;
    return tool;
}

// The address is at byte 1 of the record and so may be unaligned, hence the copy. The result is
// null until AttachBox has stored a box.
ModValBox* ModValTool::BoxOf(const char* record) {
    ModValBox* box = nullptr;
    std::memcpy(&box, record + kModValBoxOffset, sizeof box);
    return box;
}

// mBoxes owns the box through a pointer, so the address written into the record stays valid when
// the vector grows. The state byte is cleared last: zero means that the record holds a box
// address.
ModValBox* ModValTool::AttachBox(char* record) {
    mBoxes.push_back(std::make_unique<ModValBox>());
    ModValBox* box = mBoxes.back().get();
    // Records live in the program's writable data: no protection change is needed.
    std::memcpy(record + kModValBoxOffset, &box, sizeof box);
    record[0] = 0;
    return box;
}

// Call it only while the state byte is nonzero, as a second call would replace the box and lose
// its value. Cutting off the numbers makes all records of one source file share a registry key.
ModValBox* ModValTool::Register(char* record) {
    std::string name = TextAfterMarker(record);
    (void)SplitNumbers(name, nullptr, nullptr);
    mRegistry[name].used = true;
    return AttachBox(record);
}

// The search reads whole mappings of the program, the sanitizer's red zones between its
// globals included: it is left out of the address checks and uses no checked library call.
#if defined(__clang__) || defined(__GNUC__)
#define ORVEL_UNCHECKED_READS __attribute__((no_sanitize("address")))
#else
#define ORVEL_UNCHECKED_READS
#endif

ORVEL_UNCHECKED_READS const char* ModValTool::FindMarker(std::span<const char> run, const char* searchStart) {
    const char* end = run.data() + run.size();
    if (searchStart < run.data() || searchStart >= end ||
        static_cast<std::size_t>(end - searchStart) < kModValMarker.size())
        return nullptr;
    // The last position where a whole marker still fits, so the comparison never reads past the
    // run: with 20 bytes and the 11-byte marker it is position 9.
    const char* last = end - kModValMarker.size();
    for (const char* p = searchStart; p <= last; ++p) {
        std::size_t i = 0;
        while (i < kModValMarker.size() && p[i] == kModValMarker[i])
            ++i;
        if (i == kModValMarker.size())
            return p;
    }
    return nullptr;
}

namespace {

// Stops at the run's end as well as at a NUL, since the text found after a marker need not be
// terminated inside the run.
ORVEL_UNCHECKED_READS std::string CopyText(const char* text, const char* end) {
    std::string copy;
    for (; text < end && *text != 0; ++text)
        copy.push_back(*text);
    return copy;
}

} // namespace

std::vector<std::span<char>> ModValTool::ImageMemoryRuns() {
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::vector<std::span<char>> runs;
    char* runStart = nullptr;
    char* runEnd = nullptr;
    for (const Platform::MemoryRegion& region : Platform::ProcessMemoryMap::Read()) {
        // The program and its libraries, as far as they can be read; mapped data files are
        // not searched.
        const bool image =
            region.fileBacked && (region.path == program || region.path.find(".so") != std::string::npos);
        if (!image || !region.readable)
            continue;
        char* start = reinterpret_cast<char*>(region.start);
        char* end = reinterpret_cast<char*>(region.end);
        // A mapping that starts where the current run ends extends it, so a record lying across
        // the border is still found. 0x1000-0x2000 and 0x2000-0x3000 become one run.
        if (start == runEnd) {
            runEnd = end;
            continue;
        }
        if (runStart != nullptr)
            runs.emplace_back(runStart, runEnd);
        runStart = start;
        runEnd = end;
    }
    // Runs are stored when the next one begins, so the last is still pending here.
    if (runStart != nullptr)
        runs.emplace_back(runStart, runEnd);
    return runs;
}

// Adds entries but leaves the used flag alone: a file found here takes part in a reparse only once
// one of its records has been registered.
bool ModValTool::ScanRun(std::span<char> run) {
    bool registered = false;
    const char* end = run.data() + run.size();
    for (const char* marker = FindMarker(run, run.data()); marker != nullptr; marker = FindMarker(run, marker + 1)) {
        std::string name = CopyText(marker + kModValMarker.size(), end);
        std::int32_t id = 0;
        std::int32_t line = 0;
        const std::size_t recordStart = static_cast<std::size_t>(marker - run.data());
        // The marker text also occurs outside records, as in the constant kModValMarker, where no
        // numbers follow it. A marker too close to the run's start has no room for the state byte
        // and box address before it.
        if (recordStart < kModValMarkerOffset || !SplitNumbers(name, &id, &line))
            continue;
        mRegistry[name].entries[id] = {run.data() + recordStart - kModValMarkerOffset, line};
        registered = true;
    }
    return registered;
}

void ModValTool::ScanMemory(std::span<const std::span<char>> runs) {
    for (const std::span<char> run : runs) {
        if (ScanRun(run))
            return;
    }
}

bool ModValTool::SplitNumbers(std::string& text, std::int32_t* id, std::int32_t* line) {
    if (text.empty())
        return false;
    std::size_t i = text.size() - 1;
    bool commaSeen = false;
    while (i > 0) {
        const char c = text[i];
        if (c == ',' && !commaSeen) {
            commaSeen = true;
        } else if (!IsDigit(c)) {
            break;
        }
        --i;
    }
    // Either the text does not end in a number, or too little is left in front to be a file name.
    if (i == text.size() - 1 || i == 0)
        return false;
    int readId = 0;
    int readLine = 0;
    if (std::sscanf(text.c_str() + i + 1, "%d,%d", &readId, &readLine) != 2)
        return false;
    text.resize(i + 1);
    if (id != nullptr)
        *id = readId;
    if (line != nullptr)
        *line = readLine;
    return true;
}

// Writes value only when the closing quote is reached. An escape other than the four handled here
// refuses the whole literal.
bool ModValTool::ParseString(const char* text, std::string& value) {
    if (*text != '"')
        return false;
    std::string parsed;
    for (const char* p = text + 1;; ++p) {
        if (*p == 0)
            return false;
        if (*p == '"') {
            value = parsed;
            return true;
        }
        if (*p != '\\') {
            parsed += *p;
            continue;
        }
        ++p;
        switch (*p) {
            case '"':
                parsed += '"';
                break;
            case '\\':
                parsed += '\\';
                break;
            case 'n':
                parsed += '\n';
                break;
            case 't':
                parsed += '\t';
                break;
            default:
                // Also taken when the text ends right after a backslash, so p never moves beyond
                // the NUL.
                return false;
        }
    }
}

bool ModValTool::ParseInt(const char* text, std::int32_t& value, const std::map<std::string, std::int32_t>& constants) {
    if (IsLetter(*text) || *text == '_') {
        const char* p = text;
        while (IsLetter(*p) || IsDigit(*p) || *p == '_')
            ++p;
        // A name that is not a known constant falls through to the number loop, which refuses it.
        if (const auto found = constants.find(std::string(text, p)); found != constants.end()) {
            value = found->second;
            return true;
        }
    }
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint32_t base = 10;
    std::uint32_t parsed = 0; // wraps as the C int did
    for (;; ++p) {
        const char c = *p;
        // Larger than either base, so a character that is no digit fails the test below.
        std::uint32_t digit = 99;
        if (IsDigit(c))
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        if (digit < base) {
            // For 0x1F) the 0 leaves parsed at 0, the x switches the base to 16, then 1 and F give
            // 1 * 16 + 15 = 31 and the parenthesis ends it.
            parsed = parsed * base + digit;
        } else if ((c == 'x' || c == 'X') && p - text == 1 && parsed == 0) {
            base = 16;
        } else if (c == ')') {
            // Negating as unsigned lets -2147483648 through without signed overflow.
            value = static_cast<std::int32_t>(negative ? 0u - parsed : parsed);
            return true;
        } else {
            value = 0;
            return false;
        }
    }
}

bool ModValTool::ParseDouble(const char* text, double& value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    double parsed = 0.0;
    for (; IsDigit(*p); ++p)
        parsed = parsed * 10.0 + (*p - '0');
    if (*p == '.') {
        double weight = 0.1;
        for (++p; IsDigit(*p); ++p) {
            // For 2.5 the whole part is 2 and the 5 adds 5 * 0.1; the weight then drops to a tenth
            // for the next digit.
            parsed += (*p - '0') * weight;
            weight /= 10.0;
        }
    }
    // The number must run right up to the closing parenthesis, with at most an f between, so
    // exponents and expressions are refused.
    if (!(*p == ')' || (*p == 'f' && p[1] == ')'))) {
        value = 0.0;
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

bool ModValTool::ReparseFile(const std::string& name, ModValFile& file, const ModValEnvironment& environment) {
    // A source file; never a pipe or a device left in its place.
    constexpr std::size_t kLargestSource = std::size_t{16} << 20;
    const std::optional<std::string> text = Platform::ReadRegularFile(name, kLargestSource);
    if (!text) {
        environment.message("ERROR: Unable to open " + name + " for reparsing.", "MODVAL ERROR!", false);
        return false;
    }
    std::istringstream in(*text);
    return LineScanner(*this, name, file, in, environment).Run();
}

bool ModValTool::Reparse(const ModValEnvironment& environment) {
    // Zero means that no time is known yet. Starting from the executable's time keeps sources
    // older than the build from counting as changed.
    if (mNewestTime == 0) {
        mNewestTime = environment.fileTime(environment.executablePath);
        const std::vector<std::span<char>> runs = environment.memoryRuns();
        ScanMemory(runs);
    }
    bool changed = false;
    std::string list;
    for (auto& [name, file] : mRegistry) {
        if (!file.used)
            continue;
        // The limit rises during the loop. With 100 as the newest time and files at 120 and 110,
        // the second no longer exceeds it, but changed is already set.
        if (const std::int64_t time = environment.fileTime(name); time > mNewestTime) {
            mNewestTime = time;
            changed = true;
        }
        list += (list.empty() ? "" : "\r\n  ") + name;
        // Used files are re-read whether or not their time is newer, so the boxes are refreshed
        // even when the warning below is shown.
        if (!ReparseFile(name, file, environment))
            return false;
    }
    if (changed)
        return true;
    environment.message("WARNING: No file changes detected.  Files parsed: \r\n  " + (list.empty() ? "none" : list),
                        "MODVAL WARNING!", true);
    return false;
}

} // namespace Orvel
