// Opens one minigame over the sample data in the window, as the running level opens it, so a
// person can play it; the customers are a cat and a panda of the sample kinds.
//
//   minigameshow --game menu|money|bento|blender|cookies|fishtank|flowers|icecream|karaoke|tea|
//                origami|pelmen|carver|pan|shashlik [--variant N] [--seed N]
//                [--script win|lose] [--frames N] [--screenshot file.png] [--shot-every N]
//                [--headless] [--tips] [--plays GAME:SCRIPT,GAME:SCRIPT,...] [engine options]
//
// The data folder is the working folder's, else the build's (-changedir=FOLDER names it). The result the level would
// get is printed on stdout ("result 4 4 value -1 reward 80", "money 150"). --script plays the game through the
// platform's event source: "win" makes no mistake, "lose" makes two first (in the one-click
// games, flowers and ice cream, the one click is wrong; the karaoke goes on after wrong picks,
// printed as "wrong pick N", so it is won in the end). The program ends when the game has closed, after --frames
// frames, or with Escape. --shot-every N also saves the window every N frames of a game, next to
// the --screenshot file with the frame number added ("shot-120.png"), to see a game's course.
//
// --tips plays as a new player with tips on: a game shows its tutorial tip as at its first
// showing in a level (and not again in later --plays); --script clicks the tip's Next button
// first and fails when the button lies off the screen.
//
// --plays opens the games one after another in one program, as a level does, each after a line
// "play GAME SCRIPT"; --frames then bounds each game. The data is loaded once for all of them.

#include "engine/app/OrvelAppBase.h"
#include "engine/common/Matrix4x4.h"
#include "engine/files/ImageFiles.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/WidgetManager.h"
#include "game/drivers/MiniGameAutoPlayer.h"
#include "game/drivers/ProgramSupport.h"
#include "game/level/cTutorial.h"
#include "game/minigames/CDialogBento.h"
#include "game/minigames/CDialogBlender.h"
#include "game/minigames/CDialogCookies.h"
#include "game/minigames/CDialogFishtank.h"
#include "game/minigames/CDialogFlowers.h"
#include "game/minigames/CDialogIcecreem.h"
#include "game/minigames/CDialogKaraoke.h"
#include "game/minigames/CDialogMenu.h"
#include "game/minigames/CDialogMoney.h"
#include "game/minigames/CDialogOrigami.h"
#include "game/minigames/CDialogPan.h"
#include "game/minigames/CDialogShashlik.h"
#include "game/minigames/CDialogTea.h"
#include "game/minigames/MiniGameHost.h"
#include "game/minigames/MiniGameTypes.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/services/CBaseMenu.h"
#include "game/services/ResourceId.h"
#include "game/services/cImageCache.h"
#include "game/world/CharacterTypes.h"
#include "game/world/Profiles.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGameData.h"
#include "game/world/cGuest.h"
#include "platform/ParentDeath.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "platform/WindowMessage.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Orvel;

constexpr std::string_view kHelp =
    "minigameshow: opens a minigame over the game's data as the running level opens it, so a\n"
    "person can play it (the customers are a cat and a panda), and prints the result the level\n"
    "would get (\"result 4 4 value -1 reward 80\", \"money 150\").\n"
    "\n"
    "usage: minigameshow [--game NAME] [--variant N] [--seed N] [--script win|lose] [--frames N]\n"
    "                    [--screenshot file.png] [--shot-every N] [--headless] [--tips]\n"
    "                    [--plays GAME:SCRIPT,...] [engine options]\n"
    "\n"
    "  --game NAME            menu (default), money, bento, blender, cookies, fishtank, flowers,\n"
    "                         icecream, karaoke, tea, origami, pelmen, carver, pan or shashlik\n"
    "  --variant N            the variant of bento, blender, origami, pelmen and carver (default 0)\n"
    "  --seed N               the game's random seed (default 1)\n"
    "  --script win|lose      plays the game through the platform's input: without a mistake, or\n"
    "                         with two mistakes first\n"
    "  --frames N             ends after N frames (with --plays: of each game)\n"
    "  --screenshot FILE.png  saves the window at the end\n"
    "  --shot-every N         also saves the window every N frames, beside the screenshot\n"
    "  --headless             runs without a window\n"
    "  --tips                 plays as a new player with tips on: a game shows its tutorial tip\n"
    "  --plays LIST           opens the games one after another, as a level does\n"
    "                         (\"menu:win,money:lose\"; a game without a script is only shown)\n"
    "  -changedir=FOLDER      the folder that holds the game's data (default: the working folder,\n"
    "                         else the build's, found from the program's own folder)\n"
    "  --help                 this text\n";

