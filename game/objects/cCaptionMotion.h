#pragma once

#include <cstdint>

// One flight of a caption's letters (in or out): scale bounce, rotation, fade and offset,
// each letter starting a fixed delay after the one before. Callers fill the fields.
struct cCaptionMotion {
    enum Flag : std::int32_t {
        kRotate = 1,
        kScale = 2,
        kBounce = 4, // with kScale
        kFade = 8,
        kFromOffset = 16,
        kFromCentre = 32,
    };

    std::int32_t flags = 0;
    std::int32_t letterDelay = 0; // ms
    std::int32_t duration = 0;    // ms
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::int32_t initialDelay = 0; // ms
    float bounceAmplitude = 0.25f;
    std::int32_t bounceTime = 150; // ms
    float scaleAmplitude = 15.0f;
    float rotationAmplitude = 6.2831855f;
    std::int32_t soundId = 0; // 0: none
    std::int32_t soundEvery = 1;
};
