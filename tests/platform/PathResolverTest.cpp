#include "platform/PathResolver.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

#include "support/TempFolder.h"

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

using Orvel::Test::TempFolder;

struct SplitCase {
    const char* input;
    std::vector<std::string> parts;
};

TEST(PathResolverSplit, BothSeparatorsDotsAndRuns) {
    const SplitCase cases[] = {
        {"data\\Images\\a.PNG", {"data", "Images", "a.PNG"}},
        {"data/images//Logo.png", {"data", "images", "Logo.png"}},
        {"data\\sub\\..\\x.png", {"data", "x.png"}},
        {"a\\..\\b", {"b"}},
        {"a\\b\\..\\..\\c", {"c"}},
        {"\\..\\x", {"/", "x"}},
        {"..\\x", {"..", "x"}},
        {"a\\.\\b", {"a", "b"}},
        {"/abs/dir/", {"/", "abs", "dir"}},
        {"", {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(PathResolver::SplitEnginePath(c.input), c.parts) << c.input;
}

TEST(PathResolverPattern, WildcardsIgnoreCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.atxt", "walk.ATXT", true},
        {"*.atxt", "walk.atxt.bak", false},
        {"splash?.jpg", "SPLASH5.JPG", true},
        {"splash?.jpg", "splash10.jpg", false},
        {"*", "", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*.*", "noext", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathResolver::MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        mTemp.Write("Data/Images/Logo.png", "logo");
        mTemp.Write("Data/maps/task-1-01.ini", "task");
        mTemp.Write("Data/animations/walk.ATXT");
        mTemp.Write("Data/animations/Run.atxt");
        mTemp.Write("Data/animations/notes.txt");
        mTemp.Write("Data/Dup.txt", "upper");
        mTemp.Write("Data/dup.txt", "lower");
    }

    TempFolder mTemp;
    PathResolver mResolver{mTemp.Path()};
};

TEST_F(PathResolverTest, ResolvesMixedCaseBothSeparators) {
    const struct {
        const char* enginePath;
        const char* expected; // relative to the base, empty when missing
    } cases[] = {
        {"data\\Images\\Logo.PNG", "Data/Images/Logo.png"},
        {"DATA/IMAGES//logo.png", "Data/Images/Logo.png"},
        {"data/images/../MAPS\\Task-1-01.INI", "Data/maps/task-1-01.ini"},
        {"Data\\Dup.txt", "Data/Dup.txt"}, // exact case wins
        {"Data\\dup.txt", "Data/dup.txt"},
        {"Data\\DUP.TXT", "Data/Dup.txt"}, // else the first in listing order
        {"data\\images", "Data/Images"},
        {"data\\missing\\Logo.png", ""},
        {"data\\Images\\Missing.png", ""},
        {"nothere", ""},
    };
    for (const auto& c : cases) {
        const auto found = mResolver.Resolve(c.enginePath);
        if (*c.expected == '\0') {
            EXPECT_FALSE(found) << c.enginePath;
        } else {
            ASSERT_TRUE(found) << c.enginePath;
            EXPECT_EQ(found->lexically_normal(), (mTemp.Path() / c.expected).lexically_normal()) << c.enginePath;
        }
    }
}

// Data written in two spellings of one folder: the rest of a path lies below only one of
// them, whichever the exact-case rule would pick first.
TEST_F(PathResolverTest, TriesEveryCaseMatchOfAFolder) {
    mTemp.Write("data/maps/task.ini", "lower");
    mTemp.Write("DATA/SPLASH/param.ini", "param");
    mTemp.Write("DATA/maps/only-upper.ini", "upper");
    const struct {
        const char* enginePath;
        const char* expected; // relative to the base, empty when missing
    } cases[] = {
        {"data\\SPLASH\\param.ini", "DATA/SPLASH/param.ini"},
        {"DATA\\splash\\PARAM.INI", "DATA/SPLASH/param.ini"},
        {"data\\maps\\only-upper.ini", "DATA/maps/only-upper.ini"},
        {"data\\maps\\task.ini", "data/maps/task.ini"},
        {"DATA\\MAPS\\TASK.INI", "data/maps/task.ini"},
        {"Data\\Images\\Logo.png", "Data/Images/Logo.png"},
        {"data\\splash\\missing.ini", ""},
    };
    for (const auto& c : cases) {
        const auto found = mResolver.Resolve(c.enginePath);
        if (*c.expected == '\0') {
            EXPECT_FALSE(found) << c.enginePath;
        } else {
            ASSERT_TRUE(found) << c.enginePath;
            EXPECT_EQ(found->lexically_normal(), (mTemp.Path() / c.expected).lexically_normal()) << c.enginePath;
        }
    }
    // A new file goes to the folder that holds the rest of its path.
    EXPECT_EQ(mResolver.WritePath("data\\splash\\new.ini").lexically_normal(),
              (mTemp.Path() / "DATA/SPLASH/new.ini").lexically_normal());
    std::vector<std::string> names;
    for (const FolderEntry& e : mResolver.Find("data\\Splash\\*.ini"))
        names.push_back(e.name);
    EXPECT_EQ(names, std::vector<std::string>{"param.ini"});
    // A file made behind the resolver's back below a spelling that lacked the folder is found.
    mTemp.Write("Data/Splash/late.ini", "late");
    const auto late = mResolver.Resolve("data\\splash\\late.ini");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->lexically_normal(), (mTemp.Path() / "Data/Splash/late.ini").lexically_normal());
}

// Every spelling of a word: "data" gives "data", "Data", "dAta" .. "DATA".
std::vector<std::string> AllSpellings(const std::string& word) {
    std::vector<std::string> out;
    for (std::uint32_t mask = 0; mask < (1u << word.size()); ++mask) {
        std::string spelled = word;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (mask & (1u << i))
                spelled[i] = static_cast<char>(spelled[i] - 'a' + 'A');
        }
        out.push_back(spelled);
    }
    return out;
}

// Empty case siblings of the folders on the way, in every spelling, beside the real data: what
// anyone who can write the program's folder may leave there. The game asks for "DATA\IMAGES\...",
// and the dead spellings come first in the search order.
struct SiblingTreeCase {
    const char* name;
    std::vector<std::vector<std::string>> dead; // per level: the spellings that hold nothing
    const char* real;                           // the real folder, relative to the base
    std::vector<const char*> enginePaths;       // each resolves to real + its file name
};

TEST(PathResolverSpellings, FindsFilesBehindDeadCaseSiblings) {
    const SiblingTreeCase cases[] = {
        {"DATA holding every spelling of images",
         {{"DATA"}, AllSpellings("images")},
         "data/images/map",
         {"DATA\\IMAGES\\MAP\\flag_glow.tga", "data\\images\\map\\bar.tga", "Data\\Images\\Map\\BAR.TGA"}},
        {"every spelling of data and menu",
         {AllSpellings("data"), {"IMAGES", "images"}, AllSpellings("menu")},
         "data/images/menu",
         {"DATA\\IMAGES\\MENU\\flag_glow.tga", "data\\images\\menu\\bar.tga"}},
    };
    for (const SiblingTreeCase& c : cases) {
        TempFolder temp;
        std::vector<std::filesystem::path> level{temp.Path()};
        for (const std::vector<std::string>& spellings : c.dead) {
            std::vector<std::filesystem::path> next;
            for (const std::filesystem::path& parent : level) {
                for (const std::string& spelling : spellings)
                    next.push_back(parent / spelling);
            }
            level = std::move(next);
        }
        for (const std::filesystem::path& folder : level)
            std::filesystem::create_directories(folder);
        temp.Write(std::string(c.real) + "/flag_glow.tga");
        temp.Write(std::string(c.real) + "/bar.tga");
        const PathResolver resolver(temp.Path());
        for (const char* enginePath : c.enginePaths) {
            const auto found = resolver.Resolve(enginePath);
            ASSERT_TRUE(found) << c.name << ": " << enginePath;
            std::string file = PathResolver::SplitEnginePath(enginePath).back();
            std::transform(file.begin(), file.end(), file.begin(), [](char ch) { return std::tolower(ch); });
            EXPECT_EQ(found->lexically_normal(), (temp.Path() / c.real / file).lexically_normal()) << enginePath;
        }
        // The siblings are searched once: the next file of the folder costs a look or two, and a
        // missing one a few looks at each folder spelled like its own (not one a combination).
        std::uint64_t before = resolver.FolderSearches();
        EXPECT_TRUE(resolver.Resolve(c.enginePaths.front()));
        EXPECT_LE(resolver.FolderSearches() - before, 2u) << c.name;
        before = resolver.FolderSearches();
        EXPECT_FALSE(resolver.Resolve("DATA\\IMAGES\\MAP\\MISSING.TGA"));
        EXPECT_FALSE(resolver.Resolve("DATA\\IMAGES\\MENU\\MISSING.TGA"));
        EXPECT_LE(resolver.FolderSearches() - before, 4 * (level.size() + 1)) << c.name;
    }
}

// Past the bound on the spellings of one folder a lookup follows, the file is not searched
// further and the resolver names the crowded folder, once a folder.
TEST(PathResolverSpellings, NamesTheFolderPastTheBound) {
    TempFolder temp;
    for (const std::string& spelling : AllSpellings("menu"))
        std::filesystem::create_directories(temp.Path() / "data" / spelling);
    temp.Write("data/menu/logo.png");
    temp.Write("data/Menu/first.png");
    const PathResolver resolver(temp.Path(), 8);
    EXPECT_FALSE(resolver.Resolve("data\\MENU\\logo.png")); // "menu" is the sixteenth spelling
    EXPECT_TRUE(resolver.Resolve("data\\MENU\\first.png"));
    EXPECT_FALSE(resolver.CrowdOn("data\\MENU\\first.png"));
    EXPECT_FALSE(resolver.CrowdOn("data\\missing\\x.png"));
    const auto crowd = resolver.CrowdOn("data\\MENU\\logo.png");
    ASSERT_TRUE(crowd);
    EXPECT_EQ(crowd->folder, temp.Path() / "data" / "MENU");
    EXPECT_TRUE(crowd->firstReport);
    const auto again = resolver.CrowdOn("DATA\\menu\\other.png");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->firstReport);
    // The default bound is far above the spellings of any real name.
    const PathResolver roomy(temp.Path());
    EXPECT_TRUE(roomy.Resolve("data\\MENU\\logo.png"));
    EXPECT_FALSE(roomy.CrowdOn("data\\MENU\\logo.png"));
}

