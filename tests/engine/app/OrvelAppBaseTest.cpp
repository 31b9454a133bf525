/*
 * Drives the application base from its start to its shutdown on a headless platform, through
 * command line, settings, volumes, screen modes and recorded values. The tests prepare an
 * application with options, stored settings or scripted display results, run the part in question
 * and read what the fake sound, music, display, window and message boxes noted. Stored settings
 * and options have to be in place before InitializeApplication, which reads them. A fatal start
 * arrives as an ExitCalled exception, so the test outlives it and can check the exit code.
 */
#include "engine/app/OrvelAppBase.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/common/AppDataFolder.h"
#include "engine/common/Buffer.h"
#include "engine/common/StringHelpers.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "support/FakeDemoSync.h"
#include "support/TestApp.h"
#include "support/WaitUntil.h"

namespace Orvel::Test {
namespace {

using namespace Platform;

using AppStartupTest = AppFixture;

TEST_F(AppStartupTest, InitialisationRunsItsStepsInOrder) {
    auto app = MakeApp();
    // The registry has no key name here, so loading the settings during the start does not replace
    // this value.
    app->mMusicVolume = 0.5;
    app->InitializeApplication();
    // The settings are loaded before the display is set up, and the sound is made after it, so the
    // screen mode and the volumes are known when each is needed.
    const std::vector<std::string> expected = {
        "InitBegin",        "LoadRegistrySettings", "WindowClassesReady", "BeforeDisplayInit",
        "AfterDisplayInit", "MakeSoundManager",     "MakeMusicInterface", "InitDone"};
    EXPECT_EQ(app->hooks, expected);
    EXPECT_TRUE(Window().IsOpen());
    EXPECT_EQ(Window().Bounds().width, 640);
    EXPECT_EQ(app->keptFolder, (mFolder.Path() / "bin").string()) << "the program's folder";
    EXPECT_EQ(AppDataFolderPath(), (mFolder.Path() / "data" / "OrvelTest").string() + "/");
    // The volumes are applied once the sound exists.
    EXPECT_EQ(app->sound->sfxVolumes.back(), 0.85);
    EXPECT_EQ(app->music->masterVolumes.back(), 0.5);
    const Rect logical = app->GetLogicalScreenRect();
    EXPECT_EQ(logical.mWidth, 640);
    EXPECT_EQ(logical.mHeight, 480);
    EXPECT_EQ(logical.mX, 0);
}

// Without ORVEL_DIAGNOSTICS_LOG the run's log sits in its data folder; when the application
// goes, the log goes back where it was, never into a folder that may be gone.
TEST_F(AppStartupTest, DiagnosticsLogFollowsTheRunAndIsGivenBack) {
    const char* const fromEnvironment = std::getenv("ORVEL_DIAGNOSTICS_LOG");
    // The text is copied because unsetenv may invalidate what getenv returned. The pointer itself
    // serves later only to tell a variable that was set from one that was not.
    const std::string savedVariable = fromEnvironment != nullptr ? fromEnvironment : "";
    ::unsetenv("ORVEL_DIAGNOSTICS_LOG");
    const std::filesystem::path before = Diagnostics::GetLogFile();
    {
        auto app = MakeApp();
        app->InitializeApplication();
        EXPECT_EQ(Diagnostics::GetLogFile(), mFolder.Path() / "data" / "OrvelTest" / "diagnostics.log");
    }
    EXPECT_EQ(Diagnostics::GetLogFile(), before);
    // A variable that was not set before stays unset instead of coming back empty.
    if (fromEnvironment != nullptr)
        ::setenv("ORVEL_DIAGNOSTICS_LOG", savedVariable.c_str(), 1);
}

TEST_F(AppStartupTest, ImagesMadeWithoutOwnerBelongToTheApplicationWhileItLives) {
    {
        auto app = MakeApp();
        EXPECT_EQ(gAppBase, app.get());
        // Declared after app, so the image is destroyed first, while the application it is
        // registered with still lives.
        const MemoryImage image;
        EXPECT_EQ(image.mOwnerApp, static_cast<ImageHost*>(app.get()));
        EXPECT_TRUE(app->IsRegistered(&image));
    }
    EXPECT_EQ(gAppBase, nullptr);
    EXPECT_EQ(ImageHost::GetProcessHost(), nullptr);
}

TEST_F(AppStartupTest, CommandLineOptionsSetModesAndFolders) {
    // The quotes enclose the whole option, so the space in the folder name does not split it in
    // two.
    auto app = MakeApp("-screensaver \"-changedir=/srv/my cafe\" -demofile=run.dmo");
    app->InitializeApplication();
    EXPECT_TRUE(app->IsScreenSaverMode());
    EXPECT_EQ(app->keptFolder, "/srv/my cafe");
    // A bare file name lands in the data folder, not in the folder that -changedir names.
    EXPECT_EQ(app->GetDemoFileName(), AppDataFolderPath() + "run.dmo");
    EXPECT_EQ(app->GetCursorKind(), 11) << "no cursor in screen-saver mode";
}

TEST_F(AppStartupTest, RecordOptionUsesTheDefaultDemoFileInTheDataFolder) {
    auto app = MakeApp("-record");
    auto demo = std::make_unique<FakeDemoSync>();
    // The application takes ownership in the next line, so the raw pointer is fetched first; it
    // may be used only as long as app lives.
    FakeDemoSync* sync = demo.get();
    // Given before the start, which then switches this object to recording instead of one of its
    // own.
    app->SetDemoSync(std::move(demo));
    app->InitializeApplication();
    EXPECT_TRUE(sync->recording);
    EXPECT_FALSE(sync->playing);
    EXPECT_EQ(app->GetDemoFileName(), AppDataFolderPath() + "orvelapp.dmo");
}

TEST_F(AppStartupTest, UnknownOptionIsFatalWithAFailingExitCode) {
    // Options are case-sensitive, so -PLAY is not -play. The message leaves out the value:
    // -fullscreen=1 is reported as -fullscreen.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"-PLAY", u"Invalid command line parameter: -PLAY"},
        {"-fullscreen=1", u"Invalid command line parameter: -fullscreen"},
    };
    for (const auto& [option, message] : cases) {
        auto app = MakeApp(option);
        try {
            app->InitializeApplication();
            ADD_FAILURE() << option << " was accepted";
        } catch (const ExitCalled& exit) {
            EXPECT_EQ(exit.code, OrvelAppBase::kFatalErrorExitCode);
            EXPECT_NE(exit.code, 0);
        }
        ASSERT_FALSE(Boxes().Log().empty());
        EXPECT_EQ(Boxes().Log().back().title, u"FATAL ERROR");
        EXPECT_EQ(Boxes().Log().back().text, message);
        EXPECT_FALSE(Window().IsOpen()) << "no window before the command line is read";
    }
}

TEST_F(AppStartupTest, SecondInstanceNotifiesTheFirstAndEnds) {
    auto first = MakeApp();
    first->InitializeApplication();
    // Only the difference is checked later, so raises during the start do not matter.
    const int raisedBefore = Window().RaiseCount();

    // The second instance gets services of its own and with them its own window, which can then be
    // checked apart from the first one's. The rest of the environment is copied from the fixture.
    auto services = Platform::PlatformServices::CreateHeadless();
    AppEnvironment environment = Environment();
    environment.services = services.get();
    TestApp second(std::move(environment));
    // Built by hand rather than by MakeApp, so the product name has to be set here too.
    second.mProductName = "OrvelTest";
    testing::internal::CaptureStderr();
    try {
        second.InitializeApplication();
        ADD_FAILURE() << "the second instance started";
    } catch (const ExitCalled& exit) {
        // Giving way to a running instance is no failure, so the code is 0 and not the fatal one.
        EXPECT_EQ(exit.code, 0);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("OrvelTest is already running; it was asked to come to the front.\n"), std::string::npos)
        << said;
    EXPECT_FALSE(services->GetWindow().IsOpen()) << "ended before any window of its own";

    // The notification reaches the first instance's loop and brings it to the front.
    EXPECT_TRUE(WaitUntil([&] {
        // The notification is handled inside the loop and may not have arrived at the first step,
        // so steps are repeated until the count changes or the wait gives up.
        first->RunLoopStep(nullptr);
        return Window().RaiseCount() != raisedBefore;
    }));
    EXPECT_EQ(Window().RaiseCount(), raisedBefore + 1);
}

TEST_F(AppStartupTest, ShutdownTwiceDoesTheWorkOnce) {
    auto app = MakeApp();
    app->InitializeApplication();
    app->ShutDownApplication();
    app->ShutDownApplication();
    EXPECT_EQ(std::count(app->hooks.begin(), app->hooks.end(), "ShutdownStart"), 1);
    EXPECT_EQ(app->music->stopAllCalls, 1);
    EXPECT_TRUE(app->IsShuttingDown());
}

// ---- Settings ----------------------------------------------------------------------------------

class AppSettingsTest : public AppFixture {
protected:
    // Loading and saving do nothing without a key name, so it is set here. The application is not
    // initialised yet, which lets a test call either one by itself.
    std::unique_ptr<TestApp> MakeKeyedApp() {
        auto app = MakeApp();
        app->GetRegistry().SetKeyName("OrvelTest");
        return app;
    }
};

TEST_F(AppSettingsTest, LoadReadsEveryValue) {
    auto app = MakeKeyedApp();
    RegistryAccess& registry = app->GetRegistry();
    // Volumes are stored as whole percent: 40 is read as 0.40.
    ASSERT_TRUE(registry.WriteNumber("MusicVolume", 40));
    ASSERT_TRUE(registry.WriteNumber("SfxVolume", 85));
    ASSERT_TRUE(registry.WriteNumber("Muted", 1));
    ASSERT_TRUE(registry.WriteNumber("ScreenMode", 7));
    // A negative coordinate is a valid stored position and must not be taken for a missing one.
    ASSERT_TRUE(registry.WriteNumber("PreferredX", -20));
    ASSERT_TRUE(registry.WriteNumber("WaitForVSync", 1));
    ASSERT_TRUE(registry.WriteNumber("InProgress", 1));
    ASSERT_TRUE(registry.WriteText("PreferredY", "12")); // not a number: ignored
    app->LoadRegistrySettings();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.40);
    EXPECT_DOUBLE_EQ(app->mSoundVolume, 0.85);
    // A stored mute comes back as one mute on the counter.
    EXPECT_EQ(app->GetMuteCount(), 1);
    EXPECT_FALSE(app->IsWindowedWish()) << "any ScreenMode but 0 is full screen";
    EXPECT_EQ(app->mPreferredX, -20);
    // The default of -1 stays, because the stored text was ignored.
    EXPECT_EQ(app->mPreferredY, -1);
    EXPECT_TRUE(app->mWaitForVSync);
    EXPECT_FALSE(app->mLastRunEndedCleanly) << "the last run did not end in order";
}

