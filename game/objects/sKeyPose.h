#pragma once

#include "engine/graphics/FloatPoint.h"

#include <array>

// What a key, or the blend of two keys, does to a node at one moment: the transform of its
// quad (or the offsets of its corners) and its colour. A plain value without a key's path, so
// that each drawn frame builds one in registers; the defaults are a key's.
struct sKeyPose {
    float rotation = 0.0f; // radians
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float translationX = 0.0f;
    float translationY = 0.0f;
    float alpha = 255.0f;
    float red = 255.0f;
    float green = 255.0f;
    float blue = 255.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    bool cornerMode = false;
    std::array<Orvel::FloatPoint, 4> cornerOffsets{};
};
