// Shows the cafe's world objects at work in a scene of their own: the waiter carrying a dish, a
// table with two seated guests and their order, the cook at the kitchen, and a phone recharging,
// drawn through the scene on the Direct3D road.
//
//   worldshow [--frames N] [--screenshot file.png] [--headless] [engine options]
//
// The data folder is the working folder's, else the build's (-changedir=FOLDER names it); the
// kinds come from the sample data.

#include "engine/app/OrvelAppBase.h"
#include "engine/common/Matrix4x4.h"
#include "engine/files/ImageFiles.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/drivers/ProgramSupport.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ObjectServices.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cAction.h"
#include "game/world/cChargeItem.h"
#include "game/world/cCook.h"
#include "game/world/cGameData.h"
#include "game/world/cGuest.h"
#include "game/world/cItemSlot.h"
#include "game/world/cLevelServices.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cWaiter.h"
#include "platform/ParentDeath.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace Orvel;

constexpr std::string_view kHelp =
    "worldshow: shows the cafe's world objects at work in a scene of their own (the waiter\n"
    "carrying a dish, a table with two seated guests and their order, the cook at the kitchen,\n"
    "a phone recharging), drawn through the scene on the Direct3D road.\n"
    "\n"
    "usage: worldshow [--frames N] [--screenshot file.png] [--headless] [engine options]\n"
    "\n"
    "  --frames N             ends after N frames\n"
    "  --screenshot FILE.png  saves the window at the end\n"
    "  --headless             runs without a window\n"
    "  -changedir=FOLDER      the folder that holds the game's data (default: the working folder,\n"
    "                         else the build's, found from the program's own folder)\n"
    "  --help                 this text\n";

// Arguments split between this tool and the engine; engineArguments goes on to the data folder
// search and the application environment.
struct Options {
    long frames = 0;
    std::string screenshot;
    bool headless = false;
    std::vector<std::string> engineArguments;
};

// An empty result means an unknown option, on which main prints the usage and stops.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    Orvel::Tools::ArgumentReader args(argc, argv);
    // The program name goes first, so the list has the shape of an ordinary argv.
    options.engineArguments.emplace_back(args.Program("worldshow"));
    while (args.Next()) {
        if (args.Value("--frames", options.frames) || args.Value("--screenshot", options.screenshot))
            continue;
        // An unknown argument with two dashes is an error, while anything else, such as
        // -changedir=FOLDER, is passed to the engine unread.
        if (args.Is("--headless"))
            options.headless = true;
        else if (args.Current().starts_with("--"))
            return std::nullopt;
        else
            options.engineArguments.emplace_back(args.Current());
    }
    return options;
}

// The scene's objects as a layer file would give them (x with the files' 700 offset).
constexpr const char* kSceneFile = "[floor]\ntype=base\nx=0\ny=0\nname=data\\images\\cafe\\episode0\\room.jpg\n"
                                   "frames=1\n"
                                   "[kitchen]\ntype=kitchen\nsub_type=kitchen\nx=340\ny=330\n"
                                   "name=data\\images\\cafe\\ep1\\counter.png\nframes=1\nsprx=-150\nspry=-180\n"
                                   "[cook]\ntype=cook\nx=320\ny=275\nplate_x=110\nplate_y=-60\n"
                                   "[table]\ntype=table\nsub_type=table\nx=780\ny=640\n"
                                   "[phone]\ntype=charge\nsub_type=phone_stand\nx=1150\ny=420\ncharge_point=2\n"
                                   "charge_icon=phone\nname=data\\images\\cafe\\phone_stand.png\nframes=2\nsprx=-40\n"
                                   "spry=-96\n"
                                   "[waiter]\ntype=waiter\nsub_type=waiter\nx=560\ny=520\nspeed=1.5\n"
                                   "[guest0]\nname=data\\objects\\beaver\\beaver_idle0.png\nframes=4\ntime=1200\n"
                                   "sprx=-58\nspry=-136\nbbx=-58\nbby=-136\nbbxs=110\nbbys=150\n"
                                   "[guest1]\nname=data\\objects\\panda\\panda_menu.png\nframes=4\ntime=1000\n"
                                   "sprx=-58\nspry=-136\nbbx=-58\nbby=-136\nbbxs=110\nbbys=150\n";

// A seated guest as a placeholder for the customers: one seated clip of an animal kind.
class Guest final : public cObject, public cGuest {
public:
    // The answers below are constants, so a guest keeps the same patience and mood however long
    // the scene runs.
    std::int32_t GetPatienceLevel() const override { return 3; }
    void ServeWish(const cAction*) override {}
    bool ReactToMiniGame(std::int32_t, std::int32_t, std::int32_t) override { return true; }
    cGenericProto* GetGuestKind() const override { return nullptr; }
    cObject* GetPartner() const override { return nullptr; }
    std::int32_t GetMood() const override { return 1; }
};

