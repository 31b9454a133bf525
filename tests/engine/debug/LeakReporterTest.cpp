/*
 * Tracks made-up allocations in a leak reporter and compares the report it produces as a file, as
 * a copy in the diagnostics log and as a returned string. Track adds an entry, Untrack removes it,
 * and the report is made on request or, with the switch on, when the reporter is destroyed.
 * Several tests therefore end the reporter in an inner block before they look at the result. The
 * time zone, working folder and log file belong to the whole process, so a test that changes one
 * puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TimeText.h"
#include "engine/debug/LeakReporter.h"
#include "platform/Diagnostics.h"
#include "support/TempFolder.h"

namespace Orvel::Test {
namespace {

// The arguments of one Track call, in the order the call takes them.
struct LeakEntry {
    std::uint64_t key;
    std::int32_t size;
    const char* file;
    std::int32_t line;
};

struct LeakCase {
    const char* title;
    std::vector<LeakEntry> entries;
    std::string body; // everything after the header and its empty line
};

const char* const kSeparator = "-----------------------------------------------------------\n";

// Entries appear by rising key and not in the order they were tracked: 30, 10, 20 come out as 10,
// 20, 30. The plural starts at 2, so 0 is written "0 byte". Kilobytes are whole divisions by 1024:
// 1536 gives 1 and 1023 gives 0. The percent signs show that a file name must not be used as a
// format string.
const LeakCase kLeakCases[] = {
    {"EmptyTable", {}, std::string(kSeparator) + "Total Unfreed: 0 bytes (0KB)\n\n"},
    {"PluralOnlyAboveOneByteAndTableOrder",
     {{30, 2, "b.cpp", 7}, {10, 1, "a.cpp", 3}, {20, 0, "z.cpp", 9}},
     "a.cpp(3) : Leak 1 byte\nz.cpp(9) : Leak 0 byte\nb.cpp(7) : Leak 2 bytes\n" + std::string(kSeparator) +
         "Total Unfreed: 3 bytes (0KB)\n\n"},
    {"KilobytesAreTruncated",
     {{1, 1024, "big.cpp", 1}, {2, 512, "big.cpp", 2}},
     "big.cpp(1) : Leak 1024 bytes\nbig.cpp(2) : Leak 512 bytes\n" + std::string(kSeparator) +
         "Total Unfreed: 1536 bytes (1KB)\n\n"},
    {"JustBelowOneKilobyte",
     {{1, 1023, "x.cpp", 1}},
     "x.cpp(1) : Leak 1023 bytes\n" + std::string(kSeparator) + "Total Unfreed: 1023 bytes (0KB)\n\n"},
    {"PercentSignsInFileNamesStayAsTheyAre",
     {{1, 4, "100%s_done%d.cpp", 5}},
     "100%s_done%d.cpp(5) : Leak 4 bytes\n" + std::string(kSeparator) + "Total Unfreed: 4 bytes (0KB)\n\n"},
};

// A file that cannot be opened gives an empty string, so a missing report shows up as a failed
// comparison in the caller.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LeakReporterTest, ReportTextForTheTable) {
    for (const LeakCase& c : kLeakCases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        const std::filesystem::path path = folder.Path() / "mem_leaks.txt";
        {
            LeakReporter reporter;
            for (const LeakEntry& entry : c.entries)
                reporter.Track(entry.key, entry.size, entry.file, entry.line);
            // 31,536,000 seconds is the start of 1971 in UTC, but the local zone may shift it, so
            // the header is tested for its form only.
            reporter.WriteLeakReport(path.string(), 86400 * 365);
        }
        const std::string text = ReadFile(path);
        // The first empty line is the one after the header, since the body follows it; the body
        // starts two characters further on.
        const std::size_t headerEnd = text.find("\n\n");
        ASSERT_NE(headerEnd, std::string::npos);
        const std::string prefix = "Memory Leak Report for ";
        ASSERT_TRUE(text.starts_with(prefix)) << text;
        EXPECT_TRUE(IsTimeText(text.substr(prefix.size(), headerEnd - prefix.size()), DayPadding::kSpace)) << text;
        EXPECT_EQ(text.substr(headerEnd + 2), c.body);
    }
}

// The local time zone set for one test, restored after it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied before setenv runs, because the pointer from getenv may no longer be
        // valid after the environment changes.
        if (const char* previous = std::getenv("TZ"))
            mPrevious = previous;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // conversions.
        tzset();
    }
    ~ScopedTimeZone() {
        if (mPrevious)
            setenv("TZ", mPrevious->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, at the end of its own life.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // Empty when TZ was not set, which differs from TZ set to an empty text: the first is unset
    // again, the second is written back.
    std::optional<std::string> mPrevious;
};

// The header takes the C runtime's text form of the time: a one-digit day is padded with a
// space, not a zero; the diagnostics copy starts with an empty line before the same text.
TEST(LeakReporterTest, HeaderDateAndDiagnosticsCopy) {
    const ScopedTimeZone utc("UTC");
    std::tm day5{};
    // Years count from 1900 and months from 0. The weekday is left out, as the "Mon" in the header
    // is worked out from the time value.
    day5.tm_year = 2026 - 1900;
    day5.tm_mon = 0;
    day5.tm_mday = 5;
    day5.tm_hour = 9;
    day5.tm_min = 3;
    day5.tm_sec = 7;
    // timegm reads the fields as UTC, and the zone set above makes the report's local time UTC
    // too, so 09:03:07 comes back unchanged.
    const std::time_t when = timegm(&day5);

    TempFolder folder;
    // Kept so that later tests log to the same place as before.
    const std::filesystem::path previousLog = Platform::Diagnostics::GetLogFile();
    Platform::Diagnostics::SetEchoToStderr(false);
    Platform::Diagnostics::SetLogFile(folder.Path() / "diagnostics.log");
    {
        LeakReporter reporter;
        reporter.Track(1, 3, "a.cpp", 12);
        reporter.WriteLeakReport((folder.Path() / "mem_leaks.txt").string(), when);
    }
    Platform::Diagnostics::SetLogFile(previousLog);
    Platform::Diagnostics::SetEchoToStderr(true);

    const std::string report = ReadFile(folder.Path() / "mem_leaks.txt");
    EXPECT_EQ(report, "Memory Leak Report for Mon Jan  5 09:03:07 2026\n\na.cpp(12) : Leak 3 bytes\n" +
                          std::string(kSeparator) + "Total Unfreed: 3 bytes (0KB)\n\n");
    // Each diagnostics line is "stamp [thread] text": the texts joined give the copy.
    std::istringstream log(ReadFile(folder.Path() / "diagnostics.log"));
    std::string copy;
    for (std::string line; std::getline(log, line);) {
        // The first "] " ends the stamp and thread, and adding 2 steps past it. An empty text
        // leaves just a line break, which is how the copy's leading empty line is found.
        const std::size_t text = line.find("] ");
        ASSERT_NE(text, std::string::npos) << line;
        copy += line.substr(text + 2) + "\n";
    }
    EXPECT_EQ(copy, "\n" + report);
}

TEST(LeakReporterTest, ReleasedAllocationsLeaveTheReport) {
    LeakReporter reporter;
    reporter.Track(1, 8, "kept.cpp", 1);
    reporter.Track(2, 16, "freed.cpp", 2);
    reporter.Untrack(2);
    // Removing a key that was never tracked is allowed and changes nothing.
    reporter.Untrack(99);
    const std::string text = reporter.FormatReport(0);
    EXPECT_NE(text.find("kept.cpp(1) : Leak 8 bytes\n"), std::string::npos);
    EXPECT_EQ(text.find("freed.cpp"), std::string::npos);
}

TEST(LeakReporterTest, TheExitReportFollowsTheSwitch) {
    TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The exit report goes to a relative file name, so the working folder decides where it lands.
    std::filesystem::current_path(folder.Path());
    {
        LeakReporter reporter;
        reporter.Track(1, 8, "off.cpp", 1);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / LeakReporter::kReportFile)) << "switched off: no file";
    {
        LeakReporter reporter;
        reporter.Track(1, 8, "on.cpp", 1);
        // Set after the allocation was tracked and still in effect, because the switch matters
        // when the reporter is destroyed at the end of this block.
        reporter.SetReportSwitch(true);
    }
    const std::string text = ReadFile(folder.Path() / LeakReporter::kReportFile);
    // Restored before the check and before the temporary folder goes out of scope, so the process
    // does not stay in it.
    std::filesystem::current_path(previous);
    EXPECT_NE(text.find("on.cpp(1) : Leak 8 bytes\n"), std::string::npos);
}

TEST(LeakReporterTest, AFileThatCannotBeOpenedEndsTheReportSilently) {
    TempFolder folder;
    LeakReporter reporter;
    // The parent folder does not exist, so opening the file fails; the reporter must neither throw
    // nor create the folder.
    reporter.WriteLeakReport((folder.Path() / "missing" / "mem_leaks.txt").string(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

} // namespace
} // namespace Orvel::Test
