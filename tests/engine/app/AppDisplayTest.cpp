#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/display/D3DInterface.h"
#include "engine/display/D3DTester.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/MessageBoxes.h"
#include "platform/ddraw/DirectDrawSurface.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

namespace PF = Platform::PixelFormats;

// The application on the real display and its headless desktop: the desktop's own faults
// decide the display's results, not a script.
class AppDisplayTest : public AppFixture {
protected:
    std::unique_ptr<TestApp> MakeKeyedApp(bool fullScreen) {
        auto app = MakeApp();
        app->GetRegistry().SetKeyName("OrvelTest");
        EXPECT_TRUE(app->GetRegistry().WriteNumber("ScreenMode", fullScreen ? 1 : 0));
        return app;
    }

    // A 4 x 4 white software cursor of a kind that is always drawn, shown now; kept by the caller.
    static constexpr std::int32_t kAlwaysCustomCursor = 12;
    static std::unique_ptr<MemoryImage> ShowWhiteCursor(TestApp& app) {
        auto cursor = std::make_unique<MemoryImage>();
        cursor->InitEmpty(4, 4);
        const std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
        cursor->SetPixels(white.data(), 4, 4, true);
        app.SetCursorImage(kAlwaysCustomCursor, cursor.get());
        app.SetCursorKind(kAlwaysCustomCursor);
        return cursor;
    }
    static void HideCursor(TestApp& app) {
        app.SetCursorImage(kAlwaysCustomCursor, nullptr);
        app.SetCursorKind(0);
    }

    // A 4 x 4 picture file: red left half, blue right half.
    std::string WritePicture() {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pixels.push_back(x < 2 ? 0xFFF00000u : 0xFF0000F0u);
        const std::string path = (mFolder.Path() / "picture.png").string();
        EXPECT_TRUE(WritePngFile(path, 4, 4, pixels));
        return path;
    }

    std::vector<std::u16string> BoxTexts() {
        std::vector<std::u16string> texts;
        for (const auto& shown : Boxes().Log())
            texts.push_back(shown.text);
        return texts;
    }
};

struct DeviceFaultCase {
    const char* name;
    bool fullScreenWish;
    Platform::PixelFormat desktop;
    Platform::DisplayFaults faults;
    bool windowed;
    bool windowedImpossible;
    bool fullScreenImpossible;
};

const DeviceFaultCase kDeviceFaultCases[] = {
    {"ExclusiveModeRefused", true, PF::kX8R8G8B8, {.refuseExclusive = true}, true, false, true},
    {"EveryModeRefused", true, PF::kX8R8G8B8, {.refuseAllModes = true}, true, false, true},
    {"TrueColourDesktopInAWindow", false, PF::kR8G8B8, {}, false, true, false},
    {"HighColourDesktopInAWindow", false, PF::kR5G6B5, {}, true, false, false},
};

TEST_F(AppDisplayTest, RefusalsOfTheDesktopChooseTheOtherMode) {
    for (const DeviceFaultCase& c : kDeviceFaultCases) {
        SCOPED_TRACE(c.name);
        auto app = MakeKeyedApp(c.fullScreenWish);
        app->desktopFormat = c.desktop;
        app->deviceFaults = c.faults;
        app->InitializeApplication();
        EXPECT_EQ(app->IsWindowed(), c.windowed);
        EXPECT_EQ(Window().IsWindowed(), c.windowed);
        EXPECT_EQ(app->IsWindowedImpossible(), c.windowedImpossible);
        EXPECT_EQ(app->IsFullScreenImpossible(), c.fullScreenImpossible);
        ASSERT_NE(app->GetScreenImage(), nullptr);
        ASSERT_TRUE(app->GetDisplay()->IsReady());
        EXPECT_TRUE(app->PresentScreen(nullptr));
        app.reset();
    }
}

