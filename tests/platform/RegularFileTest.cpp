/*
 * Checks that opening and reading by path accept regular files and refuse pipes, folders and
 * devices. The fixture silences the diagnostics echo for each test and gives it a temporary
 * folder. Calls on a pipe run under a limit of 60 seconds, so one that waits for the other end
 * fails an assertion.
 */
#include "platform/RegularFile.h"

#include "platform/Diagnostics.h"
#include "support/FinishesWithin.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace Orvel::Test {
namespace {

using Platform::OpenRegularStream;

class RegularFileTest : public ::testing::Test {
protected:
    RegularFileTest() { Platform::Diagnostics::SetEchoToStderr(false); }
    ~RegularFileTest() override { Platform::Diagnostics::SetEchoToStderr(true); }

    TempFolder mTemp;
};

// Anything but a regular file is refused at once, in every mode, also a pipe with no other end
// (which a plain open would wait on for ever); a regular file opens as fopen opens it.
TEST_F(RegularFileTest, OnlyRegularFilesOpenAndNothingWaits) {
    const std::filesystem::path file = mTemp.Write("file.txt", "text");
    const std::filesystem::path pipe = mTemp.Path() / "pipe.txt";
    ASSERT_TRUE(MakeNamedPipe(pipe));
    std::filesystem::create_directories(mTemp.Path() / "folder.txt");
    // The regular file gets no "wb" case, as that mode would empty it and the check for "text"
    // after the loop would fail. The pipe must give EINVAL even for writing, where a bare
    // non-blocking open with no reader gives ENXIO.
    const struct {
        std::filesystem::path path;
        const char* mode;
        int error; // 0: opens
    } cases[] = {
        {file, "rb", 0},
        {file, "r+b", 0},
        {file, "ab", 0},
        {pipe, "rb", EINVAL},
        {pipe, "r", EINVAL},
        {pipe, "r+b", EINVAL},
        {pipe, "wb", EINVAL},
        {pipe, "ab", EINVAL},
        {mTemp.Path() / "folder.txt", "rb", EISDIR},
        {"/dev/null", "rb", EINVAL},
        {mTemp.Path() / "missing.txt", "rb", ENOENT},
    };
    for (const auto& c : cases) {
        int error = -1;
        std::FILE* opened = nullptr;
        ASSERT_TRUE(FinishesWithin(std::chrono::seconds(60),
                                   [&] {
                                       // Cleared first so that a code left by an earlier case
                                       // cannot pass for this one's, and copied inside the lambda
                                       // because errno belongs to a thread and later calls may
                                       // change it.
                                       errno = 0;
                                       opened = OpenRegularStream(c.path, c.mode);
                                       error = errno;
                                   }))
            << c.path << " " << c.mode << " waits";
        if (c.error == 0) {
            ASSERT_NE(opened, nullptr) << c.path << " " << c.mode;
            EXPECT_EQ(fcntl(fileno(opened), F_GETFL) & O_NONBLOCK, 0) << "the stream waits as a plain one";
            std::fclose(opened);
        } else {
            EXPECT_EQ(opened, nullptr) << c.path << " " << c.mode;
            EXPECT_EQ(error, c.error) << c.path << " " << c.mode;
        }
    }
    EXPECT_EQ(TempFolder::Read(file), "text");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << "nothing is made in the pipe's place";
}

TEST_F(RegularFileTest, ReadsWholeFilesUpToTheirLimit) {
    const std::filesystem::path file = mTemp.Write("file.bin", std::string(70000, 'x'));
    const std::filesystem::path pipe = mTemp.Path() / "pipe.bin";
    ASSERT_TRUE(MakeNamedPipe(pipe));
    // The limit is inclusive: 70000 bytes fit a limit of 70000, while 69999 yields no value rather
    // than a shortened text.
    EXPECT_EQ(Platform::ReadRegularFile(file, 70000), std::string(70000, 'x'));
    EXPECT_FALSE(Platform::ReadRegularFile(file, 69999));
    // Starts with a value, so an empty result proves the call assigned one.
    std::optional<std::string> fromPipe{"unread"};
    ASSERT_TRUE(FinishesWithin(std::chrono::seconds(60), [&] { fromPipe = Platform::ReadRegularFile(pipe, 100); }));
    EXPECT_FALSE(fromPipe);
}

} // namespace
} // namespace Orvel::Test
