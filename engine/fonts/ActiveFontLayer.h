#pragma once

#include "engine/graphics/Rect.h"

#include <array>
#include <map>
#include <memory>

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
    Rect GetGlyphRect(char16_t ch) const;
    // The layer's glyph of a character (an empty record is added for one it lacks); the
    // first 256 characters are remembered so text drawn every frame skips the map.
    GlyphRecord& Glyph(char16_t ch);
    // Copies the rectangles of the first 256 characters into the quick table.
    void IndexGlyphRects();

private:
    std::array<GlyphRecord*, 256> mLowGlyphs{};
    std::array<Rect, 256> mLowRects{};
};

} // namespace Orvel
