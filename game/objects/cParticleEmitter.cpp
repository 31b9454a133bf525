/*
 * Turns elapsed time into a number of due particles, takes them from the owning system's pool and
 * gives each a random life, tint, angle, position and velocity. Start sets up a run and clears its
 * counters; Update then advances it by 10 ms at a time, asks Owed for the shortfall and hands each
 * new particle to InitParticle. The count in spawned links the steps, so a rate too low for one
 * particle a step still comes out right over time.
 */
#include "game/objects/cParticleEmitter.h"

#include "engine/common/GlobalRandom.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/cParticle.h"
#include "game/objects/cParticleSystem.h"
#include "game/objects/cParticleTemplate.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves to even; far values are held inside the int range first.
} // namespace

void cParticleEmitter::Start(std::int32_t runDuration, float runRate, const cParticleTemplate* particleTemplate,
                             const cEmitShape& positions, const cEmitShape& velocities, std::int32_t life,
                             std::int32_t lifeSpread, std::int32_t startDelay) {
    duration = runDuration;
    rate = runRate;
    active = 1;
    positionShape = positions;
    velocityShape = velocities;
    lifeBase = life;
    lifeRandom = lifeSpread;
    delay = startDelay;
    templates.fill(nullptr);
    templates[0] = particleTemplate;
    templateCount = 1;
    position = {positions.F(1), positions.F(2)};
    velocity = {0.0f, 0.0f};
    elapsed = 0;
    spawned = 0;
    tintBase = {1.0f, 1.0f, 1.0f};
    tintRange = {0.0f, 0.0f, 0.0f};
    rotationBase = 0.0f;
    rotationRange = kFullTurn;
}

// Call this after Start, which cuts the list back to one entry. Once the list is full, a further
// template is dropped silently.
void cParticleEmitter::AddTemplate(const cParticleTemplate* particleTemplate) {
    if (templateCount < static_cast<std::int32_t>(kMaxTemplates))
        templates[static_cast<std::size_t>(templateCount++)] = particleTemplate;
}

std::int32_t cParticleEmitter::Owed(std::int32_t sinceDelay) const {
    if (duration == 0)
        return NearestInt(rate);
    // Rounding the running total, not each step's share, keeps fractions from being lost. At rate
    // 30, 10 ms gives 0.3 and owes 0; 20 ms gives 0.6 and owes 1; 30 ms gives 0.9 and owes 0
    // again.
    return NearestInt(rate * static_cast<float>(sinceDelay) / 1000.0f) - spawned;
}

void cParticleEmitter::Update() {
    if (elapsed < 0) {
        elapsed = 0;
        spawned = 0;
    }
    elapsed += 10;
    const std::int32_t sinceDelay = elapsed - delay;
    if (sinceDelay < 0)
        return;
    position = {position.x + velocity.x, position.y + velocity.y};
    // The shape moves along with the emitter, since new particles sample their place from the
    // shape and not from position.
    positionShape.Move(velocity);
    const std::int32_t owed = Owed(sinceDelay);
    std::int32_t made = 0;
    for (; made < owed && system != nullptr; ++made) {
        cParticle* particle = system->FindFreeParticle();
        if (particle == nullptr)
            break;
        system->LinkParticle(*particle);
        std::array<float, 3> tint{};
        for (std::size_t k = 0; k < tint.size(); ++k)
            tint[k] = std::clamp(tintBase[k] + tintRange[k] * RandomUnit(), 0.0f, 1.0f);
        particle->age = 0;
        // At least 1, as a remainder by zero is undefined; an emitter without templates then picks
        // the null entry.
        const std::int32_t count = std::max(templateCount, 1);
        const cParticleTemplate* chosen = templates[static_cast<std::size_t>(Orvel::NextGlobalRandom() % count)];
        InitParticle(*particle, chosen, 0, tint);
    }
    // Counts only what was made, so a timed run that met a full pool still owes the rest at the
    // next step.
    spawned += made;
    // A burst ends on the first step that reaches its delay; a negative duration never ends here.
    if (duration >= 0 && sinceDelay >= duration)
        active = 0;
}

void cParticleEmitter::InitParticle(cParticle& particle, const cParticleTemplate* particleTemplate, std::int32_t age,
                                    const std::array<float, 3>& tint) const {
    particle.particleTemplate = particleTemplate;
    // Always in use while linked, whatever the template says.
    particle.flags = static_cast<std::uint16_t>((particleTemplate != nullptr ? particleTemplate->flags : 0) |
                                                cParticleTemplate::kInUse);
    particle.age = age;
    particle.life = lifeBase + (lifeRandom > 0 ? Orvel::NextGlobalRandom() % lifeRandom : 0);
    particle.tintRed = tint[0];
    particle.tintGreen = tint[1];
    particle.tintBlue = tint[2];
    particle.velocity = velocityShape.Sample();
    particle.position = positionShape.Sample();
    particle.rotation = rotationBase + rotationRange * RandomUnit();
    // Must follow the assignment of flags above, which would wipe this bit. It makes the draw
    // honour the particle's own angle even if the template doesn't rotate.
    if (particle.rotation != 0.0f)
        particle.flags = static_cast<std::uint16_t>(particle.flags | cParticleTemplate::kRotate);
}
