// The engine's test application, started with "orvel --engine-test": a small application on
// the engine's application object. It starts through the engine's start-up, shows a frame
// drawn through the drawing API (image-font and system-font text, a bar that moves with the
// updates, a button that plays a click, a button that opens a YES/NO engine dialog), plays
// the menu tune in the background, idles between updates, pauses while the window has no
// focus and ends through the engine's shutdown.
//
//   orvel --engine-test [--headless] [--frames N] [--screenshot file.bmp] [--nosound] [--click-at N]
//         [--dialog-at N] [--answer-at N] [--display FORMAT] [--3d] [engine options such as -changedir=...]
//
// --frames ends the run after N presented frames; --screenshot then saves what the window
// shows as a BMP (or a PNG when the name ends in .png). --nosound runs without sound and
// music. --click-at posts a click on the button when frame N has been presented (for
// scripted runs). --dialog-at opens the dialog through its button at frame N, --answer-at
// clicks the dialog's YES at frame N. Options that do not start with "--" are the engine's own.
// The sounds are read from "data/sound" in the program's folder (made there by the build).
// The application always draws on the engine's DirectDraw display. --display gives that
// display a desktop in the given layout (32, x8r8g8b8, x8b8g8r8, 16, r5g6b5, x1r5g5b5, b5g6r5)
// and makes the application's screen a scene of the display's drawing (DisplayShowcase), with
// the software cursor; --3d asks for the application's 3D mode for this run (the capability
// test decides; the software Direct3D device draws), as the game's stored choice does.

#include "game/drivers/EngineTestApp.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/OrvelAppBase.h"
#include "engine/common/AppDataFolder.h"
#include "engine/display/D3DTester.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "engine/fonts/FontMaker.h"
#include "engine/fonts/ImageFont.h"
#include "engine/fonts/ImageFontCache.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogButton.h"
#include "engine/widgets/DialogRegistry.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/drivers/DisplayShowcase.h"
#include "game/drivers/ProgramSupport.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "platform/ddraw/SdlDisplayModes.h"

namespace {

using namespace Orvel;

struct RunOptions {
    bool headless = false;
    long frames = 0;
    std::string screenshot;
    bool noSound = false;
    long clickAtFrame = 0;
    long dialogAtFrame = 0;
    long answerAtFrame = 0;
    std::optional<Platform::PixelFormat> display; // the desktop layout; the display scene
    bool direct3D = false;                        // the application's 3D mode for this run
    std::vector<std::string> engineArguments;
};

std::optional<RunOptions> ParseRunOptions(int argc, char** argv) {
    RunOptions options;
    options.engineArguments.emplace_back(argc > 0 ? argv[0] : "orvel");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--engine-test") {
            continue;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = std::strtol(argv[++i], nullptr, 10);
            if (options.frames < 1)
                return std::nullopt;
        } else if (arg == "--nosound") {
            options.noSound = true;
        } else if (arg == "--click-at" && i + 1 < argc) {
            options.clickAtFrame = std::strtol(argv[++i], nullptr, 10);
            if (options.clickAtFrame < 1)
                return std::nullopt;
        } else if ((arg == "--dialog-at" || arg == "--answer-at") && i + 1 < argc) {
            const long frame = std::strtol(argv[++i], nullptr, 10);
            if (frame < 1)
                return std::nullopt;
            (arg == "--dialog-at" ? options.dialogAtFrame : options.answerAtFrame) = frame;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = ScreenshotPath(argv[++i]);
            if (options.screenshot.empty())
                return std::nullopt;
        } else if (arg == "--display" && i + 1 < argc) {
            options.display = Platform::ParsePixelFormat(argv[++i]);
            if (!options.display)
                return std::nullopt;
        } else if (arg == "--3d") {
            options.direct3D = true;
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            options.engineArguments.push_back(arg);
        }
    }
    return options;
}

// The title's image font, made from a system face into the data folder once.
std::unique_ptr<ImageFontCache> TitleFontCache(FontHost& host) {
    FontMaker::Options options;
    options.pointSize = 16;
    options.bold = true;
    options.effect = FontMaker::Effect::Outline;
    return std::make_unique<ImageFontCache>(host, options,
                                            std::filesystem::path(AppDataFolderPath()) / "fonts" / "general");
}

