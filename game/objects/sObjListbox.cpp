/*
 * Shows a column of text rows that can be scrolled, hovered and selected, and reports a pressed
 * row to the listener. Rows share one height, so drawing, hit testing and scrolling all work from
 * index * mRowHeight + mScrollOffset below the box's top. MouseMove finds the hovered row, and
 * MouseDown selects that row instead of using its own coordinates. Selecting goes through
 * SelectIndex, which also scrolls the row into view.
 */
#include "game/objects/sObjListbox.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/sListener.h"

#include <algorithm>

namespace {

// A data colour: red in bits 0-7, green 8-15, blue 16-23.
void ReadColor(const std::string& value, std::int32_t& red, std::int32_t& green, std::int32_t& blue) {
    const std::int32_t n = Orvel::TextToInt(value);
    // The number 16744512, 0xFF8040, gives red 64, green 128 and blue 255.
    red = n & 255;
    green = (n >> 8) & 255;
    blue = (n >> 16) & 255;
}

} // namespace

void sObjListbox::Init() {
    for (const sProperty& property : mProperties) {
        const std::string& value = property.value;
        if (property.key == "_colObjNorm") {
            ReadColor(value, mRed, mGreen, mBlue);
        } else if (property.key == "_iAlph") {
            mAlpha = Orvel::TextToInt(value);
        } else if (property.key == "_colObjSel") {
            ReadColor(value, mHoverRed, mHoverGreen, mHoverBlue);
        } else if (property.key == "_colObjPress") {
            ReadColor(value, mSelectedRed, mSelectedGreen, mSelectedBlue);
        } else if (property.key == "_sFont") {
            mFontName = value;
        } else if (property.key == "_keyImgSelector") {
            // A later key replaces the image: the earlier one is given back by its own key.
            if (mSelector != nullptr)
                ReleaseResource(mSelectorKey);
            mSelectorKey = value;
            mSelector = GetResource(value);
        }
    }
    if (!Orvel::FindObjectFont(mFontName, mFont))
        return;
    // The selector picture sets the row height when there is one, so it fills a row without
    // vertical scaling; the font height is the fallback.
    if (mSelector != nullptr)
        mRowHeight = mSelector->GetHeight();
    else if (mFont != nullptr)
        mRowHeight = mFont->GetHeight();
    UpdateCenter();
}

void sObjListbox::ReleaseImages() {
    // The cleared pointer makes a second call do nothing, so the key is given back once.
    if (mSelector == nullptr)
        return;
    ReleaseResource(mSelectorKey);
    mSelector = nullptr;
}

std::int32_t sObjListbox::Top() const {
    return TruncateCoordinate(mQuad.corners[0].y);
}

void sObjListbox::AddItem(const std::u16string& text) {
    if (text.empty())
        return;
    mItems.push_back(text);
    // The new row becomes the selection and is scrolled into view.
    SelectIndex(ItemCount() - 1);
}

void sObjListbox::RemoveItem(std::int32_t index) {
    if (index < 0 || index >= ItemCount())
        return;
    mItems.erase(mItems.begin() + index);
    if (mItems.empty()) {
        mSelectedIndex = -1;
        mHoverIndex = -1;
    } else {
        // The last row becomes the selection, whichever row was removed.
        SelectIndex(ItemCount() - 1);
    }
}

void sObjListbox::RemoveItemByText(const std::u16string& text) {
    RemoveItem(FindItem(text));
}

// Returns the first row's overflow as it was before the scroll: a negative result means the list
// moved, 0 that the row was already in full view.
std::int32_t sObjListbox::ScrollTowardStart(std::int32_t pixels) {
    if (mItems.empty())
        return 0;
    const std::int32_t overflow = GetItemOverflow(0);
    if (overflow < 0)
        mScrollOffset += pixels;
    return overflow;
}

// The mirror of ScrollTowardStart, measured on the last row: here a positive result means the list
// moved.
std::int32_t sObjListbox::ScrollTowardEnd(std::int32_t pixels) {
    if (mItems.empty())
        return 0;
    const std::int32_t overflow = GetItemOverflow(ItemCount() - 1);
    if (overflow > 0)
        mScrollOffset -= pixels;
    return overflow;
}

// An index out of range changes nothing, so SelectItemByText with an unknown text, which FindItem
// turns into -1, keeps the selection.
void sObjListbox::SelectIndex(std::int32_t index) {
    if (index < 0 || index >= ItemCount())
        return;
    mSelectedIndex = index;
    ScrollIntoView(index);
}

void sObjListbox::SelectItemByText(const std::u16string& text) {
    SelectIndex(FindItem(text));
}

std::u16string sObjListbox::GetSelectedText() const {
    if (mSelectedIndex < 0 || mSelectedIndex >= ItemCount())
        return {};
    return mItems[static_cast<std::size_t>(mSelectedIndex)];
}

void sObjListbox::SetHoverFromY(std::int32_t y) {
    // Without a font the rows have no height and none can be under the pointer.
    if (mRowHeight <= 0) {
        mHoverIndex = -1;
        return;
    }
    // With rows of 20, a scroll offset of -30 and a pointer 15 below the top, (15 + 30) / 20 picks
    // row 2.
    const std::int32_t index = (y - Top() - mScrollOffset) / mRowHeight;
    mHoverIndex = index >= 0 && index < ItemCount() ? index : -1;
}

// Shifts by just the overflow. In a box 100 high with rows of 20 and no scroll, row 6 spans 120 to
// 140 and overflows by 40; the offset becomes -40 and the row ends at the bottom edge.
void sObjListbox::ScrollIntoView(std::int32_t index) {
    mScrollOffset -= GetItemOverflow(index);
}