// A minimal level for the scene's objects to consult. It knows two actions, answers the other
// action requests with null, reports no dialog, end sequence or minigame, and ignores scoring and
// tutorial calls.
class ShowLevel final : public cLevelServices {
public:
    ShowLevel() {
        Add("food", cAction::kFood, 1);
        Add("charge_phone", cAction::kCharge, 17);
    }
    void RemoveTask(cObject&, TaskEnd) override {}
    void ScoreWish(cObject&, const cAction*) override {}
    void OnObjectServed(cObject&) override {}
    // Returns null for a name that was not added in the constructor. The pointer stays good for
    // the level's lifetime, so tasks and orders may hold on to it.
    cAction* FindAction(std::string_view name) override {
        for (cAction& action : mActions)
            if (action.name == name)
                return &action;
        return nullptr;
    }
    // The order number is ignored; the name alone decides.
    cAction* FindActionByOrder(std::int32_t, std::string_view name) override { return FindAction(name); }
    cAction* GetFoodBackAction() override { return nullptr; }
    cAction* GetBillAction(bool) override { return nullptr; }
    cAction* GetCleanAction() override { return nullptr; }
    cCook* GetCook() override { return cook; }
    cObject* GetKitchen() override { return kitchen; }
    bool IsStartDialogPending() const override { return false; }
    bool IsEndSequenceRunning() const override { return false; }
    bool IsMinigameOpen() const override { return false; }
    void TriggerTutorial(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const cAction*) override {}

    // Both pointers are null until BuildScene fills them in, before its first scene update. The
    // scene owns the objects.
    cCook* cook = nullptr;
    cObject* kitchen = nullptr;

private:
    void Add(const char* name, std::int32_t type, std::int32_t order) {
        cAction& action = mActions.emplace_back();
        action.name = name;
        action.type = type;
        action.orderId = order;
    }
    // A deque keeps its elements in place when more are appended, so action addresses already
    // given out stay valid; a vector could move them.
    std::deque<cAction> mActions;
};

class WorldScreen final : public Widget {
public:
    explicit WorldScreen(cScene& scene) : mScene(scene) {}

    // Dead objects are purged after the scene update, so none is freed while the update may still
    // be using it. Invalidating on each update makes the moving scene redraw continually.
    void Update() override {
        Widget::Update();
        mScene.TickWaitTimers();
        mScene.Update();
        mScene.PurgeDeadObjects();
        Invalidate();
    }
    void Draw(Graphics& g) override {
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, mWidth, mHeight);
        ::Matrix4x4 identity;
        identity.SetIdentity();
        ::Matrix4x4 projection = identity;
        // The projection spans the widget's own size, so one unit equals one pixel: 1024 by 768
        // units for the window set up in WorldApp.
        projection.SetOrtho(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
        g.Set3DTransforms(&identity, &projection, &identity);
        {
            // The scope must end before the transforms are restored, hence the inner block around
            // the scene's drawing.
            const GameGraphicsScope scope(g);
            mScene.Draw();
        }
        g.Restore3DTransforms();
    }
    void OnKeyDown(std::int32_t key) override {
        // Reached because InitializeApplication gives this widget the keyboard focus.
        if (key == Platform::VK_ESCAPE && gAppBase != nullptr)
            gAppBase->ShutDownApplication();
    }

private:
    // Not owned. WorldApp releases the screen before the scene for this reason.
    cScene& mScene;
};

class WorldApp final : public OrvelAppBase {
public:
    // Sets the window size and names before InitializeApplication is called. The options are
    // copied, so the app does not depend on main's object.
    WorldApp(AppEnvironment environment, const Options& options)
        : OrvelAppBase(std::move(environment)), mOptions(options) {
        mProductName = "Orvel";
        mRegistry.SetKeyName("OrvelWorldShow");
        mWindowTitle = u"Orvel world objects";
        mWidth = 1024;
        mHeight = 768;
        // No loading thread is needed, since InitializeApplication loads the data and builds the
        // scene itself.
        mLoadingThreadWanted = false;
    }
    // Takes things down in the reverse of their creation: the screen leaves the manager before it
    // is freed, then the scene, the game data and the image cache go. Each global is cleared
    // before its object is destroyed, so it does not point at freed memory. The screen may be null
    // if initialization did not get that far.
    ~WorldApp() override {
        if (mScreen)
            GetWidgetManager().RemoveChild(mScreen.get());
        mScreen.reset();
        mScene.reset();
        gGameData = nullptr;
        mData.reset();
        gImageCache = nullptr;
        mCache.reset();
        GetObjectServices() = {};
    }

