#pragma once

#include <cstdint>

// One animated value computed from a time fraction t by one of eight formulas; kind 0 (and
// any unknown kind) keeps the value. Callers fill the fields.
struct EffectTween {
    enum Kind : std::int32_t {
        kConstant = 0,
        kLinear = 1,
        kEaseOut = 2,   // fast start, soft end
        kEaseIn = 3,    // soft start, fast end
        kEaseBoth = 4,  // soft at both ends
        kOscillate = 5, // from + to x sin(2 t pi x param + phase)
        kJitter = 6,    // from + random(to) + t x random(param), from the game's generator
        kRamp = 7,      // from + t x to + t x param
        kIntegrate = 8, // value += to, then to = (to + param) x phase, at every evaluation
    };

    std::int32_t kind = kConstant;
    float from = 0.0f;
    float to = 0.0f;
    float param = 0.0f;
    float phase = 0.0f;
    float value = 0.0f;

    float Evaluate(float t);

    static EffectTween Constant(float value);
    static EffectTween Linear(float from, float to);
};
