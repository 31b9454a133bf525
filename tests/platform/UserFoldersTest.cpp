/*
 * Checks how UserFolders turns names into paths below a home or an XDG base. The constructor takes
 * a function that looks up environment variables, so the tests supply their own and leave the real
 * environment alone. Two tests compare paths as text, while the last one makes folders on disk
 * inside a temporary folder.
 */
#include "platform/UserFolders.h"

#include <map>

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

// A variable missing from the map counts as unset, which is not the same as one set to an empty
// text; both are covered. The runtime folder falls back to the configuration base.
struct FolderCase {
    std::map<std::string, std::string> environment;
    const char* data;
    const char* config;
    const char* runtime;
};

TEST(UserFolders, XdgVariablesAndFallbacks) {
    const FolderCase cases[] = {
        {{{"HOME", "/home/ann"}},
         "/home/ann/.local/share/Cafe/",
         "/home/ann/.config/Maker/Cafe/",
         "/home/ann/.config/Cafe/"},
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_RUNTIME_DIR", "/run/u"}},
         "/d/Cafe/",
         "/c/Maker/Cafe/",
         "/run/u/Cafe/"},
        // empty and relative values are ignored
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel/c"}, {"XDG_RUNTIME_DIR", "rel"}},
         "/h/.local/share/Cafe/",
         "/h/.config/Maker/Cafe/",
         "/h/.config/Cafe/"},
    };
    for (const FolderCase& c : cases) {
        const UserFolders folders([&](std::string_view name) -> std::optional<std::string> {
            const auto it = c.environment.find(std::string(name));
            if (it == c.environment.end())
                return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(folders.DataFolder("Cafe").string(), c.data);
        EXPECT_EQ(folders.ConfigFolder("Maker\\Cafe").string(), c.config);
        EXPECT_EQ(folders.RuntimeFolder("Cafe").string(), c.runtime);
    }
}

TEST(UserFolders, NamesNeverLeaveTheBase) {
    const UserFolders folders([](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME")
            return "/h";
        return std::nullopt;
    });
    // A slash in a name becomes an underscore, so it cannot start a second level; the name .. gets
    // an underscore in front.
    EXPECT_EQ(folders.DataFolder("../x").string(), "/h/.local/share/.._x/");
    EXPECT_EQ(folders.DataFolder("..").string(), "/h/.local/share/_../");
    // A backslash does separate levels here, so .. parts are dropped instead: two of them and etc
    // leave etc.
    EXPECT_EQ(folders.ConfigFolder("..\\..\\etc").string(), "/h/.config/etc/");
    EXPECT_EQ(folders.ConfigFolder("").string(), "/h/.config/_/");
}

TEST(UserFolders, MakeFolderNeverMakesAMissingHome) {
    const TempFolder temp;
    const struct {
        const char* home;
        const char* folder;
        bool made;
    } cases[] = {
        {"home", "home/.config/Orvel", true},            // the program's own folders below a home
        {"gone/home", "gone/home/.config/Orvel", false}, // never the home itself
        {"gone/home", "elsewhere/Orvel", true},          // a chosen base outside the home
    };
    std::filesystem::create_directories(temp.Path() / "home");
    for (const auto& c : cases) {
        const std::string home = (temp.Path() / c.home).string();
        const UserFolders folders([&](std::string_view name) -> std::optional<std::string> {
            return name == "HOME" ? std::optional<std::string>(home) : std::nullopt;
        });
        std::string why;
        EXPECT_EQ(folders.MakeFolder(temp.Path() / c.folder, &why), c.made) << c.folder;
        EXPECT_EQ(std::filesystem::is_directory(temp.Path() / c.folder), c.made) << c.folder;
        EXPECT_EQ(why.empty(), c.made) << why;
    }
    // The refused case must not leave a part of its path behind, here the first missing folder.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "gone"));
}

} // namespace
} // namespace Orvel::Test
