/*
 * Turns pointer events into one of three states and draws the cel and font that belong to the
 * state. Each change goes through SetState, which remembers the outgoing cel; Draw lays that cel
 * over the new one while Update lowers its alpha to 0. Init acquires the image and looks up the
 * fonts, and SetListener needs that image to choose the cel map, so it has to follow Init. Clicks
 * go to the listener by the button's name, and without a listener they are dropped.
 */
#include "game/objects/sObjButton.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/TextTable.h"
#include "game/objects/sListener.h"

#include <algorithm>

namespace {

// A full fade from 255 takes 17 updates.
constexpr std::int32_t kFadeStep = 15;

Orvel::Font* FontOf(const std::string& name) {
    Orvel::Font* font = nullptr;
    return Orvel::FindObjectFont(name, font) ? font : nullptr;
}

} // namespace

void sObjButton::Init() {
    for (const sProperty& property : mProperties) {
        if (ReadColourProperty(property))
            continue;
        if (property.key == "_keyImg")
            mImage.Acquire(property.value);
        else if (property.key == "_keyText")
            mText = GetText(property.value);
        else if (property.key == "_sFont")
            mFontName = property.value;
        else if (property.key == "_sFontActive")
            mActiveFontName = property.value;
        else if (property.key == "_sFontPressed")
            mPressedFontName = property.value;
    }
    mFont = FontOf(mFontName);
    mActiveFont = FontOf(mActiveFontName);
    mPressedFont = FontOf(mPressedFontName);
    sObj::Init();
}

// With two columns hover and pressed share cel 2. With four the first column is not used, and any
// count not listed shows cel 1 in each state.
std::array<std::int32_t, 3> sObjButton::CelMapForColumns(std::int32_t columns) {
    switch (columns) {
        case 2:
            return {1, 2, 2};
        case 3:
            return {1, 2, 3};
        case 4:
            return {2, 3, 4};
        default:
            return {1, 1, 1};
    }
}

void sObjButton::SetListener(sListener* listener) {
    sObj::SetListener(listener);
    if (mImage)
        mCelMap = CelMapForColumns(mImage.Columns());
}

void sObjButton::StartCelFade() {
    mFadeCel = CelOf(mState);
    mFadeAlpha = 255;
}

void sObjButton::SetState(std::int32_t state) {
    // Has to run before mState changes, because it reads the outgoing cel from it. A change during
    // a running fade restarts at 255 with the newer cel.
    StartCelFade();
    mState = state;
}

void sObjButton::MouseMove(std::int32_t x, std::int32_t y) {
    if (!mVisible)
        return;
    if (PointInQuad(mQuad, static_cast<float>(x), static_cast<float>(y))) {
        // Only the normal state moves to hover, so a pressed button stays pressed while the
        // pointer moves inside it. Without the focus it does not light up.
        if (RequestFocus() && mState == kNormal)
            SetState(kHover);
    } else if (mState != kNormal) {
        // This also cancels a press, so a release after leaving makes no click.
        SetState(kNormal);
    }
}

void sObjButton::MouseDrag(std::int32_t x, std::int32_t y) {
    // Dragging back inside does not restore the press; hover returns only through MouseMove.
    if (!mVisible || !HasFocus() || PointInQuad(mQuad, static_cast<float>(x), static_cast<float>(y)))
        return;
    mParent->mFocusedChild = nullptr;
    if (mState != kNormal)
        SetState(kNormal);
}

bool sObjButton::MouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t clickCode) {
    if (mState != kHover || clickCode < 0 || IsPlaying() || mAlpha != 255)
        return false;
    SetState(kPressed);
    return true;
}

bool sObjButton::MouseUp(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {
    if (mState != kPressed)
        return false;
    SetState(kHover);
    // Last: the listener may delete this button (a click that changes the screen).
    Click();
    return true;
}

void sObjButton::Click() {
    if (mListener != nullptr)
        mListener->OnButtonClick(mName);
}

void sObjButton::Update(std::int32_t updateCounter) {
    // While hidden, both the animation and the cel fade stand still and go on from the same point
    // later.
    if (!mVisible)
        return;
    sObj::Update(updateCounter);
    mFadeAlpha = std::max(mFadeAlpha - kFadeStep, 0);
}

void sObjButton::Draw(Orvel::Graphics& graphics) {
    if (!mVisible)
        return;
    SetDrawColour(graphics);
    const Orvel::FloatQuad& quad = PoseQuad();
    const std::int32_t cel = CelOf(mState);
    if (mImage && cel != 0)
        graphics.DrawImageCelQuad(mImage.Get(), quad, cel, 1);
    if (mFadeAlpha > 0 && mImage && mFadeCel != 0) {
        // The fading cel is never stronger than the button itself. At mAlpha 100 it stays at 100
        // until mFadeAlpha reaches 90, after eleven updates.
        SetDrawColour(graphics, std::min(mAlpha, mFadeAlpha));
        graphics.DrawImageCelQuad(mImage.Get(), quad, mFadeCel, 1);
    }
    // Sets the button's own alpha again, which the fading cel may have lowered, before the text is
    // drawn.
    SetDrawColour(graphics);
    if (!mText.empty())
        DrawText(graphics);
}

// A state without a font of its own falls back to mFont, which may be null too.
Orvel::Font* sObjButton::StateFont() const {
    if (mState == kPressed && mPressedFont != nullptr)
        return mPressedFont;
    if (mState == kHover && mActiveFont != nullptr)
        return mActiveFont;
    return mFont;
}

void sObjButton::DrawText(Orvel::Graphics& graphics) {
    Orvel::Font* const font = StateFont();
    // Without any font there is nothing to write with.
    if (font == nullptr)
        return;
    graphics.SetFont(font);
    // The text keeps to the button's own quad, also while an animation moves the picture.
    const auto& c = mQuad.corners;
    const std::int32_t width = TruncateCoordinate(c[2].x - c[0].x);
    const std::int32_t height = TruncateCoordinate(c[2].y - c[0].y);
    float left = c[0].x;
    float top = c[0].y;
    if (mFont != nullptr) {
        const float middle = c[0].y + (c[2].y - c[0].y) * 0.5f;
        // Centres the wrapped text vertically: a button from 100 to 140 with a text 16 high starts
        // it at 112. Without mFont the text starts at the top edge.
        top = middle - static_cast<float>(graphics.GetWordWrappedHeight(width, mText, -1) / 2);
    }
    // Moves the text one pixel right and down, so it appears to sink with the press.
    if (mState == kPressed) {
        left += 1.0f;
        top += 1.0f;
    }
    graphics.ClearClipRect();
    const Orvel::Rect box(TruncateCoordinate(left), TruncateCoordinate(top), width, height);
    graphics.WriteWordWrapped(box, mText, -1, 0);
}
