#pragma once

#include <array>

struct cParticleTemplate;

// The seven templates of the code-driven particles, built once while loading.
extern cParticleTemplate* gFxGlowSpot;
extern cParticleTemplate* gFxFireworkSpark;
extern cParticleTemplate* gFxBombSpark;
extern cParticleTemplate* gFxSpark;
extern cParticleTemplate* gFxCircle;
extern cParticleTemplate* gFxRocketSpark;
extern cParticleTemplate* gFxRocketTrail;

// sin(2 i x 3.14159 / 1024), i = 0 .. 1023; the coin column's sparkles read it.
extern std::array<float, 1024> gParticleSin;

// Builds the templates with their pictures from the resource table ("glow_spot",
// "firework_spark", "bomb_spark", "spark", "circle", "rocket_spark").
void CreateParticleTemplates();
void FreeParticleTemplates();
void BuildParticleSineTable();
