/*
 * Gives widgets their default behaviour: state changes that ask for a redraw, input handlers that
 * mostly do nothing, and helpers for drawing text and numbers. Changes of place or visibility also
 * have the manager work out again what lies under the pointer. A widget may exist without a
 * manager, so its use is guarded. Before a widget leaves the tree, DetachFromManager removes the
 * pointers the manager's records hold to it.
 */
#include "engine/widgets/Widget.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/WidgetHost.h"
#include "engine/widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>

namespace Orvel {

namespace {

const Color kOpaqueBlack{0, 0, 0, 255};

// Turns colour-code reading on for one call and restores it.
class ColorCodesOn {
public:
    // The old value is taken in the initialiser list, before the body turns the flag on, so scopes
    // can nest and each restores what it found.
    explicit ColorCodesOn(Graphics& g) : mGraphics(g), mOld(g.mWriteColorCodes) { g.mWriteColorCodes = true; }
    ColorCodesOn(const ColorCodesOn&) = delete;
    ColorCodesOn& operator=(const ColorCodesOn&) = delete;
    ~ColorCodesOn() { mGraphics.mWriteColorCodes = mOld; }

private:
    Graphics& mGraphics;
    bool mOld;
};

} // namespace

Widget::~Widget() = default;

void Widget::OnOrderChanged() {}

void Widget::SetVisible(bool visible) {
    if (mVisible == visible) {
        return;
    }
    mVisible = visible;
    // A shown widget needs only itself and what lies over it redrawn; a hidden one no longer
    // paints, so whatever it covered has to be drawn again.
    if (visible) {
        Invalidate();
    } else {
        InvalidateArea();
    }
    if (mManager != nullptr) {
        mManager->RefreshMouseOver();
    }
}

void Widget::SetColorsRGBA(std::span<const std::array<std::int32_t, 4>> rows) {
    mColors.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SetColor(static_cast<std::int32_t>(i), Color(row[0], row[1], row[2], row[3]));
    }
    Invalidate();
}

void Widget::SetColorsRGB(std::span<const std::array<std::int32_t, 3>> rows) {
    mColors.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SetColor(static_cast<std::int32_t>(i), Color(row[0], row[1], row[2]));
    }
    Invalidate();
}

void Widget::SetColor(std::int32_t index, const Color& color) {
    if (index < 0) {
        return;
    }
    const auto needed = static_cast<std::size_t>(index) + 1;
    if (mColors.size() < needed) {
        // Skipped entries become opaque black: setting index 3 in an empty table makes four
        // entries, and GetColorOr then returns black for 0 to 2, not the caller's fallback.
        mColors.resize(needed, kOpaqueBlack);
    }
    mColors[static_cast<std::size_t>(index)] = color;
    Invalidate();
}

Color Widget::GetColorOr(std::int32_t index, const Color& fallback) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size()) {
        return fallback;
    }
    return mColors[static_cast<std::size_t>(index)];
}

Color Widget::GetColor(std::int32_t index) const {
    return GetColorOr(index, kOpaqueBlack);
}

void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled) {
        return;
    }
    mDisabled = disabled;
    if (disabled && mManager != nullptr) {
        mManager->ClearWidgetReferences(this);
    }
    Invalidate();
    // Replays the last pointer position, so a widget enabled under a resting pointer reacts
    // without waiting for a move.
    if (!disabled && mManager != nullptr && ContainsPoint(mManager->mLastPointerX, mManager->mLastPointerY)) {
        mManager->HandleMouseMove(mManager->mLastPointerX, mManager->mLastPointerY);
    }
}

void Widget::ShowHandCursor(bool on) {
    if (mManager != nullptr) {
        mManager->GetHost().SetCursorKind(on ? WidgetHost::kCursorHand : WidgetHost::kCursorArrow);
    }
}

void Widget::SetBoundsRect(const Rect& bounds) {
    SetBounds(bounds.mX, bounds.mY, bounds.mWidth, bounds.mHeight);
}