    // Asks for 3D before the display is set up, since WorldScreen draws the scene through 3D
    // transforms.
    void OnBeforeDisplayInit() override {
        mWant3D = true;
        m3DTestPending = true;
        Set3DFlag(true);
    }

    // Each step leans on earlier ones. The base class comes first, the image loader and object
    // types are in place before anything is loaded or created, the cache exists before the game
    // data that refers to it, and both globals are set before loading starts. The screen comes
    // last because it needs a finished scene.
    void InitializeApplication() override {
        OrvelAppBase::InitializeApplication();
        GetObjectServices().loadImage = [](const std::string& path) { return gAppBase->LoadImageFile(path, true); };
        RegisterWorldObjectTypes();
        mCache = std::make_unique<cImageCache>();
        gImageCache = mCache.get();
        mData = std::make_unique<cGameData>(*mCache);
        gGameData = mData.get();
        mData->LoadCommon(0.0f, 0.0f);
        mData->LoadEpisode(0, true, 0.0f, 0.0f);
        BuildScene();
        mScreen = std::make_unique<WorldScreen>(*mScene);
        mScreen->SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(mScreen.get());
        GetWidgetManager().SetKeyboardFocus(mScreen.get());
    }

    // Frames that were not presented do not trigger the end. With a limit of 50, the first
    // presented frame at which the draw count is 50 or more shuts the application down; a limit of
    // 0 runs on until the user ends it.
    bool DrawFrame() override {
        const bool presented = OrvelAppBase::DrawFrame();
        if (presented && mOptions.frames > 0 && GetDrawCount() >= mOptions.frames)
            ShutDownApplication();
        return presented;
    }

private:
    void BuildScene() {
        // CreateObjectFromIni and LoadAnimation read from a path, so the built-in scene text is
        // first written to a temporary file.
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "worldshow.obj";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the first section is read.
        std::ofstream(file) << kSceneFile;
        mScene = std::make_unique<cScene>();
        // The level is attached before any object is created, but its cook and kitchen are filled
        // in further down.
        mScene->SetLevel(&mLevel);
        // The room is 1400 x 1050 world units from x -700; the screen shows its middle.
        mScene->SetView({0.0f, 430.0f}, {1024.0f, 768.0f}, 1.0f);
        // The grid starts at x -700, matching the offset in the scene text: the waiter's x=560
        // stands for world x -140, and the table's 780 for 80.
        mScene->GetWalkGrid().Init(1400, 1050, 16, 16, -700.0f, 0.0f);
        // The path finder keeps to the scene's own grid, which therefore has to be set up first.
        mScene->GetPathFinder().Init(&mScene->GetWalkGrid(), 1500);
        // The guest sections are left out here because they carry no type; SeatGuests uses them as
        // animation data.
        for (const char* section : {"floor", "kitchen", "cook", "table", "phone", "waiter"}) {
            std::unique_ptr<cSceneObject> made = mScene->CreateObjectFromIni(file.string(), section);
            mScene->Adopt(std::move(made),
                          section == std::string("floor") ? cScene::kBackground : cScene::kObjectLayer);
        }
        // Runs after all six sections are adopted, so an object may look for any other, whatever
        // the order of creation.
        for (std::size_t layer = 0; layer < cScene::kLayerCount; ++layer)
            for (const auto& object : mScene->GetLayer(layer))
                object->OnSceneLoaded();
        // These lookups rely on all four names being in the scene. A reference cast throws
        // std::bad_cast if an object turns out to be of another class.
        auto& table = dynamic_cast<cTable&>(*mScene->FindObject("table"));
        auto& cook = dynamic_cast<cCook&>(*mScene->FindObject("cook"));
        auto& phone = dynamic_cast<cChargeItem&>(*mScene->FindObject("phone"));
        auto& waiter = dynamic_cast<cWaiter&>(*mScene->FindObject("waiter"));
        // Has to come before the first scene update below, because until then GetCook and
        // GetKitchen answer null.
        mLevel.cook = &cook;
        mLevel.kitchen =
            mScene->FindObject("kitchen") != nullptr ? dynamic_cast<cObject*>(mScene->FindObject("kitchen")) : nullptr;
        // The guests take their seats before the table's order and service are started.
        SeatGuests(table, file.string());
        // The guests ordered food 0 in the menu game; a bento already stands at the left seat.
        table.StartOrder(mLevel.FindAction("food"));
        table.StartService(1, false);
        table.OnMiniGameResult(3, 0, 3, 0);
        table.PutOnRow(6, 0);
        // The cook keeps one dish of the first two foods.
        gFoodPlan = {1, 1, 0, 0, 0, 0};
        // A fixed seed makes the random choices in the warm-up below start from the same point on
        // each run.
        gRandomSeed = 3;
        // The first dish is ready; the waiter fetches it and is on the way to the table.
        for (int tick = 0; tick < 760; ++tick)
            mScene->Update();
        // The task gets its target and action as pointers; the scene keeps the table and mLevel
        // keeps the action for as long as the waiter works.
        waiter.SetTask(&table, mLevel.FindAction("food"));
        // Stops as soon as the waiter is carrying the dish. The limit of 4000 ticks keeps start-up
        // from hanging if that state is not reached. These loops call the scene's update alone, so
        // TickWaitTimers, which WorldScreen calls, does not run during the warm-up.
        for (int tick = 0; tick < 4000 && waiter.GetTaskState() != cWaiter::kCarryingDish; ++tick)
            mScene->Update();
        // A customer used the phone; the waiter recharged it a moment ago.
        phone.ReserveCharge();
        // Using the charge comes between reserving it and starting the recharge, so the phone
        // passes through the same stages as in a real visit.
        phone.UseCharge();
        phone.StartRecharge();
        // The window opens 40 ticks into the recharge. The whole scene moves on meanwhile, so the
        // waiter gets 40 ticks further too.
        for (int tick = 0; tick < 40; ++tick)
            mScene->Update();
        // Shows in the log whether the warm-up reached the intended state: the waiter's task and
        // load, and the dishes made of the two foods in the plan.
        std::fprintf(stderr, "worldshow: waiter in task state %d carrying %d, cook state %d with %d dishes\n",
                     waiter.GetTaskState(), waiter.GetRightHand().kind, cook.GetCookState(),
                     cook.GetMade(0) + cook.GetMade(1));
    }

