/*
 * Turns drawing calls into operations on mDestImage, using the translation, clip rectangle, colour
 * and draw mode held in the GraphicsState base. Whole-pixel image draws cut the destination to the
 * clip here and move the source by the same amount; stretched, float, rotated and matrix draws
 * hand mClipRect on to the image instead. Transform, cel and box draws work out a position and a
 * source rectangle and end in those simpler draws. The clip is kept in destination pixels, so a
 * later Translate does not move it. Since the state sits in the base, pushing, popping and copying
 * are plain copies of that base part.
 */
#include "engine/graphics/Graphics.h"

#include "engine/common/LazyTransform.h"
#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Image.h"

#include <array>
#include <span>

namespace Orvel {

namespace {

// Positions from data (particles, scenes) can be huge or NaN; a float outside int's range is undefined to
// convert, so whole-pixel draws take it clamped well inside the range (room for the width added to it).
std::int32_t ToPixel(float value) {
    // A power of two, which a float holds exactly, so the comparisons below are not blurred by
    // rounding.
    constexpr float kLimit = 1 << 29;
    // NaN fails every comparison, so the negated test catches it together with very low values;
    // value != value then tells the two apart, giving 0 for NaN and the lower limit otherwise.
    if (!(value > -kLimit)) {
        return value != value ? 0 : -(1 << 29);
    }
    return value < kLimit ? static_cast<std::int32_t>(value) : (1 << 29);
}

} // namespace

Graphics::Graphics(Image* image) {
    // Has to come before ClearClipRect, which reads the destination's size to set the starting
    // clip.
    mDestImage = image != nullptr ? image : &gDummyImage;
    ClearClipRect();
}

// Copies the base only. The copy draws into the same image, but its clip, translation and colour
// can change without touching the original, which DrawImageBoxRegion relies on.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

std::unique_ptr<Graphics> Graphics::CreateCopy() const {
    return std::make_unique<Graphics>(*this);
}

void Graphics::PushState() {
    // The cast slices off the stack itself, so an entry holds the plain state and no nested stack.
    mStateStack.push_back(static_cast<const GraphicsState&>(*this));
}

void Graphics::PopState() {
    if (mStateStack.empty()) {
        return;
    }
    // Assigns the base part only and leaves mStateStack alone, so the entry can be dropped
    // afterwards. The clip limit is part of that state: a LimitClip made after the push is undone
    // too.
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

void Graphics::SetColorARGB(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Color takes alpha last, while this method takes it first.
    mColor = Color(red, green, blue, alpha);
}

void Graphics::ClearClipRect() {
    // Starts at (0, 0) of the destination, so the current translation plays no part.
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
    if (mClipLimited)
        mClipRect = mClipRect.Intersection(mClipLimit);
}

void Graphics::LimitClip(const Rect& area) {
    // The flag must still hold its old value here: a first limit is taken as it is, and later ones
    // can only narrow it. Setting the flag first would intersect the first area with a limit
    // nobody had set.
    mClipLimit = mClipLimited ? mClipLimit.Intersection(area) : area;
    mClipLimited = true;
    // Cuts the current clip as well, so the limit holds at once and not just after the next
    // ClearClipRect.
    mClipRect = mClipRect.Intersection(mClipLimit);
}

void Graphics::SetClipRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // The position is translated, the size is not. With a clip of (0, 0, 100, 100) and a
    // translation of 10 both ways, SetClipRect(5, 5, 200, 20) gives (15, 15, 85, 20). To widen the
    // clip again, use ClearClipRect or a PushState and PopState pair.
    mClipRect = mClipRect.Intersection(Rect(PlaceX(x), PlaceY(y), width, height));
}

void Graphics::Translate(std::int32_t dx, std::int32_t dy) {
    // Offsets add up, so a caller goes back by translating the opposite way or by popping a state
    // pushed before.
    mTransX += static_cast<float>(dx);
    mTransY += static_cast<float>(dy);
}

const Color& Graphics::ImageColor() const {
    return mColorizeImages ? mColor : gWhiteColor;
}

void Graphics::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // Zero alpha draws nothing, whatever the draw mode.
    if (mColor.mAlpha == 0) {
        return;
    }
    const Rect area = Rect(PlaceX(x), PlaceY(y), width, height).Intersection(mClipRect);
    mDestImage->FillRect(area, mColor, mDrawMode);
}

