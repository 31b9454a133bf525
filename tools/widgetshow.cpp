// Shows the engine's widgets in the main window: a bevelled button that opens a YES/NO
// engine dialog. Input comes through the platform's event source, as in the game.
//
//   widgetshow [--frames N] [--script] [--screenshot file.png]
//
// --script posts the clicks itself (on the button, then on the dialog's YES) and takes
// the screenshot while the dialog is open; every listener call is printed on stdout.

#include "engine/files/ImageFiles.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogButton.h"
#include "engine/widgets/DialogListener.h"
#include "engine/widgets/DialogRegistry.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetHost.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvel;

// Canvas, window settings, input mapping and read-back check share this size. ReadWindow refuses a
// picture of any other size, so the probe coordinates in CheckShown can be read as canvas pixels.
constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// Must differ from kDialogId plus either button base, because the dialog's buttons arrive in the
// same OnButtonClicked as this one.
constexpr std::int32_t kOpenButtonId = 1;
// Used to register, find and close the dialog, and as the base from which its YES and NO
// application ids are formed.
constexpr std::int32_t kDialogId = 7;

// The opaque backdrop under everything.
class Backdrop : public Widget {
public:
    void Draw(Graphics& g) override {
        // As hex this is 0x283C6E, the colour CheckShown expects at 5,5. The dialog shadow probe,
        // 0x141E37, is this colour with each channel halved, so a change here must be carried over
        // to both probes.
        g.SetColor(Color(40, 60, 110));
        g.FillRect(0, 0, mWidth, mHeight);
    }
};

// A small application: owns the manager, the dialogs and the deferred deletions, runs
// one loop step at a time and prints the listener calls.
class Show : public ButtonListener, public DialogListener, public WidgetHost {
public:
    // The manager receives plain addresses of the canvas, backdrop and button, which stay members
    // of Show. The backdrop is added before the button so that it lies beneath it.
    explicit Show(Platform::PlatformServices& platform) : mPlatform(platform) {
        mCanvas.InitEmpty(kWidth, kHeight);
        mManager.mScreenImage = &mCanvas;
        // Starts with a one-to-one mapping; RunLoopStep replaces it once the window reports where
        // the picture lies.
        mManager.SetInputScaling(Rect(0, 0, kWidth, kHeight), Rect(0, 0, kWidth, kHeight));
        mBackdrop.SetBounds(0, 0, kWidth, kHeight);
        mManager.AddChild(&mBackdrop);
        mOpenButton.mLabel = u"Open the dialog";
        mOpenButton.SetBounds(40, 40, 180, 32);
        mManager.AddChild(&mOpenButton);
    }
    // The order matters. Deleting the dialogs may queue widgets through QueueWidgetDeletion, and
    // depth 0 then matches every queued entry. The children are detached last but before the
    // members go, since mBackdrop and mOpenButton are destroyed ahead of mManager.
    ~Show() override {
        mDialogs.DeleteAllDialogs();
        ProcessDeletions(0);
        mManager.RemoveAllChildren(false, false);
    }

    // ButtonListener
    void OnButtonDown(std::int32_t id) override { Print("button down %d", id); }
    void OnButtonClicked(std::int32_t id) override {
        Print("button clicked %d", id);
        if (id == kOpenButtonId) {
            // Show keeps no pointer of its own to the dialog: the registry receives it here, and
            // later code reaches it through kDialogId.
            auto* dialog = new Dialog(nullptr, nullptr, kDialogId, true, u"Engine dialog",
                                      u"A YES/NO dialog of the widget toolkit. Drag it by its frame.", u"",
                                      Dialog::kModeYesNo, this);
            mDialogs.RegisterDialogWithId(kDialogId, dialog);
        } else if (id == kDialogId + DialogRegistry::kYesButtonBase ||
                   id == kDialogId + DialogRegistry::kNoButtonBase) {
            // This runs while the click on the dialog's own button is still being handled, which
            // is why widget deletion goes through a queue instead of happening on the spot.
            CloseDialogById(kDialogId);
        }
    }
    // DialogListener: the dialog buttons as application button ids.
    void OnDialogButtonDown(std::int32_t dialogId, std::int32_t buttonId) override {
        // An empty result means the dialog button has no application id, and the press is then
        // dropped.
        if (const auto id = DialogRegistry::ApplicationButtonId(dialogId, buttonId)) {
            OnButtonDown(*id);
        }
    }
    // One click on YES or NO gives two printed lines, first the dialog's and then the button's
    // from OnButtonClicked, which also closes the dialog.
    void OnDialogButtonClicked(std::int32_t dialogId, std::int32_t buttonId) override {
        Print("dialog %d button %d", dialogId, buttonId);
        if (const auto id = DialogRegistry::ApplicationButtonId(dialogId, buttonId)) {
            OnButtonClicked(*id);
        }
    }

