/*
 * Turns debug keys into actions: overlays, 3D switching, slow motion, single stepping,
 * screenshots, image dumps, profiling and re-reading values. The overlays and the profiler are
 * created on first use and then kept. Overlays take two calls per drawn frame: UpdateDebugOverlays
 * renders them before the widgets are drawn, and PlaceDebugOverlays copies them onto the finished
 * screen image just before it is presented. Actions that hold up the loop for long, such as a
 * profile report or a screenshot, reset the frame clock afterwards.
 */
#include <ctime>
#include <map>

#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/common/AppDataFolder.h"
#include "engine/common/CriticalSectionGuard.h"
#include "engine/common/FolderHelpers.h"
#include "engine/common/StringFormatting.h"
#include "engine/common/StringHelpers.h"
#include "engine/debug/CpuSpeed.h"
#include "engine/debug/DebugOverlays.h"
#include "engine/debug/ImageDump.h"
#include "engine/debug/ModValTool.h"
#include "engine/debug/ScreenshotSaver.h"
#include "engine/debug/SectionProfiler.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/display/TextureTileGrid.h"
#include "engine/files/PakInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformServices.h"
#include "platform/SystemClock.h"
#include "platform/VirtualKey.h"
#include "platform/ddraw/DirectDraw.h"

namespace Orvel {

using namespace Platform;

namespace {

constexpr std::int32_t kKeyR = 'R';
// Function key codes are consecutive, so VK_F1 + 1 is F2 and VK_F1 + 7 is F8.
constexpr std::int32_t kKeyF2 = VK_F1 + 1;
constexpr std::int32_t kKeyF3 = VK_F1 + 2;
constexpr std::int32_t kKeyF8 = VK_F1 + 7;
constexpr std::int32_t kKeyF11 = VK_F1 + 10;

// Divides before narrowing, so byte counts beyond 32 bits still fit once they are kilobytes. The
// division rounds down: 1536000 bytes become "1,500", and anything under 1024 becomes "0".
std::string GroupedKilobytes(std::int64_t bytes) {
    return NarrowString(GroupDigitsWithCommas(static_cast<std::int32_t>(bytes / 1024)));
}

} // namespace

// True comes back for F8, F10 and F11. Alt+R, F2 and F3 do their work and still return false, just
// as an unknown key does.
bool OrvelAppBase::HandleDebugKey(std::int32_t virtualKey) {
    const bool shift = mWidgetManager->IsKeyDown(VK_SHIFT);
    const bool ctrl = mWidgetManager->IsKeyDown(VK_CONTROL);
    const bool alt = mWidgetManager->IsKeyDown(VK_MENU);
    if (virtualKey == kKeyR) {
        if (alt)
            (void)HandleValueReparseKey();
        return false;
    }
    if (virtualKey == kKeyF3) {
        if (shift) {
            mOverlayShown = true;
            // The mode alternates between 0 and 1. Since this also shows the overlay, Shift+F3 on
            // a hidden overlay brings up the other mode, not the one last seen.
            mOverlayMode = mOverlayMode + 1 >= 2 ? 0 : mOverlayMode + 1;
        } else {
            mOverlayShown = !mOverlayShown;
        }
        // The overlay is copied over the widgets' own pixels, so they must all be redrawn to wipe
        // it when it is hidden or changed.
        mWidgetManager->InvalidateAll();
        if (mOverlayShown)
            Overlays().RestartFpsWindow();
        return false;
    }
    if (virtualKey == kKeyF8) {
        if (shift) {
            Switch3DMode(!Is3DModeOn(), true);
            // The mode is asked again after the switch, so the box shows what is really in force.
            ShowMessageBox(FormatString("3D-Mode: %s", Is3DModeOn() ? "ON" : "OFF"), "Mode Switch", MB_OK);
        } else {
            ShowVideoStats();
        }
        return true;
    }
    if (virtualKey == VK_F10) {
        if (ctrl) {
            // The loop divides the frame time by this factor: at 0.25 a 10 ms update step takes 40
            // ms. The comparison is exact because 0.25 has an exact binary form.
            mSpeedFactor = mSpeedFactor == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            mDebugStepMode = 0;
            // Without the reset, the time spent stopped would count as elapsed and be made up by a
            // burst of updates.
            ResetFrameClock(false);
        } else {
            // In mode 1 the loop tries one update, draws a frame and moves on to mode 2, which
            // only sleeps between message phases. Each further F10 therefore advances the game by
            // at most one update.
            mDebugStepMode = 1;
        }
        return true;
    }
    if (virtualKey == kKeyF11) {
        if (shift)
            WriteImageDump();
        else
            SaveScreenshot();
        return true;
    }
    if (virtualKey == kKeyF2) {
        SectionProfiler& profiler = GetProfiler();
        if (!profiler.IsActive()) {
            ResetFrameClock(false);
            profiler.Start(false);
        } else {
            // Stopped before the box opens, so the time the user spends reading is not profiled;
            // the clock reset after it keeps that time from being replayed as updates.
            profiler.Stop();
            ShowMessageBox(profiler.GetReport(), "Perf Results", MB_OK);
            ResetFrameClock(false);
        }
    }
    return false;
}

bool OrvelAppBase::HandleValueReparseKey() {
    if (ReparseModifiableValues()) {
        PlayCommandSound();
        return true;
    }
    // No key, Alt included, stays recorded as held.
    mWidgetManager->mKeyDown.fill(false);
    return false;
}

// Gives the tool its file times, message boxes and memory runs as callbacks. File times go through
// the pak's real-file resolver. False means that the re-read did not succeed, and then nothing is
// logged.
bool OrvelAppBase::ReparseModifiableValues() {
    ModValEnvironment environment;
    environment.executablePath = mEnvironment.programPath.string();
    environment.fileTime = [](const std::string& path) { return FileWriteTimeSeconds(PakRealFileResolver(), path); };
    environment.message = [this](const std::string& text, const std::string& caption, bool warning) {
        ShowMessageBox(text, caption, MB_OK | (warning ? MB_ICONWARNING : MB_ICONERROR));
    };
    environment.memoryRuns = [] { return ModValTool::ImageMemoryRuns(); };
    if (!ModValTool::Process().Reparse(environment))
        return false;
    Diagnostics::Log("modifiable values re-read");
    return true;
}

// A negative id means that there is no command sound; 0 is a valid id and is played.
void OrvelAppBase::PlayCommandSound() {
    if (const std::int32_t sound = GetCommandSoundId(); sound >= 0)
        PlaySoundById(sound);
}

SectionProfiler& OrvelAppBase::GetProfiler() {
    if (!mProfiler) {
        // The cycle counter runs in real time, whatever clock the application is given.
        static const SystemClock realClock;
        // The profiler's callback dereferences mCpuSpeed, so this must exist before the profiler
        // can ask for the speed.
        mCpuSpeed = std::make_unique<CpuSpeed>(realClock, &ReadTimeStampCounter);
        mProfiler = std::make_unique<SectionProfiler>(&ReadTimeStampCounter, [this] { return mCpuSpeed->Get(); });
    }
    return *mProfiler;
}

DebugOverlays& OrvelAppBase::Overlays() {
    if (!mOverlays)
        mOverlays = std::make_unique<DebugOverlays>(Services().GetClock(), *this, mDisplay.get());
    return *mOverlays;
}

void OrvelAppBase::UpdateDebugOverlays() {
    if (!mOverlayShown)
        return;
    if (mOverlayMode == 0)
        Overlays().DrawFps();
    else if (mOverlayMode == 1)
        Overlays().DrawMousePosition(mWidgetManager->mLastPointerX, mWidgetManager->mLastPointerY);
    if (IsPlaying()) {
        const DemoClockState state{mDemoSync->GetDemoLength(), mUpdateCount, mFrameTime, mSpeedFactor};
        Overlays().DrawDemoClock(state, Now());
    }
}

void OrvelAppBase::PlaceDebugOverlays() {
    // Tests mOverlays directly instead of calling Overlays(), so placing never creates them.
    if (!mOverlayShown || !mOverlays || mWidgetManager->mScreenImage == nullptr)
        return;
    Graphics g(mWidgetManager->mScreenImage);
    MemoryImage* overlay = mOverlays->GetOverlayImage();
    // The demo clock is stacked above the overlay, so its position needs this height even when
    // there is no overlay, in which case it is 0. With a screen height of 600 and both images 20
    // high, the overlay starts at 570 and the clock at 545, leaving a gap of 5.
    const std::int32_t overlayHeight = overlay != nullptr ? overlay->GetHeight() : 0;
    if (overlay != nullptr)
        g.DrawImage(overlay, mWidth - overlay->GetWidth() - 10, mHeight - overlayHeight - 10);
    MemoryImage* clock = mOverlays->GetDemoClockImage();
    if (IsPlaying() && clock != nullptr)
        g.DrawImage(clock, mWidth - clock->GetWidth() - 10, mHeight - overlayHeight - clock->GetHeight() - 15);
}

void OrvelAppBase::SaveScreenshot() {
    if (!mDisplay)
        return;
    const std::string written = ScreenshotSaver::Save(*mDisplay, PakRealFileResolver(), AppDataFolderPath());
    // An empty path means that no screenshot was written: nothing is logged and the frame clock
    // runs on.
    if (written.empty())
        return;
    Diagnostics::Log("screenshot " + written);
    // The time spent writing is not replayed as updates.
    ResetFrameClock(false);
}

void OrvelAppBase::WriteImageDump() {
    ImageDump::Write(*this, PakRealFileResolver(), AppDataFolderPath(), std::time(nullptr));
    Diagnostics::Log("image dump " + AppDataFolderPath() + ImageDump::kFolderName);
}

std::string OrvelAppBase::BuildVideoStatsText() {
    // Both stay 0 without a DirectDraw object, and the memory line then reads 0/0 KB.
    std::uint32_t total = 0;
    std::uint32_t free = 0;
    if (mDisplay && mDisplay->GetDirectDraw() != nullptr)
        (void)mDisplay->GetDirectDraw()->GetAvailableVidMem(DDCaps::kVideoMemory, total, free);

    // The loading thread adds and frees images meanwhile: the walk holds the display lock.
    std::int64_t textureBytes = 0;
    std::map<std::int32_t, std::pair<std::int32_t, std::int64_t>> byFormat;
    std::size_t imageCount = 0;
    {
        // The guard ends with this block, so the lock is already free while the text is built and
        // while ShowVideoStats keeps its box open.
        const CriticalSectionGuard guard(GetDisplayLock());
        const std::vector<MemoryImage*> images = SnapshotRegistry();
        imageCount = images.size();
        for (const MemoryImage* image : images) {
            // An image without a texture grid counts in the number of images but adds nothing to
            // the memory figures.
            if (image->mTextureGrid == nullptr)
                continue;
            textureBytes += image->mTextureGrid->mTextureMemory;
            auto& [count, bytes] = byFormat[image->mTextureGrid->mFormat];
            ++count;
            bytes += image->mTextureGrid->mTextureMemory;
        }
    }
    // The stricter test comes first: neither failure nor warning gives "Recommended", a warning
    // alone falls through to "Supported", and a failure gives "Unsupported".
    const char* support = HasNo3DFailureOrWarning() ? "Recommended" : HasNo3DFailure() ? "Supported" : "Unsupported";
    std::string text =
        FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", Is3DModeOn() ? "On" : "Off", support);
    text += FormatString("Num Images: %d\r\n", static_cast<int>(imageCount));
    text += FormatString("Num Sounds: %d\r\n", mSoundManager ? mSoundManager->CountLoadedSounds() : 0);
    // Used memory is the total less the free part: 64 MB with 16 MB free reads 49,152/65,536 KB.
    text += FormatString("Video Memory: %s/%s KB\r\n", GroupedKilobytes(std::int64_t{total - free}).c_str(),
                         GroupedKilobytes(total).c_str());
    text += FormatString("Texture Memory: %s KB\r\n", GroupedKilobytes(textureBytes).c_str());
    const std::pair<std::int32_t, const char*> formats[] = {{kGridFormatA8R8G8B8, "A8R8G8B8"},
                                                            {kGridFormatA4R4G4B4, "A4R4G4B4"},
                                                            {kGridFormatR5G6B5, "R5G6B5"},
                                                            {kGridFormatPalette8, "Palette8"}};
    for (const auto& [code, name] : formats) {
        // Indexing adds a zero entry for a format that no image uses, so each format in the table
        // gets its line. A format outside the table counts in the texture total only.
        const auto [count, bytes] = byFormat[code];
        text += FormatString("%s: %d - %s KB\r\n", name, count, GroupedKilobytes(bytes).c_str());
    }
    return text;
}

void OrvelAppBase::ShowVideoStats() {
    ShowMessageBox(BuildVideoStatsText(), "Video Stats", MB_OK);
}

} // namespace Orvel
