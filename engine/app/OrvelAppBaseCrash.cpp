/*
 * Gathers a description of the run for a crash report and winds down what is still active: music
 * is silenced, and a demo being recorded is written to its file. Clipboard and crash window depend
 * on the platform services being present. The methods do not call one another, and the hooks for
 * extra report fields and an attachment supply nothing here.
 */
#include <cstdio>

#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/widgets/SystemPopups.h"
#include "platform/PlatformServices.h"

namespace Orvel {

// What the crash catcher asks of the application, on the faulting thread.

void OrvelAppBase::HideForCrash() {
    mHiddenForCrash = true;
    if (mMusicInterface)
        SetMusicVolume(0.0);
}

std::string OrvelAppBase::GetCrashInfoText() {
    // A crash during start-up (the command line's "-crash") comes before the start tick.
    const std::uint32_t start = mStartTick != 0 ? mStartTick : mConstructionTick;
    // Ticks are milliseconds: 3725000 of them give 3725 seconds, printed as 01:02:05. Hours are
    // not wrapped at 24.
    const std::uint32_t seconds = (Now() - start) / 1000;
    char loaded[64];
    std::snprintf(loaded, sizeof loaded, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    char thread[32];
    std::snprintf(thread, sizeof thread, "%X", mMainThreadId);
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" + "Time Loaded: " + loaded +
           "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") + "\r\nPrimary ThreadId: " + thread + "\r\n";
}

void OrvelAppBase::AddCrashReportFields(std::map<std::string, std::string>&) {}

std::string OrvelAppBase::GetCrashAttachmentPath() {
    return {};
}

void OrvelAppBase::PutTextOnClipboard(const std::string& text) {
    if (mEnvironment.services != nullptr)
        (void)SystemPopups::PutTextOnClipboard(mEnvironment.services->GetClipboard(), text, IsPlaying());
}

// An empty result means that no demo was being recorded and no file was written.
std::string OrvelAppBase::FinishDemoForCrash() {
    if (!IsRecording())
        return {};
    mDemoSync->WriteCrashFiller();
    mDemoSync->WriteDemoFile(mDemoFileName);
    return mDemoFileName;
}

void OrvelAppBase::StopDemoForCrash() {
    if (mDemoSync)
        mDemoSync->SetMode(false, false);
}

bool OrvelAppBase::CanShowCrashWindow() {
    return mEnvironment.services != nullptr && !mEnvironment.services->IsHeadless();
}

} // namespace Orvel