    // WidgetHost
    void SetCursorKind(std::int32_t kind) override {
        (void)mPlatform.GetCursors().SetCursor(Platform::Cursors::IdOf(ToCursor(kind)));
    }
    bool Is3DModeOn() const override { return false; }
    bool RunLoopStep(bool* updated) override;
    // Takes ownership at once but keeps the widget alive, stamped with the current loop depth,
    // because the caller may still be inside one of its methods. ProcessDeletions frees it later.
    void QueueWidgetDeletion(Widget* widget) override {
        mDeletions.push_back({mDepth, std::unique_ptr<Widget>(widget)});
    }
    bool CloseDialogById(std::int32_t id) override { return mDialogs.RemoveDialogById(id, true, true); }
    void OnModalDialogOpened() override { Print("modal dialog opened"); }
    void OnModalDialogClosed() override { Print("modal dialog closed"); }
    std::int32_t GetAppWidth() const override { return kWidth; }
    std::int32_t GetAppHeight() const override { return kHeight; }

    // Cleared by Dispatch. The step in progress still finishes and returns true; the next call to
    // RunLoopStep returns false and ends the loop in main.
    bool mRunning = true;
    // Must be declared before mDialogs, which is built from it. Both receive *this while mPlatform
    // is still unbound, so their constructors must not call back into SetCursorKind.
    WidgetManager mManager{*this};
    DialogRegistry mDialogs{*this, mManager};
    ButtonWidget mOpenButton{kOpenButtonId, this};
    // The manager draws into this image through mScreenImage, and RunLoopStep presents its pixels.
    MemoryImage mCanvas;

private:
    struct Deletion {
        std::int32_t depth;
        std::unique_ptr<Widget> widget;
    };

    static Platform::SystemCursor ToCursor(std::int32_t kind);
    template <typename... Args>
    static void Print(const char* format, Args... args) {
        // Text without arguments is written as it stands, so a percent sign in it is not taken as
        // a format.
        if constexpr (sizeof...(Args) == 0)
            std::fputs(format, stdout);
        else
            std::printf(format, args...);
        std::printf("\n");
        // Flushed on each line so that the log keeps pace with the run even when stdout is a pipe
        // or a file.
        std::fflush(stdout);
    }
    void Dispatch(const Platform::WindowMessage& message);
    // Frees entries queued at the given depth or deeper. A nested step at depth 2 frees what was
    // queued at depth 2 but leaves entries from depth 1, whose callers may still be on the stack
    // below it.
    void ProcessDeletions(std::int32_t depth) {
        for (auto it = mDeletions.begin(); it != mDeletions.end();) {
            it = it->depth >= depth ? mDeletions.erase(it) : std::next(it);
        }
    }

    Platform::PlatformServices& mPlatform;
    Backdrop mBackdrop;
    std::list<Deletion> mDeletions;
    // Zero outside RunLoopStep and one higher for each step in progress, so a step run from inside
    // a handler works at depth 2.
    std::int32_t mDepth = 0;
};

Platform::SystemCursor Show::ToCursor(std::int32_t kind) {
    switch (kind) {
        case kCursorHand:
            return Platform::SystemCursor::Hand;
        case kCursorDragging:
            return Platform::SystemCursor::SizeAll;
        default:
            return Platform::SystemCursor::Arrow;
    }
}

