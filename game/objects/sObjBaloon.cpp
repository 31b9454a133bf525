/*
 * Builds a picture frame around an upright text box and writes wrapped text inside it. The box in
 * mQuad is the source of the geometry: LayoutFrame derives the frame pieces from it and moves the
 * arrow along, and Draw paints what was laid out, working from mSavedQuad instead while an
 * animation plays. Init must have found a font and recorded the base width before a text can be
 * sized. Texts arrive through SayText, which normally parks them until Update finds no animation
 * running and hands them to ShowText.
 */
#include "game/objects/sObjBaloon.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "game/objects/ObjectMath.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Orvel::FloatPoint;
using Orvel::FloatQuad;

FloatPoint Offset(const FloatPoint& p, float dx, float dy) {
    return {p.x + dx, p.y + dy};
}

// An upright rectangle from its top-left to its bottom-right corner.
FloatQuad Upright(const FloatPoint& topLeft, const FloatPoint& bottomRight) {
    // Corners run top-left, top-right, bottom-right, bottom-left. Corners 0 and 2 are therefore
    // opposite, which the centre and width calculations in this file rely on.
    return FloatQuad{{{topLeft, {bottomRight.x, topLeft.y}, bottomRight, {topLeft.x, bottomRight.y}}}};
}

// Takes the corners in the order given, so a caller can mirror a piece by starting from its right
// or bottom side.
FloatQuad Corners(const FloatPoint& c1, const FloatPoint& c2, const FloatPoint& c3, const FloatPoint& c4) {
    return FloatQuad{{{c1, c2, c3, c4}}};
}

float ImageWidth(const Orvel::MemoryImage* image) {
    return static_cast<float>(image->GetWidth());
}

float ImageHeight(const Orvel::MemoryImage* image) {
    return static_cast<float>(image->GetHeight());
}

struct ImageKey {
    const char* key;
    sObjBaloon::Part part;
};

// Each Part has one entry here. A part without an entry could not be set from the properties, and
// its image would stay null.
constexpr ImageKey kImageKeys[] = {
    {"_keyImgLU", sObjBaloon::kLeftUp},         {"_keyImgRU", sObjBaloon::kRightUp},
    {"_keyImgRD", sObjBaloon::kRightDown},      {"_keyImgLD", sObjBaloon::kLeftDown},
    {"_keyImgHR", sObjBaloon::kHorizontalEdge}, {"_keyImgVR", sObjBaloon::kVerticalEdge},
    {"_keyImgArr", sObjBaloon::kArrow},         {"_keyImgFon", sObjBaloon::kBackground},
};

} // namespace

void sObjBaloon::ReadImage(Part part, const std::string& key) {
    // A later key replaces the image: the earlier one is given back by its own key.
    if (mImages[part] != nullptr)
        ReleaseResource(mImageKeys[part]);
    // The key is kept beside the pointer because resources are given back by key, not by pointer.
    mImageKeys[part] = key;
    mImages[part] = GetResource(key);
    // Only the size matters here, since PlaceArrow later moves the quad to its final position by
    // its centre.
    if (part == kArrow && mImages[part] != nullptr)
        mArrowQuad = Upright(mArrowQuad.corners[0],
                             Offset(mArrowQuad.corners[0], ImageWidth(mImages[part]), ImageHeight(mImages[part])));
}

void sObjBaloon::Init() {
    for (const sProperty& property : mProperties) {
        const std::string& key = property.key;
        const std::string& value = property.value;
        bool isImage = false;
        for (const ImageKey& image : kImageKeys) {
            if (key == image.key) {
                ReadImage(image.part, value);
                isImage = true;
            }
        }
        if (isImage || ReadColourProperty(property))
            continue;
        if (key == "_sFont") {
            mFontName = value;
        } else if (key == "_iAlign") {
            mJustification = Orvel::TextToInt(value);
        } else if (key == "_iLineSpacing") {
            mLineSpacing = Orvel::TextToInt(value);
        } else if (key == "_fXPointArr") {
            mArrowOffset.x = Orvel::TextToFloat(value);
        } else if (key == "_fYPointArr") {
            mArrowOffset.y = Orvel::TextToFloat(value);
        } else if (key == "_fAngleArrow") {
            // The property is in whole degrees: 90 becomes about 1.571 radians.
            mArrowAngle = static_cast<float>(Orvel::TextToInt(value)) * std::numbers::pi_v<float> / 180.0f;
        } else if (key == "_iDeltaFrom") {
            mArrowAnchor = Orvel::TextToInt(value);
        }
    }
    // Taken from the layout's own quad. ShowText reuses this width for each text, so only the
    // height changes from one text to the next.
    mBaseWidth = mQuad.corners[2].x - mQuad.corners[0].x;
    if (!Orvel::FindObjectFont(mFontName, mFont))
        return;
    // The turn is applied once, before the first layout. PlaceArrow only shifts the corners
    // afterwards, so the angle survives each later layout; calling TurnArrow again would add the
    // angle a second time.
    if (mImages[kArrow] != nullptr)
        TurnArrow();
    LayoutFrame(mQuad);
    sObj::Init();
    ShowFirstKey("appear");
}

