#include <array>
#include <functional>
#include <memory>

#include "FrontFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/CDialogGoals.h"
#include "game/app/CDialogStartLevel.h"
#include "game/app/CDialogTrophy.h"
#include "game/app/CMainMenu.h"
#include "game/app/CMapMenu.h"
#include "game/app/CShop.h"
#include "game/app/DialogIds.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "support/WideFont.h"

namespace Orvel {
namespace {

// The screens' and dialogs' texts are written in a font that draws nothing (the fixture loads
// no fonts); each draw goes on a canvas of the screen's size.
class GameGraphics : public Test::FrontFixture {
protected:
    GameGraphics() {
        for (std::size_t i = 0; i < mSavedFonts.size(); ++i)
            mSavedFonts[i] = *Fonts()[i];
        mCanvas.InitEmpty(1024, 768);
        for (Font** font : Fonts())
            *font = &mFont;
    }
    ~GameGraphics() override {
        for (std::size_t i = 0; i < mSavedFonts.size(); ++i)
            *Fonts()[i] = mSavedFonts[i];
    }
    static std::array<Font**, 8> Fonts() {
        return {&FONT_GENERAL, &FONT_MENU_ACTIVE, &FONT_MENU_PRESSED, &FONT_TEXT,
                &FONT_STAGE,   &FONT_BLUE_BOLD,   &FONT_NUMBERS,      &FONT_GOLD_BOLD};
    }

    Orvel::Test::WideFont mFont;
    std::array<Font*, 8> mSavedFonts;
    MemoryImage mCanvas;
};

// The sprite drawing's graphics (gGameGraphics) is set for a screen's or dialog's draw only:
// after the draw it names nothing, not the Graphics that went with the frame.
TEST_F(GameGraphics, EveryScreenAndDialogLeavesNoGraphicsBehindItsDraw) {
    // The level the start and goals dialogs show, built once.
    cGame& level = BuildLevel(0, 0);
    struct Case {
        const char* name;
        // The widget to draw, made or opened; owned by the application, the level or `keep`.
        std::function<Widget*(std::unique_ptr<Widget>& keep)> make;
    };
    const Case cases[] = {
        {"MainMenu",
         [this](std::unique_ptr<Widget>&) -> Widget* {
             app->Screens().SwitchNow(static_cast<std::int32_t>(ScreenSlot::MainMenu), -1);
             return app->GetScreen(ScreenSlot::MainMenu);
         }},
        {"TrophyAlbum",
         [this](std::unique_ptr<Widget>&) -> Widget* {
             return Open(new CDialogTrophy("dlgTrophy", kDialogTrophy, 5));
         }},
        {"StartLevel",
         [this](std::unique_ptr<Widget>&) -> Widget* {
             return Open(new CDialogStartLevel("dlgLevelGoal", kDialogLevelGoal, false, 3, 2));
         }},
        {"Goals",
         [this](std::unique_ptr<Widget>&) -> Widget* {
             return Open(new CDialogGoals("dlgGoals", kDialogGoals, nullptr));
         }},
        {"Map",
         [](std::unique_ptr<Widget>& keep) -> Widget* {
             keep = std::make_unique<CMapMenu>("no such layout", cMapResources{});
             return keep.get();
         }},
        {"Shop",
         [](std::unique_ptr<Widget>& keep) -> Widget* {
             keep = std::make_unique<CShop>("no such layout");
             return keep.get();
         }},
        {"Level", [&level](std::unique_ptr<Widget>&) -> Widget* { return &level; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Widget> keep;
        Widget* widget = c.make(keep);
        ASSERT_NE(widget, nullptr);
        {
            Graphics g(&mCanvas);
            g.SetFont(&mFont);
            widget->Draw(g);
        }
        EXPECT_EQ(gGameGraphics, nullptr);
        gGameGraphics = nullptr; // the next case starts clean
    }
}

} // namespace
} // namespace Orvel