// The start marks the run as in progress until it ends in order.
TEST_F(AppSettingsTest, TheStartMarksTheRunInProgress) {
    auto app = MakeKeyedApp();
    app->InitializeApplication();
    std::int32_t inProgress = 0;
    ASSERT_TRUE(app->GetRegistry().ReadNumber("InProgress", inProgress));
    EXPECT_EQ(inProgress, 1);
    // Saving also ends the run in the settings: it writes the mark back to 0.
    app->SaveRegistrySettings();
    ASSERT_TRUE(app->GetRegistry().ReadNumber("InProgress", inProgress));
    EXPECT_EQ(inProgress, 0);
}

// A settings file that cannot be saved is told to the player once, with the file and the reason,
// as the player files are (it was only logged); the run goes on.
TEST_F(AppSettingsTest, SettingsThatCannotBeSavedAreToldOnce) {
    auto app = MakeKeyedApp();
    app->LoadRegistrySettings();
    const std::filesystem::path file = mFolder.Path() / "config" / "OrvelTest" / RegistryAccess::kFileName;
    // A save first removes a leftover temporary file. A folder of that name with another inside
    // makes this step fail, whatever rights the test runs with.
    std::filesystem::create_directories(file.string() + ".tmp/inside");
    app->SaveRegistrySettings();
    // Fails for the same reason as the first save but must not bring a second box.
    app->SaveRegistrySettings();
    const auto shown = Boxes().Log();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"Saving failed");
    const std::string text = NarrowString(shown[0].text);
    EXPECT_EQ(text, OrvelAppBase::SettingsNotSavedText(file, "remove the old " + file.string() +
                                                                 ".tmp: " + std::strerror(EISDIR)));
    // Checked apart from the helper's text above, which would otherwise only confirm its own
    // wording.
    EXPECT_NE(text.find("\"settings.reg\" in " + file.parent_path().string()), std::string::npos) << text;
}

