// Shows the object layer's widgets: the layout "mnWidgets" of the data folder's description
// data, built and routed as the game's dialogs do (moves to every object, presses, releases
// and the wheel to the focused one), drawn on the Direct3D road in the game's own fonts.
//
//   objectshow [--layout NAME] [--frames N] [--script] [--screenshot file.png] [--headless]
//              [engine options]
//
// The data folder is the working folder's, else the build's (-changedir=FOLDER names it). Every new
// value a widget reports is printed on stdout ("click btnPress", "check chkTick 1",
// "slider progSlider 0.25", "list listNames Dan", "picture slideDishes dish4 1"). --script
// drives the layout through the platform's event source: it clicks the button, ticks the check
// box, drags the slider to a quarter, three quarters and past its end, then presses the button,
// drags off and back and releases (no click); it types into the edit box (a refused "!" and
// "é", a Backspace) and prints what the box holds ("text editName ..."), scrolls the list with
// the wheel and picks a row, picks a picture of the slide bar, and ends.

#include "engine/app/OrvelAppBase.h"
#include "engine/common/Matrix4x4.h"
#include "engine/common/StringHelpers.h"
#include "engine/files/ImageFiles.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/WidgetManager.h"
#include "game/drivers/ProgramSupport.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjBaloon.h"
#include "game/objects/sObjEditBox.h"
#include "game/objects/sObjListbox.h"
#include "game/objects/sObjProgress.h"
#include "game/objects/sObjSlideBar.h"
#include "game/services/CBaseMenu.h"
#include "game/services/ResourceId.h"
#include "platform/ParentDeath.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "platform/WindowMessage.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace Orvel;

constexpr std::string_view kHelp =
    "objectshow: shows the object layer's widgets (the layout \"mnWidgets\" of the game's data:\n"
    "button, check box, progress bar, slider, edit box, list box, slide bar of pictures, speech\n"
    "balloon, sprites) routed as a game dialog routes them, and prints every value they report.\n"
    "\n"
    "usage: objectshow [--layout NAME] [--frames N] [--script] [--screenshot file.png]\n"
    "                  [--headless] [engine options]\n"
    "\n"
    "  --layout NAME          the layout to show (default mnWidgets)\n"
    "  --frames N             ends after N frames\n"
    "  --script               clicks, ticks, drags, types, turns the wheel over the list and picks\n"
    "                         a picture through the platform's input, then ends\n"
    "  --screenshot FILE.png  saves the window at the end\n"
    "  --headless             runs without a window\n"
    "  -changedir=FOLDER      the folder that holds the game's data (default: the working folder,\n"
    "                         else the build's, found from the program's own folder)\n"
    "  --help                 this text\n";

struct Options {
    std::string layout = "mnWidgets";
    long frames = 0;
    std::string screenshot;
    bool headless = false;
    bool script = false;
    std::vector<std::string> engineArguments;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    Orvel::Tools::ArgumentReader args(argc, argv);
    options.engineArguments.emplace_back(args.Program("objectshow"));
    while (args.Next()) {
        if (args.Value("--layout", options.layout) || args.Value("--frames", options.frames) ||
            args.Value("--screenshot", options.screenshot))
            continue;
        if (args.Is("--headless"))
            options.headless = true;
        else if (args.Is("--script"))
            options.script = true;
        else if (args.Current().starts_with("--"))
            return std::nullopt;
        else
            options.engineArguments.emplace_back(args.Current());
    }
    return options;
}

// The layout as a game screen whose reports are printed, each value once. Moves reach the objects
// as in a dialog, where the edit and list boxes live: a screen also sends every move as a drag,
// and a button left by the pointer then drops the focus, which those two never take from nobody.
class WidgetScreen final : public CBaseMenu {
public:
    explicit WidgetScreen(std::string_view layout) : CBaseMenu(layout) {
        mProjection.SetIdentity();
        mIdentity.SetIdentity();
    }

