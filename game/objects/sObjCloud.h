#pragma once

#include "game/objects/sObjSprite.h"

#include <cstdint>

// A drifting cloud (type code 13): its picture fills the quad with the texture sliding by a
// constant velocity per update, wrapping round.
class sObjCloud : public sObjSprite {
public:
    // Reads its keys and computes the centre only.
    void Init() override;
    void Draw(Orvel::Graphics& graphics) override;
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }

    float mVelocityX = 0.0f; // texture units per update
    float mVelocityY = 0.0f;
    float mOffsetU = 0.0f;
    float mOffsetV = 0.0f;
};
