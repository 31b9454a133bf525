/*
 * Checks that storing an application data folder leaves the same text in the global and in the
 * getter's result. One backslash is added only when the text is non-empty and ends in neither kind
 * of separator.
 */
#include "engine/common/AppDataFolder.h"
#include "engine/common/SystemVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvel::Test {
namespace {

struct FolderCase {
    std::string folder;
    std::string stored;
};

class StoreAppDataFolderCases : public testing::TestWithParam<FolderCase> {
protected:
    // The folder is a global that outlives each case, so it is emptied to keep one value out of
    // the next.
    void TearDown() override { gAppDataFolder.clear(); }
};

TEST_P(StoreAppDataFolderCases, AddsOneBackslashWhereNeeded) {
    ASSERT_TRUE(RunsOnVistaOrLater());
    StoreAppDataFolder(GetParam().folder);
    EXPECT_EQ(AppDataFolderPath(), GetParam().stored);
    EXPECT_EQ(gAppDataFolder, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreAppDataFolderCases,
                         testing::Values(FolderCase{"/home/u/.local/share/Cafe", "/home/u/.local/share/Cafe\\"},
                                         FolderCase{"C:\\Data\\Co\\Cafe\\", "C:\\Data\\Co\\Cafe\\"},
                                         FolderCase{"/data/", "/data/"}, FolderCase{"", ""}));

TEST(SystemVersion, LinuxIsNeither9xNorOlderThanVista) {
    EXPECT_FALSE(RunsOnWindows9x());
    EXPECT_TRUE(RunsOnVistaOrLater());
}

} // namespace
} // namespace Orvel::Test
