/*
 * Keeps the flyers in one vector in the order they were added, which is also the order they are
 * drawn in.
 */
#include "game/world/cFlyManager.h"

#include "engine/graphics/Graphics.h"

namespace Orvel {

cFlyObject* cFlyManager::AddFlyer(FloatPoint start, FloatPoint target, float speed, const cAnimClip* clip,
                                  std::int32_t delay) {
    cFlyObject& flyer = mFlyers.emplace_back();
    flyer.Start(start, target, speed, clip, delay, this);
    return &flyer;
}

void cFlyManager::UpdateFlyers() {
    for (std::size_t i = 0; i < mFlyers.size();) {
        // The index moves on only when the flyer stays: dropping number 1 of 0 to 2 shifts number
        // 2 into its place, and it must still be updated.
        if (mFlyers[i].Update())
            ++i;
        else
            mFlyers.erase(mFlyers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void cFlyManager::DrawFlyers(Graphics& g) const {
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    for (const cFlyObject& flyer : mFlyers)
        flyer.Draw(g);
    g.SetColorizeImages(false);
}

} // namespace Orvel
