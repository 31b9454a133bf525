#pragma once

#include "game/objects/sObj.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {
class Font;
class MemoryImage;
} // namespace Orvel

// A vertical list of wide-string rows in a fixed box (type code 10) with a hovered and a
// selected row, pixel scrolling and an optional selector image (cel 1 behind the hovered
// row, cel 2 behind the selected one). A press on a row selects it and reports its text.
class sObjListbox : public sObj {
public:
    ~sObjListbox() override = default;

    // A font name that names no font ends the set-up: no font, row height 0.
    void Init() override;
    void ReleaseImages() override;
    void Draw(Orvel::Graphics& graphics) override;
    void MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    // One pixel a notch: up scrolls toward the first row.
    void MouseWheel(std::int32_t x, std::int32_t y, std::int32_t delta) override;
    void Update(std::int32_t /*updateCounter*/) override {}
    sTickList::Mode TickMode() const override { return sTickList::Mode::None; }

    // An empty text is ignored; a new item is selected and scrolled into view.
    virtual void AddItem(const std::u16string& text);
    // Selects the last remaining item afterwards; a negative index does nothing.
    virtual void RemoveItem(std::int32_t index);
    virtual void RemoveItemByText(const std::u16string& text);
    // Scroll while the first row starts above the box; returns that row's overflow as it
    // was before the step (0 for an empty list).
    virtual std::int32_t ScrollTowardStart(std::int32_t pixels);
    // Scroll while the last row ends below the box; returns its overflow before the step.
    virtual std::int32_t ScrollTowardEnd(std::int32_t pixels);
    virtual void SelectIndex(std::int32_t index);
    virtual void SelectItemByText(const std::u16string& text);
    virtual std::u16string GetSelectedText() const;
    virtual void SetHoverFromY(std::int32_t y);
    virtual void ScrollIntoView(std::int32_t index);
    // Negative: pixels the row starts above the box; positive: pixels it ends below it.
    virtual std::int32_t GetItemOverflow(std::int32_t index) const;
    virtual std::int32_t FindItem(const std::u16string& text) const;
    // Keeps the scroll offset.
    virtual void Clear();

    std::int32_t ItemCount() const { return static_cast<std::int32_t>(mItems.size()); }

    std::int32_t mHoverRed = 255;
    std::int32_t mHoverGreen = 255;
    std::int32_t mHoverBlue = 255;
    std::int32_t mSelectedRed = 255;
    std::int32_t mSelectedGreen = 255;
    std::int32_t mSelectedBlue = 255;
    Orvel::MemoryImage* mSelector = nullptr; // the resource image; not owned
    std::string mSelectorKey;
    Orvel::Font* mFont = nullptr; // not owned
    std::string mFontName;
    std::vector<std::u16string> mItems;
    std::int32_t mSelectedIndex = -1;
    std::int32_t mHoverIndex = -1;
    std::int32_t mRowHeight = 0;
    std::int32_t mScrollOffset = 0; // added to every row's top; negative moves the rows up

private:
    std::int32_t Top() const;
    // The row's text again over its selector cel, in its own colour.
    void DrawMarkedRow(Orvel::Graphics& graphics, std::int32_t index, std::int32_t cel, std::int32_t red,
                       std::int32_t green, std::int32_t blue);
    void DrawRowText(Orvel::Graphics& graphics, std::int32_t index);
};