TEST_F(AppSettingsTest, ValuesOutOfRangeAreHeldToTheirRange) {
    // One stored number serves as volume and mute alike. Volumes are held to 0 to 100 percent and
    // the mute to 0 or 1, so 200 gives 1.0 and 1, -5 gives 0.0 and 0, and 7 gives 0.07 and 1.
    const struct {
        std::int32_t stored;
        double volume;
        std::int32_t muteCount;
    } cases[] = {{200, 1.0, 1}, {-5, 0.0, 0}, {100, 1.0, 1}, {0, 0.0, 0}, {7, 0.07, 1}};
    for (const auto& c : cases) {
        auto app = MakeKeyedApp();
        RegistryAccess& registry = app->GetRegistry();
        ASSERT_TRUE(registry.WriteNumber("MusicVolume", c.stored));
        ASSERT_TRUE(registry.WriteNumber("SfxVolume", c.stored));
        ASSERT_TRUE(registry.WriteNumber("Muted", c.stored));
        app->LoadRegistrySettings();
        EXPECT_DOUBLE_EQ(app->mMusicVolume, c.volume) << c.stored;
        EXPECT_DOUBLE_EQ(app->mSoundVolume, c.volume) << c.stored;
        EXPECT_EQ(app->GetMuteCount(), c.muteCount) << c.stored;
    }
}

