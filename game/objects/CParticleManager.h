#pragma once

#include "game/objects/CEmmiter.h"
#include "game/objects/EffectParticle.h"
#include "game/objects/ParticlePool.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Orvel {

class Graphics;
struct EffectRecord;

// The emitter particle system: one fixed pool of particles and emitters, sized once.
class CParticleManager {
public:
    CParticleManager() = default;
    CParticleManager(const CParticleManager&) = delete;
    CParticleManager& operator=(const CParticleManager&) = delete;
    // A pool sized on the loading thread becomes the game's: its emitters are pointed to it.
    CParticleManager& operator=(CParticleManager&& other) noexcept;

    void Init(std::int32_t particles, std::int32_t emitters);
    // One step of 10 ms: particles from the oldest, then every active emitter in array order.
    void Update();
    void Draw(Graphics& graphics);
    // Frees every particle and stops every emitter.
    void StopAll();
    // Frees the particles and stops the emitters that run from these records (their effect
    // is going away).
    void ForgetRecords(std::span<const EffectRecord> records);

    // The first free particle of the pool, or null.
    EffectParticle* FindFreeParticle();
    // The first inactive emitter, or null. Emitters are started only through it.
    CEmmiter* FindFreeEmitter();
    // Appends a spawned particle at the newest end of the active list.
    void LinkParticle(EffectParticle& particle);

    std::int32_t ActiveParticleCount() const { return mParticles.ActiveCount(); }
    EffectParticle* Oldest() const { return mParticles.Oldest(); }
    std::span<CEmmiter> Emitters() { return mEmitters; }

private:
    void Free(EffectParticle& particle);

    ParticlePool<EffectParticle> mParticles;
    std::vector<CEmmiter> mEmitters;
    // No emitter at or above this index was ever handed out, so the update stops here.
    std::size_t mEmittersInUse = 0;
};

// The emitter system of the main menu's effects.
extern CParticleManager gParticleManager;

// Draws one particle at its point of life (mode and colour from its record).
void DrawEffectParticle(Graphics& graphics, const EffectParticle& particle);

} // namespace Orvel
