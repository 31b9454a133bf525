#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/AppEnvironment.h"
#include "engine/app/DeferredDeletions.h"
#include "engine/app/FrameClock.h"
#include "engine/app/QueuedMessages.h"
#include "engine/app/RegistryAccess.h"
#include "engine/app/ScreenSaverIdle.h"
#include "engine/app/ScreenSaverMessageFilter.h"
#include "engine/debug/CrashReportHost.h"
#include "engine/fonts/FontHost.h"
#include "engine/graphics/ImageHost.h"
#include "engine/graphics/Rect.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/DialogListener.h"
#include "engine/widgets/WidgetHost.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "platform/ddraw/DirectDrawTypes.h"

namespace Orvel {

namespace ImageLib {
class Image;
} // namespace ImageLib

namespace Platform {
class DisplayDevice;
class PlatformServices;
class SingleInstance;
class UrlOpener;
} // namespace Platform

class Buffer;
class BuiltInCursors;
class CpuSpeed;
class DDImage;
class DebugOverlays;
class SectionProfiler;
class DDInterface;
class DemoRecorder;
class DemoSync;
class MemoryImage;
class Dialog;
class DialogRegistry;
class MusicInterface;
class ResourceManager;
class SoundManager;
class UrlLauncher;
class Widget;
class WidgetManager;

// The engine's application: one object per process that owns the main window's use, the
// widget manager, the sound manager and the music interface, the image registry and the
// settings, and runs the start-up, the main loop and the shutdown. The game derives its
// application from it. The platform is reached only through the environment's services
// and the settings store.
//
//   InitializeApplication   settings, folders, command line, pak, single instance, window,
//                           sound and music, volumes                (OrvelAppBaseStartup.cpp)
//   RunApplication          cursor and loading threads, the main loop, statistics, settings
//   ShutDownApplication     from any thread; the loop ends at its next step
//   LoopUntilShutdown / RunLoopStep / RunTimingStep                 (OrvelAppBaseLoop.cpp)
//   window procedure, deferred messages, focus                      (OrvelAppBaseMessages.cpp)
// A message of the cursor thread: the drawn cursor lags behind the pointer.
inline constexpr std::uint32_t kCursorPresentMessage = 0x8001;

class OrvelAppBase : public ButtonListener,
                     public DialogListener,
                     public WidgetHost,
                     public ImageHost,
                     public FontHost,
                     public CrashReportHost {
    // The demo player performs recorded input on the application's own state.
    friend class DemoRecorder;

public:
    explicit OrvelAppBase(AppEnvironment environment);
    OrvelAppBase(const OrvelAppBase&) = delete;
    OrvelAppBase& operator=(const OrvelAppBase&) = delete;
    ~OrvelAppBase() override;

    // ---- Start-up, run and shutdown --------------------------------------------------
    virtual void InitializeApplication();
    virtual void RunApplication();
    virtual void ShutDownApplication();
    // The user's own end of the run before its natural end (a frame limit): a replay ends as when
    // its window is closed, so its shutdown reads nothing more from the demo. Main thread.
    void EndRunCutShort();
    // Ends the process with the code (display settings are never changed here).
    void RestoreDisplayAndExit(int exitCode);
    // The code of every end after a fatal error (bad option, unreadable demo, no display),
    // so that scripts see the failure.
    static constexpr int kFatalErrorExitCode = 1;
    // What the run ends with when it returns from RunApplication: kFatalErrorExitCode once a
    // fatal error was reported (a resource that failed to load, from any thread), else 0.
    int ExitCode() const { return mFatalErrorReported.load() ? kFatalErrorExitCode : 0; }

    virtual void ReadCommandLine();
    virtual void SplitCommandLine(const std::string& options);
    virtual void HandleCommandLineOption(const std::string& name, const std::string& value);
    virtual void ExitForRunningInstance();
    virtual bool KeepWorkingDirectory(const std::string& folder);

    // Hooks of the start-up and shutdown road; empty here.
    virtual void OnInitBegin() {}
    virtual void OnWindowClassesReady() {}
    virtual void OnInitDone() {}
    virtual void OnShutdownStart() {}
    virtual void OnRunFinished() {}
    virtual void OnLoadingFinished() {}
    virtual void OnBeforeDisplayInit() {}
    virtual void OnAfterDisplayInit() {}
    virtual void OnAppFocusGained() {}
    virtual void OnAppFocusLost() {}
    // Without the focus: nothing on screen moves any more (a paused game whose pause sign is
    // fully shown). The main loop then rests, drawing nothing, until the focus comes back.
    virtual bool IsStillWithoutFocus() const { return false; }
    // With the focus: nothing on screen moves until the next input (a paused game under a menu
    // that stands still). The main loop then rests as without the focus, once a frame drew
    // nothing and no music fades; input ends the rest.
    virtual bool IsStillWithFocus() const { return false; }
    virtual void OnCloseRequest() {}
    virtual void OnUncached3DTest() {}

    // ---- Main loop ---------------------------------------------------------------------
    virtual void LoopUntilShutdown();
    virtual bool RunStepsUntilUpdate();
    bool RunLoopStep(bool* updated) override;
    virtual bool RunTimingStep(bool allowSleep);
    virtual bool TryRunUpdate();
    virtual void RunUpdate();
    virtual void RunFractionalUpdate(float fraction);
    virtual bool DrawFrame();
    virtual bool PresentScreen(const Rect* area);
    void ResetFrameClock(bool skipOneSecond);
    void QueueWidgetDeletion(Widget* widget) override;
    void ProcessWidgetDeletions();
    // Once the queued deletions have run, the heap's freed pages go back to the system: asked for
    // when a whole screen is left, so its memory does not stay resident behind the next one.
    void RequestFreedMemoryRelease() { mFreedMemoryReleaseWanted = true; }
    virtual void ReleaseFreedMemory();

    // ---- Window procedure and deferred messages ------------------------------------------
    // Handles one message of the event source: at once, or onto the deferred queue.
    void MainWindowProcedure(AppWindow window, const Platform::WindowMessage& message);
    // Takes queued messages from the front (one only: at most one); true while some remain.
    bool DrainQueuedMessages(bool oneOnly);
    void UpdateAppFocus();
    virtual void HandleInstanceNotify(std::uintptr_t wParam, std::intptr_t lParam);
    virtual bool AllowRestoreFromMinimized();
    void ClearKeyStates();
    virtual bool SwallowSystemChar(char16_t character);
    virtual bool InterceptKeyDown(std::int32_t virtualKey, bool ctrl, bool alt);
    virtual bool HandleDebugKey(std::int32_t virtualKey);
    // Re-reads the modifiable values from their source files; true when some were re-read.
    virtual bool ReparseModifiableValues();
    // The sound that confirms a developer key (values re-read, debug keys switched): one of the
    // application's own sounds; none (-1) without them.
    virtual std::int32_t GetCommandSoundId() const { return -1; }
    const QueuedMessages& GetQueuedMessages() const { return mQueue; }

    // ---- Links (OrvelAppBaseDialogs.cpp) ------------------------------------------------------
    // Hands a web address, or an Internet shortcut file's, to the browser; the window's timer then
    // watches whether the browser took over (the game losing the focus) or not. A request for the
    // address already pending does nothing. False when it could not be handed over: the request is
    // then over, and may be made again.
    bool OpenUrlInBrowser(const std::string& url, bool shutDownAfter);
    // The browser took over: the request is over, and the run ends when it was asked to.
    virtual void OnBrowserLaunched(const std::string& url);
    // It did not: the request is over.
    virtual void OnBrowserLaunchFailed(const std::string& url);
    [[nodiscard]] bool IsUrlPending() const;

    // ---- Developer tools (OrvelAppBaseDebug.cpp) ----------------------------------------------
    bool AreDebugKeysOn() const { return mDebugKeysOn; }
    // The next numbered PNG of the frame last composed, in "_screenshots".
    void SaveScreenshot();
    // "_dump/imagelist.html" with every live image's PNG and thumbnail.
    void WriteImageDump();
    // The video statistics in a message box, and their text.
    void ShowVideoStats();
    std::string BuildVideoStatsText();
    SectionProfiler& GetProfiler();
    // Made on the first overlay draw; null before.
    DebugOverlays* GetDebugOverlays() { return mOverlays.get(); }
    bool IsOverlayShown() const { return mOverlayShown; }
    std::int32_t GetOverlayMode() const { return mOverlayMode; }

    // ---- Threads, cursors and images -------------------------------------------------------
    void LaunchLoadingThread();
    // Before a later loading run (the shop, a level): the flags of the last run cleared.
    void ResetLoadingFlags();
    // Waits for a launched loading thread, carrying out what it asks of the main thread.
    void WaitForLoadingThread();
    virtual void RunLoadingThreadWork() {}
    double GetLoadingProgress() const;
    void LaunchCursorThread();
    virtual bool ApplyCursor();
    // The platform's cursor shown for a cursor kind that has no image of the game.
    [[nodiscard]] std::uint32_t CursorIdOfKind(std::int32_t kind) const;
    void SetCursorKind(std::int32_t kind) override;
    void SetCustomCursorsOn(bool on);
    void SetCursorImage(std::int32_t kind, MemoryImage* image);
    // A decoded image file as a new display image of this application; null when it cannot
    // be read. Before the display exists the images are memory images.
    std::unique_ptr<MemoryImage> LoadImageFile(const std::string& path, bool updateAlphaFlags);
    std::unique_ptr<MemoryImage> DuplicateImageRegion(Image& image, const Rect& source);
    std::unique_ptr<MemoryImage> DuplicateImage(MemoryImage& image);

    // ---- Screen modes ---------------------------------------------------------------------
    // Display result codes.
    static constexpr std::int32_t kResultOk = 0;
    static constexpr std::int32_t kResultFail = 1;
    static constexpr std::int32_t kResultCreateFail = 2;
    static constexpr std::int32_t kResultSurfaceFail = 3;
    static constexpr std::int32_t kResultExclusiveFail = 4;
    static constexpr std::int32_t kResultDisplayChangeFail = 5;
    static constexpr std::int32_t kResultInvalidColorDepth = 6;
    static constexpr std::int32_t kResult3DFail = 7;
    // The display's name of a result code.
    std::string GetResultCodeName(std::int32_t resultCode) const;

    virtual void CreateMainWindow();
    virtual std::int32_t InitDirectDraw();
    void Switch3DMode(bool want3D, bool reinitialise);
    void RecordDisplayMode();
    bool IsWindowed() const { return mWindowed; }
    bool IsWindowedImpossible() const { return mWindowedImpossible; }
    bool IsFullScreenImpossible() const { return mFullScreenImpossible; }
    bool Was3DSwitchedThisRun() const { return m3DSwitchedThisRun; }
    virtual void ChangeScreenMode(bool windowed, bool want3D, bool force);
    virtual void SetWindowed(bool windowed);
    virtual void ReapplyScreenMode();
    bool Is3DModeOn() const override;
    // A 3D tester exists and reported no failure (and no warning).
    bool HasNo3DFailure();
    bool HasNo3DFailureOrWarning();
    void SetUseVideoBackSurface(bool use);

    // ---- Display ------------------------------------------------------------------------------
    // The machine's display the DirectDraw model runs on: headless platforms get a headless
    // desktop, others the real one, both in the desktop layout asked for.
    virtual std::unique_ptr<Platform::DisplayDevice> MakeDisplayDevice();
    // The display made once, on the first window creation; tests stand in for it.
    virtual std::unique_ptr<DDInterface> MakeDisplay(Platform::DisplayDevice& device);
    DDInterface* GetDisplay() { return mDisplay.get(); }
    // The desktop layout of the display made by MakeDisplayDevice.
    Platform::PixelFormat mDesktopFormat = Platform::PixelFormats::kX8R8G8B8;
    // Images of the application take the display's pixel format and free their textures there.
    const NativeDisplay& GetDisplayFormat() const override;
    void RemoveImageTextures(MemoryImage* image) override;

    // ---- Volumes and sound -----------------------------------------------------------------
    // The sound-effect manager and the music interface made at start-up for the main window.
    virtual std::unique_ptr<SoundManager> MakeSoundManager();
    virtual std::unique_ptr<MusicInterface> MakeMusicInterface();
    virtual void PlaySoundPanned(std::int32_t soundId, std::int32_t pan);
    virtual void PlaySoundById(std::int32_t soundId);
    virtual double GetMixerVolume();
    virtual double GetMusicVolume();
    virtual double GetSoundVolume();
    virtual bool IsMuteOn();
    virtual void SetMixerVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSoundVolume(double volume);
    virtual void PushMute(bool automatic);
    virtual void PopMute(bool automatic);
    virtual void SetSongVolumeLimit(std::int32_t musicId, double volume);
    void ToggleDemoSound();

    // ---- Registry settings -------------------------------------------------------------------
    virtual void LoadRegistrySettings();
    // At the end of a run: the settings, and InProgress 0 (the run ended cleanly).
    virtual void SaveRegistrySettings();
    // The settings as they stand, in the middle of a run (a dialog's OK).
    void SaveSettingValues();
    [[nodiscard]] bool WriteRegistryValue(std::string_view valuePath, std::uint32_t type,
                                          std::span<const std::uint8_t> data);
    [[nodiscard]] bool WriteRegistryText(std::string_view valuePath, std::string_view text);
    [[nodiscard]] bool WriteRegistryNumber(std::string_view valuePath, std::int32_t number);
    [[nodiscard]] bool WriteRegistryFlag(std::string_view valuePath, bool flag);
    void DeleteRegistryValue(std::u16string_view valuePath);
    [[nodiscard]] bool ReadRegistryValue(std::string_view valuePath, std::uint32_t& type,
                                         std::span<std::uint8_t> buffer, std::uint32_t& length);
    [[nodiscard]] bool ReadRegistryValueFrom(std::string_view valuePath, std::uint32_t& type,
                                             std::span<std::uint8_t> buffer, std::uint32_t& length, RegistryRoot root);
    [[nodiscard]] bool ReadRegistryNumber(std::string_view valuePath, std::int32_t& number);
    [[nodiscard]] bool ReadRegistryFlag(std::string_view valuePath, bool& flag);
    RegistryAccess& GetRegistry() { return mRegistry; }

    // ---- Record or replay --------------------------------------------------------------------
    // Every value taken from outside that could differ between two runs passes here: a
    // recording keeps it, a replay gets the recorded one; otherwise it passes unchanged.
    void RecordOrReplayBuffer(Buffer& buffer);
    void RecordOrReplayString(std::string& text);
    void RecordOrReplayBool(bool& flag);
    void RecordOrReplayNumber(std::int32_t& number);
    // The seed of a generator of the game's own: kept in a recording, the recorded one in a
    // replay, the given one otherwise.
    [[nodiscard]] std::uint32_t RecordOrReplaySeed(std::uint32_t seed);
    // Whether the run is in a window, as the game may store it: a replay always runs in a
    // window, and sees the recorded run's mode.
    [[nodiscard]] bool RecordOrReplayWindowed();
    // Reads a whole file through the pak functions (archive entry first).
    [[nodiscard]] bool LoadFileIntoBuffer(const std::string& path, Buffer& buffer, bool noSynchronisation);
    void SetDemoSync(std::unique_ptr<DemoSync> demoSync);
    // The recorder made when the command line asks to record or play; none in the base.
    virtual std::unique_ptr<DemoSync> MakeDemoSync();
    DemoSync* GetDemoSync() { return mDemoSync.get(); }
    bool IsRecording() const;
    bool IsPlaying() const;

    // ---- Messages to the user --------------------------------------------------------------
    // From any thread: shown by the main thread, the caller waits for the answer.
    virtual std::int32_t ShowMessageBoxWide(const std::u16string& text, const std::u16string& title,
                                            std::uint32_t type);
    virtual std::int32_t ShowMessageBox(const std::string& text, const std::string& title, std::uint32_t type);
    virtual void ShowFatalErrorWide(const std::u16string& text);
    virtual void ShowFatalError(const std::string& text);
    // The text of the box that tells the player the settings file could not be saved, and why.
    static std::string SettingsNotSavedText(const std::filesystem::path& file, const std::string& reason);
    // Around every system box: in full screen the desktop's surface comes to the front;
    // afterwards the keys and buttons held before are let go and the frame clock restarts.
    virtual void PrepareForSystemPopup();
    virtual void RecoverFromSystemPopup();
    // In screen-saver mode nobody is there to answer a box: its text goes to "ScrError.txt"
    // in the working folder, one line with the time of day and the tick count. The first
    // line of a run starts the file anew; a file that cannot be opened loses the line.
    virtual void AppendScreensaverErrorLog(const std::string& text);
    std::u16string GetLocalizedString(const std::string& id, std::u16string_view fallback) const;
    void SetLocalizedString(const std::string& id, std::u16string text);

    // ---- Dialogs (OrvelAppBaseDialogs.cpp) -----------------------------------------------------
    // The open engine dialogs by id; a dialog belongs to the widget tree and is deleted through
    // the deferred deletion once closed, or at the application's end.
    virtual Dialog* MakeDialog(std::int32_t id, bool modal, const std::u16string& header, const std::u16string& lines,
                               const std::u16string& footer, std::int32_t buttonMode);
    virtual Dialog* OpenDialog(std::int32_t id, bool modal, const std::u16string& header, const std::u16string& lines,
                               const std::u16string& footer, std::int32_t buttonMode);
    virtual Dialog* FindDialog(std::int32_t id);
    virtual void RegisterDialog(Dialog* dialog);
    virtual void RegisterDialogWithId(std::int32_t id, Dialog* dialog);
    virtual void CloseDialog(Dialog* dialog);
    virtual bool RemoveDialogById(std::int32_t id, bool removeWidget, bool deleteDialog);
    virtual std::int32_t CountDialogs();
    void OnDialogButtonDown(std::int32_t dialogId, std::int32_t buttonId) override;
    void OnDialogButtonClicked(std::int32_t dialogId, std::int32_t buttonId) override;

    // ---- Interfaces of the toolkit and the images ---------------------------------------------
    bool CloseDialogById(std::int32_t id) override;
    void OnModalDialogOpened() override {}
    void OnModalDialogClosed() override {}
    std::int32_t GetAppWidth() const override { return mWidth; }
    std::int32_t GetAppHeight() const override { return mHeight; }
    ImageHost& GetImageHost() override { return *this; }
    void ShowFontError(const std::string& text) override;

    // ---- Crash reporting (OrvelAppBaseCrash.cpp) -----------------------------------------------
    void HideForCrash() override;
    std::string GetCrashInfoText() override;
    void AddCrashReportFields(std::map<std::string, std::string>& fields) override;
    std::string GetCrashAttachmentPath() override;
    void PutTextOnClipboard(const std::string& text) override;
    std::string GetProductName() override { return mProductName; }
    std::string GetProductVersion() override { return mProductVersion; }
    std::string FinishDemoForCrash() override;
    void StopDemoForCrash() override;
    bool CanShowCrashWindow() override;

    // ---- Accessors ---------------------------------------------------------------------------
    WidgetManager& GetWidgetManager() { return *mWidgetManager; }
    SoundManager* GetSoundManager() { return mSoundManager.get(); }
    // Made with the sound manager; null before.
    ResourceManager* GetResourceManager() { return mResourceManager.get(); }
    MusicInterface* GetMusicInterface() { return mMusicInterface.get(); }
    Platform::PlatformServices& Services() { return *mEnvironment.services; }
    DDImage* GetScreenImage();
    std::int32_t GetUpdateCount() const { return mUpdateCount; }
    std::int32_t GetDrawCount() const { return mDrawCount; }
    // The last frame was neither drawn nor presented because nothing on the screen changed: the
    // window shows it as it is.
    bool LastFrameStoodStill() const { return mLastFrameStill; }
    std::int32_t GetSleepCount() const { return mSleepCount; }
    std::int32_t GetLoopState() const { return mLoopState; }
    const FrameClock& GetFrameClock() const { return mFrameClock; }
    bool IsShuttingDown() const { return mShuttingDown.load(); }
    bool HasFocus() const { return mFocus; }
    bool IsActive() const { return mActive; }
    bool IsMinimized() const { return mMinimized; }
    std::int32_t GetMuteCount() const { return mMuteCount; }
    std::int32_t GetAutoMuteCount() const { return mAutoMuteCount; }
    const std::string& GetDemoFileName() const { return mDemoFileName; }
    bool IsScreenSaverMode() const { return mScreenSaverMode; }
    bool IsIdlePaused() const { return mScreenSaverIdle.IsPaused(); }
    bool IsLoadingFinished() const { return mLoadingFinished.load(); }
    bool IsWindowedWish() const { return mWindowedWish; }
    std::int32_t GetCursorKind() const { return mCursorKind; }
    const Rect& GetLogicalScreenRect() const { return mLogicalScreenRect; }

    // Set by the game before initialisation.
    std::string mProductName = "Product";
    std::u16string mWindowTitle = u"OrvelApp";
    std::string mProductVersion;
    std::string mCompanyText;
    std::string mTitlePrefix;
    std::int32_t mWidth = 640;
    std::int32_t mHeight = 480;
    std::int32_t mColorDepth = 32;
    bool mTest3DWanted = false;
    // Handed to the 3D capability test: below the first the card fails, below the second
    // 3D is not recommended.
    std::int32_t mMinVideoMemoryMB = 6;
    std::int32_t mRecommendedVideoMemoryMB = 14;
    bool mLoadingThreadWanted = true;
    std::int32_t mFrameTime = 10;
    double mSpeedFactor = 1.0;
    // Playing: the first recorded display mode was read; later ones are taken where they come.
    bool mInitialDisplayModeReplayed = false;

    // Settings fields (registry).
    double mMusicVolume = 0.85;
    double mSoundVolume = 0.85;
    std::int32_t mPreferredX = -1;
    std::int32_t mPreferredY = -1;
    bool mCustomCursors = false;
    bool mWaitForVSync = false;
    bool mLastRunEndedCleanly = true;
    // Whether the start marked the run in progress, and the stored mark it found (none when
    // absent): a replay puts that back.
    bool mRegistrySettingsLoaded = false;

    // Loading progress, kept by the loading work.
    std::atomic<std::int32_t> mLoadingProgressTotal{0};
    std::atomic<std::int32_t> mLoadingProgressDone{0};

    // Demo playback controls (the recorder sets them).
    bool mDemoPause = false;
    std::int32_t mDemoJumpTarget = 0;
    bool mDemoRunToEnd = false;
    bool mDemoSingleStepDraw = false;
    std::int32_t mDebugStepMode = 0;

protected:
    // The settings' values; InProgress 0 too when the run ended.
    void WriteSettings(bool runEnded);

    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string& name) override;
    std::unique_ptr<MemoryImage> CreateMaskedSharedImage(const std::string& name,
                                                         std::uint32_t alphaMaskColor) override;
    std::unique_ptr<MemoryImage> MakeImage();
    // A new image of the application holding the picture's pixels (taken over, not copied).
    std::unique_ptr<MemoryImage> MakeFilledImage(const std::string& name, ImageLib::Image& file, bool updateAlphaFlags);