TEST_F(AppSettingsTest, SaveKeepsPercentTheUsersMuteAndEndsTheRun) {
    auto app = MakeKeyedApp();
    // Saved as 85: the fraction of a percent is cut off, where rounding would give 86.
    app->mMusicVolume = 0.856;
    app->mSoundVolume = 0.3;
    // The argument marks the mute as automatic, which is why Muted is expected as 0 although a
    // mute is on.
    app->PushMute(true);
    app->SaveRegistrySettings();
    RegistryAccess& registry = app->GetRegistry();
    const std::pair<const char*, std::int32_t> expected[] = {
        {"MusicVolume", 85}, {"SfxVolume", 30},    {"Muted", 0},      {"ScreenMode", 0},   {"PreferredX", -1},
        {"PreferredY", -1},  {"CustomCursors", 0}, {"InProgress", 0}, {"WaitForVSync", 0},
    };
    for (const auto& [name, value] : expected) {
        // None of the rows expects this value, so a read that stores nothing cannot pass for a
        // match.
        std::int32_t stored = -99;
        EXPECT_TRUE(registry.ReadNumber(name, stored)) << name;
        EXPECT_EQ(stored, value) << name;
    }
    // A mute of the user's own is kept; the automatic ones are not.
    app->PushMute(false);
    // Two mutes are on and one of them is automatic; the one left over is the user's and is stored
    // as 1.
    app->SaveRegistrySettings();
    std::int32_t muted = 0;
    ASSERT_TRUE(registry.ReadNumber("Muted", muted));
    EXPECT_EQ(muted, 1);
    // The second save has overwritten the values in place: no name is doubled and the order is
    // unchanged.
    EXPECT_EQ(registry.Store()->ValueNames(""),
              (std::vector<std::string>{"MusicVolume", "SfxVolume", "Muted", "ScreenMode", "PreferredX", "PreferredY",
                                        "CustomCursors", "InProgress", "WaitForVSync"}));
}

TEST_F(AppSettingsTest, EmptyKeyNameChangesAndWritesNothing) {
    auto app = MakeApp();
    app->LoadRegistrySettings();
    app->SaveRegistrySettings();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.85);
    // Not even the folder for the settings is made.
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "config"));
}

TEST_F(AppSettingsTest, LocalisedRegistryKeyReplacesTheKeyName) {
    auto app = MakeKeyedApp();
    // The trailing backslash is dropped during loading: the key name becomes Other, which is also
    // the folder the settings file goes to.
    app->SetLocalizedString("RegistryKey", u"Other\\");
    app->LoadRegistrySettings();
    EXPECT_EQ(app->GetRegistry().KeyName(), "Other");
    app->SaveRegistrySettings();
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() / "config" / "Other" / RegistryAccess::kFileName));
}

