/*
 * Runs the black full-screen fade as a state machine stepped by Update: the fade-out raises the
 * global gFadeAlpha to 255, the screens switch there, and the fade-in lowers it to 0 before the
 * widget goes idle. Neither start method resets the alpha, so a fade begun midway carries on from
 * the current darkness.
 */
#include "game/services/CFade.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetManager.h"
#include "game/services/GameGlobals.h"
#include "game/services/ScreenSlots.h"

namespace Orvel {

CFade::CFade(ScreenSlots& slots) : mSlots(slots) {
    // It covers the screens while it fades, and is never what the pointer is over.
    mTranslucent = true;
    mHasTransparencies = true;
    mMouseVisible = false;
}

void CFade::SwitchTo(std::int32_t newSlot, std::int32_t oldSlot) {
    mOldSlot = oldSlot;
    mNewSlot = newSlot;
    RaiseSelf();
    mState = kFadingOut;
}

void CFade::FadeIn(std::int32_t newSlot) {
    mOldSlot = -1;
    mNewSlot = newSlot;
    mState = kFadingIn;
    RaiseSelf();
}

void CFade::Update() {
    Widget::Update();
    if (mState == kFadingOut) {
        // From 0 the alpha reaches 250 after 50 updates; on the next, 250 + 5 is not below 255, so
        // it is pinned there and the switch runs in that same update.
        if (gFadeAlpha + kStep < 255) {
            gFadeAlpha += kStep;
        } else {
            gFadeAlpha = 255;
            mState = kFadingIn;
            mSlots.SwitchNow(mNewSlot, mOldSlot);
            RaiseSelf();
        }
        Invalidate();
    } else if (mState == kFadingIn) {
        if (gFadeAlpha - kStep > 0) {
            gFadeAlpha -= kStep;
        } else {
            gFadeAlpha = 0;
            mState = kIdle;
            if (mParent != nullptr)
                mParent->LowerToBottom(this);
            // Keyboard focus goes to the new screen only once its fade-in has ended.
            if (mManager != nullptr)
                mManager->SetKeyboardFocus(mSlots.Get(mNewSlot));
        }
        Invalidate();
    }
}

void CFade::Draw(Graphics& g) {
    if (mState == kIdle)
        return;
    g.SetColor(Color(0, 0, 0, gFadeAlpha));
    g.FillRect(0, 0, mWidth, mHeight);
}

void CFade::RaiseSelf() {
    if (mParent != nullptr)
        mParent->RaiseToTop(this);
}

} // namespace Orvel