void Widget::SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (mX == x && mY == y && mWidth == width && mHeight == height) {
        return;
    }
    // Called while the fields still hold the old rectangle, so the place being left is redrawn;
    // the Invalidate after the assignments covers the new place.
    InvalidateArea();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    Invalidate();
    if (mManager != nullptr) {
        mManager->RefreshMouseOver();
    }
}

void Widget::MoveTo(std::int32_t x, std::int32_t y) {
    SetBounds(x, y, mWidth, mHeight);
}

bool Widget::AcceptsFocus() const {
    return mWantsFocus;
}

void Widget::DrawDeferredLayer(Graphics& g, std::int32_t priority) {
    (void)priority;
    DrawDeferred(g);
}

void Widget::DrawDeferred(Graphics& g) {
    (void)g;
}

void Widget::OnFocusGained() {
    mHasFocus = true;
}

void Widget::OnFocusLost() {
    mHasFocus = false;
}

void Widget::OnChar(char16_t ch) {
    (void)ch;
}

void Widget::OnKeyDown(std::int32_t key) {
    if (key != WidgetManager::kKeyTab || mManager == nullptr) {
        return;
    }
    Widget* target = mManager->IsKeyDown(WidgetManager::kKeyShift) ? mTabPrevious : mTabNext;
    if (target != nullptr) {
        mManager->SetKeyboardFocus(target);
    }
}

void Widget::OnKeyUp(std::int32_t key) {
    (void)key;
}
void Widget::OnMouseEnter() {}
void Widget::OnMouseLeave() {}
void Widget::OnMouseMove(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
}
void Widget::OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

// Splits the signed code for OnMouseDown: -2 arrives as the right button with count 2, and 3 as
// the middle button with count 1.
void Widget::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    const MouseClick click = MouseClick::FromCode(clickCode);
    OnMouseDown(x, y, click.mButton, click.mCount);
}

void Widget::OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

// The handler that takes only a position runs first, then the one with button and count, so an
// override of either sees the release.
void Widget::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    OnMouseUpAt(x, y);
    const MouseClick click = MouseClick::FromCode(clickCode);
    OnMouseUp(x, y, click.mButton, click.mCount);
}

void Widget::OnMouseUpAt(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
}
void Widget::OnMouseDrag(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
}
void Widget::OnMouseWheel(std::int32_t delta) {
    (void)delta;
}

bool Widget::IsHitAt(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
    return true;
}

Rect Widget::DrawCenteredTextShadowed(Graphics& g, std::int32_t y, const std::u16string& text, const Color& textColor,
                                      const Color& shadowColor, IntPoint shadowOffset) {
    Font* font = g.GetFont();
    const std::int32_t w = font != nullptr ? font->GetStringWidth(text) : 0;
    const std::int32_t x = (mWidth - w) / 2;
    g.SetColor(shadowColor);
    g.DrawString(text, x + shadowOffset.mX, y + shadowOffset.mY);
    g.SetColor(textColor);
    g.DrawString(text, x, y);
    const std::int32_t ascent = font != nullptr ? font->GetAscent() : 0;
    const std::int32_t height = font != nullptr ? font->GetHeight() : 0;
    // Covers text and shadow together; y is the baseline, so the top is y minus the ascent. With
    // an offset of (-2, 3) the rectangle starts 2 further left, is 2 wider and 3 taller, and its
    // top does not move.
    return Rect(x + std::min(shadowOffset.mX, 0), y - ascent + std::min(shadowOffset.mY, 0),
                w + std::abs(shadowOffset.mX), height + std::abs(shadowOffset.mY));
}

Rect Widget::DrawCenteredText(Graphics& g, std::int32_t y, const std::u16string& text) {
    Font* font = g.GetFont();
    if (font == nullptr) {
        return Rect(mWidth / 2, y, 0, 0);
    }
    const std::int32_t w = font->GetStringWidth(text);
    const std::int32_t x = (mWidth - w) / 2;
    g.DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), w, font->GetHeight());
}

