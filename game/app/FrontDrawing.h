#pragma once

#include <cstdint>

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/FloatQuad.h"

namespace Orvel {

// Drawing helpers the front end's dialogs share.

// To the nearest integer, halves away from zero.
std::int32_t RoundToInt(float value);
// The quad of a picture of the half size centred on the point, turned about it by the angle
// (a positive one counter-clockwise on the screen, as the engine's rotated draws turn).
FloatQuad QuadAround(FloatPoint centre, FloatPoint halfSize, float radians = 0.0f);

} // namespace Orvel
