#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/app/DemoSync.h"
#include "engine/app/OrvelAppBase.h"
#include "engine/display/DDInterface.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/HeapRelease.h"
#include "platform/PlatformServices.h"
#include "platform/Thread.h"

namespace Orvel {

namespace {

constexpr std::int32_t kMessagePhase = 0;
constexpr std::int32_t kUpdatePhase = 1;
constexpr std::int32_t kAfterUpdate = 2;
constexpr std::int32_t kStepFinished = 3;

} // namespace

void OrvelAppBase::LoopUntilShutdown() {
    while (!mShuttingDown) {
        mLeaveLoopRequest = false;
        RunStepsUntilUpdate();
    }
}

bool OrvelAppBase::RunStepsUntilUpdate() {
    bool updated = false;
    while (RunLoopStep(&updated)) {
        if (updated)
            return true;
    }
    return false;
}

bool OrvelAppBase::RunLoopStep(bool* updated) {
    if (updated != nullptr)
        *updated = false;
    if (mLeaveLoopRequest)
        return false;
    if (mLoopState == kStepFinished)
        mLoopState = kMessagePhase;
    ++mNestingDepth;
    if (mLoopState == kMessagePhase) {
        RunMessagePhase();
    } else if (mDebugStepMode == 0) {
        const std::int32_t before = mUpdateCount;
        RunTimingStep(true);
        if (updated != nullptr)
            *updated = mUpdateCount != before;
    } else if (mDebugStepMode == 2) {
        Services().GetClock().Sleep(static_cast<std::uint32_t>(mFrameTime));
        mLoopState = kStepFinished;
    } else {
        mDebugStepMode = 2;
        TryRunUpdate();
        RunFractionalUpdate(1.0f);
        DrawFrame();
    }
    --mNestingDepth;
    return true;
}

void OrvelAppBase::RunMessagePhase() {
    PumpWindowMessages();
    if (IsPlaying())
        mDemoSync->PlayDueEvents();
    // One queued message per step: an update follows only once every message was handled.
    if (!DrainQueuedMessages(true))
        mLoopState = kUpdatePhase;
}

void OrvelAppBase::PumpWindowMessages() {
    Platform::EventSource& events = Services().Events();
    Platform::WindowMessage message;
    while (!mShuttingDown && events.Poll(message))
        MainWindowProcedure(AppWindow::Main, message);
}

bool OrvelAppBase::RunTimingStep(bool allowSleep) {
    if (mShutdownRequestedByOtherThread.exchange(false))
        ShutDownApplication();
    if (RestsNow()) {
        // Nothing can change on screen: no updates, no frames, only a wait for the next
        // message (bounded, so a request to end is seen soon).
        mLoopState = kStepFinished;
        mUpdatePasses = 0;
        if (!allowSleep)
            return false;
        ++mSleepCount;
        Services().Events().Wait(kRestWaitMs);
        mRested = true;
        return true;
    }
    if (mRested) {
        // Back from the rest: no burst of the updates the rest skipped, and a whole new frame.
        mRested = false;
        ResetFrameClock(false);
        mWidgetManager->InvalidateAll();
    }
    const double stepLength = mFrameTime / mSpeedFactor;
    if (RunDemoJump(stepLength))
        return true;
    if (!mDemoPause && mSpeedFactor > 0.0) {
        bool mayReturn = true;
        RunTimedPass(stepLength, allowSleep, mayReturn);
        if (!mayReturn)
            return false;
    } else if (mDemoPause) {
        // The step ends, so the next one takes messages (the key that ends the pause among
        // them); meanwhile the pause waits for input instead of spinning.
        mLoopState = kStepFinished;
        mUpdatePasses = 0;
        if (!allowSleep)
            return false;
        ++mSleepCount;
        Services().Events().Wait(static_cast<std::uint32_t>(std::max(stepLength, 1.0)));
    }
    ProcessWidgetDeletions();
    return true;
}

// The loop rests while the window is minimised, or without the focus once the application says
// that nothing of it moves any more; with the focus once it says that nothing moves until the next
// input and the last frame showed nothing new (a music fade steps with the updates: none runs).
// Never while a load runs, nor with a demo: a replay's updates come from its recording, which
// keeps every update its run made.
bool OrvelAppBase::RestsNow() {
    if (IsPlaying() || IsRecording() || (mLoadingThreadLaunched && !mLoadingFinished) || mShuttingDown)
        return false;
    if (mMinimized)
        return true;
    if (!mFocus)
        return IsStillWithoutFocus();
    return mLastFrameStill && (mMusicInterface == nullptr || !mMusicInterface->IsFading()) && IsStillWithFocus();
}

bool OrvelAppBase::DemoStandsStill() const {
    return IsPlaying() && mDemoSync->HasStreamEnded();
}

// The fast-forward of demo playback; true when the timing step ends with it.
bool OrvelAppBase::RunDemoJump(double) {
    // At the stream's end no update can come: the jump gives way to the timed pass.
    const auto jumping = [this] {
        return IsPlaying() && (mUpdateCount < mDemoJumpTarget || mDemoRunToEnd) && !DemoStandsStill();
    };
    if (jumping()) {
        if (!mDemoJumpMuted && !mDemoSingleStepDraw) {
            mDemoJumpMuted = true;
            PushMute(true);
        }
        if (!mDemoJumpStarted) {
            mDemoJumpStarted = true;
            mLastJumpDraw = Now();
        }
        while (jumping()) {
            ResetFrameClock(false);
            const std::int32_t before = mUpdateCount;
            if (TryRunUpdate())
                ProcessWidgetDeletions();
            if (mUpdateCount == before) {
                // A recorded event is due: back to the message phase, which plays it.
                mLoopState = kStepFinished;
                return true;
            }
            if (Now() - mLastJumpDraw >= 1000 || mDemoSingleStepDraw) {
                mDemoSingleStepDraw = false;
                mLastJumpDraw = Now();
                DrawFrame();
                return true;
            }
        }
    }
    if (mDemoJumpMuted) {
        mDemoJumpMuted = false;
        if (mSoundManager)
            mSoundManager->StopAllInstances();
        PopMute(true);
    }
    return false;
}

void OrvelAppBase::RunTimedPass(double stepLength, bool allowSleep, bool& mayReturn) {
    const std::uint32_t t0 = Now();
    mFrameClock.Accumulate(t0);
    std::uint32_t slept = 0;
    bool countsAsUpdated = false;
    // No update can run during the idle pause, nor in a replay that reached its stream's end.
    const bool holding = mScreenSaverIdle.IsPaused() || DemoStandsStill();
    if (mLoopState == kUpdatePhase && !holding) {
        ++mUpdatePasses;
        const bool passLimit =
            mUpdatePasses >= static_cast<std::int32_t>(std::ceil(10.0 * mSpeedFactor)) && mLoadingFinished;
        if (!passLimit && mFrameClock.Accumulated() >= stepLength) {
            if (TryRunUpdate())
                mLoopState = kAfterUpdate;
            mUpdateSinceDraw = true;
            countsAsUpdated = true;
        }
    } else if (mLoopState == kAfterUpdate) {
        mLoopState = kStepFinished;
        ProcessWidgetDeletions();
        mFrameClock.ConsumeStep(stepLength);
        countsAsUpdated = true;
    }
    if (!countsAsUpdated) {
        mLoopState = kStepFinished;
        mUpdatePasses = 0;
        if (holding) {
            // The frame drawing checks once a second whether the user is back (and shows a
            // replay standing still); between checks the loop sleeps, or it would keep the
            // machine as busy as a running game.
            DrawFrame();
            const auto wait = static_cast<std::uint32_t>(std::max(stepLength, 1.0));
            if (!allowSleep) {
                mayReturn = false;
                return;
            }
            ++mSleepCount;
            Services().Events().Wait(wait);
            slept = wait;
        } else if (mUpdateSinceDraw) {
            DrawFrame();
        } else {
            const auto wait = static_cast<std::int32_t>(stepLength - mFrameClock.Accumulated());
            if (wait >= 1) {
                if (!allowSleep) {
                    mayReturn = false;
                    return;
                }
                ++mSleepCount;
                Services().Events().Wait(static_cast<std::uint32_t>(wait));
                slept = static_cast<std::uint32_t>(wait);
            }
        }
    }
    if (mLoadingThreadRunning) {
        // Gives the loading thread about twice the time this step worked.
        const auto worked = static_cast<std::int32_t>(Now() - t0 - slept);
        const std::int32_t extra = std::min(2 * worked - static_cast<std::int32_t>(slept), 250);
        if (extra >= 0) {
            if (!allowSleep) {
                mayReturn = false;
                return;
            }
            Services().GetClock().Sleep(static_cast<std::uint32_t>(extra));
        }
    }
}

bool OrvelAppBase::TryRunUpdate() {
    if (mScreenSaverIdle.IsPaused())
        return false;
    if (!IsPlaying()) {
        if (mLoadingThreadFinished && !mLoadingFinished) {
            PerformLoadingFinishedTransition();
            if (IsRecording())
                mDemoSync->RecordLoadingFinished();
        }
        RunUpdate();
        return true;
    }
    // Each load of the replay finishes at the update where the recording's did (one event each): the
    // updates in between run as they ran while the recording loaded.
    if (!mLoadingFinished && mDemoSync->HasPlayedLoadingFinished()) {
        if (!mLoadingThreadFinished)
            return false;
        PerformLoadingFinishedTransition();
        mDemoSync->TakeLoadingFinished();
    }
    if (!mDemoSync->MayRunUpdate(mUpdateCount))
        return false;
    RunUpdate();
    return true;
}

void OrvelAppBase::PerformLoadingFinishedTransition() {
    (void)Platform::Thread::SetCurrentPriority(Platform::ThreadPriority::Normal);
    mLoadingFinished = true;
    mLoadingThreadRunning = false;
    if (mLoadingThread.Joinable())
        mLoadingThread.Join();
    OnLoadingFinished();
}

void OrvelAppBase::RunUpdate() {
    ++mUpdateCount;
    if (!mMinimized && mWidgetManager->UpdateWidgets())
        ++mChangedUpdateCount;
    if (mMusicInterface)
        mMusicInterface->Update();
    DeleteUnusedSharedImages();
}

void OrvelAppBase::RunFractionalUpdate(float) {}

bool OrvelAppBase::DrawFrame() {
    const std::uint32_t drawStart = Now();
    mLastFrameStill = false;
    if (mPresentationFailed) {
        PresentScreen(nullptr);
        mUpdateSinceDraw = false;
        mLastDrawSkipped = true;
        return false;
    }
    if (drawStart - mLastIdleCheck > 1000) {
        mLastIdleCheck = drawStart;
        CheckScreenSaverIdle(drawStart);
    }
    if (mScreenSaverIdle.IsPaused() || TooSoonForTheDisplay(drawStart)) {
        // What changed stays marked and goes with the next frame drawn.
        mUpdateSinceDraw = false;
        mLastDrawSkipped = true;
        return false;
    }
    UpdateDebugOverlays();
    mDrawingNow = true;
    const DDInterface* display = GetDisplay();
    mWidgetManager->SetPartialRedraw(display == nullptr || !display->DrawsOnFlippedSurface());
    const bool dirty = mWidgetManager->DrawDirtyWidgets();
    mDrawingNow = false;

    const std::uint32_t now = Now();
    // A frame in which nothing changed is not presented; the debug overlays change once a second.
    const bool unchanged = !dirty && !mForcePresent && (!mOverlayShown || now - mLastPresentStart < 1000);
    if (unchanged || static_cast<std::int32_t>(now - mEarliestNextPresent.load()) < 0) {
        // What was drawn and not shown goes with the next present.
        mUnpresentedDrawing = mUnpresentedDrawing || dirty;
        // Drawn earlier and not yet shown: the window is behind.
        mLastFrameStill = unchanged && !mUnpresentedDrawing;
        mUpdateSinceDraw = false;
        mLastDrawSkipped = true;
        return false;
    }
    mLastDrawSkipped = false;
    ++mDrawCount;
    mFrameDrawn = true;
    mDrawTime += static_cast<std::int32_t>(now - drawStart);

    PlaceDebugOverlays();
    WaitForVerticalSync();
    mLastPresentStart = Now();
    // Only the parts drawn go to the window, each on its own, unless something else asks for the
    // whole frame.
    const std::vector<Rect>& parts = mWidgetManager->LastDrawnParts();
    const bool whole = parts.empty() || mForcePresent || mOverlayShown || mUnpresentedDrawing ||
                       (display != nullptr && display->DrawsOnFlippedSurface());
    mUnpresentedDrawing = false;
    if (whole) {
        PresentScreen(nullptr);
    } else {
        for (const Rect& part : parts) {
            if (!PresentScreen(&part))
                break;
        }
    }
    mFrameClock.Accumulate(Now());
    mLastPresentDuration = static_cast<std::int32_t>(Now() - mLastPresentStart);
    UpdateEarliestNextPresent(drawStart);
    mUpdateSinceDraw = false;
    mForcePresent = false;
    return true;
}

// With the setting on, a window shows at most one frame per display refresh: the present waits
// for the rest of the display's frame period since the last present began.
void OrvelAppBase::WaitForVerticalSync() {
    if (!mWaitForVSync || !mWindowed)
        return;
    const auto period = static_cast<std::uint32_t>(1000 / std::max(mRefreshRate.load(), 1));
    const std::uint32_t since = Now() - mLastPresentStart;
    if (since < period)
        Services().GetClock().Sleep(period - since);
}

// A screen shows at most its refresh rate of frames: drawing and presenting more is work nobody
// sees. Never under a demo, whose replay must draw as it recorded.
bool OrvelAppBase::TooSoonForTheDisplay(std::uint32_t now) const {
    if (!mFramesPacedToDisplay || mForcePresent || IsPlaying() || IsRecording() || !mLoadingFinished)
        return false;
    const auto period = static_cast<std::uint32_t>(1000 / std::max(mRefreshRate.load(), 1));
    return now - mLastPresentStart < period;
}

// During loading at most one frame is drawn per max(draw time, 15) + 35 ms.
void OrvelAppBase::UpdateEarliestNextPresent(std::uint32_t drawStart) {
    const std::uint32_t now = Now();
    if (mLoadingThreadLaunched && !mLoadingThreadFinished) {
        const std::uint32_t drawTime = std::max<std::uint32_t>(now - drawStart, 15);
        std::uint32_t next = mEarliestNextPresent.load() + drawTime + 35;
        if (static_cast<std::int32_t>(next - now) < 0)
            next = now;
        mEarliestNextPresent = next;
    } else {
        mEarliestNextPresent = now;
    }
}

void OrvelAppBase::ResetFrameClock(bool skipOneSecond) {
    mFrameClock.Reset(Now(), skipOneSecond);
}

void OrvelAppBase::QueueWidgetDeletion(Widget* widget) {
    mDeferredDeletions.Queue(mNestingDepth, widget);
}

void OrvelAppBase::ProcessWidgetDeletions() {
    mDeferredDeletions.Process(mNestingDepth);
    // Not while an outer step still holds deletions: the release follows the last of them.
    if (mFreedMemoryReleaseWanted && mDeferredDeletions.Size() == 0) {
        mFreedMemoryReleaseWanted = false;
        ReleaseFreedMemory();
    }
}

void OrvelAppBase::ReleaseFreedMemory() {
    Platform::HeapRelease::ReturnFreePages();
}

} // namespace Orvel
