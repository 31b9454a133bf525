#pragma once

#include "game/objects/sObj.h"

#include <cstdint>
#include <string>

namespace Orvel {
class Font;
}

// A layout text (type code 5): a text of the text table word-wrapped into the node's box in
// a font named by its resource id ("FONT_TEXT", ...).
class sObjText : public sObj {
public:
    // A font name that names no font ends the set-up here: the text is never drawn and
    // has no animations.
    void Init() override;
    void Draw(Orvel::Graphics& graphics) override;

    std::u16string mText;
    Orvel::Font* mFont = nullptr; // not owned
    std::string mFontName;
    std::int32_t mJustification = -1; // -1 left, 0 centred, 1 right
    std::int32_t mLineSpacing = -1;   // -1: the font's own
};