struct Play {
    std::string game;
    std::string script;
};

struct Options {
    std::string game = "menu";
    std::int32_t variant = 0;
    std::int32_t seed = 1;
    std::string script;
    std::vector<Play> plays; // --plays, or the one of --game and --script
    long frames = 0;
    std::string screenshot;
    long shotEvery = 0;
    bool headless = false;
    bool tips = false;
    std::vector<std::string> engineArguments;
};

// "menu:win,money:lose" (a game without a script is only shown).
bool ParsePlays(std::string_view list, std::vector<Play>& plays) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        const std::size_t colon = item.find(':');
        const std::string_view game = item.substr(0, colon);
        if (game.empty())
            return false;
        const std::string_view script = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        plays.push_back({std::string(game), std::string(script)});
    }
    return !plays.empty();
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    Orvel::Tools::ArgumentReader args(argc, argv);
    options.engineArguments.emplace_back(args.Program("minigameshow"));
    while (args.Next()) {
        if (args.Value("--game", options.game) || args.Value("--variant", options.variant) ||
            args.Value("--seed", options.seed) || args.Value("--script", options.script) ||
            args.Value("--frames", options.frames) || args.Value("--screenshot", options.screenshot) ||
            args.Value("--shot-every", options.shotEvery))
            continue;
        if (const std::optional<std::string_view> plays = args.Value("--plays")) {
            if (!ParsePlays(*plays, options.plays))
                return std::nullopt;
        } else if (args.Is("--tips")) {
            options.tips = true;
        } else if (args.Is("--headless")) {
            options.headless = true;
        } else if (args.Current().starts_with("--")) {
            return std::nullopt;
        } else {
            options.engineArguments.emplace_back(args.Current());
        }
    }
    if (options.plays.empty())
        options.plays.push_back({options.game, options.script});
    for (const Play& play : options.plays) {
        if (play.script != "" && play.script != "win" && play.script != "lose")
            return std::nullopt;
    }
    return options;
}

// A seated customer of a sample kind, with three hearts of patience.
class ShownGuest final : public cGuest {
public:
    explicit ShownGuest(cCustomerProto* kind) : mKind(kind) {}
    std::int32_t GetPatienceLevel() const override { return 3; }
    void ServeWish(const cAction*) override {}
    bool ReactToMiniGame(std::int32_t, std::int32_t, std::int32_t) override { return true; }
    cGenericProto* GetGuestKind() const override { return mKind; }
    cObject* GetPartner() const override { return nullptr; }

private:
    cCustomerProto* mKind;
};

// The level as the game sees it here: results and money are printed, the kitchen has two foods
// ready, two cooking and two missing.
class PrintingHost final : public MiniGameHost {
public:
    void Reset() {
        closed = false;
        money = 0;
        dialog = nullptr;
    }
    bool closed = false;
    // The shown dialog, forgotten when it closes (the application deletes it later).
    CDialogMini** dialog = nullptr;
    void OnMiniGameResult(std::int32_t a, std::int32_t b, std::int32_t value, std::int32_t reward) override {
        std::printf("result %d %d value %d reward %d\n", a, b, value, reward);
        std::fflush(stdout);
        closed = true;
        if (dialog != nullptr)
            *dialog = nullptr;
    }
    void ClearMiniGameTutorialPause() override {}
    void AddMiniGameMoney(std::int32_t amount) override {
        money += amount;
        std::printf("money %d\n", money);
        std::fflush(stdout);
    }
    std::int32_t GetFoodAvailability(std::int32_t food) const override {
        constexpr std::int32_t kKitchen[6] = {1024, 600, 0, 1024, 250, 0};
        return food >= 0 && food < 6 ? kKitchen[food] : 0;
    }
    std::int32_t money = 0;
};

