#include "engine/app/OrvelAppBase.h"
#include "engine/app/BuiltInCursors.h"
#include "engine/debug/CpuSpeed.h"
#include "engine/debug/DebugOverlays.h"
#include "engine/debug/SectionProfiler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/app/DemoSync.h"
#include "engine/common/AppDataFolder.h"
#include "engine/common/Buffer.h"
#include "engine/common/PathHelpers.h"
#include "engine/common/StringHelpers.h"
#include "engine/debug/CrashCatcher.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "engine/files/PakInterface.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/DialogRegistry.h"
#include "engine/widgets/UrlLauncher.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "platform/HeapRelease.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformServices.h"
#include "platform/RegularFile.h"
#include "platform/SingleInstance.h"
#include "platform/UrlOpener.h"
#include "platform/ddraw/DirectDraw.h"
#include "platform/ddraw/DisplayDevice.h"

#ifndef ORVEL_PRODUCT_VERSION
#define ORVEL_PRODUCT_VERSION "0.0.0"
#endif

namespace Orvel {

OrvelAppBase* gAppBase = nullptr;

namespace {

constexpr std::pair<const char*, const char16_t*> kDefaultStrings[] = {
    {"DIALOG_BUTTON_OK", u"OK"},
    {"DIALOG_BUTTON_CANCEL", u"CANCEL"},
    {"UPDATE_CHECK_TITLE", u"Update Check"},
    {"UPDATE_CHECK_BODY", u"Checking if there are any updates available for this product ..."},
    {"UP_TO_DATE_TITLE", u"Up to Date"},
    {"UP_TO_DATE_BODY", u"There are no updates available for this product at this time."},
    {"NEW_VERSION_TITLE", u"New Version"},
    {"NEW_VERSION_BODY", u"There is an update available for this product.  Would you like to visit the web site to "
                         u"download it?"},
};

// A volume as the registry keeps it: whole percent, truncated.
std::int32_t VolumeToPercent(double volume) {
    return static_cast<std::int32_t>(volume * 100.0);
}

} // namespace

OrvelAppBase::OrvelAppBase(AppEnvironment environment)
    : mEnvironment(std::move(environment)),
      mRegistry([this](std::string_view key) { return mEnvironment.folders.ConfigFolder(key); }) {
    gAppBase = this;
    // Once for each run of failed saves, as the player files tell of theirs.
    mRegistry.SetSaveFailureReport([this](const std::filesystem::path& file, const std::string& reason) {
        (void)ShowMessageBox(SettingsNotSavedText(file, reason), "Saving failed",
                             Platform::MB_OK | Platform::MB_ICONWARNING);
    });
    // Before the first picture: a load would otherwise fault in fresh pages for each one.
    (void)Platform::HeapRelease::KeepLargeBuffersInHeap();
    ImageHost::SetProcessHost(this);
    CrashCatcher::Attach(this);
    LoadJpeg2000Codec();
    mProductVersion = ORVEL_PRODUCT_VERSION;
    mWorkingFolder = PathFolder(mEnvironment.programPath.string(), false);
    mConstructionTick = Now();
    mLastPresentStart = mConstructionTick;
    mLastInputTime = mConstructionTick;
    mEarliestNextPresent = mConstructionTick;
    mFramesPacedToDisplay = mEnvironment.services != nullptr && !mEnvironment.services->IsHeadless();
    for (const auto& [id, text] : kDefaultStrings)
        mLocalizedStrings[id] = text;
    mDemoFileName = mDemoFilePrefix + ".dmo";
    mWidgetManager = std::make_unique<WidgetManager>(*this);
    mDialogs = std::make_unique<DialogRegistry>(*this, *mWidgetManager);
}

OrvelAppBase::~OrvelAppBase() {
    ShutDownApplication();
    // Nothing below may run under a loading thread that still uses the application.
    WaitForLoadingThread();
    Ask3DQuestionsAtExit();
    mDialogs->DeleteAllDialogs();
    mWidgetManager->RemoveAllChildren(false, false);
    mMusicInterface.reset();
    mResourceManager.reset(); // its sounds go back to the sound manager
    mSoundManager.reset();
    ReleaseDisplayAndImages();
    if (mEnvironment.services != nullptr && mEnvironment.services->GetWindow().IsOpen())
        mEnvironment.services->GetWindow().Destroy();
    if (mDemoSync)
        mDemoSync->WriteDemoFile(mDemoFileName);
    mSingleInstance.reset();
    mWidgetManager.reset();
    if (mPreviousLogFile)
        Platform::Diagnostics::SetLogFile(*mPreviousLogFile);
    CrashCatcher::Detach(this);
    if (gAppBase == this) {
        gAppBase = nullptr;
        // The folder belongs to this run; a later application object states its own.
        StoreAppDataFolder("");
        ImageHost::SetProcessHost(nullptr);
    }
}

std::uint32_t OrvelAppBase::Now() const {
    return mEnvironment.services->GetClock().TickCount();
}

// ---- Localised strings and messages ---------------------------------------------------------

std::u16string OrvelAppBase::GetLocalizedString(const std::string& id, std::u16string_view fallback) const {
    const auto it = mLocalizedStrings.find(id);
    return it != mLocalizedStrings.end() ? it->second : std::u16string(fallback);
}

void OrvelAppBase::SetLocalizedString(const std::string& id, std::u16string text) {
    mLocalizedStrings[id] = std::move(text);
}

void OrvelAppBase::RunOnMainThread(const std::function<void()>& call) {
    Platform::MainThreadCalls& calls = mEnvironment.services->Events().Calls();
    if (calls.OnMainThread() || !calls.Run(call)) {
        // On the main thread, or the main thread takes no more calls (it is ending): run here.
        if (calls.OnMainThread())
            call();
    }
}

std::int32_t OrvelAppBase::ShowMessageBoxWide(const std::u16string& text, const std::u16string& title,
                                              std::uint32_t type) {
    if (mScreenSaverMode) {
        AppendScreensaverErrorLog(WideToNarrow(text));
        return Platform::IDOK;
    }
    return ShowSystemBox(text, title, type);
}

std::int32_t OrvelAppBase::ShowMessageBox(const std::string& text, const std::string& title, std::uint32_t type) {
    if (mScreenSaverMode) {
        AppendScreensaverErrorLog(text);
        return Platform::IDOK;
    }
    return ShowMessageBoxWide(WidenString(text), WidenString(title), type);
}

void OrvelAppBase::ShowFatalErrorWide(const std::u16string& text) {
    mFatalErrorReported = true;
    if (mScreenSaverMode) {
        AppendScreensaverErrorLog(WideToNarrow(text));
        return;
    }
    // A fatal error found while shutting down is not shown: nobody waits for the game then.
    (void)ShowSystemBox(text, GetLocalizedString("FATAL_ERROR", u"FATAL ERROR"),
                        Platform::MB_OK | Platform::MB_ICONERROR, !mShuttingDown);
}

// Shown by the main thread; input given to the box never reaches the game. In full screen
// the desktop's surface is brought to the front first, so that the box can be seen.
std::int32_t OrvelAppBase::ShowSystemBox(const std::u16string& text, const std::u16string& title, std::uint32_t type,
                                         bool show) {
    std::int32_t answer = Platform::IDCANCEL;
    RunOnMainThread([&] {
        PrepareForSystemPopup();
        if (show)
            answer = mEnvironment.services->GetMessageBoxes().Show(text, title, type);
        RecoverFromSystemPopup();
    });
    return answer;
}

void OrvelAppBase::PrepareForSystemPopup() {
    if (!mWindowed && mDisplay) {
        const std::unique_lock<CriticalSectionLock> lock = TryDisplayLock();
        if (Platform::DirectDraw* directDraw = mDisplay->GetDirectDraw())
            (void)directDraw->FlipToGDISurface();
    }
    mSystemPopupShown = true;
}

// The cursor thread draws on the primary surface under the display lock, and holds it only
// briefly. A thread that holds it longer may be the very one waiting for the main thread
// (for a box): then the main thread goes on without it rather than wait for ever.
std::unique_lock<CriticalSectionLock> OrvelAppBase::TryDisplayLock() {
    constexpr int kAttempts = 50;
    std::unique_lock<CriticalSectionLock> lock(GetDisplayLock(), std::defer_lock);
    for (int attempt = 0; attempt < kAttempts && !lock.try_lock(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return lock;
}

// Keys and buttons held when the box came up were released on the box: the game forgets
// them, and the time spent on the box is not caught up.
void OrvelAppBase::RecoverFromSystemPopup() {
    mSystemPopupShown = false;
    ResetFrameClock(false);
    ClearKeyStates();
    if (mWidgetManager && mWidgetManager->mCaptureMask != 0) {
        mWidgetManager->ReleaseHeldButtons();
        mEnvironment.services->GetWindow().SetCapture(false);
        ApplyPendingScreenMode();
    }
}

void OrvelAppBase::ShowFatalError(const std::string& text) {
    mFatalErrorReported = true;
    if (mScreenSaverMode) {
        AppendScreensaverErrorLog(text);
        return;
    }
    ShowFatalErrorWide(WidenString(text));
}

std::string OrvelAppBase::SettingsNotSavedText(const std::filesystem::path& file, const std::string& reason) {
    return "The game could not save its settings (\"" + file.filename().string() + "\" in " +
           file.parent_path().string() + "):\n" + reason + ".\nChanged settings are not kept.";
}

void OrvelAppBase::ShowFontError(const std::string& text) {
    ShowFatalError(text);
}

void OrvelAppBase::RestoreDisplayAndExit(int exitCode) {
    // From another thread the process must still end on the main thread's terms.
    RunOnMainThread([&] { mEnvironment.exitProcess(exitCode); });
}

// ---- Record or replay -----------------------------------------------------------------------

bool OrvelAppBase::IsRecording() const {
    return mDemoSync != nullptr && mDemoSync->IsRecording();
}

bool OrvelAppBase::IsPlaying() const {
    return mDemoSync != nullptr && mDemoSync->IsPlaying();
}

void OrvelAppBase::SetDemoSync(std::unique_ptr<DemoSync> demoSync) {
    mDemoSync = std::move(demoSync);
    mRegistry.SetDemoSync(mDemoSync.get());
}

void OrvelAppBase::RecordOrReplayBuffer(Buffer& buffer) {
    if (IsPlaying()) {
        if (!mDemoSync->IsCloseRequested())
            mDemoSync->SyncBlock(buffer);
    } else if (IsRecording()) {
        mDemoSync->SyncBlock(buffer);
    }
}

void OrvelAppBase::RecordOrReplayString(std::string& text) {
    if (!IsPlaying() && !IsRecording())
        return;
    Buffer block;
    block.PutString(text);
    RecordOrReplayBuffer(block);
    block.RewindRead();
    text = block.GetString();
}

void OrvelAppBase::RecordOrReplayBool(bool& flag) {
    if (!IsPlaying() && !IsRecording())
        return;
    Buffer block;
    block.PutBool(flag);
    RecordOrReplayBuffer(block);
    block.RewindRead();
    flag = block.GetBool();
}

void OrvelAppBase::RecordOrReplayNumber(std::int32_t& number) {
    if (!IsPlaying() && !IsRecording())
        return;
    Buffer block;
    block.PutInt32(number);
    RecordOrReplayBuffer(block);
    block.RewindRead();
    number = block.GetInt32();
}

std::uint32_t OrvelAppBase::RecordOrReplaySeed(std::uint32_t seed) {
    auto number = static_cast<std::int32_t>(seed);
    RecordOrReplayNumber(number);
    return static_cast<std::uint32_t>(number);
}

bool OrvelAppBase::RecordOrReplayWindowed() {
    bool windowed = mWindowed;
    RecordOrReplayBool(windowed);
    return windowed;
}

bool OrvelAppBase::LoadFileIntoBuffer(const std::string& path, Buffer& buffer, bool noSynchronisation) {
    const bool synchronised = !noSynchronisation;
    if (synchronised && IsPlaying()) {
        if (mDemoSync->IsCloseRequested())
            return false;
        return mDemoSync->ReplayFile(buffer);
    }
    const PakFilePtr file(PakOpenFile(path, "rb"));
    if (!file) {
        if (synchronised && IsRecording())
            mDemoSync->RecordFile(std::nullopt);
        return false;
    }
    PakSeek(file.get(), 0, SEEK_END);
    const std::int64_t length = std::clamp<std::int64_t>(PakTell(file.get()), 0, INT32_MAX);
    PakSeek(file.get(), 0, SEEK_SET);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    bytes.resize(PakRead(bytes.data(), 1, bytes.size(), file.get()));
    buffer.Reset();
    buffer.AssignBytes(bytes);
    if (synchronised && IsRecording())
        mDemoSync->RecordFile(std::span<const std::uint8_t>(bytes));
    return true;
}

// ---- Registry -----------------------------------------------------------------------------

bool OrvelAppBase::WriteRegistryValue(std::string_view valuePath, std::uint32_t type,
                                      std::span<const std::uint8_t> data) {
    return mRegistry.WriteValue(valuePath, type, data);
}

bool OrvelAppBase::WriteRegistryText(std::string_view valuePath, std::string_view text) {
    return mRegistry.WriteText(valuePath, text);
}

bool OrvelAppBase::WriteRegistryNumber(std::string_view valuePath, std::int32_t number) {
    return mRegistry.WriteNumber(valuePath, number);
}

bool OrvelAppBase::WriteRegistryFlag(std::string_view valuePath, bool flag) {
    return mRegistry.WriteFlag(valuePath, flag);
}

void OrvelAppBase::DeleteRegistryValue(std::u16string_view valuePath) {
    mRegistry.DeleteValue(valuePath);
}

bool OrvelAppBase::ReadRegistryValue(std::string_view valuePath, std::uint32_t& type, std::span<std::uint8_t> buffer,
                                     std::uint32_t& length) {
    return mRegistry.ReadValue(valuePath, type, buffer, length);
}

bool OrvelAppBase::ReadRegistryValueFrom(std::string_view valuePath, std::uint32_t& type,
                                         std::span<std::uint8_t> buffer, std::uint32_t& length, RegistryRoot root) {
    return mRegistry.ReadValue(valuePath, type, buffer, length, root);
}

bool OrvelAppBase::ReadRegistryNumber(std::string_view valuePath, std::int32_t& number) {
    return mRegistry.ReadNumber(valuePath, number);
}

bool OrvelAppBase::ReadRegistryFlag(std::string_view valuePath, bool& flag) {
    return mRegistry.ReadFlag(valuePath, flag);
}

void OrvelAppBase::LoadRegistrySettings() {
    mRegistrySettingsLoaded = true;
    mRegistry.SetKeyName(NarrowString(GetLocalizedString("RegistryKey", WidenString(mRegistry.KeyName()))));
    if (mRegistry.KeyName().empty())
        return;

    // A value edited by hand is held to what the engine can use.
    std::int32_t number = 0;
    if (ReadRegistryNumber("MusicVolume", number))
        mMusicVolume = std::clamp(number, 0, 100) / 100.0;
    if (ReadRegistryNumber("SfxVolume", number))
        mSoundVolume = std::clamp(number, 0, 100) / 100.0;
    if (ReadRegistryNumber("Muted", number))
        mMuteCount = std::clamp(number, 0, 1);
    if (ReadRegistryNumber("ScreenMode", number))
        mWindowedWish = number == 0;
    (void)ReadRegistryNumber("PreferredX", mPreferredX);
    (void)ReadRegistryNumber("PreferredY", mPreferredY);
    if (ReadRegistryNumber("CustomCursors", number))
        SetCustomCursorsOn(number != 0);
    (void)ReadRegistryFlag("WaitForVSync", mWaitForVSync);
    if (ReadRegistryNumber("InProgress", number))
        mLastRunEndedCleanly = number == 0;
}

// Once the command line is read: a playback or a screen saver is no run of the player's own and
// leaves the settings as it found them (a playback in an empty home once left a settings file
// holding an empty key). Written past the demo, as it was written before any demo started.
void OrvelAppBase::MarkRunInProgress() {
    if (!mScreenSaverMode && !mPlayingAsked)
        (void)mRegistry.WriteNumberOutsideDemo("InProgress", 1);
}

void OrvelAppBase::SaveRegistrySettings() {
    WriteSettings(true);
}

void OrvelAppBase::SaveSettingValues() {
    WriteSettings(false);
}

void OrvelAppBase::WriteSettings(bool runEnded) {
    // A failed write changes nothing for the run; the store reports why it failed.
    (void)WriteRegistryNumber("MusicVolume", VolumeToPercent(mMusicVolume));
    (void)WriteRegistryNumber("SfxVolume", VolumeToPercent(mSoundVolume));
    (void)WriteRegistryNumber("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    (void)WriteRegistryNumber("ScreenMode", mWindowedWish ? 0 : 1);
    (void)WriteRegistryNumber("PreferredX", mPreferredX);
    (void)WriteRegistryNumber("PreferredY", mPreferredY);
    (void)WriteRegistryNumber("CustomCursors", mCustomCursors ? 1 : 0);
    if (runEnded)
        (void)WriteRegistryNumber("InProgress", 0);
    (void)WriteRegistryNumber("WaitForVSync", mWaitForVSync ? 1 : 0);
}

// ---- Volumes and sound ----------------------------------------------------------------------

std::unique_ptr<MusicInterface> OrvelAppBase::MakeMusicInterface() {
    // There is no invisible window here: the music plays for the main window.
    return std::make_unique<BassMusicInterface>(&Services().GetWindow());
}

void OrvelAppBase::PlaySoundPanned(std::int32_t soundId, std::int32_t pan) {
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->CreateInstance(soundId)) {
        instance->SetPan(pan);
        (void)instance->Play(false, true);
    }
}

void OrvelAppBase::PlaySoundById(std::int32_t soundId) {
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->CreateInstance(soundId))
        (void)instance->Play(false, true);
}

double OrvelAppBase::GetMixerVolume() {
    return mSoundManager ? mSoundManager->GetMixerVolume() : 0.0;
}

double OrvelAppBase::GetMusicVolume() {
    return mMusicVolume;
}

double OrvelAppBase::GetSoundVolume() {
    return mSoundVolume;
}

bool OrvelAppBase::IsMuteOn() {
    return mMuteCount > 0;
}

void OrvelAppBase::SetMixerVolume(double volume) {
    // The process's output level only: the stored effects volume stays what the user chose,
    // so the next save does not persist the mixer level in its place.
    if (mSoundManager)
        mSoundManager->SetMixerVolume(volume);
}

void OrvelAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetMasterVolume(IsMuteOn() ? 0.0 : volume);
}

void OrvelAppBase::SetSoundVolume(double volume) {
    mSoundVolume = volume;
    if (mSoundManager)
        mSoundManager->SetSfxVolume(IsMuteOn() ? 0.0 : volume);
}

void OrvelAppBase::PushMute(bool automatic) {
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSoundVolume(mSoundVolume);
}

void OrvelAppBase::PopMute(bool automatic) {
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic)
            --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSoundVolume(mSoundVolume);
}