    // Start-up steps, in order.
    void PrepareApplicationDataFolder();
    void AttachDemoRecorder();
    // InProgress 1 until the run ends in order, unless the run is a playback or a screen saver.
    void MarkRunInProgress();
    void AcquireSingleInstance();
    void PickNumberedDemoFile();
    // Recording: says at once when the demo file cannot be written; the run goes on.
    void CheckDemoFileWritable();
    void CreateSoundAndMusic();

    // The overlays' images brought up to date before the widgets draw, and placed on the
    // screen image after them.
    void UpdateDebugOverlays();
    void PlaceDebugOverlays();
    DebugOverlays& Overlays();
    bool HandleValueReparseKey();
    void PlayCommandSound();

    // Loop parts.
    void RunMessagePhase();
    void PumpWindowMessages();
    bool RunDemoJump(double stepLength);
    // Playing, at the stream's end: the replay stands still, no update can run.
    [[nodiscard]] bool DemoStandsStill() const;
    [[nodiscard]] bool RestsNow();
    void RunTimedPass(double stepLength, bool allowSleep, bool& mayReturn);
    void PerformLoadingFinishedTransition();
    void UpdateEarliestNextPresent(std::uint32_t drawStart);
    [[nodiscard]] bool TooSoonForTheDisplay(std::uint32_t now) const;
    void WaitForVerticalSync();
    std::uint32_t Now() const;
    // The idle pause of a windowed run, checked by the frame drawing once a second.
    void CheckScreenSaverIdle(std::uint32_t now);
    // The desktop's screen-saver settings; the defaults unless a platform can tell.
    virtual SystemScreenSaver ReadSystemScreenSaver();