// A plain screen under the dialog, with the 2D projection the object layer draws with.
class BackScreen final : public CBaseMenu {
public:
    BackScreen() : CBaseMenu("no layout") {
        mProjection.SetIdentity();
        mIdentity.SetIdentity();
    }
    void OnAttached(WidgetManager* manager) override {
        CBaseMenu::OnAttached(manager);
        mProjection.SetOrtho(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
    }
    void Draw(Graphics& g) override {
        g.SetColor(Color(0x6a, 0x9a, 0x8a));
        g.FillRect(0, 0, mWidth, mHeight);
        g.Set3DTransforms(&mIdentity, &mProjection, &mIdentity);
    }
    void OnKeyDown(std::int32_t key) override {
        if (key == Platform::VK_ESCAPE && gAppBase != nullptr)
            gAppBase->ShutDownApplication();
    }

private:
    ::Matrix4x4 mIdentity;
    ::Matrix4x4 mProjection;
};

class ShowApp final : public OrvelAppBase {
public:
    ShowApp(AppEnvironment environment, const Options& options)
        : OrvelAppBase(std::move(environment)), mOptions(options) {
        mProductName = "OrvelMinigameShow";
        mRegistry.SetKeyName("OrvelMinigameShow");
        mWindowTitle = u"Orvel minigames";
        mWidth = 1024;
        mHeight = 768;
        mLoadingThreadWanted = false;
    }
    ~ShowApp() override {
        if (mDialog != nullptr)
            mDialog->SetHost(nullptr);
        if (mScreen)
            GetWidgetManager().RemoveChild(mScreen.get());
        mScreen.reset();
        gTutorial.Clear();
        gProfiles.Clear();
        mGuests.clear();
        if (mData) {
            mData->GetLevelProtos().clear();
            gGameData = nullptr;
            mData.reset();
        }
        gImageCache = nullptr;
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
            std::fprintf(stderr, "minigameshow: the data folder is incomplete (data.dtm, data.txt, data.xml, fonts)\n");
            Fail();
            return;
        }
        LoadDatabase();
        mScreen = std::make_unique<BackScreen>();
        mScreen->SetBounds(0, 0, mWidth, mHeight);
        GetWidgetManager().AddChild(mScreen.get());
        if (!StartPlay())
            return;
        std::fprintf(stderr, "minigameshow: the %s road\n", Is3DModeOn() ? "Direct3D" : "DirectDraw");
    }

    // Headless, two updates run for each frame drawn, as on a 50 Hz display: the script's steps
    // keep their place in the game's time (one every kUpdatesPerPlayStep updates) and half the
    // pictures are drawn.
    void RunUpdate() override {
        for (std::int32_t i = 0; i < UpdatesPerFrame(); ++i)
            OrvelAppBase::RunUpdate();
    }

    bool DrawFrame() override {
        const bool presented = OrvelAppBase::DrawFrame();
        if (!presented)
            return presented;
        const long frame = GetDrawCount() - mPlayStart;
        if (mOptions.shotEvery > 0 && frame > 0 && frame % mOptions.shotEvery == 0)
            SaveNumberedShot(frame);
        if (!CurrentPlay().script.empty() && !mHost.closed && frame % (kUpdatesPerPlayStep / UpdatesPerFrame()) == 0)
            PlayStep();
        if (mOptions.frames > 0 && frame >= mOptions.frames)
            ShutDownApplication();
        else if (mHost.closed && ++mAfterClose > 30)
            NextPlay();
        return presented;
    }

    bool Failed() const { return mFailed; }
    void SetShotWindow(Platform::Window* window) { mShotWindow = window; }

private:
    static constexpr std::int32_t kUpdatesPerPlayStep = 6;

    std::int32_t UpdatesPerFrame() const { return mOptions.headless ? 2 : 1; }
    const Play& CurrentPlay() const { return mOptions.plays[mPlayIndex]; }

    // Each game starts as the first did: its own seed, a fresh host and player.
    bool StartPlay() {
        const Play& play = CurrentPlay();
        mHost.Reset();
        mPlayer = MiniGameAutoPlayer{play.script == "lose" ? 2 : 0};
        mReportedPick = CDialogKaraoke::kNoSector;
        mAfterClose = 0;
        mPlayStart = GetDrawCount();
        if (mOptions.plays.size() > 1) {
            std::printf("play %s %s\n", play.game.c_str(), play.script.c_str());
            std::fflush(stdout);
        }
        if (!OpenGame(play.game)) {
            std::fprintf(stderr, "minigameshow: no game \"%s\" or its data cannot make one\n", play.game.c_str());
            Fail();
            return false;
        }
        return true;
    }

