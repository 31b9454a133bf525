#pragma once

#include <string>

namespace Orvel {

class Font;

// The fonts and texts a tip's message box is measured with, so that the box can be laid out
// with the game's fonts and text table or with the ones a data check loads.
struct cTutorialLettering {
    Font* text = nullptr;  // the tip's own text
    Font* label = nullptr; // the skip box's label and the line that asks to read the tip first
    std::u16string skipLabel;
    std::u16string buttonLabel;
    std::u16string nextFirst;

    // FONT_GENERAL, FONT_TEXT and the texts "txtSkipTutorial", "tutNext" and "tutNextFirst".
    static cTutorialLettering FromGame();
};

} // namespace Orvel
