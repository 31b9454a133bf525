#include "game/level/cTutorialMessage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"
#include "game/level/cTutorialImages.h"
#include "game/level/cTutorialLettering.h"
#include "game/objects/TextTable.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"

namespace Orvel {

namespace {

bool InBox(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return px >= x && py >= y && px < x + w && py < y + h;
}

// The text starts this far under the box's top edge.
constexpr std::int32_t kTextTop = 60;
// With a Next button: the gap between the text and the row of the skip box and the button, the
// row's inset from the sides, the room between the two and under the row to the box's foot.
constexpr std::int32_t kRowGap = 24;
constexpr std::int32_t kRowInset = 16;
constexpr std::int32_t kRowSpacing = 8;
constexpr std::int32_t kRowFoot = 14;
// The line that asks to read the tip first keeps this far from the box's frame (3 px) and the text.
constexpr std::int32_t kNoteMargin = 6;
constexpr std::int32_t kNoteInset = 8;

std::int32_t TextWidthIn(Font* font, const std::u16string& text) {
    return font != nullptr ? font->GetStringWidth(text) : 0;
}

} // namespace

void cTutorialMessage::Load(std::string_view file, std::string_view section, const cTutorialImages& images,
                            bool withButton) {
    Layout(GetText(ReadIniString(file, section, "text")), ReadScreenCoordinate(file, section, "x"),
           ReadScreenCoordinate(file, section, "y"), ReadScreenCoordinate(file, section, "sx"), images, withButton);
}

void cTutorialMessage::Layout(std::u16string text, std::int32_t x, std::int32_t y, std::int32_t width,
                              const cTutorialImages& images, bool withButton) {
    Layout(std::move(text), x, y, width, images, cTutorialLettering::FromGame(), withButton);
}

void cTutorialMessage::Layout(std::u16string text, std::int32_t x, std::int32_t y, std::int32_t width,
                              const cTutorialImages& images, const cTutorialLettering& lettering, bool withButton) {
    mText = std::move(text);
    mWidth = std::max(width, CelWidth(images.cornerUpRight) + CelWidth(images.cornerUpLeft));

    mSkipLabel = lettering.skipLabel;
    mSkipWidth = TextWidthIn(lettering.label, mSkipLabel) + CelWidth(images.skipBox);
    mSkipHeight = CelHeight(images.skipBox);
    mWidth = std::max(mWidth, mSkipWidth + 60);

    mButtonShown = withButton;
    mButtonHover = false;
    mButtonPressed = false;
    mButtonWidth = CelWidth(images.button);
    mButtonHeight = CelHeight(images.button);
    mButtonLabel = lettering.buttonLabel;
    mWidth = std::max(mWidth, mButtonWidth);
    if (withButton)
        mWidth = std::max(mWidth, mSkipWidth + kRowSpacing + mButtonWidth + 2 * kRowInset);
    // No wider than the screen, where it must be read whole.
    mWidth = std::min(mWidth, kGameScreenWidth);

    mTextWidth = mWidth - 60;
    mTextHeight = 0;
    if (lettering.text != nullptr) {
        Graphics measure;
        measure.SetFont(lettering.text);
        mTextHeight = measure.GetWordWrappedHeight(mTextWidth, mText);
    }
    mNextFirst = lettering.nextFirst;
    const std::int32_t nextFirstHeight = withButton ? NextFirstHeight(lettering) : 0;
    // The line asking for Next first goes into the blank band above the text: when it needs more
    // room than the band gives, the text moves down under it.
    mTextTop = nextFirstHeight > 0 ? std::max(kTextTop, nextFirstHeight + 2 * kNoteMargin) : kTextTop;
    const std::int32_t frameHeight = CelHeight(images.cornerDownLeft) + CelHeight(images.cornerUpLeft);
    mHeight = withButton ? std::max(mTextTop + mTextHeight + kRowGap + std::max(mSkipHeight, mButtonHeight) + kRowFoot,
                                    frameHeight)
                         : std::max(mSkipHeight + mTextHeight + 110, frameHeight);

    // Where the step file puts it, moved onto the screen where it would leave it (a box taller
    // than the screen shows its top).
    mX = std::clamp(x, 0, std::max(kGameScreenWidth - mWidth, 0));
    mY = std::clamp(y, 0, std::max(kGameScreenHeight - mHeight, 0));
    mSkipX = mX + (mWidth - mSkipWidth) / 2;
    mSkipY = mY + mHeight - mSkipHeight - 30;
    mButtonX = mX + (mWidth - mButtonWidth) / 2;
    mButtonY = mY + mHeight - 24;
    mNextFirstBox = {};
    if (withButton) {
        if (nextFirstHeight > 0)
            mNextFirstBox = {mX + kNoteInset, mY + (mTextTop - nextFirstHeight) / 2, mWidth - 2 * kNoteInset,
                             nextFirstHeight};
        PlaceButtonRow();
    }
}

// The height of the line asking for Next first, wrapped across the box's inner width (0 without one).
std::int32_t cTutorialMessage::NextFirstHeight(const cTutorialLettering& lettering) const {
    if (lettering.label == nullptr || mNextFirst.empty())
        return 0;
    Graphics measure;
    measure.SetFont(lettering.label);
    return measure.GetWordWrappedHeight(mWidth - 2 * kNoteInset, mNextFirst);
}

// The skip box on the left and the Next button on the right of one row under the text, so the
// button lies inside the box instead of hanging below its foot.
void cTutorialMessage::PlaceButtonRow() {
    const std::int32_t rowTop = mY + mTextTop + mTextHeight + kRowGap;
    const std::int32_t rowHeight = std::max(mSkipHeight, mButtonHeight);
    mSkipX = mX + kRowInset;
    mSkipY = rowTop + (rowHeight - mSkipHeight) / 2;
    mButtonX = mX + mWidth - kRowInset - mButtonWidth;
    mButtonY = rowTop + (rowHeight - mButtonHeight) / 2;
}

bool cTutorialMessage::InSkipBox(std::int32_t x, std::int32_t y) const {
    return InBox(x, y, mSkipX, mSkipY, mSkipWidth, mSkipHeight);
}

bool cTutorialMessage::OnButton(std::int32_t x, std::int32_t y) const {
    return mButtonShown && InBox(x, y, mButtonX, mButtonY, mButtonWidth, mButtonHeight);
}

void cTutorialMessage::Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer, std::uint8_t tips) const {
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetColor(gWhiteColor);
    DrawFrame(g, images);
    if (FONT_GENERAL != nullptr) {
        g.SetFont(FONT_GENERAL);
        g.SetColor(gWhiteColor);
        g.WriteWordWrapped(Rect(mX + (mWidth - mTextWidth) / 2, mY + mTextTop, mTextWidth, mHeight), mText, -1, -1);
    }
    if (images.skipBox != nullptr)
        g.DrawImageCelRC(images.skipBox, mSkipX, mSkipY, 0, tips != 0 ? 1 : 0);
    if (FONT_TEXT != nullptr) {
        g.SetFont(FONT_TEXT);
        g.SetColor(gWhiteColor);
        g.WriteString(mSkipLabel, mSkipX + CelWidth(images.skipBox),
                      mSkipY + FONT_TEXT->GetHeight() / 2 + mSkipHeight / 2, -1, -1);
    }
    // Over the frame: the button lies inside the box.
    if (mButtonShown)
        DrawButton(g, images, timer);
}

