#include "platform/UserFolders.h"

#include <map>

#include <gtest/gtest.h>

namespace Orvel::Test {
using namespace Orvel::Platform;
namespace {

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
         "/home/ann/.config/"},
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_RUNTIME_DIR", "/run/u"}},
         "/d/Cafe/",
         "/c/Maker/Cafe/",
         "/run/u/"},
        // empty and relative values are ignored
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel/c"}, {"XDG_RUNTIME_DIR", "rel"}},
         "/h/.local/share/Cafe/",
         "/h/.config/Maker/Cafe/",
         "/h/.config/"},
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
        EXPECT_EQ(folders.RuntimeFolder().string(), c.runtime);
    }
}

TEST(UserFolders, NamesNeverLeaveTheBase) {
    const UserFolders folders([](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME")
            return "/h";
        return std::nullopt;
    });
    EXPECT_EQ(folders.DataFolder("../x").string(), "/h/.local/share/.._x/");
    EXPECT_EQ(folders.DataFolder("..").string(), "/h/.local/share/_../");
    EXPECT_EQ(folders.ConfigFolder("..\\..\\etc").string(), "/h/.config/etc/");
    EXPECT_EQ(folders.ConfigFolder("").string(), "/h/.config/_/");
}

} // namespace
} // namespace Orvel::Test