TEST_F(PathResolverTest, ResolvesAbsolutePaths) {
    const std::string absolute = (mTemp.Path() / "DATA/images/LOGO.png").string();
    const auto found = mResolver.Resolve(absolute);
    ASSERT_TRUE(found);
    EXPECT_EQ(TempFolder::Read(*found), "logo");
}

TEST_F(PathResolverTest, ListingsAreSortedIgnoringCase) {
    mTemp.Write("Sorted/b.txt");
    mTemp.Write("Sorted/A.txt");
    mTemp.Write("Sorted/a_.txt");
    mTemp.Write("Sorted/C/inner");
    mTemp.Write("Sorted/a.txt");
    const auto listing = mResolver.List("sorted\\");
    ASSERT_TRUE(listing);
    std::vector<std::string> names;
    for (const FolderEntry& e : *listing)
        names.push_back(e.name);
    // '.' (0x2E) sorts before '_' (0x5F); "A.txt" and "a.txt" tie and fall back to bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "a.txt", "a_.txt", "b.txt", "C"}));
    EXPECT_TRUE(listing->back().isFolder);
    EXPECT_FALSE(mResolver.List("sorted\\missing"));
}

TEST_F(PathResolverTest, FindMatchesLastPart) {
    std::vector<std::string> names;
    for (const FolderEntry& e : mResolver.Find("data\\ANIMATIONS\\*.atxt"))
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Run.atxt", "walk.ATXT"}));
    EXPECT_TRUE(mResolver.Find("nothere\\*.atxt").empty());
}

