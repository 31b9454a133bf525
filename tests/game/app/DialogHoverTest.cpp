// A button's hover look in the running game: the program itself, headless, driven by its script
// through the Options dialog over the main menu, its Credits dialog and back. The main menu below
// redraws its moving figure in parts, the dialog over it drawn again within them: a button whose
// look changed without the dialog being drawn again showed its old look around such a part and
// its new one inside it. The frames the game saves (F11, the screen's own picture) must show each
// button the pointer is not on exactly as it looks at rest.
#include "GameProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Orvel::Test::TempFolder;

struct ButtonArea {
    const char* name;
    std::int32_t x, y, width, height; // as the Options layout places the button
};

constexpr ButtonArea kOptionsButtons[] = {{"btnCredits", 252, 512, 220, 64}, {"btnOk", 552, 512, 220, 64}};

// The columns of the button's area in which a pixel differs clearly between the two frames, as
// "first-last" (empty when none does).
std::string DifferingColumns(const Orvel::ImageLib::Image& rest, const Orvel::ImageLib::Image& now,
                             const ButtonArea& button) {
    std::int32_t first = -1;
    std::int32_t last = -1;
    for (std::int32_t y = button.y; y < button.y + button.height; ++y) {
        for (std::int32_t x = button.x; x < button.x + button.width; ++x) {
            if (Orvel::Test::ColourDistance(Orvel::Test::PixelAt(rest, x, y), Orvel::Test::PixelAt(now, x, y)) <= 24)
                continue;
            first = first < 0 ? x : std::min(first, x);
            last = std::max(last, x);
        }
    }
    return first < 0 ? std::string() : std::to_string(first) + "-" + std::to_string(last);
}

TEST(DialogHover, ButtonsTheOptionsPointerLeftLookAsAtRestAfterTheCreditsRoundTrip) {
    const TempFolder home;
    // Each saved frame comes 60 frames (120 updates) after the pointer's last move: a button's
    // hover fade takes 17 updates.
    const std::string script =
        "key ctrl+alt+D; visible btnClickHere; click btnClickHere; screen 1; dialog 103; type Ann; enter; "
        "nodialog 103; click btnOptions; dialog 102; move 600,650; frames 60; key F11; frames 3; "
        // Credits and its OK (which lies between the two buttons below it), back to Options.
        "click btnCredits; dialog 132; click btnOk; nodialog 132; frames 60; key F11; frames 3; "
        // A move of a few pixels.
        "move 515,546; frames 60; key F11; frames 3; "
        // Onto OK and off it again.
        "move 662,544; frames 30; move 600,650; frames 60; key F11; frames 3; quit";
    const Orvel::Test::GameProgramRun run = Orvel::Test::RunGameProgram(home, script);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::filesystem::path shots = home.Path() / "data" / "OrvelCafe" / "_screenshots";
    const auto rest = Orvel::ReadPngFile((shots / "image1.png").string());
    ASSERT_TRUE(rest) << run.log;
    const char* const moments[] = {"back from Credits", "after a move of a few pixels", "after leaving OK"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(moments[i]);
        const auto now = Orvel::ReadPngFile((shots / ("image" + std::to_string(i + 2) + ".png")).string());
        ASSERT_TRUE(now) << run.log;
        for (const ButtonArea& button : kOptionsButtons)
            EXPECT_EQ(DifferingColumns(*rest, *now, button), "") << button.name << " differs from its look at rest";
    }
}

} // namespace
