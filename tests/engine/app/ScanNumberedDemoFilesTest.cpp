/*
 * Fills a temporary folder with demo files and checks the highest number found and which files
 * remain. The prefix is a path ending in the start of a file name, not a folder.
 */
#include "engine/app/ScanNumberedDemoFiles.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace Orvel::Test {
namespace {

TEST(ScanNumberedDemoFilesTest, FindsTheHighestNumberAndDeletesTheLowestWhenFull) {
    TempFolder folder;
    // Only the first three count: the others lack a number, have another prefix or another
    // extension. Taking cafe7.txt or other9.dmo would give 7 or 9 instead of 3.
    for (const char* name : {"cafe1.dmo", "cafe2.dmo", "cafe3.dmo", "cafe.dmo", "cafex.dmo", "other9.dmo", "cafe7.txt"})
        folder.Write(name);
    const std::string prefix = (folder.Path() / "cafe").string();

    EXPECT_EQ(ScanNumberedDemoFiles(prefix, 5, true), 3);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "cafe1.dmo")) << "fewer than 5 files: nothing deleted";

    // Keeping 3 with 3 present: file 1 goes, so that the next recording (4) leaves 3.
    EXPECT_EQ(ScanNumberedDemoFiles(prefix, 3, true), 3);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "cafe1.dmo"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "cafe2.dmo"));

    // Without deletion asked nothing goes.
    EXPECT_EQ(ScanNumberedDemoFiles(prefix, 1, false), 3);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "cafe2.dmo"));
}

TEST(ScanNumberedDemoFilesTest, NoFilesGiveZero) {
    TempFolder folder;
    EXPECT_EQ(ScanNumberedDemoFiles((folder.Path() / "cafe").string(), 5, true), 0);
    // A folder that does not exist counts as one without files.
    EXPECT_EQ(ScanNumberedDemoFiles((folder.Path() / "missing" / "cafe").string(), 5, true), 0);
}

} // namespace
} // namespace Orvel::Test
