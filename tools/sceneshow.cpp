// Plays a slide scene of the data set and effect files in the window, on the Direct3D road, as
// the game's slide screen and main menu do.
//
//   sceneshow [--scene N] [--effect NAME]... [--frames N] [--shot UPDATE:file.png]... [--headless]
//             [engine options]
//
// The scene is "data\slide\scene<N>.xml" of the data folder (the working folder's, else the
// build's; -changedir=FOLDER names it),
// with its resource group from "data/data.xml"; effects are "data\effect\<NAME>.eff", started
// across the screen's lower third and again every second. The program reports when the scene's
// "Finish" node stops and quits there unless --frames gives a number of updates (10 ms each);
// --shot saves the window at the first frame drawn after that many updates.

#include "engine/app/OrvelAppBase.h"
#include "engine/common/Matrix4x4.h"
#include "engine/files/ImageFiles.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/drivers/ProgramSupport.h"
#include "game/objects/AnimationListener.h"
#include "game/objects/AnimationWidget.h"
#include "game/objects/CParticleManager.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/sEffectCacheEntry.h"
#include "platform/ParentDeath.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace Orvel;

// Plays one slide scene with optional particle effects over it, and stops by itself at the scene's
// end or after a given number of updates. The options become an app object, which loads the data
// and then builds one full-window screen widget holding the scene. Each update of that widget
// advances a tick counter, the scene and the global particle manager together, and that counter is
// the clock for everything timed here. After each presented frame the app reads the counter and
// the screen's finished flag to save the shots that are due and to decide whether to shut down.
// The data must be loaded before the screen is built, because building it already loads and starts
// the scene.
constexpr std::string_view kHelp =
    "sceneshow: plays a story scene of the game's data with effect files over it, on the\n"
    "Direct3D road, as the game's slide screen does, and says when the scene's \"Finish\" node\n"
    "stops (the program quits there unless --frames says otherwise).\n"
    "\n"
    "usage: sceneshow [--scene N] [--effect NAME]... [--frames N] [--shot UPDATE:file.png]...\n"
    "                 [--headless] [engine options]\n"
    "\n"
    "  --scene N              plays data/slide/sceneN.xml (default 0)\n"
    "  --effect NAME          starts data/effect/NAME.eff across the lower third, again every\n"
    "                         second (may be given more than once)\n"
    "  --frames N             ends after N updates of 10 ms\n"
    "  --shot UPDATE:FILE     saves the window at the first frame after that many updates\n"
    "                         (may be given more than once)\n"
    "  --headless             runs without a window\n"
    "  -changedir=FOLDER      the folder that holds the game's data (default: the working folder,\n"
    "                         else the build's, found from the program's own folder)\n"
    "  --help                 this text\n";

struct Options {
    std::int32_t scene = 0;
    std::vector<std::string> effects;
    // Zero means no limit: the run then lasts until the "Finish" node stops.
    long frames = 0;
    // Keyed by update count, not by drawn frame. The map keeps the keys sorted, so the first entry
    // is always the next shot due; a second shot given for the same update replaces the first.
    std::map<long, std::string> shots; // frame -> file
    bool headless = false;
    std::vector<std::string> engineArguments;
};

// Returns nothing for an unknown "--" option or a shot without a colon, which main turns into the
// usage text. Arguments without the double dash, such as -changedir=FOLDER, are handed on to the
// engine.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    Orvel::Tools::ArgumentReader args(argc, argv);
    // The program name goes in first, so the engine's list has the shape of an ordinary argv.
    options.engineArguments.emplace_back(args.Program("sceneshow"));
    while (args.Next()) {
        if (args.Value("--scene", options.scene) || args.Value("--frames", options.frames))
            continue;
        std::string text;
        if (args.Value("--effect", text)) {
            options.effects.push_back(text);
        } else if (args.Value("--shot", text)) {
            // Only the first colon splits: "120:out.png" gives update 120 and "out.png", and any
            // later colon stays part of the file name.
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos)
                return std::nullopt;
            options.shots[std::strtol(text.c_str(), nullptr, 10)] = text.substr(colon + 1);
        } else if (args.Is("--headless")) {
            options.headless = true;
        } else if (args.Current().starts_with("--")) {
            return std::nullopt;
        } else {
            options.engineArguments.emplace_back(args.Current());
        }
    }
    return options;
}

