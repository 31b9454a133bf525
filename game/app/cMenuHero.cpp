/*
 * Reads a figure's settings and three clips from an INI file, then cycles it through idling,
 * stepping in, acting and stepping back. Load has to run first: it fills mClips, hands them to the
 * sprite and starts the idle clip. Each Update steps the sprite once and then lets the state
 * choose the next clip. Draw, Bounds and CurrentLook read that same sprite and change nothing, so
 * between two updates they describe the same frame.
 */
#include "game/app/cMenuHero.h"

#include <cmath>
#include <optional>

#include "engine/graphics/Color.h"
#include "game/objects/GameRandom.h"
#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"

namespace Orvel {

namespace {

constexpr std::int32_t kTickMs = 10;
// Indexed by Clip, so the order must match that enum: Load fills mClips by this index and Play
// picks from them by the enum value.
constexpr const char* kClipSections[] = {"idle", "action_in", "action"};

} // namespace

cMenuHero::~cMenuHero() {
    ReleaseImages();
}

void cMenuHero::ReleaseImages() {
    for (cAnimClip& clip : mClips)
        clip.ReleaseImage();
}

void cMenuHero::Load(std::string_view file) {
    mX = ReadIniInt(file, "param", "x");
    mY = ReadIniInt(file, "param", "y");
    mIdleTime = ReadIniInt(file, "param", "idle_time");
    mIdleTimeDelta = ReadIniInt(file, "param", "idle_time_delta");
    mActionTime = ReadIniInt(file, "param", "action_time");
    mActionTimeDelta = ReadIniInt(file, "param", "action_time_delta");
    // The figure stays on the menu for the whole run: its pictures are kept.
    std::optional<cImageCache::KeepScope> keep;
    if (gImageCache != nullptr)
        keep.emplace(*gImageCache);
    for (std::size_t i = 0; i < mClips.size(); ++i)
        ReadAnimClip(mClips[i], file, kClipSections[i]);
    // Ended here so that the scope covers the reading of the clips and no later image load.
    keep.reset();
    mSprite.SetClipTable(mClips);
    Play(kClipIdle, {.loop = true});
    // With a time of 3000 and a delta of 2000 the wait is 3000 to 4999 ms, that is 300 to 500
    // ticks.
    mCountdown = mIdleTime + RandomBelow(mIdleTimeDelta);
    mState = kIdle;
}

void cMenuHero::Play(Clip clip, ClipRun run) {
    mSprite.Play(clip, {.loop = run.loop, .backward = run.backward});
}

void cMenuHero::Update() {
    (void)mSprite.Step();
    // Taken after the step and before a Play below, so it speaks of the clip that ran in this
    // tick.
    const bool passEnded = mSprite.GetPlayer().PassEnded();
    switch (mState) {
        case kIdle:
            mCountdown -= kTickMs;
            // The countdown may run below zero while the pass finishes: with 1000 ms to wait and
            // passes of 700 ms, the change comes at 1400 ms.
            if (mCountdown <= 0 && passEnded) {
                Play(kClipActionIn, {});
                // Set on entry but not counted down in kEntering, so the step in does not shorten
                // the action.
                mCountdown = mActionTime + RandomBelow(mActionTimeDelta);
                mState = kEntering;
            }
            break;
        case kEntering:
            if (passEnded) {
                Play(kClipAction, {.loop = true});
                mState = kAction;
            }
            break;
        case kAction:
            mCountdown -= kTickMs;
            if (mCountdown <= 0 && passEnded) {
                // Stepping back is the step-in clip played in reverse; there is no clip of its own
                // for it.
                Play(kClipActionIn, {.backward = true});
                mCountdown = mIdleTime + RandomBelow(mIdleTimeDelta);
                mState = kLeaving;
            }
            break;
        case kLeaving:
            if (passEnded) {
                Play(kClipIdle, {.loop = true});
                mState = kIdle;
            }
            break;
    }
}

void cMenuHero::Draw() const {
    const cAnimClip* clip = mSprite.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return;
    const cClipGeometry& geometry = mSprite.GetGeometry();
    const float left = static_cast<float>(mX) + geometry.drawOffset.x;
    const float top = static_cast<float>(mY) + geometry.drawOffset.y;
    const float right = left + geometry.celSize.x;
    const float bottom = top + geometry.celSize.y;
    FloatQuad quad;
    quad.corners = {FloatPoint{left, top}, FloatPoint{right, top}, FloatPoint{right, bottom}, FloatPoint{left, bottom}};
    const Color white(255, 255, 255, 255);
    const cAnimPlayer& player = mSprite.GetPlayer();
    DrawSpriteFrame(clip->image, quad, {white, white, white, white},
                    {.x = player.HasFlag(cAnimPlayer::kMirrorX), .y = player.HasFlag(cAnimPlayer::kMirrorY)},
                    kDrawNormal, player.GetFrame());
}

Rect cMenuHero::Bounds() const {
    const cAnimClip* clip = mSprite.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return {};
    const cClipGeometry& geometry = mSprite.GetGeometry();
    // A pixel more on each side: the drawn quad may fall between pixels.
    const auto left = static_cast<std::int32_t>(std::floor(static_cast<float>(mX) + geometry.drawOffset.x)) - 1;
    const auto top = static_cast<std::int32_t>(std::floor(static_cast<float>(mY) + geometry.drawOffset.y)) - 1;
    // The 3 covers the pixel on each side and one more for a fractional start. A cel 32 wide at
    // 10.5 spans 10.5 to 42.5; the box starts at 9 and is 35 wide, so it reaches 44.
    return {left, top, static_cast<std::int32_t>(std::ceil(geometry.celSize.x)) + 3,
            static_cast<std::int32_t>(std::ceil(geometry.celSize.y)) + 3};
}

cMenuHero::Look cMenuHero::CurrentLook() const {
    const cAnimClip* clip = mSprite.GetClip();
    if (clip == nullptr || clip->image == nullptr)
        return {};
    const cAnimPlayer& player = mSprite.GetPlayer();
    return {clip->image, player.GetFrame(), player.GetFlags(), Bounds()};
}

} // namespace Orvel