// Full screen refused by the window system (no window manager grants it) or by the display: the
// game runs in a window, also when its picture is larger than the screen (the window then shows
// it scaled down; no fatal "colour depth" message), and later requests for full screen make no
// new window that would only be refused again.
TEST_F(AppDisplayTest, RefusedFullScreenLeavesAWindowEvenForAPictureLargerThanTheScreen) {
    struct Case {
        const char* name;
        bool windowSystemRefuses;
        Platform::DisplayFaults faults;
        bool largerThanTheScreen;
    };
    const Case cases[] = {
        {"NoWindowManager", true, {}, false},
        {"NoWindowManagerLargePicture", true, {}, true},
        {"ExclusiveModeRefusedLargePicture", false, {.refuseExclusive = true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window is wished for; a picture larger than the screen turns that into full screen.
        auto app = MakeKeyedApp(!c.largerThanTheScreen);
        if (c.largerThanTheScreen) {
            app->mWidth = Window().WorkArea().width + 320;
            app->mHeight = Window().WorkArea().height + 240;
        }
        Window().SetRefuseFullScreen(c.windowSystemRefuses);
        app->deviceFaults = c.faults;
        app->InitializeApplication();
        EXPECT_TRUE(app->IsWindowed());
        EXPECT_TRUE(Window().IsWindowed());
        EXPECT_TRUE(app->IsFullScreenImpossible());
        EXPECT_FALSE(app->IsWindowedImpossible());
        EXPECT_TRUE(Boxes().Log().empty()) << "no fatal message";
        EXPECT_TRUE(app->PresentScreen(nullptr));
        const int setUps = app->display.setUps;
        app->SetWindowed(false);
        EXPECT_TRUE(app->IsWindowed());
        EXPECT_EQ(app->display.setUps, setUps) << "no window made only to be refused";
        app.reset();
        Window().SetRefuseFullScreen(false);
    }
}

TEST_F(AppDisplayTest, NoModeLeftIsFatal) {
    // The window is refused for the desktop's depth, then full screen for exclusive access.
    auto app = MakeKeyedApp(false);
    app->desktopFormat = PF::kR8G8B8;
    app->deviceFaults.refuseExclusive = true;
    try {
        app->InitializeApplication();
        ADD_FAILURE() << "the start-up went on without a display";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    ASSERT_FALSE(Boxes().Log().empty());
    EXPECT_EQ(Boxes().Log().back().text, u"Please set your desktop color depth to 16 bit.");
}

TEST_F(AppDisplayTest, LostSurfacesAreRecoveredByTheNextPresent) {
    auto app = MakeKeyedApp(false);
    app->InitializeApplication();
    ASSERT_TRUE(app->PresentScreen(nullptr));
    const int setUps = app->display.setUps;

    app->device->LoseSurfaces();
    EXPECT_FALSE(app->PresentScreen(nullptr));
    EXPECT_EQ(app->display.setUps, setUps + 1) << "the failed present set the display up again";
    ASSERT_NE(app->GetScreenImage(), nullptr);
    EXPECT_EQ(app->mWidgetManager->mScreenImage, app->GetScreenImage());

    Graphics g(app->GetScreenImage());
    g.SetColor(Color(0, 200, 0, 255));
    g.FillRect(0, 0, 8, 8);
    EXPECT_TRUE(app->PresentScreen(nullptr));
    // Within one step: the display's software fill rounds a full-alpha colour down by one.
    EXPECT_NEAR(static_cast<double>(app->GetDisplay()->GetDrawSurface()->PixelAt(3, 3) & 0xFFFFFFu), 0x00C800, 0x100);
}

// The cursor thread may not have run between a pointer move and the next frame (a loaded
// machine): the frame still draws the software cursor at the pointer.
TEST_F(AppDisplayTest, APointerMoveIsDrawnByTheNextPresentBeforeTheCursorThreadRuns) {
    auto app = MakeKeyedApp(false);
    app->InitializeApplication();
    auto cursor = ShowWhiteCursor(*app);

    app->MainWindowProcedure(AppWindow::Main, {Platform::WM_MOUSEMOVE, 0, Platform::MakePointParam(50, 30)});
    app->DrainQueuedMessages(false);
    ASSERT_TRUE(app->PresentScreen(nullptr));
    EXPECT_EQ(app->GetDisplay()->GetDrawnCursor(), (std::pair{50, 30}));
    HideCursor(*app);
    cursor.reset();
    app.reset();
}

// The pointer stands still over the window while it becomes the screen: on the new picture it
// points elsewhere, and the drawn pointer goes there at once, as a real move to it would. The
// window system may still send a move from the window's old place before the window's new place.
TEST_F(AppDisplayTest, AfterASwitchToFullScreenTheDrawnPointerIsWhereThePointerIs) {
    for (const bool staleMove : {false, true}) {
        SCOPED_TRACE(staleMove ? "a move from the old place, then the new place" : "the switch alone");
        auto app = MakeKeyedApp(false);
        app->InitializeApplication();
        auto cursor = ShowWhiteCursor(*app);
        const auto send = [&](std::uint32_t code, std::int32_t x, std::int32_t y) {
            app->MainWindowProcedure(AppWindow::Main, {code, 0, Platform::MakePointParam(x, y)});
            app->DrainQueuedMessages(false);
        };
        Window().SetCursorPosition(400, 300);
        send(Platform::WM_MOUSEMOVE, 400, 300);
        ASSERT_TRUE(app->PresentScreen(nullptr));
        ASSERT_EQ(app->GetDisplay()->GetDrawnCursor(), (std::pair{400, 300}));

        // The screen's pixel under the pointer is the full-screen window's client point.
        const Platform::WindowRect windowed = Window().Bounds();
        const std::int32_t x = windowed.x + 400;
        const std::int32_t y = windowed.y + 300;
        Window().SetCursorPosition(x, y);
        app->SetWindowed(false);
        ASSERT_FALSE(Window().IsWindowed());
        if (staleMove) {
            send(Platform::WM_MOUSEMOVE, 400, 300);
            send(Platform::WM_MOVE, 0, 0);
        }
        app->DrainQueuedMessages(false);
        ASSERT_TRUE(app->PresentScreen(nullptr));
        const std::pair<std::int32_t, std::int32_t> afterSwitch = app->GetDisplay()->GetDrawnCursor();
        send(Platform::WM_MOUSEMOVE, x, y); // the move a hand would have to make
        ASSERT_TRUE(app->PresentScreen(nullptr));
        const std::pair<std::int32_t, std::int32_t> afterMove = app->GetDisplay()->GetDrawnCursor();
        EXPECT_NE(afterMove, (std::pair{400, 300})) << "the full-screen picture lies elsewhere under the pointer";
        EXPECT_EQ(afterSwitch, afterMove);
        HideCursor(*app);
        cursor.reset();
        app.reset();
    }
}

// A start in a window where no window manager offers full screen: full screen is not offered
// (a later request makes no window that would only be refused), as at a start that asked for
// it; where one offers it, it is.
TEST_F(AppDisplayTest, AWindowedStartKnowsWhetherTheDesktopOffersFullScreen) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "a window manager offers full screen" : "none does");
        Window().SetRefuseFullScreen(!offered);
        auto app = MakeKeyedApp(false);
        app->InitializeApplication();
        EXPECT_TRUE(app->IsWindowed());
        EXPECT_EQ(app->IsFullScreenImpossible(), !offered);
        const int setUps = app->display.setUps;
        app->SetWindowed(false);
        EXPECT_EQ(app->IsWindowed(), !offered);
        EXPECT_EQ(app->display.setUps > setUps, offered) << "a window is made only where full screen is offered";
        app.reset();
    }
    Window().SetRefuseFullScreen(false);
}

