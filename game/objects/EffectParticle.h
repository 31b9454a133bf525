#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/EffectRecord.h"

#include <algorithm>
#include <cstdint>

namespace Orvel {

class Image;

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
    // One step of 10 ms; false when the particle died (it is then free). Inline: the pool
    // steps thousands of particles a frame.
    bool Update() {
        if (lifeLeft == 0.0f || life == 0.0f) {
            if (repeats > 0) {
                --repeats;
                lifeLeft = life;
                return true;
            }
            flags = 0;
            return false;
        }
        lifeLeft = std::max(lifeLeft - lifeStep, 0.0f);
        position = {position.x + velocity.x, position.y + velocity.y};
        const float drag = params != nullptr ? params->drag : 1.0f;
        velocity = {velocity.x * drag + acceleration.x, velocity.y * drag + acceleration.y};
        return true;
    }
};

} // namespace Orvel
