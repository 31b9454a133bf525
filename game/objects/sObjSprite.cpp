/*
 * Draws one cel of a resource image on the node's quad and steps through the image's grid of cels
 * on a timer. The image is given back under mImageKey, so that key must always match the image
 * held. Init sets the timer's duration, StartCellAnimation arms it, and Update counts it down and
 * steps the cel when it runs out. Code that changes the image or the running flag must call
 * SyncTickFlags afterwards, or the tick state keeps an outdated cel flag.
 */
#include "game/objects/sObjSprite.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextNumbers.h"

#include <algorithm>

// Goes through the assignment so that the copy asks GetResource for its image instead of just
// taking over the pointer.
sObjSprite::sObjSprite(const sObjSprite& other) : sObj(other) {
    *this = other;
}

sObjSprite& sObjSprite::operator=(const sObjSprite& other) {
    if (this == &other)
        return *this;
    sObj::operator=(other);
    // The old image must be released before the key is overwritten, since the release needs the
    // old key.
    if (mImage != nullptr)
        ReleaseResource(mImageKey);
    mImage = nullptr;
    mImageKey = other.mImageKey;
    if (other.mImage != nullptr)
        mImage = GetResource(mImageKey);
    mAdditive = other.mAdditive;
    mCelRow = other.mCelRow;
    mCelColumn = other.mCelColumn;
    MutableTick().CopyTimer(other.Tick(), sTickState::kCel);
    mCelRate = other.mCelRate;
    mRenderType = other.mRenderType;
    mAutoplay = other.mAutoplay;
    mVelocity = other.mVelocity;
    mCelDirection = other.mCelDirection;
    mRunning = other.mRunning;
    mOpaquePixels = other.mOpaquePixels;
    SyncTickFlags();
    return *this;
}

void sObjSprite::SyncTickFlags() {
    sObj::SyncTickFlags();
    // Cels need ticking only while the animation runs and there is an image to step through.
    MutableTick().SetCels(mRunning && mImage != nullptr);
}

void sObjSprite::AcquireImage(const std::string& key) {
    if (mImage != nullptr)
        ReleaseResource(mImageKey);
    mImageKey = key;
    mImage = GetResource(key);
    SyncTickFlags();
}

// Returns whether the property was used up, so that Init can try its own keys on the rest. Any
// draw mode other than "NORMAL" turns additive drawing on.
bool sObjSprite::ReadSpriteProperty(const sProperty& property) {
    const std::string& value = property.value;
    if (ReadColourProperty(property))
        return true;
    if (property.key == "_keyImg") {
        AcquireImage(value);
    } else if (property.key == "_sModeDraw") {
        mAdditive = value != "NORMAL";
    } else {
        return false;
    }
    return true;
}

void sObjSprite::Init() {
    mRenderType = 1;
    mVelocity = 1;
    mCelRate = 12.0f;
    for (const sProperty& property : mProperties) {
        if (ReadSpriteProperty(property))
            continue;
        if (property.key == "_iPlayRenderAniYet")
            mAutoplay = property.value == "1";
        else if (property.key == "_fRateRenderAni")
            mCelRate = Orvel::TextToFloat(property.value);
        else if (property.key == "_sTypeRenderAni")
            mRenderType = property.value == "RENDER_CIRCLE" ? 2 : property.value == "RENDER_PING_PONG" ? 3 : 1;
        else if (property.key == "_iVelRenderAni")
            mVelocity = Orvel::TextToInt(property.value);
    }
    // Done after the loop, so the image and rate keys may come in either order. A grid of 4 by 2
    // cels at rate 12 gives 8 / 12, about 0.67; a rate of 0 gives duration 0, which
    // StartCellAnimation refuses.
    if (mImage != nullptr) {
        const sTickState::TimerRef cel = MutableTick().Cel();
        cel.duration = mCelRate > 0.0f ? static_cast<float>(Columns() * Rows()) / mCelRate : 0.0f;
        cel.remaining = 0.0f;
        cel.step = 0.01f;
        if (mAutoplay)
            StartCellAnimation();
    }
    sObj::Init();
}

// At least 1, because FitToImage divides by it and cel numbers start at 1.
std::int32_t sObjSprite::Columns() const {
    return mImage != nullptr ? std::max(mImage->mCelColumns, 1) : 1;
}

std::int32_t sObjSprite::Rows() const {
    return mImage != nullptr ? std::max(mImage->mCelRows, 1) : 1;
}

// Fits the quad to one cel, not the whole image, keeping the first corner: 256 by 128 pixels in 4
// by 2 cels give 64 by 64.
void sObjSprite::FitToImage() {
    if (mImage == nullptr)
        return;
    const float width = static_cast<float>(mImage->GetWidth()) / static_cast<float>(Columns());
    const float height = static_cast<float>(mImage->GetHeight()) / static_cast<float>(Rows());
    auto& c = mQuad.corners;
    c[1] = {c[0].x + width, c[0].y};
    c[2] = {c[0].x + width, c[0].y + height};
    c[3] = {c[0].x, c[0].y + height};
}

void sObjSprite::ReleaseImages() {
    if (mImage != nullptr) {
        ReleaseResource(mImageKey);
        mImage = nullptr;
    }
    // The list holds indices into the image just released, so it goes too.
    mOpaquePixels.clear();
    SyncTickFlags();
}