// A press that changes the screen mode (a box ticked on its press) makes the new window at its
// release: a window made in between would miss the release, and the window system would then drop
// the next press as one of a button still held.
TEST_F(AppDisplayTest, AModeChangeAskedForOnAPressWaitsForItsRelease) {
    class ModeBox : public Widget {
    public:
        explicit ModeBox(OrvelAppBase& app) : mApp(app) {}
        void OnMouseDown(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
            mApp.SetWindowed(!mApp.IsWindowed());
        }

    private:
        OrvelAppBase& mApp;
    };
    auto app = MakeKeyedApp(false);
    app->InitializeApplication();
    ModeBox box(*app);
    box.SetBounds(0, 0, 200, 200);
    app->mWidgetManager->AddChild(&box);
    // The box's point (20, 20) where the window shows it, in a window or full screen.
    const auto send = [&](std::uint32_t code, std::uintptr_t keys) {
        const IntPoint at = app->mWidgetManager->WindowPointOf(20, 20);
        app->MainWindowProcedure(AppWindow::Main, {code, keys, Platform::MakePointParam(at.mX, at.mY)});
        app->DrainQueuedMessages(false);
    };
    for (const bool windowedBefore : {true, false}) {
        SCOPED_TRACE(windowedBefore ? "out of a window" : "out of full screen");
        ASSERT_EQ(app->IsWindowed(), windowedBefore);
        const int setUps = app->display.setUps;
        send(Platform::WM_MOUSEMOVE, 0);
        send(Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON);
        EXPECT_EQ(app->IsWindowed(), windowedBefore) << "nothing changes while the button is held";
        EXPECT_EQ(app->display.setUps, setUps);
        send(Platform::WM_LBUTTONUP, 0);
        EXPECT_EQ(app->IsWindowed(), !windowedBefore) << "the release makes the change";
        EXPECT_EQ(Window().IsWindowed(), !windowedBefore);
    }
    app->mWidgetManager->RemoveChild(&box);
    app.reset();
}

