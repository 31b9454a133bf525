/*
 * Carries a game from start-up through its main run to shutdown. InitializeApplication works in a
 * fixed order: settings and the data folder first, then the command line, whose options mostly
 * only set members that later steps act on, then the instance check, demo files, window and sound.
 * RunApplication launches the helper threads, loops until shutdown, waits for loading to end and
 * prints timing figures. ShutDownApplication may be called from another thread, but then only
 * leaves a request and wakes the main one. The shutting-down flag ties these together:
 * initialization and the run return at once when it is set.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/app/BuiltInCursors.h"
#include "engine/app/CommandLineTokenizer.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoRecorder.h"
#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/app/ScanNumberedDemoFiles.h"
#include "engine/common/AppDataFolder.h"
#include "engine/common/GlobalRandom.h"
#include "engine/common/StringHelpers.h"
#include "engine/debug/DeliberateFault.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "engine/files/PakInterface.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "platform/PlatformServices.h"
#include "platform/SingleInstance.h"
#include "platform/Thread.h"
#include "platform/ddraw/DirectDraw.h"

namespace Orvel {

namespace {

// A path that names its own root: "/x" here, "C:\x" or "\\server\x" as Windows writes them.
bool IsAbsoluteName(const std::string& path) {
    return (!path.empty() && path[0] == '/') || (path.size() > 1 && path[1] == ':') ||
           (path.size() > 2 && path[2] == '\\');
}

} // namespace

void OrvelAppBase::InitializeApplication() {
    // Recorded before anything else, because ShutDownApplication compares the calling thread with
    // this id to decide whether it may do the work itself.
    mMainThreadId = Platform::Thread::CurrentId();
    if (mShuttingDown)
        return;
    OnInitBegin();
    LoadRegistrySettings();
    // Must come before the command line is read: a relative "-demofile" is joined to the data
    // folder stored here.
    PrepareApplicationDataFolder();
    if (!mCommandLineRead)
        ReadCommandLine();
    AttachDemoRecorder();
    MarkRunInProgress();
    // With single-instance mode off, ExitForRunningInstance returns without exiting, so a screen
    // saver starts even beside a running copy.
    if (mScreenSaverMode)
        mSingleInstanceMode = false;
    // An override that returns true has dealt with the folder itself. The error_code form does not
    // throw, so a folder that cannot be entered leaves the working directory as it was. The change
    // precedes the adding of "main.pak", whose name is relative.
    if (!KeepWorkingDirectory(mWorkingFolder) && !mWorkingFolder.empty()) {
        std::error_code error;
        std::filesystem::current_path(mWorkingFolder, error);
    }
    // A missing archive is no error: the loose files serve.
    (void)gPakInterface->AddPakFile("main.pak");
    AcquireSingleInstance();
    PickNumberedDemoFile();
    CheckDemoFileWritable();
    mStartTick = Now();
    SeedGlobalGenerator(mStartTick);
    if (IsPlaying()) {
        std::string error;
        if (!mDemoSync->ReadDemoFile(mDemoFileName, error)) {
            ShowFatalError(error);
            RestoreDisplayAndExit(kFatalErrorExitCode);
            return;
        }
    }
    std::srand(Now());
    if (!mBuiltInCursors)
        mBuiltInCursors = std::make_unique<BuiltInCursors>(Services().GetCursors());
    OnWindowClassesReady();
    mWidgetManager->SetInputScaling(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
    const Platform::WindowRect workArea = Services().GetWindow().WorkArea();
    // A window must be smaller than the work area in both directions. An 800x600 game on a
    // 1280x600 work area fails, since 600 >= 600, and goes full screen.
    if (mWindowedWish && (mWidth >= workArea.width || mHeight >= workArea.height)) {
        mWindowedWish = false;
        mWindowedImpossible = true;
        mWindowTooLarge = true;
    }
    CreateMainWindow();
    // In playback the recorded windowed flag and refresh rate replace what this machine arrived at
    // above.
    if (IsPlaying()) {
        const auto [windowed, refreshRate] = mDemoSync->ReplayInitialDisplayMode();
        mWindowedWish = windowed;
        mRefreshRate = refreshRate;
        mInitialDisplayModeReplayed = true;
        FollowRecordedFallBack();
    }
    CreateSoundAndMusic();
    // Kind 11 has no system shape: with no custom image in use, ApplyCursor hides the pointer for
    // it while the mouse is inside.
    if (mScreenSaverMode)
        SetCursorKind(11);
    OnInitDone();
    mStartupFinished = true;
}

void OrvelAppBase::AttachDemoRecorder() {
    if (!mRecordingAsked && !mPlayingAsked)
        return;
    // A sync object set beforehand is kept. Only when there is none is MakeDemoSync asked, and an
    // override of it may return null, which the next check handles.
    if (!mDemoSync)
        SetDemoSync(MakeDemoSync());
    if (!mDemoSync) {
        std::fprintf(stderr, "Demo recording and playback are not available; the option is ignored.\n");
        return;
    }
    mDemoSync->SetMode(mRecordingAsked, mPlayingAsked);
}

std::unique_ptr<DemoSync> OrvelAppBase::MakeDemoSync() {
    return std::make_unique<DemoRecorder>(*this);
}

// "-recnum" and "-playnum": scanned, pruned, recorded and played in the data folder, and
// only by the instance that runs.
void OrvelAppBase::PickNumberedDemoFile() {
    const auto& [option, value] = mNumberedDemoOption;
    if (option.empty())
        return;
    const std::string prefix = AppDataFolderPath() + mDemoFilePrefix;
    if (option == "-recnum") {
        // atoi gives 0 for empty or non-numeric text, so a bare "-recnum" falls back to 5, as do
        // zero and negative values.
        int keep = std::atoi(value.c_str());
        if (keep < 1)
            keep = 5;
        // The new recording takes the number after the one the scan returns: a result of 7 gives
        // "8.dmo" after the prefix.
        mDemoFileName = prefix + std::to_string(ScanNumberedDemoFiles(prefix, keep, true) + 1) + ".dmo";
    } else {
        // The value counts back from the newest, starting at 1. With a scan result of 7, "-playnum
        // 1" or no value plays 7, and "-playnum 2" plays 6.
        const int back = std::max(std::atoi(value.c_str()) - 1, 0);
        mDemoFileName = prefix + std::to_string(ScanNumberedDemoFiles(prefix, 0, false) - back) + ".dmo";
    }
}

// Runs once the file name is final, so the player hears of an unwritable file before playing
// rather than after. A failure only warns.
void OrvelAppBase::CheckDemoFileWritable() {
    if (!IsRecording())
        return;
    std::string error;
    if (!DemoFile::CanWrite(mDemoFileName, error))
        (void)ShowMessageBox(error +
                                 "\nThe game goes on; the recording is kept until the end and saved then if it can be.",
                             "Demo recording", 0);
}

void OrvelAppBase::PrepareApplicationDataFolder() {
    const std::filesystem::path dataFolder = mEnvironment.folders.DataFolder(mProductName);
    StoreAppDataFolder(dataFolder.string());
    // The developers' log sits beside the game's other files, unless the environment
    // already chose one.
    if (std::getenv("ORVEL_DIAGNOSTICS_LOG") == nullptr) {
        // Remembered only the first time, so a repeated call cannot replace the earlier log file
        // with the one set below.
        if (!mPreviousLogFile)
            mPreviousLogFile = Platform::Diagnostics::GetLogFile();
        Platform::Diagnostics::SetLogFile(dataFolder / "diagnostics.log");
    }
    if (!IsAbsoluteName(mDemoFileName))
        mDemoFileName = AppDataFolderPath() + mDemoFileName;
}

void OrvelAppBase::AcquireSingleInstance() {
    mNotifyMessage = Platform::WM_INSTANCE_NOTIFY;
    const std::filesystem::path folder = mEnvironment.instanceFolder.empty()
                                             ? mEnvironment.folders.RuntimeFolder(mProductName)
                                             : mEnvironment.instanceFolder;
    mSingleInstance = std::make_unique<Platform::SingleInstance>(folder, mProductName);
    if (mSingleInstance->Acquire()) {
        // The callback only posts an event and leaves the reaction to the event's handler. It
        // holds the event source by reference, so that must outlive the listening.
        Platform::EventSource& events = Services().Events();
        (void)mSingleInstance->Listen([&events] { events.Post({Platform::WM_INSTANCE_NOTIFY, 0, 0}); });
        return;
    }
    // A folder that cannot hold the lock must not keep the game from starting.
    if (mSingleInstance->Failed())
        return;
    ExitForRunningInstance();
}

// Outside single-instance mode this does nothing and the second copy carries on starting.
// Otherwise it exits with code 0, whether or not the running copy could be told.
void OrvelAppBase::ExitForRunningInstance() {
    if (!mSingleInstanceMode)
        return;
    const bool told = mSingleInstance && mSingleInstance->NotifyRunning();
    // Nothing else shows that this start did anything.
    std::fprintf(stderr, "%s is already running%s\n", mProductName.c_str(),
                 told ? "; it was asked to come to the front." : ".");
    RestoreDisplayAndExit(0);
}

// Hook for derived applications: false lets InitializeApplication change to the requested folder,
// true leaves the directory alone.
bool OrvelAppBase::KeepWorkingDirectory(const std::string&) {
    return false;
}

void OrvelAppBase::CreateSoundAndMusic() {
    // The sound manager comes first because the resource manager is handed its raw pointer.
    // Managers that already exist are kept, while the music interface is made anew on each call.
    if (!mSoundManager)
        mSoundManager = MakeSoundManager();
    if (!mResourceManager)
        mResourceManager = std::make_unique<ResourceManager>(*this, *this, mSoundManager.get());
    SetSoundVolume(mSoundVolume);
    mMusicInterface = MakeMusicInterface();
    SetMusicVolume(mMusicVolume);
}

std::unique_ptr<SoundManager> OrvelAppBase::MakeSoundManager() {
    // Without MP3 decoding; a machine without an audio device gets a silent manager.
    return std::make_unique<DSoundManager>(&Services().GetWindow(), false);
}

// ---- Command line -----------------------------------------------------------------------------

void OrvelAppBase::ReadCommandLine() {
    if (const auto options = CommandLineTokenizer::OptionsText(mEnvironment.commandLine))
        SplitCommandLine(*options);
    // Set even when there were no options, so InitializeApplication does not read the line a
    // second time.
    mCommandLineRead = true;
}

void OrvelAppBase::SplitCommandLine(const std::string& options) {
    CommandLineTokenizer::Split(
        options, [this](const std::string& name, const std::string& value) { HandleCommandLineOption(name, value); });
}

// Options are handled one by one as they are split. Playing and recording clear each other, so the
// last one given wins: "-play -record" records.
void OrvelAppBase::HandleCommandLineOption(const std::string& name, const std::string& value) {
    const auto inAppData = [](const std::string& path) {
        return IsAbsoluteName(path) ? path : AppDataFolderPath() + path;
    };
    if (name == "-play") {
        mPlayingAsked = true;
        mRecordingAsked = false;
    } else if (name == "-record") {
        mRecordingAsked = true;
        mPlayingAsked = false;
    } else if (name == "-demofile") {
        mDemoFileName = inAppData(value);
    } else if (name == "-recnum") {
        // The folder is scanned after the single-instance check (PickNumberedDemoFile).
        mNumberedDemoOption = {name, value};
        mRecordingAsked = true;
        mPlayingAsked = false;
    } else if (name == "-playnum") {
        mNumberedDemoOption = {name, value};
        mPlayingAsked = true;
        mRecordingAsked = false;
    } else if (name == "-crash") {
        // The crash reporter takes over from here (or from the loading thread's start).
        if (value == "loading")
            mCrashOnLoadingThread = true;
        else if (!RaiseDeliberateFault(value))
            RaiseDeliberateFault("");
    } else if (name == "-screensaver") {
        mScreenSaverMode = true;
    } else if (name == "-changedir") {
        mWorkingFolder = value;
    } else {
        // An unknown option is not skipped: it is shown as a fatal error and ends the program.
        ShowFatalErrorWide(GetLocalizedString("INVALID_COMMANDLINE_PARAM", u"Invalid command line parameter: ") +
                           WidenString(name));
        RestoreDisplayAndExit(kFatalErrorExitCode);
    }
}

// ---- Run and shutdown ------------------------------------------------------------------------

void OrvelAppBase::RunApplication() {
    if (mShuttingDown)
        return;
    LaunchCursorThread();
    // A crash asked for on the loading thread needs that thread, so it is launched even if the
    // game did not want one.
    if (mLoadingThreadWanted || mCrashOnLoadingThread)
        LaunchLoadingThread();
    ShowMainWindow();
    const std::uint32_t start = Now();
    mMainLoopRunning = true;
    mLastInputTime = start;
    mLastTimerTick = start;
    LoopUntilShutdown();
    ProcessWidgetDeletions();
    mMainLoopRunning = false;
    // Joins the loading thread before the figures and OnRunFinished, running the calls it sent to
    // the main thread meanwhile.
    WaitForLoadingThread();

    const std::uint32_t runTime = Now() - start;
    std::fprintf(stderr, "Seconds       = %g\n", runTime / 1000.0);
    std::fprintf(stderr, "Sleep Count   = %d\n", mSleepCount);
    std::fprintf(stderr, "Update Count  = %d\n", mUpdateCount);
    std::fprintf(stderr, "Draw Count    = %d\n", mDrawCount);
    std::fprintf(stderr, "Draw Time     = %d\n", mDrawTime);
    std::fprintf(stderr, "Screen Blt    = %d\n", mLastPresentDuration);
    // Avoids dividing by zero when nothing was timed. 600 draws over 10000 ms in total print 600 *
    // 1000 / 10000 = 60.
    if (mDrawTime + mLastPresentDuration > 0)
        std::fprintf(stderr, "Avg FPS       = %d\n", mDrawCount * 1000 / (mDrawTime + mLastPresentDuration));
    OnRunFinished();
    SaveRegistrySettings();
}

void OrvelAppBase::EndRunCutShort() {
    if (IsPlaying())
        mDemoSync->SetCloseRequested();
    ShutDownApplication();
}

void OrvelAppBase::ShutDownApplication() {
    // An id of 0 means initialization has not recorded the main thread yet, so any thread may then
    // go on. Otherwise a foreign thread just sets the flag and returns without having shut
    // anything down.
    if (mMainThreadId != 0 && Platform::Thread::CurrentId() != mMainThreadId) {
        mShutdownRequestedByOtherThread = true;
        // Wakes a main thread that waits for messages.
        Services().Events().Post({0, 0, 0});
        return;
    }
    if (mShuttingDown)
        return;
    mLeaveLoopRequest = true;
    // Has to be set before the cursor thread is joined below: its loop tests this flag about every
    // 10 ms, and the join would otherwise not end.
    mShuttingDown = true;
    OnShutdownStart();
    // Puts the saved volumes back after playback, ahead of the settings being written further
    // down.
    if (IsPlaying()) {
        SetMusicVolume(mSavedMusicVolume);
        SetSoundVolume(mSavedSoundVolume);
    }
    if (mCursorThread.Joinable())
        mCursorThread.Join();
    if (mMusicInterface)
        mMusicInterface->StopAllMusic();
    if (!mWindowed && mDisplay) {
        // The desktop gets its own mode back before anything else is shown.
        const std::unique_lock<CriticalSectionLock> lock = TryDisplayLock();
        if (Platform::DirectDraw* directDraw = mDisplay->GetDirectDraw())
            (void)directDraw->RestoreDisplayMode();
    }
    // Settings that were never loaded are not written, so a very early shutdown cannot overwrite
    // stored values with defaults.
    if (mRegistrySettingsLoaded)
        SaveRegistrySettings();
    FreeJpeg2000Codec();
}

} // namespace Orvel
