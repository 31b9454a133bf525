// Keyframe animation playback of sObj.
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/sEffectTarget.h"
#include "game/objects/sListener.h"
#include "game/objects/sObj.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

float Lerp(float a, float b, float t) {
    return a + t * (b - a);
}

} // namespace

// The run flag is derived from mCurrentAnimation, so the sync comes after the reset. mPairKeys may
// stay stale, as posing compares it with the current key storage before reading through it.
void sObj::ClearPlayState() {
    mCurrentAnimation = -1;
    mKeyAnimation = -1;
    mFromKey = -1;
    mToKey = -1;
    mPlayMode = 0;
    mCurrentFrame = 0;
    SyncTickFlags();
}

void sObj::SyncTickFlags() {
    MutableTick().SetKeyframes(CurrentAnimation() != nullptr);
}

void sObj::AddLinkedObject(sObj* object) {
    mLinkedObjects.push_back(object);
    // The list's walk leaves linked objects to the node's own Update.
    if (mTick.InList() && TickMode() == sTickList::Mode::Shared)
        mTick.SetMode(sTickList::Mode::Own);
}

// Clears the remaining times but keeps the durations. Posing after this would compute t = 1 for a
// step with a duration, so a caller that wants the present pose must apply it first.
void sObj::StopTimers() {
    const sTickView tick = MutableTick();
    tick.Wait().remaining = 0.0f;
    tick.Step().remaining = 0.0f;
    tick.Run().remaining = 0.0f;
}

void sObj::PlayAnimation(const std::string& name) {
    const sAnimation* animation = FindAnimation(name);
    // An unknown name passes mode 0, and PlayAnimationMode then leaves the node with no current
    // animation.
    PlayAnimationMode(name, animation != nullptr ? animation->type : 0);
}

// Selects the animation and prepares its run, but picks no keys: the first StepKey does that. When
// another animation is interrupted, its key pair and its step and wait timers stay in force until
// then.
void sObj::PlayAnimationMode(const std::string& name, std::int32_t mode) {
    mCurrentAnimation = -1;
    mPlayMode = 0;
    mCurrentFrame = 0;
    sAnimation* animation = FindAnimation(name);
    if (animation == nullptr) {
        SyncTickFlags();
        return;
    }
    // Stored as an index, which needs FindAnimation to return an element of this node's own
    // mAnimations.
    mCurrentAnimation = static_cast<std::int32_t>(animation - mAnimations.data());
    SyncTickFlags();
    mPlayMode = mode;
    // A rate of 0 would make every step endless; such data plays at one frame a second.
    const std::uint32_t rate = animation->rate != 0 ? static_cast<std::uint32_t>(animation->rate) : 1u;
    mStep = 1.0f / static_cast<float>(rate);
    const sTickState::TimerRef run = MutableTick().Run();
    // keyCount serves as a number of frames here, as it does in AdvanceAnimation. At rate 10 with
    // keyCount 21, mStep is 0.1 and a run lasts 2 seconds.
    run.duration = mStep * static_cast<float>(animation->keyCount - 1);
    // Left run out, so that the first StepKey sees a new run, fills this timer and starts the
    // wait.
    run.remaining = 0.0f;
    run.step = 0.01f;
    mDirection = 1;
    if (animation->effBegin != nullptr)
        animation->effBegin->StartEffectAt(mCenter);
    // The begin effect gets a position, this one the address of the saved centre, which each
    // posing updates. The node must therefore stay at its address while the effect follows it.
    if (animation->effPlayed != nullptr)
        animation->effPlayed->StartEffectFollowing(&mSavedCenter);
    if (animation->soundBegin != nullptr)
        animation->soundBegin->StartSoundCue();
}

void sObj::AdvanceFromList() {
    // AdvanceAnimation dereferences the current animation unchecked, so a run flag that no longer
    // matches the play state is corrected here instead.
    if (CurrentAnimation() == nullptr) {
        SyncTickFlags();
        return;
    }
    AdvanceAnimation();
}