// The scene and the emitter particles, one 10 ms step per update.
class SceneScreen final : public Widget, public AnimationListener {
public:
    // Loads and starts the scene at once, so the resource manifest must have been read before. The
    // listener is set before the players start, so no event of theirs is missed. A failed load
    // does not stop the program; it shows in the printed line.
    SceneScreen(std::int32_t scene, std::vector<std::shared_ptr<sEffectCacheEntry>> effects)
        : mEffects(std::move(effects)) {
        mScene.SetBounds(0, 0, 1024, 768);
        mScene.mListener = this;
        const std::string path = "data\\slide\\scene" + std::to_string(scene) + ".xml";
        const bool loaded = mScene.LoadScene(path);
        const bool grouped = mScene.LoadResourceGroup();
        mScene.BindSceneResources();
        mScene.Root().StartAll();
        std::fprintf(stderr, "sceneshow: %s %s, group \"%s\" %s, %d players running\n", path.c_str(),
                     loaded ? "loaded" : "NOT loaded", mScene.ResourceGroup().c_str(),
                     grouped ? "loaded" : "NOT loaded", mScene.RunningPlayers());
    }

    void Update() override {
        Widget::Update();
        // Counted before the scene steps, so an event raised during the step reports the update it
        // happened in.
        ++mTicks;
        mScene.UpdateFraction(1.0f);
        // True on updates 1, 101, 201 and so on: the effects start with the first update and again
        // every 100 updates, which is one second.
        if ((mTicks - 1) % 100 == 0) {
            for (std::size_t i = 0; i < mEffects.size(); ++i) {
                // Spaces the effects evenly with a gap at both edges: one effect starts at x 512,
                // three start at 256, 512 and 768.
                const float x = 1024.0f * static_cast<float>(i + 1) / static_cast<float>(mEffects.size() + 1);
                mEffects[i]->effect.StartAt({x, 600.0f});
            }
        }
        gParticleManager.Update();
        Invalidate();
    }

    void Draw(Graphics& g) override {
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, mWidth, mHeight);
        ::Matrix4x4 identity;
        identity.SetIdentity();
        ::Matrix4x4 projection = identity;
        projection.SetOrtho(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
        // The projection covers the widget's own size, with identity for the other two transforms,
        // so scene and particles share screen coordinates. The particles are drawn second and
        // therefore lie over the scene.
        g.Set3DTransforms(&identity, &projection, &identity);
        mScene.Draw(g);
        gParticleManager.Draw(g);
        g.Restore3DTransforms();
    }

    // Only raises a flag; the app reads it after the next presented frame and does the shutdown
    // there. At 100 updates a second, 250 updates print as 2.50 s.
    void OnSceneEvent(std::int32_t code, AnimationWidget& /*widget*/, SceneObject& node) override {
        if (code == kScenePlayerStoppedEvent && node.GetId() == "Finish") {
            std::fprintf(stderr, "sceneshow: \"Finish\" stopped after %d updates (%.2f s)\n", mTicks,
                         static_cast<double>(mTicks) / 100.0);
            mFinished = true;
        }
    }

    void OnKeyDown(std::int32_t key) override {
        if (key == Platform::VK_ESCAPE && gAppBase != nullptr)
            gAppBase->ShutDownApplication();
    }

    bool Finished() const { return mFinished; }
    std::int32_t Ticks() const { return mTicks; }

private:
    AnimationWidget mScene;
    // Shared ownership keeps the effects alive for the restarts in Update.
    std::vector<std::shared_ptr<sEffectCacheEntry>> mEffects;
    std::int32_t mTicks = 0;
    bool mFinished = false;
};

