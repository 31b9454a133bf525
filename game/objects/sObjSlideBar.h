#pragma once

#include "game/objects/sObj.h"
#include "game/objects/sObjSprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A strip of pictures added at run time (type code 12), one pitch apart along the bar. The
// selected picture grows ("sel_on"), the one before shrinks back ("sel_off"), and a
// horizontal strip slides so that the selection comes toward the middle. The bar draws
// nothing of its own.
class sObjSlideBar : public sObj {
public:
    static constexpr std::int32_t kHorizontal = 0;
    static constexpr std::int32_t kVertical = 1;

    void Init() override;
    // Gives back every picture's image and empties the strip.
    void ReleaseImages() override;
    void Draw(Orvel::Graphics& graphics) override;
    void MouseMove(std::int32_t x, std::int32_t y) override;
    // Taken whenever the bar holds its parent's focus; a double click (code 2) reports the
    // selected picture again.
    bool MouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }

    // False when the key names no image; adding lays the strip out again and selects nothing.
    virtual bool AddPicture(const std::string& name, const std::string& imageKey);
    virtual void LayoutPictures();
    virtual void SelectPicture(std::int32_t index);
    virtual void SelectPictureByName(const std::string& name);
    virtual void SelectPrevious();
    virtual void SelectNext();
    // All four corners of the picture inside the bar.
    virtual bool IsPictureInside(const sObj& picture) const;
    // 0 for the first picture, 1 for the last; 0 while there is at most one picture.
    virtual float GetSelectionFraction() const;
    virtual std::int32_t GetPictureCount() const { return static_cast<std::int32_t>(mPictures.size()); }

    // The two picture animations: 6 frames at 30 a second, cosine-eased, from scale 1 to
    // 1.2 and from 1 to 1 / 1.2.
    static sAnimation BuildSelOnAnimation();
    static sAnimation BuildSelOffAnimation();

    sObjSprite* Picture(std::int32_t index) const;

    std::int32_t mPicturesPerLength = 3;
    std::int32_t mOrientation = kHorizontal;
    float mPictureWidth = 100.0f;
    float mPictureHeight = 0.0f;
    float mHalfWidth = 0.0f;
    float mHalfHeight = 0.0f;
    float mPitch = 0.0f;
    float mScrollStep = 0.0f;
    std::int32_t mStepsLeft = 0;
    std::int32_t mSelectedIndex = 0;
    bool mHasSelection = false;
    // Each picture lives at its own address: the strip may grow while pictures animate.
    std::vector<std::unique_ptr<sObjSprite>> mPictures;

private:
    // The distance that brings the picture toward the middle without leaving an empty slot.
    float SlideDistance(std::int32_t index) const;
};