// Negative is the part hidden above the box, positive the part below, 0 a row in full view. The
// top is tested first, so it wins for a row that sticks out on both sides.
std::int32_t sObjListbox::GetItemOverflow(std::int32_t index) const {
    const std::int32_t top = Top();
    const std::int32_t rowTop = index * mRowHeight + mScrollOffset + top;
    const std::int32_t rowBottom = rowTop + mRowHeight;
    if (rowTop < top)
        return rowTop - top;
    const std::int32_t bottom = TruncateCoordinate(mQuad.corners[3].y);
    if (rowBottom > bottom)
        return rowBottom - bottom;
    return 0;
}

std::int32_t sObjListbox::FindItem(const std::u16string& text) const {
    const auto found = std::find(mItems.begin(), mItems.end(), text);
    return found != mItems.end() ? static_cast<std::int32_t>(found - mItems.begin()) : -1;
}

// The scroll offset stays; the next AddItem corrects it by scrolling its row into view.
void sObjListbox::Clear() {
    mItems.clear();
    mSelectedIndex = -1;
    mHoverIndex = -1;
}

void sObjListbox::MouseMove(std::int32_t x, std::int32_t y) {
    if (!mVisible || !PointInQuad(mQuad, static_cast<float>(x), static_cast<float>(y))) {
        mHoverIndex = -1;
        return;
    }
    SetHoverFromY(y);
    (void)RequestFocus(false);
}

bool sObjListbox::MouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    // Depends on an earlier MouseMove to have set the hovered row; without one the press is not
    // taken.
    if (mHoverIndex == -1)
        return false;
    SelectIndex(mHoverIndex);
    if (mSelectedIndex < 0)
        return false;
    // Called after the selection has changed, so the listener finds the new row if it asks the
    // list.
    if (mListener != nullptr)
        mListener->OnListSelect(mName, GetSelectedText());
    return true;
}

void sObjListbox::MouseWheel(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t delta) {
    // The delta is used directly as a number of pixels; a positive one moves toward the first row.
    if (delta > 0)
        (void)ScrollTowardStart(delta);
    else if (delta < 0)
        (void)ScrollTowardEnd(-delta);
}

// Uses the colour and font already set on graphics, and mFont must not be null, which Draw checks.
// A font 16 high in a row of 30 starts 15 - 8 = 7 pixels below the row's top.
void sObjListbox::DrawRowText(Orvel::Graphics& graphics, std::int32_t index) {
    const auto& c = mQuad.corners;
    const std::int32_t rowTop = Top() + index * mRowHeight + mScrollOffset;
    const Orvel::Rect box(TruncateCoordinate(c[0].x), rowTop + (mRowHeight >> 1) - (mFont->GetHeight() >> 1),
                          TruncateCoordinate(c[1].x - c[0].x), mRowHeight);
    graphics.WriteWordWrapped(box, mItems[static_cast<std::size_t>(index)], mRowHeight, 0);
}

void sObjListbox::DrawMarkedRow(Orvel::Graphics& graphics, std::int32_t index, std::int32_t cel, std::int32_t red,
                                std::int32_t green, std::int32_t blue) {
    const std::uint8_t alpha = ColorByte(mAlpha);
    // A row cut off by the box's edge gets no selector picture, just its text in the marked
    // colour.
    if (mSelector != nullptr && GetItemOverflow(index) == 0) {
        Orvel::FloatQuad row = mQuad;
        const float rowTop = mQuad.corners[0].y + static_cast<float>(index * mRowHeight + mScrollOffset);
        row.corners[0].y = row.corners[1].y = rowTop;
        row.corners[2].y = row.corners[3].y = rowTop + static_cast<float>(mRowHeight);
        // White leaves the picture's own colours alone; the text colour has to be set after it.
        graphics.SetColorARGB(alpha, 255, 255, 255);
        graphics.DrawImageCelQuad(mSelector, row, cel, 1);
    }
    graphics.SetColorARGB(alpha, ColorByte(red), ColorByte(green), ColorByte(blue));
    DrawRowText(graphics, index);
}

void sObjListbox::Draw(Orvel::Graphics& graphics) {
    if (!mVisible || mFont == nullptr)
        return;
    const auto& c = mQuad.corners;
    // Every row is drawn, even those scrolled out of view, so the clip is what keeps the text
    // inside the box. It has to be cleared at the end, or later drawing would be cut to this box.
    graphics.SetClipRect(TruncateCoordinate(c[0].x), TruncateCoordinate(c[0].y), TruncateCoordinate(c[1].x - c[0].x),
                         TruncateCoordinate(c[3].y - c[0].y));
    graphics.SetFont(mFont);
    SetDrawColour(graphics);
    for (std::int32_t i = 0; i < ItemCount(); ++i)
        DrawRowText(graphics, i);
    // Marked rows are drawn over the plain ones, so they come second. A row both selected and
    // hovered shows only as selected.
    if (mSelectedIndex >= 0 && mSelectedIndex < ItemCount())
        DrawMarkedRow(graphics, mSelectedIndex, 2, mSelectedRed, mSelectedGreen, mSelectedBlue);
    if (mHoverIndex >= 0 && mHoverIndex < ItemCount() && mHoverIndex != mSelectedIndex)
        DrawMarkedRow(graphics, mHoverIndex, 1, mHoverRed, mHoverGreen, mHoverBlue);
    graphics.ClearClipRect();
}
