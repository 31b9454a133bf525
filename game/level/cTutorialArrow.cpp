#include "game/level/cTutorialArrow.h"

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
    mHasText = click != 0;
    mText = mHasText ? GetText("tutClick" + std::to_string(click)) : std::u16string();
    SetPoints(x0, y0, x1, y1);
}

void cTutorialArrow::SetPoints(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
    mX = fromX;
    mY = fromY;
    mDx = static_cast<float>(toX) - static_cast<float>(fromX);
    mDy = static_cast<float>(toY) - static_cast<float>(fromY);
    mAngle = std::numbers::pi_v<float> - std::atan2(mDy, mDx);
    const float length = std::sqrt(mDx * mDx + mDy * mDy);
    if (length > 0.0f) {
        mDx = mDx * kLength / length;
        mDy = mDy * kLength / length;
    }
    mKind = kRight;
    if (!mHasText)
        return;
    // Ties go to the vertical axis.
    if (std::fabs(mDy) < std::fabs(mDx)) {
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

void cTutorialArrow::Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer) const {
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(false);
    const float s = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(timer % 700) / 700.0f);
    const float px = static_cast<float>(mX) + mDx * s;
    const float py = static_cast<float>(mY) + mDy * s;
    if (mHasText) {
        DrawTextArrow(g, images, px, py);
        return;
    }
    if (Image* arrow = images.arrow) {
        const float w = static_cast<float>(arrow->GetWidth());
        const float h = static_cast<float>(arrow->GetHeight());
        g.DrawImageRotatedF(arrow, px - w / 2.0f, py - h / 2.0f, mAngle, w / 2.0f, h / 2.0f);
    }
}

std::int32_t cTutorialArrow::KindOnScreen(std::int32_t kind, float px, float py, float headWidth, float headHeight,
                                          float baseWidth, float baseHeight) {
    const float overlap = static_cast<float>(kOverlap);
    const float across = headWidth + baseWidth - overlap;
    const float down = headHeight + baseHeight - overlap;
    switch (kind) {
        case kRight:
            return px - across < 0.0f && px + across <= kScreenWidth ? kLeft : kRight;
        case kLeft:
            return px + across > kScreenWidth && px - across >= 0.0f ? kRight : kLeft;
        case kUp:
            return py + down > kScreenHeight && py - down >= 0.0f ? kDown : kUp;
        default:
            return py - down < 0.0f && py + down <= kScreenHeight ? kUp : kDown;
    }
}

void cTutorialArrow::DrawTextArrow(Graphics& g, const cTutorialImages& images, float px, float py) const {
    Image* base = images.arrowBase;
    const float bw = static_cast<float>(CelWidth(base));
    const float bh = static_cast<float>(CelHeight(base));
    const std::int32_t kind = KindOnScreen(mKind, px, py, static_cast<float>(CelWidth(images.arrows[mKind])),
                                           static_cast<float>(CelHeight(images.arrows[mKind])), bw, bh);
    Image* head = images.arrows[kind];
    const float aw = static_cast<float>(CelWidth(head));
    const float ah = static_cast<float>(CelHeight(head));
    const float overlap = static_cast<float>(kOverlap);
    float ax = 0.0f;
    float ay = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
    switch (kind) {
        case kRight:
            ax = px - aw;
            ay = py - ah / 2.0f;
            bx = ax - bw + overlap;
            by = py - bh / 2.0f;
            break;
        case kLeft:
            ax = px;
            ay = py - ah / 2.0f;
            bx = ax + aw - overlap;
            by = py - bh / 2.0f;
            break;
        case kUp:
            ax = px - aw / 2.0f;
            ay = py;
            bx = px - bw / 2.0f;
            by = ay + ah - overlap;
            break;
        default:
            ax = px - aw / 2.0f;
            ay = py - ah;
            bx = px - bw / 2.0f;
            by = ay - bh + overlap;
            break;
    }
    if (base != nullptr)
        g.DrawImageF(base, bx, by);
    if (head != nullptr)
        g.DrawImageF(head, ax, ay);
    if (FONT_GENERAL == nullptr || base == nullptr)
        return;
    g.SetFont(FONT_GENERAL);
    g.SetColor(Color(255, 255, 255, 255));
    const std::int32_t width = static_cast<std::int32_t>(bw) - 8;
    const std::int32_t textHeight = g.GetWordWrappedHeight(width, mText, 24);
    const Rect area(static_cast<std::int32_t>(bx) + 4,
                    static_cast<std::int32_t>(by) + (static_cast<std::int32_t>(bh) - textHeight - 8) / 2 + 4, width,
                    static_cast<std::int32_t>(bh) - 8);
    g.WriteWordWrapped(area, mText, 24, 0);
}

} // namespace Orvel