// ---- Volumes and mute --------------------------------------------------------------------------

class AppVolumeTest : public AppFixture {
protected:
    // The start runs here because the sound and music objects that the tests look at are made by
    // it.
    void SetUp() override {
        mApp = MakeApp();
        mApp->InitializeApplication();
    }
    std::unique_ptr<TestApp> mApp;
};

TEST_F(AppVolumeTest, MuteCountersKeepTheVolumesAndApplyZero) {
    // The counter covers both kinds of mute, and the flag tells the automatic ones apart. After
    // two pushes and one automatic pop, one mute is left and none of it is automatic.
    mApp->PushMute(true);
    mApp->PushMute(false);
    mApp->PopMute(true);
    EXPECT_TRUE(mApp->IsMuteOn());
    EXPECT_EQ(mApp->GetAutoMuteCount(), 0);
    mApp->SetMusicVolume(0.5);
    EXPECT_EQ(mApp->music->masterVolumes.back(), 0.0) << "silent while muted";
    EXPECT_EQ(mApp->GetMusicVolume(), 0.5);
    // The last mute goes, so the 0.5 set while muted reaches the music only now.
    mApp->PopMute(false);
    EXPECT_EQ(mApp->music->masterVolumes.back(), 0.5);
    EXPECT_EQ(mApp->sound->sfxVolumes.back(), 0.85);
    mApp->PopMute(false); // below 0: ignored
    EXPECT_EQ(mApp->GetMuteCount(), 0);
}

TEST_F(AppVolumeTest, MixerVolumeLeavesTheStoredEffectsVolume) {
    mApp->SetSoundVolume(0.4);
    // The two volumes are held apart. If this one replaced the effects volume, the next save would
    // store 90 instead of 40.
    mApp->SetMixerVolume(0.9);
    EXPECT_EQ(mApp->sound->mixerVolumes.back(), 0.9);
    EXPECT_EQ(mApp->GetMixerVolume(), 0.9);
    EXPECT_EQ(mApp->GetSoundVolume(), 0.4) << "the next save must keep the user's effects volume";
}

TEST_F(AppVolumeTest, DemoSoundKeyTwiceRestoresTheVolumes) {
    mApp->SetMusicVolume(0.6);
    mApp->SetSoundVolume(0.7);
    // The first call remembers both volumes and sets them to 0, the second puts them back. The two
    // values differ, so a mix-up between music and effects would show.
    mApp->ToggleDemoSound();
    EXPECT_EQ(mApp->GetMusicVolume(), 0.0);
    EXPECT_EQ(mApp->GetSoundVolume(), 0.0);
    mApp->ToggleDemoSound();
    EXPECT_EQ(mApp->GetMusicVolume(), 0.6);
    EXPECT_EQ(mApp->GetSoundVolume(), 0.7);
}

TEST_F(AppVolumeTest, EffectsPlayOnceWithAutoRelease) {
    mApp->PlaySoundPanned(3, -500);
    mApp->PlaySoundById(4);
    mApp->PlaySoundById(999); // no instance: nothing, silently
    // Three calls leave two instances, since the unknown id adds none. The size is asserted
    // because the next line reads the first instance.
    ASSERT_EQ(mApp->sound->instances.size(), 2u);
    EXPECT_EQ(mApp->sound->instances[0]->pan, -500);
    for (const auto& instance : mApp->sound->instances) {
        EXPECT_TRUE(instance->played);
        EXPECT_FALSE(instance->looping);
        // The calls above keep no handle on the instances, so auto release is what gives them
        // back.
        EXPECT_TRUE(instance->autoRelease);
    }
}

// ---- Screen modes --------------------------------------------------------------------------------

using AppScreenModeTest = AppFixture;

TEST_F(AppScreenModeTest, InvalidColourDepthInAWindowGoesFullScreenForGood) {
    auto app = MakeApp();
    // The scripted result meets the first attempt, in a window. The next attempt, in full screen,
    // finds the script used up and succeeds.
    app->display.results = {OrvelAppBase::kResultInvalidColorDepth};
    app->InitializeApplication();
    EXPECT_FALSE(app->IsWindowed());
    EXPECT_TRUE(app->IsWindowedImpossible());
    EXPECT_FALSE(Window().IsWindowed());
    // Alt+Enter stays without effect afterwards.
    app->SetWindowed(true);
    EXPECT_FALSE(app->IsWindowed());
}

