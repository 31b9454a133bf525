/*
 * Places pictures along a bar and moves them as one strip when the selection changes. Init has to
 * run before AddPicture, because the pitch, half sizes and centre it computes shape and place the
 * pictures. SelectPicture turns the wanted distance into a number of steps and a step size, which
 * Update then spends one step per call. Presses, names and the previous and next calls all rely on
 * the index checks in SelectPicture.
 */
#include "game/objects/sObjSlideBar.h"

#include "game/objects/ObjectMath.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/sListener.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kMinimumSlideSteps = 40;
// More pitches than any strip holds; keeps a slide's length finite on odd data.
constexpr float kMaxSlidePitches = 100000.0f;

sAnimation ScaleAnimation(const char* name, float scale) {
    sAnimation animation;
    animation.name = name;
    animation.keyCount = 6;
    animation.rate = 30;
    sAnimKey from;
    from.frame = 0;
    from.cosineEasing = true;
    // Copying the first key gives both the same easing. Frame 5 is the last of the six frames 0 to
    // 5.
    sAnimKey to = from;
    to.frame = 5;
    to.scaleX = scale;
    to.scaleY = scale;
    animation.keys = {from, to};
    return animation;
}

} // namespace

sAnimation sObjSlideBar::BuildSelOnAnimation() {
    return ScaleAnimation("sel_on", 1.2f);
}

// 0.8333333 is 1 / 1.2, so growing and shrinking multiply to about 1 and cancel out.
sAnimation sObjSlideBar::BuildSelOffAnimation() {
    return ScaleAnimation("sel_off", 0.8333333f);
}

void sObjSlideBar::Init() {
    mPicturesPerLength = 3;
    mOrientation = kHorizontal;
    mPictureWidth = 100.0f;
    for (const sProperty& property : mProperties) {
        const std::string& value = property.value;
        if (ReadColourProperty(property))
            continue;
        if (property.key == "_iNumPict") {
            mPicturesPerLength = Orvel::TextToInt(value);
        } else if (property.key == "_sType") {
            if (value == "HOR")
                mOrientation = kHorizontal;
            else if (value == "VERT")
                mOrientation = kVertical;
        } else if (property.key == "_fWidthPic") {
            mPictureWidth = Orvel::TextToFloat(value);
        } else if (property.key == "_fHeightPic") {
            mPictureHeight = Orvel::TextToFloat(value);
        }
    }
    mHalfWidth = mPictureWidth * 0.5f;
    mHalfHeight = mPictureHeight * 0.5f;
    const auto& c = mQuad.corners;
    // Measured between opposite corners, which assumes an upright quad. A bar 300 long with 3
    // pictures per length has a pitch of 100.
    const float length = mOrientation == kHorizontal ? c[2].x - c[0].x : c[2].y - c[0].y;
    // A bar of no slots has no pitch rather than an endless one.
    mPitch = mPicturesPerLength > 0 ? length / static_cast<float>(mPicturesPerLength) : 0.0f;
    UpdateCenter();
}

sObjSprite* sObjSlideBar::Picture(std::int32_t index) const {
    return index >= 0 && index < GetPictureCount() ? mPictures[static_cast<std::size_t>(index)].get() : nullptr;
}

bool sObjSlideBar::AddPicture(const std::string& name, const std::string& imageKey) {
    auto picture = std::make_unique<sObjSprite>();
    picture->mName = name;
    picture->mProperties = {{"_keyImg", imageKey}};
    picture->Init();
    // The new picture is still held only by the local pointer here, so returning drops it and
    // leaves the strip as it was.
    if (picture->mImage == nullptr)
        return false;
    picture->mAnimations = {BuildSelOnAnimation(), BuildSelOffAnimation()};
    // The size comes from the bar's settings, not from the image. The quad is built around the
    // origin and LayoutPictures then moves it to its slot.
    picture->mQuad = Orvel::FloatQuad{{{{-mHalfWidth, -mHalfHeight},
                                        {mHalfWidth, -mHalfHeight},
                                        {mHalfWidth, mHalfHeight},
                                        {-mHalfWidth, mHalfHeight}}}};
    picture->UpdateCenter();
    // The local pointer is empty after the move. The reference stays valid because the strip now
    // owns the same object at the same address.
    sObjSprite& added = *picture;
    mPictures.push_back(std::move(picture));
    LayoutPictures();
    // Saved after the layout; taken earlier, the saved pose would be the one around the origin.
    added.mSavedQuad = added.mQuad;
    added.mSavedCenter = added.mCenter;
    return true;
}

// Puts each picture's centre in the middle of its slot, counted from the bar's start. With start
// 50 and pitch 100 the centres are 100, 200 and 300. This also undoes an earlier slide.
void sObjSlideBar::LayoutPictures() {
    const Orvel::FloatPoint& start = mQuad.corners[0];
    for (std::size_t i = 0; i < mPictures.size(); ++i) {
        const float along = mPitch * (static_cast<float>(i) + 0.5f);
        if (mOrientation == kHorizontal)
            mPictures[i]->SetPosition({start.x + along, mCenter.y});
        else
            mPictures[i]->SetPosition({mCenter.x, start.y + along});
    }
}

