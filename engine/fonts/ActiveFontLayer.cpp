/*
 * Prepares a font layer for drawing by caching glyph records, rectangles and ink spans, with
 * arrays for characters below 256 and maps for the rest. After mGlyphRects changes,
 * IndexGlyphRects must run, because GetGlyphRect reads low characters from the array alone;
 * UpdateInk must run before GlyphInk can answer. mLayer must be set before a glyph is asked for.
 */
#include "engine/fonts/ActiveFontLayer.h"

#include "engine/fonts/FontLayerRecord.h"
#include "engine/graphics/MemoryImage.h"

namespace Orvel {

ActiveFontLayer::ActiveFontLayer() = default;

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mLayer(other.mLayer), mImage(other.mImage), mGlyphRects(other.mGlyphRects), mLowGlyphs(other.mLowGlyphs),
      mLowRects(other.mLowRects), mInk(other.mInk), mLowInk(other.mLowInk), mHighInk(other.mHighInk),
      mInkImage(other.mInkImage), mInkChangeCount(other.mInkChangeCount) {
    if (other.mOwnedImage) {
        mOwnedImage = std::make_unique<MemoryImage>(*other.mOwnedImage);
        mImage = mOwnedImage.get();
        // The copy has the same pixels and change count, so the ink measured holds for it.
        if (mInkImage == other.mOwnedImage.get())
            mInkImage = mOwnedImage.get();
    }
}

ActiveFontLayer::ActiveFontLayer(ActiveFontLayer&&) noexcept = default;
ActiveFontLayer& ActiveFontLayer::operator=(ActiveFontLayer&&) noexcept = default;
ActiveFontLayer::~ActiveFontLayer() = default;

Rect ActiveFontLayer::FindGlyphRect(char16_t ch) const {
    const auto it = mGlyphRects.find(ch);
    return it == mGlyphRects.end() ? Rect() : it->second;
}

GlyphRecord& ActiveFontLayer::FindGlyph(char16_t ch) {
    GlyphRecord& glyph = mLayer->GetGlyph(ch);
    // Map nodes stay where they are.
    if (ch < mLowGlyphs.size())
        mLowGlyphs[ch] = &glyph;
    return glyph;
}

void ActiveFontLayer::UpdateInk() {
    auto* const image = dynamic_cast<MemoryImage*>(mImage);
    if (image == nullptr || (image == mInkImage && image->mChangeCount == mInkChangeCount)) {
        return;
    }
    mInk.clear();
    // Row 0 is a valid start, so -1 marks a character without ink.
    mLowInk.fill(-1);
    mHighInk.clear();
    mInkImage = nullptr;
    if (image->mBits == nullptr && !image->IsPalettized()) {
        return;
    }
    for (const auto& [ch, rect] : mGlyphRects) {
        // A rectangle reaching outside the image is not drawn at all.
        if (rect.mWidth <= 0 || rect.mHeight <= 0 || rect.mX < 0 || rect.mY < 0 ||
            rect.mX + rect.mWidth > image->mWidth || rect.mY + rect.mHeight > image->mHeight) {
            continue;
        }
        // An index is kept, not a pointer, because mInk may move as it grows. Glyphs 10 and 12
        // rows high start at 0 and 10.
        const auto first = static_cast<std::int32_t>(mInk.size());
        image->MeasureInk(rect, mInk);
        if (ch < mLowInk.size()) {
            mLowInk[ch] = first;
        } else {
            mHighInk[ch] = first;
        }
    }
    // Recorded last: until then mInkImage is null and GlyphInk answers null. The change count lets
    // the next call skip an unchanged image.
    mInkImage = image;
    mInkChangeCount = image->mChangeCount;
}

std::int32_t ActiveFontLayer::FindInk(char16_t ch) const {
    const auto it = mHighInk.find(ch);
    return it == mHighInk.end() ? -1 : it->second;
}

void ActiveFontLayer::IndexGlyphRects() {
    mLowRects.fill(Rect());
    for (const auto& [ch, rect] : mGlyphRects)
        if (ch < mLowRects.size())
            mLowRects[ch] = rect;
}

} // namespace Orvel
