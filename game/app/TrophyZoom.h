#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/FloatPoint.h"

namespace Orvel {

class Graphics;

// A trophy presented large: it grows and turns from its start point to the centre, shows its
// name and the prompt, waits for a click, hides the texts and shrinks into its end point.
struct TrophyZoom {
    enum State : std::int32_t { kGrow = 1, kShowTexts = 2, kWait = 3, kHideTexts = 4, kShrink = 5, kDone = 6 };
    static constexpr std::int32_t kMoveTime = 500;
    static constexpr std::int32_t kTextTime = 100;

    std::int32_t index = 0;
    std::int32_t state = kGrow;
    std::int32_t timer = 0;
    FloatPoint centre;
    FloatPoint start;
    FloatPoint end;
    std::u16string name;

    void Init(FloatPoint centrePoint, FloatPoint startPoint, FloatPoint endPoint, std::int32_t trophy,
              std::u16string trophyName);
    // One 10 ms tick; the wait is left by a click (Release).
    void Step();
    void Release();

    // What the presentation shows at its state and time.
    struct Pose {
        FloatPoint position;
        float scale = 0.0f;
        float angle = 0.0f; // degrees
        std::int32_t pictureAlpha = 0;
        std::int32_t dim = 0;
        std::int32_t textAlpha = 0;
    };
    Pose GetPose() const;
    // a: the dialog's alpha.
    void Draw(Graphics& g, const std::u16string& prompt, std::int32_t a) const;
};

} // namespace Orvel
