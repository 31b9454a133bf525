/*
 * Draws and runs two small dialogs in one class: a list of demo markers and a field for a time.
 * The kind, set by the constructor used, selects the branch in the input and draw methods. Input
 * changes only the dialog's own state, and the caller reads the outcome once the dialog has ended.
 * Ending alone means cancelled; a chosen update or the confirmed flag marks a real answer. Drawing
 * and mouse tests take their rectangles from the same area methods, so what is seen is what can be
 * clicked.
 */
#include "engine/debug/DemoPlaybackDialog.h"

#include <algorithm>

#include "engine/common/StringHelpers.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "platform/VirtualKey.h"

namespace Orvel {

namespace {

constexpr std::int32_t kTitleHeight = 22;
constexpr std::int32_t kMargin = 10;
constexpr std::int32_t kListDialogWidth = 320;
constexpr std::int32_t kListDialogHeight = 320;
constexpr std::int32_t kTimeDialogWidth = 320;
constexpr std::int32_t kTimeDialogHeight = 110;
constexpr std::int32_t kEditHeight = 24;
constexpr std::int32_t kButtonWidth = 90;
constexpr std::int32_t kButtonHeight = 24;
constexpr std::int32_t kKeyUp = 0x26;
constexpr std::int32_t kKeyDown = 0x28;
constexpr std::int32_t kKeyEscape = 0x1B;
constexpr std::int32_t kKeyReturn = 0x0D;

const Color kFace(212, 208, 200, 255);
const Color kTitleBar(10, 36, 106, 255);
const Color kBlack(0, 0, 0, 255);
const Color kShadow(128, 128, 128, 255);
const Color kHighlight(49, 106, 197, 255);

// Shrinks the box to the screen first, so the margins cannot go negative. A 320 x 320 box on an
// 800 x 600 screen lands at 240, 140.
Rect Centred(std::int32_t width, std::int32_t height, std::int32_t screenWidth, std::int32_t screenHeight) {
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
    return Rect((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);
}

bool Inside(const Rect& r, std::int32_t x, std::int32_t y) {
    // The right and bottom edges are outside, so a rectangle covers exactly its width times its
    // height in pixels.
    return x >= r.mX && y >= r.mY && x < r.mX + r.mWidth && y < r.mY + r.mHeight;
}

void DrawSunken(Graphics& g, const Rect& r) {
    g.SetColor(kShadow);
    // A fill one pixel larger on each side, mostly covered by the next one, leaves a one-pixel
    // border.
    g.FillRect(r.mX - 1, r.mY - 1, r.mWidth + 2, r.mHeight + 2);
    g.SetColor(gWhiteColor);
    g.FillRect(r.mX, r.mY, r.mWidth, r.mHeight);
}

void DrawButton(Graphics& g, Font& font, const Rect& r, const std::u16string& label, bool isDefault) {
    g.SetColor(isDefault ? kBlack : kShadow);
    g.FillRect(r.mX - 1, r.mY - 1, r.mWidth + 2, r.mHeight + 2);
    g.SetColor(kFace);
    g.FillRect(r.mX, r.mY, r.mWidth, r.mHeight);
    g.SetColor(kBlack);
    g.SetFont(&font);
    // The text's vertical position is its baseline, so the ascent is added to the centred top of
    // the line.
    g.DrawString(label, r.mX + (r.mWidth - font.GetStringWidth(label)) / 2,
                 r.mY + (r.mHeight - font.GetHeight()) / 2 + font.GetAscent());
}

} // namespace

DemoPlaybackDialog::DemoPlaybackDialog(std::vector<DemoMarkerEntry> entries, std::int32_t screenWidth,
                                       std::int32_t screenHeight)
    : mKind(Kind::MarkerList), mFrame(Centred(kListDialogWidth, kListDialogHeight, screenWidth, screenHeight)),
      mEntries(std::move(entries)) {}

DemoPlaybackDialog::DemoPlaybackDialog(std::string text, std::int32_t screenWidth, std::int32_t screenHeight)
    : mKind(Kind::JumpToTime), mFrame(Centred(kTimeDialogWidth, kTimeDialogHeight, screenWidth, screenHeight)),
      mText(std::move(text)) {
    // A stored text may be longer than the field allows (1000 against 499 characters), so it is
    // cut to the limit that typing keeps to.
    if (mText.size() > DemoJump::kMaxEditText)
        mText.resize(DemoJump::kMaxEditText);
}

const char16_t* DemoPlaybackDialog::Title() const {
    return mKind == Kind::MarkerList ? u"Marker List" : u"Jump To Time";
}

Rect DemoPlaybackDialog::ListArea() const {
    return Rect(mFrame.mX + kMargin, mFrame.mY + kTitleHeight + kMargin, mFrame.mWidth - 2 * kMargin,
                mFrame.mHeight - kTitleHeight - 2 * kMargin);
}

Rect DemoPlaybackDialog::EditArea() const {
    return Rect(mFrame.mX + kMargin, mFrame.mY + kTitleHeight + kMargin, mFrame.mWidth - 2 * kMargin, kEditHeight);
}

Rect DemoPlaybackDialog::OkButton() const {
    const Rect edit = EditArea();
    // Ok and Cancel each stand 8 pixels from the frame's middle. In a frame 320 wide, Ok covers 62
    // to 152 and Cancel starts at 168.
    return Rect(mFrame.mX + mFrame.mWidth / 2 - kButtonWidth - 8, edit.mY + edit.mHeight + 12, kButtonWidth,
                kButtonHeight);
}

Rect DemoPlaybackDialog::CancelButton() const {
    const Rect ok = OkButton();
    return Rect(mFrame.mX + mFrame.mWidth / 2 + 8, ok.mY, kButtonWidth, kButtonHeight);
}

std::int32_t DemoPlaybackDialog::RowHeight(Font& font) const {
    return font.GetHeight() + 2;
}

// Used by both Return and a double click. It sets the chosen update before ending, which tells a
// choice from a cancelled dialog.
void DemoPlaybackDialog::ChooseSelection() {
    if (mSelection < 0 || mSelection >= static_cast<std::int32_t>(mEntries.size()))
        return; // nothing selected: the dialog stays open
    mChosenUpdate = mEntries[static_cast<std::size_t>(mSelection)].updateCount;
    mEnded = true;
}

void DemoPlaybackDialog::Confirm() {
    // Escape and Cancel set only mEnded, so this flag is what lets the caller use the text.
    mConfirmed = true;
    mEnded = true;
}

void DemoPlaybackDialog::HandleKeyDown(std::int32_t virtualKey) {
    if (virtualKey == kKeyEscape) {
        mEnded = true;
        return;
    }
    if (mKind == Kind::JumpToTime) {
        if (virtualKey == kKeyReturn)
            Confirm();
        return;
    }
    const auto count = static_cast<std::int32_t>(mEntries.size());
    // An empty list has no valid row, and count - 1 below would give -1.
    if (count == 0)
        return;
    // The selection stops at either end instead of wrapping round. From -1, nothing selected,
    // either arrow gives row 0.
    if (virtualKey == kKeyDown)
        mSelection = std::min(mSelection + 1, count - 1);
    else if (virtualKey == kKeyUp)
        mSelection = std::max(mSelection - 1, 0);
    else if (virtualKey == kKeyReturn)
        ChooseSelection();
}

void DemoPlaybackDialog::HandleChar(char16_t character) {
    // Return and Escape also arrive as characters after their key-down, where they are already
    // handled, so they are dropped here.
    if (mKind != Kind::JumpToTime || character == u'\r' || character == 27)
        return;
    // Backspace clears a selected text whole, otherwise it removes the last character, as editing
    // happens only at the end.
    if (character == 8) {
        if (mTextSelected)
            mText.clear();
        else if (!mText.empty())
            mText.pop_back();
        mTextSelected = false;
        return;
    }
    // The field holds narrow text; other characters cannot be typed into it.
    if (character < 32 || character > 126)
        return;
    // The first character typed replaces a selected text. Clearing comes before the length check,
    // so this works even when the old text filled the field.
    if (mTextSelected)
        mText.clear();
    mTextSelected = false;
    if (mText.size() < DemoJump::kMaxEditText)
        mText.push_back(static_cast<char>(character));
}

void DemoPlaybackDialog::HandleMouseDown(std::int32_t x, std::int32_t y, std::int32_t clicks) {
    if (mKind == Kind::JumpToTime) {
        if (Inside(OkButton(), x, y))
            Confirm();
        else if (Inside(CancelButton(), x, y))
            mEnded = true;
        else if (Inside(EditArea(), x, y))
            mTextSelected = false;
        return;
    }
    const Rect list = ListArea();
    if (!Inside(list, x, y))
        return;
    // Undoes the row placement in Draw, with its 2 pixels of padding. With 15-pixel rows, a click
    // 40 below the list's top gives 38 / 15 = row 2. The height is the one stored by the last
    // Draw, and the max guards the division if it is still 0.
    const std::int32_t row = (y - list.mY - 2) / std::max(mRowHeight, 1);
    if (row < 0 || row >= static_cast<std::int32_t>(mEntries.size()))
        return;
    // A single click only selects. The second click of a double click selects the same way and
    // then chooses.
    mSelection = row;
    if (clicks >= 2)
        ChooseSelection();
}

void DemoPlaybackDialog::Draw(Graphics& g, Font& font) {
    // Kept for HandleMouseDown, which has no font to measure with, so clicks match the rows last
    // drawn.
    mRowHeight = RowHeight(font);
    g.SetFont(&font);
    g.SetColor(kBlack);
    // Painted from back to front: the black border, the face over it, then the title bar.
    g.FillRect(mFrame.mX - 1, mFrame.mY - 1, mFrame.mWidth + 2, mFrame.mHeight + 2);
    g.SetColor(kFace);
    g.FillRect(mFrame.mX, mFrame.mY, mFrame.mWidth, mFrame.mHeight);
    g.SetColor(kTitleBar);
    g.FillRect(mFrame.mX, mFrame.mY, mFrame.mWidth, kTitleHeight);
    g.SetColor(gWhiteColor);
    g.DrawString(Title(), mFrame.mX + 6, mFrame.mY + (kTitleHeight - font.GetHeight()) / 2 + font.GetAscent());

    if (mKind == Kind::JumpToTime) {
        const Rect edit = EditArea();
        DrawSunken(g, edit);
        const std::u16string text = WidenString(mText);
        const std::int32_t baseline = edit.mY + (edit.mHeight - font.GetHeight()) / 2 + font.GetAscent();
        const std::int32_t textWidth = font.GetStringWidth(text);
        // The highlight and the caret exclude each other. An empty text shows the caret even when
        // marked as selected, since there is nothing to highlight.
        if (mTextSelected && !text.empty()) {
            g.SetColor(kHighlight);
            g.FillRect(edit.mX + 3, edit.mY + 3, textWidth + 2, edit.mHeight - 6);
            g.SetColor(gWhiteColor);
        } else {
            g.SetColor(kBlack);
            g.FillRect(edit.mX + 4 + textWidth, edit.mY + 4, 1, edit.mHeight - 8); // the caret
        }
        g.DrawString(text, edit.mX + 4, baseline);
        DrawButton(g, font, OkButton(), u"Ok", true);
        DrawButton(g, font, CancelButton(), u"Cancel", false);
        return;
    }
    const Rect list = ListArea();
    DrawSunken(g, list);
    // The clip keeps long names and a partly visible last row inside the list. PopState lifts it
    // again, so later drawing with the same Graphics is not cut.
    g.PushState();
    g.SetClipRect(list.mX, list.mY, list.mWidth, list.mHeight);
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        const std::int32_t top = list.mY + 2 + static_cast<std::int32_t>(i) * mRowHeight;
        // Rows run downwards, so once one starts below the list, the rest do too.
        if (top >= list.mY + list.mHeight)
            break;
        const bool selected = static_cast<std::int32_t>(i) == mSelection;
        if (selected) {
            g.SetColor(kHighlight);
            g.FillRect(list.mX, top, list.mWidth, mRowHeight);
        }
        g.SetColor(selected ? gWhiteColor : kBlack);
        g.DrawString(mEntries[i].text, list.mX + 4, top + 1 + font.GetAscent());
    }
    g.PopState();
}

} // namespace Orvel