void cTutorialMessage::DrawNextFirst(Graphics& g, const cTutorialImages& images, std::int32_t since,
                                     std::int32_t length) const {
    if (!mButtonShown)
        return;
    // Four flashes a second, fading out over the last half second; the label stays readable.
    const std::int32_t fade = std::clamp((length - since) * 255 / 500, 0, 255);
    const bool lit = (since / 125) % 2 == 0;
    if (images.button != nullptr && lit) {
        g.SetColor(Color(255, 255, 255, fade));
        g.DrawImageCel(images.button, mButtonX, mButtonY, 1);
        DrawButtonLabel(g, mButtonPressed && mButtonHover);
    }
    if (FONT_TEXT == nullptr || mNextFirstBox.mWidth <= 0)
        return;
    g.SetFont(FONT_TEXT);
    g.SetColor(Color(255, 236, 140, fade));
    g.WriteWordWrapped(mNextFirstBox, mNextFirst, -1, 0);
}

void cTutorialMessage::DrawButton(Graphics& g, const cTutorialImages& images, std::int32_t timer) const {
    g.SetColor(gWhiteColor);
    if (images.button != nullptr) {
        if (mButtonPressed && mButtonHover) {
            g.DrawImageCel(images.button, mButtonX, mButtonY, 2);
        } else if (mButtonHover) {
            g.DrawImageCel(images.button, mButtonX, mButtonY, 1);
        } else {
            // A glow that pulses once a second between alpha 127 and 255.
            g.DrawImageCel(images.button, mButtonX, mButtonY, 0);
            const double phase = static_cast<double>(timer) * 2.0 * std::numbers::pi / 1000.0;
            const auto alpha = static_cast<std::int32_t>(std::lround((std::sin(phase) * 0.5 + 0.5) * 128.0 + 127.0));
            g.SetColor(Color(255, 255, 255, alpha));
            g.DrawImageCel(images.button, mButtonX, mButtonY, 1);
        }
    }
    DrawButtonLabel(g, mButtonPressed && mButtonHover);
}

