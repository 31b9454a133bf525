/*
 * Steps and draws a fixed set of particles and the emitters that feed them. An effect takes an
 * inactive emitter and starts it; Update moves the living particles and then lets the emitters
 * take free ones from the same pool. Particles and emitters point at records owned by an effect,
 * so ForgetRecords has to run before those records go away. Drawing blends each particle's looks
 * from its record at its current point of life.
 */
#include "game/objects/CParticleManager.h"

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/objects/EffectRecord.h"
#include "game/objects/SafeNumbers.h"

#include <algorithm>
#include <utility>

namespace Orvel {

// Has no emitters until Init or a move assignment supplies them, so effects started on it before
// then spawn nothing.
CParticleManager gParticleManager;

namespace {

// a / b, and 1 where b leaves no room (a split of 1 reaching the end of life).
float Fraction(float a, float b) {
    return b > 0.0f ? a / b : 1.0f;
}

std::int32_t Channel(float value) {
    // Blended values can leave the colour range; 300 becomes 255 and -20 becomes 0.
    return std::clamp(TruncateToInt32(value), 0, 255);
}

EffectRecord::ValueSet BlendedLooks(const EffectParticle& particle) {
    const EffectRecord& record = *particle.params;
    // Age as a share of life, from 0 at birth to 1 at the end. With life 2, 0.5 left and split
    // 0.5, t is 0.75 and f is 0.25 / 0.5 = 0.5, halfway between sets 1 and 2.
    const float t = particle.life == 0.0f ? 0.0f : 1.0f - particle.lifeLeft / particle.life;
    const float split = record.split;
    // The strict comparison also protects the division by split below: with split 0, no t from 0
    // upwards counts as the first half.
    const bool firstHalf = t < split;
    const EffectRecord::ValueSet& from = firstHalf ? record.sets[0] : record.sets[1];
    const EffectRecord::ValueSet& to = firstHalf ? record.sets[1] : record.sets[2];
    const float f = firstHalf ? t / split : Fraction(t - split, 1.0f - split);
    EffectRecord::ValueSet out{};
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = from[k] + (to[k] - from[k]) * f;
    return out;
}

} // namespace

// Replaces the emitters, so pointers handed out earlier by FindFreeEmitter become invalid. A
// negative emitter count is taken as 0.
void CParticleManager::Init(std::int32_t particles, std::int32_t emitters) {
    mParticles.Reset(particles);
    mEmitters.assign(static_cast<std::size_t>(std::max(emitters, 0)), CEmmiter{});
    for (CEmmiter& emitter : mEmitters)
        emitter.mManager = this;
    mEmittersInUse = 0;
}

CParticleManager& CParticleManager::operator=(CParticleManager&& other) noexcept {
    mParticles = std::move(other.mParticles);
    mEmitters = std::move(other.mEmitters);
    other.mEmitters.clear();
    mEmittersInUse = std::exchange(other.mEmittersInUse, 0);
    // The moved emitters still point at the other manager and would take particles from its pool.
    for (CEmmiter& emitter : mEmitters)
        emitter.mManager = this;
    return *this;
}

EffectParticle* CParticleManager::FindFreeParticle() {
    return mParticles.FindFree();
}

CEmmiter* CParticleManager::FindFreeEmitter() {
    for (std::size_t i = 0; i < mEmitters.size(); ++i) {
        if (!mEmitters[i].IsActive()) {
            // Raises the bound for Update: handing out index 2 makes it at least 3. It does not
            // fall when an emitter ends, since one at a higher index may still run.
            mEmittersInUse = std::max(mEmittersInUse, i + 1);
            return &mEmitters[i];
        }
    }
    return nullptr;
}

void CParticleManager::LinkParticle(EffectParticle& particle) {
    mParticles.Link(particle);
}

void CParticleManager::Free(EffectParticle& particle) {
    particle.flags = 0;
    mParticles.Unlink(particle);
}

void CParticleManager::Update() {
    // Each particle steps on its own, so the pool is walked in array order rather than along the
    // active list: the same result, without a chain of dependent loads through the links. An idle
    // pool is not walked at all (the menus keep thousands of free particles a hundred times a
    // second).
    if (mParticles.ActiveCount() > 0) {
        for (EffectParticle& particle : mParticles.All()) {
            if (!particle.IsFree() && !particle.Update())
                mParticles.Unlink(particle);
        }
    }
    // Emitters go after the particles, so a particle spawned in this step makes its first move in
    // the next one.
    for (std::size_t i = 0; i < mEmittersInUse; ++i) {
        if (mEmitters[i].IsActive())
            mEmitters[i].Update();
    }
}

void CParticleManager::StopAll() {
    // Ends because Free takes the oldest particle off the active list, which brings up the next
    // one.
    while (EffectParticle* oldest = mParticles.Oldest())
        Free(*oldest);
    for (CEmmiter& emitter : mEmitters)
        emitter.Deactivate();
    mEmittersInUse = 0;
}

void CParticleManager::ForgetRecords(std::span<const EffectRecord> records) {
    if (records.empty())
        return;
    // Tests identity by address, not content, so two effects loaded from the same file do not stop
    // each other's particles.
    const auto inRecords = [&](const EffectRecord* record) {
        return record >= records.data() && record < records.data() + records.size();
    };
    for (EffectParticle* particle = mParticles.Oldest(); particle != nullptr;) {
        // Read before Free, which unlinks the particle and may change its links.
        EffectParticle* const next = particle->next;
        if (inRecords(particle->params))
            Free(*particle);
        particle = next;
    }
    for (CEmmiter& emitter : mEmitters) {
        // An ended emitter keeps its old record pointer, so only active ones are compared.
        if (emitter.IsActive() && inRecords(emitter.Record()))
            emitter.Deactivate();
    }
}

void CParticleManager::Draw(Graphics& graphics) {
    const bool colorized = graphics.GetColorizeImages();
    graphics.SetColorizeImages(true);
    // Oldest first, so newer particles are painted over older ones.
    for (const EffectParticle* particle = mParticles.Oldest(); particle != nullptr; particle = particle->next)
        DrawEffectParticle(graphics, *particle);
    graphics.SetColorizeImages(colorized);
}

void DrawEffectParticle(Graphics& graphics, const EffectParticle& particle) {
    if (particle.params == nullptr || particle.image == nullptr)
        return;
    const EffectRecord::ValueSet looks = BlendedLooks(particle);
    const float scale = looks[0];
    const float rotation = looks[1];
    graphics.SetDrawMode((particle.flags & EffectRecord::kAdditive) != 0 ? kDrawAdditive : kDrawNormal);
    graphics.SetColor(Color(Channel(looks[2]), Channel(looks[3]), Channel(looks[4]), Channel(looks[5])));
    Image* const image = particle.image;
    const bool scaled = (particle.flags & EffectRecord::kScale) != 0;
    const bool rotated = (particle.flags & EffectRecord::kRotate) != 0;
    if (scaled || rotated) {
        LazyTransform transform;
        if (scaled)
            transform.Scale(scale, scale);
        if (rotated)
            transform.Rotate(rotation);
        graphics.DrawImageCelTransform(image, particle.position.x, particle.position.y, 0, 0, transform);
    } else {
        // This call takes the cel's corner, so half its size is subtracted to centre it on the
        // particle. The halves are whole pixels: a width of 15 shifts by 7.
        graphics.DrawImageCelF(image, particle.position.x - static_cast<float>(image->GetCelWidth() / 2),
                               particle.position.y - static_cast<float>(image->GetCelHeight() / 2), 0, 0, false);
    }
    graphics.SetDrawMode(kDrawNormal);
}

} // namespace Orvel
