/*
 * Runs one coin of a step row as a four-state machine. SetLit picks the state and restarts the
 * timer and the clip, Update steps both until a fade ends, and Draw turns state and timer into a
 * shade and an alpha. Init comes first, because it supplies the clip; without a clip, or without
 * its picture, Draw shows nothing.
 */
#include "game/minigames/StepMarker.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/Image.h"
#include "game/services/GameHelpers.h"
#include "game/world/cAnimClip.h"

#include <algorithm>

namespace Orvel {

void StepMarker::Init(FloatPoint position, const cAnimClip* coin) {
    mPosition = position;
    mPlayer.SetClip(coin, 0, true);
    RestOnLastFrame();
    mState = kGrey;
    mTimer = 0;
}

// The last frame is frames - 1, so a clip of 8 frames rests on frame 7; a clip without frames
// gives 0 instead of wrapping round to 65535. The playing flag is cleared after Play, so the
// player is left stopped there.
void StepMarker::RestOnLastFrame() {
    const cAnimClip* clip = mPlayer.GetClip();
    if (clip == nullptr)
        return;
    const auto last = static_cast<std::uint16_t>(clip->frames > 0 ? clip->frames - 1 : 0);
    mPlayer.Play({}, last);
    mPlayer.SetFlag(cAnimPlayer::kPlaying, false);
}

void StepMarker::SetLit(bool lit, Change change) {
    mTimer = 0;
    if (change == Change::AtOnce) {
        mState = lit ? kShown : kGrey;
        RestOnLastFrame();
        return;
    }
    // Asking for the state the coin already has or is heading for changes no state, yet the timer
    // and the clip still start over.
    if (lit && (mState == kGrey || mState == kDisappearing))
        mState = kAppearing;
    else if (!lit && (mState == kAppearing || mState == kShown))
        mState = kDisappearing;
    mPlayer.Play({}, 0);
}

void StepMarker::Update() {
    (void)mPlayer.Step();
    // Each call counts as 10 ms, so a fade ends on the 20th update after SetLit.
    mTimer += 10;
    if (mTimer < kFadeMs)
        return;
    if (mState == kAppearing)
        mState = kShown;
    else if (mState == kDisappearing)
        mState = kGrey;
}

std::int32_t StepMarker::DrawAlpha(std::int32_t alpha) const {
    // The timer runs on after a fade has ended; the clamp keeps the fade factor between 0 and 1.
    const std::int32_t timer = std::min(mTimer, kFadeMs);
    switch (mState) {
        case kGrey:
            return alpha * 128 / 255;
        case kAppearing:
            // Multiplying first keeps the integer division from rounding to zero: alpha 255 at 50
            // ms gives 255 * 50 / 200 = 63.
            return alpha * timer / kFadeMs;
        case kShown:
            return alpha;
        case kDisappearing:
            return alpha * (kFadeMs - timer) / kFadeMs;
    }
    return alpha;
}

void StepMarker::Draw(Graphics& graphics, std::int32_t alpha) const {
    static_cast<void>(graphics); // the coin goes through the game's sprite drawing
    const cAnimClip* clip = mPlayer.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return;
    cClipGeometry geometry;
    mPlayer.GetGeometry(geometry, false);
    const FloatPoint topLeft{mPosition.x + static_cast<float>(clip->sprx),
                             mPosition.y + static_cast<float>(clip->spry)};
    const FloatPoint size = geometry.celSize;
    const FloatQuad quad{{topLeft,
                          {topLeft.x + size.x, topLeft.y},
                          {topLeft.x + size.x, topLeft.y + size.y},
                          {topLeft.x, topLeft.y + size.y}}};
    // Only the resting grey state is darkened; a coin that is fading either way keeps its full
    // colour.
    const std::int32_t shade = mState == kGrey ? 32 : 255;
    const Color colour(shade, shade, shade, DrawAlpha(alpha));
    DrawSpriteFrame(clip->image, quad, {colour, colour, colour, colour}, kNoFlip, kDrawNormal, mPlayer.GetFrame());
}

} // namespace Orvel
