#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FrontFixture.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/CDialogGameMenu.h"
#include "game/app/CMainMenu.h"
#include "game/app/CSlide.h"
#include "game/app/DialogIds.h"
#include "game/objects/IniReader.h"
#include "game/objects/sObjText.h"

namespace Orvel {
namespace {

class MainMenu : public Test::FrontFixture {
protected:
    CMainMenu* ShowMenu() {
        app->Screens().SwitchNow(static_cast<std::int32_t>(ScreenSlot::MainMenu), -1);
        return dynamic_cast<CMainMenu*>(app->GetScreen(ScreenSlot::MainMenu));
    }
    // The widget manager draws on a black picture of the menu's size, as on the window's.
    void DrawOnBlackScreen(const CMainMenu& menu) {
        const std::vector<std::uint32_t> black(static_cast<std::size_t>(menu.mWidth) * menu.mHeight, 0xFF000000u);
        mScreen.SetPixels(black.data(), menu.mWidth, menu.mHeight, true);
        app->GetWidgetManager().mScreenImage = &mScreen;
    }
    std::u16string Greeting(const CMainMenu& menu) const {
        const auto* welcome = dynamic_cast<const sObjText*>(menu.Find("welcome"));
        return welcome == nullptr ? u"?" : welcome->mText;
    }
    void PressOnMenu(CMainMenu& menu, std::string_view name) {
        const sObj* button = menu.Find(name);
        ASSERT_NE(button, nullptr) << name;
        const auto x = static_cast<std::int32_t>(button->mCenter.x);
        const auto y = static_cast<std::int32_t>(button->mCenter.y);
        WidgetManager& manager = app->GetWidgetManager();
        manager.HandleMouseMove(x, y);
        (void)manager.HandleMouseDown(x, y, 1);
        (void)manager.HandleMouseUp(x, y, 1);
    }
    MemoryImage mScreen;
};

TEST_F(MainMenu, AFirstStartAsksForANameAndGreetsThePlayer) {
    CMainMenu* menu = ShowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Greeting(*menu), u"Welcome,") << "no player yet: the layout's text";
    Tick();
    ASSERT_NE(Dialog(kDialogName), nullptr);
    EXPECT_TRUE(menu->IsDialogOpen());
    // The figure and the glows stand still under the name dialog.
    const std::int32_t countdown = menu->EffectCountdown();
    Tick(20);
    EXPECT_EQ(menu->EffectCountdown(), countdown);
    EXPECT_NE(Dialog(kDialogName), nullptr) << "only one name dialog";

