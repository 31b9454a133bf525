/*
 * Plays numbered pictures one after another by a timer and three phases, then calls SequenceDone
 * once. A subclass has to supply the first picture in mCurrentImage and the number to go on from
 * in mNextNumber; with no current picture the first Update already ends the sequence. Update loads
 * ahead into mNextImage and moves it into place when the fade out is over.
 */
#include "game/app/cSplashSequence.h"

#include <cstdio>

#include "engine/graphics/MemoryImage.h"
#include "game/services/GameHelpers.h"

namespace Orvel {

cSplashSequence::cSplashSequence(std::string_view layoutName, std::string pathPattern, std::int32_t holdTime,
                                 std::int32_t fadeTime)
    : CBaseMenu(layoutName), mPathPattern(std::move(pathPattern)), mHoldTime(holdTime), mFadeTime(fadeTime) {}

cSplashSequence::~cSplashSequence() = default;

std::string cSplashSequence::ImagePath(std::int32_t number) const {
    char path[260];
    // The pattern is a printf format and must take exactly one int.
    std::snprintf(path, sizeof path, mPathPattern.c_str(), static_cast<int>(number));
    return path;
}

std::int32_t cSplashSequence::FindHighestNumber() const {
    for (std::int32_t n = 5; n >= 0; --n) {
        if (FileExists(ImagePath(n)))
            return n;
    }
    return -1;
}

std::unique_ptr<MemoryImage> cSplashSequence::LoadNextImage() {
    if (mNextNumber < 0)
        return nullptr;
    const std::string path = ImagePath(mNextNumber);
    NextImageTaken(mNextNumber);
    // The number is used up even when its file is missing, and NextImageTaken has been told of it
    // by then.
    --mNextNumber;
    // A gap in the numbers ends the sequence.
    return FileExists(path) ? LoadImageOrWarn(path) : nullptr;
}

void cSplashSequence::Update() {
    CBaseMenu::Update();
    if (mCurrentImage) {
        const std::int32_t alphaBefore = ImageAlpha();
        bool imageChanged = false;
        if (mPhase == kFadeIn && mFadeTime < mTimer) {
            mPhase = kHold;
            mTimer = 0;
            mNextImage = LoadNextImage();
        } else if (mPhase == kHold && mHoldTime < mTimer) {
            mPhase = kFadeOut;
            mTimer = 0;
        } else if (mPhase == kFadeOut && mFadeTime < mTimer) {
            mPhase = kFadeIn;
            mTimer = 0;
            // With no next image this leaves mCurrentImage null, and the following update goes on
            // to SequenceDone. ImageShown is called in that case too.
            mCurrentImage = std::move(mNextImage);
            ImageShown();
            imageChanged = true;
        }
        // Counted after the tests, so a phase of 500 ms ends in the update that finds 510.
        mTimer += 10;
        // While an image holds, the screen stays as drawn: no frame to draw or present.
        if (imageChanged || ImageAlpha() != alphaBefore)
            Invalidate();
        return;
    }
    if (mDone == 0) {
        mDone = 1;
        SequenceDone();
    }
}

std::int32_t cSplashSequence::ImageAlpha() const {
    switch (mPhase) {
        case kFadeIn:
            // With a fade of 500, 250 gives 127. The comparison also keeps a fade time of 0 from
            // reaching the division.
            return mTimer < mFadeTime ? mTimer * 255 / mFadeTime : 255;
        case kHold:
            return 255;
        default:
            return mTimer < mFadeTime ? (mFadeTime - mTimer) * 255 / mFadeTime : 0;
    }
}

} // namespace Orvel
