/*
 * Runs the game from start to exit: it reads the data files and player files, makes the screens,
 * starts the loading jobs and chooses the music. A job is prepared on the main thread, runs in
 * RunLoadingThreadWork, and is taken over in OnLoadingFinished. Its results wait in mFirstLoad and
 * mGameData for the first load, or in the locked mBuiltScreen for a shop or level, so the loading
 * thread never puts a screen into the slots itself. Ordinary screen changes go through the fader.
 */
#include "game/app/GameApp.h"

#include <algorithm>
#include <cstdio>

#include "engine/common/AppDataFolder.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/BackgroundGroupLoad.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/CLoadingLevelDialog.h"
#include "game/app/CLoadingMenuGame.h"
#include "game/app/CMainMenu.h"
#include "game/app/CMapMenu.h"
#include "game/app/CShop.h"
#include "game/app/CSlide.h"
#include "game/app/DialogIds.h"
#include "game/app/FirstLoad.h"
#include "game/app/GameLevelDialogs.h"
#include "game/app/HighScores.h"
#include "game/app/LoadingProgress.h"
#include "game/app/cAdSplash.h"
#include "game/app/cIntroSplash.h"
#include "game/app/cTrophyProto.h"
#include "game/level/cGame.h"
#include "game/level/cTutorial.h"
#include "game/level/cTutorialImages.h"
#include "game/minigames/MiniGameTypes.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/GameRandom.h"
#include "game/objects/IniReader.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ParallelJobs.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjMain.h"
#include "game/services/CBaseDialog.h"
#include "game/services/CBaseMenu.h"
#include "game/services/CFade.h"
#include "game/services/DataRecords.h"
#include "game/services/GameGlobals.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"
#include "game/services/SoundBank.h"
#include "game/services/cImageCache.h"
#include "game/world/CharacterTypes.h"
#include "game/world/LoadingProgress.h"
#include "game/world/Profiles.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cGameData.h"
#include "game/world/cUpgradeList.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformServices.h"

