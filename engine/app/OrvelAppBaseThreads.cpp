#include <chrono>
#include <cstdio>

#include "engine/app/BuiltInCursors.h"
#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/common/CriticalSectionGuard.h"
#include "engine/debug/DeliberateFault.h"
#include "engine/display/DDImage.h"
#include "engine/display/DDInterface.h"
#include "engine/files/ImageFiles.h"
#include "engine/files/ImageLibImage.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "platform/Cursors.h"
#include "platform/PlatformServices.h"
#include "platform/Thread.h"

namespace Orvel {

namespace {

// The hint that asks for 32-bit textures with alpha.
constexpr std::uint32_t kTextureHintA8R8G8B8 = 1u << 8;

Platform::SystemCursor SystemCursorOfKind(std::int32_t kind) {
    using Platform::SystemCursor;
    switch (kind) {
        case 3:
            return SystemCursor::IBeam;
        case 4:
            return SystemCursor::No;
        case 5:
            return SystemCursor::SizeAll;
        case 6:
            return SystemCursor::SizeNESW;
        case 7:
            return SystemCursor::SizeNS;
        case 8:
            return SystemCursor::SizeNWSE;
        case 9:
            return SystemCursor::SizeWE;
        case 10:
            return SystemCursor::Wait;
        default:
            return SystemCursor::Arrow;
    }
}

} // namespace

// ---- Loading thread ------------------------------------------------------------------------

void OrvelAppBase::LaunchLoadingThread() {
    if (mLoadingThreadLaunched)
        return;
    // A finished earlier run is joined before the next starts; at most one runs at a time.
    if (mLoadingThread.Joinable())
        mLoadingThread.Join();
    mLoadingThreadRunning = true;
    (void)Platform::Thread::SetCurrentPriority(Platform::ThreadPriority::AboveNormal);
    // The first load is the start-up's and counts from the construction; a later one (a
    // level) from its own launch, not from the program's start.
    mLoadingStartTick = mLoadingThreadsLaunched == 0 ? mConstructionTick : Now();
    ++mLoadingThreadsLaunched;
    mLoadingThreadLaunched = true;
    mLoadingThread = Platform::Thread::Start([this] { LoadingThreadBody(); }, "loading");
}

void OrvelAppBase::ResetLoadingFlags() {
    mLoadingThreadLaunched = false;
    mLoadingThreadFinished = false;
    mLoadingFinished = false;
    mLoadingThreadRunning = false;
    mShutdownRequestedByOtherThread = false;
}

void OrvelAppBase::LoadingThreadBody() {
    if (mCrashOnLoadingThread)
        RaiseDeliberateFault("");
    RunLoadingThreadWork();
    // What the loading thread made and did not hand over itself is done with now.
    HandOverImagesOfThisThread();
    std::fprintf(stderr, "Resource Loading Time: %d\n", static_cast<int>(Now() - mLoadingStartTick));
    {
        const std::lock_guard lock(mLoadingDoneMutex);
        mLoadingThreadFinished = true;
    }
    mLoadingDone.notify_all();
    // The main thread may wait for messages: the finish is seen at its next update.
    Services().Events().Post({0, 0, 0});
}

void OrvelAppBase::WaitForLoadingThread() {
    Platform::MainThreadCalls& calls = Services().Events().Calls();
    while (mLoadingThreadLaunched && !mLoadingThreadFinished) {
        // What the loading thread carried here (a message box) runs while we wait for it.
        if (calls.OnMainThread())
            calls.Drain();
        std::unique_lock lock(mLoadingDoneMutex);
        mLoadingDone.wait_for(lock, std::chrono::milliseconds(20), [this] { return mLoadingThreadFinished.load(); });
    }
    if (mLoadingThread.Joinable())
        mLoadingThread.Join();
}

double OrvelAppBase::GetLoadingProgress() const {
    if (mLoadingFinished)
        return 1.0;
    const std::int32_t total = mLoadingProgressTotal;
    if (!mLoadingThreadLaunched || total == 0)
        return 0.0;
    return std::min(static_cast<double>(mLoadingProgressDone) / total, 1.0);
}

// ---- Cursor thread ---------------------------------------------------------------------------

void OrvelAppBase::LaunchCursorThread() {
    if (mCursorThreadRunning)
        return;
    mCursorThreadRunning = true;
    (void)Platform::Thread::SetCurrentPriority(Platform::ThreadPriority::AboveNormal);
    mCursorThread = Platform::Thread::Start([this] { CursorThreadBody(); }, "cursor");
}

// Every 10 ms: when the drawn cursor lags behind the pointer and no present is due soon,
// the display moves it on its primary surface and the main thread is asked to show that;
// otherwise the next present draws it at the pending position. No window call here.
void OrvelAppBase::CursorThreadBody() {
    std::pair<std::int32_t, std::int32_t> lastKnown{0, 0};
    while (!mShuttingDown) {
        const std::pair<std::int32_t, std::int32_t> position =
            IsPlaying() ? mDemoSync->MousePosition() : std::pair{mCursorX.load(), mCursorY.load()};
        DDInterface* const display = mDisplay.get();
        if (display != nullptr && mCursorImageShown) {
            if (mFrameDrawn) {
                CriticalSectionGuard guard(GetDisplayLock());
                lastKnown = display->GetDrawnCursor();
            }
            if (position != lastKnown) {
                const std::uint32_t sinceNext = Now() - mEarliestNextPresent.load();
                const auto framePeriod = static_cast<std::uint32_t>(1000 / std::max(mRefreshRate.load(), 1));
                if (sinceNext > framePeriod + 5) {
                    display->MoveCursor(position.first, position.second);
                    Services().Events().Post({kCursorPresentMessage, 0, 0});
                    lastKnown = position;
                } else {
                    display->SetPendingCursor(position.first, position.second);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mCursorThreadRunning = false;
}

// ---- Cursors -------------------------------------------------------------------------------

bool OrvelAppBase::ApplyCursor() {
    Platform::Cursors& cursors = Services().GetCursors();
    bool result = true;
    MemoryImage* image = nullptr;
    if (mHiddenForCrash || !mMouseInside) {
        (void)cursors.SetCursor(Platform::Cursors::IdOf(Platform::SystemCursor::Arrow));
    } else if (MemoryImage* custom = mCursorImages[static_cast<std::size_t>(mCursorKind)];
               custom != nullptr && (IsPlaying() || mCustomCursors || mCursorKind == 12)) {
        image = custom;
        if (IsPlaying()) {
            const auto [x, y] = Services().GetWindow().CursorPosition();
            const bool overGame = x >= 0 && y >= 0 && x < mWidth && y < mHeight;
            (void)cursors.SetCursor(
                Platform::Cursors::IdOf(overGame ? Platform::SystemCursor::No : Platform::SystemCursor::Arrow));
        } else {
            (void)cursors.SetCursor(Platform::Cursors::kHidden);
        }
        result = false;
    } else if (mCursorKind == 11 || mCursorKind == 12) {
        (void)cursors.SetCursor(Platform::Cursors::kHidden);
    } else {
        (void)cursors.SetCursor(CursorIdOfKind(mCursorKind));
    }
    mCursorImage = image;
    if (mDisplay && mDisplay->SetCursorImage(image))
        mForcePresent = true;
    mCursorImageShown = image != nullptr;
    mSystemCursorShown = result;
    return result;
}

// Kinds 1 and 2 are the application's own hands, the others the system's shapes.
std::uint32_t OrvelAppBase::CursorIdOfKind(std::int32_t kind) const {
    if (mBuiltInCursors && kind == 1)
        return mBuiltInCursors->PointingHand();
    if (mBuiltInCursors && kind == 2)
        return mBuiltInCursors->OpenHand();
    if (kind == 1 || kind == 2)
        return Platform::Cursors::IdOf(Platform::SystemCursor::Hand); // before they are made
    return Platform::Cursors::IdOf(SystemCursorOfKind(kind));
}

void OrvelAppBase::SetCursorKind(std::int32_t kind) {
    mCursorKind = kind >= 0 && kind < static_cast<std::int32_t>(mCursorImages.size()) ? kind : 0;
    ApplyCursor();
}

void OrvelAppBase::SetCustomCursorsOn(bool on) {
    mCustomCursors = on;
    ApplyCursor();
}

void OrvelAppBase::SetCursorImage(std::int32_t kind, MemoryImage* image) {
    if (kind >= 0 && kind < static_cast<std::int32_t>(mCursorImages.size()))
        mCursorImages[static_cast<std::size_t>(kind)] = image;
}

// ---- Images ---------------------------------------------------------------------------------

// Images of the application are display images once the display exists.
std::unique_ptr<MemoryImage> OrvelAppBase::MakeImage() {
    if (mDisplay)
        return std::make_unique<DDImage>(*mDisplay);
    return std::make_unique<MemoryImage>(this);
}

std::unique_ptr<MemoryImage> OrvelAppBase::CreateSharedImage(const std::string& name) {
    return CreateMaskedSharedImage(name, gAlphaMaskColor.load(std::memory_order_relaxed));
}

std::unique_ptr<MemoryImage> OrvelAppBase::CreateMaskedSharedImage(const std::string& name,
                                                                   std::uint32_t alphaMaskColor) {
    if (!name.empty() && name.front() == '!') {
        std::unique_ptr<MemoryImage> placeholder = MakeImage();
        placeholder->mName = name;
        return placeholder;
    }
    const std::unique_ptr<ImageLib::Image> file = Orvel::LoadImageFile(name, true, alphaMaskColor);
    if (!file)
        return nullptr;
    return MakeFilledImage(name, *file, false);
}

// Only the making takes the display lock (the display may be rebuilt meanwhile). The pixels
// are filled after it: no walk of the images sees this one yet, since another thread's
// image joins the registry only when handed over, and the main thread is the walker itself.
// Filling under the lock made the main loop wait for every picture the loading thread made.
std::unique_ptr<MemoryImage> OrvelAppBase::MakeFilledImage(const std::string& name, ImageLib::Image& file,
                                                           bool updateAlphaFlags) {
    std::unique_ptr<MemoryImage> image;
    {
        const CriticalSectionGuard guard(GetDisplayLock());
        image = MakeImage();
    }
    image->mName = name;
    const std::int32_t width = file.GetWidth();
    const std::int32_t height = file.GetHeight();
    image->AdoptPixels(file.TakePixels(), width, height, updateAlphaFlags);
    image->mTextureFlags |= kTextureHintA8R8G8B8;
    return image;
}

std::unique_ptr<MemoryImage> OrvelAppBase::LoadImageFile(const std::string& path, bool updateAlphaFlags) {
    const std::unique_ptr<ImageLib::Image> file = Orvel::LoadImageFile(path, true);
    if (!file)
        return nullptr;
    return MakeFilledImage(path, *file, updateAlphaFlags);
}

// A loading thread copies too (a level's sprites at its scale): the making takes the display
// lock as MakeFilledImage's does; the copy is drawn in memory, as nothing else sees it yet.
std::unique_ptr<MemoryImage> OrvelAppBase::DuplicateImageRegion(Image& image, const Rect& source) {
    std::unique_ptr<MemoryImage> copy;
    {
        const CriticalSectionGuard guard(GetDisplayLock());
        copy = MakeImage();
    }
    copy->InitEmpty(source.mWidth, source.mHeight);
    Graphics graphics(copy.get());
    graphics.DrawImage(&image, -source.mX, -source.mY);
    copy->CopyAttributes(image);
    return copy;
}

std::unique_ptr<MemoryImage> OrvelAppBase::DuplicateImage(MemoryImage& image) {
    return DuplicateImageRegion(image, Rect(0, 0, image.GetWidth(), image.GetHeight()));
}

} // namespace Orvel
