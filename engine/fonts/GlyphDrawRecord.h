#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/InkSpan.h"
#include "engine/graphics/Rect.h"

#include <cstdint>

namespace Orvel {

class Image;

// One glyph of one layer waiting to be drawn, chained in its order bucket.
struct GlyphDrawRecord {
    Image* mImage = nullptr; // null draws nothing
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    Rect mSource;
    std::int32_t mDrawMode = -1; // -1 keeps the drawing API's mode
    Color mColor;
    GlyphDrawRecord* mNext = nullptr;
    const InkSpan* mInk = nullptr; // the source rows' ink, or null
};

} // namespace Orvel
