#pragma once

#include <cstdint>

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/Rect.h"
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

class Graphics;
struct cTutorialImages;

// One pointer arrow of a tutorial step. A text arrow carries a text in a bubble and points
// along the dominant axis only.
class cTutorialArrow {
public:
    // Kinds of a text arrow.
    static constexpr std::int32_t kRight = 0;
    static constexpr std::int32_t kUp = 1;
    static constexpr std::int32_t kLeft = 2;
    static constexpr std::int32_t kDown = 3;

    // Reads "x0", "y0", "x1", "y1" and "click" of the section.
    void Load(std::string_view file, std::string_view section);
    // The arrow's position becomes `from`; it points toward `to` (direction of length 8).
    void SetPoints(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY);
    void SetText(std::u16string text) {
        mHasText = true;
        mText = std::move(text);
    }
    // Bobs along its direction once per 700 ms of the tutorial's timer. A text arrow whose
    // bubble would cover one of the areas to keep clear (the cook at work) points from the other
    // side of the point it is aimed at, where that side is on the screen and clear.
    void Draw(Graphics& g, const cTutorialImages& images, std::int32_t timer,
              std::span<const Rect> keepClear = {}) const;
    // The kind a text arrow with its tip at (px, py) is drawn as: its own, or the opposite one
    // where its bubble (head w x h, base w x h) would leave the screen on that side
    // and the other side has room (a guest at the screen's edge still gets a readable bubble).
    static std::int32_t KindOnScreen(std::int32_t kind, float px, float py, float headWidth, float headHeight,
                                     float baseWidth, float baseHeight);
    // The screen area the arrow covers as it bobs (a text arrow with its bubble, a plain one
    // turned any way), placed as Draw places it; empty without its pictures.
    Rect Bounds(const cTutorialImages& images, std::span<const Rect> keepClear = {}) const;

    std::int32_t mX = 0;
    std::int32_t mY = 0;
    float mDx = 0.0f;
    float mDy = 0.0f;
    float mAngle = 0.0f;
    bool mHasText = false;
    std::u16string mText;
    std::int32_t mKind = kRight;
    // The point the arrow is aimed at.
    std::int32_t mToX = 0;
    std::int32_t mToY = 0;

private:
    // Where a text arrow with its tip at (px, py) draws its head and bubble, and which way it points.
    struct TextArrowPlace {
        std::int32_t kind = kRight;
        FloatPoint head;
        FloatPoint base;
    };
    TextArrowPlace PlaceTextArrow(const cTutorialImages& images, float px, float py,
                                  std::span<const Rect> keepClear) const;
    static TextArrowPlace PlaceKind(const cTutorialImages& images, std::int32_t kind, float px, float py);
    static bool Covers(const cTutorialImages& images, const TextArrowPlace& place, std::span<const Rect> areas);
    void DrawTextArrow(Graphics& g, const cTutorialImages& images, float px, float py,
                       std::span<const Rect> keepClear) const;
};

} // namespace Orvel
