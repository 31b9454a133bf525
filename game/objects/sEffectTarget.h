#pragma once

#include "engine/graphics/FloatPoint.h"

// What an animation asks of its effect objects (begin, played, end). Only effect nodes
// answer sObj::AsEffectTarget, so an animation never drives any other node as an effect.
class sEffectTarget {
public:
    virtual ~sEffectTarget() = default;

    virtual void StartEffectAt(const Orvel::FloatPoint& point) = 0;
    // The effect keeps following the point while it plays; the point outlives the effect run.
    virtual void StartEffectFollowing(const Orvel::FloatPoint* point) = 0;
    virtual void StopEffect() = 0;
};
