#pragma once

#include "engine/graphics/InkSpan.h"
#include "engine/graphics/Rect.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Orvel {

class FontLayerRecord;
class GlyphRecord;
class Image;
class MemoryImage;

// A descriptor layer chosen by an image font and prepared for its point size and scale:
// the layer's own image, or a scaled copy the active layer owns.
class ActiveFontLayer {
public:
    FontLayerRecord* mLayer = nullptr; // owned by the font data
    Image* mImage = nullptr;
    std::unique_ptr<MemoryImage> mOwnedImage; // set when mImage is a scaled copy
    std::map<char16_t, Rect> mGlyphRects;     // within mImage

    ActiveFontLayer();
    // A scaled copy is duplicated; the layer's own image is shared.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    ActiveFontLayer(ActiveFontLayer&&) noexcept;
    ActiveFontLayer& operator=(ActiveFontLayer&&) noexcept;
    virtual ~ActiveFontLayer();

    bool OwnsImage() const { return mOwnedImage != nullptr; }
    // (0, 0, 0, 0) for a character without a rectangle.
    Rect GetGlyphRect(char16_t ch) const { return ch < mLowRects.size() ? mLowRects[ch] : FindGlyphRect(ch); }
    // The layer's glyph of a character (an empty record is added for one it lacks); the
    // first 256 characters are remembered so text drawn every frame skips the map.
    GlyphRecord& Glyph(char16_t ch) {
        return ch < mLowGlyphs.size() && mLowGlyphs[ch] != nullptr ? *mLowGlyphs[ch] : FindGlyph(ch);
    }
    // Copies the rectangles of the first 256 characters into the quick table.
    void IndexGlyphRects();
    // Measures the ink of every glyph rectangle when mImage's pixels are not the ones measured
    // last (an image without software pixels is not measured: its draws find the ink).
    void UpdateInk();
    // The ink spans of the glyph's rectangle, one per row, as UpdateInk measured them last;
    // null when they were not measured or the character has no rectangle.
    const InkSpan* GlyphInk(char16_t ch) const {
        if (mInkImage == nullptr) {
            return nullptr;
        }
        const std::int32_t first = ch < mLowInk.size() ? mLowInk[ch] : FindInk(ch);
        return first < 0 ? nullptr : mInk.data() + first;
    }

private:
    Rect FindGlyphRect(char16_t ch) const;
    GlyphRecord& FindGlyph(char16_t ch);
    std::int32_t FindInk(char16_t ch) const;

    std::array<GlyphRecord*, 256> mLowGlyphs{};
    std::array<Rect, 256> mLowRects{};
    std::vector<InkSpan> mInk;                 // the rows of every glyph rectangle, one after another
    std::array<std::int32_t, 256> mLowInk{};   // a character's first row in mInk, -1 for none
    std::map<char16_t, std::int32_t> mHighInk; // the same for the other characters
    const MemoryImage* mInkImage = nullptr;    // the image measured, null before the first measure
    std::int32_t mInkChangeCount = 0;          // its change count then
};

} // namespace Orvel