// The index must be valid, as the picture is used unchecked. Take a bar from 0 to 300, pitch 100,
// and five pictures centred at 50 to 450. Index 4 asks for -300, which would pull the last picture
// to 150, so the distance becomes 250 - 450 = -200. Index 0 asks for +100 and gets 0. A strip that
// fits in the bar is not held to its ends.
float sObjSlideBar::SlideDistance(std::int32_t index) const {
    float distance = mCenter.x - Picture(index)->mCenter.x;
    if (GetPictureCount() > mPicturesPerLength) {
        const float lastSlot = mQuad.corners[2].x - mPitch / 2.0f;
        const float firstSlot = mQuad.corners[0].x + mPitch / 2.0f;
        const float lastCentre = mPictures.back()->mCenter.x;
        const float firstCentre = mPictures.front()->mCenter.x;
        if (lastCentre + distance < lastSlot)
            distance = lastSlot - lastCentre;
        if (firstSlot < firstCentre + distance)
            distance = firstSlot - firstCentre;
    }
    return distance;
}

void sObjSlideBar::SelectPicture(std::int32_t index) {
    // The index starts at 0 with nothing selected, so the flag is needed to let the first
    // selection of picture 0 through.
    if (mPictures.empty() || index < 0 || index >= GetPictureCount() || (index == mSelectedIndex && mHasSelection))
        return;
    const float distance = SlideDistance(index);
    // Longer slides get more steps: -200 at pitch 100 is 2 pitches, so 42 steps of about -4.76.
    // The distance is measured from where the pictures stand now, so a selection during a slide
    // simply starts a new one from there.
    const float pitches = mPitch != 0.0f ? std::min(std::fabs(distance / mPitch), kMaxSlidePitches) : 0.0f;
    const std::int32_t steps = static_cast<std::int32_t>(pitches) + kMinimumSlideSteps;
    mScrollStep = distance / static_cast<float>(steps);
    if (mHasSelection) {
        sObjSprite* previous = Picture(mSelectedIndex);
        previous->FinishAnimation();
        previous->PlayAnimation("sel_off");
    } else {
        mHasSelection = true;
    }
    sObjSprite* selected = Picture(index);
    selected->FinishAnimation();
    selected->PlayAnimation("sel_on");
    mStepsLeft = steps;
    mSelectedIndex = index;
    // Called last, so a listener that asks the bar for its selection already gets the new one.
    if (mListener != nullptr)
        mListener->OnPictureSelect(mName, selected->mName, 1);
}

void sObjSlideBar::SelectPictureByName(const std::string& name) {
    const auto found = std::find_if(mPictures.begin(), mPictures.end(),
                                    [&](const std::unique_ptr<sObjSprite>& picture) { return picture->mName == name; });
    if (found != mPictures.end())
        SelectPicture(static_cast<std::int32_t>(found - mPictures.begin()));
}

void sObjSlideBar::SelectPrevious() {
    if (mSelectedIndex != 0)
        SelectPicture(mSelectedIndex - 1);
}

void sObjSlideBar::SelectNext() {
    if (mSelectedIndex < GetPictureCount() - 1)
        SelectPicture(mSelectedIndex + 1);
}

bool sObjSlideBar::IsPictureInside(const sObj& picture) const {
    return std::all_of(picture.mQuad.corners.begin(), picture.mQuad.corners.end(),
                       [this](const Orvel::FloatPoint& corner) { return PointInQuad(mQuad, corner.x, corner.y); });
}

float sObjSlideBar::GetSelectionFraction() const {
    if (GetPictureCount() <= 1)
        return 0.0f;
    return static_cast<float>(mSelectedIndex) / static_cast<float>(GetPictureCount() - 1);
}

void sObjSlideBar::Update(std::int32_t updateCounter) {
    // A hidden bar keeps its remaining steps and goes on with the slide once it is visible again.
    if (!mVisible)
        return;
    if (mStepsLeft > 0) {
        // A vertical strip counts its steps down but stays in place.
        if (mOrientation == kHorizontal) {
            for (const std::unique_ptr<sObjSprite>& picture : mPictures)
                picture->Move({mScrollStep, 0.0f});
        }
        --mStepsLeft;
    }
    for (const std::unique_ptr<sObjSprite>& picture : mPictures)
        picture->Update(updateCounter);
}

void sObjSlideBar::Draw(Orvel::Graphics& graphics) {
    for (const std::unique_ptr<sObjSprite>& picture : mPictures)
        picture->Draw(graphics);
}

void sObjSlideBar::MouseMove(std::int32_t x, std::int32_t y) {
    if (mVisible && PointInQuad(mQuad, static_cast<float>(x), static_cast<float>(y)))
        (void)RequestFocus();
}

bool sObjSlideBar::MouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    // Depends on an earlier MouseMove over the bar having asked for the focus.
    if (mParent == nullptr || mParent->mFocusedChild != this)
        return false;
    // A picture that has slid partly out of the bar cannot be hit. A press that hits none is still
    // consumed below.
    const auto hit = std::find_if(mPictures.begin(), mPictures.end(), [&](const std::unique_ptr<sObjSprite>& picture) {
        return IsPictureInside(*picture) && PointInQuad(picture->mQuad, static_cast<float>(x), static_cast<float>(y));
    });
    if (hit == mPictures.end())
        return true;
    if (clickCode == 2) {
        // Reports the selected picture, whichever one was hit, and leaves the selection alone.
        if (mHasSelection && mListener != nullptr)
            mListener->OnPictureSelect(mName, Picture(mSelectedIndex)->mName, 2);
        return true;
    }
    SelectPicture(static_cast<std::int32_t>(hit - mPictures.begin()));
    return true;
}

void sObjSlideBar::ReleaseImages() {
    for (const std::unique_ptr<sObjSprite>& picture : mPictures)
        picture->ReleaseImages();
    mPictures.clear();
    // The selection has to go with the pictures: while the flag is set, SelectPicture and
    // MouseDown use the selected picture without a null check.
    mSelectedIndex = 0;
    mHasSelection = false;
    mStepsLeft = 0;
}
