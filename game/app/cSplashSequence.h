#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/services/CBaseMenu.h"

namespace Orvel {

class MemoryImage;

// What the two splash screens share: numbered images shown from the highest number down,
// each fading in, holding and fading out (one update is 10 ms); the next image is loaded when
// the current one has faded in. When none is left the screen switches on once.
class cSplashSequence : public CBaseMenu {
public:
    static constexpr std::int32_t kFadeIn = 0;
    static constexpr std::int32_t kHold = 1;
    static constexpr std::int32_t kFadeOut = 2;

    ~cSplashSequence() override;

    void Update() override;

    // The alpha of the current image in its phase.
    std::int32_t ImageAlpha() const;
    std::int32_t Phase() const { return mPhase; }
    std::int32_t Timer() const { return mTimer; }
    std::int32_t NextNumber() const { return mNextNumber; }
    bool IsDone() const { return mDone != 0; }
    const MemoryImage* CurrentImage() const { return mCurrentImage.get(); }

protected:
    cSplashSequence(std::string_view layoutName, std::string pathPattern, std::int32_t holdTime, std::int32_t fadeTime);

    // The highest n from 5 down to 0 whose file exists, -1 when none does.
    std::int32_t FindHighestNumber() const;
    // The image of the next number (counting down), null when none is left or it cannot be
    // read; NextImageTaken tells a subclass which number was taken.
    std::unique_ptr<MemoryImage> LoadNextImage();
    virtual void NextImageTaken(std::int32_t /*number*/) {}
    virtual void ImageShown() {}
    // The switch once the images have run out.
    virtual void SequenceDone() = 0;
    // The layout's objects lie under the splash's own picture: only a change of that picture
    // (Update) redraws the screen.
    void InvalidateUpdated() override {}
    std::string ImagePath(std::int32_t number) const;

    std::string mPathPattern;
    std::unique_ptr<MemoryImage> mCurrentImage;
    std::unique_ptr<MemoryImage> mNextImage;
    std::int32_t mNextNumber = -1;
    std::int32_t mHoldTime = 0;
    std::int32_t mFadeTime = 0;
    std::int32_t mTimer = 0;
    std::int32_t mPhase = kFadeIn;
    std::uint8_t mDone = 0;
};

} // namespace Orvel
