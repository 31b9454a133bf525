/*
 * Checks that a file is replaced as a whole or not at all. The writer puts its bytes in a
 * temporary file beside the target, and Commit moves that file over the target; without a
 * successful Commit the old content stays and the temporary file goes. The tests follow the order
 * Open, Write, Commit and break it at different points: a writer dropped early, a write that hits
 * a size limit, a folder that does not exist, and something already lying at the temporary name.
 * The fixture gives each test a target holding "old", so a replaced file can be told from an
 * untouched one.
 */
#include "platform/AtomicFileWriter.h"
#include "platform/Diagnostics.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

// The span only points into the string. A temporary string passed in lives until the end of the
// full expression, which is long enough for a Write call in the same expression but not for a span
// that is kept.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class AtomicFileWriterTest : public ::testing::Test {
protected:
    // The echo setting is shared by the whole process, so the destructor turns it on again for the
    // tests that follow.
    AtomicFileWriterTest() { Platform::Diagnostics::SetEchoToStderr(false); }
    ~AtomicFileWriterTest() override { Platform::Diagnostics::SetEchoToStderr(true); }

    // Must stay declared before mTarget, whose initialiser writes into this folder.
    TempFolder mFolder;
    const std::filesystem::path mTarget = mFolder.Write("out.bin", "old");
};

TEST_F(AtomicFileWriterTest, TargetChangesOnlyAtCommit) {
    Platform::AtomicFileWriter writer(mTarget);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(AsBytes("new content")));
    // A rename replaces a file atomically only within one file system, hence the same folder.
    EXPECT_EQ(writer.TemporaryPath().parent_path(), mTarget.parent_path());
    EXPECT_EQ(TempFolder::Read(mTarget), "old");
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(TempFolder::Read(mTarget), "new content");
    EXPECT_FALSE(std::filesystem::exists(writer.TemporaryPath()));
}

TEST_F(AtomicFileWriterTest, DroppedWriterLeavesTheTarget) {
    // Copied out of the block because the writer is gone when the path is checked.
    std::filesystem::path temporary;
    {
        Platform::AtomicFileWriter writer(mTarget);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(AsBytes("half")));
        temporary = writer.TemporaryPath();
        EXPECT_TRUE(std::filesystem::exists(temporary));
    }
    EXPECT_EQ(TempFolder::Read(mTarget), "old");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(AtomicFileWriterTest, FailedWriteKeepsTheTargetAndSaysWhy) {
    const auto log = mFolder.Path() / "diagnostics.log";
    const auto previousLog = Platform::Diagnostics::GetLogFile();
    Platform::Diagnostics::SetLogFile(log);
    Platform::AtomicFileWriter writer(mTarget);
    ASSERT_TRUE(writer.Open());
    {
        // The 64 KiB below are far above this limit of 4096 bytes, and the limit lives only for
        // the write and the commit.
        const FileSizeLimit limit(4096);
        const std::string big(64 * 1024, 'x');
        // The stream buffers part of it: the failure shows at the latest when it is flushed.
        const bool wrote = writer.Write(AsBytes(big));
        // Commit is reached only if Write reported success; one of the two has to fail.
        EXPECT_FALSE(wrote && writer.Commit());
    }
    Platform::Diagnostics::SetLogFile(previousLog);
    EXPECT_EQ(TempFolder::Read(mTarget), "old");
    // The writer is still alive here, so the failure itself removed the file, not the destructor.
    EXPECT_FALSE(std::filesystem::exists(writer.TemporaryPath()));
    EXPECT_NE(TempFolder::Read(log).find(writer.TemporaryPath().string()), std::string::npos);
    // The reason is kept for the caller's own message, in the system's words.
    EXPECT_EQ(writer.Error(), "write " + writer.TemporaryPath().string() + ": " + std::strerror(EFBIG));
}

TEST_F(AtomicFileWriterTest, MissingFolderFailsToOpen) {
    Platform::AtomicFileWriter writer(mFolder.Path() / "no" / "such" / "file.bin");
    EXPECT_FALSE(writer.Open());
    EXPECT_NE(writer.Error().find(std::strerror(ENOENT)), std::string::npos) << writer.Error();
    EXPECT_EQ(writer.File(), nullptr);
    // Commit after a failed Open has to report failure, not replace anything.
    EXPECT_FALSE(writer.Commit());
}

// What a killed run or someone else left at the temporary file's name is replaced by a new file
// of the writer's own: a link is never followed and another file's bytes are never touched (a
// link once stopped every save; a hard link would have been emptied).
TEST_F(AtomicFileWriterTest, AStaleTemporaryIsReplacedWithoutTouchingWhatItLinksTo) {
    struct Case {
        const char* what;
        void (*leave)(const std::filesystem::path& temporary, const std::filesystem::path& outside);
    };
    const Case cases[] = {
        {"a leftover file", [](const std::filesystem::path& temporary,
                               const std::filesystem::path&) { std::ofstream(temporary) << "half a save"; }},
        {"a symbolic link",
         [](const std::filesystem::path& temporary, const std::filesystem::path& outside) {
             std::filesystem::create_symlink(outside, temporary);
         }},
        {"a link to nowhere",
         [](const std::filesystem::path& temporary, const std::filesystem::path& outside) {
             // The link's target does not exist, so opening the temporary name for writing through
             // the link would create it; the last check of the loop looks for that file.
             std::filesystem::create_symlink(outside.string() + ".none", temporary);
         }},
        {"a hard link",
         [](const std::filesystem::path& temporary, const std::filesystem::path& outside) {
             std::filesystem::create_hard_link(outside, temporary);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path outside = mFolder.Write("elsewhere/precious.txt", "keep me");
        Platform::AtomicFileWriter writer(mTarget);
        // The path is known before Open, so the obstacle can be put there first.
        c.leave(writer.TemporaryPath(), outside);
        ASSERT_TRUE(writer.Open()) << writer.Error();
        ASSERT_TRUE(writer.Write(AsBytes("new content")));
        ASSERT_TRUE(writer.Commit()) << writer.Error();
        EXPECT_EQ(TempFolder::Read(mTarget), "new content");
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(mTarget)));
        EXPECT_EQ(TempFolder::Read(outside), "keep me");
        // symlink_status looks at the link itself. A plain exists follows links and would report a
        // dangling link as absent.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(writer.TemporaryPath())));
        EXPECT_FALSE(std::filesystem::exists(outside.string() + ".none"));
    }
}

} // namespace
} // namespace Orvel::Test
