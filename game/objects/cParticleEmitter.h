#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/cEmitShape.h"

#include <array>
#include <cstdint>

class cParticleSystem;
struct cParticle;
struct cParticleTemplate;

// Spawns particles of up to five templates into a particle system: a burst (duration 0), a
// run of `duration` ms at `rate` particles a second, or endless (negative duration). It lives
// in a system's array or in a screen that gives it its system.
struct cParticleEmitter {
    static constexpr std::size_t kMaxTemplates = 5;
    static constexpr float kFullTurn = 6.2831855f;

    Orvel::FloatPoint position;
    Orvel::FloatPoint velocity;
    std::array<float, 3> tintBase{1.0f, 1.0f, 1.0f};
    std::int32_t elapsed = 0; // ms
    std::int32_t duration = 0;
    std::uint8_t active = 0;
    std::int32_t delay = 0;
    float rate = 0.0f;
    cEmitShape positionShape;
    cEmitShape velocityShape;
    std::int32_t lifeBase = 0;
    std::int32_t lifeRandom = 0;
    std::int32_t templateCount = 0;
    std::array<const cParticleTemplate*, kMaxTemplates> templates{};
    std::int32_t spawned = 0;
    cParticleSystem* system = nullptr;
    std::array<float, 3> tintRange{};
    float rotationBase = 0.0f;
    float rotationRange = kFullTurn;

    bool IsActive() const { return (active & 1) != 0; }
    void Start(std::int32_t runDuration, float runRate, const cParticleTemplate* particleTemplate,
               const cEmitShape& positions, const cEmitShape& velocities, std::int32_t life, std::int32_t lifeSpread,
               std::int32_t startDelay);
    // Adds a template (up to five); each new particle takes one of them at random.
    void AddTemplate(const cParticleTemplate* particleTemplate);
    // One step of 10 ms.
    void Update();
    // How many particles this step owes: nearest(rate) for a burst, else
    // nearest(rate x d / 1000) - spawned.
    std::int32_t Owed(std::int32_t sinceDelay) const;
    void InitParticle(cParticle& particle, const cParticleTemplate* particleTemplate, std::int32_t age,
                      const std::array<float, 3>& tint) const;
};