const Orvel::FloatQuad& sObjSprite::PrepareDraw(Orvel::Graphics& graphics) {
    graphics.SetColorizeImages(true);
    SetDrawColour(graphics);
    // Sets the additive mode but does not restore it; the caller has to go back to normal after
    // drawing, as Draw does.
    if (mAdditive)
        graphics.SetDrawMode(Orvel::kDrawAdditive);
    return PoseQuad();
}

void sObjSprite::Draw(Orvel::Graphics& graphics) {
    if (mImage == nullptr || !mVisible)
        return;
    const Orvel::FloatQuad& quad = PrepareDraw(graphics);
    graphics.DrawImageCelQuad(mImage, quad, mCelColumn, mCelRow);
    graphics.SetDrawMode(Orvel::kDrawNormal);
}

void sObjSprite::StartCellAnimation() {
    // A non-positive cel rate from the data leaves the sprite standing.
    const sTickState::TimerRef cel = MutableTick().Cel();
    if (mImage == nullptr || (Columns() <= 1 && Rows() <= 1) || cel.duration <= 0.0f)
        return;
    mCelDirection = mVelocity;
    // Backward play starts from the last cel. Forward play goes on from the current one.
    if (mCelDirection < 0) {
        mCelRow = Rows();
        mCelColumn = Columns();
    }
    mRunning = true;
    cel.remaining = cel.duration;
    SyncTickFlags();
}

void sObjSprite::StopCellAnimation() {
    mRunning = false;
    MutableTick().Cel().remaining = 0.0f;
    SyncTickFlags();
}

// Walks the cels in reading order, counting from 1. With 4 columns and 2 rows, column 4 of row 1
// is followed by column 1 of row 2. At either end it returns false and leaves the cel unchanged,
// so the caller decides what happens there. Direction 0 stays put and counts as a step.
bool sObjSprite::StepCell(std::int32_t& column, std::int32_t& row, std::int32_t direction, std::int32_t columns,
                          std::int32_t rows) {
    if (direction == 0)
        return true;
    if (direction > 0) {
        if (column < columns) {
            ++column;
        } else if (row == rows) {
            return false;
        } else {
            ++row;
            column = 1;
        }
        return true;
    }
    if (column > 1) {
        --column;
    } else if (row == 1) {
        return false;
    } else {
        --row;
        column = columns;
    }
    return true;
}

void sObjSprite::Update(std::int32_t updateCounter) {
    sObj::Update(updateCounter);
    if (!mRunning || mImage == nullptr)
        return;
    const sTickState::TimerRef cel = MutableTick().Cel();
    cel.CountDown();
    if (!cel.IsRunning())
        StepCelAnimation();
}

void sObjSprite::StepCelAnimation() {
    const std::int32_t columns = Columns();
    const std::int32_t rows = Rows();
    // At the end of the grid, type 1 stops on the cel it has reached, type 2 jumps to the opposite
    // end and type 3 turns round.
    switch (mRenderType) {
        case 1:
            if (!StepCell(mCelColumn, mCelRow, mCelDirection, columns, rows)) {
                mRunning = false;
                SyncTickFlags();
                return;
            }
            break;
        case 2:
            if (!StepCell(mCelColumn, mCelRow, mCelDirection, columns, rows)) {
                if (mCelDirection > 0) {
                    mCelRow = 1;
                    mCelColumn = 1;
                } else {
                    mCelRow = rows;
                    mCelColumn = columns;
                }
            }
            break;
        case 3:
            if (!StepCell(mCelColumn, mCelRow, mCelDirection, columns, rows)) {
                mCelDirection = -mCelDirection;
                // Steps at once after turning, so the end cel is not held twice: three cels run 1,
                // 2, 3, 2, 1, 2.
                StepCell(mCelColumn, mCelRow, mCelDirection, columns, rows);
            }
            break;
        default:
            return;
    }
    // Rearms the timer for the next step; a type 1 run that has ended returns before this.
    const sTickState::TimerRef cel = MutableTick().Cel();
    cel.remaining = cel.duration;
}

void sObjSprite::CollectOpaquePixels() {
    if (mImage == nullptr)
        return;
    const std::uint32_t* pixels = mImage->GetPixels();
    if (pixels == nullptr)
        return;
    const auto count = static_cast<std::size_t>(mImage->GetWidth()) * static_cast<std::size_t>(mImage->GetHeight());
    // Runs from the last pixel to the first, so the indices are added in descending order. Any
    // non-zero top byte counts, however faint the pixel.
    for (std::size_t i = count; i-- > 0;) {
        if ((pixels[i] >> 24) != 0)
            mOpaquePixels.push_back(static_cast<std::uint32_t>(i));
    }
}

// Splits a row-by-row pixel index into column and row: at width 32, index 70 is column 6, row 2.
// The result is offset from the first corner at one unit a pixel, ignoring any scaling of the
// quad. Without an image it returns that corner, which also avoids dividing by zero.
Orvel::FloatPoint sObjSprite::PixelToPoint(std::int32_t index) const {
    const std::int32_t width = mImage != nullptr ? mImage->GetWidth() : 0;
    if (width <= 0)
        return mQuad.corners[0];
    return {mQuad.corners[0].x + static_cast<float>(index % width),
            mQuad.corners[0].y + static_cast<float>(index / width)};
}