void Show::Dispatch(const Platform::WindowMessage& message) {
    using namespace Orvel::Platform;
    // Closing the window and pressing Escape both end the run; neither reaches the widgets.
    if (message.message == WM_CLOSE || (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE)) {
        mRunning = false;
        return;
    }
    if (message.message == WM_ACTIVATEAPP) {
        message.wParam != 0 ? mManager.OnAppActivated() : mManager.OnAppDeactivated();
        return;
    }
    // The Windows mouse messages from move to middle-button-up are consecutive numbers, so one
    // range test keeps them and drops the rest, the wheel included.
    if (message.message < WM_MOUSEMOVE || message.message > WM_MBUTTONUP) {
        return;
    }
    // Turns window coordinates into canvas ones with the last mapping set. With the picture at 0,0
    // and 1280 by 960 in size, the point 120,100 becomes 60,50.
    const IntPoint p = mManager.ScaleMousePoint(PointParamX(message.lParam), PointParamY(message.lParam));
    // The position goes in ahead of any button event, so the manager knows what lies under the
    // pointer before it handles the press. For a plain move this is all that happens.
    mManager.HandleMousePosition(p.mX, p.mY);
    switch (message.message) {
        case WM_LBUTTONDOWN:
            // The last argument tells button and click count together: 1 is left, 2 a left double
            // click, -1 right and 3 middle.
            mManager.HandleMouseDown(p.mX, p.mY, 1);
            break;
        case WM_LBUTTONDBLCLK:
            mManager.HandleMouseDown(p.mX, p.mY, 2);
            break;
        case WM_RBUTTONDOWN:
            mManager.HandleMouseDown(p.mX, p.mY, -1);
            break;
        case WM_MBUTTONDOWN:
            mManager.HandleMouseDown(p.mX, p.mY, 3);
            break;
        case WM_LBUTTONUP:
            mManager.HandleMouseUp(p.mX, p.mY, 1);
            break;
        case WM_RBUTTONUP:
            mManager.HandleMouseUp(p.mX, p.mY, -1);
            break;
        case WM_MBUTTONUP:
            mManager.HandleMouseUp(p.mX, p.mY, 3);
            break;
        default:
            break;
    }
}

bool Show::RunLoopStep(bool* updated) {
    if (updated != nullptr) {
        *updated = false;
    }
    // Tested before the depth is raised, so this early return leaves mDepth balanced.
    if (!mRunning) {
        return false;
    }
    ++mDepth;
    Platform::WindowMessage message;
    // Empties the whole queue, so the three messages of a posted click are normally handled within
    // one step.
    while (mPlatform.Events().Poll(message)) {
        Dispatch(message);
    }
    mManager.UpdateWidgets();
    if (updated != nullptr) {
        *updated = true;
    }
    // Comes after the messages and the update, when no handler started by this step is still
    // running in a queued widget.
    ProcessDeletions(mDepth);
    const Platform::WindowRect picture = mPlatform.GetWindow().PictureRect();
    // An empty picture, as a minimised window may give, keeps the previous mapping.
    if (picture.width > 0 && picture.height > 0) {
        mManager.SetInputScaling(Rect(0, 0, kWidth, kHeight),
                                 Rect(picture.x, picture.y, picture.width, picture.height));
    }
    mManager.DrawDirtyWidgets();
    // The canvas is handed over as 640 * 480 = 307200 pixels with a row stride equal to its width.
    // This happens on every step, even when no widget was redrawn.
    mPlatform.GetWindow().Present(
        {std::span<const std::uint32_t>(mCanvas.GetPixels(), kWidth * kHeight), kWidth, kHeight, kWidth});
    // A short wait between steps, so that an idle loop does not spin.
    mPlatform.Events().Wait(10);
    --mDepth;
    return true;
}

// Posts to the same queue that RunLoopStep polls, so nothing happens until the next step. The
// point is in window coordinates and matches the canvas while the picture is shown unscaled.
void PostClick(Platform::EventSource& events, std::int32_t x, std::int32_t y) {
    using namespace Orvel::Platform;
    const std::intptr_t point = MakePointParam(x, y);
    events.Post({WM_MOUSEMOVE, 0, point});
    events.Post({WM_LBUTTONDOWN, MK_LBUTTON, point});
    events.Post({WM_LBUTTONUP, 0, point});
}

// What the window shows, saved when a path is given.
struct Shown {
    // Rows follow each other without padding: At(43, 43) reads index 43 * 640 + 43 = 27563.
    std::vector<std::uint32_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Masks off the top byte, so the comparison covers colour alone. The caller must keep x and y
    // inside the picture.
    [[nodiscard]] std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu;
    }
};

// Fails when the read-back fails, the size is not the canvas size or the file cannot be written.
// An empty path skips saving and still succeeds, which lets the scripted check run without a
// screenshot.
bool ReadWindow(Platform::Window& window, const std::string& path, Shown& shown) {
    if (!window.ReadBack(shown.pixels, shown.width, shown.height) || shown.width != kWidth || shown.height != kHeight) {
        std::fprintf(stderr, "widgetshow: cannot read the window back\n");
        return false;
    }
    if (!path.empty() && !WritePngFile(path, shown.width, shown.height, shown.pixels)) {
        std::fprintf(stderr, "widgetshow: cannot save %s\n", path.c_str());
        return false;
    }
    return true;
}