void sObjBaloon::TurnArrow() {
    // Computed before the loop, because the loop overwrites the corners it is derived from.
    const FloatPoint centre{(mArrowQuad.corners[0].x + mArrowQuad.corners[2].x) * 0.5f,
                            (mArrowQuad.corners[0].y + mArrowQuad.corners[2].y) * 0.5f};
    AffineMatrix2D rotation;
    rotation.SetIdentity();
    rotation.SetRotation(mArrowAngle);
    for (FloatPoint& corner : mArrowQuad.corners) {
        // The matrix turns around the origin, so each corner is made relative to the centre and
        // moved back afterwards. An arrow 40 wide and 20 high turned by 90 degrees comes out 20
        // wide and 40 high around the same centre.
        const FloatPoint turned = rotation.TransformPoint({corner.x - centre.x, corner.y - centre.y});
        corner = {turned.x + centre.x, turned.y + centre.y};
    }
}

void sObjBaloon::FitToImage() {
    auto& c = mQuad.corners;
    c[1] = Offset(c[0], 200.0f, 0.0f);
    c[2] = Offset(c[0], 200.0f, 32.0f);
    c[3] = Offset(c[0], 0.0f, 32.0f);
}

void sObjBaloon::ReleaseImages() {
    for (std::size_t part = 0; part < kPartCount; ++part) {
        if (mImages[part] != nullptr)
            ReleaseResource(mImageKeys[part]);
        // The null pointer marks the part as given back, so a second call, or a later ReadImage,
        // does not release the same key twice.
        mImages[part] = nullptr;
    }
}

// The corner pieces lie outside the text box and touch it with their inner corner. With q[0] at
// (100, 100) and a 16 x 16 left-up image, that piece spans (84, 84) to (100, 100).
void sObjBaloon::LayoutFrame(const FloatQuad& quad) {
    const auto& q = quad.corners;
    auto& p = mPieces;
    if (const auto* image = mImages[kLeftUp])
        p[kCornerLeftUp] = Upright(Offset(q[0], -ImageWidth(image), -ImageHeight(image)), q[0]);
    if (const auto* image = mImages[kRightUp])
        p[kCornerRightUp] = Upright(Offset(q[1], 0.0f, -ImageHeight(image)), Offset(q[1], ImageWidth(image), 0.0f));
    if (const auto* image = mImages[kRightDown])
        p[kCornerRightDown] = Upright(q[2], Offset(q[2], ImageWidth(image), ImageHeight(image)));
    if (const auto* image = mImages[kLeftDown])
        p[kCornerLeftDown] = Upright(Offset(q[3], -ImageWidth(image), 0.0f), Offset(q[3], 0.0f, ImageHeight(image)));
    // Edges and bands are spanned between the corner pieces, so the corners have to be laid out
    // first.
    const auto& lu = p[kCornerLeftUp].corners;
    const auto& ru = p[kCornerRightUp].corners;
    const auto& rd = p[kCornerRightDown].corners;
    const auto& ld = p[kCornerLeftDown].corners;
    // The edge image's left (or top) side lies outside on both strips of a pair.
    if (const auto* image = mImages[kVerticalEdge]) {
        const float w = ImageWidth(image);
        p[kEdgeLeft] = Corners(lu[3], Offset(lu[3], w, 0.0f), Offset(ld[0], w, 0.0f), ld[0]);
        p[kEdgeRight] = Corners(ru[2], Offset(ru[2], -w, 0.0f), Offset(rd[1], -w, 0.0f), rd[1]);
    }
    if (const auto* image = mImages[kHorizontalEdge]) {
        const float h = ImageHeight(image);
        p[kEdgeTop] = Corners(lu[1], ru[0], Offset(ru[0], 0.0f, h), Offset(lu[1], 0.0f, h));
        p[kEdgeBottom] = Corners(ld[2], rd[3], Offset(rd[3], 0.0f, -h), Offset(ld[2], 0.0f, -h));
    }
    // The bands fill the space between the text box and the frame's outer line with background.
    // For a 200 x 32 box with 16 x 16 corners, the top band is 200 x 16 and the left one 16 x 32.
    p[kBandTop] = Corners(lu[1], ru[0], ru[3], lu[2]);
    p[kBandBottom] = Corners(ld[1], rd[0], rd[3], ld[2]);
    p[kBandLeft] = Corners(lu[3], lu[2], ld[1], ld[0]);
    p[kBandRight] = Corners(ru[3], ru[2], rd[1], rd[0]);
    if (mImages[kArrow] != nullptr)
        PlaceArrow();
    UpdateCenter();
}

