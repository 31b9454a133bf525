#pragma once

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/GraphicsState.h"
#include "game/objects/EffectTween.h"

#include <array>
#include <cstdint>

namespace Orvel {
class Graphics;
class Image;
} // namespace Orvel

// One image whose offset, rotation, scale and colour each follow a tween over a duration,
// played once and held (play mode 0), looped (1) or stopped at the end (2).
class cImageEffect {
public:
    enum TweenSlot : std::size_t { kX = 0, kY, kRotation, kScale, kRed, kGreen, kBlue, kAlpha };
    enum PlayMode : std::int32_t { kHold = 0, kLoop = 1, kStop = 2 };

    cImageEffect() = default;
    cImageEffect(const cImageEffect&) = default;
    cImageEffect& operator=(const cImageEffect&) = default;
    virtual ~cImageEffect() = default;

    virtual void Start();
    // One step of 10 ms; false unless active and started, and when play mode 2 has just ended.
    virtual bool Update();
    virtual void Draw(Orvel::Graphics& graphics, const Orvel::FloatPoint& offset);

    void Setup(Orvel::Image* image, std::int32_t drawMode, std::int32_t playMode, const Orvel::FloatPoint& position,
               std::uint32_t durationMs);
    void SetMoveTweens(const EffectTween& x, const EffectTween& y);
    void SetRotationTween(const EffectTween& tween);
    void SetScaleTween(const EffectTween& tween);
    void SetColourTweens(const EffectTween& red, const EffectTween& green, const EffectTween& blue,
                         const EffectTween& alpha);
    // May change while the effect runs (a loop then ends after its current pass).
    void SetPlayMode(std::int32_t playMode) { mPlayMode = playMode; }
    // Started and no longer active, or the loop count changed in the last update.
    bool IsFinishedOrChanged() const;

    const EffectTween& Tween(TweenSlot slot) const { return mTweens[slot]; }
    std::uint32_t Time() const { return mTime; }
    bool IsActive() const { return mActive; }

protected:
    // Draw state shared by the kinds: mode and colour set, transform from the tweens.
    void PrepareDraw(Orvel::Graphics& graphics) const;

    std::array<EffectTween, 8> mTweens{};
    std::int32_t mPlayMode = kHold;
    std::uint32_t mTime = 0;
    std::uint32_t mDuration = 0;
    Orvel::Image* mImage = nullptr;
    Orvel::FloatPoint mPosition;
    bool mStarted = false;
    bool mActive = true;
    std::int32_t mDrawMode = Orvel::kDrawNormal;
    std::int32_t mLoopCount = 0;
    std::int32_t mPreviousLoopCount = 0;
};
