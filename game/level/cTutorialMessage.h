#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/graphics/Rect.h"

namespace Orvel {

class Graphics;
struct cTutorialImages;
struct cTutorialLettering;

// The message box of a tutorial step: a framed text, the "skip tutorial" box that switches
// the tips off, and the optional Next button.
class cTutorialMessage {
public:
    // Reads "text", "x", "y" and "sx" of the section and lays the box out around the text.
    void Load(std::string_view file, std::string_view section, const cTutorialImages& images, bool withButton);
    // Lays the box out for a text at (x, y) with the requested width, kept on the screen (no
    // wider than it, moved onto it). Without a Next button the skip box is centred under the
    // text; with one, the skip box and the button share a row under the text, inside the box.
    void Layout(std::u16string text, std::int32_t x, std::int32_t y, std::int32_t width, const cTutorialImages& images,
                bool withButton = false);
    // The same with the fonts and texts given, as a data check measures the box.
    void Layout(std::u16string text, std::int32_t x, std::int32_t y, std::int32_t width, const cTutorialImages& images,
                const cTutorialLettering& lettering, bool withButton);
    void Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer, std::uint8_t tips) const;

    // After a refused press: the Next button flashes, its label kept over the flash, and a line
    // says that Next comes first; fades out over its last half second.
    void DrawNextFirst(Graphics& g, const cTutorialImages& images, std::int32_t since, std::int32_t length) const;
    // Where that line goes: wrapped in the box's blank band above the text, so it covers neither
    // the text nor anything outside the box (the band grows when the line needs more room).
    const Rect& NextFirstBox() const { return mNextFirstBox; }

    bool InSkipBox(std::int32_t x, std::int32_t y) const;
    bool OnButton(std::int32_t x, std::int32_t y) const;

    std::u16string mText;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mTextWidth = 0;
    std::int32_t mTextHeight = 0;
    // The text's first line starts this far under the box's top edge.
    std::int32_t mTextTop = 0;

    std::u16string mSkipLabel;
    std::int32_t mSkipWidth = 0;
    std::int32_t mSkipHeight = 0;
    std::int32_t mSkipX = 0;
    std::int32_t mSkipY = 0;

    std::u16string mButtonLabel;
    std::int32_t mButtonWidth = 0;
    std::int32_t mButtonHeight = 0;
    std::int32_t mButtonX = 0;
    std::int32_t mButtonY = 0;
    bool mButtonShown = false;
    bool mButtonHover = false;
    bool mButtonPressed = false;

    std::u16string mNextFirst;
    Rect mNextFirstBox;

private:
    std::int32_t NextFirstHeight(const cTutorialLettering& lettering) const;
    void PlaceButtonRow();
    void DrawButton(Graphics& g, const cTutorialImages& images, std::int32_t timer) const;
    void DrawButtonLabel(Graphics& g, bool pressed) const;
    void DrawFrame(Graphics& g, const cTutorialImages& images) const;
};

} // namespace Orvel