std::int32_t Widget::DrawTextLine(Graphics& g, const std::u16string& text, std::int32_t x, std::int32_t y,
                                  std::int32_t width, std::int32_t justification, bool draw, std::int32_t offset,
                                  std::int32_t length) {
    const ColorCodesOn codes(g);
    return g.WriteString(text, x, y, width, justification, draw, offset, length, -1);
}

std::int32_t Widget::DrawWrappedText(Graphics& g, const Rect& area, const std::u16string& text,
                                     std::int32_t lineSpacing, std::int32_t justification) {
    const ColorCodesOn codes(g);
    return g.WriteWordWrapped(area, text, lineSpacing, justification);
}

std::int32_t Widget::MeasureWrappedTextHeight(Graphics& g, std::int32_t width, const std::u16string& text,
                                              std::int32_t lineSpacing) {
    return g.GetWordWrappedHeight(width, text, lineSpacing);
}

std::int32_t Widget::CountDecimalDigits(std::int32_t n) const {
    std::int32_t count = 1;
    // The power is 64-bit because for n = 2147483647 it reaches 10000000000, which 32 bits cannot
    // hold. For n = 100 it passes 10 and 100, giving 3; zero and negative numbers count as one
    // digit.
    for (std::int64_t power = 10; power <= n; power *= 10) {
        ++count;
    }
    return count;
}

std::int32_t Widget::DrawNumberFromDigitImage(Graphics& g, std::int32_t n, std::int32_t x, std::int32_t y,
                                              Image* digitImage, std::int32_t spacing) {
    const std::int32_t digits = CountDecimalDigits(n);
    if (digitImage == nullptr) {
        return digits;
    }
    const std::int32_t celWidth = digitImage->GetWidth() / 10;
    // Becomes the place value of the leading digit: 305 has three digits, so the divisor runs 100,
    // 10, 1 and yields 3, 0, 5.
    std::int32_t divisor = 1;
    for (std::int32_t i = 1; i < digits; ++i) {
        divisor *= 10;
    }
    for (std::int32_t i = 0; i < digits; ++i) {
        const std::int32_t digit = (n / divisor) % 10;
        divisor /= 10;
        const std::int32_t dx = x + i * (spacing + celWidth);
        // Each digit gets its own copy, so its clip ends with it. The whole strip is shifted left
        // until the wanted cel lies in the clip: with cels 20 wide, digit 3 draws the image at dx
        // - 60.
        const auto copy = g.CreateCopy();
        copy->SetClipRect(dx, y, celWidth, digitImage->GetHeight());
        copy->DrawImage(digitImage, dx - celWidth * digit, y);
    }
    return digits;
}

// The right and bottom edges are outside: at x 10 with width 5 the widget holds 10 to 14, so
// neighbours that touch do not both claim a point.
bool Widget::ContainsPoint(std::int32_t x, std::int32_t y) const {
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

Rect Widget::GetInnerBounds() const {
    // The insets' mWidth and mHeight hold the right and bottom margins, not a size: a width of 100
    // with insets 5 and 10 leaves 85.
    return Rect(mX + mInsets.mX, mY + mInsets.mY, mWidth - mInsets.mX - mInsets.mWidth,
                mHeight - mInsets.mY - mInsets.mHeight);
}

void Widget::DetachFromManager() {
    WidgetManager* manager = mManager;
    if (manager == nullptr) {
        return;
    }
    for (Widget* child : mChildren) {
        child->DetachFromManager();
    }
    manager->ClearWidgetReferences(this);
    // Saved entries would otherwise keep pointing at a widget that is gone from the tree; the
    // entries themselves stay, with the pointer emptied.
    for (WidgetManager::ModalEntry& entry : manager->mModalStack) {
        if (entry.mPreviousModalBase == this) {
            entry.mPreviousModalBase = nullptr;
        }
        if (entry.mPreviousFocus == this) {
            entry.mPreviousFocus = nullptr;
        }
    }
    // Runs while mManager is still set, so an override can still use it; the pointer is cleared
    // last. The redraw request that follows needs mParent, which RemoveChild clears only after
    // this method.
    OnDetached(manager);
    InvalidateChildArea(this);
    mManager = nullptr;
}

} // namespace Orvel