void OrvelAppBase::SetSongVolumeLimit(std::int32_t musicId, double volume) {
    if (mMusicInterface)
        mMusicInterface->SetSongVolumeLimit(musicId, volume);
}

void OrvelAppBase::ToggleDemoSound() {
    if (mMusicVolume != 0.0) {
        mSavedMusicVolume = mMusicVolume;
        SetMusicVolume(0.0);
    } else {
        SetMusicVolume(mSavedMusicVolume);
    }
    if (mSoundVolume != 0.0) {
        mSavedSoundVolume = mSoundVolume;
        SetSoundVolume(0.0);
    } else {
        SetSoundVolume(mSavedSoundVolume);
    }
}

} // namespace Orvel

namespace Orvel {

void OrvelAppBase::AppendScreensaverErrorLog(const std::string& text) {
    const std::string path = (std::filesystem::path(mWorkingFolder) / "ScrError.txt").string();
    std::FILE* file = Platform::OpenRegularStream(path, mScreenSaverLogStarted ? "a+" : "w");
    mScreenSaverLogStarted = true;
    if (file == nullptr)
        return;
    const std::time_t clock = std::time(nullptr);
    std::tm local{};
    char timeOfDay[16] = "00:00:00";
    if (localtime_r(&clock, &local) != nullptr)
        (void)std::strftime(timeOfDay, sizeof timeOfDay, "%H:%M:%S", &local);
    std::fprintf(file, "%s %s %u\n", text.c_str(), timeOfDay, static_cast<unsigned>(Now()));
    std::fclose(file);
}

// The desktop's own answer: a screen saver that will not start while the game runs (SDL keeps it
// off unless told otherwise, a desktop without one) makes no pause.
SystemScreenSaver OrvelAppBase::ReadSystemScreenSaver() {
    const Platform::DesktopScreenSaver desktop = Services().GetWindow().ScreenSaver();
    return {desktop.timeoutSeconds, desktop.willStart, desktop.showing};
}

void OrvelAppBase::CheckScreenSaverIdle(std::uint32_t now) {
    // A replay's input does not come from the user; pausing it would only stall it.
    if (mScreenSaverMode || !mWindowed || IsPlaying())
        return;
    // Input in other windows counts too, where the desktop tells: the user is there. Asked only
    // once the game's own window has been idle long enough to pause (a round trip to the X server).
    const bool idleHere = static_cast<std::int32_t>(now - mLastInputTime) > mScreenSaverIdle.IdleLimit();
    if (const std::optional<std::uint32_t> idle = idleHere ? Services().GetWindow().DesktopIdleTime() : std::nullopt)
        mLastInputTime = now - *idle;
    const auto change = mScreenSaverIdle.Check(now, mLastInputTime, [this] { return ReadSystemScreenSaver(); });
    if (change == ScreenSaverIdle::Change::Began)
        Platform::Diagnostics::Log("no input for " + std::to_string(mScreenSaverIdle.IdleLimit() / 1000) +
                                   " s: the game pauses until there is input again");
    if (change == ScreenSaverIdle::Change::Ended) {
        Platform::Diagnostics::Log("input again: the idle pause ends");
        mWidgetManager->InvalidateAll();
        mForcePresent = true;
    }
}

} // namespace Orvel
