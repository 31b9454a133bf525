/*
 * Ages, moves and draws pooled particles, and steps the emitters that refill the pool. Init has to
 * come first, because it sizes the pool and gives the emitters the pointer through which they
 * request particles. Update advances the living particles before it runs the emitters, so a new
 * particle keeps age 0 until the next step. Drawing reads each particle's state together with the
 * template it points to, so templates must outlive the particles that use them.
 */
#include "game/objects/cParticleSystem.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/cParticleTemplate.h"

#include <algorithm>
#include <cmath>

namespace {

// a / b, and 1 where b leaves no room (a split of 0 at the very start of a cycle).
float Fraction(float a, float b) {
    return b > 0.0f ? a / b : 1.0f;
}

// Finds the place t within the current cycle, then blends sets 0 to 1 up to the split and sets 1
// to 2 after it. With 2 cycles, age 300 and life 400, cycles is 1.5 and t is 0.5; with a split of
// 0.25 the second part is (0.5 - 0.25) / 0.75, a third of the way from middle to end.
cParticleTemplate::ValueSet BlendedLooks(const cParticle& particle, const cParticleTemplate& look) {
    float t = 0.0f;
    if (particle.life > 0) {
        const float cycles = static_cast<float>(look.cycles * particle.age) / static_cast<float>(particle.life);
        t = cycles - std::floor(cycles);
    }
    const bool firstPart = t <= look.split;
    const auto& from = firstPart ? look.sets[0] : look.sets[1];
    const auto& to = firstPart ? look.sets[1] : look.sets[2];
    const float f = firstPart ? Fraction(t, look.split) : Fraction(t - look.split, 1.0f - look.split);
    cParticleTemplate::ValueSet out{};
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = from[k] + (to[k] - from[k]) * f;
    return out;
}

// The image's rows play once over the life; a particle at the end of its life shows the last.
std::int32_t CelRow(const cParticle& particle, std::int32_t rows) {
    if (particle.life <= 0 || rows <= 1)
        return 0;
    // The product is taken in 64 bits so that a long age can't overflow it. With 4 rows and life
    // 1000, age 250 gives row 1, while age 1000 gives 4 and is clamped to 3.
    const std::int64_t row = static_cast<std::int64_t>(rows) * particle.age / particle.life;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(row, 0, rows - 1));
}

} // namespace

void cParticleSystem::Init(std::int32_t particles, std::int32_t emitters) {
    // Rebuilds the array, so emitter pointers obtained before this call must not be used
    // afterwards.
    mEmitters.assign(static_cast<std::size_t>(std::max(emitters, 0)), cParticleEmitter{});
    for (cParticleEmitter& emitter : mEmitters)
        emitter.system = this;
    mParticles.Reset(particles);
    mDrawOffset = {0.0f, 0.0f};
}

cParticleEmitter* cParticleSystem::FindFreeEmitter() {
    if (mEmitters.empty())
        return nullptr;
    for (cParticleEmitter& emitter : mEmitters) {
        if (!emitter.IsActive())
            return &emitter;
    }
    // The caller gets a running emitter here, and calling Start on it cuts that run short.
    return &mEmitters.front();
}

cParticle* cParticleSystem::FindFreeParticle() {
    return mParticles.FindFree();
}

void cParticleSystem::LinkParticle(cParticle& particle) {
    particle.flags = static_cast<std::uint16_t>(particle.flags | cParticleTemplate::kInUse);
    mParticles.Link(particle);
}

void cParticleSystem::Free(cParticle& particle) {
    particle.flags = 0;
    mParticles.Unlink(particle);
}

void cParticleSystem::Update() {
    for (cParticle* particle = mParticles.Oldest(); particle != nullptr;) {
        // Read before the particle may be freed, since unlinking can change its links.
        cParticle* const next = particle->next;
        particle->age += 10;
        // A particle survives the step in which its age equals its life: with life 50 it is freed
        // when its age becomes 60.
        if (particle->age > particle->life) {
            Free(*particle);
        } else {
            particle->position = {particle->position.x + particle->velocity.x,
                                  particle->position.y + particle->velocity.y};
            if (const cParticleTemplate* look = particle->particleTemplate) {
                // The position has already moved by the old velocity, so gravity and drag show
                // from the next step. A velocity of 2 with gravity 1 and drag 0.5 moves the
                // particle by 2 and leaves 1.5. Velocities are therefore distances per 10 ms step.
                particle->velocity = {(particle->velocity.x + look->gravity.x) * look->drag,
                                      (particle->velocity.y + look->gravity.y) * look->drag};
            }
        }
        particle = next;
    }
    for (cParticleEmitter& emitter : mEmitters) {
        if (emitter.IsActive())
            emitter.Update();
    }
}

void cParticleSystem::Draw(Orvel::Graphics& graphics) {
    for (const cParticle* particle = mParticles.Oldest(); particle != nullptr; particle = particle->next)
        DrawSystemParticle(graphics, *particle, mDrawOffset);
    // Puts back the plain state, as the last particle may have left additive or colorized drawing
    // on.
    graphics.SetDrawMode(Orvel::kDrawNormal);
    graphics.SetColorizeImages(false);
}

void DrawSystemParticle(Orvel::Graphics& graphics, const cParticle& particle, const Orvel::FloatPoint& offset) {
    const cParticleTemplate* look = particle.particleTemplate;
    if (look == nullptr || look->image == nullptr)
        return;
    const cParticleTemplate::ValueSet values = BlendedLooks(particle, *look);
    // The particle's flags are tested rather than the template's, because the emitter may have
    // added kRotate to them.
    graphics.SetDrawMode((particle.flags & cParticleTemplate::kAdditive) != 0 ? Orvel::kDrawAdditive
                                                                              : Orvel::kDrawNormal);
    if ((particle.flags & cParticleTemplate::kColorize) != 0) {
        graphics.SetColorizeImages(true);
        // The tint multiplies red, green and blue only; alpha comes straight from the blended set.
        graphics.SetColor(Orvel::Color(NearestInt(values[2] * particle.tintRed),
                                       NearestInt(values[3] * particle.tintGreen),
                                       NearestInt(values[4] * particle.tintBlue), NearestInt(values[5])));
    } else {
        graphics.SetColorizeImages(false);
    }
    Orvel::Image* const image = look->image;
    const std::int32_t rows = std::max(image->mCelRows, 1);
    const std::int32_t row = CelRow(particle, rows);
    const std::int32_t width = image->GetCelWidth();
    const std::int32_t celHeight = image->GetHeight() / rows;
    const float x = particle.position.x + offset.x;
    const float y = particle.position.y + offset.y;
    const float angle = particle.rotation + values[1];
    // The transform call is given the particle's centre, whereas the two calls below take the
    // cel's top left corner, hence their half width and half height.
    if ((particle.flags & cParticleTemplate::kScale) != 0) {
        Orvel::LazyTransform transform;
        transform.Scale(values[0], values[0]);
        if ((particle.flags & cParticleTemplate::kRotate) != 0)
            transform.Rotate(angle);
        graphics.DrawImageCelTransform(image, x, y, 0, row, transform);
    } else if ((particle.flags & cParticleTemplate::kRotate) != 0) {
        graphics.DrawImageCelRotated(image, x - static_cast<float>(width / 2), y - static_cast<float>(celHeight / 2), 0,
                                     row, angle, width / 2, celHeight / 2);
    } else {
        graphics.DrawImageCelF(image, x - static_cast<float>(width / 2), y - static_cast<float>(celHeight / 2), 0, row,
                               false);
    }
}