// Runs when the step timer has run out, that is, when mCurrentFrame has been reached. It needs a
// current animation. It either picks the next key pair, turns or wraps at an end, or stops.
void sObj::AdvanceAnimation() {
    sAnimation& animation = *CurrentAnimation();
    const std::int32_t last = animation.keyCount - 1;
    switch (mPlayMode) {
        case 1:
            if (mCurrentFrame < last) {
                StepKey(mDirection);
            } else {
                if (animation.effEnd != nullptr)
                    animation.effEnd->StartEffectAt(mSavedCenter);
                StopAnimation();
                return;
            }
            break;
        case 2:
            // With keys at frames 0, 10 and 20 the frame goes 0, 10, 20 and then back to 0 without
            // a blend from the last key to the first. During a wait the old pair stays in place,
            // so the node rests on the last key.
            if (mCurrentFrame >= last) {
                if (animation.effEnd != nullptr)
                    animation.effEnd->StartEffectAt(mSavedCenter);
                mCurrentFrame = 0;
                StartWait();
                if (TickTimer(sTickState::kWait).IsRunning())
                    return;
            }
            StepKey(mDirection);
            break;
        case 3:
            // Frames 0, 10 and 20 are visited as 0, 10, 20, 10, 0. The far end turns at once; the
            // wait is started at frame 0.
            if (mDirection > 0 && mCurrentFrame >= last) {
                mDirection = -mDirection;
            } else if (mDirection < 0 && mCurrentFrame == 0) {
                // Turned before the wait, so the call after it matches neither end and goes
                // straight on to StepKey.
                mDirection = -mDirection;
                StartWait();
                if (TickTimer(sTickState::kWait).IsRunning())
                    return;
            }
            StepKey(mDirection);
            break;
        default:
            return;
    }
    Orvel::InvalidateObjectScreen();
}

// Finds the key lying on mCurrentFrame that has a neighbour in the given direction, makes the two
// the blend pair and times the step between them. The direction is an offset in keys, so its size
// counts as well as its sign.
void sObj::StepKey(std::int32_t direction) {
    sAnimation* animation = CurrentAnimation();
    if (animation == nullptr)
        return;
    const auto count = static_cast<std::int32_t>(animation->keys.size());
    const std::int32_t first = direction < 0 ? -direction : 0;
    const std::int32_t end = direction >= 0 ? count - 1 : count;
    std::int32_t found = -1;
    for (std::int32_t i = first; i < end; ++i) {
        const std::int32_t other = i + direction;
        if (other < 0 || other >= count)
            continue;
        // Set for each candidate before the frame is compared, so when no key matches, the last
        // valid candidate remains the pair.
        mKeyAnimation = mCurrentAnimation;
        mFromKey = i;
        mToKey = other;
        if (animation->keys[static_cast<std::size_t>(i)].frame == mCurrentFrame) {
            found = i;
            break;
        }
    }
    // Frame and step timer stay as they are, so a later update comes back here and tries again.
    if (found < 0)
        return;
    const std::int32_t delta = FromKey() != nullptr ? ToKey()->frame - FromKey()->frame : 0;
    // From here on mCurrentFrame names the key being approached, not the one shown. With keys at
    // 0, 10 and 25, stepping forward from 10 sets it to 25, and at rate 10 the step takes 1.5
    // seconds.
    mCurrentFrame += delta;
    const sTickView tick = MutableTick();
    tick.Step().Start(mStep * static_cast<float>(std::abs(delta)));
    // A run timer that has run out marks the start of a pass. A wait started here holds back the
    // step timer in Update, so the node rests at the start of the new pair.
    if (!tick.Run().IsRunning()) {
        tick.Run().remaining = tick.Run().duration;
        if (direction > 0)
            StartWait();
    }
    // Comes after the step timer is started, because the pose is computed from that timer.
    ApplyCurrentFrame();
}

void sObj::StartWait() {
    const sAnimation* animation = CurrentAnimation();
    // Leaves the wait timer untouched when there is no wait, which is why AdvanceAnimation asks
    // the timer afterwards. A random wait is drawn anew on each call.
    if (animation == nullptr || animation->waitTime == 0.0f)
        return;
    MutableTick().Wait().Start(animation->randomWait ? RandomFloat(0.0f, animation->waitTime) : animation->waitTime);
}