void sObjBaloon::PlaceArrow() {
    const auto& p = mPieces;
    // The anchor is the outermost point of the chosen corner piece, not the corner of the text
    // box.
    const FloatPoint anchor = mArrowAnchor == 0   ? p[kCornerLeftUp].corners[0]
                              : mArrowAnchor == 1 ? p[kCornerRightUp].corners[1]
                              : mArrowAnchor == 2 ? p[kCornerRightDown].corners[2]
                                                  : p[kCornerLeftDown].corners[3];
    const auto& a = mArrowQuad.corners;
    const FloatPoint centre{(a[0].x + a[2].x) * 0.5f, (a[0].y + a[2].y) * 0.5f};
    // The shift is the distance still missing, so repeating the call for an unchanged frame moves
    // nothing. With the anchor at (84, 84) and an offset of (30, -5), the arrow's centre lands on
    // (114, 79).
    const float dx = anchor.x + mArrowOffset.x - centre.x;
    const float dy = anchor.y + mArrowOffset.y - centre.y;
    for (FloatPoint& corner : mArrowQuad.corners)
        corner = Offset(corner, dx, dy);
}

void sObjBaloon::ShowText(const FloatPoint& /*point*/, const std::u16string& text) {
    mText = text;
    if (mFont == nullptr || text.empty())
        return;
    // A balloon of no width holds one line rather than an endless number.
    const float widths = mBaseWidth > 0.0f ? static_cast<float>(mFont->GetStringWidth(text)) / mBaseWidth : 1.0f;
    // Part of a line counts as a whole one: a text 450 wide on a base width of 200 gives 2.25, so
    // 3 lines. The cap keeps the value within what the integer cast can hold.
    const auto lines = static_cast<std::int32_t>(std::ceil(std::min(widths, 1.0e6f)));
    // The first line takes the font height and each further one the line spacing: 3 lines with
    // height 20 and spacing 24 give 68.
    const float height = static_cast<float>(mFont->GetHeight() + (lines - 1) * mLineSpacing);
    mQuad = Upright(mQuad.corners[0], Offset(mQuad.corners[0], mBaseWidth, height));
    LayoutFrame(mQuad);
    FinishAnimation();
    PlayAnimation("appear");
    mShown = true;
}

void sObjBaloon::SayText(const FloatPoint& point, const std::u16string& text) {
    // A second text arriving while one still waits replaces it and does not wait itself: the
    // running animation and the new "appear" are both finished at once.
    if (mPending) {
        mPending = false;
        mQueuedText.clear();
        FinishAnimation();
        ShowText(point, text);
        FinishAnimation();
        return;
    }
    // Must come before the new text is queued, because HideText drops a waiting text.
    if (mShown)
        HideText();
    mQueuedPoint = point;
    mQueuedText = text;
    mPending = true;
}

void sObjBaloon::HideText() {
    if (mAlpha == 0)
        return;
    if (mPending) {
        mPending = false;
        mQueuedText.clear();
        // With the shown flag cleared, the check below finishes the "hide" animation at once
        // instead of letting it play.
        mShown = false;
    }
    FinishAnimation();
    PlayAnimation("hide");
    if (!mShown)
        FinishAnimation();
    mShown = false;
}

void sObjBaloon::Update(std::int32_t updateCounter) {
    sObj::Update(updateCounter);
    // mPending alone tells whether a text waits; mQueuedText keeps its old content after being
    // shown.
    if (mPending && !IsPlaying()) {
        mPending = false;
        ShowText(mQueuedPoint, mQueuedText);
    }
}

void sObjBaloon::Draw(Orvel::Graphics& graphics) {
    if (!mVisible || mFont == nullptr)
        return;
    const FloatQuad* quad = &mQuad;
    if (IsPlaying()) {
        ApplyCurrentFrame();
        quad = &mSavedQuad;
        // The pieces follow the animated box, so they are laid out again on each draw while the
        // animation plays.
        LayoutFrame(mSavedQuad);
    }
    SetDrawColour(graphics);
    const auto draw = [&graphics](Orvel::MemoryImage* image, const FloatQuad& piece) {
        if (image != nullptr)
            graphics.DrawImageCelQuad(image, piece, 1, 1);
    };
    // Later images cover earlier ones: the frame lies over the arrow where they overlap, the edge
    // strips over the bands, and the text over everything.
    draw(mImages[kArrow], mArrowQuad);
    draw(mImages[kBackground], *quad);
    for (const Piece band : {kBandTop, kBandBottom, kBandLeft, kBandRight})
        draw(mImages[kBackground], mPieces[band]);
    draw(mImages[kVerticalEdge], mPieces[kEdgeLeft]);
    draw(mImages[kVerticalEdge], mPieces[kEdgeRight]);
    draw(mImages[kHorizontalEdge], mPieces[kEdgeTop]);
    draw(mImages[kHorizontalEdge], mPieces[kEdgeBottom]);
    draw(mImages[kLeftUp], mPieces[kCornerLeftUp]);
    draw(mImages[kRightUp], mPieces[kCornerRightUp]);
    draw(mImages[kRightDown], mPieces[kCornerRightDown]);
    draw(mImages[kLeftDown], mPieces[kCornerLeftDown]);
    graphics.SetFont(mFont);
    if (mText.empty())
        return;
    const auto& c = quad->corners;
    const Orvel::Rect box(TruncateCoordinate(c[0].x), TruncateCoordinate(c[0].y), TruncateCoordinate(c[1].x - c[0].x),
                          TruncateCoordinate(c[3].y - c[0].y));
    graphics.WriteWordWrapped(box, mText, mLineSpacing, mJustification);
}
