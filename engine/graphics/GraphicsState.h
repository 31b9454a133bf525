#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"

#include <cstdint>

namespace Orvel {

class Font;
class Image;

// Draw modes, ints as layouts and font descriptors store them: 0 blends by alpha, 1 adds and
// saturates. Other values are the callers' own; operations that read the mode draw nothing in them.
inline constexpr std::int32_t kDrawNormal = 0;
inline constexpr std::int32_t kDrawAdditive = 1;

// The drawing state of a Graphics: destination, translation, clip, colour, font, draw
// mode and flags. Neither the image nor the font is owned.
class GraphicsState {
public:
    Image* mDestImage = nullptr;
    float mTransX = 0.0f;
    float mTransY = 0.0f;
    Rect mClipRect;
    Rect mClipLimit; // no clip reaches past it, not even a cleared one
    bool mClipLimited = false;
    Color mColor;
    Font* mFont = nullptr;
    std::int32_t mDrawMode = kDrawNormal;
    bool mColorizeImages = false; // image draws pass mColor instead of gWhiteColor
    bool mFastStretch = false;    // nearest sampling in the stretched draws
    bool mWriteColorCodes = true; // text writers interpret "^" colour codes
    bool mLinearBlend = false;    // bilinear sampling in the matrix and triangle draws
};

} // namespace Orvel
