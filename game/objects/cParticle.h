#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>

struct cParticleTemplate;

// One particle of a code-driven particle system; free while bit 0 of its flags is clear.
struct cParticle {
    std::uint16_t flags = 0; // the template's, plus 8 when it got a rotation of its own
    Orvel::FloatPoint position;
    Orvel::FloatPoint velocity;
    float rotation = 0.0f;
    float tintRed = 1.0f;
    float tintGreen = 1.0f;
    float tintBlue = 1.0f;
    std::int32_t age = 0;  // ms
    std::int32_t life = 0; // ms
    const cParticleTemplate* particleTemplate = nullptr;
    cParticle* next = nullptr;
    cParticle* previous = nullptr;

    bool IsFree() const { return (flags & 1) == 0; }
};
