/*
 * Starts the front end of the game for a test in a temporary data folder, and offers helpers to
 * build a level, step the widgets and press objects in dialogs. The constructor writes the sample
 * data, makes that folder current and only then creates the application. Much of the state is
 * global (the application pointer, profiles, image cache, settings), so the destructor takes
 * things down in a fixed order and puts the current folder back. Input goes through the
 * WidgetManager, so a test's click takes the path of a real one.
 */
#include "FrontFixture.h"

#include <fstream>
#include <sstream>

#include "game/app/DialogIds.h"
#include "game/objects/DescriptionData.h"
#include "game/objects/IniReader.h"
#include "game/services/cImageCache.h"
#include "game/world/CharacterTypes.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cUpgradeList.h"
#include "support/FlatTga.h"
#include "support/RecordingImage.h"
#include "tools/datacompiler/SourceSet.h"

namespace Orvel::Test {

namespace {

// The constructor gives this id to SOUND_BTN_CLK, and ClickSounds counts the sound instances that
// carry it.
constexpr std::int32_t kClickSound = 7;
// Every dialog a test may leave open goes before the application (and the data it draws).
constexpr std::int32_t kDialogsToClose[] = {kDialogExit,    kDialogPlayer,    kDialogOptions,        kDialogName,
                                            kDialogDelete,  kDialogDublicate, kDialogGameMenu,       kDialogBuy,
                                            kDialogLevelUp, kDialogLoadLevel, kDialogLevelGoal,      kDialogGoals,
                                            kDialogTrophy,  kDialogScores,    kDialogClearScore,     kDialogCredits,
                                            kDialogEmpty,   kDialogLowRating, kDialogForceFullScreen};

// The sample data's description and texts, read once per test program.
const Data::SourceSet& SampleSources() {
    // A function's static is set up on the first call only, so a load error is reported in the
    // test that calls first, and later tests get the same set.
    static const Data::SourceSet sources = [] {
        Data::SourceSet set;
        std::string error;
        if (!set.Load(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata", error))
            ADD_FAILURE() << "sample data sources: " << error;
        return set;
    }();
    return sources;
}

} // namespace

FrontGameApp::FrontGameApp(AppEnvironment environment) : GameApp(std::move(environment)) {
    auto fake = std::make_unique<FakeSoundManager>();
    // The plain pointer is taken before ownership moves to mSoundManager. It lets tests read what
    // was played and is valid only as long as that manager.
    sound = fake.get();
    mSoundManager = std::move(fake);
}

void FrontGameApp::MakeFader() {
    mFader = std::make_unique<CFade>(*mScreens);
    mFader->SetBounds(0, 0, mWidth, mHeight);
    GetWidgetManager().AddChild(mFader.get());
}

std::size_t FrontGameApp::ClickSounds() const {
    std::size_t count = 0;
    for (const std::int32_t id : sound->instanceIds)
        count += id == kClickSound ? 1 : 0;
    return count;
}

// The starting folder is saved before anything changes it, so the destructor can return to it.
FrontFixture::FrontFixture() : mStart(std::filesystem::current_path()) {
    std::string error;
    EXPECT_TRUE(SampleSources().Write(mData.Path(), error)) << error;
    // Must come before the application is created, so that relative data paths lead into the
    // temporary folder.
    std::filesystem::current_path(mData.Path());
    gProfiles.Clear();
    app = std::make_unique<FrontGameApp>(Environment());
    EXPECT_TRUE(app->StartFailure().empty()) << app->StartFailure();
    SetGameApp(app.get());
    app->MakeFader();
    SOUND_BTN_CLK = kClickSound;
    // Fixed settings, so that a test does not depend on what an earlier one left in these globals.
    gFullScreen = 1;
    gCustomCursors = 1;
    gUse3D = 1;
    gShowHighScores = 0;
}

FrontFixture::~FrontFixture() {
    app->ProcessWidgetDeletions();
    app->DeleteScreens();
    for (const std::int32_t id : kDialogsToClose)
        (void)app->CloseDialogById(id);
    app->ProcessWidgetDeletions();
    mGame.reset();
    gGame = nullptr;
    mGameData.reset();
    if (mAppCache != nullptr) {
        gImageCache = mAppCache;
        mStandInCache.reset();
        ClearSceneObjectTypes();
        IniFileFreeCache();
    }
    app.reset();
    SetGameApp(nullptr);
    gProfiles.Clear();
    UnbindResourceIds();
    std::filesystem::current_path(mStart);
}

cGameData& FrontFixture::UseGameData() {
    if (!mGameData) {
        mGameData = std::make_unique<cGameData>(*gImageCache);
        gGameData = mGameData.get();
    }
    return *mGameData;
}

void FrontFixture::PrepareLevelFiles(std::int32_t episode, std::int32_t level, cImageCache::Loader pictures) {
    const std::filesystem::path files = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata" / "files";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(files)) {
        if (!entry.is_regular_file())
            continue;
        // Read as binary so the bytes are copied unchanged, line ends included.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        mData.Write(std::filesystem::relative(entry.path(), files).generic_string(), bytes.str());
    }
    RegisterWorldObjectTypes();
    RegisterCharacterTypes();
    mAppCache = gImageCache;
    // With no loader given, every picture is a blank 64 x 64 recording image, whatever its name.
    if (!pictures)
        pictures = [](const std::string&) { return std::make_unique<RecordingImage>(64, 64); };
    mStandInCache = std::make_unique<cImageCache>(std::move(pictures));
    gImageCache = mStandInCache.get();
    // A profile the test already has is kept, and only its episode, level and first-play flag are
    // changed.
    if (CurrentProfile() == nullptr) {
        EXPECT_TRUE(CreateProfile(u"Tester"));
    }
    CurrentProfile()->mEpisode = episode;
    CurrentProfile()->mLevel = level;
    CurrentProfile()->mFirstPlay = 0;
}

cGame& FrontFixture::BuildLevel(std::int32_t episode, std::int32_t level, cImageCache::Loader pictures) {
    PrepareLevelFiles(episode, level, std::move(pictures));
    cGameData& data = UseGameData();
    data.LoadCommon(0.0f, 0.0f);
    data.LoadEpisode(episode, true, 0.0f, 0.0f);
    mGame = std::make_unique<cGame>("mnGame");
    mGame->CreateSceneAndQueues();
    mGame->LoadLevelScene();
    // The level job reads the player's upgrades when it starts, before the thread runs.
    Orvel::ReadCurrentUpgradeLevels();
    EXPECT_TRUE(mGame->SetupLevel());
    mGame->MakeRunning();
    return *mGame;
}

std::string FrontFixture::Tga(std::uint16_t width, std::uint16_t height) {
    return Orvel::Test::FlatTga(width, height);
}

// Deletions run after each update, so a widget closed in one step is gone before the next.
void FrontFixture::Tick(int count) {
    for (int i = 0; i < count; ++i) {
        (void)app->GetWidgetManager().UpdateWidgets();
        app->ProcessWidgetDeletions();
    }
}

// Null when no dialog with this id is open, or when it is not a CBaseDialog.
CBaseDialog* FrontFixture::Dialog(std::int32_t id) const {
    return dynamic_cast<CBaseDialog*>(app->FindDialog(id));
}

sObj* FrontFixture::Object(std::int32_t dialogId, std::string_view name) const {
    const CBaseDialog* dialog = Dialog(dialogId);
    return dialog == nullptr ? nullptr : dialog->Find(name);
}

void FrontFixture::Press(std::string_view objectName) {
    // The top dialog is the last one the widget tree holds.
    CBaseDialog* top = nullptr;
    // Children are walked to the end and later dialogs replace earlier ones. With an Options
    // dialog and a Credits dialog after it, the press goes to Credits.
    for (Widget* child : app->GetWidgetManager().mChildren) {
        if (auto* dialog = dynamic_cast<CBaseDialog*>(child))
            top = dialog;
    }
    ASSERT_NE(top, nullptr);
    const sObj* object = top->Find(objectName);
    ASSERT_NE(object, nullptr) << objectName;
    // The press lands on the object's centre, with fractions cut off: 318.7 becomes 318.
    const auto x = static_cast<std::int32_t>(object->mCenter.x);
    const auto y = static_cast<std::int32_t>(object->mCenter.y);
    WidgetManager& manager = app->GetWidgetManager();
    // The pointer moves there first, so the manager knows what is under it before the button goes
    // down.
    manager.HandleMouseMove(x, y);
    (void)manager.HandleMouseDown(x, y, 1);
    (void)manager.HandleMouseUp(x, y, 1);
}

// Ticks for kFade updates after the press, so a fade the click starts can run. A failed check in
// Press leaves only Press, and the ticks still follow.
void FrontFixture::Click(std::string_view objectName) {
    Press(objectName);
    Tick(kFade);
}

// Sends characters only, with no key-down or key-up, so a handler waiting for keys sees nothing.
void FrontFixture::Type(std::u16string_view text) {
    for (const char16_t ch : text)
        (void)app->GetWidgetManager().HandleChar(ch);
}

} // namespace Orvel::Test
