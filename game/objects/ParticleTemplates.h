#pragma once

#include <array>
#include <memory>

// Complete: a set of them is handed over by value.
#include "game/objects/cParticleTemplate.h"

// The seven templates of the code-driven particles, built once while loading and published by
// the main thread.
extern cParticleTemplate* gFxGlowSpot;
extern cParticleTemplate* gFxFireworkSpark;
extern cParticleTemplate* gFxBombSpark;
extern cParticleTemplate* gFxSpark;
extern cParticleTemplate* gFxCircle;
extern cParticleTemplate* gFxRocketSpark;
extern cParticleTemplate* gFxRocketTrail;

// sin(2 i x 3.14159 / 1024), i = 0 .. 1023; the coin column's sparkles read it.
extern std::array<float, 1024> gParticleSin;

// The seven templates in the order of the globals above, owned by the load that built them until
// they are published.
using ParticleTemplateSet = std::array<std::unique_ptr<cParticleTemplate>, 7>;

// Builds the templates with their pictures from the resource table ("glow_spot",
// "firework_spark", "bomb_spark", "spark", "circle", "rocket_spark"); the globals stay as they are.
ParticleTemplateSet BuildParticleTemplates();
// The built templates become the globals (main thread); the ones they replace are freed.
void PublishParticleTemplates(ParticleTemplateSet templates);
void FreeParticleTemplates();
void BuildParticleSineTable();