namespace {

// Leaves out the key's path and easing, so a key applied by itself uses its plain translation.
sKeyPose KeyPoseOf(const sAnimKey& key) {
    sKeyPose pose;
    pose.rotation = key.rotation;
    pose.scaleX = key.scaleX;
    pose.scaleY = key.scaleY;
    pose.translationX = key.translationX;
    pose.translationY = key.translationY;
    pose.alpha = key.alpha;
    pose.red = key.red;
    pose.green = key.green;
    pose.blue = key.blue;
    pose.pivotX = key.pivotX;
    pose.pivotY = key.pivotY;
    pose.cornerMode = key.cornerMode;
    pose.cornerOffsets = key.cornerOffsets;
    return pose;
}

} // namespace

// Inlined into the pose of a drawn frame, which every playing node runs.
[[gnu::always_inline]] inline sKeyPose sObj::BlendKeys(const sAnimKey& a, const sAnimKey& b, float t) const {
    // Eased blends share one weight: (1 - w) a + w b, as CosineInterpolate gives each.
    const bool eased = a.cosineEasing;
    const float w = eased ? CosineWeight(t) : 0.0f;
    const auto blend = [eased, w, t](float from, float to) {
        return eased ? (1.0f - w) * from + w * to : Lerp(from, to, t);
    };
    sKeyPose pose;
    // Both keys must be in corner mode. A mixed pair is blended as transforms and its corner
    // offsets are ignored.
    if (a.cornerMode && b.cornerMode) {
        pose.cornerMode = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const Orvel::FloatPoint& from = a.cornerOffsets[k];
            const Orvel::FloatPoint& to = b.cornerOffsets[k];
            pose.cornerOffsets[k] = {blend(from.x, to.x), blend(from.y, to.y)};
        }
    } else {
        pose.rotation = blend(a.rotation, b.rotation);
        pose.scaleX = blend(a.scaleX, b.scaleX);
        pose.scaleY = blend(a.scaleY, b.scaleY);
        pose.translationX = blend(a.translationX, b.translationX);
        pose.translationY = blend(a.translationY, b.translationY);
        if (!a.path.points.empty()) {
            // The path replaces the blended translation and belongs to the from key. It takes the
            // plain t, not the eased weight; on the way back it is run from its end, so t 0.25
            // reads it at 0.75.
            const Orvel::FloatPoint at = EvaluatePath(a.path, mDirection > 0 ? t : 1.0f - t);
            pose.translationX = at.x;
            pose.translationY = at.y;
        }
    }
    // Colour and pivot are blended linearly even when the transform is eased.
    pose.alpha = Lerp(a.alpha, b.alpha, t);
    pose.red = Lerp(a.red, b.red, t);
    pose.green = Lerp(a.green, b.green, t);
    pose.blue = Lerp(a.blue, b.blue, t);
    pose.pivotX = Lerp(a.pivotX, b.pivotX, t);
    pose.pivotY = Lerp(a.pivotY, b.pivotY, t);
    return pose;
}

[[gnu::always_inline]] inline void sObj::MoveQuad(const Orvel::FloatPoint& pivotOffset, const Orvel::FloatPoint& centre,
                                                  Orvel::FloatQuad& quad, const sKeyPose& pose) {
    // Corner offsets are added as they are; pivot, scale, rotation and translation play no part in
    // this mode.
    if (pose.cornerMode) {
        const std::array<Orvel::FloatPoint, 4> offsets = pose.cornerOffsets;
        for (std::size_t k = 0; k < 4; ++k) {
            quad.corners[k].x += offsets[k].x;
            quad.corners[k].y += offsets[k].y;
        }
        return;
    }
    // Read once: for the compiler the corners written below might be the pose.
    const Orvel::FloatPoint pivot{centre.x + pivotOffset.x, centre.y + pivotOffset.y};
    const float moveX = pose.translationX;
    const float moveY = pose.translationY;
    // A scale and then a turn about the pivot, the affine products written out term by term:
    // the zero terms stay, so that a -0, an infinity or a NaN comes out as through the
    // matrices. cos 0 and sin 0 are exactly 1 and 0: an unturned key needs no turn.
    const float sx = pose.scaleX;
    const float sy = pose.scaleY;
    const bool turned = pose.rotation != 0.0f;
    AffineMatrix2D turn;
    if (turned)
        turn.SetRotation(pose.rotation);
    // With pivot (100, 50), scale 2, no turn and translation (5, 0), the corner (90, 40) lies at
    // (-10, -10) from the pivot, is scaled to (-20, -20) and lands at (85, 30). Scaling first
    // keeps the stretch along the quad's unturned axes.
    for (Orvel::FloatPoint& corner : quad.corners) {
        const float dx = corner.x - pivot.x;
        const float dy = corner.y - pivot.y;
        float x = sx * dx + 0.0f * dy + 0.0f;
        float y = 0.0f * dx + sy * dy + 0.0f;
        if (turned) {
            // Held in tx because the next line still needs the unturned x.
            const float tx = turn.m[0] * x + turn.m[1] * y + 0.0f;
            y = turn.m[3] * x + turn.m[4] * y + 0.0f;
            x = tx;
        }
        corner = {x + pivot.x + moveX, y + pivot.y + moveY};
    }
}

