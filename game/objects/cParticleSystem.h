#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/ParticlePool.h"
#include "game/objects/cParticle.h"
#include "game/objects/cParticleEmitter.h"

#include <cstdint>
#include <vector>

namespace Orvel {
class Graphics;
}

// The code-driven particle system of the level, the map, the shop and the dialogs: a pool of
// particles and emitters that its owner sizes once, updates and draws. Times are ms.
class cParticleSystem {
public:
    cParticleSystem() = default;
    cParticleSystem(const cParticleSystem&) = delete;
    cParticleSystem& operator=(const cParticleSystem&) = delete;
    virtual ~cParticleSystem() = default;

    void Init(std::int32_t particles, std::int32_t emitters);
    // One step of 10 ms of every particle, then of every active emitter in array order.
    virtual void Update();
    void Draw(Orvel::Graphics& graphics);
    // The first inactive emitter; the first of the array when all run (it is then restarted).
    cParticleEmitter* FindFreeEmitter();
    cParticle* FindFreeParticle();
    void LinkParticle(cParticle& particle);

    std::int32_t ActiveParticleCount() const { return mParticles.ActiveCount(); }
    const cParticle* Oldest() const { return mParticles.Oldest(); }
    std::vector<cParticleEmitter>& Emitters() { return mEmitters; }

    Orvel::FloatPoint mDrawOffset;

private:
    void Free(cParticle& particle);

    Orvel::ParticlePool<cParticle> mParticles;
    std::vector<cParticleEmitter> mEmitters;
};

// One particle as the system draws it (exposed for the benchmarks and tests).
void DrawSystemParticle(Orvel::Graphics& graphics, const cParticle& particle, const Orvel::FloatPoint& offset);
