/*
 * Aims, places and draws a tutorial arrow that swings back and forth around its position. Load or
 * SetPoints stores the position, the target, the bob vector and the kind; Draw and Bounds combine
 * these with the phase of the bob to get screen positions. Text arrows go through PlaceTextArrow
 * in both, so the drawn bubble and the reported area follow the same placement. SetPoints reads
 * mHasText, so a text must be set before the points for the direction to snap to an axis.
 */
#include "game/level/cTutorialArrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"
#include "game/level/cTutorialImages.h"
#include "game/objects/TextTable.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"

namespace Orvel {

namespace {

constexpr float kLength = 8.0f;
// The head and the bubble share this many pixels so that they join. KindOnScreen and PlaceKind
// must use the same value, or the room tested would differ from the room drawn in.
constexpr std::int32_t kOverlap = 5;
constexpr auto kScreenWidth = static_cast<float>(kGameScreenWidth);
constexpr auto kScreenHeight = static_cast<float>(kGameScreenHeight);

} // namespace

void cTutorialArrow::Load(std::string_view file, std::string_view section) {
    const std::int32_t x0 = ReadScreenCoordinate(file, section, "x0");
    const std::int32_t y0 = ReadScreenCoordinate(file, section, "y0");
    const std::int32_t x1 = ReadScreenCoordinate(file, section, "x1");
    const std::int32_t y1 = ReadScreenCoordinate(file, section, "y1");
    const std::int32_t click = ReadIniInt(file, section, "click");
    // A click of 0 means a plain arrow; 3 looks up "tutClick3". This is settled before SetPoints,
    // which picks the axis only for an arrow with text.
    mHasText = click != 0;
    mText = mHasText ? GetText("tutClick" + std::to_string(click)) : std::u16string();
    SetPoints(x0, y0, x1, y1);
}

void cTutorialArrow::SetPoints(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
    mX = fromX;
    mY = fromY;
    mToX = toX;
    mToY = toY;
    // Converted before subtracting, so that far apart integers cannot overflow.
    mDx = static_cast<float>(toX) - static_cast<float>(fromX);
    mDy = static_cast<float>(toY) - static_cast<float>(fromY);
    // A target straight to the right gives pi, one straight to the left gives 0.
    mAngle = std::numbers::pi_v<float> - std::atan2(mDy, mDx);
    const float length = std::sqrt(mDx * mDx + mDy * mDy);
    // Scales the offset to the bob's length: (30, 40) has length 50 and becomes (4.8, 6.4). When
    // both points coincide the offset stays (0, 0), which avoids a division by zero and leaves a
    // plain arrow still.
    if (length > 0.0f) {
        mDx = mDx * kLength / length;
        mDy = mDy * kLength / length;
    }
    mKind = kRight;
    if (!mHasText)
        return;
    // Ties go to the vertical axis.
    if (std::fabs(mDy) < std::fabs(mDx)) {
        // The bob loses its smaller component and gets the full length on the remaining axis, so
        // (4.8, 6.4) ends up as kDown with (0, 8). Coinciding points also end up as kDown, since
        // neither test for a negative or larger offset holds.
        mKind = mDx < 0.0f ? kLeft : kRight;
        mDx = mDx < 0.0f ? -kLength : kLength;
        mDy = 0.0f;
        mAngle = mKind == kLeft ? 0.0f : std::numbers::pi_v<float>;
    } else {
        mKind = mDy < 0.0f ? kUp : kDown;
        mDx = 0.0f;
        mDy = mDy < 0.0f ? -kLength : kLength;
        mAngle = mKind == kUp ? std::numbers::pi_v<float> / 2.0f : 3.0f * std::numbers::pi_v<float> / 2.0f;
    }
}

void cTutorialArrow::Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer,
                          std::span<const Rect> keepClear) const {
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
    // Swings from -1 to 1: 0 at timer 0, 1 at 175, -1 at 525. Taking the remainder first keeps the
    // float precise however long the timer has run.
    const float s = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(timer % 700) / 700.0f);
    const float px = static_cast<float>(mX) + mDx * s;
    const float py = static_cast<float>(mY) + mDy * s;
    if (mHasText) {
        DrawTextArrow(g, images, px, py, keepClear);
        return;
    }
    if (Image* arrow = images.arrow) {
        const float w = static_cast<float>(arrow->GetWidth());
        const float h = static_cast<float>(arrow->GetHeight());
        // A plain arrow has its middle at the bobbing point and turns about it, while a text arrow
        // has its tip there.
        g.DrawImageRotatedF(arrow, px - w / 2.0f, py - h / 2.0f, mAngle, w / 2.0f, h / 2.0f);
    }
}