    // Message parts.
    bool QueueMessage(AppWindow window, const Platform::WindowMessage& message);
    void DispatchQueuedMessage(const QueuedMessage& queued);
    void DispatchKeyDown(const Platform::WindowMessage& message);
    void DispatchMouse(const Platform::WindowMessage& message);
    void DispatchSize(const Platform::WindowMessage& message);
    void RunTimerDuties();
    // The timer's look at a link being opened, and the deactivation that tells it was.
    void WatchOpenedUrl(std::uint32_t now);
    void NoteDeactivationForUrl();
    // The program that opens links (xdg-open); tests give their own.
    virtual std::unique_ptr<Platform::UrlOpener> MakeUrlOpener();

    // Display parts: the display made on the first window, the window tail after a set-up
    // that worked, the fatal end of a display failure, the hand-over of a new screen image,
    // the present recovery and the 3D questions at exit.
    void CreateDisplayOnce();
    void FallBackToWindow();
    void FollowRecordedFallBack();
    void ShowMainWindow();
    void FollowPointerOnNewPicture();
    // The change of screen mode that waited for the mouse buttons' release, once none is held.
    void ApplyPendingScreenMode();
    void SyncDisplaySettings();
    void Set3DFlag(bool on);
    void ShowCursorMove();
    void FinishMainWindow();
    void FailDisplay(const std::u16string& text);
    // Once a run, when 3D was asked for: which road draws, and why 3D was refused.
    void ReportDrawingRoad(const std::string& refusedBecause);
    void UseNewScreenImage();
    void UpdateInputScaling();
    void RecoverDisplay();
    void Ask3DQuestionsAtExit();
    void ReleaseDisplayAndImages();

