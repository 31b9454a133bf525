#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/ClipPlay.h"

#include <cstdint>

namespace Orvel {

struct cAnimClip;

// The draw geometry of the clip a player shows.
struct cClipGeometry {
    FloatPoint drawOffset; // the cel's top-left corner relative to the owner's position
    FloatPoint celSize;
    FloatPoint boxOrigin;
    FloatPoint boxSize;
};

// Plays one clip in 10 ms ticks, keeping its place in 1/1024 of a frame so a tick is one integer
// addition and one comparison.
class cAnimPlayer {
public:
    static constexpr std::uint8_t kLoop = 1;
    static constexpr std::uint8_t kBackward = 2;
    static constexpr std::uint8_t kPlaying = 4;
    static constexpr std::uint8_t kMirrorX = 8;
    static constexpr std::uint8_t kMirrorY = 16;
    static constexpr std::int32_t kFrameUnit = 1024;

    // Without reset the place is carried over in proportion to the new clip's frames; with it the
    // loop counts restart. Null stops at no clip.
    void SetClip(const cAnimClip* clip, std::uint16_t startFrame, bool reset);
    // Starts the clip; replaces every flag, the mirror bits included. Nothing without a clip.
    void Play(ClipRun run, std::uint16_t startFrame);
    // One tick. True when the clip wrapped or stands at its end in this tick; a clip that shows
    // nothing or stands still reports a finished pass every tick, and so does a stopped player.
    bool Step();
    // Nothing without a clip.
    void GetGeometry(cClipGeometry& geometry, bool scaleBox) const;

    const cAnimClip* GetClip() const { return mClip; }
    std::int32_t GetPosition() const { return mPosition; }
    std::int32_t GetFrame() const { return mPosition >> 10; }
    std::int32_t GetLength() const { return mLength; }
    std::int32_t GetStepSize() const { return mStep; }
    std::uint8_t GetFlags() const { return mFlags; }
    bool HasFlag(std::uint8_t flag) const { return (mFlags & flag) != 0; }
    void SetFlag(std::uint8_t flag, bool on) {
        mFlags = static_cast<std::uint8_t>(on ? (mFlags | flag) : (mFlags & ~flag));
    }
    std::int32_t GetLoopCount() const { return mLoopCount; }
    // The loop count changed in the last step.
    bool PassEnded() const { return mLoopCount != mPreviousLoopCount; }
    void SetScale(float x, float y) {
        mScaleX = x;
        mScaleY = y;
    }
    float GetScaleX() const { return mScaleX; }
    void SetDurationFactor(float factor) { mDurationFactor = factor; }
    float GetDurationFactor() const { return mDurationFactor; }

private:
    bool EndPass();

    const cAnimClip* mClip = nullptr;
    std::int32_t mPosition = 0;
    std::int32_t mLength = 0;
    std::int32_t mStep = 0;
    std::uint8_t mFlags = 0;
    std::int32_t mLoopCount = 0;
    std::int32_t mPreviousLoopCount = 0;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mDurationFactor = 1.0f;
};

} // namespace Orvel
