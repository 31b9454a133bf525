/*
 * Animates a trophy shown large, from its start point to the centre and on to its end point. Init
 * sets the path and the first state, and Step moves through the states by elapsed time. GetPose
 * derives the whole picture from state and timer, so drawing changes nothing and can be repeated
 * freely. The sequence runs by itself except in kWait, which lasts until Release is called.
 */
#include "game/app/TrophyZoom.h"

#include <cmath>
#include <numbers>

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatQuad.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/app/FrontDrawing.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"
#include "game/world/GameImages.h"
#include "game/world/cGameData.h"

namespace Orvel {

namespace {

constexpr std::int32_t kDimMax = 128;

FloatPoint Lerp(FloatPoint from, FloatPoint to, float f) {
    return FloatPoint{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
}

// The picture centred on the position, scaled and turned about it.
void DrawTurned(Image* image, FloatPoint position, float scale, float degrees, std::int32_t alpha) {
    if (image == nullptr)
        return;
    const FloatPoint half{static_cast<float>(image->GetCelWidth()) * scale / 2.0f,
                          static_cast<float>(image->GetCelHeight()) * scale / 2.0f};
    // The size is halved because the quad is built around its centre, and the angle is turned from
    // degrees into radians.
    const FloatQuad quad = QuadAround(position, half, degrees * std::numbers::pi_v<float> / 180.0f);
    const Color white(255, 255, 255, alpha);
    DrawSpriteFrame(image, quad, {white, white, white, white}, kNoFlip, kDrawNormal, 0);
}

} // namespace

void TrophyZoom::Init(FloatPoint centrePoint, FloatPoint startPoint, FloatPoint endPoint, std::int32_t trophy,
                      std::u16string trophyName) {
    centre = centrePoint;
    start = startPoint;
    end = endPoint;
    index = trophy;
    name = std::move(trophyName);
    state = kGrow;
    timer = 0;
}

void TrophyZoom::Step() {
    timer += 10;
    const auto leaveAfter = [this](std::int32_t time, std::int32_t next) {
        // The comparison is strict, so a 500 ms move still has a tick at timer 500, where its
        // progress is exactly 1, and changes state on the 51st tick. The next state starts again
        // at 0.
        if (timer > time) {
            state = next;
            timer = 0;
        }
    };
    switch (state) {
        case kGrow:
            leaveAfter(kMoveTime, kShowTexts);
            break;
        case kShowTexts:
            leaveAfter(kTextTime, kWait);
            break;
        case kHideTexts:
            leaveAfter(kTextTime, kShrink);
            break;
        case kShrink:
            leaveAfter(kMoveTime, kDone);
            break;
        default:
            break;
    }
}

void TrophyZoom::Release() {
    // A click in another state is ignored, so it neither cuts the growth short nor restarts the
    // hiding of the texts.
    if (state == kWait) {
        state = kHideTexts;
        timer = 0;
    }
}

TrophyZoom::Pose TrophyZoom::GetPose() const {
    // These values suit the three states in which the picture rests at the centre; their cases set
    // only the text alpha. The moving states and the end override the rest through sized.
    Pose pose;
    pose.position = centre;
    pose.scale = 1.0f;
    pose.pictureAlpha = 255;
    pose.dim = kDimMax;
    // Growing and shrinking scale, turn, show and dim together with the progress f.
    const auto sized = [&pose](float f) {
        // At f 0.25 the picture has a quarter of its size, a turn of 90 degrees, alpha 64 and dim
        // 32. At f 1 the turn is a full 360 degrees, which looks the same as the angle 0 of the
        // resting states, so nothing jumps between them.
        pose.scale = f;
        pose.angle = 360.0f * f;
        pose.pictureAlpha = RoundToInt(255.0f * f);
        pose.dim = RoundToInt(static_cast<float>(kDimMax) * f);
    };
    switch (state) {
        case kGrow: {
            const float f = static_cast<float>(timer) / kMoveTime;
            pose.position = Lerp(start, centre, f);
            sized(f);
            break;
        }
        case kShowTexts:
            pose.textAlpha = timer * 255 / kTextTime;
            break;
        case kWait:
            pose.textAlpha = 255;
            break;
        case kHideTexts:
            // Counts the remaining time: at timer 30 the alpha is 70 * 255 / 100 = 178.
            pose.textAlpha = (kTextTime - timer) * 255 / kTextTime;
            break;
        case kShrink: {
            // Here f falls from 1 to 0, so the picture shrinks and turns back. The position needs
            // the opposite progress: at timer 100, f is 0.8 and the picture has gone a fifth of
            // the way to the end point.
            const float f = static_cast<float>(kMoveTime - timer) / kMoveTime;
            pose.position = Lerp(centre, end, 1.0f - f);
            sized(f);
            break;
        }
        default:
            // In kDone everything has size and alpha 0, so nothing remains visible.
            sized(0.0f);
            break;
    }
    return pose;
}

void TrophyZoom::Draw(Graphics& g, const std::u16string& prompt, std::int32_t a) const {
    const Pose pose = GetPose();
    if (pose.dim > 0) {
        g.SetColorizeImages(true);
        g.SetDrawMode(kDrawNormal);
        // At full dialog alpha and full dim this gives 255 * 128 / 256 = 127, about half cover.
        g.SetColor(Color(84, 84, 128, a * pose.dim / 256));
        g.FillRect(0, 0, kGameScreenWidth, kGameScreenHeight);
    }
    if (gGameData != nullptr) {
        DrawTurned(gGameData->GetImage(GameImage::TrophyFrame), pose.position, pose.scale, pose.angle,
                   pose.pictureAlpha);
        // An index outside the photo range leaves the frame drawn without a photo.
        if (index >= 0 && index < kTrophyPhotoCount)
            DrawTurned(gGameData->GetTrophyPhoto(index), pose.position, pose.scale, pose.angle, pose.pictureAlpha);
    }
    if (pose.textAlpha >= 1) {
        g.SetDrawMode(kDrawNormal);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, pose.textAlpha));
        g.SetFont(FONT_BLUE_BOLD);
        (void)g.WriteString(name, static_cast<std::int32_t>(pose.position.x + 10.0f),
                            static_cast<std::int32_t>(pose.position.y + 240.0f), -1, 0);
        g.SetFont(FONT_TEXT);
        (void)g.WriteString(prompt, static_cast<std::int32_t>(pose.position.x + 10.0f),
                            static_cast<std::int32_t>(pose.position.y + 290.0f), -1, 0);
    }
}

} // namespace Orvel