    // Seats guest0 and guest1 at the table's slots customer0 and customer1. The scene owns the
    // guests; the table gets pointers to them.
    void SeatGuests(cTable& table, const std::string& file) {
        for (std::int32_t seat = 0; seat < 2; ++seat) {
            auto guest = std::make_unique<Guest>();
            // The id comes from the scene, so it is drawn from the same source as the scene's
            // other objects.
            guest->SetIdentity(mScene->TakeObjectId(), cObject::kTypeCustomer);
            guest->SetScene(mScene.get());
            guest->SetName("guest" + std::to_string(seat));
            guest->LoadAnimation(file, "guest" + std::to_string(seat));
            // The unique_ptr is empty after the move, so the code goes on with what Adopt hands
            // back. The static cast holds because the object was created as a Guest just above.
            Guest& placed = static_cast<Guest&>(*mScene->Adopt(std::move(guest), cScene::kObjectLayer));
            // If the table has no slot of this name, the guest stays in the scene but is not
            // seated.
            const cItemSlot* slot = table.FindSlot("customer" + std::to_string(seat));
            if (slot == nullptr)
                continue;
            // The slot is marked as taken and the guest made a child of the table before the slot
            // positions it.
            table.OccupySlot(slot->index, &placed);
            table.AddChild(&placed);
            slot->Place(table, placed);
            // The guests join after the OnSceneLoaded pass in BuildScene, so their loaded flag is
            // set by hand.
            placed.SetFlag(cObject::kLoaded, true);
        }
    }

    Options mOptions;
    // Declared in order of dependence: the data uses the cache, the scene uses the level, and the
    // screen uses the scene. Members are destroyed in reverse, which agrees with the order in the
    // destructor.
    std::unique_ptr<cImageCache> mCache;
    std::unique_ptr<cGameData> mData;
    ShowLevel mLevel;
    std::unique_ptr<cScene> mScene;
    std::unique_ptr<WorldScreen> mScreen;
};

} // namespace

int main(int argc, char** argv) {
    if (Tools::HelpAsked(argc, argv))
        return Tools::PrintHelp(kHelp);
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Tools::UsageError(kHelp);
    // Works on the engine arguments, so it has to run before the environment is built from them.
    if (!PointAtGameData(options->engineArguments, argv[0], "worldshow"))
        return 1;
    // Done before the application exists, so the table is ready for any drawing it starts.
    InitSpanRoutineTable();
    // A run without a window cannot be closed by hand, so it is tied to the life of its parent
    // process.
    if (options->headless)
        Platform::ParentDeath::EndWithParent();
    const std::unique_ptr<Platform::PlatformServices> services = OpenProgramServices(options->headless, "worldshow");
    if (!services)
        return 1;
    AppEnvironment environment = ProgramEnvironment(*services, options->engineArguments, argv[0]);
    {
        // The inner block destroys the application before the services it was built on.
        WorldApp app(std::move(environment), *options);
        app.InitializeApplication();
        app.RunApplication();
        // The window is read after the main loop has ended but while the application still exists.
        // Leaving with code 1 here still runs the application's destructor.
        if (!options->screenshot.empty() &&
            !SaveWindowScreenshot(services->GetWindow(), options->screenshot, "worldshow"))
            return 1;
    }
    return 0;
}