TEST_F(AppDisplayTest, ImageLoadersGiveDisplayImagesOnceTheDisplayExists) {
    const std::string path = WritePicture();
    auto app = MakeKeyedApp(false);
    const auto early = app->LoadImageFile(path, true);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(dynamic_cast<DDImage*>(early.get()), nullptr) << "no display yet: a memory image";

    app->InitializeApplication();
    const auto loaded = app->LoadImageFile(path, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(dynamic_cast<DDImage*>(loaded.get()), nullptr);
    EXPECT_EQ(loaded->GetPixels()[3] & 0xFFFFFFu, 0x0000F0u);
    const auto region = app->DuplicateImageRegion(*loaded, Rect(1, 1, 2, 2));
    ASSERT_NE(region, nullptr);
    EXPECT_NE(dynamic_cast<DDImage*>(region.get()), nullptr);
    EXPECT_EQ(region->GetWidth(), 2);
    // Within one step: the copy is drawn, and the display's software blend rounds down by one.
    EXPECT_NEAR(static_cast<double>(region->GetPixels()[0] & 0xFFFFFFu), 0xF00000, 0x10000);
    EXPECT_NEAR(static_cast<double>(region->GetPixels()[1] & 0xFFFFFFu), 0x0000F0, 1);
    const auto copy = app->DuplicateImage(*loaded);
    EXPECT_NE(dynamic_cast<DDImage*>(copy.get()), nullptr);
}

// ---- The 3D road --------------------------------------------------------------------------------

TEST_F(AppDisplayTest, StoredChoiceTurns3DOnAndTheImagesLeaveTheRendererWhenDestroyed) {
    const std::string path = WritePicture();
    auto app = MakeKeyedApp(false);
    ASSERT_TRUE(app->WriteRegistryFlag("Is3D", true));
    app->InitializeApplication();
    ASSERT_TRUE(app->Is3DModeOn()) << app->GetDisplay()->GetErrorText();
    ASSERT_TRUE(app->GetScreenImage()->UsesHardwarePath());
    D3DInterface* renderer = app->GetDisplay()->GetRenderer();
    ASSERT_NE(renderer, nullptr);

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        {
            const auto sprite = app->LoadImageFile(path, true);
            ASSERT_NE(sprite, nullptr);
            Graphics g(app->GetScreenImage());
            g.SetColor(Color(0, 0, 0, 255));
            g.FillRect(0, 0, 32, 32);
            g.DrawImage(sprite.get(), 10 + frame, 10);
            EXPECT_EQ(renderer->TexturedImageCount(), 1u);
            ASSERT_TRUE(app->PresentScreen(nullptr));
        }
        EXPECT_EQ(renderer->TexturedImageCount(), 0u) << "a destroyed image stays with the renderer";
        const Platform::DirectDrawSurface& surface = *app->GetDisplay()->GetDrawSurface();
        EXPECT_EQ(surface.PixelAt(10 + frame, 10) & 0xF8F8F8u, 0xF00000u);
        EXPECT_EQ(surface.PixelAt(13 + frame, 13) & 0xF8F8F8u, 0x0000F0u);
        EXPECT_EQ(surface.PixelAt(9 + frame, 10) & 0xFFFFFFu, 0u);
    }
    // The frame after the last image went still presents.
    EXPECT_TRUE(app->PresentScreen(nullptr));
}

TEST_F(AppDisplayTest, AnUncachedTestDeletesTheStoredChoiceACachedOneKeepsIt) {
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "second run" : "first run");
        auto app = MakeKeyedApp(false);
        ASSERT_TRUE(app->WriteRegistryFlag("Is3D", true));
        app->InitializeApplication();
        EXPECT_TRUE(app->Is3DModeOn());
        EXPECT_EQ(app->uncached3DTests, cached ? 0 : 1);
        bool stored = false;
        EXPECT_EQ(app->ReadRegistryFlag("Is3D", stored), cached);
        EXPECT_EQ(app->GetRegistry().Store()->ReadDword("Test3D\\MinVidMemory"), 6u);
        EXPECT_EQ(app->GetRegistry().Store()->ReadDword("Test3D\\RecVidMemory"), 14u);
        app.reset();
    }
}

