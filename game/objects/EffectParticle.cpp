/*
 * Ages and moves one particle per step, and returns it to the pool by clearing its flags once life
 * and repeats run out.
 */
#include "game/objects/EffectParticle.h"

#include "game/objects/EffectRecord.h"

#include <algorithm>

namespace Orvel {

bool EffectParticle::Update() {
    if (lifeLeft == 0.0f || life == 0.0f) {
        if (repeats > 0) {
            --repeats;
            lifeLeft = life;
            return true;
        }
        flags = 0;
        return false;
    }
    // Clamping makes life end at exactly 0, which the equality test above depends on.
    lifeLeft = std::max(lifeLeft - lifeStep, 0.0f);
    position = {position.x + velocity.x, position.y + velocity.y};
    const float drag = params != nullptr ? params->drag : 1.0f;
    velocity = {velocity.x * drag + acceleration.x, velocity.y * drag + acceleration.y};
    return true;
}

} // namespace Orvel
