#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvel {

class Graphics;
class Matrix3x3;

// The font interface of the drawing API: four vertical metrics and measuring and drawing
// of wide strings. The measuring defaults all derive from GetStringWidth.
class Font {
public:
    std::int32_t mAscent = 0;
    std::int32_t mAscentPadding = 0; // part of the ascent that layout may leave out above the first line
    std::int32_t mHeight = 0;
    std::int32_t mLineSpacingOffset = 0; // added to the height between baselines; may be negative

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    virtual std::int32_t GetAscent() { return mAscent; }
    virtual std::int32_t GetAscentPadding() { return mAscentPadding; }
    virtual std::int32_t GetDescent() { return mHeight - mAscent; }
    virtual std::int32_t GetHeight() { return mHeight; }
    virtual std::int32_t GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual std::int32_t GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual std::int32_t GetStringWidth(const std::u16string& text);
    virtual std::int32_t GetCharWidth(char16_t ch);
    // The advance a character adds after the previous one (0: it starts the line).
    virtual std::int32_t GetCharWidthAfter(char16_t ch, char16_t previous);
    // Baseline at y, left edge at x, in the graphics object's coordinates.
    virtual void DrawString(Graphics& g, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                            const Rect& clip);
    // Draws along a matrix; fonts that cannot draw transformed leave it empty.
    virtual void DrawStringMatrix(Graphics&, const std::u16string&, const Matrix3x3&, float, float) {}
    virtual std::unique_ptr<Font> Clone() const = 0;
};

} // namespace Orvel
