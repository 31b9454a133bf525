#include "engine/fonts/ActiveFontLayer.h"

#include "engine/fonts/FontLayerRecord.h"
#include "engine/graphics/MemoryImage.h"

namespace Orvel {

ActiveFontLayer::ActiveFontLayer() = default;

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mLayer(other.mLayer), mImage(other.mImage), mGlyphRects(other.mGlyphRects), mLowGlyphs(other.mLowGlyphs),
      mLowRects(other.mLowRects) {
    if (other.mOwnedImage) {
        mOwnedImage = std::make_unique<MemoryImage>(*other.mOwnedImage);
        mImage = mOwnedImage.get();
    }
}

ActiveFontLayer::ActiveFontLayer(ActiveFontLayer&&) noexcept = default;
ActiveFontLayer& ActiveFontLayer::operator=(ActiveFontLayer&&) noexcept = default;
ActiveFontLayer::~ActiveFontLayer() = default;

Rect ActiveFontLayer::GetGlyphRect(char16_t ch) const {
    if (ch < mLowRects.size())
        return mLowRects[ch];
    const auto it = mGlyphRects.find(ch);
    return it == mGlyphRects.end() ? Rect() : it->second;
}

GlyphRecord& ActiveFontLayer::Glyph(char16_t ch) {
    if (ch >= mLowGlyphs.size())
        return mLayer->GetGlyph(ch);
    GlyphRecord*& slot = mLowGlyphs[ch];
    if (!slot)
        slot = &mLayer->GetGlyph(ch); // map nodes stay where they are
    return *slot;
}

void ActiveFontLayer::IndexGlyphRects() {
    mLowRects.fill(Rect());
    for (const auto& [ch, rect] : mGlyphRects)
        if (ch < mLowRects.size())
            mLowRects[ch] = rect;
}

} // namespace Orvel
