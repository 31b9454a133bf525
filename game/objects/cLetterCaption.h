#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/objects/cCaptionLetter.h"
#include "game/objects/cCaptionMotion.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A message drawn letter by letter (points, combos, level and episode captions): each letter
// flies in after its delay, stays, and flies out when the hold time is reached or the owner
// asks. Time advances in steps of 10 ms.
class cLetterCaption {
public:
    cLetterCaption();
    cLetterCaption(const cLetterCaption&) = delete;
    cLetterCaption& operator=(const cLetterCaption&) = delete;
    ~cLetterCaption();

    void Clear();
    void AddText(const std::u16string& text, Orvel::ImageFont& font);
    void AddImageLetter(Orvel::Image* image, std::int32_t row, std::int32_t gapBefore, std::int32_t gapAfter,
                        std::int32_t yOffset);
    void SetMotion(const cCaptionMotion& flyIn, const cCaptionMotion& flyOut, std::int32_t holdMs);
    void SetText(const std::u16string& text, Orvel::ImageFont& font, float x, float y, std::int32_t holdMs,
                 const cCaptionMotion& flyIn, const cCaptionMotion& flyOut);
    void StartFlyIn();
    void StartFlyOut();
    void Reset();
    void Update();
    void Draw(Orvel::Graphics& graphics);

    bool IsIdle() const { return AllIn(cCaptionLetter::kHidden); }
    bool IsShown() const { return AllIn(cCaptionLetter::kShown); }
    bool IsGone() const { return AllIn(cCaptionLetter::kGone); }

    const cCaptionMotion& FlyIn() const { return mFlyIn; }
    const cCaptionMotion& FlyOut() const { return mFlyOut; }
    const std::vector<cCaptionLetter>& Letters() const { return mLetters; }
    std::int32_t Width() const { return mWidth; }
    void PlayLetterSound(std::int32_t soundId) const;

    Orvel::FloatPoint mCentre;
    // The size the caption is drawn at, about its centre (1: the font's own).
    float mScale = 1.0f;
    // How a letter's sound is played; the application's sound by id unless a test sets it.
    std::function<void(std::int32_t soundId)> mPlaySound;

private:
    bool AllIn(std::int32_t state) const;

    std::vector<cCaptionLetter> mLetters;
    std::int32_t mHold = 0;
    std::int32_t mElapsed = 0;
    std::int32_t mWidth = 0;
    cCaptionMotion mFlyIn;
    cCaptionMotion mFlyOut;
};