std::int32_t cTutorialArrow::KindOnScreen(std::int32_t kind, float px, float py, float headWidth, float headHeight,
                                          float baseWidth, float baseHeight) {
    const float overlap = static_cast<float>(kOverlap);
    // Full extent from the tip to the far end of the bubble: a head of 40 and a base of 200 give
    // 235.
    const float across = headWidth + baseWidth - overlap;
    const float down = headHeight + baseHeight - overlap;
    switch (kind) {
        case kRight:
            // Flips only if the own side fails and the opposite one fits; when neither fits, the
            // kind is kept. With an extent of 235 and the tip at 100, kRight would start at -135,
            // so it becomes kLeft if 335 is within the screen width.
            return px - across < 0.0f && px + across <= kScreenWidth ? kLeft : kRight;
        case kLeft:
            return px + across > kScreenWidth && px - across >= 0.0f ? kRight : kLeft;
        case kUp:
            return py + down > kScreenHeight && py - down >= 0.0f ? kDown : kUp;
        default:
            return py - down < 0.0f && py + down <= kScreenHeight ? kUp : kDown;
    }
}

cTutorialArrow::TextArrowPlace cTutorialArrow::PlaceTextArrow(const cTutorialImages& images, float px, float py,
                                                              std::span<const Rect> keepClear) const {
    const float bw = static_cast<float>(CelWidth(images.arrowBase));
    const float bh = static_cast<float>(CelHeight(images.arrowBase));
    const auto onScreen = [&](std::int32_t kind, float x, float y) {
        return KindOnScreen(kind, x, y, static_cast<float>(CelWidth(images.arrows[kind])),
                            static_cast<float>(CelHeight(images.arrows[kind])), bw, bh);
    };
    // The screen edge is dealt with first, so the kind compared below may already differ from
    // mKind. The tip does not move for that flip; it moves only when mirrored for keepClear.
    const TextArrowPlace place = PlaceKind(images, onScreen(mKind, px, py), px, py);
    if (keepClear.empty() || !Covers(images, place, keepClear))
        return place;
    // The other side, the tip mirrored about the point aimed at.
    const bool across = place.kind == kLeft || place.kind == kRight;
    const std::int32_t other = across ? (place.kind == kLeft ? kRight : kLeft) : (place.kind == kUp ? kDown : kUp);
    // With the target at 300, a tip at 260 is mirrored to 340. The bob is mirrored along with it,
    // so the arrow still swings toward and away from the target.
    const float x = across ? 2.0f * static_cast<float>(mToX) - px : px;
    const float y = across ? py : 2.0f * static_cast<float>(mToY) - py;
    // If the screen check would turn the mirrored arrow back, the first placement stands, even
    // though it covers an area.
    if (onScreen(other, x, y) != other)
        return place;
    const TextArrowPlace flipped = PlaceKind(images, other, x, y);
    // When both sides cover something, the first one wins.
    return Covers(images, flipped, keepClear) ? place : flipped;
}

cTutorialArrow::TextArrowPlace cTutorialArrow::PlaceKind(const cTutorialImages& images, std::int32_t kind, float px,
                                                         float py) {
    TextArrowPlace place;
    place.kind = kind;
    const float bw = static_cast<float>(CelWidth(images.arrowBase));
    const float bh = static_cast<float>(CelHeight(images.arrowBase));
    // The kind doubles as the index into the pictures, so it must stay within 0 to 3.
    const Image* head = images.arrows[place.kind];
    const float aw = static_cast<float>(CelWidth(head));
    const float ah = static_cast<float>(CelHeight(head));
    const float overlap = static_cast<float>(kOverlap);
    switch (place.kind) {
        case kRight:
            // The tip touches (px, py), with the head centred across the pointing axis and the
            // bubble behind it. For px 100, a head of 40 and a base of 200, the head starts at 60
            // and the base at 60 - 200 + 5 = -135.
            place.head = {px - aw, py - ah / 2.0f};
            place.base = {place.head.x - bw + overlap, py - bh / 2.0f};
            break;
        case kLeft:
            place.head = {px, py - ah / 2.0f};
            place.base = {place.head.x + aw - overlap, py - bh / 2.0f};
            break;
        case kUp:
            place.head = {px - aw / 2.0f, py};
            place.base = {px - bw / 2.0f, place.head.y + ah - overlap};
            break;
        default:
            place.head = {px - aw / 2.0f, py - ah};
            place.base = {px - bw / 2.0f, place.head.y - bh + overlap};
            break;
    }
    return place;
}

