/*
 * Checks how script text is parsed into steps and which update rate those steps give. Each table
 * row parses into a fresh GameScript, so no steps or error text carry over between rows. The rates
 * are read straight after parsing, so they reflect the first step.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/drivers/GameScript.h"

namespace Orvel {
namespace {

TEST(GameScript, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        // Compared only when ok is true; the 0 in rejected rows is a filler.
        std::size_t steps;
    };
    // Empty pieces are dropped: the second row splits into four but yields three steps. One bad
    // step rejects the whole text, as in "screen 1; shot".
    const Case cases[] = {
        {"visible btnClickHere; click btnClickHere; screen 1; shot out/menu.png; quit", true, 5},
        {"  hold 0.5 ;; bar 0.5;release ", true, 3},
        {"", true, 0},
        {"jump 3", false, 0},
        {"click", false, 0},
        {"screen 1; shot", false, 0},
        {"play 45; idle 10", true, 2},
        {"idle", false, 0},
        {"idle 180; fumble 0", true, 2},
        {"fumble", false, 0},
        {"dialog 102; hidden btnFullscreen", true, 2},
        {"hidden", false, 0},
    };
    for (const Case& c : cases) {
        GameScript script;
        std::string error;
        EXPECT_EQ(script.Parse(c.text, error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(script.Steps().size(), c.steps) << c.text;
        }
    }
    GameScript script;
    std::string error;
    // Must stop on failure, since the next check indexes the first step.
    ASSERT_TRUE(script.Parse("shot out/a b.png", error));
    EXPECT_EQ(script.Steps()[0].argument, "out/a b.png");
}

// The level's play steps run many updates for each drawn frame; every other step one in a
// window, a few headless.
TEST(GameScript, UpdatesPerStepFollowTheCurrentStep) {
    struct Case {
        const char* text;
        std::int32_t headless;
        std::int32_t window;
    };
    // A play step further on does not raise the rate yet, and an empty script gets the non-play
    // rates.
    const Case cases[] = {
        {"play 0", GameScript::kPlayUpdatesPerStep, GameScript::kPlayUpdatesPerStep},
        {"idle 30", GameScript::kPlayUpdatesPerStep, GameScript::kPlayUpdatesPerStep},
        {"fumble 0", GameScript::kPlayUpdatesPerStep, GameScript::kPlayUpdatesPerStep},
        {"frames 20; play 0", GameScript::kScreenUpdatesPerStep, 1},
        {"dialog 114", GameScript::kScreenUpdatesPerStep, 1},
        {"", GameScript::kScreenUpdatesPerStep, 1},
    };
    for (const Case& c : cases) {
        GameScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(c.text, error)) << c.text;
        EXPECT_EQ(script.UpdatesPerStep(true), c.headless) << c.text;
        EXPECT_EQ(script.UpdatesPerStep(false), c.window) << c.text;
    }
}

} // namespace
} // namespace Orvel
