#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvel {

class Font;
class Graphics;
class Rect;
struct cTutorialImages;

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
    void Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer, std::uint8_t tips) const;

    // After a refused press: the Next button flashes and a line says that Next comes first;
    // fades out over its last half second.
    void DrawNextFirst(Graphics& g, const cTutorialImages& images, std::int32_t since, std::int32_t length) const;
    // Where that line goes (its top and height): in the box's blank band above the text, so it
    // covers nothing the screen shows; a box too narrow for it has it under the Next button
    // (above the box when the screen ends there).
    Rect NextFirstBox(Font& font) const;

    bool InSkipBox(std::int32_t x, std::int32_t y) const;
    bool OnButton(std::int32_t x, std::int32_t y) const;

    std::u16string mText;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mTextWidth = 0;
    std::int32_t mTextHeight = 0;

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

private:
    void PlaceButtonRow();
    void DrawButton(Graphics& g, const cTutorialImages& images, std::int32_t timer) const;
    void DrawFrame(Graphics& g, const cTutorialImages& images) const;
};

} // namespace Orvel
