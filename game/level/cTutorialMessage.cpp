#include "game/level/cTutorialMessage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"
#include "game/level/cTutorialImages.h"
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
    mText = std::move(text);
    mWidth = std::max(width, CelWidth(images.cornerUpRight) + CelWidth(images.cornerUpLeft));

    mSkipLabel = GetText("txtSkipTutorial");
    mSkipWidth = TextWidthIn(FONT_TEXT, mSkipLabel) + CelWidth(images.skipBox);
    mSkipHeight = CelHeight(images.skipBox);
    mWidth = std::max(mWidth, mSkipWidth + 60);

    mButtonShown = withButton;
    mButtonHover = false;
    mButtonPressed = false;
    mButtonWidth = CelWidth(images.button);
    mButtonHeight = CelHeight(images.button);
    mButtonLabel = GetText("tutNext");
    mWidth = std::max(mWidth, mButtonWidth);
    if (withButton)
        mWidth = std::max(mWidth, mSkipWidth + kRowSpacing + mButtonWidth + 2 * kRowInset);
    // No wider than the screen, where it must be read whole.
    mWidth = std::min(mWidth, kGameScreenWidth);

    mTextWidth = mWidth - 60;
    mTextHeight = 0;
    if (FONT_GENERAL != nullptr) {
        Graphics measure;
        measure.SetFont(FONT_GENERAL);
        mTextHeight = measure.GetWordWrappedHeight(mTextWidth, mText);
    }
    const std::int32_t frameHeight = CelHeight(images.cornerDownLeft) + CelHeight(images.cornerUpLeft);
    mHeight = withButton ? std::max(kTextTop + mTextHeight + kRowGap + std::max(mSkipHeight, mButtonHeight) + kRowFoot,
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
    if (withButton)
        PlaceButtonRow();
}

// The skip box on the left and the Next button on the right of one row under the text, so the
// button lies inside the box instead of hanging below its foot.
void cTutorialMessage::PlaceButtonRow() {
    const std::int32_t rowTop = mY + kTextTop + mTextHeight + kRowGap;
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
        g.WriteWordWrapped(Rect(mX + (mWidth - mTextWidth) / 2, mY + kTextTop, mTextWidth, mHeight), mText, -1, -1);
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
    // Four flashes a second, fading out over the last half second.
    const std::int32_t fade = std::clamp((length - since) * 255 / 500, 0, 255);
    const bool lit = (since / 125) % 2 == 0;
    if (images.button != nullptr && lit) {
        g.SetColor(Color(255, 255, 255, fade));
        g.DrawImageCel(images.button, mButtonX, mButtonY, 1);
    }
    Font* font = FONT_TEXT;
    if (font == nullptr)
        return;
    const Rect box = NextFirstBox(*font);
    g.SetFont(font);
    g.SetColor(Color(255, 236, 140, fade));
    g.WriteString(GetText("tutNextFirst"), box.mX, box.mY + font->GetAscent(), -1, -1);
}

Rect cTutorialMessage::NextFirstBox(Font& font) const {
    const std::int32_t width = font.GetStringWidth(GetText("tutNextFirst"));
    const std::int32_t height = font.GetHeight();
    if (width <= mTextWidth && height <= kTextTop)
        return {mX + (mWidth - width) / 2, mY + (kTextTop - height) / 2, width, height};
    const std::int32_t x =
        std::clamp(mButtonX + mButtonWidth / 2 - width / 2, 4, std::max(kGameScreenWidth - width - 4, 4));
    std::int32_t y = mButtonY + mButtonHeight + 4;
    if (y + height > kGameScreenHeight)
        y = mY - 6 - height;
    return {x, y, width, height};
}

void cTutorialMessage::DrawButton(Graphics& g, const cTutorialImages& images, std::int32_t timer) const {
    Font* font = FONT_MENU_ACTIVE;
    g.SetColor(gWhiteColor);
    if (images.button != nullptr) {
        if (mButtonPressed && mButtonHover) {
            g.DrawImageCel(images.button, mButtonX, mButtonY, 2);
            font = FONT_MENU_PRESSED;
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
