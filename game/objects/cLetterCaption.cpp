/*
 * Builds a caption from letters, flies them in, holds them and flies them out. Letters are added
 * first, with mWidth as their pen; SetMotion must follow, since centring needs the final width.
 * StartFlyIn sets each letter's delay, and Update calls StartFlyOut when the hold time is reached.
 * Letters get the caption passed to their own Update, to read its flights and play sounds through
 * it.
 */
#include "game/objects/cLetterCaption.h"

#include "engine/app/OrvelAppBase.h"
#include "engine/graphics/Graphics.h"

#include <algorithm>

cLetterCaption::cLetterCaption() = default;

cLetterCaption::~cLetterCaption() {
    Clear();
}

void cLetterCaption::Clear() {
    mLetters.clear();
    mWidth = 0;
    mScale = 1.0f;
    mElapsed = 0;
    mHold = 0;
}

void cLetterCaption::AddText(const std::u16string& text, Orvel::ImageFont& font) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The last character gets 0 as its neighbour, which tells LayoutGlyph to add no spacing or
        // kerning.
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        cCaptionLetter letter;
        letter.LayoutGlyph(text[i], next, font, mWidth, static_cast<std::int32_t>(mLetters.size()));
        mLetters.push_back(letter);
    }
}

void cLetterCaption::AddImageLetter(Orvel::Image* image, std::int32_t row, std::int32_t gapBefore,
                                    std::int32_t gapAfter, std::int32_t yOffset) {
    cCaptionLetter letter;
    letter.LayoutImage(image, row, gapBefore, gapAfter, yOffset, mWidth, static_cast<std::int32_t>(mLetters.size()));
    mLetters.push_back(letter);
}

void cLetterCaption::SetMotion(const cCaptionMotion& flyIn, const cCaptionMotion& flyOut, std::int32_t holdMs) {
    // The first letter's height counts for the whole caption. With width 100 and height 20, a
    // letter at (30, 0) gets the offset (-20, -10).
    const std::int32_t height = mLetters.empty() ? 0 : mLetters.front().rectangle.mHeight;
    for (cCaptionLetter& letter : mLetters)
        letter.offset = {static_cast<float>(letter.x - mWidth / 2), static_cast<float>(letter.y - height / 2)};
    mFlyIn = flyIn;
    mFlyOut = flyOut;
    mElapsed = 0;
    mHold = holdMs;
}

void cLetterCaption::SetText(const std::u16string& text, Orvel::ImageFont& font, float x, float y, std::int32_t holdMs,
                             const cCaptionMotion& flyIn, const cCaptionMotion& flyOut) {
    Clear();
    AddText(text, font);
    // The letters are laid out but still hidden; they appear once StartFlyIn is called.
    SetMotion(flyIn, flyOut, holdMs);
    mCentre = {x, y};
}

void cLetterCaption::StartFlyIn() {
    for (cCaptionLetter& letter : mLetters) {
        // With letterDelay 50 and initialDelay 200, letter 3 starts at -350 and begins to move on
        // the 35th update.
        letter.timer = -(mFlyIn.letterDelay * letter.index) - mFlyIn.initialDelay;
        letter.state = cCaptionLetter::kFlyingIn;
        // Draw already paints letters in this state, so alpha 0 keeps them unseen while they wait.
        letter.alpha = 0;
        letter.transform.ResetToIdentity();
    }
}

void cLetterCaption::StartFlyOut() {
    for (cCaptionLetter& letter : mLetters) {
        letter.timer = -(mFlyOut.letterDelay * letter.index) - mFlyOut.initialDelay;
        letter.state = cCaptionLetter::kFlyingOut;
        letter.alpha = 255;
        letter.transform.ResetToIdentity();
        // A waiting letter's Update returns early, so its resting place must be set here; without
        // it the letter would jump to the centre until its turn.
        letter.transform.Translate(letter.offset.x, letter.offset.y);
    }
}

void cLetterCaption::Reset() {
    // Hides the letters but keeps them, their offsets and both flights, so StartFlyIn can run
    // again.
    for (cCaptionLetter& letter : mLetters) {
        letter.timer = 0;
        letter.state = cCaptionLetter::kHidden;
        letter.alpha = 0;
        letter.transform.ResetToIdentity();
    }
}

void cLetterCaption::Update() {
    // True in the one step whose 10 ms contain the hold time: a hold of 2005 starts the fly-out at
    // 2000. The time counts from SetMotion, so it includes the fly-in. A negative hold never
    // starts the fly-out here.
    if (mHold >= 0 && mElapsed <= mHold && mHold < mElapsed + 10)
        StartFlyOut();
    mElapsed += 10;
    for (cCaptionLetter& letter : mLetters)
        letter.Update(*this);
}

void cLetterCaption::Draw(Orvel::Graphics& graphics) {
    graphics.SetColorizeImages(true);
    for (cCaptionLetter& letter : mLetters)
        letter.Draw(graphics, mCentre, mScale);
    graphics.SetColorizeImages(false);
}

void cLetterCaption::PlayLetterSound(std::int32_t soundId) const {
    // A callback set on the caption takes the place of the application's player; with neither, the
    // letter stays silent.
    if (mPlaySound)
        mPlaySound(soundId);
    else if (Orvel::gAppBase != nullptr)
        Orvel::gAppBase->PlaySoundById(soundId);
}

bool cLetterCaption::AllIn(std::int32_t state) const {
    // A caption without letters gives true for every state.
    return std::all_of(mLetters.begin(), mLetters.end(),
                       [state](const cCaptionLetter& letter) { return letter.state == state; });
}