void cTutorialMessage::DrawButtonLabel(Graphics& g, bool pressed) const {
    Font* font = pressed ? FONT_MENU_PRESSED : FONT_MENU_ACTIVE;
    if (font == nullptr)
        return;
    g.SetFont(font);
    g.SetColor(gWhiteColor);
    g.WriteString(mButtonLabel, mButtonX + mButtonWidth / 2, mButtonY + mButtonHeight / 2 + 6, -1, 0);
}

void cTutorialMessage::DrawFrame(Graphics& g, const cTutorialImages& images) const {
    const std::int32_t left = CelWidth(images.cornerUpLeft);
    const std::int32_t top = CelHeight(images.cornerUpLeft);
    const std::int32_t innerWidth = std::max(mWidth - CelWidth(images.cornerUpRight) - left, 0);
    const std::int32_t innerHeight = std::max(mHeight - CelHeight(images.cornerDownLeft) - top, 0);
    const auto stretch = [&g](Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        if (image != nullptr && w > 0 && h > 0)
            g.DrawImageStretched(image, x, y, w, h);
    };
    const auto place = [&g](Image* image, std::int32_t x, std::int32_t y) {
        if (image != nullptr)
            g.DrawImage(image, x, y);
    };
    stretch(images.center, mX + left, mY + top, innerWidth, innerHeight);
    if (innerWidth > 0) {
        stretch(images.midUp, mX + left, mY, innerWidth, CelHeight(images.midUp));
        stretch(images.midDown, mX + left, mY + mHeight - CelHeight(images.midDown), innerWidth,
                CelHeight(images.midDown));
    }
    if (innerHeight > 0) {
        stretch(images.midLeft, mX, mY + top, CelWidth(images.midLeft), innerHeight);
        stretch(images.midRight, mX + mWidth - CelWidth(images.midRight), mY + top, CelWidth(images.midRight),
                innerHeight);
    }
    place(images.cornerUpLeft, mX, mY);
    place(images.cornerUpRight, mX + mWidth - CelWidth(images.cornerUpRight), mY);
    place(images.cornerDownLeft, mX, mY + mHeight - CelHeight(images.cornerDownLeft));
    place(images.cornerDownRight, mX + mWidth - CelWidth(images.cornerDownRight),
          mY + mHeight - CelHeight(images.cornerDownRight));
}

} // namespace Orvel
