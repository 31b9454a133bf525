#pragma once

#include "engine/fonts/GlyphRecord.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/SharedImageHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {

class FontData;

// One layer of a font descriptor: an image cut into glyphs, with its metrics, colour
// arithmetic, tags and drawing order.
class FontLayerRecord {
public:
    FontData* mOwner = nullptr;
    std::vector<std::u16string> mRequiredTags; // upper case
    std::vector<std::u16string> mExcludedTags; // upper case
    std::map<char16_t, GlyphRecord> mGlyphs;
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    SharedImageHandle mImage;    // shared with every layer and font that uses the same file
    std::int32_t mDrawMode = -1; // -1 keeps the drawing API's mode
    std::int32_t mOffsetX = 0;
    std::int32_t mOffsetY = 0;
    std::int32_t mSpacing = 0;
    std::int32_t mMinPointSize = -1;
    std::int32_t mMaxPointSize = -1; // -1: no maximum
    std::int32_t mPointSize = 0;     // 0: made for no particular size
    std::int32_t mAscent = 0;
    std::int32_t mAscentPadding = 0;
    std::int32_t mHeight = 0; // 0: use mDefaultHeight
    std::int32_t mDefaultHeight = 0;
    std::int32_t mLineSpacingOffset = 0;
    std::int32_t mBaseOrder = 0;

    // The glyph of a character; a character the layer lacks gets an empty record.
    GlyphRecord& GetGlyph(char16_t ch) { return mGlyphs[ch]; }

    // The layer's colour for a text colour: multiplied, then added, clamped above only
    // (a negative add darkens below 0 on purpose).
    Color MixColor(const Color& color) const {
        const auto mix = [](std::int32_t channel, std::int32_t mult, std::int32_t add) {
            const std::int32_t value = channel * mult / 255 + add;
            return value >= 255 ? 255 : value;
        };
        return Color(mix(color.mRed, mColorMult.mRed, mColorAdd.mRed),
                     mix(color.mGreen, mColorMult.mGreen, mColorAdd.mGreen),
                     mix(color.mBlue, mColorMult.mBlue, mColorAdd.mBlue),
                     mix(color.mAlpha, mColorMult.mAlpha, mColorAdd.mAlpha));
    }
};

} // namespace Orvel
