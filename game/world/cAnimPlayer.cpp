/*
 * Advances a clip's place tick by tick and works out where its picture and box lie. SetClip
 * derives the length and the step per tick from the clip, Play sets the starting place and the
 * flags, and Step then only adds or subtracts. The loop count and its previous value move
 * together, so that PassEnded can tell whether the last step finished a pass.
 */
#include "game/world/cAnimPlayer.h"

#include "engine/graphics/Image.h"
#include "game/world/cAnimClip.h"

#include <cmath>

namespace Orvel {

void cAnimPlayer::SetClip(const cAnimClip* clip, std::uint16_t startFrame, bool reset) {
    if (mClip != nullptr && clip != nullptr && !reset) {
        // A clip of no frames has no place to carry over.
        const std::int64_t oldFrames = mClip->frames;
        // Frame 2 of 4 (place 2048) becomes frame 4 of 8 (place 4096). The product is formed in 64
        // bits because it can outgrow 32.
        mPosition = oldFrames == 0 ? 0 : static_cast<std::int32_t>(std::int64_t{clip->frames} * mPosition / oldFrames);
    } else {
        mLoopCount = 0;
        mPreviousLoopCount = 0;
    }
    mClip = clip;
    if (clip == nullptr)
        return;
    mLength = (static_cast<std::int32_t>(clip->frames) - startFrame) * kFrameUnit;
    const auto ticks = static_cast<std::int32_t>(std::lround(mDurationFactor * static_cast<float>(clip->time)));
    // The division rounds down, so a pass may last slightly longer than its time: 8 frames over 80
    // ticks give 8192 / 80 = 102, and the end is passed on tick 81. A step of 0 makes Step report
    // a finished pass.
    mStep = ticks > 0 ? mLength / ticks : 0;
}

void cAnimPlayer::Play(ClipRun run, std::uint16_t startFrame) {
    if (mClip == nullptr)
        return;
    mFlags = kPlaying;
    mLoopCount = 0;
    mPreviousLoopCount = 0;
    if (run.backward || mClip->reverse != 0) {
        // One unit before the end lies in the last frame: 4 frames from start 0 begin at 4095,
        // which is frame 3.
        mPosition = mLength - startFrame * kFrameUnit - 1;
        mFlags |= kBackward;
    } else {
        mPosition = startFrame * kFrameUnit;
    }
    if (run.loop)
        mFlags |= kLoop;
}

bool cAnimPlayer::EndPass() {
    mPreviousLoopCount = mLoopCount;
    ++mLoopCount;
    return true;
}

bool cAnimPlayer::Step() {
    if (!HasFlag(kPlaying) || mClip == nullptr || mClip->image == nullptr)
        return true;
    // A clip that cannot move (no frames, no time) would never end its pass; owners wait for it.
    if (mStep <= 0 || mLength <= 0)
        return EndPass();
    // Made equal before moving, so a tick that ends no pass leaves PassEnded false.
    mPreviousLoopCount = mLoopCount;
    const bool loop = HasFlag(kLoop);
    if (!HasFlag(kBackward)) {
        mPosition += mStep;
        if (mPosition <= mLength - 1)
            return false;
        // A loop keeps the overshoot, 4150 of 4096 going on at 54, so no time is lost. Without a
        // loop the place is held at the last unit, which still shows the last frame.
        mPosition = loop ? mPosition - mLength : mLength - 1;
    } else {
        mPosition -= mStep;
        if (mPosition >= 0)
            return false;
        mPosition = loop ? mPosition + mLength : 0;
    }
    ++mLoopCount;
    return true;
}

void cAnimPlayer::GetGeometry(cClipGeometry& geometry, bool scaleBox) const {
    if (mClip == nullptr)
        return;
    const cAnimClip& c = *mClip;
    const float celWidth = c.image != nullptr ? static_cast<float>(c.image->GetCelWidth()) : 0.0f;
    const float celHeight = c.image != nullptr ? static_cast<float>(c.image->GetCelHeight()) : 0.0f;
    geometry.celSize = {celWidth, celHeight};
    geometry.boxOrigin = {static_cast<float>(c.bbx), static_cast<float>(c.bby)};
    geometry.boxSize = {static_cast<float>(c.bbxs), static_cast<float>(c.bbys)};
    // Mirrored, the cel's extent is reflected about the box's centre line, plus the correction.
    geometry.drawOffset.x = HasFlag(kMirrorX) ? static_cast<float>(c.bbx - (c.sprx + (celWidth - (c.bbx + c.bbxs)))) +
                                                    static_cast<float>(c.flipDx)
                                              : static_cast<float>(c.sprx);
    // With spry 0, a cel 50 high and a box from 10 to 30, the offset becomes -10: the cel now
    // spans -10 to 40 and the box's centre line stays at 20.
    geometry.drawOffset.y = HasFlag(kMirrorY) ? static_cast<float>(c.bby - (c.spry + (celHeight - (c.bby + c.bbys)))) +
                                                    static_cast<float>(c.flipDy)
                                              : static_cast<float>(c.spry);
    const auto scale = [this](FloatPoint& p) {
        p.x *= mScaleX;
        p.y *= mScaleY;
    };
    // Scaling follows the mirroring, so the flip correction is scaled too.
    scale(geometry.celSize);
    scale(geometry.drawOffset);
    if (scaleBox) {
        scale(geometry.boxOrigin);
        scale(geometry.boxSize);
    }
}

} // namespace Orvel
