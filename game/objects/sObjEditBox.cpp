/*
 * Edits one line of text around a caret, which is held as a character index and a pixel offset
 * that have to move in step. Typed characters, editing keys and mouse presses or drags all end in
 * changes to this pair. Init comes first, since it looks up the font that supplies the widths;
 * with no font they count as 0. Draw changes none of this state and paints the text, then the
 * caret bar at the offset.
 */
#include "game/objects/sObjEditBox.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/TextNumbers.h"

#include <algorithm>

void sObjEditBox::Init() {
    for (const sProperty& property : mProperties) {
        const std::string& value = property.value;
        if (ReadColourProperty(property))
            continue;
        if (property.key == "_intNumChar") {
            mCharLimit = Orvel::TextToInt(value);
        } else if (property.key == "_sFont") {
            mFontName = value;
        }
    }
    if (!Orvel::FindObjectFont(mFontName, mFont))
        return;
    mCaretHeight = TruncateCoordinate(mQuad.corners[3].y - mQuad.corners[0].y);
    UpdateCenter();
}

std::int32_t sObjEditBox::CharWidth(std::int32_t index) const {
    return mFont != nullptr ? mFont->GetCharWidth(mText[static_cast<std::size_t>(index)]) : 0;
}

std::int32_t sObjEditBox::TextWidth() const {
    return mFont != nullptr ? mFont->GetStringWidth(mText) : 0;
}

void sObjEditBox::CaretToEnd() {
    mCaretOffset = TextWidth();
    mCaretIndex = Length() - 1;
}

// Takes the text as it is: the character limit and IsAcceptedChar apply to typed characters only.
void sObjEditBox::SetText(const std::u16string& text) {
    mText = text;
    CaretToEnd();
}

// Index and offset change by the one character crossed. Going left it is the one at the old index,
// so its width is read before the decrement; going right it is the one at the new index, so the
// increment comes first.
void sObjEditBox::MoveCaret(bool left) {
    if (left) {
        if (mCaretIndex >= 0) {
            mCaretOffset -= CharWidth(mCaretIndex);
            --mCaretIndex;
        }
    } else if (mCaretIndex < Length() - 1) {
        ++mCaretIndex;
        mCaretOffset += CharWidth(mCaretIndex);
    }
}

void sObjEditBox::SetCaretFromX(std::int32_t x) {
    std::int32_t rest = x - TruncateCoordinate(mQuad.corners[0].x);
    if (rest <= 0) {
        mCaretOffset = 0;
        mCaretIndex = -1;
        return;
    }
    if (rest > TextWidth()) {
        CaretToEnd();
        return;
    }
    std::int32_t before = 0;
    // Takes widths off rest until x falls inside a character. With widths 10 and 8 and rest 13,
    // the first leaves 3 and before becomes 10; in the second 8 - 3 = 5 exceeds 4, the left half,
    // so the caret gets index 0 and offset 10.
    for (std::int32_t i = 0; i < Length(); ++i) {
        const std::int32_t width = CharWidth(i);
        if (rest - width <= 0) {
            // The exact middle counts as the right half.
            const bool leftHalf = width - rest > (width >> 1);
            mCaretIndex = leftHalf ? i - 1 : i;
            mCaretOffset = leftHalf ? before : before + width;
            return;
        }
        rest -= width;
        before += width;
    }
}

bool sObjEditBox::IsAcceptedChar(char16_t character) {
    return character == u' ' || (character >= u'0' && character <= u'9') || (character >= u'A' && character <= u'Z') ||
           (character >= u'a' && character <= u'z') || (character >= u'\u0410' && character <= u'\u044F');
}

void sObjEditBox::KeyChar(char16_t character) {
    if (Length() >= mCharLimit || !IsAcceptedChar(character))
        return;
    // Index -1 inserts at the front. MoveCaret comes after the insert because it measures the new
    // character.
    mText.insert(static_cast<std::size_t>(mCaretIndex + 1), 1, character);
    MoveCaret(false);
}

void sObjEditBox::KeyDown(std::int32_t keyCode) {
    switch (keyCode) {
        case kKeyBackspace:
            if (mCaretIndex >= 0) {
                // The caret steps back while the character still exists to be measured. In "abc"
                // with index 1 it goes to 0, then the b at 0 + 1 is erased.
                MoveCaret(true);
                mText.erase(static_cast<std::size_t>(mCaretIndex + 1), 1);
            }
            break;
        case kKeyEnd:
            CaretToEnd();
            break;
        case kKeyHome:
            mCaretOffset = 0;
            mCaretIndex = -1;
            break;
        case kKeyLeft:
            MoveCaret(true);
            break;
        case kKeyRight:
            MoveCaret(false);
            break;
        case kKeyDelete:
            // Erases to the right of the caret, so index and offset stay as they are.
            if (mCaretIndex < Length() - 1)
                mText.erase(static_cast<std::size_t>(mCaretIndex + 1), 1);
            break;
        default:
            break;
    }
}

void sObjEditBox::MouseMove(std::int32_t x, std::int32_t y) {
    if (!mVisible)
        return;
    if (!PointInQuad(mQuad, static_cast<float>(x), static_cast<float>(y))) {
        // Leaving the box ends the drag; on return the caret follows the pointer only after
        // another press.
        mMouseHeld = false;
        return;
    }
    if (mMouseHeld)
        SetCaretFromX(x);
    (void)RequestFocus(false);
}

bool sObjEditBox::MouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    if (mVisible && PointInQuad(mQuad, static_cast<float>(x), static_cast<float>(y))) {
        mMouseHeld = true;
        SetCaretFromX(x);
    }
    return false;
}

bool sObjEditBox::MouseUp(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    mMouseHeld = false;
    return false;
}

bool sObjEditBox::GiveFocusTo(sObj* other) {
    return !mMouseHeld && sObj::GiveFocusTo(other);
}

void sObjEditBox::Draw(Orvel::Graphics& graphics) {
    if (!mVisible)
        return;
    const Orvel::FloatPoint& topLeft = mQuad.corners[0];
    // The caret takes the box's colour also when there is no text to set it.
    SetDrawColour(graphics);
    if (!mText.empty() && mFont != nullptr) {
        const std::int32_t ascent = mFont->GetAscent();
        // An ascent of 12 puts the baseline (12 - 2 - 1) >> 1 = 4 pixels below the centre.
        const float baseline = mCenter.y + static_cast<float>((ascent - ascent / 6 - 1) >> 1);
        graphics.SetFont(mFont);
        graphics.DrawString(mText, TruncateCoordinate(topLeft.x), TruncateCoordinate(baseline));
    }
    graphics.FillRect3D(TruncateCoordinate(topLeft.x + static_cast<float>(mCaretOffset)), TruncateCoordinate(topLeft.y),
                        mCaretWidth, mCaretHeight);
}
