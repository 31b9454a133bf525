/*
 * Checks the diagnostics log: the form of a line, whole lines from several threads, and the change
 * to a new file when the limit is reached. The log path, the echo and the limit are static
 * settings shared by the process, so the fixture and the tests put them back after use.
 */
#include "platform/Diagnostics.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace Orvel::Test {

using Platform::Diagnostics;

class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPrevious = Diagnostics::GetLogFile();
        Diagnostics::SetEchoToStderr(false);
        // The test does not create the "logs" folder itself; the logger has to.
        Diagnostics::SetLogFile(mFolder.Path() / "logs" / "diagnostics.log");
    }
    void TearDown() override {
        Diagnostics::SetLogFile(mPrevious);
        Diagnostics::SetEchoToStderr(true);
    }
    std::string Log() const { return TempFolder::Read(mFolder.Path() / "logs" / "diagnostics.log"); }

    TempFolder mFolder;
    std::filesystem::path mPrevious;
};

TEST_F(DiagnosticsTest, FailWritesCallAndReasonWithTimeAndThreadAndReturnsFalse) {
    EXPECT_FALSE(Diagnostics::Fail("SDL_CreateWindow", "No available video device"));
    const std::string log = Log();
    // "YYYY-MM-DD HH:MM:SS.mmm [thread] text"
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0, consumed = 0;
    unsigned long thread = 0;
    // sscanf does not count %n, hence 8 for nine arguments. The widths are only upper limits, so
    // the check of consumed is what catches a missing leading zero: 23 characters of date and
    // time, two brackets and two spaces make 27, plus the digits of the thread number.
    ASSERT_EQ(std::sscanf(log.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d [%lu] %n", &year, &month, &day, &hour, &minute,
                          &second, &millis, &thread, &consumed),
              8)
        << log;
    EXPECT_EQ(consumed, 27 + static_cast<int>(std::to_string(thread).size())) << log;
    EXPECT_EQ(log.substr(static_cast<std::size_t>(consumed)), "SDL_CreateWindow: No available video device\n");
}

TEST_F(DiagnosticsTest, AnEmptyReasonStillSaysSomething) {
    Diagnostics::Fail("FT_New_Face", "");
    EXPECT_NE(Log().find("FT_New_Face: unknown reason"), std::string::npos);
}

TEST_F(DiagnosticsTest, LinesFromManyThreadsStayWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                Diagnostics::Log("line from a worker");
        });
    for (std::thread& t : threads)
        t.join();
    const std::string log = Log();
    std::size_t lines = 0;
    for (std::size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1))
        ++lines;
    // 4 threads with 50 lines each.
    EXPECT_EQ(lines, 200u);
    EXPECT_EQ(log.find("workerline"), std::string::npos);
}

TEST_F(DiagnosticsTest, AnEmptyPathKeepsTheLogOffDisk) {
    Diagnostics::SetLogFile("");
    Diagnostics::Log("only on stderr");
    // SetUp had already named this file, so setting a path alone must not create it.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "logs" / "diagnostics.log"));
}

TEST_F(DiagnosticsTest, AFullLogBecomesTheOlderOneAndANewOneStarts) {
    const std::string line(99, 'x'); // with the stamp, about 130 bytes a line
    Diagnostics::SetLogLimit(1000);
    // One digit keeps the lines equally long. About seven lines of 130 bytes fit into 1000, so the
    // 30 lines fill the file several times.
    for (int i = 0; i < 30; ++i)
        Diagnostics::Log(line + std::to_string(i % 10));
    Diagnostics::SetLogLimit(Diagnostics::kDefaultLogLimit);
    const std::filesystem::path log = mFolder.Path() / "logs" / "diagnostics.log";
    const std::filesystem::path older = mFolder.Path() / "logs" / "diagnostics.log.1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(log), 1000u);
    EXPECT_LE(std::filesystem::file_size(older), 1000u);
    EXPECT_GT(std::filesystem::file_size(older), 800u) << "a full file is kept whole";
    // The last line, i = 29, ends in 9. The one before it with that ending, i = 19, is ten lines
    // older and no longer fits in the same file.
    EXPECT_NE(Log().find(line + "9\n"), std::string::npos) << "the newest line is in the current file";
}

} // namespace Orvel::Test