    // Thread bodies.
    void LoadingThreadBody();
    void CursorThreadBody();
    // A box shown by the main thread between the popup preparation and recovery; show
    // false only prepares and recovers.
    std::int32_t ShowSystemBox(const std::u16string& text, const std::u16string& title, std::uint32_t type,
                               bool show = true);
    // The display lock when it comes free within a short wait; not owned otherwise.
    std::unique_lock<CriticalSectionLock> TryDisplayLock();
    // Runs a call on the main thread (at once when already there) and waits for it.
    void RunOnMainThread(const std::function<void()>& call);

    AppEnvironment mEnvironment;
    RegistryAccess mRegistry;
    std::unique_ptr<DemoSync> mDemoSync;
    std::unique_ptr<WidgetManager> mWidgetManager;
    std::unique_ptr<DialogRegistry> mDialogs;
    std::unique_ptr<SoundManager> mSoundManager;
    std::unique_ptr<ResourceManager> mResourceManager; // after the sound manager: released before it
    std::unique_ptr<MusicInterface> mMusicInterface;
    std::unique_ptr<Platform::DisplayDevice> mDisplayDevice;
    std::unique_ptr<DDInterface> mDisplay;
    bool mUseVideoBackSurface = false;
    bool m3DTestPending = false;
    std::unique_ptr<Platform::SingleInstance> mSingleInstance;
    std::unique_ptr<Platform::UrlOpener> mUrlOpener;
    std::unique_ptr<UrlLauncher> mUrlLauncher; // made on the first link opened
    std::map<std::string, std::u16string> mLocalizedStrings;

