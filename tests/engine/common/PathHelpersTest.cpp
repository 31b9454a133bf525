/*
 * Checks the helpers that split a path into folder and file name, add or remove a trailing
 * separator, and resolve a relative path against a base. They are tested as pure text operations,
 * with slash and backslash both taken as separators, even mixed in one path.
 */
#include "engine/common/PathHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvel::Test {
namespace {

struct FileNameCase {
    std::string path;
    bool withoutExtension;
    std::string expected;
};

class PathFileNameCases : public testing::TestWithParam<FileNameCase> {};

TEST_P(PathFileNameCases, TakesTheLastPart) {
    EXPECT_EQ(PathFileName(GetParam().path, GetParam().withoutExtension), GetParam().expected);
}

// Only the last dot of the last part starts an extension: name.tar.gz becomes name.tar, and the
// dot in dir.d is ignored. A path ending in a separator has an empty file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathFileNameCases,
    testing::Values(FileNameCase{"dir\\name.tar.gz", true, "name.tar"},
                    FileNameCase{"dir\\name.tar.gz", false, "name.tar.gz"}, FileNameCase{"dir.d\\name", true, "name"},
                    FileNameCase{"a/b\\c.png", true, "c"}, FileNameCase{"plain.txt", true, "plain"},
                    FileNameCase{"plain.txt", false, "plain.txt"}, FileNameCase{"folder/", false, ""}));

struct PathFolderCase {
    std::string path;
    bool keepSeparator;
    std::string expected;
};

class PathFolderCases : public testing::TestWithParam<PathFolderCase> {};

TEST_P(PathFolderCases, TakesTheTextBeforeTheLastSeparator) {
    EXPECT_EQ(PathFolder(GetParam().path, GetParam().keepSeparator), GetParam().expected);
}

// A path without a separator has no folder, so the result is empty even when the separator is to
// be kept.
INSTANTIATE_TEST_SUITE_P(Cases, PathFolderCases,
                         testing::Values(PathFolderCase{"a/b/c.txt", false, "a/b"},
                                         PathFolderCase{"a/b/c.txt", true, "a/b/"},
                                         PathFolderCase{"a\\b/c", true, "a\\b/"}, PathFolderCase{"name", true, ""},
                                         PathFolderCase{"\\root", false, ""}));

TEST(PathHelpers, TrailingSeparators) {
    EXPECT_EQ(EnsureTrailingSeparator("a", true), "a\\");
    EXPECT_EQ(EnsureTrailingSeparator("a", false), "a/");
    // Empty text stays empty; adding a separator would turn it into a root path.
    EXPECT_EQ(EnsureTrailingSeparator("", true), "");
    // Either separator counts as present, so the flag picks a character only when one has to be
    // added.
    EXPECT_EQ(EnsureTrailingSeparator("a/", true), "a/");
    EXPECT_EQ(EnsureTrailingSeparator("a\\", false), "a\\");
    EXPECT_EQ(StripTrailingSeparator("a/b/"), "a/b");
    EXPECT_EQ(StripTrailingSeparator("a\\"), "a");
    EXPECT_EQ(StripTrailingSeparator("a"), "a");
    EXPECT_EQ(StripTrailingSeparator(""), "");
}

struct ResolveCase {
    std::string path;
    std::string base;
    std::string expected;
};

class ResolveRelativePathCases : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveRelativePathCases, FoldsLeadingSegmentsIntoTheBase) {
    EXPECT_EQ(ResolveRelativePath(GetParam().path, GetParam().base), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveRelativePathCases,
                         testing::Values(ResolveCase{"..\\a.txt", "C:\\x\\y\\", "C:\\x\\a.txt"},
                                         ResolveCase{"a/b", "dir", "dir/a/b"}, ResolveCase{"\\a", "C:\\x\\", "C:\\a"},
                                         ResolveCase{"..", "x\\", "x\\.."},
                                         ResolveCase{"D:\\abs\\file", "C:\\x\\", "D:\\abs\\file"},
                                         ResolveCase{"./a/b.txt", "base/", "base/a/b.txt"},
                                         // Mixed separators become the result's one.
                                         ResolveCase{"sub/f.txt", "C:\\x", "C:\\x\\sub\\f.txt"},
                                         // Leaving the only folder empties the base.
                                         ResolveCase{"../../f", "x/", "../f"}, ResolveCase{"../f", "../", "../../f"},
                                         ResolveCase{"f.txt", "", "f.txt"},
                                         ResolveCase{"f.txt", "base", "base/f.txt"}));

} // namespace
} // namespace Orvel::Test
