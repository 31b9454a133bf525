#pragma once

#include "game/objects/cImageEffect.h"

// An image effect that reveals its image from the bottom up over its duration.
class cPartEffect : public cImageEffect {
public:
    void Draw(Orvel::Graphics& graphics, const Orvel::FloatPoint& offset) override;
};