class SceneApp final : public OrvelAppBase {
public:
    // Keeps a reference to the services, which must outlive the app; the options are copied, so
    // shots can be erased from them as they are taken.
    SceneApp(AppEnvironment environment, const Options& options, Platform::PlatformServices& services)
        : OrvelAppBase(std::move(environment)), mOptions(options), mServices(services) {
        mProductName = "Orvel";
        mRegistry.SetKeyName("OrvelSceneShow");
        mWindowTitle = u"Orvel scene";
        mWidth = 1024;
        mHeight = 768;
        mLoadingThreadWanted = false;
    }
    ~SceneApp() override {
        // The manager was given a plain pointer, so the screen is detached before it is destroyed.
        // The screen goes before the particles and the effect cache, since it holds effects of its
        // own.
        if (mScreen)
            GetWidgetManager().RemoveChild(mScreen.get());
        mScreen.reset();
        gParticleManager.StopAll();
        ClearEffectCache();
        FreeDescriptionData();
    }
    void OnBeforeDisplayInit() override {
        mWant3D = true;
        m3DTestPending = true;
        Set3DFlag(true);
    }
    // Load failures are only reported and the start goes on. The manifest and the particle manager
    // are set up before the screen, whose scene and effects use them.
    void InitializeApplication() override {
        OrvelAppBase::InitializeApplication();
        if (!GetResourceManager()->LoadManifestFile("data/data.xml") || !GetResourceManager()->LoadGroup("Loading"))
            std::fprintf(stderr, "sceneshow: the fonts of \"Loading\" did not load\n");
        if (!LoadDataDescription() || !LoadTextTable())
            std::fprintf(stderr, "sceneshow: no description data or text table\n");
        gParticleManager.Init(4000, 300);
        std::vector<std::shared_ptr<sEffectCacheEntry>> effects;
        for (const std::string& name : mOptions.effects) {
            bool shared = false;
            effects.push_back(AcquireCachedEffect(name, shared));
            std::fprintf(stderr, "sceneshow: effect %s, %zu emitters\n", name.c_str(),
                         effects.back()->effect.Records().size());
        }
        mScreen = std::make_unique<SceneScreen>(mOptions.scene, std::move(effects));
        mScreen->SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(mScreen.get());
        GetWidgetManager().SetKeyboardFocus(mScreen.get());
        std::fprintf(stderr, "sceneshow: on the %s road\n", Is3DModeOn() ? "Direct3D" : "DirectDraw");
    }
    // Needs the screen made by InitializeApplication. A frame that was not presented takes no shot
    // and cannot end the run.
    bool DrawFrame() override {
        const bool presented = OrvelAppBase::DrawFrame();
        if (!presented)
            return presented;
        // Shots and the end count updates (10 ms each), so they fall at the same scene time
        // however fast the frames are drawn.
        const long ticks = mScreen->Ticks();
        // One frame may cover several updates, so every shot already due is saved from it: with
        // shots at 100 and 101 and the counter at 102, both files get this picture. Erasing the
        // entry keeps each shot to a single attempt.
        while (!mOptions.shots.empty() && mOptions.shots.begin()->first <= ticks) {
            SaveShot(mOptions.shots.begin()->second, ticks);
            mOptions.shots.erase(mOptions.shots.begin());
        }
        // Comes after the shots, so one asked for at the last update is still saved. A positive
        // --frames replaces the "Finish" test entirely: the scene may end earlier and the run
        // continues.
        const bool done = mOptions.frames > 0 ? ticks >= mOptions.frames : mScreen->Finished();
        if (done)
            ShutDownApplication();
        return presented;
    }

private:
    // The number printed is the update actually shown, which can be later than the one asked for.
    void SaveShot(const std::string& file, long frame) {
        if (SaveWindowScreenshot(mServices.GetWindow(), file, "sceneshow"))
            std::fprintf(stderr, "sceneshow: update %ld saved as %s\n", frame, file.c_str());
    }

    Options mOptions;
    Platform::PlatformServices& mServices;
    std::unique_ptr<SceneScreen> mScreen;
};

} // namespace

int main(int argc, char** argv) {
    if (Tools::HelpAsked(argc, argv))
        return Tools::PrintHelp(kHelp);
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Tools::UsageError(kHelp);
    if (!PointAtGameData(options->engineArguments, argv[0], "sceneshow"))
        return 1;
    InitSpanRoutineTable();
    if (options->headless)
        Platform::ParentDeath::EndWithParent();
    // Declared before the app, so it is destroyed after it; the app's reference stays valid
    // through its destructor.
    const std::unique_ptr<Platform::PlatformServices> services = OpenProgramServices(options->headless, "sceneshow");
    if (!services)
        return 1;
    AppEnvironment environment = ProgramEnvironment(*services, options->engineArguments, argv[0]);
    SceneApp app(std::move(environment), *options, *services);
    app.InitializeApplication();
    app.RunApplication();
    return 0;
}
