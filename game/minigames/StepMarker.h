#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/cAnimPlayer.h"

#include <cstdint>

namespace Orvel {

class Graphics;
struct cAnimClip;

// One coin of a minigame's row of steps: grey until lit, then it spins in over 200 ms; unlit
// again it spins out. The picture is the game database's coin clip.
class StepMarker {
public:
    enum State : std::int32_t { kGrey = 0, kAppearing = 1, kShown = 2, kDisappearing = 3 };
    static constexpr std::int32_t kFadeMs = 200;
    // How a coin takes its new state: spinning in or out from frame 0, or at once.
    enum class Change : std::uint8_t { Spin, AtOnce };

    // Resting on the clip's last frame, grey.
    void Init(FloatPoint position, const cAnimClip* coin);
    void SetLit(bool lit, Change change);
    void Update();
    void Draw(Graphics& graphics, std::int32_t alpha) const;

    State GetState() const { return mState; }
    // The alpha the state gives the coin at a dialog alpha.
    std::int32_t DrawAlpha(std::int32_t alpha) const;

private:
    void RestOnLastFrame();

    FloatPoint mPosition;
    std::int32_t mTimer = 0;
    cAnimPlayer mPlayer;
    State mState = kGrey;
};

} // namespace Orvel
