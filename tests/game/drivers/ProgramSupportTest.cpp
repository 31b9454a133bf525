#include "game/drivers/ProgramSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace Orvel::Test {
namespace {

// A build tree: its game with the data beside it, a tool one folder down and one two folders down.
class GameDataSearchTest : public ::testing::Test {
protected:
    GameDataSearchTest() {
        mTemp.Write("build/orvel");
        mTemp.Write("build/data/data.dtm");
        mTemp.Write("build/tools/walkgridshow");
        mTemp.Write("build/tools/gameplayer/gameplayer");
        std::filesystem::create_directories(mTemp.Path() / "elsewhere");
    }
    std::filesystem::path At(const std::string& relative) const { return mTemp.Path() / relative; }

    TempFolder mTemp;
};

// The working folder first, then the program's folder and the two above it: a tool started from
// its own folder, or from anywhere, finds the data its build made.
TEST_F(GameDataSearchTest, FindsTheBuildsDataFromWhereverAToolIsStarted) {
    mTemp.Write("own/data/data.dtm");
    mTemp.Write("packed/main.pak");
    const struct {
        const char* workingFolder;
        const char* program;
        const char* found;
    } cases[] = {
        {"build/tools/gameplayer", "build/tools/gameplayer/gameplayer", "build"},
        {"elsewhere", "build/tools/gameplayer/gameplayer", "build"},
        {"elsewhere", "build/tools/walkgridshow", "build"},
        {"elsewhere", "build/orvel", "build"},
        {"own", "build/tools/gameplayer/gameplayer", "own"},
        {"packed", "build/tools/walkgridshow", "packed"},
    };
    for (const auto& c : cases) {
        const GameDataSearch search = FindGameData(At(c.workingFolder), At(c.program));
        ASSERT_TRUE(search.found.has_value()) << c.workingFolder << " " << c.program;
        EXPECT_EQ(*search.found, At(c.found).lexically_normal()) << c.workingFolder << " " << c.program;
    }
}

// Nowhere to find: each folder looked in once, in order, no further up than two folders above the
// program's own, and the message names them all and the option that names the folder.
TEST_F(GameDataSearchTest, WithoutDataSaysWhereItLookedAndHowToNameTheFolder) {
    mTemp.Write("top/a/b/c/gameplayer");
    mTemp.Write("top/data/data.dtm"); // three folders above: not looked in
    const GameDataSearch search = FindGameData(At("top/a/b/c"), At("top/a/b/c/gameplayer"));
    EXPECT_FALSE(search.found.has_value());
    const std::vector<std::filesystem::path> expected{At("top/a/b/c"), At("top/a/b"), At("top/a")};
    EXPECT_EQ(search.lookedIn, expected);
    const std::string message = NoGameDataMessage("gameplayer", search, "-changedir=FOLDER");
    EXPECT_EQ(message.rfind("gameplayer: no game data", 0), 0u) << message;
    for (const std::filesystem::path& folder : expected)
        EXPECT_NE(message.find(folder.string()), std::string::npos) << message;
    EXPECT_NE(message.find("-changedir=FOLDER"), std::string::npos) << message;
}

// A folder the user names is taken as it is: with the data it is the one, without it the tool is
// told so (nothing), and no other folder stands in for it.
TEST_F(GameDataSearchTest, ANamedFolderIsTakenAsItIs) {
    EXPECT_EQ(LocateGameData(At("build"), "gameplayer", "gameplayer", "-changedir=FOLDER"), At("build"));
    EXPECT_EQ(LocateGameData(At("elsewhere"), "gameplayer", "gameplayer", "-changedir=FOLDER"), std::nullopt);
}

} // namespace
} // namespace Orvel::Test