    std::string mWorkingFolder;
    std::string mDemoFilePrefix = "orvelapp";
    std::string mDemoFileName;
    // The diagnostics log before this run pointed it into its data folder; given back at the end.
    std::optional<std::filesystem::path> mPreviousLogFile;
    bool mCommandLineRead = false;
    bool mSingleInstanceMode = true;
    bool mScreenSaverMode = false;
    bool mRecordingAsked = false;
    bool mPlayingAsked = false;
    std::pair<std::string, std::string> mNumberedDemoOption; // "-recnum" or "-playnum" and its value
    std::uint32_t mNotifyMessage = 0;
    std::uint32_t mStartTick = 0;
    std::uint32_t mConstructionTick = 0;
    // What "Resource Loading Time" counts from, and how many loads were launched.
    std::uint32_t mLoadingStartTick = 0;
    std::int32_t mLoadingThreadsLaunched = 0;
    std::uint32_t mMainThreadId = 0;
    bool mStartupFinished = false;

    std::atomic<bool> mShuttingDown{false};
    std::atomic<bool> mFatalErrorReported{false};
    bool mLeaveLoopRequest = false;
    std::atomic<bool> mShutdownRequestedByOtherThread{false};
    bool mClosed = false;
    std::atomic<bool> mHiddenForCrash{false};
    // "-crash=loading": the loading thread faults as it starts.
    bool mCrashOnLoadingThread = false;