TEST_F(AppDisplayTest, VideoMemoryLimitsReachTheCapabilityTest) {
    struct Case {
        std::int32_t minimum;
        std::int32_t recommended;
        const char* failure;
        const char* warning;
    };
    const Case cases[] = {
        {1 << 20, 1 << 21, "Not enough video memory.", ""},
        {6, 1 << 20, "", "Low video memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        auto app = MakeKeyedApp(false);
        app->mTest3DWanted = true;
        app->mMinVideoMemoryMB = c.minimum;
        app->mRecommendedVideoMemoryMB = c.recommended;
        app->InitializeApplication();
        const D3DTester* tester = app->GetDisplay()->GetTester();
        ASSERT_NE(tester, nullptr);
        EXPECT_EQ(tester->FailureReason(), c.failure);
        EXPECT_EQ(tester->Warning(), c.warning);
        EXPECT_FALSE(app->Is3DModeOn());
        EXPECT_FALSE(app->HasNo3DFailureOrWarning());
        app.reset();
        std::filesystem::remove_all(mFolder.Path() / "config");
    }
}

// ---- The 3D questions at exit -------------------------------------------------------------------

struct ExitQuestionCase {
    const char* name;
    bool lowVideoMemory;        // the capability test warns
    std::vector<bool> switches; // the player's 3D switches during the run
    bool renderTrouble;         // the display reported 3D trouble
    int answer;                 // to the one question expected, or 0 for none
    const char16_t* question;
    int stored; // "Is3D" after the run: -1 missing, 0 false, 1 true
};

const char16_t* const kSwitchedOn = u"Hardware Acceleration was switched on during this session.";
const char16_t* const kNotWorking = u"Hardware Acceleration may not have been working correctly during this session.";

// The game wants the capability test; a good verdict alone leaves 3D off (only a stored
// choice turns it on), so every run starts in 2D.
const ExitQuestionCase kExitQuestionCases[] = {
    {"OnWithWarningKept", true, {true}, false, Platform::IDYES, kSwitchedOn, 1},
    {"OnWithWarningDropped", true, {true}, false, Platform::IDNO, kSwitchedOn, -1},
    {"OnAndOffWithWarningWritesNothing", true, {true, false}, false, 0, nullptr, -1},
    {"OnAfterAGoodTestIsWritten", false, {true}, false, 0, nullptr, 1},
    {"OnAndOffAfterAGoodTestIsWritten", false, {true, false}, false, 0, nullptr, 0},
    {"NoSwitchWritesNothing", false, {}, false, 0, nullptr, -1},
    {"TroubleAnsweredNo", false, {}, true, Platform::IDNO, kNotWorking, 0},
    {"TroubleAnsweredYes", false, {}, true, Platform::IDYES, kNotWorking, -1},
    // The first question answered: the trouble is not asked about as well.
    {"TroubleAfterTheFirstQuestion", true, {true}, true, Platform::IDYES, kSwitchedOn, 1},
};

TEST_F(AppDisplayTest, TheExitQuestionsKeepOrDropThe3DChoice) {
    for (const ExitQuestionCase& c : kExitQuestionCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder.Path() / "config");
        gD3DRenderTargetFailed = false;
        const std::size_t boxesBefore = Boxes().Log().size();
        auto app = MakeKeyedApp(false);
        app->mTest3DWanted = true;
        if (c.lowVideoMemory)
            app->mRecommendedVideoMemoryMB = 1 << 20;
        app->InitializeApplication();
        EXPECT_FALSE(app->Is3DModeOn());
        for (const bool on : c.switches)
            app->ChangeScreenMode(true, on, false);
        EXPECT_EQ(app->Was3DSwitchedThisRun(), !c.switches.empty());
        gD3DRenderTargetFailed = c.renderTrouble;
        if (c.answer != 0)
            Boxes().ScriptAnswer(c.answer);
        app.reset();
        gD3DRenderTargetFailed = false;

        const auto shown = Boxes().Log();
        ASSERT_EQ(shown.size(), boxesBefore + (c.question ? 1u : 0u));
        if (c.question) {
            EXPECT_TRUE(shown.back().text.starts_with(c.question));
            EXPECT_EQ(shown.back().title, u" Hardware Acceleration Confirmation");
            EXPECT_EQ(shown.back().type, Platform::MB_ICONQUESTION | Platform::MB_YESNO);
        }
        auto reader = MakeKeyedApp(false);
        bool stored = false;
        const bool present = reader->ReadRegistryFlag("Is3D", stored);
        EXPECT_EQ(present ? (stored ? 1 : 0) : -1, c.stored);
    }
}

} // namespace
} // namespace Orvel::Test
