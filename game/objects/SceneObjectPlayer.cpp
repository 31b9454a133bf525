/*
 * Plays a timeline with a timer that measures one segment, the stretch between two neighbouring
 * keys, per run. The timer's events come in through OnProcessEvent and go to one handler each.
 * OnSegmentEnd picks the next pair of keys, and OnProcessStopped then starts the timer again for
 * that pair or reports the stop, so the end must be handled before the stop. mFromKey and mToKey
 * are borrowed from the owner's timeline, which must keep them while they play.
 */
#include "game/objects/SceneObjectPlayer.h"

#include "game/objects/SceneObject.h"
#include "game/objects/SceneObjectPlayerListener.h"

#include <algorithm>

namespace Orvel {
namespace {

// Below this the segment has just begun: the from key is shown as it is.
constexpr float kSegmentStartEpsilon = 0.0001f;

} // namespace

// The timer calls back through this pointer, so the player must stay at its address.
SceneObjectPlayer::SceneObjectPlayer() {
    mTimer.SetListener(this);
}

SceneObjectPlayer::~SceneObjectPlayer() = default;

// CreateKey is virtual: when called from a node's constructor it makes the key kind of the class
// under construction, so a derived class has to bind again. The new work key replaces and frees
// the old one.
void SceneObjectPlayer::Bind(SceneObject& node) {
    mOwner = &node;
    mWorkKey = node.CreateKey();
}

float SceneObjectPlayer::SegmentDuration() const {
    if (mOwner == nullptr || mFromKey == nullptr || mToKey == nullptr)
        return 0.0f;
    return mOwner->mTimeline.SegmentDuration(*mFromKey, *mToKey);
}

bool SceneObjectPlayer::Start(bool loop) {
    if (mOwner == nullptr || mTimer.IsRunning())
        return false;
    const KeyTimeline& timeline = mOwner->mTimeline;
    SceneObjectKey* first = timeline.FindKey(0);
    if (timeline.Keys().size() < 2 || first == nullptr)
        return false;
    mFromKey = first;
    mToKey = timeline.NextKeyAfter(0);
    // Only the looping bit changes here. kFinished stays until NotifyStarted clears it, so a start
    // the timer refuses leaves it as it was.
    mFlags = static_cast<std::uint8_t>(loop ? (mFlags | kLooping) : (mFlags & ~kLooping));
    mCurrentTime = 0.0f;
    mBaseTime = 0.0f;
    // Cleared before the timer starts, so that this playback reports its start and its first pass
    // anew.
    mFlags = static_cast<std::uint8_t>(mFlags & ~(kStartedSent | kPassBegunSent));
    // A frame time of 0 or less gives no segment any length: the timer stays idle and the
    // node keeps its frame-0 key, but the timeline itself was playable.
    (void)mTimer.Start(SegmentDuration());
    return true;
}

void SceneObjectPlayer::Stop() {
    // Set before the timer is told, because OnProcessStopped reads it: without the flag, and with
    // both keys still set, it would start another segment instead of reporting the stop.
    mFlags = static_cast<std::uint8_t>(mFlags | kFinished);
    if (mTimer.IsRunning()) {
        mTimer.ClearRunning();
        mTimer.OnStop();
    }
    mCurrentTime = 0.0f;
}

void SceneObjectPlayer::Reset() {
    if (mTimer.IsRunning())
        Stop();
    if (mOwner == nullptr || mOwner->mTimeline.Keys().empty() || mWorkKey == nullptr)
        return;
    // Without a key at frame 0 the copy does nothing, and the work key is applied with the values
    // it already has.
    mWorkKey->CopyFrom(mOwner->mTimeline.FindKey(0));
    mOwner->ApplyKey(*mWorkKey);
    mCurrentTime = 0.0f;
}

void SceneObjectPlayer::OnProcessEvent(qrn::time_process<float>& /*timer*/, std::int32_t code) {
    switch (code) {
        case qrn::time_process<float>::kStarted:
            OnProcessStarted();
            break;
        case qrn::time_process<float>::kStopped:
            OnProcessStopped();
            break;
        case qrn::time_process<float>::kRestarted:
            OnSegmentBegin();
            break;
        case qrn::time_process<float>::kEnded:
            OnSegmentEnd();
            break;
        case qrn::time_process<float>::kTicked:
            OnTick();
            break;
        case qrn::time_process<float>::kPausedEvent:
            OnPaused();
            break;
        case qrn::time_process<float>::kResumedEvent:
            OnResumed();
            break;
        default:
            break;
    }
}

// Callers check the keys and the owner first. The easing comes from the key being left, not from
// the one ahead.
void SceneObjectPlayer::ApplyBlend(float f) {
    mWorkKey->InterpolateEased(*mFromKey, *mToKey, f, mFromKey->mAcc);
    mOwner->ApplyKey(*mWorkKey);
}

void SceneObjectPlayer::ApplyCopyOf(const SceneObjectKey* key) {
    mWorkKey->CopyFrom(key);
    mOwner->ApplyKey(*mWorkKey);
}

void SceneObjectPlayer::OnProcessStarted() {
    // The timer is started again for later segments; the flag lets only the first start of a
    // playback through.
    if ((mFlags & kStartedSent) == 0) {
        mFlags = static_cast<std::uint8_t>(mFlags | kStartedSent);
        NotifyStarted();
    }
}

void SceneObjectPlayer::OnSegmentBegin() {
    if ((mFlags & kPassBegunSent) == 0) {
        mFlags = static_cast<std::uint8_t>(mFlags | kPassBegunSent);
        NotifyPassBegun();
    }
    if (mFromKey == nullptr || mToKey == nullptr || mOwner == nullptr)
        return;
    // Carried overshoot can put the start inside the segment: 0.1 elapsed of 0.5 blends at 0.2. A
    // key whose mInterpolation is not 1 is shown unblended.
    if (mTimer.mElapsed >= kSegmentStartEpsilon && mFromKey->mInterpolation == 1) {
        ApplyBlend(mTimer.mElapsed / mTimer.mDuration);
    } else {
        mWorkKey->CopyFrom(mFromKey);
        // CopyFrom leaves the frame out, so it is set separately.
        mWorkKey->mFrame = mFromKey->mFrame;
        mOwner->ApplyKey(*mWorkKey);
    }
    NotifyKeyReached();
}

void SceneObjectPlayer::OnTick() {
    // The last tick can overrun the segment, so 0.55 of 0.5 is held at 1 and not blended past the
    // to key. With another mInterpolation the node keeps the from key, yet time and tick events go
    // on.
    if (mFromKey != nullptr && mToKey != nullptr && mOwner != nullptr && mFromKey->mInterpolation == 1)
        ApplyBlend(std::min(mTimer.mElapsed / mTimer.mDuration, 1.0f));
    mCurrentTime = mBaseTime + mTimer.mElapsed;
    Send(kScenePlayerTick);
}

void SceneObjectPlayer::OnPaused() {
    Send(kScenePlayerPaused);
}

void SceneObjectPlayer::OnResumed() {
    Send(kScenePlayerResumed);
}

// With keys at 0, 10 and 30, the first end moves the pair from 0-10 to 10-30. The second finds no
// later key and either wraps to the first pair or finishes.
void SceneObjectPlayer::OnSegmentEnd() {
    if (mToKey == nullptr || mOwner == nullptr)
        return;
    const KeyTimeline& timeline = mOwner->mTimeline;
    if (SceneObjectKey* next = timeline.NextKeyAfter(mToKey->mFrame)) {
        mFromKey = mToKey;
        mToKey = next;
        // Adds the planned length, not the elapsed time; the overshoot is counted by the next
        // segment's elapsed time. The key event also waits for that segment's OnSegmentBegin.
        mBaseTime += mTimer.mDuration;
        return;
    }
    if ((mFlags & kLooping) != 0) {
        mCurrentTime = 0.0f;
        mBaseTime = 0.0f;
        mOwner->ApplyKey(*mToKey);
        NotifyKeyReached();
        NotifyPassEnded();
        // Lets the next OnSegmentBegin report a new pass.
        mFlags = static_cast<std::uint8_t>(mFlags & ~kPassBegunSent);
        mFromKey = timeline.FindKey(0);
        mToKey = mFromKey != nullptr ? timeline.NextKeyAfter(mFromKey->mFrame) : nullptr;
        return;
    }
    ApplyCopyOf(mToKey);
    // Empty keys tell OnProcessStopped that nothing is left to play.
    mFromKey = nullptr;
    mToKey = nullptr;
    mCurrentTime = mBaseTime + mTimer.mDuration;
    mFlags = static_cast<std::uint8_t>(mFlags | kFinished);
    NotifyKeyReached();
    NotifyPassEnded();
}

void SceneObjectPlayer::OnProcessStopped() {
    if ((mFlags & kFinished) != 0 || mFromKey == nullptr || mToKey == nullptr) {
        NotifyStopped();
        return;
    }
    // The overshoot of the finished segment is carried into the next one.
    const float overshoot = mTimer.mElapsed - mTimer.mDuration;
    // SegmentDuration already measures the new pair, while the overshoot came from the old
    // duration: 0.53 elapsed of 0.5 starts the next segment at 0.03.
    mTimer.StartAt(SegmentDuration(), overshoot);
}

void SceneObjectPlayer::NotifyStarted() {
    mFlags = static_cast<std::uint8_t>(mFlags & ~kFinished);
    Send(kScenePlayerStarted);
}

void SceneObjectPlayer::NotifyPassBegun() {
    Send(kScenePlayerPassBegun);
}

void SceneObjectPlayer::NotifyKeyReached() {
    Send(kScenePlayerKeyReached);
}

void SceneObjectPlayer::NotifyPassEnded() {
    Send(kScenePlayerPassEnded);
}

void SceneObjectPlayer::NotifyStopped() {
    Send(kScenePlayerStopped);
}

void SceneObjectPlayer::Send(std::int32_t event) {
    if (mOwner != nullptr)
        mOwner->OnPlayerEvent(*this, event);
    if (mListener != nullptr)
        mListener->OnPlayerEvent(*this, event);
}

} // namespace Orvel