    void OnAttached(WidgetManager* manager) override {
        CBaseMenu::OnAttached(manager);
        // As the options dialog makes its volume sliders, and the loading screen runs its bar.
        for (const std::unique_ptr<sObj>& object : mObjects) {
            if (auto* progress = dynamic_cast<sObjProgress*>(object.get())) {
                const bool slider = object->mName.starts_with("progSlider");
                progress->SetDraggable(slider);
                progress->SetValue(slider ? 0.5f : 1.0f);
            }
        }
        FillListsAndStrips();
        mProjection.SetOrtho(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
    }

    void OnMouseMove(std::int32_t x, std::int32_t y) override {
        SendMouseMove(mObjects, x, y);
        Invalidate();
    }

    void Draw(Graphics& g) override {
        g.Set3DTransforms(&mIdentity, &mProjection, &mIdentity);
        CBaseMenu::Draw(g);
        g.Restore3DTransforms();
    }

    void OnKeyDown(std::int32_t key) override {
        if (key == Platform::VK_ESCAPE && gAppBase != nullptr)
            gAppBase->ShutDownApplication();
        CBaseMenu::OnKeyDown(key);
    }

    void OnButtonClick(std::string name) override {
        Report(name, "click " + name);
        if (auto* balloon = dynamic_cast<sObjBaloon*>(Find("balTip")))
            balloon->SayText({}, GetText("txtShowBalloonClick"));
    }
    void OnCheckChange(std::string name, bool checked) override {
        Report(name, "check " + name + (checked ? " 1" : " 0"));
    }
    void OnSliderChange(std::string name, float value) override {
        char text[16];
        std::snprintf(text, sizeof text, " %.2f", static_cast<double>(value));
        Report(name, "slider " + name + text);
    }
    void OnListSelect(std::string name, std::u16string item) override {
        Report(name, "list " + name + " " + WideToNarrow(item));
    }
    void OnPictureSelect(std::string bar, std::string picture, int code) override {
        Report(bar, "picture " + bar + " " + picture + " " + std::to_string(code));
    }

    // What an edit box holds: it tells no listener, its owner reads it.
    void ReportText(std::string_view name) {
        if (const auto* edit = dynamic_cast<const sObjEditBox*>(Find(name)))
            Report(std::string(name), "text " + std::string(name) + " " + WideToNarrow(edit->GetText()));
    }

private:
    // As the player dialog lists the players and a shop its dishes; the balloon greets.
    void FillListsAndStrips() {
        if (auto* list = dynamic_cast<sObjListbox*>(Find("listNames"))) {
            for (const char16_t* name :
                 {u"Ann", u"Bo", u"Cleo", u"Dan", u"Eve", u"Finn", u"Gus", u"Hana", u"Ivo", u"Jo"})
                list->AddItem(name);
            // Adding selects (and scrolls to) the newest; the show starts at the top.
            list->SelectIndex(0);
        }
        if (auto* strip = dynamic_cast<sObjSlideBar*>(Find("slideDishes"))) {
            for (int i = 1; i <= 8; ++i)
                (void)strip->AddPicture("dish" + std::to_string(i), "show_dish_" + std::to_string(i));
        }
        if (auto* balloon = dynamic_cast<sObjBaloon*>(Find("balTip")))
            balloon->SayText({}, GetText("txtShowBalloonHello"));
    }

    // A slider reports again on every update while it is held: only changes are printed.
    void Report(const std::string& name, const std::string& line) {
        std::string& last = mLastReport[name];
        if (line == last && !line.starts_with("click"))
            return;
        last = line;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    ::Matrix4x4 mIdentity;
    ::Matrix4x4 mProjection;
    std::map<std::string, std::string> mLastReport;
};

class ShowApp final : public OrvelAppBase {
public:
    ShowApp(AppEnvironment environment, const Options& options)
        : OrvelAppBase(std::move(environment)), mOptions(options) {
        mProductName = "OrvelObjectShow";
        mRegistry.SetKeyName("OrvelObjectShow");
        mWindowTitle = u"Orvel widgets";
        mWidth = 1024;
        mHeight = 768;
        mLoadingThreadWanted = false;
    }
    ~ShowApp() override {
        if (mScreen)
            GetWidgetManager().RemoveChild(mScreen.get());
        mScreen.reset();
        FreeDescriptionData();
        if (ResourceManager* resources = GetResourceManager())
            resources->UnloadGroup("");
        UnbindResourceIds();
        FreeResourceImages();
        GetObjectServices() = {};
    }

    void OnBeforeDisplayInit() override {
        mWant3D = true;
        m3DTestPending = true;
        Set3DFlag(true);
    }

    void InitializeApplication() override {
        OrvelAppBase::InitializeApplication();
        GetObjectServices().findFont = FindLayoutFont;
        ResourceManager* resources = GetResourceManager();
        if (!LoadDataDescription() || !LoadTextTable() || resources == nullptr ||
            !resources->LoadManifestFile("data/data.xml") || !resources->LoadGroup("Loading") ||
            !BindLoadingFonts(*resources)) {
            std::fprintf(stderr, "objectshow: the data folder is incomplete (data.dtm, data.txt, data.xml, fonts)\n");
            mFailed = true;
            ShutDownApplication();
            return;
        }
        mScreen = std::make_unique<WidgetScreen>(mOptions.layout);
        mScreen->SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(mScreen.get());
        GetWidgetManager().SetKeyboardFocus(mScreen.get());
        std::fprintf(stderr, "objectshow: %s, %zu objects, on the %s road\n", mOptions.layout.c_str(),
                     mScreen->mObjects.size(), Is3DModeOn() ? "Direct3D" : "DirectDraw");
    }

    bool DrawFrame() override {
        const bool presented = OrvelAppBase::DrawFrame();
        if (!presented)
            return presented;
        if (mOptions.script)
            RunScript(GetDrawCount());
        if (mOptions.frames > 0 && GetDrawCount() >= mOptions.frames)
            ShutDownApplication();
        return presented;
    }

    bool Failed() const { return mFailed; }

private:
    FloatPoint Centre(std::string_view name) const {
        const sObj* object = mScreen != nullptr ? mScreen->Find(name) : nullptr;
        return object != nullptr ? object->mCenter : FloatPoint{};
    }
    // A point along a slider's axis, fraction 0..1 of its length.
    FloatPoint OnSlider(std::string_view name, float fraction) const {
        const auto* slider = dynamic_cast<const sObjProgress*>(mScreen->Find(name));
        if (slider == nullptr)
            return {};
        return {slider->mAxisStart.x + (slider->mAxisEnd.x - slider->mAxisStart.x) * fraction,
                slider->mAxisStart.y + (slider->mAxisEnd.y - slider->mAxisStart.y) * fraction};
    }
    // The centre of a strip's picture, as it stands now.
    FloatPoint OnPicture(std::string_view strip, std::int32_t index) const {
        const auto* bar = dynamic_cast<const sObjSlideBar*>(mScreen->Find(strip));
        const sObjSprite* picture = bar != nullptr ? bar->Picture(index) : nullptr;
        return picture != nullptr ? picture->mCenter : FloatPoint{};
    }
    // A point of a list box, dy below its top edge.
    FloatPoint InList(std::string_view name, float dy) const {
        const sObj* list = mScreen->Find(name);
        return list != nullptr ? FloatPoint{list->mCenter.x, list->mQuad.corners[0].y + dy} : FloatPoint{};
    }
    void Type(std::u16string_view text) {
        for (const char16_t character : text)
            Services().Events().Post({Platform::WM_CHAR, character, 0});
    }
    // Messages carry client-area points: a layout point goes through the window's scaling.
    void Post(std::uint32_t message, std::uintptr_t buttons, const FloatPoint& at) {
        const IntPoint window =
            GetWidgetManager().WindowPointOf(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
        Services().Events().Post({message, buttons, Platform::MakePointParam(window.mX, window.mY)});
    }
    void Click(const FloatPoint& at) {
        Post(Platform::WM_MOUSEMOVE, 0, at);
        Post(Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, at);
        Post(Platform::WM_LBUTTONUP, 0, at);
    }

    // One step every few frames, so each reaches the screen in an update of its own.
    void RunScript(long frame) {
        if (mScreen == nullptr)
            return;
        constexpr float kPastTheEnd = 1.4f;
        switch (frame) {
            case 10:
                Click(Centre("btnPress"));
                break;
            case 15:
                Click(Centre("chkTick"));
                break;
            case 20:
                Post(Platform::WM_MOUSEMOVE, 0, OnSlider("progSlider", 0.25f));
                Post(Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, OnSlider("progSlider", 0.25f));
                break;
            case 23:
                Post(Platform::WM_MOUSEMOVE, Platform::MK_LBUTTON, OnSlider("progSlider", 0.75f));
                break;
            case 26:
                Post(Platform::WM_MOUSEMOVE, Platform::MK_LBUTTON, OnSlider("progSlider", kPastTheEnd));
                break;
            case 29:
                Post(Platform::WM_LBUTTONUP, 0, OnSlider("progSlider", kPastTheEnd));
                break;
            case 32: {
                // press, drag off, drag back, release: no click
                const FloatPoint button = Centre("btnPress");
                Post(Platform::WM_MOUSEMOVE, 0, button);
                Post(Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, button);
                Post(Platform::WM_MOUSEMOVE, Platform::MK_LBUTTON, {button.x, 730.0f});
                break;
            }
            case 35:
                Post(Platform::WM_MOUSEMOVE, Platform::MK_LBUTTON, Centre("btnPress"));
                Post(Platform::WM_LBUTTONUP, 0, Centre("btnPress"));
                break;
            case 40:
                Post(Platform::WM_MOUSEMOVE, 0, Centre("btnPress"));
                break;
            case 43:
                Click(Centre("editName"));
                Type(u"Mia! Ros\u00e9ex");
                Services().Events().Post({Platform::WM_KEYDOWN, Platform::VK_BACK, 0});
                break;
            case 46:
                mScreen->ReportText("editName");
                break;
            case 48: {
                // 40 notches toward the end scroll 40 pixels: a 36-pixel row and a bit
                const FloatPoint list = InList("listNames", 10.0f);
                Post(Platform::WM_MOUSEMOVE, 0, list);
                Post(Platform::WM_MOUSEWHEEL,
                     static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-40 * Platform::WHEEL_DELTA)) << 16, list);
                break;
            }
            case 51:
                // the fourth row (Dan) once scrolled; the third (Cleo) if the wheel had not turned
                Click(InList("listNames", 100.0f));
                break;
            case 54:
                Click(OnPicture("slideDishes", 3));
                break;
            default:
                break;
        }
    }

    Options mOptions;
    std::unique_ptr<WidgetScreen> mScreen;
    bool mFailed = false;
};

} // namespace

int main(int argc, char** argv) {
    if (Tools::HelpAsked(argc, argv))
        return Tools::PrintHelp(kHelp);
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Tools::UsageError(kHelp);
    if (!PointAtGameData(options->engineArguments, argv[0], "objectshow"))
        return 1;
    InitSpanRoutineTable();
    if (options->headless)
        Platform::ParentDeath::EndWithParent();
    const std::unique_ptr<Platform::PlatformServices> services = OpenProgramServices(options->headless, "objectshow");
    if (!services)
        return 1;
    AppEnvironment environment = ProgramEnvironment(*services, options->engineArguments, argv[0]);
    ShowApp app(std::move(environment), *options);
    app.InitializeApplication();
    if (app.Failed())
        return 1;
    app.RunApplication();
    if (!options->screenshot.empty() && !SaveWindowScreenshot(services->GetWindow(), options->screenshot, "objectshow"))
        return 1;
    return 0;
}