namespace Orvel {

GameApp* gGameApp = nullptr;

void SetGameApp(GameApp* app) {
    // Both globals name the same object, so they are set and cleared together; the destructor
    // passes null.
    gGameApp = app;
    gGameHost = app;
}

namespace {

// The music tracks: the four episodes' and the menu's.
constexpr const char* kMusicFiles[] = {"data/sound/music1.ogg", "data/sound/music2.ogg", "data/sound/music3.ogg",
                                       "data/sound/music4.ogg", "data/sound/menu.ogg"};
constexpr std::int32_t kCursorKinds = 4;
// The emitter particles of the menu and the effects.
constexpr std::int32_t kParticlePool = 4000;
constexpr std::int32_t kEmitterPool = 300;
// A still level marks itself for two more updates (its marking falls on every second one).
constexpr std::int32_t kStillUpdatesBeforeRest = 2;

} // namespace

GameApp::GameApp(AppEnvironment environment) : OrvelAppBase(std::move(environment)) {
    mColorDepth = 32;
    BuildParticleSineTable();
    // A provisional seed from the clock; InitializeApplication passes it through the recording, so
    // a replay gets the recorded one.
    gRandomSeed = static_cast<std::int32_t>(Services().GetClock().TickCount());
    mImageCache = std::make_unique<cImageCache>();
    gImageCache = mImageCache.get();
    mFirstLoad = std::make_unique<FirstLoad>();
    // The object types are registered before BuildDescriptionData creates the first object tree.
    RegisterWorldObjectTypes();
    RegisterCharacterTypes();
    RegisterMiniGameTypes();
    cTrophyProto::RegisterType();
    // Font names of layouts are resource-id names; the fonts are bound before layouts are built.
    GetObjectServices().findFont = FindLayoutFont;
    BuildDescriptionData();
    mDebugKeysOn = false;
    mTest3DWanted = true;
    // A table that cannot be read is as fatal as the layouts; one that reads starts the game,
    // a text it lacks is blank.
    if (!LoadTextTable() && mStartFailure.empty())
        mStartFailure = "The game text file \"data\\data.txt\" is missing or damaged.";
    // Has to come before the screens and the projection matrix, which take mWidth and mHeight: the
    // "Main" layout may replace both.
    ApplyMainSettings();
    mScreens = std::make_unique<ScreenSlots>(
        GetWidgetManager(), mWidth, mHeight, [this](ScreenSlot slot) { return MakeScreen(slot); },
        [this](std::unique_ptr<Widget> screen) {
            // The screen's ownership passes to the deletion queue as a raw pointer, so nothing
            // here may use it afterwards.
            QueueWidgetDeletion(screen.release());
            RequestFreedMemoryRelease();
        },
        [this] { ShutDownApplication(); });
    mViewMatrix.SetIdentity();
    mWorldMatrix = mViewMatrix;
    mProjectionMatrix = mViewMatrix;
    mProjectionMatrix.SetOrtho(static_cast<float>(mWidth), static_cast<float>(mHeight), 0.0f, 1.0f);
    InitSpanRoutineTable();
}

GameApp::~GameApp() {
    DestroyObjects(mMainObjects);
    FreeDescriptionData();
    // The screens go first and the fader after them; the fader holds on to mScreens, and it must
    // leave the widget manager before it is freed.
    DeleteScreens();
    if (mFader) {
        GetWidgetManager().RemoveChild(mFader.get());
        mFader.reset();
    }
    FreeParticleTemplates();
    DestroySoundBank();
    if (sProfile* profile = CurrentProfile()) {
        // The mode the game ends in is the one kept. The profile is written only when that differs
        // from gFullScreen, and before the profiles' saving is shut down below.
        const std::uint8_t fullScreen = RecordOrReplayWindowed() ? 0 : 1;
        if (gFullScreen != fullScreen) {
            gFullScreen = fullScreen;
            profile->mFullScreen = fullScreen;
        }
    }
    if (!gProfiles.File().Path().empty())
        DestroyProfilesSaving();
    ClearDataRecords();
    IniFileFreeCache();
    if (mResourceManager)
        mResourceManager->UnloadGroup("");
    UnbindResourceIds();
    FreeResourceImages();
    {
        // mBuiltScreen is shared with the loading thread, so even this last reset takes the lock.
        // A screen that was built but never taken is destroyed here.
        const std::lock_guard lock(mBuiltScreenLock);
        mBuiltScreen.reset();
    }
    // The game data was built on a reference to the image cache, so it has to go before the cache
    // does.
    mGameData.reset();
    // Cleared only while it still points at this application's cache, so a pointer set by someone
    // else survives.
    if (gImageCache == mImageCache.get())
        gImageCache = nullptr;
    mImageCache.reset();
    RunExitActions();
    GetObjectServices().findFont = nullptr;
    if (gGameApp == this)
        SetGameApp(nullptr);
}

// ---- Construction and start -------------------------------------------------------------------

void GameApp::BuildDescriptionData() {
    // A failure here is only recorded in mStartFailure. The constructor goes on, and
    // InitializeApplication shows the message and exits.
    if (!LoadDataDescription()) {
        mStartFailure = "The game data file \"data\\data.dtm\" is missing or damaged.";
        return;
    }
    if (!CreateObjectTree("Main", mMainObjects) || mMainObjects.empty() ||
        dynamic_cast<sObjMain*>(mMainObjects.front().get()) == nullptr)
        mStartFailure = "The game data file \"data\\data.dtm\" has no layout \"Main\".";
}

void GameApp::ApplyMainSettings() {
    const auto* root = mMainObjects.empty() ? nullptr : dynamic_cast<const sObjMain*>(mMainObjects.front().get());
    if (root == nullptr)
        return;
    // Both sizes must be positive to count; otherwise the width and height stay as they were.
    if (root->mScreenWidth > 0 && root->mScreenHeight > 0) {
        mWidth = root->mScreenWidth;
        mHeight = root->mScreenHeight;
    }
    if (!root->mGameName.empty()) {
        mProductName = root->mGameName;
        mRegistry.SetKeyName(root->mGameName);
    }
    mProductVersion = root->mVersion;
    mWindowTitle = GetText("txtProductName") + u" " + GetText("txtProductVersion");
}

void GameApp::InitializeApplication() {
    // The constructor's recorded failure ends the start here, before any player file is read.
    if (!mStartFailure.empty()) {
        ShowFatalError(mStartFailure);
        RestoreDisplayAndExit(1);
        return;
    }
    OrvelAppBase::InitializeApplication();
    if (IsShuttingDown())
        return;
    // Set only after the base start has succeeded, so gGameApp stays null through a start that was
    // broken off. Screens test it before use.
    SetGameApp(this);
    // Replays see the seeds of the recording.
    gRandomSeed = static_cast<std::int32_t>(RecordOrReplaySeed(static_cast<std::uint32_t>(gRandomSeed.load())));
    // A replay takes the player files' contents from the demo and leaves the files alone.
    (void)LoadDataDat(PlayerFilePath("data.dat"), GetDemoSync());
    // The profile settings come before ChangeScreenMode because they fill the gFullScreen it
    // reads.
    ApplyProfileSettings(LoadProfiles(PlayerFilePath("profile.dat"), GetDemoSync()));
    ChangeScreenMode(gFullScreen == 0, gUse3D != 0, false);
    (void)LoadHighScores(PlayerFilePath("highscore.dat"), GetDemoSync());
    // The player learns at once that saved games were lost, and where their bytes are.
    if (const std::string damaged = DamagedPlayerFilesText(gProfiles, gHighScores); !damaged.empty())
        (void)ShowMessageBox(damaged, "Saved games", Platform::MB_OK | Platform::MB_ICONWARNING);
    SetRandomSeed(RecordOrReplaySeed(Services().GetClock().TickCount() * 12345u));

    // The fader needs the screen slots and joins the tree before any screen does, which is why
    // StartFirstScreen has to raise it.
    mFader = std::make_unique<CFade>(*mScreens);
    mFader->SetBounds(0, 0, mWidth, mHeight);
    GetWidgetManager().AddChild(mFader.get());

    // The steps depend on each other from left to right: the manifest names the groups, and the
    // fonts are bound from the loaded group. The first failure skips the rest.
    if (!mResourceManager->LoadManifestFile("data/data.xml") || !LoadLoadingGroup() ||
        !BindLoadingFonts(*mResourceManager)) {
        mShutdownRequestedByOtherThread = true;
        ReportResourceError(true);
        return;
    }
    StartFirstScreen();
}

void GameApp::OnWindowClassesReady() {
    OrvelAppBase::OnWindowClassesReady();
    // A second resource manager reads the "Loading" fonts on worker threads while the start goes
    // on; LoadLoadingGroup collects them. If the manifest cannot be read here, no early load
    // exists and the main manager does the whole job, meeting the same error itself.
    mEarlyFonts = std::make_unique<ResourceManager>(*this, *this, nullptr);
    if (mEarlyFonts->LoadManifestFile("data/data.xml"))
        mEarlyFontLoad = std::make_unique<BackgroundGroupLoad>(*mEarlyFonts, *this, Services().Events().Calls(),
                                                               "Loading", PictureWorkerCount());
}

bool GameApp::LoadLoadingGroup() {
    if (mEarlyFontLoad != nullptr) {
        // The workers must be done before the failure flag or the fonts are looked at, since until
        // then they may still be changing both.
        mEarlyFontLoad->WaitForWorkers();
        // A font that failed ahead fails the group as it would have here; its message is shown.
        if (mEarlyFonts->HasFailed()) {
            (void)mResourceManager->FailAs(*mEarlyFonts);
            EndEarlyFontLoad();
            return false;
        }
        (void)mResourceManager->TakeLoadedFonts(*mEarlyFonts, "Loading");
    }
    EndEarlyFontLoad();
    return mResourceManager->LoadGroup("Loading");
}

void GameApp::EndEarlyFontLoad() {
    // The load refers to the manager it fills, so it is destroyed first.
    mEarlyFontLoad.reset();
    mEarlyFonts.reset();
}

void GameApp::ShowFatalErrorWide(const std::u16string& text) {
    // An error raised on another thread leaves the early fonts alone; only the main thread ends
    // their load.
    if (Services().Events().Calls().OnMainThread())
        EndEarlyFontLoad();
    OrvelAppBase::ShowFatalErrorWide(text);
}

void GameApp::ApplyProfileSettings(bool loaded) {
    // A failed read and a missing current profile are treated alike: both take the defaults below.
    const sProfile* profile = loaded ? CurrentProfile() : nullptr;
    if (profile == nullptr) {
        gFullScreen = 1;
        gCustomCursors = 1;
        gUse3D = 1;
        SetMusicVolume(sProfile::kDefaultMusicVolume);
        SetSoundVolume(sProfile::kDefaultSoundVolume);
        return;
    }
    gCustomCursors = profile->mCustomCursors;
    gFullScreen = profile->mFullScreen;
    SetMusicVolume(profile->mMusicVolume);
    SetSoundVolume(profile->mSoundVolume);
}

void GameApp::StartFirstScreen() {
    ScreenSlot first = ScreenSlot::IntroSplash;
    // One existing picture from splash5 down to splash0 is enough to choose the advert splash.
    // With none, the game opens on the intro.
    for (std::int32_t n = 5; n >= 0; --n) {
        char path[260];
        std::snprintf(path, sizeof path, "fsdata\\splash%d.jpg", n);
        if (FileExists(path)) {
            first = ScreenSlot::AdSplash;
            break;
        }
    }
    // The fade is set up first, then the screen appears, with -1 because there is none to leave.
    // The new screen is added above the fader, so the fader is raised again to cover it.
    mFader->FadeIn(static_cast<std::int32_t>(first));
    mScreens->SwitchNow(static_cast<std::int32_t>(first), -1);
    GetWidgetManager().RaiseToTop(mFader.get());
}

std::unique_ptr<Widget> GameApp::MakeScreen(ScreenSlot slot) {
    switch (slot) {
        case ScreenSlot::Loading:
            return std::make_unique<CLoadingMenuGame>("mnLoadingGame");
        case ScreenSlot::MainMenu:
            return std::make_unique<CMainMenu>("mnMainMenu");
        case ScreenSlot::IntroSplash:
            return std::make_unique<cIntroSplash>("mnSplash");
        case ScreenSlot::AdSplash:
            return std::make_unique<cAdSplash>("mnSplash");
        case ScreenSlot::Slide:
            return std::make_unique<CSlide>("mnSlide");
        case ScreenSlot::Map:
            return std::make_unique<CMapMenu>("mnMap");
        default:
            // The level and the shop come from the loading thread; the map and the slide
            // scenes are screens of their own.
            Platform::Diagnostics::Log("screens: no screen for slot " + std::to_string(static_cast<int>(slot)));
            return nullptr;
    }
}

// ---- Loading ------------------------------------------------------------------------------------

void GameApp::OnLoadingFinished() {
    OrvelAppBase::OnLoadingFinished();
    // Once a shutdown is under way nothing is published, and the half-finished results stay where
    // the job left them until destruction.
    if (IsShuttingDown() || mShutdownRequestedByOtherThread)
        return;
    // A load's working buffers (pictures decoded before their colour tables) stay with the
    // heap: what they left free goes back to the system.
    RequestFreedMemoryRelease();
    // Shop and level jobs end inside this branch; what follows it runs for the first load alone.
    if (mLoadMode != kLoadFirst) {
        // Both texts belong to one job and are refilled by TakeBuiltScreen, so an old message
        // cannot appear for a new level.
        mLevelRefusal.clear();
        mLevelNotice.clear();
        const bool built = TakeBuiltScreen();
        CLoadingLevelDialog* dialog = mLevelLoadingDialog.load();
        // A level that cannot run leaves the player where the menus are, with the reason.
        if (mLoadMode == kLoadLevel && !mLevelRefusal.empty()) {
            Platform::Diagnostics::Log("level refused: " + mLevelRefusal);
            ShowMessageBox("This level cannot be played:\n" + mLevelRefusal, "Error", 0);
            if (dialog != nullptr)
                dialog->RedirectTo(static_cast<std::int32_t>(ScreenSlot::MainMenu));
        }
        // A level that runs, but otherwise than its files ask: once, before it starts.
        if (built && !mLevelNotice.empty())
            (void)ShowMessageBox(mLevelNotice, "Level data", Platform::MB_OK | Platform::MB_ICONWARNING);
        if (built)
            PlayEpisodeMusic();
        // The dialog goes away after a refusal too, but by then it has been redirected to the main
        // menu.
        if (dialog != nullptr)
            dialog->StartDisappear();
        return;
    }
    // What the first load built is the game's from now on.
    mFirstLoad->Publish();
    // Published together with the first load's parts. RunLevelLoad refuses to build a level while
    // this pointer is null.
    gGameData = mGameData.get();
    MemoryImage* cursor = GetResource("cust_cursor");
    SetGameCursorImage(cursor);
    SetCustomCursorsOn(gCustomCursors != 0);
    StartMenuMusic();
    // The focus handlers leave the volumes alone until the stage is 2.
    gStartupStage = 1;
}

void GameApp::RunLoadingThreadWork() {
    // The loaders report to the view of the job: the first load's bar or the loading dialog.
    SetLoadingProgressSink(mLoadMode.load() == kLoadFirst ? &SetFirstLoadBar : &SetLoadingProgress);
    switch (mLoadMode.load()) {
        case kLoadFirst:
            RunFirstLoad();
            break;
        case kLoadShop:
            RunShopLoad();
            break;
        case kLoadLevel:
            RunLevelLoad();
            break;
        default:
            // The shop and the level are built by their own screens' loaders.
            Platform::Diagnostics::Log("loading: no loader for job " + std::to_string(mLoadMode.load()));
            break;
    }
}

void GameApp::RunFirstLoad() {
    // Everything here is built for the main thread to publish when the load has finished.
    mFirstLoad->BuildUpgradeLists();
    SetFirstLoadBar(0.1f);
    PreloadResources(
        0.1f, 0.3f, [](float fraction) { SetFirstLoadBar(fraction); }, PictureWorkerCount());
    // Follows PreloadResources because the templates are made from pictures that must already be
    // loaded.
    mFirstLoad->BuildParticles(kParticlePool, kEmitterPool);
    LoadGameGroup();
    // LoadGameGroup returns early on a shutdown and raises the flag on a failure; either way the
    // database would be loaded for nothing.
    if (IsShuttingDown() || mShutdownRequestedByOtherThread)
        return;
    SetFirstLoadBar(0.5f);
    OpenMusicTracks();
    SetFirstLoadBar(0.55f);
    LoadGameDatabase();
    // The steps take the database's pictures before either is published.
    mFirstLoad->BuildTutorial(cTutorial::kFolder, cTutorialImages::FromGameData(mGameData.get()));
    SetFirstLoadBar(1.0f);
}

void GameApp::LoadGameDatabase() {
    mGameData = std::make_unique<cGameData>(*mImageCache);
    mGameData->SetPictureThreads(PictureWorkerCount());
    // The arguments are a start and a share of the bar: the common data covers 0.55 to 0.85, and
    // the episode takes the remaining 0.15 up to 1.0.
    mGameData->LoadCommon(0.55f, 0.3f);
    const sProfile* profile = CurrentProfile();
    // Episodes run from 0 to 3. A value outside is pulled to the nearest end, and without a
    // profile the first episode is loaded.
    mGameData->LoadEpisode(profile != nullptr ? std::clamp(profile->mEpisode, 0, 3) : 0, true, 0.85f, 0.15f);
    mGameData->LoadTasks();
    mGameData->SetGoalFont(FONT_TEXT);
}

void GameApp::PrepareJob(std::int32_t mode) {
    // Everything the job needs is fixed here, before its thread starts. The shop and the level are
    // built from mJobStart, so later changes to the profile do not reach a running job.
    mLoadMode = mode;
    mJobStart = cLevelStart::FromProfile(CurrentProfile());
    // The job reads the episode's upgrade list; the shop on screen may draw it meanwhile.
    ReadCurrentUpgradeLevels();
}

void GameApp::RunShopLoad() {
    auto shop = std::make_unique<CShop>("mnShop");
    shop->Build(mJobStart);
    KeepBuiltScreen(ScreenSlot::Shop, std::move(shop));
}

void GameApp::KeepBuiltScreen(ScreenSlot slot, std::unique_ptr<Widget> screen, std::string refusal) {
    // The loading thread's end of the handover: screen, slot and refusal are stored under one
    // lock, so TakeBuiltScreen cannot see a mixture of two jobs.
    const std::lock_guard lock(mBuiltScreenLock);
    mBuiltScreen = std::move(screen);
    mBuiltSlot = slot;
    mBuiltRefusal = std::move(refusal);
}

bool GameApp::TakeBuiltScreen() {
    std::unique_ptr<Widget> screen;
    ScreenSlot slot = ScreenSlot::Shop;
    std::string refusal;
    {
        // The lock covers only the moves. Destroying a refused level or putting a screen in its
        // slot happens after it is released. The move also empties mBuiltScreen, so a second call
        // finds nothing and returns false.
        const std::lock_guard lock(mBuiltScreenLock);
        screen = std::move(mBuiltScreen);
        slot = mBuiltSlot;
        refusal = std::move(mBuiltRefusal);
    }
    // Tested before the null check because a refusal may come without a screen, as when the game
    // data is not loaded; its reason would otherwise be lost.
    if (!refusal.empty()) {
        // A refused level goes here: its destruction ends the tutorial step and the level's state.
        mLevelRefusal = std::move(refusal);
        screen.reset();
        return false;
    }
    if (screen == nullptr)
        return false;
    // What the screen was built with is published only here, once the main thread holds it.
    if (auto* shop = dynamic_cast<CShop*>(screen.get()))
        shop->TakeOver();
    // The plain pointer is taken before the move below, after which screen is null. The slots own
    // the level from then on.
    auto* level = slot == ScreenSlot::Level ? dynamic_cast<cGame*>(screen.get()) : nullptr;
    mScreens->Put(slot, std::move(screen));
    if (level != nullptr) {
        level->MakeRunning();
        mLevelNotice = level->GetSetupNotice();
    }
    return true;
}

void GameApp::RunLevelLoad() {
    if (gGameData == nullptr) {
        KeepBuiltScreen(ScreenSlot::Level, nullptr, "the game data is not loaded");
        return;
    }
    auto level = std::make_unique<cGame>("mnGame", mJobStart);
    level->AdoptDialogs(std::make_unique<GameLevelDialogs>(*level));
    level->CreateSceneAndQueues();
    level->LoadLevelScene();
    // The refusal is copied out before the level is moved away on the next line. A level that
    // failed its setup is still handed over, so that TakeBuiltScreen destroys it on the main
    // thread.
    std::string refusal = level->SetupLevel() ? std::string() : level->GetSetupError();
    KeepBuiltScreen(ScreenSlot::Level, std::move(level), std::move(refusal));
}

void GameApp::LoadGameGroup() {
    mResourceManager->BeginGroupLoad("Game");
    // At least 1, so a group without sounds does not divide by zero. With 40 sounds, the tenth
    // step sets the bar to 0.3 + 0.2 * 10 / 40 = 0.35; the cap at 0.5 holds it there if there are
    // more steps than sounds.
    const std::int32_t total = std::max(mResourceManager->CountGroupSounds("Game"), 1);
    std::int32_t done = 0;
    while (mResourceManager->LoadGroupStep()) {
        mLoadingProgressDone = ++done;
        if (IsShuttingDown())
            return;
        SetFirstLoadBar(std::min(0.3f + 0.2f * static_cast<float>(done) / static_cast<float>(total), 0.5f));
    }
    // The sound ids can be read only from a loaded group, so a failed load skips BuildSounds.
    // Either failure is reported and then raises the flag that stops the rest of the first load.
    if (mResourceManager->HasFailed() || !mFirstLoad->BuildSounds(*mResourceManager, "data/sound/sound.ini")) {
        ReportResourceError(false);
        mShutdownRequestedByOtherThread = true;
    }
}

void GameApp::ShutDownApplication() {
    ReleaseFirstLoad();
    OrvelAppBase::ShutDownApplication();
}

void GameApp::StartLevelLoading() {
    // Preparation and flag resets come before the launch because the new thread reads the mode at
    // once. The shutdown flag is cleared as well: left set, it would make OnLoadingFinished ignore
    // the result.
    PrepareJob(kLoadLevel);
    ResetLoadingFlags();
    mShutdownRequestedByOtherThread = false;
    LaunchLoadingThread();
}

void GameApp::StartShopLoading() {
    PrepareJob(kLoadShop);
    ResetLoadingFlags();
    mShutdownRequestedByOtherThread = false;
    LaunchLoadingThread();
}

void GameApp::ReportResourceError(bool exit) {
    const std::string text = mResourceManager ? mResourceManager->GetErrorText() : std::string();
    // One fault, one message: a damaged font descriptor has shown its own.
    if (mResourceManager && mResourceManager->IsErrorShown())
        Platform::Diagnostics::Log("resources: " + text);
    else
        ShowFatalError(text.empty() ? "The game's resources could not be loaded." : text);
    // LoadGameGroup runs on the loading thread and passes false, leaving the exit to the shutdown
    // flag; the start on the main thread passes true and exits here.
    if (exit)
        RestoreDisplayAndExit(1);
}

std::filesystem::path GameApp::PlayerFilePath(const std::string& name) const {
    return std::filesystem::path(AppDataFolderPath()) / name;
}

// ---- Screens ------------------------------------------------------------------------------------

void GameApp::SwitchTo(std::int32_t newSlot, std::int32_t oldSlot) {
    // The faded way to change screens. Before the fader exists a request is dropped, while
    // SwitchScreenNow works without one.
    if (mFader)
        mFader->SwitchTo(newSlot, oldSlot);
}

void GameApp::SwitchScreenNow(std::int32_t newSlot, std::int32_t oldSlot) {
    mScreens->SwitchNow(newSlot, oldSlot);
    // A newly added screen would otherwise cover the fader.
    if (mFader)
        GetWidgetManager().RaiseToTop(mFader.get());
}

void GameApp::DeleteScreens() {
    mScreens->DeleteAll();
}

Widget* GameApp::GetScreen(ScreenSlot slot) const {
    return mScreens->Get(slot);
}

bool GameApp::IsFaderIdle() const {
    return !mFader || mFader->IsIdle();
}

// ---- Focus, music, cursor -----------------------------------------------------------------------

void GameApp::OnAppFocusLost() {
    gFocusLost = 1;
    // Only a level that is in play is paused; getting the focus back unpauses whatever level
    // exists.
    if (auto* level = dynamic_cast<CBaseMenu*>(GetScreen(ScreenSlot::Level)); level != nullptr && gLevelInPlay == 1)
        level->SetPaused(1);
    if (gStartupStage == 2) {
        SetSoundVolume(0.0);
        SetMusicVolume(0.0);
    }
}

void GameApp::OnAppFocusGained() {
    auto* level = dynamic_cast<CBaseMenu*>(GetScreen(ScreenSlot::Level));
    if (level != nullptr)
        level->SetPaused(0);
    if (gStartupStage == 2) {
        const sProfile* profile = CurrentProfile();
        // The volumes come back from the profile, not from what was playing before the loss, so
        // the profile must hold the player's current choice.
        SetSoundVolume(profile != nullptr ? profile->mSoundVolume : sProfile::kDefaultSoundVolume);
        SetMusicVolume(profile != nullptr ? profile->mMusicVolume : sProfile::kDefaultMusicVolume);
    }
    gFocusLost = 0;
    if (level != nullptr)
        gPauseDim = 1500;
}

// Without the focus the menus hold still at once; a level once its pause sign is fully shown.
bool GameApp::IsStillWithoutFocus() const {
    return gFocusLost != 0 && (GetScreen(ScreenSlot::Level) == nullptr || gPauseDim >= kPauseDimFull);
}

// With the focus, the level rests under the dialogs that only pause it (its menu, its goals) once
// it and they stand still; any other widget on the screen (another dialog, a fade) keeps it going.
bool GameApp::IsStillWithFocus() const {
    const Widget* level = GetScreen(ScreenSlot::Level);
    const auto* game = dynamic_cast<const cGame*>(level);
    // The level must have stood still for at least three updates, as a count of 2 still fails this
    // test. A running fade also keeps it going.
    if (game == nullptr || game->GetStillUpdates() <= kStillUpdatesBeforeRest || !IsFaderIdle())
        return false;
    bool paused = false;
    for (const Widget* child : mWidgetManager->mChildren) {
        if (child == level || !child->mVisible || child == mFader.get())
            continue;
        const auto* dialog = dynamic_cast<const CBaseDialog*>(child);
        const bool pauses =
            dialog != nullptr && (dialog->mDialogId == kDialogGameMenu || dialog->mDialogId == kDialogGoals);
        // One visible widget that is not a pausing dialog, or a pausing dialog still in motion, is
        // enough to keep the level running.
        if (!pauses || !dialog->StandsStill())
            return false;
        paused = true;
    }
    // Stays false when no dialog was found, so a level that merely happens to be still does not
    // rest.
    return paused;
}

std::int32_t GameApp::GetCommandSoundId() const {
    // The sound ids are published with the first load, so until loading has finished commands get
    // -1.
    return IsLoadingFinished() ? SOUND_BTN_CLK : -1;
}

void GameApp::OpenMusicTracks() {
    mOpenedMusic.clear();
    // The position in mOpenedMusic is the track id, which StartMenuMusic relies on. The files are
    // only opened here, on the loading thread; the music interface adopts them later.
    if (const MusicInterface* music = GetMusicInterface(); music != nullptr)
        for (std::int32_t id = 0; id <= kMenuTrack; ++id)
            mOpenedMusic.push_back(music->OpenMusic(kMusicFiles[id]));
}

void GameApp::StartMenuMusic() {
    MusicInterface* music = GetMusicInterface();
    if (music == nullptr)
        return;
    // The tracks the first load opened, known by their ids from now on.
    for (std::size_t id = 0; id < mOpenedMusic.size(); ++id) {
        // Copied before the entry is moved away, since the log line below still needs the name.
        const std::string name = mOpenedMusic[id].fileName;
        // A failed track is logged only when there is a sound output, so a machine without one
        // does not report every track.
        if (!music->AdoptMusic(static_cast<std::int32_t>(id), std::move(mOpenedMusic[id])) && music->HasOutput())
            Platform::Diagnostics::Log("music: cannot load " + name);
    }
    mOpenedMusic.clear();
    music->FadeIn(kMenuTrack, 0, 0.02, false);
    mCurrentMusic = kMenuTrack;
}

void GameApp::PlayEpisodeMusic() {
    std::int32_t track = gMusicOverride;
    // An override of -1 means none, and the episode's number serves as the track id, limited to 0
    // to 3.
    if (track == -1) {
        const sProfile* profile = CurrentProfile();
        track = profile != nullptr ? std::clamp(profile->mEpisode, 0, 3) : 0;
    }
    // A track already playing goes on without a restart, for instance from one level to the next
    // of the same episode.
    if (track == mCurrentMusic)
        return;
    MusicInterface* music = GetMusicInterface();
    if (music != nullptr) {
        if (mCurrentMusic >= 0)
            music->FadeOut(mCurrentMusic, true, 0.01);
        music->FadeIn(track, 0, 0.01, false);
    }
    // Noted even without a music interface, so later calls compare against the same state either
    // way.
    mCurrentMusic = track;
}

void GameApp::PlayMenuMusic() {
    if (mCurrentMusic == kMenuTrack)
        return;
    MusicInterface* music = GetMusicInterface();
    if (music != nullptr) {
        if (mCurrentMusic >= 0)
            music->FadeOut(mCurrentMusic, true, 0.01);
        music->FadeIn(kMenuTrack, 0, 0.01, false);
    }
    mCurrentMusic = kMenuTrack;
}

void GameApp::SetGameCursorImage(MemoryImage* image) {
    // Every cursor kind gets the same picture, and the display, if there is one, gets it too.
    for (std::int32_t kind = 0; kind < kCursorKinds; ++kind)
        SetCursorImage(kind, image);
    if (DDInterface* display = GetDisplay())
        (void)display->SetCursorImage(image);
}

void GameApp::RunExitActions() {
    if (FileExists("play.url"))
        (void)OpenUrlInBrowser("play.url", false);
    if (FileExists("fscommand\\brelo.exe"))
        Platform::Diagnostics::Log("exit: fscommand\\brelo.exe is a Windows program and is not started");
}

// ---- Helpers of the screens ---------------------------------------------------------------------

bool ShowEpisodeSlideOnce(std::int32_t slotToLeave) {
    sProfile* profile = CurrentProfile();
    if (profile == nullptr || gGameApp == nullptr)
        return false;
    const std::int32_t episode = profile->mEpisode;
    // Also guards the index into mSlideShown below.
    if (episode < 0 || episode >= sProfile::kEpisodes)
        return false;
    // The first episode's story waits for its second level: the first one is the tutorial.
    const std::int32_t firstLevel = episode == 0 ? 1 : 0;
    // Episode 0 shows its slide when mLevel is 1, episode 2 when mLevel is 0. At other levels, or
    // once shown, the answer is false and the caller is left to choose the next screen.
    if (profile->mLevel != firstLevel || profile->mSlideShown[static_cast<std::size_t>(episode)] != 0)
        return false;
    // Set before the switch because the slide reads it as soon as it is constructed.
    gSlideScene = episode;
    gGameApp->SwitchTo(static_cast<std::int32_t>(ScreenSlot::Slide), slotToLeave);
    // Marked when the slide is requested, not when it ends, so a skipped slide counts as shown.
    profile->mSlideShown[static_cast<std::size_t>(episode)] = 1;
    return true;
}

} // namespace Orvel