// The window must show the button's face and the dialog's panel, outline and shadow.
bool CheckShown(const Shown& shown, const Dialog& dialog) {
    // The button covers 40,40 with size 180 by 32, so its last pixel is 219,71. Dialog points are
    // taken from its current position, which is not fixed here.
    struct Probe {
        const char* what;
        std::int32_t x, y;
        std::uint32_t rgb;
    } const probes[] = {
        {"button face", 43, 43, 0xD4D4D4},
        {"button light edge", 40, 40, 0xFFFFFF},
        {"button dark edge", 219, 71, 0x000000},
        {"dialog outline", dialog.mX + 12, dialog.mY + 12, 0xFFFFFF},
        {"dialog panel", dialog.mX + 14, dialog.mY + 14, 0x505050},
        {"backdrop", 5, 5, 0x283C6E},
        {"dialog shadow", dialog.mX + dialog.mWidth - 2, dialog.mY + dialog.mHeight - 2, 0x141E37},
    };
    // The loop goes on after a mismatch, so one run reports every wrong probe.
    bool good = true;
    for (const Probe& p : probes) {
        const std::uint32_t got = shown.At(p.x, p.y);
        if (got != p.rgb) {
            std::fprintf(stderr, "widgetshow: %s at %d,%d is %06x, not %06x\n", p.what, p.x, p.y, got, p.rgb);
            good = false;
        }
    }
    return good;
}

} // namespace

constexpr std::string_view kHelp =
    "widgetshow: shows the engine's widgets in a window: a bevelled button that opens a\n"
    "YES/NO engine dialog; every listener call is printed.\n"
    "\n"
    "usage: widgetshow [--frames N] [--script] [--screenshot file.png]\n"
    "\n"
    "  --frames N          end after N frames\n"
    "  --script            click the button, then the dialog's YES, by itself\n"
    "  --screenshot FILE   save what the window shows (PNG)\n"
    "  --help              this text\n";

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    std::string screenshot;
    // Zero or less means no limit.
    long frames = 0;
    bool script = false;
    Orvel::Tools::ArgumentReader args(argc, argv);
    while (args.Next()) {
        if (args.Is("--script"))
            script = true;
        else if (!args.Value("--screenshot", screenshot) && !args.Value("--frames", frames))
            return Orvel::Tools::UsageError(kHelp);
    }
    using namespace Orvel::Platform;
    const std::unique_ptr<PlatformServices> platform = PlatformServices::CreateSdl();
    if (!platform) {
        std::fprintf(stderr, "widgetshow: no display\n");
        return 1;
    }
    Window& window = platform->GetWindow();
    WindowSettings settings;
    settings.title = u"Orvel widgets";
    settings.width = kWidth;
    settings.height = kHeight;
    if (!window.Create(settings)) {
        std::fprintf(stderr, "widgetshow: cannot open the window\n");
        return 1;
    }
    window.Show();
    // A scripted run starts as failed and succeeds only if the check at frame 30 passes, so ending
    // earlier gives exit code 1.
    bool good = !script;
    {
        // The inner block destroys Show, which holds a reference to the platform, before the
        // window is destroyed.
        Show show(*platform);
        // The scripted check needs a limit of at least 31, since the body has to run with frame
        // equal to 30.
        for (long frame = 0; frames <= 0 || frame < frames; ++frame) {
            if (script && frame == 10) {
                PostClick(platform->Events(), 60, 50); // the button
            }
            // Twenty steps after the click, the dialog has had time to open and be presented. The
            // window is read before YES is posted, so the picture still holds the dialog.
            if (script && frame == 30) {
                Dialog* dialog = show.mDialogs.FindDialog(kDialogId);
                Shown shown;
                if (dialog == nullptr) {
                    std::fprintf(stderr, "widgetshow: the button did not open the dialog\n");
                } else if (ReadWindow(window, screenshot, shown) && CheckShown(shown, *dialog)) {
                    std::printf("screen checked\n");
                    good = true;
                }
                if (dialog != nullptr) {
                    // The button's position is used directly as a window point, without adding the
                    // dialog's; the click goes to its middle.
                    const Widget& yes = *dialog->mYesButton;
                    PostClick(platform->Events(), yes.mX + yes.mWidth / 2, yes.mY + yes.mHeight / 2);
                }
            }
            if (!show.RunLoopStep(nullptr)) {
                break;
            }
        }
        std::printf("dialogs open at the end: %d\n", show.mDialogs.CountDialogs());
        Shown shown;
        // A scripted run has already saved its picture at frame 30; saving again here would
        // replace it with one taken after the YES click.
        if (!script && !screenshot.empty()) {
            good = ReadWindow(window, screenshot, shown);
        }
    }
    window.Destroy();
    return good ? 0 : 1;
}