// The one screen: a frame with a title in the image font, lines in a system font and a
// bar that runs along the bottom, one step per update.
class FrontScreen final : public Widget {
public:
    // The title font is the application's (kept by its font cache).
    explicit FrontScreen(ImageFont* titleFont)
        : mImageFont(titleFont), mSystemFont("DejaVu Sans", 12, false, false, false) {}

    bool mPaused = false;
    std::int32_t mStep = 0;

    void Update() override {
        Widget::Update();
        if (mPaused)
            return;
        ++mStep;
        Invalidate();
    }

    void Draw(Graphics& g) override {
        const std::int32_t width = mWidth;
        const std::int32_t height = mHeight;
        for (std::int32_t y = 0; y < height; y += 4) {
            g.SetColor(Color(30 + y * 40 / height, 40 + y * 60 / height, 90 + y * 80 / height, 255));
            g.FillRect(0, y, width, 4);
        }
        g.SetColor(Color(255, 255, 255, 255));
        g.FillRect(0, 0, width, 6);
        g.FillRect(0, height - 6, width, 6);
        g.FillRect(0, 0, 6, height);
        g.FillRect(width - 6, 0, 6, height);
        g.SetColor(Color(250, 200, 60, 255));
        g.FillRect(40, 150, width - 80, 120);

        if (mImageFont && mImageFont->IsLoaded()) {
            g.SetFont(mImageFont);
            g.SetColor(Color(255, 255, 255, 255));
            g.WriteString(u"Orvel", 0, 110, width, 0);
        }
        g.SetFont(&mSystemFont);
        g.SetColor(Color(20, 20, 40, 255));
        g.WriteString(u"100 updates a second; a frame whenever something changed.", 0, 200, width, 0);
        g.WriteString(mPaused ? u"Paused while the window has no focus." : u"Close the window or press Escape to end.",
                      0, 235, width, 0);

        const std::int32_t travel = width - 80 - 20;
        const std::int32_t barX = 40 + (mStep % (2 * travel) < travel ? mStep % travel : travel - mStep % travel);
        g.SetColor(Color(0, 230, 255, 255));
        g.FillRect(barX, height - 60, 20, 24);
    }

    void OnKeyDown(std::int32_t key) override {
        if (key == Platform::VK_ESCAPE && gAppBase != nullptr)
            gAppBase->ShutDownApplication();
    }

private:
    ImageFont* mImageFont;
    SysFont mSystemFont;
};

class FrontApp final : public OrvelAppBase {
public:
    FrontApp(AppEnvironment environment, const RunOptions& options)
        : OrvelAppBase(std::move(environment)), mFrames(options.frames), mClickAtFrame(options.clickAtFrame),
          mDialogAtFrame(options.dialogAtFrame), mAnswerAtFrame(options.answerAtFrame), mNoSound(options.noSound),
          mShowcaseWanted(options.display.has_value()), mDirect3DAsked(options.direct3D) {
        if (options.display)
            mDesktopFormat = *options.display;
        mProductName = "Orvel";
        mRegistry.SetKeyName("Orvel");
        mWindowTitle = u"Orvel";
        mLoadingThreadWanted = false;
    }

    ~FrontApp() override {
        for (std::unique_ptr<ButtonWidget>* button : {&mButton, &mDialogButton}) {
            if (*button) {
                GetWidgetManager().RemoveChild(button->get());
                button->reset();
            }
        }
        if (mScreen) {
            GetWidgetManager().RemoveChild(mScreen.get());
            mScreen.reset();
        }
        if (mShowcase) {
            SetCursorImage(kAlwaysCustomCursor, nullptr);
            GetWidgetManager().RemoveChild(mShowcase.get());
            mShowcase.reset();
        }
    }

    void InitializeApplication() override {
        OrvelAppBase::InitializeApplication();
        if (mShowcaseWanted) {
            ShowDisplayScene();
        } else {
            mTitleFont = TitleFontCache(*this);
            if (std::string error; !mTitleFont->Load(error)) {
                std::fprintf(stderr, "orvel: %s\n", error.c_str());
                RestoreDisplayAndExit(kFatalErrorExitCode);
                return;
            }
            mScreen = std::make_unique<FrontScreen>(mTitleFont->GetFont());
            mScreen->SetBounds(0, 0, mWidth, mHeight);
            GetWidgetManager().AddChild(mScreen.get());
            GetWidgetManager().SetKeyboardFocus(mScreen.get());
            mButton = AddButton(kSoundButtonId, u"Play a sound", mWidth / 2 - 170);
            mDialogButton = AddButton(kDialogButtonId, u"Open a dialog", mWidth / 2 + 10);
        }
        StartSound();
    }