TEST_F(PathResolverTest, WritePathReusesExistingPartsAndKeepsNewNames) {
    const struct {
        const char* enginePath;
        const char* expected;
    } cases[] = {
        {"data\\images\\New.png", "Data/Images/New.png"},
        {"DATA\\IMAGES\\logo.PNG", "Data/Images/Logo.png"},
        {"data\\NewFolder\\Sub\\file.TXT", "Data/NewFolder/Sub/file.TXT"},
        {"Profile.dat", "Profile.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mResolver.WritePath(c.enginePath).lexically_normal(), (mTemp.Path() / c.expected).lexically_normal())
            << c.enginePath;
}

TEST_F(PathResolverTest, CacheFollowsWritesAndInvalidation) {
    ASSERT_FALSE(mResolver.Resolve("data\\images\\fresh.png"));
    // A file written behind the resolver's back is found: the miss reads the folder again...
    mTemp.Write("Data/Images/Fresh.png");
    EXPECT_TRUE(mResolver.Resolve("data\\images\\fresh.png"));
    // ...as is one written through a path the resolver gave...
    ASSERT_FALSE(mResolver.Resolve("data\\maps\\task-1-02.ini"));
    const std::filesystem::path target = mResolver.WritePath("data\\maps\\task-1-02.ini");
    std::ofstream(target) << "t";
    EXPECT_TRUE(mResolver.Resolve("DATA\\MAPS\\TASK-1-02.INI"));
    // ...and a removed one is gone once the cache is dropped.
    std::filesystem::remove(mTemp.Path() / "Data/Images/Fresh.png");
    mResolver.Invalidate(mTemp.Path() / "Data/Images");
    EXPECT_FALSE(mResolver.Resolve("data\\images\\fresh.png"));
}

// A miss costs one look at the folder's modification time: a folder that has not changed
// since its listing was read keeps the listing.
TEST_F(PathResolverTest, UnchangedFolderKeepsItsListing) {
    const std::filesystem::path folder = mTemp.Path() / "Data/maps";
    const auto settled = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    std::filesystem::last_write_time(folder, settled);
    ASSERT_FALSE(mResolver.Resolve("data\\maps\\late.ini"));
    mTemp.Write("Data/maps/late.ini");
    std::filesystem::last_write_time(folder, settled); // the change hides behind the old time
    EXPECT_FALSE(mResolver.Resolve("data\\maps\\late.ini"));
    std::filesystem::last_write_time(folder, settled + std::chrono::seconds(1));
    EXPECT_TRUE(mResolver.Resolve("data\\maps\\late.ini"));
}

TEST_F(PathResolverTest, CreateFolderMakesMissingParts) {
    EXPECT_TRUE(mResolver.CreateFolder("data\\images\\Cached\\Deep"));
    EXPECT_TRUE(std::filesystem::is_directory(mTemp.Path() / "Data/Images/Cached/Deep"));
    EXPECT_TRUE(mResolver.Resolve("DATA\\IMAGES\\CACHED\\DEEP"));
    EXPECT_TRUE(mResolver.CreateFolder("data\\images"));                 // exists already
    EXPECT_FALSE(mResolver.CreateFolder("data\\images\\logo.png\\sub")); // a file is in the way
    // A dangling link where a folder would be created is not followed.
    std::filesystem::create_symlink(mTemp.Path() / "nowhere", mTemp.Path() / "Dangling");
    EXPECT_FALSE(mResolver.CreateFolder("Dangling\\inner"));
    EXPECT_FALSE(std::filesystem::exists(mTemp.Path() / "nowhere"));
}

TEST_F(PathResolverTest, RemoveFolderNeverFollowsLinks) {
    TempFolder outside;
    const std::filesystem::path keep = outside.Write("keep/precious.txt", "keep");
    mTemp.Write("Doomed/a/b.txt");
    std::filesystem::create_symlink(outside.Path() / "keep", mTemp.Path() / "Doomed/a/linkdir");
    std::filesystem::create_symlink(keep, mTemp.Path() / "Doomed/linkfile");
    std::filesystem::create_symlink(outside.Path() / "keep", mTemp.Path() / "LinkToOutside");

    EXPECT_FALSE(mResolver.RemoveFolder("linktooutside")); // the path itself is a link
    EXPECT_TRUE(mResolver.RemoveFolder("doomed"));
    EXPECT_FALSE(std::filesystem::exists(mTemp.Path() / "Doomed"));
    EXPECT_EQ(TempFolder::Read(keep), "keep");
    EXPECT_FALSE(mResolver.Resolve("doomed\\a\\b.txt"));
    EXPECT_FALSE(mResolver.RemoveFolder("doomed"));
}

TEST_F(PathResolverTest, RemoveFileAndTimes) {
    const std::filesystem::path logo = mTemp.Path() / "Data/Images/Logo.png";
    // 1970-01-01 plus 1.5 s, in 100 ns steps since 1601.
    const timespec times[2] = {{1, 500000000}, {1, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, logo.c_str(), times, 0), 0);
    const auto t = mResolver.Times("data\\images\\LOGO.PNG");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->lastWrite, 116444736000000000ULL + 15000000ULL);
    EXPECT_EQ(t->lastAccess, 116444736000000000ULL + 15000000ULL);
    EXPECT_FALSE(mResolver.Times("data\\images\\none.png"));

    EXPECT_TRUE(mResolver.RemoveFile("data\\images\\logo.png"));
    EXPECT_FALSE(std::filesystem::exists(logo));
    EXPECT_FALSE(mResolver.Resolve("data\\images\\logo.png"));
    EXPECT_FALSE(mResolver.RemoveFile("data\\images")); // folders go through RemoveFolder
}

} // namespace
} // namespace Orvel::Test