    // Window state.
    bool mWindowedWish = true;
    bool mWindowed = true;
    bool mWindowedImpossible = false;
    // Windowed mode is impossible only because the picture does not fit the desktop: when
    // full screen is refused too, a window scaled down to the desktop shows it.
    bool mWindowTooLarge = false;
    bool mFullScreenImpossible = false;
    // A change of screen mode asked for while a mouse button was held (a box ticked on its
    // press), made once no button is held any more.
    struct PendingScreenMode {
        bool windowed = true;
        bool want3D = false;
        bool force = false;
    };
    std::optional<PendingScreenMode> mPendingScreenMode;
    bool mWant3D = false;
    bool mIs3D = false;
    bool m3DSwitchedThisRun = false;
    bool mDrawingRoadReported = false;
    bool mWindowCreated = false;
    std::string mDisplayError;
    std::uint32_t mLastRecoveryTime = 0;
    Platform::WindowRect mLastPictureRect;
    std::atomic<std::int32_t> mRefreshRate{100}; // read by the cursor thread
    // Frames at most at the refresh rate: on a real display (a headless run draws every update).
    bool mFramesPacedToDisplay = false;
    Rect mLogicalScreenRect;
    bool mMouseInside = false;
    std::atomic<bool> mMainLoopRunning{false};
    bool mActive = true;
    bool mMinimized = false;
    bool mMinimizedBySize = false;
    bool mWindowDisabled = false;
    bool mFocus = true;
    // The loop rested (RestsNow) in its last step.
    bool mRested = false;
    static constexpr std::uint32_t kRestWaitMs = 100;
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mDebugKeysOn = false;
    bool mOverlayShown = false;
    std::int32_t mOverlayMode = 0; // 0 frame rate, 1 mouse position
    std::unique_ptr<CpuSpeed> mCpuSpeed;
    std::unique_ptr<SectionProfiler> mProfiler;
    std::unique_ptr<DebugOverlays> mOverlays;
    bool mSystemPopupShown = false;
    std::uint32_t mLastInputTime = 0;
    ScreenSaverIdle mScreenSaverIdle;
    ScreenSaverMessageFilter mScreenSaverFilter;
    std::uint32_t mLastIdleCheck = 0;
    bool mScreenSaverLogStarted = false;
    std::uint32_t mLastTimerTick = 0;
    std::uint32_t mTimerResumeTick = 0;
    QueuedMessages mQueue;