    // --3d: the first display set-up runs the capability test and, when it passes, the 3D
    // mode, as a stored choice would; nothing is stored. A refused test falls back to 2D.
    void OnBeforeDisplayInit() override {
        if (!mDirect3DAsked)
            return;
        mDirect3DAsked = false;
        mWant3D = true;
        m3DTestPending = true;
        Set3DFlag(true);
    }

    // Sound off leaves the engine's sound manager without a device and the music silent.
    std::unique_ptr<SoundManager> MakeSoundManager() override {
        if (mNoSound)
            return std::make_unique<DSoundManager>(nullptr, false);
        return OrvelAppBase::MakeSoundManager();
    }
    std::unique_ptr<MusicInterface> MakeMusicInterface() override {
        if (mNoSound)
            return std::make_unique<MusicInterface>();
        return OrvelAppBase::MakeMusicInterface();
    }

    bool DrawFrame() override {
        const bool presented = OrvelAppBase::DrawFrame();
        if (presented && mButton && mClickAtFrame > 0 && GetDrawCount() == mClickAtFrame)
            PostClickOn(*mButton);
        if (presented && mDialogButton && mDialogAtFrame > 0 && GetDrawCount() == mDialogAtFrame)
            PostClickOn(*mDialogButton);
        if (presented && mAnswerAtFrame > 0 && GetDrawCount() == mAnswerAtFrame) {
            if (Dialog* dialog = FindDialog(kDialogId); dialog != nullptr && dialog->mYesButton)
                PostClickOn(*dialog->mYesButton);
            else
                Platform::Diagnostics::Log("orvel: no dialog to answer");
        }
        if (presented && mFrames > 0 && GetDrawCount() >= mFrames)
            EndRunCutShort();
        return presented;
    }

    void OnButtonClicked(std::int32_t id) override {
        if (id == kSoundButtonId) {
            PlayClick();
        } else if (id == kDialogButtonId) {
            OpenDialog(kDialogId, true, u"Engine dialog",
                       u"A YES/NO dialog of the widget toolkit. Drag it by its frame.", u"", Dialog::kModeYesNo);
            Platform::Diagnostics::Log("orvel: dialog opened");
        } else if (id == kDialogId + DialogRegistry::kYesButtonBase ||
                   id == kDialogId + DialogRegistry::kNoButtonBase) {
            const bool yes = id == kDialogId + DialogRegistry::kYesButtonBase;
            Platform::Diagnostics::Log(yes ? "orvel: dialog answered YES" : "orvel: dialog answered NO");
            CloseDialogById(kDialogId);
        }
    }

    // The screen exists once the start-up finished; focus news may come before.
    void OnAppFocusLost() override { SetPaused(true); }
    void OnAppFocusGained() override { SetPaused(false); }

private:
    static constexpr std::int32_t kSoundButtonId = 1;
    static constexpr std::int32_t kDialogButtonId = 2;
    static constexpr std::int32_t kDialogId = 7;
    static constexpr std::int32_t kMenuMusicId = 0;
    // The cursor kind whose image is drawn even when custom cursors are off.
    static constexpr std::int32_t kAlwaysCustomCursor = 12;

    std::unique_ptr<ButtonWidget> AddButton(std::int32_t id, std::u16string label, std::int32_t x) {
        auto button = std::make_unique<ButtonWidget>(id, this);
        button->mLabel = std::move(label);
        button->SetLabelFont(SysFont("DejaVu Sans", 12, true, false, false));
        static constexpr std::array<std::int32_t, 3> kColors[] = {{20, 20, 40},    {20, 20, 120},   {60, 60, 60},
                                                                  {255, 255, 255}, {160, 160, 160}, {220, 220, 220}};
        button->SetColorsRGB(kColors);
        button->SetBounds(x, 300, 160, 36);
        GetWidgetManager().AddChild(button.get());
        return button;
    }

