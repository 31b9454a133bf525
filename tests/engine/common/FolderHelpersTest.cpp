/*
 * Runs the folder and file time helpers against real files in a temporary folder. Each test builds
 * a path resolver on that root and passes it relative names, then checks the outcome directly
 * through the standard file system library. Both slash kinds are accepted in the names.
 */
#include "engine/common/FolderHelpers.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Orvel::Test {
namespace {

namespace fs = std::filesystem;

class FolderHelpersTest : public testing::Test {
protected:
    static void WriteFile(const fs::path& path) { std::ofstream(path) << "x"; }

    // This must stay declared before the root path: members are initialised in declaration order,
    // and the path is taken from it.
    Orvel::Test::TempFolder mFolder;
    const fs::path mRoot = mFolder.Path();
};

TEST_F(FolderHelpersTest, WriteTimeIsUnixSecondsOrZeroWhenMissing) {
    WriteFile(mRoot / "Stamp.txt");
    // The first entry is the access time, the second the write time. The 0.9 second fraction is
    // dropped, not rounded up, so 1700000123 is expected.
    const timeval times[2] = {{1700000000, 0}, {1700000123, 900000}};
    ASSERT_EQ(utimes((mRoot / "Stamp.txt").c_str(), times), 0);
    const Platform::PathResolver files(mRoot);
    // The name differs in case from the file on disk and must still find it.
    EXPECT_EQ(FileWriteTimeSeconds(files, "stamp.TXT"), 1700000123);
    EXPECT_EQ(FileWriteTimeSeconds(files, "missing.txt"), 0);
}

TEST_F(FolderHelpersTest, CreateFolderPathMakesEveryLevel) {
    const Platform::PathResolver files(mRoot);
    CreateFolderPath(files, "a\\b/c");
    EXPECT_TRUE(fs::is_directory(mRoot / "a" / "b" / "c"));
    // Existing folders are fine; a trailing separator too.
    CreateFolderPath(files, "a/b/d/");
    EXPECT_TRUE(fs::is_directory(mRoot / "a" / "b" / "d"));
}

TEST_F(FolderHelpersTest, RemoveFolderTreeRemovesContentsAndReportsFailures) {
    fs::create_directories(mRoot / "tree" / "sub" / "deeper");
    WriteFile(mRoot / "tree" / "one.txt");
    WriteFile(mRoot / "tree" / "sub" / "two.txt");
    fs::create_directories(mRoot / "empty");
    const Platform::PathResolver files(mRoot);

    EXPECT_TRUE(RemoveFolderTree(files, "tree"));
    EXPECT_FALSE(fs::exists(mRoot / "tree"));
    EXPECT_TRUE(RemoveFolderTree(files, "empty\\"));
    EXPECT_FALSE(fs::exists(mRoot / "empty"));
    // A missing folder counts as a failure, not as already removed.
    EXPECT_FALSE(RemoveFolderTree(files, "missing"));
    // A one-character name is refused even when the folder exists.
    fs::create_directories(mRoot / "a");
    EXPECT_FALSE(RemoveFolderTree(files, "a"));
    EXPECT_TRUE(fs::is_directory(mRoot / "a"));
    EXPECT_FALSE(RemoveFolderTree(files, ""));
}

} // namespace
} // namespace Orvel::Test