// The pose by value: a reference would keep the caller's pose in memory, not in registers.
void sObj::MoveLinked(const Orvel::FloatPoint pivotOffset, const sKeyPose pose) {
    for (sObj* linked : mLinkedObjects) {
        // A linked node that is not playing restarts from its resting quad; otherwise this node's
        // scale and offset would pile up with each posing. A playing one keeps its saved quad, and
        // this node's transform is added on top.
        if (linked->mPlayMode == 0)
            linked->mSavedQuad = linked->mQuad;
        // The pivot is taken from this node's centre, so linked nodes turn and scale about it and
        // not about their own.
        MoveQuad(pivotOffset, mCenter, linked->mSavedQuad, pose);
    }
}

[[gnu::always_inline]] inline void sObj::ApplyPose(const sKeyPose& pose) {
    // The pose's colour overwrites the node's own, so a colour set from outside lasts until the
    // next posing.
    const std::array<std::int32_t, 4> colour = ColoursToInts({pose.alpha, pose.red, pose.green, pose.blue});
    mAlpha = colour[0];
    mRed = colour[1];
    mGreen = colour[2];
    mBlue = colour[3];
    const Orvel::FloatPoint pivot{pose.pivotX, pose.pivotY};
    // Moved in registers and stored once.
    Orvel::FloatQuad moved = mQuad;
    // Starts from the resting quad and centre each time, so posing twice at one moment gives the
    // same shape.
    MoveQuad(pivot, mCenter, moved, pose);
    mSavedQuad = moved;
    if (mLinkedObjects.empty()) {
        mSavedCenter = QuadCentre(moved);
    } else {
        // A node may move itself among its linked ones.
        MoveLinked(pivot, pose);
        UpdateSavedCenter();
    }
}

void sObj::ApplyCurrentFrame() {
    // Not playing, or no key pair: one of the indices is -1.
    if ((mCurrentAnimation | mKeyAnimation | mFromKey | mToKey) < 0 ||
        static_cast<std::size_t>(mKeyAnimation) >= mAnimations.size())
        return;
    const std::vector<sAnimKey>& keys = mAnimations[static_cast<std::size_t>(mKeyAnimation)].keys;
    const auto from = static_cast<std::size_t>(mFromKey);
    const auto to = static_cast<std::size_t>(mToKey);
    // The key vector may have been changed since StepKey chose the pair, so the indices are
    // checked again.
    if (from >= keys.size() || to >= keys.size())
        return;
    const sTimer step = TickTimer(sTickState::kStep);
    // A step of 1.5 seconds with 0.5 left gives t = 2/3. A zero duration shows the from key and
    // avoids the division.
    const float t = step.duration == 0.0f ? 0.0f : 1.0f - step.remaining / step.duration;
    const sAnimKey* const cached = mPairKeys;
    // A copy the compiler cannot see is the same as the vector's pointer; else it reads the
    // keys through that pointer and so waits for the animation's cache line first.
    const sAnimKey* pair = cached;
    asm("" : "+r"(pair));
    // Until it is found equal to the current storage, the remembered pointer is compared but not
    // read through.
    if (cached != keys.data()) [[unlikely]] {
        // A new pair, a copied node or rebuilt keys.
        mPairKeys = keys.data();
        pair = keys.data();
    }
    ApplyPose(BlendKeys(pair[from], pair[to], t));
}

