#pragma once

#include "engine/graphics/Rect.h"

#include <cstdint>
#include <map>

namespace Orvel {

// One character of one font layer.
class GlyphRecord {
public:
    Rect mImageRect;
    std::int32_t mOffsetX = 0;
    std::int32_t mOffsetY = 0;
    std::map<char16_t, std::int32_t> mKerning; // extra advance after this glyph, keyed by the next character
    std::int32_t mWidth = 0;                   // the advance
    std::int32_t mOrder = 0;

    std::int32_t GetKerning(char16_t next) const {
        const auto it = mKerning.find(next);
        return it == mKerning.end() ? 0 : it->second;
    }
};

} // namespace Orvel
