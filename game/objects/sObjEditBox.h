#pragma once

#include "game/objects/sObj.h"

#include <cstdint>
#include <string>

namespace Orvel {
class Font;
}

// A one-line text input of a layout (type code 8): a wide text with a caret and a character
// limit. It reports nothing: its owner sets the text and reads it back. Keys and characters
// reach it whatever holds the focus, because its owner sends them to every object.
class sObjEditBox : public sObj {
public:
    static constexpr std::int32_t kKeyBackspace = 8;
    static constexpr std::int32_t kKeyEnd = 35;
    static constexpr std::int32_t kKeyHome = 36;
    static constexpr std::int32_t kKeyLeft = 37;
    static constexpr std::int32_t kKeyRight = 39;
    static constexpr std::int32_t kKeyDelete = 46;

    // A font name that names no font ends the set-up: no font, no caret height.
    void Init() override;
    void Draw(Orvel::Graphics& graphics) override;
    void MouseMove(std::int32_t x, std::int32_t y) override;
    // Places the caret; never takes the press, so the owner still sees it.
    bool MouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    bool MouseUp(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void KeyDown(std::int32_t keyCode) override;
    void KeyChar(char16_t character) override;
    // Keeps the focus while the mouse button is held in the box.
    bool GiveFocusTo(sObj* other) override;
    void Update(std::int32_t /*updateCounter*/) override {}
    sTickList::Mode TickMode() const override { return sTickList::Mode::None; }

    // The caret before or after the character under x, by its nearer half.
    virtual void SetCaretFromX(std::int32_t x);
    virtual void MoveCaret(bool left);
    virtual void SetText(const std::u16string& text);
    virtual std::u16string GetText() const { return mText; }
    virtual void CaretToEnd();

    // Space, digits, Latin letters and the 64 basic Cyrillic letters.
    static bool IsAcceptedChar(char16_t character);

    std::u16string mText;
    std::int32_t mCaretOffset = 0; // pixels from the box's left edge
    std::int32_t mCaretWidth = 3;
    std::int32_t mCaretHeight = 0;
    Orvel::Font* mFont = nullptr; // not owned
    std::string mFontName;
    // A box without "_intNumChar" takes text of any length.
    std::int32_t mCharLimit = INT32_MAX;
    // The character left of the caret; -1 before the first.
    std::int32_t mCaretIndex = -1;
    bool mMouseHeld = false;

private:
    std::int32_t CharWidth(std::int32_t index) const;
    std::int32_t TextWidth() const;
    std::int32_t Length() const { return static_cast<std::int32_t>(mText.size()); }
};