TEST_F(AppScreenModeTest, RefusedFullScreenComesUpWindowed) {
    for (const std::int32_t result : {OrvelAppBase::kResultExclusiveFail, OrvelAppBase::kResultDisplayChangeFail}) {
        auto app = MakeApp();
        app->GetRegistry().SetKeyName("OrvelTest");
        // Asks for full screen, so the scripted refusal meets that mode and the second attempt, in
        // a window, succeeds. This is the mirror image of the test above.
        ASSERT_TRUE(app->GetRegistry().WriteNumber("ScreenMode", 1));
        app->display.results = {result};
        app->InitializeApplication();
        EXPECT_TRUE(app->IsWindowed());
        EXPECT_TRUE(app->IsFullScreenImpossible());
        app.reset();
    }
}

TEST_F(AppScreenModeTest, FatalDisplayFailuresEndWithCodeOne) {
    struct Case {
        std::deque<std::int32_t> results;
        bool fullScreenFirst;
        const char16_t* message;
    };
    // The second case fails in both modes: full screen is refused, then the window fails over the
    // colour depth. With no mode left to fall back on the start is fatal, whereas the same colour
    // depth result on a first attempt in a window leads to full screen.
    const Case cases[] = {
        {{OrvelAppBase::kResultFail}, false, u"Failed to initialize DirectDraw: RESULT_FAIL scripted failure"},
        {{OrvelAppBase::kResultExclusiveFail, OrvelAppBase::kResultInvalidColorDepth},
         true,
         u"Please set your desktop color depth to 16 bit."},
    };
    for (const Case& c : cases) {
        auto app = MakeApp();
        app->GetRegistry().SetKeyName("OrvelTest");
        ASSERT_TRUE(app->GetRegistry().WriteNumber("ScreenMode", c.fullScreenFirst ? 1 : 0));
        app->display.results = c.results;
        try {
            app->InitializeApplication();
            ADD_FAILURE() << "the start-up went on";
        } catch (const ExitCalled& exit) {
            EXPECT_EQ(exit.code, 1);
        }
        ASSERT_FALSE(Boxes().Log().empty());
        EXPECT_EQ(Boxes().Log().back().title, u"FATAL ERROR");
        // Only the first 40 characters are compared, so the end of a message may vary without
        // failing the test.
        EXPECT_TRUE(Boxes().Log().back().text.starts_with(std::u16string(c.message).substr(0, 40)));
    }
}

TEST_F(AppScreenModeTest, Direct3DFailureSwitches3DOff) {
    auto app = MakeApp();
    app->InitializeApplication();
    // Scripted after the start, so the failure meets the mode change below and not the first
    // set-up of the display.
    app->display.results = {OrvelAppBase::kResult3DFail};
    app->ChangeScreenMode(true, true, false);
    EXPECT_FALSE(app->Is3DModeOn());
    EXPECT_TRUE(app->Was3DSwitchedThisRun());
    EXPECT_EQ(Boxes().Log().back().text, u"aResult != DDInterface::RESULT_OK");
}

// Without a stored place the window stands centred across and at 0.382 of the free height: on the
// 1280 x 720 work area a 640 x 480 window at (320, 91), not at the middle's 120.
TEST_F(AppScreenModeTest, AWindowWithoutAStoredPlaceStandsAboveTheMiddle) {
    auto app = MakeApp();
    app->InitializeApplication();
    ASSERT_TRUE(app->IsWindowed());
    const WindowRect work = Window().WorkArea();
    // The position checked next holds only for this work area, so a different one stops the test
    // here instead of giving a puzzling failure.
    ASSERT_EQ(work, (WindowRect{0, 0, 1280, 720}));
    // Across, half of the free 640 is 320. Down, 0.382 of the free 240 is 91.68, which is cut to
    // 91.
    EXPECT_EQ(Window().Bounds(), (WindowRect{320, 91, 640, 480}));
}

