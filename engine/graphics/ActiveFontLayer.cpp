/*
 * Copies, moves and looks up glyphs for a font layer whose image is either borrowed or its own.
 */
#include "engine/graphics/ActiveFontLayer.h"

#include "engine/graphics/MemoryImage.h"

namespace Orvel {

ActiveFontLayer::ActiveFontLayer() = default;

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mLayer(other.mLayer), mImage(other.mImage), mGlyphRects(other.mGlyphRects) {
    // An owned image is cloned and mImage is aimed at the clone; otherwise it would still point
    // into the other layer.
    if (other.mOwnedImage) {
        mOwnedImage = std::make_unique<MemoryImage>(*other.mOwnedImage);
        mImage = mOwnedImage.get();
    }
}

ActiveFontLayer::ActiveFontLayer(ActiveFontLayer&&) noexcept = default;
ActiveFontLayer& ActiveFontLayer::operator=(ActiveFontLayer&&) noexcept = default;
ActiveFontLayer::~ActiveFontLayer() = default;

Rect ActiveFontLayer::GetGlyphRect(char16_t ch) const {
    const auto it = mGlyphRects.find(ch);
    return it == mGlyphRects.end() ? Rect() : it->second;
}

} // namespace Orvel
