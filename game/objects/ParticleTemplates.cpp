#include "game/objects/ParticleTemplates.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/cParticleTemplate.h"

#include <cmath>
#include <memory>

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

// The templates' storage; the globals point into it.
std::array<std::unique_ptr<cParticleTemplate>, 7> gTemplates;

struct TemplateSpec {
    cParticleTemplate** global;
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

void CreateParticleTemplates() {
    const TemplateSpec specs[] = {
        {&gFxGlowSpot, "glow_spot", 0x17, 1.0f, 0.3f, 0.0f, {0, 64, 128}},
        {&gFxFireworkSpark, "firework_spark", 0x13, 1.0f, 0.1f, 0.01f, {0, 128, 0}},
        {&gFxBombSpark, "bomb_spark", 0x13, 1.0f, 0.1f, 0.01f, {0, 128, 0}},
        {&gFxSpark, "spark", 0x1D, 1.0f, 0.3f, 0.1f, {0, 64, 0}},
        {&gFxCircle, "circle", 0x17, 1.0f, 0.3f, 0.0f, {0, 128, 0}},
        {&gFxRocketSpark, "rocket_spark", 0x13, 0.95f, 0.1f, 0.0f, {0, 128, 0}},
        {&gFxRocketTrail, "firework_spark", 0x13, 0.95f, 0.1f, 0.0f, {0, 128, 0}},
    };
    FreeParticleTemplates();
    for (std::size_t i = 0; i < gTemplates.size(); ++i) {
        const TemplateSpec& spec = specs[i];
        auto look = std::make_unique<cParticleTemplate>();
        look->Init(GetResource(spec.image), spec.flags, spec.drag, spec.split, {0.0f, spec.gravityY}, 1);
        SetChannel(*look, kAlpha, spec.alpha[0], spec.alpha[1], spec.alpha[2]);
        *spec.global = look.get();
        gTemplates[i] = std::move(look);
    }
    SetChannel(*gFxGlowSpot, kScale, 5.0f, 2.5f, 0.0f);
    SetChannel(*gFxSpark, kRotation, 0.0f, 0.9424779f, 3.1415927f);
    SetChannel(*gFxSpark, kScale, 0.1f, 0.3f, 1.0f);
    SetChannel(*gFxSpark, kGreen, 180.0f, 180.0f, 180.0f);
    SetChannel(*gFxSpark, kBlue, 32.0f, 32.0f, 32.0f);
    SetChannel(*gFxCircle, kScale, 0.0f, 0.25f, 0.7f);
    for (cParticleTemplate* look : {gFxCircle, gFxRocketSpark, gFxRocketTrail})
        SetChannel(*look, kBlue, 200.0f, 200.0f, 200.0f);
}

void FreeParticleTemplates() {
    for (auto& look : gTemplates)
        look.reset();
    for (cParticleTemplate** global :
         {&gFxGlowSpot, &gFxFireworkSpark, &gFxBombSpark, &gFxSpark, &gFxCircle, &gFxRocketSpark, &gFxRocketTrail})
        *global = nullptr;
}

void BuildParticleSineTable() {
    for (std::size_t i = 0; i < gParticleSin.size(); ++i)
        gParticleSin[i] = static_cast<float>(std::sin(2.0 * static_cast<double>(i) * 3.14159 / 1024.0));
}