    void SaveNumberedShot(long frame) {
        if (mShotWindow == nullptr || mOptions.screenshot.empty())
            return;
        const std::string& path = mOptions.screenshot;
        const std::size_t dot = path.rfind('.');
        const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
        const std::string extension = dot == std::string::npos ? ".png" : path.substr(dot);
        const std::string play = mOptions.plays.size() > 1 ? "-" + std::to_string(mPlayIndex) : "";
        SaveWindowScreenshot(*mShotWindow, stem + play + "-" + std::to_string(frame) + extension, "minigameshow");
    }

    void NextPlay() {
        if (++mPlayIndex >= mOptions.plays.size()) {
            ShutDownApplication();
            return;
        }
        StartPlay();
    }

    void Fail() {
        mFailed = true;
        ShutDownApplication();
    }

    void LoadDatabase() {
        mCache = std::make_unique<cImageCache>();
        gImageCache = mCache.get();
        RegisterCharacterTypes();
        RegisterMiniGameTypes();
        mData = std::make_unique<cGameData>(*mCache);
        gGameData = mData.get();
        mData->LoadCommon(0.0f, 1.0f);
        mData->LoadEpisode(0, true, 0.0f, 1.0f);
        for (const char* kind : {"cat", "panda"}) {
            auto proto = std::make_unique<cCustomerProto>();
            std::string upper = kind;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            proto->Load("DATA\\OBJECTS\\" + upper + "\\" + kind, 0.0f, 1.0f);
            mGuests.push_back(std::make_unique<ShownGuest>(proto.get()));
            mData->GetLevelProtos()[kind] = std::move(proto);
        }
        if (mOptions.tips) {
            gTutorial.LoadSteps(cTutorial::kFolder);
            if (!CreateProfile(u"Tips"))
                std::fprintf(stderr, "minigameshow: no player with tips on, so no tips\n");
        }
    }

    bool OpenGame(const std::string& game) {
        gRandomSeed = mOptions.seed;
        cGuest* cat = mGuests[0].get();
        cGuest* panda = mGuests[1].get();
        if (game == "menu")
            mDialog = new CDialogMenu("dlgMenu", 113, cat, panda, mScreen.get());
        else if (game == "money")
            mDialog = new CDialogMoney("dlgMoney", 118, nullptr, nullptr, mScreen.get());
        else if (game == "bento")
            mDialog = new CDialogBento("dlgBento", 131, cat, nullptr, mScreen.get(), mOptions.variant);
        else if (game == "blender")
            mDialog = new CDialogBlender("dlgBlender", 121, cat, nullptr, mScreen.get(), mOptions.variant);
        else if (game == "cookies")
            mDialog = new CDialogCookies("dlgCookies", 124, cat, nullptr, mScreen.get());
        else if (game == "fishtank")
            mDialog = new CDialogFishtank("dlgFishtank", 109, 5, 1, cat, nullptr, mScreen.get());
        else if (game == "origami" || game == "pelmen" || game == "carver")
            mDialog = new CDialogOrigami("dlgOrigami", 112, cat, nullptr, mScreen.get(),
                                         "mini_" + game + std::to_string(mOptions.variant));
        else if (game == "pan")
            mDialog = new CDialogPan("dlgPan", 122, cat, nullptr, mScreen.get());
        else if (game == "shashlik")
            mDialog = new CDialogShashlik("dlgShashlik", 126, cat, nullptr, mScreen.get());
        else if (game == "flowers")
            mDialog = new CDialogFlowers("dlgFlowers", 120, cat, nullptr, mScreen.get());
        else if (game == "icecream")
            mDialog = new CDialogIcecreem("dlgIcecreem", 125, cat, nullptr, mScreen.get());
        else if (game == "karaoke")
            mDialog = new CDialogKaraoke("dlgKaraoke", 110, cat, nullptr, mScreen.get());
        else if (game == "tea")
            mDialog = new CDialogTea("dlgTea", 111, cat, nullptr, mScreen.get());
        if (mDialog == nullptr)
            return false;
        if (!mDialog->IsPlayable()) {
            delete mDialog;
            mDialog = nullptr;
            return false;
        }
        mHost.dialog = &mDialog;
        mDialog->SetHost(&mHost);
        mDialog->Show(mScreen.get());
        if (auto* money = dynamic_cast<CDialogMoney*>(mDialog))
            money->SetCustomerSprites(dynamic_cast<const cCustomerProto*>(mGuests[0]->GetGuestKind()),
                                      dynamic_cast<const cCustomerProto*>(mGuests[1]->GetGuestKind()));
        return true;
    }