// Writes just the half of out that the blend used, leaving its path and frame alone, and does not
// reset cornerMode for a transform blend. Callers should pass a fresh key. The pose is complete
// before out is written, so out may be one of the inputs.
void sObj::InterpolateKeys(const sAnimKey& a, const sAnimKey& b, sAnimKey& out, float t) const {
    const sKeyPose pose = BlendKeys(a, b, t);
    if (pose.cornerMode) {
        out.cornerMode = true;
        out.cosineEasing = a.cosineEasing;
        out.cornerOffsets = pose.cornerOffsets;
    } else {
        out.rotation = pose.rotation;
        out.scaleX = pose.scaleX;
        out.scaleY = pose.scaleY;
        out.translationX = pose.translationX;
        out.translationY = pose.translationY;
    }
    out.alpha = pose.alpha;
    out.red = pose.red;
    out.green = pose.green;
    out.blue = pose.blue;
    out.pivotX = pose.pivotX;
    out.pivotY = pose.pivotY;
}

// Applies the key unblended, and moves linked objects along with the node.
void sObj::ApplyKey(const sAnimKey& key) {
    ApplyPose(KeyPoseOf(key));
}

void sObj::TransformQuad(const Orvel::FloatPoint& pivotOffset, const Orvel::FloatPoint& centre, Orvel::FloatQuad& quad,
                         const sAnimKey& key) const {
    // Works on the given quad in place, so repeated calls add up.
    MoveQuad(pivotOffset, centre, quad, KeyPoseOf(key));
}

void sObj::TransformLinked(const Orvel::FloatPoint& pivotOffset, const sAnimKey& key) {
    MoveLinked(pivotOffset, KeyPoseOf(key));
}

void sObj::StopAnimation() {
    // Must precede StopTimers, whose zero remaining time would make the pose jump to the end of
    // the current pair.
    ApplyCurrentFrame();
    StopTimers();
    std::string animationName;
    if (sAnimation* animation = CurrentAnimation()) {
        // Copied now because the current animation is forgotten before the listener is told. With
        // nothing playing the listener gets an empty name.
        animationName = animation->name;
        if (animation->effPlayed != nullptr)
            animation->effPlayed->StopEffect();
        if (animation->soundEnd != nullptr)
            animation->soundEnd->StartSoundCue();
    }
    // The pose reached becomes the resting quad, so a later animation builds on it: stopping at
    // scale 2 and playing the same animation again doubles the size once more.
    mQuad = mSavedQuad;
    ClearPlayState();
    UpdateCenter();
    // Told last, when the node is already stopped, so an animation the listener starts from here
    // is not cleared again.
    if (mListener != nullptr)
        mListener->OnAnimationEnd(mName, animationName);
}

void sObj::FinishAnimation() {
    const sAnimation* animation = CurrentAnimation();
    if (animation == nullptr)
        return;
    if (!animation->keys.empty()) {
        sAnimKey blended;
        // Blended at t = 1 instead of applying the last key directly, so outside corner mode a
        // path on the first key decides the translation.
        InterpolateKeys(animation->keys.front(), animation->keys.back(), blended, 1.0f);
        ApplyKey(blended);
    }
    StopTimers();
    // Keeps the final pose as the resting shape, with the centre that posing has just computed for
    // it.
    mQuad = mSavedQuad;
    mCenter = mSavedCenter;
    ClearPlayState();
}

void sObj::ShowFirstKey(std::string_view name) {
    const sAnimation* animation = FindAnimation(name);
    if (animation == nullptr || animation->keys.empty())
        return;
    sAnimKey blended;
    // At t = 0 the blend gives the first key's values, or the point on its path when it has one
    // and the pair is not in corner mode. The play state is left alone.
    InterpolateKeys(animation->keys.front(), animation->keys.back(), blended, 0.0f);
    ApplyKey(blended);
    // The shown pose becomes the resting one, so a second call or a following animation transforms
    // the already moved quad.
    mCenter = mSavedCenter;
    mQuad = mSavedQuad;
}