void Graphics::DrawRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (mColor.mAlpha == 0) {
        return;
    }
    const Rect outline(PlaceX(x), PlaceY(y), width + 1, height + 1);
    const Rect inside = outline.Intersection(mClipRect);
    // If the clip removed nothing, one outline call does the job. It takes width and height
    // without the extra pixel that was added for the clip test.
    if (inside.mX == outline.mX && inside.mY == outline.mY && inside.mWidth == outline.mWidth &&
        inside.mHeight == outline.mHeight) {
        mDestImage->DrawRectOutline(Rect(outline.mX, outline.mY, width, height), mColor, mDrawMode);
        return;
    }
    // A cut outline is drawn as four strips, clipped one by one. They take the untranslated x and
    // y, because FillRect adds the translation itself.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    // The sides leave out the top and bottom rows, so a translucent colour is not blended twice at
    // the corners. With a height of 10 the rows are y and y + 10, and the sides run from y + 1 to
    // y + 9.
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawImage(Image* image, std::int32_t x, std::int32_t y) {
    const std::int32_t px = PlaceX(x);
    const std::int32_t py = PlaceY(y);
    const Rect dest = Rect(px, py, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    if (dest.mWidth < 1 || dest.mHeight < 1) {
        return;
    }
    // The source starts where the clip cut: an image placed at px -5 with the clip's left edge at
    // 0 is drawn at 0 from its column 5.
    mDestImage->DrawImage(image, dest.mX, dest.mY, Rect(dest.mX - px, dest.mY - py, dest.mWidth, dest.mHeight),
                          ImageColor(), mDrawMode);
}

namespace {

// A region draw reads only inside its source; one left of or above the image would read
// before its pixels.
bool SourceInsideImage(const Image& image, const Rect& source) {
    // The right and bottom edges are exclusive: a source at column 90 with width 10 still fits an
    // image 100 wide.
    return source.mX >= 0 && source.mY >= 0 && source.mX + source.mWidth <= image.GetWidth() &&
           source.mY + source.mHeight <= image.GetHeight();
}

} // namespace

void Graphics::DrawImageRegion(Image* image, std::int32_t x, std::int32_t y, const Rect& source) {
    if (!SourceInsideImage(*image, source)) {
        return;
    }
    const std::int32_t px = PlaceX(x);
    const std::int32_t py = PlaceY(y);
    const Rect dest = Rect(px, py, source.mWidth, source.mHeight).Intersection(mClipRect);
    if (dest.mWidth < 1 || dest.mHeight < 1) {
        return;
    }
    // The cut is added to the source's own corner. With source.mX 20, px 3 and the clip's left
    // edge at 10, drawing starts at 10 and reads from column 27.
    mDestImage->DrawImage(image, dest.mX, dest.mY,
                          Rect(source.mX + dest.mX - px, source.mY + dest.mY - py, dest.mWidth, dest.mHeight),
                          ImageColor(), mDrawMode);
}

void Graphics::DrawImagePieces(Image* image, const std::span<const ImagePiece> pieces) {
    // Each piece placed and cut as DrawImageRegion does; the pieces left go in one draw for
    // every block of them (a block on the stack: a string's draw allocates nothing).
    constexpr std::size_t kBlock = 64;
    std::array<ImagePiece, kBlock> placed;
    // Number of filled entries; what lies beyond it in the array is unset or left from an earlier
    // block.
    std::size_t used = 0;
    const std::int32_t clipRight = mClipRect.mX + mClipRect.mWidth;
    const std::int32_t clipBottom = mClipRect.mY + mClipRect.mHeight;
    const std::int32_t imageWidth = image->GetWidth();
    const std::int32_t imageHeight = image->GetHeight();
    for (const ImagePiece& piece : pieces) {
        const Rect& source = piece.mSource;
        // The same test as SourceInsideImage, on sizes read once before the loop. A piece that
        // fails is skipped and the others are still drawn.
        if (source.mX < 0 || source.mY < 0 || source.mX + source.mWidth > imageWidth ||
            source.mY + source.mHeight > imageHeight) {
            continue;
        }
        const std::int32_t px = PlaceX(piece.mX);
        const std::int32_t py = PlaceY(piece.mY);
        // Most glyphs lie wholly inside the clip and need no cut.
        if (px >= mClipRect.mX && py >= mClipRect.mY && px + source.mWidth <= clipRight &&
            py + source.mHeight <= clipBottom) {
            // An empty piece can pass the inside test, so it is dropped here; the other branch
            // drops it by the size of its intersection.
            if (source.mWidth <= 0 || source.mHeight <= 0) {
                continue;
            }
            placed[used++] = {px, py, source, piece.mInk};
        } else {
            const Rect dest = Rect(px, py, source.mWidth, source.mHeight).Intersection(mClipRect);
            if (dest.mWidth < 1 || dest.mHeight < 1) {
                continue;
            }
            // Ink spans count from the piece's left edge: they hold for rows cut off above or
            // below, not for a piece cut at the side.
            const InkSpan* const ink =
                piece.mInk != nullptr && dest.mWidth == source.mWidth ? piece.mInk + (dest.mY - py) : nullptr;
            // A piece 10 rows high placed 3 rows above the clip keeps 7 rows: its source starts 3
            // rows lower and its ink pointer moves on by 3 spans.
            placed[used++] = {dest.mX, dest.mY,
                              Rect(source.mX + dest.mX - px, source.mY + dest.mY - py, dest.mWidth, dest.mHeight), ink};
        }
        // Emptying the block as soon as it is full keeps the index inside the array and the pieces
        // in their given order. 130 pieces go out as 64, 64 and 2.
        if (used == kBlock) {
            mDestImage->DrawImagePieces(image, std::span(placed.data(), used), ImageColor(), mDrawMode);
            used = 0;
        }
    }
    // Sends the last, partly filled block; when the count is an exact multiple of the block size
    // nothing is left to send.
    if (used > 0) {
        mDestImage->DrawImagePieces(image, std::span(placed.data(), used), ImageColor(), mDrawMode);
    }
}

void Graphics::DrawImageMirror(Image* image, std::int32_t x, std::int32_t y, bool mirror) {
    DrawImageMirrorRegion(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()), mirror);
}