TEST_F(AppScreenModeTest, AltEnterSwitchesTheModeAndPreferredPositionStaysInsideTheWorkArea) {
    auto app = MakeApp();
    app->GetRegistry().SetKeyName("OrvelTest");
    ASSERT_TRUE(app->GetRegistry().WriteNumber("PreferredX", 5000));
    ASSERT_TRUE(app->GetRegistry().WriteNumber("PreferredY", -300));
    app->InitializeApplication();
    const WindowRect work = Window().WorkArea();
    // 5000 lies beyond the right edge, so the window is held to that edge less its own width of
    // 640 and a margin of 4: x is 636 on a work area 1280 wide. The -300 lies above the top and
    // becomes the top edge plus the same margin.
    EXPECT_EQ(Window().Bounds().x, work.x + work.width - 640 - 4);
    EXPECT_EQ(Window().Bounds().y, work.y + 4);

    // A key pressed while Alt is held arrives as WM_SYSKEYDOWN, not as WM_KEYDOWN.
    Events().Push({WM_SYSKEYDOWN, 0x0D, 0});
    // The loop hands over at most one queued message per step, so a few steps are run before the
    // mode is checked.
    for (int i = 0; i < 4; ++i)
        app->RunLoopStep(nullptr);
    EXPECT_FALSE(app->IsWindowed());
    EXPECT_FALSE(Window().IsWindowed());
    EXPECT_EQ(app->sound->cooperativeCalls, 1);
}

// ---- Record or replay --------------------------------------------------------------------------

TEST_F(AppStartupTest, RecordOrReplayPassesThroughWithoutARecorder) {
    // Never initialised and given no demo object, so the values have to come back as they went in.
    auto app = MakeApp();
    std::string text = "3D ok";
    bool flag = true;
    app->RecordOrReplayString(text);
    app->RecordOrReplayBool(flag);
    EXPECT_EQ(text, "3D ok");
    EXPECT_TRUE(flag);
}

TEST_F(AppStartupTest, RecordedValuesComeBackInAReplay) {
    auto app = MakeApp();
    auto demo = std::make_unique<FakeDemoSync>();
    FakeDemoSync* sync = demo.get();
    // Set directly, because no command line is read here that would switch the object to
    // recording.
    sync->recording = true;
    app->SetDemoSync(std::move(demo));
    std::string failure = "no hardware";
    bool uncached = true;
    std::int32_t seed = 1234;
    const std::string file = mFolder.Write("level.txt", "abc").string();
    Buffer bytes;
    app->RecordOrReplayString(failure);
    app->RecordOrReplayBool(uncached);
    app->RecordOrReplayNumber(seed);
    ASSERT_TRUE(app->LoadFileIntoBuffer(file, bytes, false));
    // A failed load is recorded as well, so that a replay fails at the same place.
    EXPECT_FALSE(app->LoadFileIntoBuffer(file + ".missing", bytes, false));
    ASSERT_TRUE(app->LoadFileIntoBuffer(file, bytes, true)); // not synchronised
    // Three values and two synchronised loads, one of them failed, make five entries; the load
    // with true adds none.
    EXPECT_EQ(sync->log.size(), 5u);

    sync->ReplayLog();
    // With the file gone, the content loaded below can only come from the log.
    std::filesystem::remove(file);
    // The variables are changed so that the recorded values cannot be mistaken for leftovers.
    failure.clear();
    uncached = false;
    seed = 0;
    app->RecordOrReplayString(failure);
    app->RecordOrReplayBool(uncached);
    app->RecordOrReplayNumber(seed);
    Buffer replayed;
    ASSERT_TRUE(app->LoadFileIntoBuffer(file, replayed, false)) << "the recorded file, not the disk";
    // The same name is asked for twice and gets first the recorded content, then the recorded
    // failure, although that failure came from another name. The order of the calls decides, so a
    // replay has to repeat them as they were recorded.
    EXPECT_FALSE(app->LoadFileIntoBuffer(file, replayed, false));
    EXPECT_EQ(failure, "no hardware");
    EXPECT_TRUE(uncached);
    EXPECT_EQ(seed, 1234);
    // Asserted rather than expected, because the next line reads the third byte.
    ASSERT_EQ(replayed.DataSizeBytes(), 3);
    EXPECT_EQ(replayed.DataStart()[2], 'c');
}

} // namespace
} // namespace Orvel::Test