    // The click into a free slot, the menu tune fading in and looping.
    void StartSound() {
        SoundManager* sounds = GetSoundManager();
        mClickId = sounds->FindFreeSoundId();
        if (!sounds->LoadSoundIntoSlot(mClickId, "data/sound/click")) {
            Platform::Diagnostics::Log("orvel: cannot load data/sound/click");
            mClickId = -1;
        }
        MusicInterface* music = GetMusicInterface();
        if (music->LoadMusic(kMenuMusicId, "data/sound/menu.wav"))
            music->FadeIn(kMenuMusicId, -1, 0.02, false);
        else if (!mNoSound)
            Platform::Diagnostics::Log("orvel: cannot load data/sound/menu.wav");
    }

    // As the engine plays an effect, and says whether the mixer took it.
    void PlayClick() {
        SoundInstance* click = mClickId >= 0 ? GetSoundManager()->CreateInstance(mClickId) : nullptr;
        const bool playing = click != nullptr && click->Play(false, true) && click->IsPlaying();
        Platform::Diagnostics::Log(playing    ? "orvel: button clicked: click playing"
                                   : mNoSound ? "orvel: button clicked: sound off"
                                              : "orvel: button clicked: click not playing");
    }

    // The display scene as the screen, with its cursor as the application's software cursor,
    // the pointer put on the scene's cursor place.
    void ShowDisplayScene() {
        mShowcase = std::make_unique<DisplayShowcase>(*this);
        mShowcase->SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(mShowcase.get());
        GetWidgetManager().SetKeyboardFocus(mShowcase.get());
        SetCursorImage(kAlwaysCustomCursor, mShowcase->GetCursorImage());
        SetCursorKind(kAlwaysCustomCursor);
        Services().Events().Post({Platform::WM_MOUSEMOVE, 0,
                                  Platform::MakePointParam(DisplayShowcase::kCursorX, DisplayShowcase::kCursorY)});
        const D3DTester* tester = GetDisplay()->GetTester();
        std::fprintf(stderr, "orvel: the display scene on the %s road%s%s\n", Is3DModeOn() ? "Direct3D" : "DirectDraw",
                     tester != nullptr && !tester->FailureReason().empty() ? "; the 3D test refused: " : "",
                     tester != nullptr ? tester->FailureReason().c_str() : "");
    }

    void PostClickOn(const Widget& target) {
        const std::intptr_t point =
            Platform::MakePointParam(target.mX + target.mWidth / 2, target.mY + target.mHeight / 2);
        Platform::EventSource& events = Services().Events();
        events.Post({Platform::WM_MOUSEMOVE, 0, point});
        events.Post({Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, point});
        events.Post({Platform::WM_LBUTTONUP, 0, point});
    }

    void SetPaused(bool paused) {
        if (!mScreen)
            return;
        mScreen->mPaused = paused;
        GetWidgetManager().InvalidateAll();
    }

    long mFrames;
    long mClickAtFrame;
    long mDialogAtFrame;
    long mAnswerAtFrame;
    bool mNoSound;
    bool mShowcaseWanted;
    bool mDirect3DAsked;
    std::int32_t mClickId = -1;
    std::unique_ptr<ImageFontCache> mTitleFont; // before the screen that draws with it
    std::unique_ptr<FrontScreen> mScreen;
    std::unique_ptr<ButtonWidget> mButton;
    std::unique_ptr<ButtonWidget> mDialogButton;
    std::unique_ptr<DisplayShowcase> mShowcase;
};

} // namespace

namespace Orvel {

int RunEngineTest(int argc, char** argv) {
    const std::optional<RunOptions> options = ParseRunOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: orvel --engine-test [--headless] [--frames N] [--screenshot file.bmp] [--nosound]\n"
                     "             [--click-at N] [--dialog-at N] [--answer-at N] [--display FORMAT] [--3d]\n"
                     "             [engine options]\n");
        return 2;
    }
    InitSpanRoutineTable();
    const std::unique_ptr<Platform::PlatformServices> services = OpenProgramServices(options->headless, "orvel");
    if (!services)
        return 1;
    AppEnvironment environment = ProgramEnvironment(*services, options->engineArguments, argv[0]);
    {
        FrontApp app(std::move(environment), *options);
        app.InitializeApplication();
        app.RunApplication();
        if (!options->screenshot.empty() && !SaveWindowScreenshot(services->GetWindow(), options->screenshot))
            return 1;
        if (app.ExitCode() != 0)
            return app.ExitCode();
    }
    return 0;
}

} // namespace Orvel
