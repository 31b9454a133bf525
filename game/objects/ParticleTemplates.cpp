/*
 * Builds the seven particle looks, each an image with start, middle and end values per channel,
 * and swaps them in behind the global pointers. BuildParticleTemplates fills a set of its own and
 * leaves the globals alone, so it can run while older looks are in use; PublishParticleTemplates
 * then moves that set into the storage here and points the globals at it. Before the first publish
 * and after FreeParticleTemplates the globals are null. The sine table is independent of this and
 * holds zeros until BuildParticleSineTable runs.
 */
#include "game/objects/ParticleTemplates.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/cParticleTemplate.h"

#include <cmath>
#include <memory>
#include <tuple>

cParticleTemplate* gFxGlowSpot = nullptr;
cParticleTemplate* gFxFireworkSpark = nullptr;
cParticleTemplate* gFxBombSpark = nullptr;
cParticleTemplate* gFxSpark = nullptr;
cParticleTemplate* gFxCircle = nullptr;
cParticleTemplate* gFxRocketSpark = nullptr;
cParticleTemplate* gFxRocketTrail = nullptr;
std::array<float, 1024> gParticleSin{};

namespace {

enum Channel : std::size_t { kScale = 0, kRotation = 1, kRed = 2, kGreen = 3, kBlue = 4, kAlpha = 5 };
// The templates' places in a set, in the order of the globals.
enum Look : std::size_t {
    kGlowSpot,
    kFireworkSpark,
    kBombSpark,
    kSpark,
    kCircle,
    kRocketSpark,
    kRocketTrail,
};

// Has to keep the order of Look, because publishing pairs entry i with template i of the set.
constexpr std::array<cParticleTemplate**, std::tuple_size_v<ParticleTemplateSet>> kGlobals = {
    &gFxGlowSpot, &gFxFireworkSpark, &gFxBombSpark, &gFxSpark, &gFxCircle, &gFxRocketSpark, &gFxRocketTrail};

// The published templates' storage; the globals point into it.
ParticleTemplateSet gTemplates;

struct TemplateSpec {
    const char* image;
    std::uint16_t flags;
    float drag;
    float split;
    float gravityY;
    float alpha[3];
};

void SetChannel(cParticleTemplate& look, Channel channel, float start, float middle, float end) {
    look.sets[0][channel] = start;
    look.sets[1][channel] = middle;
    look.sets[2][channel] = end;
}

} // namespace

ParticleTemplateSet BuildParticleTemplates() {
    // Row i becomes set[i], so the rows follow the order of Look. Two rows name "firework_spark";
    // both looks ask the resource table for the same record.
    constexpr TemplateSpec specs[] = {
        {"glow_spot", 0x17, 1.0f, 0.3f, 0.0f, {0, 64, 128}},
        {"firework_spark", 0x13, 1.0f, 0.1f, 0.01f, {0, 128, 0}},
        {"bomb_spark", 0x13, 1.0f, 0.1f, 0.01f, {0, 128, 0}},
        {"spark", 0x1D, 1.0f, 0.3f, 0.1f, {0, 64, 0}},
        {"circle", 0x17, 1.0f, 0.3f, 0.0f, {0, 128, 0}},
        {"rocket_spark", 0x13, 0.95f, 0.1f, 0.0f, {0, 128, 0}},
        {"firework_spark", 0x13, 0.95f, 0.1f, 0.0f, {0, 128, 0}},
    };
    ParticleTemplateSet set;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const TemplateSpec& spec = specs[i];
        auto look = std::make_unique<cParticleTemplate>();
        look->Init(GetResource(spec.image), spec.flags, spec.drag, spec.split, {0.0f, spec.gravityY}, 1);
        SetChannel(*look, kAlpha, spec.alpha[0], spec.alpha[1], spec.alpha[2]);
        set[i] = std::move(look);
    }
    SetChannel(*set[kGlowSpot], kScale, 5.0f, 2.5f, 0.0f);
    // The middle angle is 0.3 of the end angle, the same 0.3 as the split in the "spark" row.
    SetChannel(*set[kSpark], kRotation, 0.0f, 0.9424779f, 3.1415927f);
    SetChannel(*set[kSpark], kScale, 0.1f, 0.3f, 1.0f);
    // Three equal values hold a channel at one level from start to end.
    SetChannel(*set[kSpark], kGreen, 180.0f, 180.0f, 180.0f);
    SetChannel(*set[kSpark], kBlue, 32.0f, 32.0f, 32.0f);
    SetChannel(*set[kCircle], kScale, 0.0f, 0.25f, 0.7f);
    for (const Look look : {kCircle, kRocketSpark, kRocketTrail})
        SetChannel(*set[look], kBlue, 200.0f, 200.0f, 200.0f);
    return set;
}

void PublishParticleTemplates(ParticleTemplateSet templates) {
    // The new set sits in the parameter, so freeing the old one first cannot touch it.
    FreeParticleTemplates();
    gTemplates = std::move(templates);
    for (std::size_t i = 0; i < gTemplates.size(); ++i)
        *kGlobals[i] = gTemplates[i].get();
}

void FreeParticleTemplates() {
    // Cleared before the templates are deleted, so no global is left pointing at freed memory.
    for (cParticleTemplate** global : kGlobals)
        *global = nullptr;
    for (auto& look : gTemplates)
        look.reset();
}

void BuildParticleSineTable() {
    // One full turn in 1024 steps: entry 256 is sin(1.570795), about 1, and entry 768 is about -1.
    for (std::size_t i = 0; i < gParticleSin.size(); ++i)
        gParticleSin[i] = static_cast<float>(std::sin(2.0 * static_cast<double>(i) * 3.14159 / 1024.0));
}