    // Loop state.
    FrameClock mFrameClock;
    std::int32_t mUpdatePasses = 0;
    bool mDrawingNow = false;
    bool mLastDrawSkipped = false;
    bool mLastFrameStill = false;
    bool mUpdateSinceDraw = true;
    std::int32_t mUpdateCount = 0;
    std::int32_t mDrawCount = 0;
    std::int32_t mSleepCount = 0;
    std::int32_t mChangedUpdateCount = 0;
    std::int32_t mDrawTime = 0;
    std::int32_t mLastPresentDuration = 0;
    std::int32_t mLoopState = 0;
    std::int32_t mNestingDepth = 0;
    std::uint32_t mLastPresentStart = 0;
    std::atomic<std::uint32_t> mEarliestNextPresent{0};
    std::atomic<bool> mForcePresent{false};
    bool mUnpresentedDrawing = false; // a drawn frame was held back: the next present is whole
    bool mDemoJumpMuted = false;
    bool mDemoJumpStarted = false;
    std::uint32_t mLastJumpDraw = 0;
    bool mPresentationFailed = false;
    DeferredDeletions<Widget> mDeferredDeletions;
    bool mFreedMemoryReleaseWanted = false;

    // Sound.
    double mSavedMusicVolume = 0.0;
    double mSavedSoundVolume = 0.0;
    std::int32_t mMuteCount = 0;
    std::int32_t mAutoMuteCount = 0;

