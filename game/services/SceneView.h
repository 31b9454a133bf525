#pragma once

#include "engine/graphics/FloatPoint.h"

namespace Orvel {

// The world-to-screen transform of the last scene draw: objects, picking and the shop read it.
struct SceneView {
    float scale = 1.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    float halfWidth = 0.0f; // the screen offset
    float halfHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    FloatPoint WorldToScreen(FloatPoint world) const {
        return {(world.x - centreX) * scale + halfWidth + shiftX, (world.y - centreY) * scale + halfHeight + shiftY};
    }
    FloatPoint ScreenToWorld(FloatPoint screen) const {
        return {(screen.x - shiftX - halfWidth) / scale + centreX, (screen.y - shiftY - halfHeight) / scale + centreY};
    }
};

// Written by the scene's draw and read on the main thread only.
extern SceneView gSceneView;

} // namespace Orvel