    // Messages carry client-area points: a layout point goes through the window's scaling.
    void Post(std::uint32_t message, std::uintptr_t buttons, FloatPoint at) {
        const IntPoint window =
            GetWidgetManager().WindowPointOf(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
        Services().Events().Post({message, buttons, Platform::MakePointParam(window.mX, window.mY)});
    }
    void Click(FloatPoint at) {
        Post(Platform::WM_MOUSEMOVE, 0, at);
        Post(Platform::WM_LBUTTONDOWN, Platform::MK_LBUTTON, at);
        Post(Platform::WM_LBUTTONUP, 0, at);
    }
    void PlayStep() {
        if (mDialog == nullptr || mDialog->IsFinished() || mDialog->FadeAlpha() < 255)
            return;
        if (const cTutorialStep* tip = gTutorial.ShownStep()) {
            PressNext(*tip);
            return;
        }
        if (const auto* karaoke = dynamic_cast<const CDialogKaraoke*>(mDialog))
            ReportWrongPick(*karaoke);
        const std::optional<MiniGameAutoPlayer::Move> move = mPlayer.Next(*mDialog);
        if (!move)
            return;
        if (move->click)
            Click(move->at);
        else
            Post(Platform::WM_MOUSEMOVE, 0, move->at);
    }
    // A tip holds its game until its Next button is clicked: one the player cannot reach leaves
    // the game waiting for good.
    void PressNext(const cTutorialStep& tip) {
        const cTutorialMessage& box = tip.mMessage;
        const bool onScreen = box.mButtonShown && box.mButtonX >= 0 && box.mButtonY >= 0 &&
                              box.mButtonX + box.mButtonWidth <= mWidth && box.mButtonY + box.mButtonHeight <= mHeight;
        if (!onScreen) {
            std::fprintf(stderr, "minigameshow: the tip \"%s\" has no Next button on the screen\n", tip.mName.c_str());
            Fail();
            return;
        }
        Click({static_cast<float>(box.mButtonX + box.mButtonWidth / 2),
               static_cast<float>(box.mButtonY + box.mButtonHeight / 2)});
    }
    // A wrong karaoke pick shows on the disc and the game goes on.
    void ReportWrongPick(const CDialogKaraoke& karaoke) {
        const std::int32_t picked = karaoke.GetPicked();
        if (picked != CDialogKaraoke::kNoSector && picked != karaoke.GetTarget() && picked != mReportedPick) {
            std::printf("wrong pick %d\n", picked);
            std::fflush(stdout);
            mReportedPick = picked;
        }
    }

    Options mOptions;
    std::unique_ptr<BackScreen> mScreen;
    std::unique_ptr<cImageCache> mCache;
    std::unique_ptr<cGameData> mData;
    std::vector<std::unique_ptr<ShownGuest>> mGuests;
    PrintingHost mHost;
    CDialogMini* mDialog = nullptr; // the application's once shown
    std::size_t mPlayIndex = 0;
    long mPlayStart = 0;
    MiniGameAutoPlayer mPlayer{0};
    std::int32_t mReportedPick = CDialogKaraoke::kNoSector;
    std::int32_t mAfterClose = 0;
    bool mFailed = false;
    Platform::Window* mShotWindow = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    if (Tools::HelpAsked(argc, argv))
        return Tools::PrintHelp(kHelp);
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Tools::UsageError(kHelp);
    if (!PointAtGameData(options->engineArguments, argv[0], "minigameshow"))
        return 1;
    InitSpanRoutineTable();
    if (options->headless)
        Platform::ParentDeath::EndWithParent();
    const std::unique_ptr<Platform::PlatformServices> services = OpenProgramServices(options->headless, "minigameshow");
    if (!services)
        return 1;
    AppEnvironment environment = ProgramEnvironment(*services, options->engineArguments, argv[0]);
    ShowApp app(std::move(environment), *options);
    app.SetShotWindow(&services->GetWindow());
    app.InitializeApplication();
    if (app.Failed())
        return 1;
    app.RunApplication();
    if (!options->screenshot.empty() &&
        !SaveWindowScreenshot(services->GetWindow(), options->screenshot, "minigameshow"))
        return 1;
    return app.Failed() ? 1 : 0;
}
