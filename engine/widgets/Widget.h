#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"
#include "engine/widgets/WidgetContainer.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

class Image;

// Mouse buttons as the handlers that take a button see them.
inline constexpr std::int32_t kMouseLeft = 0;
inline constexpr std::int32_t kMouseRight = 1;
inline constexpr std::int32_t kMouseMiddle = 2;

// A press or release as one signed click code: n > 0 is the left button with click
// count n, -n the right button, 3 the middle button.
struct MouseClick {
    std::int32_t mButton = kMouseLeft;
    std::int32_t mCount = 1;

    [[nodiscard]] static constexpr MouseClick FromCode(std::int32_t code) {
        if (code == 3) {
            return {kMouseMiddle, 1};
        }
        if (code < 0) {
            return {kMouseRight, -code};
        }
        return {kMouseLeft, code};
    }
};

// A node of the widget tree the user sees: visibility, enabled state, the input state the
// manager keeps on it, a colour table, insets, the tab chain, the default input handlers
// and text and number drawing helpers. Mouse handlers get positions relative to the
// widget's top-left corner; ContainsPoint and GetInnerBounds work in the parent's.
class Widget : public WidgetContainer {
public:
    bool mVisible = true;
    bool mMouseVisible = true; // the widget itself can be found (its children either way)
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Rect mInsets; // left, top, right, bottom
    bool mWantsHandCursor = false;
    bool mWantsFocus = false;
    Widget* mTabPrevious = nullptr;
    Widget* mTabNext = nullptr;

    Widget() = default;
    ~Widget() override;

    virtual void OnOrderChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColorsRGBA(std::span<const std::array<std::int32_t, 4>> rows);
    virtual void SetColorsRGB(std::span<const std::array<std::int32_t, 3>> rows);
    virtual void SetColor(std::int32_t index, const Color& color);
    [[nodiscard]] virtual Color GetColorOr(std::int32_t index, const Color& fallback) const;
    // Opaque black past the end of the table.
    [[nodiscard]] virtual Color GetColor(std::int32_t index) const;
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool on);
    virtual void SetBoundsRect(const Rect& bounds);
    virtual void SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual void MoveTo(std::int32_t x, std::int32_t y);
    [[nodiscard]] virtual bool AcceptsFocus() const;
    virtual void DrawDeferredLayer(Graphics& g, std::int32_t priority);
    virtual void DrawDeferred(Graphics& g);
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    virtual void OnChar(char16_t ch);
    // Tab moves the focus along the tab chain (Shift+Tab backwards).
    virtual void OnKeyDown(std::int32_t key);
    virtual void OnKeyUp(std::int32_t key);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(std::int32_t x, std::int32_t y);
    virtual void OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount);
    virtual void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode);
    virtual void OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount);
    virtual void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode);
    virtual void OnMouseUpAt(std::int32_t x, std::int32_t y);
    virtual void OnMouseDrag(std::int32_t x, std::int32_t y);
    virtual void OnMouseWheel(std::int32_t delta);
    // Refines the hit inside the inner bounds; true here.
    [[nodiscard]] virtual bool IsHitAt(std::int32_t x, std::int32_t y);
    virtual Rect DrawCenteredTextShadowed(Graphics& g, std::int32_t y, const std::u16string& text,
                                          const Color& textColor, const Color& shadowColor, IntPoint shadowOffset);
    // Centred across the widget with the graphics' font; the rectangle the text covers.
    virtual Rect DrawCenteredText(Graphics& g, std::int32_t y, const std::u16string& text);
    // Colour codes are read for the call.
    virtual std::int32_t DrawTextLine(Graphics& g, const std::u16string& text, std::int32_t x, std::int32_t y,
                                      std::int32_t width, std::int32_t justification, bool draw, std::int32_t offset,
                                      std::int32_t length);
    // Colour codes are read for the call; the height drawn.
    virtual std::int32_t DrawWrappedText(Graphics& g, const Rect& area, const std::u16string& text,
                                         std::int32_t lineSpacing, std::int32_t justification);
    [[nodiscard]] virtual std::int32_t MeasureWrappedTextHeight(Graphics& g, std::int32_t width,
                                                                const std::u16string& text, std::int32_t lineSpacing);
    [[nodiscard]] virtual std::int32_t CountDecimalDigits(std::int32_t n) const;
    // The digit image holds 0 to 9 side by side in cels of equal width; the digit count.
    virtual std::int32_t DrawNumberFromDigitImage(Graphics& g, std::int32_t n, std::int32_t x, std::int32_t y,
                                                  Image* digitImage, std::int32_t spacing);
    [[nodiscard]] virtual bool ContainsPoint(std::int32_t x, std::int32_t y) const;
    [[nodiscard]] virtual Rect GetInnerBounds() const;

    // Takes the widget and its subtree out of the manager's bookkeeping before it leaves
    // the tree (the deepest widgets first).
    void DetachFromManager();
    // Opaque: hides what lies under it when it covers it.
    [[nodiscard]] bool IsOpaque() const { return !mTranslucent && !mHasTransparencies; }
};

} // namespace Orvel