    Type(u"Ann\r");
    Tick(kFade);
    EXPECT_EQ(Dialog(kDialogName), nullptr);
    EXPECT_FALSE(menu->IsDialogOpen());
    EXPECT_EQ(Greeting(*menu), u"Welcome, Ann");
    Tick(2);
    EXPECT_EQ(Dialog(kDialogName), nullptr) << "a player exists now";
    EXPECT_NE(menu->EffectCountdown(), countdown) << "the menu runs again";
}

TEST_F(MainMenu, ButtonsOpenTheirDialogs) {
    ASSERT_TRUE(CreateProfile(u"Ann"));
    struct Case {
        const char* button;
        std::int32_t dialog;
        bool freezes;
        const char* close;
    };
    const Case cases[] = {
        {"btnOptions", kDialogOptions, false, "btnOk"}, {"btnExit", kDialogExit, false, "btnNo"},
        {"btnWelcome", kDialogPlayer, true, "btnOk"},   {"btnHighscore", kDialogScores, false, "btnOk"},
        {"btnTrophy", kDialogTrophy, false, "btnOK"},
    };
    CMainMenu* menu = ShowMenu();
    Tick();
    EXPECT_EQ(Greeting(*menu), u"Welcome, Ann");
    std::size_t sounds = app->ClickSounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PressOnMenu(*menu, c.button);
        EXPECT_EQ(app->ClickSounds(), ++sounds) << "every click plays the sound";
        CBaseDialog* dialog = Dialog(c.dialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(menu->IsDialogOpen(), c.freezes);
        Tick(kFade);
        Click(c.close);
        EXPECT_EQ(Dialog(c.dialog), nullptr);
        EXPECT_FALSE(menu->IsDialogOpen()) << "closing refreshes the greeting and runs the menu";
        sounds = app->ClickSounds();
    }
}

TEST_F(MainMenu, PlayLoadsTheFirstLevelOrGoesToTheMap) {
    ASSERT_TRUE(CreateProfile(u"Ann"));
    CMainMenu* menu = ShowMenu();
    Tick();
    PressOnMenu(*menu, "btnStart");
    EXPECT_NE(Dialog(kDialogLoadLevel), nullptr) << "a first play goes straight into the level";
    app->CloseDialogById(kDialogLoadLevel);
    Tick();

    CurrentProfile()->mFirstPlay = 0;
    CurrentProfile()->mLevel = 3;
    PressOnMenu(*menu, "btnStart");
    EXPECT_EQ(Dialog(kDialogLoadLevel), nullptr);
    EXPECT_EQ(app->GetFader()->GetState(), CFade::kFadingOut);
    EXPECT_EQ(app->GetFader()->GetNewSlot(), static_cast<std::int32_t>(ScreenSlot::Map));
    EXPECT_EQ(app->GetFader()->GetOldSlot(), static_cast<std::int32_t>(ScreenSlot::MainMenu));
}

// On a still menu the figure's place is marked only when its picture changed (frames here hold
// for ten ticks, the menu marks every second one), never wholly with the rest of the screen once
// a whole frame kept the layout's picture; that picture comes back under the parts drawn.
TEST_F(MainMenu, AStillMenuDrawsTheFiguresPlaceOnlyWhenItsPictureChanged) {
    mData.Write("data/images/menu/hero/strip.tga", Tga(8, 16));
    std::string ini = "[param]\nx=600\ny=500\nidle_time=50\nidle_time_delta=0\naction_time=50\n"
                      "action_time_delta=0\n";
    for (const char* clip : {"idle", "action_in", "action"})
        ini += std::string("[") + clip + "]\nname=data\\images\\menu\\hero\\strip.tga\nframes=4\ntime=400\n";
    mData.Write("data/images/menu/hero/hero_menu.ini", ini);
    IniFileFreeCache();
    ASSERT_TRUE(CreateProfile(u"Ann"));
    CMainMenu* menu = ShowMenu();
    ASSERT_NE(menu, nullptr);
    WidgetManager& manager = app->GetWidgetManager();
    DrawOnBlackScreen(*menu);
    const auto frame = [&] {
        Tick();
        (void)manager.DrawDirtyWidgets();
    };
    for (int tick = 0; tick < 100; ++tick)
        frame(); // past the settling after the last input, and a whole frame drawn
    ASSERT_GT(menu->Hero().Bounds().mWidth, 0);
    // A mark beside the figure, inside its part: the kept picture of the layout replaces it.
    const Rect figure = menu->Hero().Bounds();
    const auto corner = static_cast<std::size_t>(figure.mY) * static_cast<std::size_t>(menu->mWidth) +
                        static_cast<std::size_t>(figure.mX);
    constexpr std::uint32_t kMark = 0xFF123456u;
    const auto putMark = [&] {
        mScreen.GetPixels()[corner] = kMark;
        mScreen.MarkPixelsChanged();
    };
    putMark();
    std::optional<cMenuHero::Look> marked; // at the last marking tick
    int figureMarks = 0;
    int stillMarks = 0;
    for (int tick = 0; tick < 200; ++tick) {
        Tick();
        if (menu->mUpdateCount % 2 != 0)
            continue; // the menu marks every second update
        ASSERT_FALSE(menu->mDirty) << "tick " << tick << ": the still menu is marked in parts";
        const cMenuHero::Look now = menu->Hero().CurrentLook();
        const bool figureMarked = std::any_of(manager.mChangedParts.begin(), manager.mChangedParts.end(),
                                              [&](const Rect& part) { return part.Overlaps(now.bounds); });
        (void)manager.DrawDirtyWidgets();
        if (figureMarked) {
            EXPECT_NE(mScreen.GetPixels()[corner], kMark) << "tick " << tick;
            putMark();
        }
        if (!marked) {
            marked = now;
            continue;
        }
        if (now == *marked) {
            EXPECT_FALSE(figureMarked) << "tick " << tick;
            ++stillMarks;
        } else {
            EXPECT_TRUE(figureMarked) << "tick " << tick;
            ++figureMarks;
            marked = now;
        }
    }
    EXPECT_GT(figureMarks, 0) << "the figure moves";
    EXPECT_GT(stillMarks, 0) << "and stands between its frames";
    manager.mScreenImage = nullptr;
}

// A dialog that stops the menu (the player list) leaves nothing moving on the screen: once its
// fade ended and the layout settled, no update marks a part and no frame draws a pixel. Closed,
// the menu's glows run and are drawn again.
TEST_F(MainMenu, AMenuStoppedUnderADialogDrawsNothing) {
    mData.Write("data/fx/rainbow_rays.tga", Tga(16, 16));
    UseGameData().LoadCommon(0.0f, 0.0f);
    ASSERT_NE(gGameData->GetImage(GameImage::RainbowRays), nullptr);
    ASSERT_TRUE(CreateProfile(u"Ann"));
    CMainMenu* menu = ShowMenu();
    ASSERT_NE(menu, nullptr);
    WidgetManager& manager = app->GetWidgetManager();
    DrawOnBlackScreen(*menu);
    // Ticks and draws; the number of frames that drew anything.
    const auto framesDrawn = [&](int ticks) {
        int drawn = 0;
        for (int tick = 0; tick < ticks; ++tick) {
            Tick();
            drawn += manager.DrawDirtyWidgets() ? 1 : 0;
        }
        return drawn;
    };
    EXPECT_GE(framesDrawn(20), 9) << "the glows turn: the menu marks them every second update";
    PressOnMenu(*menu, "btnWelcome");
    ASSERT_NE(Dialog(kDialogPlayer), nullptr);
    ASSERT_TRUE(menu->IsDialogOpen());
    Tick(kFade + 50); // the dialog's fade and the buttons' hover fade
    EXPECT_GT(framesDrawn(2), 0) << "what changed meanwhile, and the layout's picture kept";
    EXPECT_EQ(framesDrawn(100), 0) << "nothing changes under the dialog";
    Click("btnOk");
    ASSERT_EQ(Dialog(kDialogPlayer), nullptr);
    EXPECT_GE(framesDrawn(20), 9) << "the menu runs again";
    manager.mScreenImage = nullptr;
}

// The menu plays on the track it is reached with: back from the map the episode's track goes on;
// the in-level menu's exit and the end of the closing scene start the menu track themselves.
TEST_F(MainMenu, ItKeepsTheTrackItIsReachedWith) {
    ASSERT_TRUE(CreateProfile(u"Ann"));
    CurrentProfile()->mEpisode = 2;
    constexpr std::int32_t kEpisodeTrack = 2;
    constexpr std::int32_t kMenuTrack = 4;
    const auto toMenu = [this](ScreenSlot from) {
        app->SwitchTo(static_cast<std::int32_t>(ScreenSlot::MainMenu), static_cast<std::int32_t>(from));
    };
    struct Case {
        const char* way;
        std::function<void()> leave;
        std::int32_t track;
    };
    const Case cases[] = {
        {"back from the map", [&] { toMenu(ScreenSlot::Map); }, kEpisodeTrack},
        {"the in-level menu's exit",
         [&] {
             Open(new CDialogGameMenu("dlgGameMenu", kDialogGameMenu, static_cast<std::int32_t>(ScreenSlot::Level),
                                      CDialogGameMenu::Opener::Level, nullptr));
             Click("btnExit");
         },
         kMenuTrack},
        {"the end of the closing scene",
         [&] {
             gSlideScene = CSlide::kClosingScene;
             CSlide slide("no such layout");
             slide.OnButtonClick("btnSkip");
             gShowHighScores = 0;
             gSlideScene = 0;
         },
         kMenuTrack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        app->Screens().DeleteAll();
        app->PlayEpisodeMusic();
        ASSERT_EQ(app->GetCurrentMusic(), kEpisodeTrack);
        c.leave();
        for (int tick = 0; tick < 300 && !app->IsFaderIdle(); ++tick)
            Tick();
        ASSERT_NE(app->GetScreen(ScreenSlot::MainMenu), nullptr);
        EXPECT_EQ(app->GetCurrentMusic(), c.track);
    }
}

TEST_F(MainMenu, TheStoryOfAnEpisodeShowsOncePerPlayer) {
    ASSERT_TRUE(CreateProfile(u"Ann"));
    sProfile& profile = *CurrentProfile();
    struct Case {
        std::int32_t episode;
        std::int32_t level;
        bool shows;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {0, 1, false}, {1, 0, true}, {1, 1, false}, {3, 0, true}};
    for (const Case& c : cases) {
        profile.mEpisode = c.episode;
        profile.mLevel = c.level;
        EXPECT_EQ(ShowEpisodeSlideOnce(1), c.shows) << c.episode << "-" << c.level;
        if (c.shows) {
            EXPECT_EQ(gSlideScene, c.episode);
            EXPECT_EQ(app->GetFader()->GetNewSlot(), static_cast<std::int32_t>(ScreenSlot::Slide));
        }
    }
}

} // namespace
} // namespace Orvel