bool cTutorialArrow::Covers(const cTutorialImages& images, const TextArrowPlace& place, std::span<const Rect> areas) {
    const auto covers = [areas](FloatPoint at, const Image* image) {
        if (image == nullptr)
            return false;
        const float right = at.x + static_cast<float>(image->GetCelWidth());
        const float bottom = at.y + static_cast<float>(image->GetCelHeight());
        return std::any_of(areas.begin(), areas.end(), [&](const Rect& r) {
            // Strict comparisons: an area that merely touches the picture's edge is not covered.
            return at.x < static_cast<float>(r.mX + r.mWidth) && static_cast<float>(r.mX) < right &&
                   at.y < static_cast<float>(r.mY + r.mHeight) && static_cast<float>(r.mY) < bottom;
        });
    };
    return covers(place.base, images.arrowBase) || covers(place.head, images.arrows[place.kind]);
}

Rect cTutorialArrow::Bounds(const cTutorialImages& images, std::span<const Rect> keepClear) const {
    // Starts inside out, so that the first picture taken sets all four edges and no picture at all
    // leaves right <= left, which returns an empty Rect.
    std::int32_t left = kGameScreenWidth;
    std::int32_t top = kGameScreenHeight;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    const auto take = [&](float x, float y, const Image* image) {
        if (image == nullptr)
            return;
        // Floor on the near edges and ceil on the far ones widen the area to whole pixels, so a
        // fractional position is not cut off.
        left = std::min(left, static_cast<std::int32_t>(std::floor(x)));
        top = std::min(top, static_cast<std::int32_t>(std::floor(y)));
        right = std::max(right, static_cast<std::int32_t>(std::ceil(x)) + image->GetCelWidth());
        bottom = std::max(bottom, static_cast<std::int32_t>(std::ceil(y)) + image->GetCelHeight());
    };
    // Both ends of the bob.
    for (const float s : {-1.0f, 1.0f}) {
        const float px = static_cast<float>(mX) + mDx * s;
        const float py = static_cast<float>(mY) + mDy * s;
        if (mHasText) {
            const TextArrowPlace place = PlaceTextArrow(images, px, py, keepClear);
            take(place.base.x, place.base.y, images.arrowBase);
            take(place.head.x, place.head.y, images.arrows[place.kind]);
        } else if (images.arrow != nullptr) {
            // The turned picture's bounding box, about its middle.
            const float w = static_cast<float>(images.arrow->GetWidth());
            const float h = static_cast<float>(images.arrow->GetHeight());
            const float c = std::fabs(std::cos(mAngle));
            const float sn = std::fabs(std::sin(mAngle));
            // At a quarter turn a 40 x 20 picture gets half extents of 10 and 20. Rounding drops
            // the tiny cosine left by float error, which ceil could otherwise turn into an extra
            // pixel.
            const float halfW = std::round(w * c + h * sn) / 2.0f;
            const float halfH = std::round(w * sn + h * c) / 2.0f;
            left = std::min(left, static_cast<std::int32_t>(std::floor(px - halfW)));
            top = std::min(top, static_cast<std::int32_t>(std::floor(py - halfH)));
            right = std::max(right, static_cast<std::int32_t>(std::ceil(px + halfW)));
            bottom = std::max(bottom, static_cast<std::int32_t>(std::ceil(py + halfH)));
        }
    }
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

void cTutorialArrow::DrawTextArrow(Graphics& g, const cTutorialImages& images, float px, float py,
                                   std::span<const Rect> keepClear) const {
    Image* base = images.arrowBase;
    const float bw = static_cast<float>(CelWidth(base));
    const float bh = static_cast<float>(CelHeight(base));
    const TextArrowPlace place = PlaceTextArrow(images, px, py, keepClear);
    if (base != nullptr)
        g.DrawImageF(base, place.base.x, place.base.y);
    if (Image* head = images.arrows[place.kind])
        g.DrawImageF(head, place.head.x, place.head.y);
    // The bubble's size sets the wrap width, so without its picture the text is left out too.
    if (FONT_GENERAL == nullptr || base == nullptr)
        return;
    g.SetFont(FONT_GENERAL);
    g.SetColor(Color(255, 255, 255, 255));
    const std::int32_t width = static_cast<std::int32_t>(bw) - 8;
    // Measured with the font set above and the same width and 24 as the drawing call, or the
    // centring would be off.
    const std::int32_t textHeight = g.GetWordWrappedHeight(width, mText, 24);
    // Insets the text by 4 on each side and centres it vertically: a bubble 60 high with text 32
    // high starts it at (60 - 32 - 8) / 2 + 4 = 14, leaving 14 below.
    const Rect area(static_cast<std::int32_t>(place.base.x) + 4,
                    static_cast<std::int32_t>(place.base.y) + (static_cast<std::int32_t>(bh) - textHeight - 8) / 2 + 4,
                    width, static_cast<std::int32_t>(bh) - 8);
    g.WriteWordWrapped(area, mText, 24, 0);
}

} // namespace Orvel
