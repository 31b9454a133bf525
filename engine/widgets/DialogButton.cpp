/*
 * Draws the dialog's button from a single component image, or hands over to ButtonWidget::Draw
 * when there is none. Draw paints the face through DrawLooks and then the label on top. Each of
 * them undoes its own press shift, so the shifts never add up and the graphics origin is restored.
 */
#include "engine/widgets/DialogButton.h"

#include "engine/fonts/SysFont.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"

namespace Orvel {

namespace {

inline constexpr const char* kDialogLabelFace = "Arial Unicode MS";
inline constexpr std::int32_t kDialogLabelPointSize = 12;
inline constexpr std::int32_t kDefaultCharSet = 1;

} // namespace

DialogButton::DialogButton(Image* componentImage, std::int32_t id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
    mWantsHandCursor = true;
    static constexpr std::array<std::int32_t, 3> kColors[] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                                              {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    // In table order: label, hovered label, dark edge, light edge, medium edge and face. The
    // owning dialog may replace the first two through SetColor.
    SetColorsRGB(kColors);
}

void DialogButton::Draw(Graphics& g) {
    if (mNoDraw) {
        return;
    }
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    // The font is made on the first draw that has a label, so one set earlier through SetLabelFont
    // is kept.
    if (mLabelFont == nullptr && !mLabel.empty()) {
        mLabelFont = std::make_unique<SysFont>(SysFont::kDefaultDotsPerInch, kDialogLabelFace, kDialogLabelPointSize,
                                               kDefaultCharSet, false, false, false);
    }
    const bool pressed = IsPressed();
    DrawLooks(g, pressed);
    if (pressed) {
        g.Translate(mPressOffsetX, mPressOffsetY);
    }
    if (mLabelFont != nullptr) {
        g.SetFont(mLabelFont.get());
        g.SetColor(GetColor(mIsOver ? kColorLabelOver : kColorLabel));
        const std::int32_t ascent = mLabelFont->GetAscent();
        const std::int32_t x = (mWidth - mLabelFont->GetStringWidth(mLabel)) / 2;
        // Centres the glyphs by their baseline: a height of 24, ascent of 12 and padding of 2 give
        // (24 + 12 - 2 - 2 - 1) / 2 = 15.
        const std::int32_t y = (mHeight + ascent - mLabelFont->GetAscentPadding() - ascent / 6 - 1) / 2;
        g.DrawString(mLabel, x + mDialogLabelOffsetX, y + mDialogLabelOffsetY);
    }
    if (pressed) {
        g.Translate(-mPressOffsetX, -mPressOffsetY);
    }
}

void DialogButton::DrawLooks(Graphics& g, bool pressed) {
    const Rect whole(0, 0, mWidth, mHeight);
    if (mNormalRect.mWidth == 0) {
        // The component image is the only look: the whole face moves when pressed.
        if (pressed) {
            g.Translate(mPressOffsetX, mPressOffsetY);
        }
        g.DrawImageBox(whole, mComponentImage);
        if (pressed) {
            g.Translate(-mPressOffsetX, -mPressOffsetY);
        }
        return;
    }
    // A disabled button without a usable disabled rectangle falls through to the hover and normal
    // looks.
    if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
        g.DrawImageBoxRegion(mDisabledRect, whole, mComponentImage);
    } else if (pressed) {
        g.DrawImageBoxRegion(mDownRect, whole, mComponentImage);
    } else if (mOverAlpha > 0.0) {
        // During a fade the normal look has to lie beneath the translucent hover look; at full
        // alpha it is skipped. An alpha of 0.5 draws the hover look at 127.
        if (mOverAlpha < 1.0) {
            g.DrawImageBoxRegion(mNormalRect, whole, mComponentImage);
        }
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, static_cast<std::int32_t>(mOverAlpha * 255.0)));
        g.DrawImageBoxRegion(mOverRect, whole, mComponentImage);
        // Switched off again so that images drawn later are not tinted.
        g.SetColorizeImages(false);
    } else if (mIsOver) {
        // Reached when hovered with a fade alpha of zero, as with a button that has no fade.
        g.DrawImageBoxRegion(mOverRect, whole, mComponentImage);
    } else {
        g.DrawImageBoxRegion(mNormalRect, whole, mComponentImage);
    }
}

} // namespace Orvel
