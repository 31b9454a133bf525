#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>

namespace Orvel {

class Image;
struct EffectRecord;

// One particle of the emitter system's pool; free while bit 0 of its flags is clear.
struct EffectParticle {
    std::int32_t flags = 0;
    FloatPoint position;
    FloatPoint velocity;
    FloatPoint acceleration;
    float life = 0.0f; // seconds
    float lifeLeft = 0.0f;
    float lifeStep = 0.01f;
    std::int32_t repeats = 0;
    EffectParticle* next = nullptr;
    EffectParticle* previous = nullptr;
    const EffectRecord* params = nullptr;
    Image* image = nullptr;

    bool IsFree() const { return (flags & 1) == 0; }
    // One step of 10 ms; false when the particle died (it is then free).
    bool Update();
};

} // namespace Orvel
