/*
 * Implements a push button that reports pointer events to its listener and paints itself either
 * from drawn edges or from images. The mouse handlers and Update share the down and over flags and
 * mOverAlpha, the strength of the hover image, which Update moves between 0 and 1. Draw reads that
 * state, works out the pressed look and the label position, and hands both to one of two painters.
 * Handlers call the listener without a null check, so a button needs one that stays alive as long
 * as events can arrive.
 */
#include "engine/widgets/ButtonWidget.h"

#include "engine/fonts/SysFont.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/WidgetManager.h"

namespace Orvel {

namespace {

inline constexpr const char* kLabelFace = "Arial Unicode MS";
inline constexpr std::int32_t kLabelPointSize = 10;

// White leaves the image's own colours alone, so only the alpha varies. The product is truncated:
// 0.5 gives 127.
Color OverColor(double overAlpha) {
    return Color(255, 255, 255, static_cast<std::int32_t>(overAlpha * 255.0));
}

} // namespace

ButtonWidget::ButtonWidget(std::int32_t id, ButtonListener* listener) : mId(id), mListener(listener) {
    mTranslucent = true;
    static constexpr std::array<std::int32_t, 3> kColors[] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                                                              {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColorsRGB(kColors);
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::DrawButtonPart(Graphics& g, Image* image, const Rect& source, std::int32_t x, std::int32_t y) {
    // A source rectangle with a nonzero width takes precedence and is cut from mButtonImage,
    // whatever image was passed. The separate image counts only when the width is zero.
    if (source.mWidth != 0) {
        if (mButtonImage != nullptr) {
            g.DrawImageRegion(mButtonImage, x, y, source);
        }
    } else if (image != nullptr) {
        g.DrawImage(image, x, y);
    }
}

void ButtonWidget::SetLabelFont(const Font& font) {
    mLabelFont = font.Clone();
}

bool ButtonWidget::IsPressed() const {
    // Dragging off the button while holding it drops the pressed look, and dragging back restores
    // it, because mIsDown alone is not enough.
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (HasImagePart(mDisabledImage, mDisabledRect)) {
        Invalidate();
    }
}

void ButtonWidget::InvalidateForHover() {
    // Hovering changes the picture only in these cases: a held button switches its pressed look,
    // an over image appears or goes, or the label changes colour. Otherwise the repaint is saved.
    if (mIsDown || HasImagePart(mOverImage, mOverRect) || GetColor(kColorLabel) != GetColor(kColorLabelOver)) {
        Invalidate();
    }
}

void ButtonWidget::OnMouseEnter() {
    // Without a fade-in, Update never raises the alpha, so a remainder from an unfinished
    // fade-out, say 0.4, would keep the over image translucent. At 0, DrawImageLooks paints it
    // opaque instead.
    if (mOverAlphaFadeInSpeed == 0.0 && mOverAlpha > 0.0) {
        mOverAlpha = 0.0;
    }
    InvalidateForHover();
    mListener->OnButtonHoverStart(mId);
}

void ButtonWidget::OnMouseLeave() {
    if (mOverAlphaFadeOutSpeed == 0.0 && mOverAlpha > 0.0) {
        mOverAlpha = 0.0;
    } else if (mOverAlphaFadeOutSpeed > 0.0 && mOverAlpha == 0.0) {
        // An over image shown without a fade-in has alpha 0 although it is fully visible. Starting
        // from 1 gives Update something to fade down.
        mOverAlpha = 1.0;
    }
    InvalidateForHover();
    mListener->OnButtonHoverEnd(mId);
}

void ButtonWidget::OnMouseMove(std::int32_t x, std::int32_t y) {
    mListener->OnButtonHoverMove(mId, x, y);
}

void ButtonWidget::OnMouseDown(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) {
    (void)x;
    (void)y;
    (void)button;
    mListener->OnButtonDownWithClicks(mId, clickCount);
    Invalidate();
}

void ButtonWidget::OnMouseUp(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t clickCount) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    // Letting go outside the button cancels the click, and so does a manager that is absent or not
    // active. The button must still exist when the listener returns, since Invalidate follows.
    if (mIsOver && mManager != nullptr && mManager->mActive) {
        mListener->OnButtonClicked(mId);
    }
    Invalidate();
}

void ButtonWidget::Update() {
    Widget::Update();
    if (mIsDown && mIsOver) {
        mListener->OnButtonHeld(mId);
    }
    // Fade-out waits until the button is neither held nor hovered; held with the pointer outside,
    // neither branch runs and the alpha stands still. A speed of 0.25 takes it from 1 to 0 in four
    // updates. The clamps land exactly on 0 or 1, which ends the fade and its repaints.
    if (!mIsDown && !mIsOver && mOverAlpha > 0.0) {
        if (mOverAlphaFadeOutSpeed > 0.0) {
            mOverAlpha -= mOverAlphaFadeOutSpeed;
            if (mOverAlpha < 0.0) {
                mOverAlpha = 0.0;
            }
        } else {
            mOverAlpha = 0.0;
        }
        Invalidate();
    } else if (mIsOver && mOverAlphaFadeInSpeed > 0.0 && mOverAlpha < 1.0) {
        mOverAlpha += mOverAlphaFadeInSpeed;
        if (mOverAlpha > 1.0) {
            mOverAlpha = 1.0;
        }
        Invalidate();
    }
}

IntPoint ButtonWidget::LabelPosition() const {
    if (mLabelFont == nullptr) {
        return IntPoint{0, 0};
    }
    const std::int32_t w = mLabelFont->GetStringWidth(mLabel);
    std::int32_t x = 0;
    // 0 centres the label and 1 aligns it right; other values leave it at the left edge.
    if (mLabelJustification == 0) {
        x = (mWidth - w) / 2;
    } else if (mLabelJustification == 1) {
        x = mWidth - w;
    }
    const std::int32_t ascent = mLabelFont->GetAscent();
    // This y is the text baseline, centred using the ascent less a sixth of it. Height 20 and
    // ascent 12 give (20 + 12 - 2 - 1) / 2 = 14.
    return IntPoint{x, (mHeight + ascent - ascent / 6 - 1) / 2};
}

void ButtonWidget::Draw(Graphics& g) {
    if (mNoDraw) {
        return;
    }
    // The default font is made on first need and before LabelPosition, which would otherwise
    // return 0, 0 for want of a font to measure with.
    if (mLabelFont == nullptr && !mLabel.empty()) {
        mLabelFont = std::make_unique<SysFont>(SysFont::kDefaultDotsPerInch, kLabelFace, kLabelPointSize, 0, false,
                                               false, false);
    }
    // Inversion swaps the two looks, so an inverted button is painted pressed while idle and
    // raised while held.
    const bool pressed = IsPressed() != mInverted;
    const IntPoint label = LabelPosition();
    g.SetFont(mLabelFont.get());
    // An over or disabled image alone does not select the image painter; a button or down image is
    // required.
    if (mButtonImage == nullptr && mDownImage == nullptr) {
        DrawImageless(g, pressed, label);
    } else {
        DrawImageLooks(g, pressed, label);
    }
}

void ButtonWidget::DrawImageless(Graphics& g, bool pressed, IntPoint label) {
    const std::int32_t w = mWidth;
    const std::int32_t h = mHeight;
    if (!mFrameNoDraw) {
        g.SetColor(GetColor(kColorFace));
        g.FillRect(0, 0, w, h);
    }
    const Color labelColor = GetColor(mIsOver ? kColorLabelOver : kColorLabel);
    if (pressed) {
        if (!mFrameNoDraw) {
            g.SetColor(GetColor(kColorDarkEdge));
            // The dark lines stop one pixel short so that the light ones own the shared corners.
            // At width 40 the top line covers x 0 to 38 and the right line takes column 39. Dark
            // above and light below makes the face look sunken; the raised look further down swaps
            // them.
            g.FillRect(0, 0, w - 1, 1);
            g.FillRect(0, 0, 1, h - 1);
            g.SetColor(GetColor(kColorLightEdge));
            g.FillRect(0, h - 1, w, 1);
            g.FillRect(w - 1, 0, 1, h);
            g.SetColor(GetColor(kColorMediumEdge));
            g.FillRect(1, 1, w - 3, 1);
            g.FillRect(1, 1, 1, h - 3);
        }
        g.SetColor(labelColor);
        g.DrawString(mLabel, label.mX + mLabelOffsetX + 1, label.mY + mLabelOffsetY + 1);
        return;
    }
    if (!mFrameNoDraw) {
        g.SetColor(GetColor(kColorLightEdge));
        g.FillRect(0, 0, w - 1, 1);
        g.FillRect(0, 0, 1, h - 1);
        g.SetColor(GetColor(kColorDarkEdge));
        g.FillRect(0, h - 1, w, 1);
        g.FillRect(w - 1, 0, 1, h);
        g.SetColor(GetColor(kColorMediumEdge));
        g.FillRect(1, h - 2, w - 2, 1);
        g.FillRect(w - 2, 1, 1, h - 2);
    }
    g.SetColor(labelColor);
    g.DrawString(mLabel, label.mX + mLabelOffsetX, label.mY + mLabelOffsetY);
}

void ButtonWidget::DrawImageLooks(Graphics& g, bool pressed, IntPoint label) {
    if (mTint) {
        g.SetColorizeImages(true);
        g.SetColor(mTintColor);
    }
    const bool hasNormal = HasImagePart(mButtonImage, mNormalRect);
    const bool hasOver = HasImagePart(mOverImage, mOverRect);
    if (!pressed) {
        if (mDisabled && HasImagePart(mDisabledImage, mDisabledRect)) {
            DrawButtonPart(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mOverAlpha > 0.0 && hasOver) {
            // The normal image lies under a partly faded over image so the two blend; at full
            // alpha it is skipped.
            if (hasNormal && mOverAlpha < 1.0) {
                DrawButtonPart(g, mButtonImage, mNormalRect, 0, 0);
            }
            // The fade needs its own colour and colorize setting, so the current ones, possibly
            // the button's tint, are saved and put back afterwards.
            const bool colorize = g.GetColorizeImages();
            const Color tint = g.GetColor();
            g.SetColorizeImages(true);
            g.SetColor(OverColor(mOverAlpha));
            DrawButtonPart(g, mOverImage, mOverRect, 0, 0);
            g.SetColorizeImages(colorize);
            g.SetColor(tint);
        } else if ((mIsOver || mIsDown) && hasOver) {
            DrawButtonPart(g, mOverImage, mOverRect, 0, 0);
        } else if (hasNormal) {
            DrawButtonPart(g, mButtonImage, mNormalRect, 0, 0);
        }
        g.SetColor(GetColor(mIsOver ? kColorLabelOver : kColorLabel));
        g.DrawString(mLabel, label.mX + mLabelOffsetX, label.mY + mLabelOffsetY);
    } else {
        if (HasImagePart(mDownImage, mDownRect)) {
            DrawButtonPart(g, mDownImage, mDownRect, 0, 0);
        } else if (hasOver) {
            // With no down image, the over or normal image is shifted by one pixel to suggest the
            // press, matching the label's shift below.
            DrawButtonPart(g, mOverImage, mOverRect, 1, 1);
        } else if (hasNormal) {
            DrawButtonPart(g, mButtonImage, mNormalRect, 1, 1);
        }
        g.SetColor(GetColor(kColorLabelOver));
        g.DrawString(mLabel, label.mX + mLabelOffsetX + 1, label.mY + mLabelOffsetY + 1);
    }
    if (mTint) {
        // Colorizing stays on through the label drawing and is switched off here so that it does
        // not carry over to whatever is drawn next with this Graphics.
        g.SetColorizeImages(false);
    }
}

} // namespace Orvel
