#pragma once

#include "engine/graphics/FloatPoint.h"

#include <array>
#include <cstdint>

namespace Orvel {
class Image;
}

// The looks shared by every particle made from it: flags, motion and three sets of scale,
// rotation and colour that the particle blends through over its life.
struct cParticleTemplate {
    enum Flag : std::uint16_t { kInUse = 1, kAdditive = 2, kScale = 4, kRotate = 8, kColorize = 16 };
    // scale, rotation (radians), red, green, blue, alpha
    using ValueSet = std::array<float, 6>;

    std::uint16_t flags = 0;
    float drag = 1.0f;
    Orvel::FloatPoint gravity;
    float split = 0.0f;
    std::int32_t cycles = 1;
    std::array<ValueSet, 3> sets{}; // start, middle, end
    Orvel::Image* image = nullptr;

    // Every set becomes scale 1, rotation 0, colour 255.
    void Init(Orvel::Image* templateImage, std::uint16_t templateFlags, float templateDrag, float templateSplit,
              const Orvel::FloatPoint& templateGravity, std::int32_t templateCycles);
};
