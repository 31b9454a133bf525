#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/sKeyPath.h"

#include <array>
#include <cstdint>

// One key of a keyframe animation: a frame, a colour and a transform of the node's quad.
struct sAnimKey {
    // What a blend of two transform keys reads lies together in the first 64 bytes (the
    // path's emptiness included), so that posing a node reads few cache lines of its keys.
    // Corner mode moves the four corners by absolute offsets instead of transforming.
    bool cornerMode = false;
    bool cosineEasing = false;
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
    sKeyPath path;
    std::int32_t frame = 0;
    std::array<Orvel::FloatPoint, 4> cornerOffsets{};
};