    // Threads and cursors.
    std::atomic<bool> mLoadingThreadLaunched{false};
    std::atomic<bool> mLoadingThreadFinished{false};
    std::atomic<bool> mLoadingFinished{false};
    std::atomic<bool> mLoadingThreadRunning{false};
    std::atomic<bool> mCursorThreadRunning{false};
    Platform::Thread mLoadingThread;
    Platform::Thread mCursorThread;
    std::int32_t mCursorKind = 0;
    std::unique_ptr<BuiltInCursors> mBuiltInCursors; // made at start-up
    std::vector<MemoryImage*> mCursorImages = std::vector<MemoryImage*>(13, nullptr);
    bool mSystemCursorShown = true;
    // Where the cursor thread last saw the pointer; drawn into the frame at present time.
    std::atomic<std::int32_t> mCursorX{0};
    std::atomic<std::int32_t> mCursorY{0};
    MemoryImage* mCursorImage = nullptr; // the display's software cursor image, not owned
    std::atomic<bool> mCursorImageShown{false};
    std::atomic<bool> mFrameDrawn{false}; // a frame was presented; read by the cursor thread
    std::mutex mLoadingDoneMutex;
    std::condition_variable mLoadingDone;
};

// The application as the engine's base class; null outside its lifetime.
extern OrvelAppBase* gAppBase;

} // namespace Orvel