void Graphics::DrawImageMirrorRegion(Image* image, std::int32_t x, std::int32_t y, const Rect& source, bool mirror) {
    if (!mirror) {
        DrawImageRegion(image, x, y, source);
        return;
    }
    if (!SourceInsideImage(*image, source)) {
        return;
    }
    const std::int32_t px = PlaceX(x);
    const std::int32_t py = PlaceY(y);
    // For a source 10 wide at column 20 with px 0 and the clip ending at 7, dest is 7 wide and the
    // source starts at 20 + 3 = 23. If px is -4 and the clip starts at 0, dest is 6 wide and the
    // source starts at 20 + 4 - 4 = 20, since the left cut takes the source's right columns.
    const Rect dest = Rect(px, py, source.mWidth, source.mHeight).Intersection(mClipRect);
    if (dest.mWidth < 1 || dest.mHeight < 1) {
        return;
    }
    // Flipped: a cut on the right of the destination removes source columns on the left.
    mDestImage->DrawImageMirrored(image, dest.mX, dest.mY,
                                  Rect(source.mX + (source.mWidth - dest.mWidth) - (dest.mX - px),
                                       source.mY + dest.mY - py, dest.mWidth, dest.mHeight),
                                  ImageColor(), mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) {
    // The full destination goes on together with the clip, because cutting it here would change
    // the scale.
    mDestImage->DrawImageStretched(image, Rect(PlaceX(x), PlaceY(y), width, height),
                                   Rect(0, 0, image->GetWidth(), image->GetHeight()), mClipRect, ImageColor(),
                                   mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedRegion(Image* image, const Rect& dest, const Rect& source) {
    mDestImage->DrawImageStretched(image, Rect(PlaceX(dest.mX), PlaceY(dest.mY), dest.mWidth, dest.mHeight), source,
                                   mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMirrorStretched(Image* image, const Rect& dest, const Rect& source, bool mirror) {
    if (!mirror) {
        DrawImageStretchedRegion(image, dest, source);
        return;
    }
    mDestImage->DrawImageStretchedMirrored(image, Rect(PlaceX(dest.mX), PlaceY(dest.mY), dest.mWidth, dest.mHeight),
                                           source, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
    DrawImageRegionF(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageRegionF(Image* image, float x, float y, const Rect& source) {
    // The translation is added without truncating or rounding, so the image receives the fraction
    // of the position.
    mDestImage->DrawImageAtFloat(image, x + mTransX, y + mTransY, source, mClipRect, ImageColor(), mDrawMode);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* source) {
    // Stands in when no source is given, so the centre then counts from the image's top left
    // corner.
    const Rect whole(0, 0, image->GetWidth(), image->GetHeight());
    mDestImage->DrawImageRotated(image, x + mTransX, y + mTransY, source != nullptr ? *source : whole, mClipRect,
                                 ImageColor(), mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageRotated(Image* image, std::int32_t x, std::int32_t y, double angle, std::int32_t centerX,
                                std::int32_t centerY, const Rect* source) {
    // The translation is still added as a float further on, so a fractional one is kept here,
    // unlike in draws that go through PlaceX and PlaceY.
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                      static_cast<float>(centerY), source);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3x3& matrix, float x, float y) {
    DrawImageMatrixRegion(image, matrix, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y);
}

void Graphics::DrawImageMatrixRegion(Image* image, const Matrix3x3& matrix, const Rect& source, float x, float y) {
    // The translation moves the point (x, y) and leaves the caller's matrix unchanged.
    mDestImage->DrawImageTransformed(image, x + mTransX, y + mTransY, matrix, mClipRect, ImageColor(), mDrawMode,
                                     source, mLinearBlend);
}

void Graphics::DrawTrianglesTex(Image* image, const RasterVertex* vertices, std::int32_t triangleCount) {
    // The translation travels as its own arguments, so the caller's vertices stay as they are.
    mDestImage->DrawTexturedTriangles(image, vertices, triangleCount, mClipRect, ImageColor(), mDrawMode, mTransX,
                                      mTransY, mLinearBlend);
}

void Graphics::DrawImageTransform(Image* image, const LazyTransform& transform, float x, float y) {
    // The four transform draws differ only in the source they pass and in the subPixel flag.
    DrawImageTransformCore(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const LazyTransform& transform, float x, float y) {
    DrawImageTransformCore(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, true);
}

void Graphics::DrawImageTransformRegion(Image* image, const LazyTransform& transform, const Rect& source, float x,
                                        float y) {
    DrawImageTransformCore(image, transform, source, x, y, false);
}

void Graphics::DrawImageTransformRegionF(Image* image, const LazyTransform& transform, const Rect& source, float x,
                                         float y) {
    DrawImageTransformCore(image, transform, source, x, y, true);
}

void Graphics::DrawImageTransformCore(Image* image, const LazyTransform& transform, const Rect& source, float x,
                                      float y, bool subPixel) {
    // (x, y) is the centre, so half the size leads back to the top left corner. Dividing as float
    // keeps the half pixel of odd sizes: a width of 5 gives 2.5.
    const float hw = static_cast<float>(source.mWidth) / 2;
    const float hh = static_cast<float>(source.mHeight) / 2;
    const float t1x = transform.Translate1X();
    const float t1y = transform.Translate1Y();
    const float t2x = transform.Translate2X();
    const float t2y = transform.Translate2Y();
    // The tests run from the most general case to the simplest, each branch returning, so the
    // later ones may assume there is no rotation and then no scale. A sub-pixel draw on the
    // hardware path takes the matrix whatever the transform holds.
    if (transform.IsGeneral() || (subPixel && mDestImage->UsesHardwarePath())) {
        // The matrix is composed on a local copy, as the caller's transform is const.
        LazyTransform composed = transform;
        DrawImageMatrixRegion(image, composed.ComposedMatrix(), source, x, y);
        return;
    }
    if (transform.HasRotation()) {
        // The pivot, counted from the source's top left corner. For a source 40 wide with t1x 10,
        // cx is 20 - 10 = 10, and taking cx off the position below puts the pivot at x + t2x, plus
        // the half pixel.
        const float cx = hw - t1x;
        const float cy = hh - t1y;
        const float px = x + t2x - cx + 0.5f;
        const float py = y + t2y - cy + 0.5f;
        if (subPixel) {
            DrawImageRotatedF(image, px, py, transform.Rotation(), cx, cy, &source);
        } else {
            // The added 0.5 makes truncation round positive positions to the nearest pixel; the
            // centre has no such addition, so 2.5 becomes 2.
            DrawImageRotated(image, ToPixel(px), ToPixel(py), transform.Rotation(), ToPixel(cx), ToPixel(cy), &source);
        }
        return;
    }
    // Scaled and flipped draws land on whole pixels even when subPixel is set.
    if (transform.HasScale()) {
        const float sx = transform.ScaleX();
        const float sy = transform.ScaleY();
        // Both values are exact in float, so equality is a fair test. A flip that keeps the size
        // needs no stretching and goes to the mirror draw.
        if (sx == -1.0f && sy == 1.0f) {
            DrawImageMirrorRegion(image, ToPixel(x + t1x + t2x - hw + 0.5f), ToPixel(y + t1y + t2y - hh + 0.5f), source,
                                  true);
            return;
        }
        // Half the scaled size: a source 40 wide at scale 1.5 gives 30, so the destination starts
        // 30 left of the centre and is 60 wide.
        const float w = hw * sx;
        const float h = hh * sy;
        DrawImageMirrorStretched(image,
                                 Rect(ToPixel(x + t2x - w), ToPixel(y + t2y - h), ToPixel(2 * w), ToPixel(2 * h)),
                                 source, sx == -1.0f);
        return;
    }
    // With x 100, no offsets and a source 40 wide this is 80.5: the whole-pixel draw lands at 80,
    // the float draw gets 80.5.
    const float px = x + t1x + t2x - hw + 0.5f;
    const float py = y + t1y + t2y - hh + 0.5f;
    if (subPixel) {
        DrawImageRegionF(image, px, py, source);
    } else {
        DrawImageRegion(image, ToPixel(px), ToPixel(py), source);
    }
}

bool Graphics::CelInGrid(const Image* image, std::int32_t column, std::int32_t row) const {
    // Columns and rows count from 0 here. The cel draws ask this first and draw nothing for a cel
    // outside the grid.
    return column >= 0 && column < image->mCelColumns && row >= 0 && row < image->mCelRows;
}

void Graphics::DrawImageCel(Image* image, std::int32_t x, std::int32_t y, std::int32_t cel) {
    // Cels are numbered row by row: with 4 columns, cel 6 is column 2 of row 1. The image must
    // have at least one column, as the number is divided by it. A negative number gives a negative
    // column or row, which the grid test refuses.
    DrawImageCelRC(image, x, y, cel % image->mCelColumns, cel / image->mCelColumns);
}

void Graphics::DrawImageCelRC(Image* image, std::int32_t x, std::int32_t y, std::int32_t column, std::int32_t row) {
    if (!CelInGrid(image, column, row)) {
        return;
    }
    DrawImageRegion(image, x, y, image->GetCelRect(column, row));
}

void Graphics::DrawImageCelTransform(Image* image, float x, float y, std::int32_t column, std::int32_t row,
                                     const LazyTransform& transform) {
    if (!CelInGrid(image, column, row)) {
        return;
    }
    // (x, y) is the cel's centre, and the sub-pixel variant is used, so an unscaled cel keeps its
    // fraction.
    DrawImageTransformCore(image, transform, image->GetCelRect(column, row), x, y, true);
}

void Graphics::DrawImageCelRotated(Image* image, float x, float y, std::int32_t column, std::int32_t row, double angle,
                                   std::int32_t centerX, std::int32_t centerY) {
    if (!CelInGrid(image, column, row)) {
        return;
    }
    // Kept in a local because its address is passed on as the source. Here (x, y) is the cel's top
    // left corner before rotation, and the centre counts from that corner.
    const Rect cel = image->GetCelRect(column, row);
    DrawImageRotatedF(image, x, y, angle, static_cast<float>(centerX), static_cast<float>(centerY), &cel);
}

void Graphics::DrawImageCelF(Image* image, float x, float y, std::int32_t column, std::int32_t row, bool mirror) {
    if (!CelInGrid(image, column, row)) {
        return;
    }
    const Rect cel = image->GetCelRect(column, row);
    if (mirror) {
        // The mirror draw takes whole pixels, so an x of 10.7 becomes 10; the unmirrored draw
        // below keeps the fraction.
        DrawImageMirrorRegion(image, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), cel, true);
    } else {
        DrawImageRegionF(image, x, y, cel);
    }
}

void Graphics::DrawImageBox(const Rect& dest, Image* image) {
    DrawImageBoxRegion(Rect(0, 0, image->GetWidth(), image->GetHeight()), dest, image);
}

void Graphics::DrawImageBoxRegion(const Rect& source, const Rect& dest, Image* image) {
    // Also keeps mw and mh at 1 or more, which the divisions further down need.
    if (source.mWidth <= 0 || source.mHeight <= 0) {
        return;
    }
    const std::int32_t cw = source.mWidth / 3;
    const std::int32_t ch = source.mHeight / 3;
    // The middle takes what the division by 3 leaves over, so the parts add up to the source: 10
    // splits into 3, 4 and 3, and a width of 2 into 0, 2 and 0.
    const std::int32_t mw = source.mWidth - 2 * cw;
    const std::int32_t mh = source.mHeight - 2 * ch;
    const std::int32_t right = dest.mX + dest.mWidth - cw;
    const std::int32_t bottom = dest.mY + dest.mHeight - ch;
    const std::int32_t sourceRight = source.mX + cw + mw;
    const std::int32_t sourceBottom = source.mY + ch + mh;

    DrawImageRegion(image, dest.mX, dest.mY, Rect(source.mX, source.mY, cw, ch));
    DrawImageRegion(image, right, dest.mY, Rect(sourceRight, source.mY, cw, ch));
    DrawImageRegion(image, dest.mX, bottom, Rect(source.mX, sourceBottom, cw, ch));
    DrawImageRegion(image, right, bottom, Rect(sourceRight, sourceBottom, cw, ch));

    // Rounds up the tiles needed between the corners. With cw 3 and mw 4, a box 50 wide has 44 to
    // fill and takes 11 tiles; one 51 wide has 45 and takes 12, the last cut by the clip. A box
    // with no room between its corners gets none.
    const std::int32_t columns = (dest.mWidth + mw - 2 * cw - 1) / mw;
    const std::int32_t rows = (dest.mHeight + mh - 2 * ch - 1) / mh;

    // SetClipRect can only shrink a clip, so the narrowing happens on a copy and this object needs
    // no restoring. The copy has the same translation, so box coordinates are passed to it as they
    // are.
    Graphics edges(*this);
    edges.SetClipRect(dest.mX + cw, dest.mY, dest.mWidth - 2 * cw, dest.mHeight);
    for (std::int32_t j = 0; j < columns; ++j) {
        const std::int32_t tx = dest.mX + cw + j * mw;
        edges.DrawImageRegion(image, tx, dest.mY, Rect(source.mX + cw, source.mY, mw, ch));
        edges.DrawImageRegion(image, tx, bottom, Rect(source.mX + cw, sourceBottom, mw, ch));
    }

    // Copied from this object and not from edges, whose clip already shuts out the left and right
    // columns.
    Graphics sides(*this);
    sides.SetClipRect(dest.mX, dest.mY + ch, dest.mWidth, dest.mHeight - 2 * ch);
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::int32_t ty = dest.mY + ch + i * mh;
        sides.DrawImageRegion(image, dest.mX, ty, Rect(source.mX, source.mY + ch, cw, mh));
        sides.DrawImageRegion(image, right, ty, Rect(sourceRight, source.mY + ch, cw, mh));
    }

    Graphics centre(*this);
    // Cuts the last column and row of tiles at the frame's inner edge, so a translucent centre is
    // not blended over the border.
    centre.SetClipRect(dest.mX + cw, dest.mY + ch, dest.mWidth - 2 * cw, dest.mHeight - 2 * ch);
    for (std::int32_t j = 0; j < columns; ++j) {
        for (std::int32_t i = 0; i < rows; ++i) {
            centre.DrawImageRegion(image, dest.mX + cw + j * mw, dest.mY + ch + i * mh,
                                   Rect(source.mX + cw, source.mY + ch, mw, mh));
        }
    }
}

} // namespace Orvel
