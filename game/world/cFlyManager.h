#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/world/cFlyObject.h"

namespace Orvel {

// Owns a screen's flying sprites: moves them every 10 ms, draws them, drops them when they
// arrive, and hears of each arrival. Records are held by value: a flyer returned by AddFlyer
// stays where it is only while the reserved room lasts and no flyer before it is dropped, so
// owners reserve room up front and adjust a new flyer at once.
class cFlyManager {
public:
    virtual ~cFlyManager() = default;

    // Called while the list is walked: it must not add or remove flyers.
    virtual void OnFlyArrived(cFlyObject& flyer) { static_cast<void>(flyer); }

    void ReserveFlyers(std::size_t count) { mFlyers.reserve(count); }
    cFlyObject* AddFlyer(FloatPoint start, FloatPoint target, float speed, const cAnimClip* clip, std::int32_t delay);
    void UpdateFlyers();
    void DrawFlyers(Graphics& g) const;
    const std::vector<cFlyObject>& Flyers() const { return mFlyers; }

private:
    std::vector<cFlyObject> mFlyers;
};

} // namespace Orvel
