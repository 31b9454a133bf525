#pragma once

#include <cstdint>

#include "engine/graphics/FloatPoint.h"

namespace Orvel {

class Graphics;
class Image;

// One coin of the coin column: it falls onto its row, bounces three times, rests, and twinkles.
struct sSparkle {
    FloatPoint position;
    float vy = 0.0f;
    float gravity = 0.0f;
    float floor = 0.0f;
    std::int32_t bounces = 0;
    Image* image = nullptr;
    std::uint32_t age = 0;
    float angle = 0.0f;
    std::uint32_t twinklePeriod = 500;
    std::int32_t twinklePhase = 0;

    // Draws the angle, the twinkle period and the phase from gRandomSeed, in that order.
    void Init(FloatPoint start, float velocity, float fall, float floorY, Image* coin);
    void Update();
    void Draw(Graphics& g) const;
    // 155..255, faded in over the first 100 ms.
    std::int32_t Alpha() const;
};

} // namespace Orvel
