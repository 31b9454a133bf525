/*
 * Computes an animated number from its kind and a time fraction. Evaluate stores its result in
 * value as well as returning it, and the integrating kind builds on that stored value. That kind
 * ignores t, so its result depends on how often it is called.
 */
#include "game/objects/EffectTween.h"

#include "game/objects/GameRandom.h"

#include <cmath>
#include <numbers>

namespace {} // namespace

// Kind stays at its default, so Evaluate falls through to returning the value set here.
EffectTween EffectTween::Constant(float constant) {
    EffectTween tween;
    tween.value = constant;
    return tween;
}

EffectTween EffectTween::Linear(float start, float end) {
    EffectTween tween;
    tween.kind = kLinear;
    tween.from = start;
    tween.to = end;
    tween.value = start;
    return tween;
}

float EffectTween::Evaluate(float t) {
    const float delta = to - from;
    switch (kind) {
        case kLinear:
            value = from + t * delta;
            break;
        case kEaseOut:
            value = from + std::sin(t * std::numbers::pi_v<float> / 2.0f) * delta;
            break;
        case kEaseIn:
            value = from + (1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f)) * delta;
            break;
        case kEaseBoth:
            // The sine runs from -1 to 1, so t = 0, 0.5 and 1 give 0, 0.5 and 1 of delta.
            value = from +
                    (std::sin(t * std::numbers::pi_v<float> - std::numbers::pi_v<float> / 2.0f) / 2.0f + 0.5f) * delta;
            break;
        case kOscillate:
            value = from + to * std::sin(2.0f * t * std::numbers::pi_v<float> * param + phase);
            break;
        case kJitter: {
            // A separate statement fixes the order of the two random draws.
            const float jitter = Orvel::GameRandomFloat(to);
            value = from + jitter + t * Orvel::GameRandomFloat(param);
            break;
        }
        case kRamp:
            value = from + t * to + t * param;
            break;
        case kIntegrate:
            value += to;
            to = (to + param) * phase;
            break;
        default:
            break;
    }
    return value;
}
