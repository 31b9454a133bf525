/*
 * Runs a game of successive pictures in which the player presses the points on each picture to
 * reach the next. The mouse hooks only mark points or start a wrong-sign phase; UpdateGame ages
 * the points, removes the finished ones and changes step once none are left. The phase decides
 * what is drawn, and one phase timer serves the step change, the wrong sign and the finished
 * figure. mPoints owns the points while mHovered merely refers to one, so it has to be cleared
 * before its point is erased. Entering the last step shows the finished figure.
 */
#include "game/minigames/CDialogOrigami.h"

#include "engine/graphics/Graphics.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/MiniGameSounds.h"
#include "game/minigames/cOrigamiProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"
#include "platform/Diagnostics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Orvel {

namespace {

// One data file and the tutorial event it offers. The path must match the prototype's exactly, and
// event 0 is kept to mean no tutorial.
struct TutorialRow {
    std::string_view path;
    std::int32_t event;
    std::int32_t argument;
};
// The tutorial follows the data file, so a figure read from another file offers none.
constexpr std::array<TutorialRow, 5> kTutorials{{{"data\\mini\\origami0.ini", 15, 0},
                                                 {"data\\mini\\origami1.ini", 15, 1},
                                                 {"data\\mini\\origami2.ini", 15, 2},
                                                 {"data\\mini\\pelmen0.ini", 7, 0},
                                                 {"data\\mini\\carver0.ini", 12, 0}}};

} // namespace

bool cOrigamiPoint::HitTest(std::int32_t mx, std::int32_t my) const {
    const std::int32_t left = x + boxX;
    const std::int32_t top = y + boxY;
    // The right edge is excluded but the bottom edge is included: a box of 40 centred on (100,
    // 100) takes x from 80 to 119 and y from 80 to 120.
    return left <= mx && mx < left + boxWidth && top <= my && my <= top + boxHeight;
}

CDialogOrigami::CDialogOrigami(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                               Widget* parentWidget, std::string_view protoName)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cOrigamiProto*>(FindProto(protoName))) {
    if (const sObj* back = Find("sprBack")) {
        // Rounded once to whole pixels; step pictures and points are both placed from this corner,
        // so they stay aligned.
        mBack = {static_cast<std::int32_t>(std::lround(back->mQuad.corners[0].x)),
                 static_cast<std::int32_t>(std::lround(back->mQuad.corners[0].y))};
        mHasBack = true;
    } else {
        Platform::Diagnostics::Log("minigame layout \"" + std::string(layoutName) + "\" has no \"sprBack\"");
    }
    // Set before the early return. A figure with a single step keeps this 2, because results are
    // worked out only in StartNextStep.
    SetResult(0, 2);
    SetResult(1, 2);
    // Must come after the back sprite lookup, since IsPlayable reads mHasBack. On return
    // mCurrentStep stays null, which the press, update and drawing code test for.
    if (!IsPlayable())
        return;
    SetStepRow(static_cast<std::int32_t>(mProto->steps.size()), {mProto->markerX, mProto->markerY});
    mCurrentStep = &mProto->steps.front();
    CreatePoints();
}

bool CDialogOrigami::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid() && mHasBack;
}

std::int32_t CDialogOrigami::LastStep() const {
    return mProto != nullptr ? static_cast<std::int32_t>(mProto->steps.size()) - 1 : 0;
}

bool CDialogOrigami::IsGameOver() const {
    // A pressed point stays in mPoints until its animation is over, so the game is not over at the
    // moment of the last press.
    return mCurrentStep != nullptr && mPoints.empty() && mStepIndex == LastStep();
}

void CDialogOrigami::AdvanceStepMarker() {
    CDialogMini::AdvanceStepMarker();
    // StartNextStep skips this call for a spoiled step, so the count holds only steps done without
    // a wrong press.
    ++mStepsDone;
}

std::pair<std::int32_t, std::int32_t> CDialogOrigami::TutorialEvent() const {
    if (mProto != nullptr)
        for (const TutorialRow& row : kTutorials)
            if (mProto->path == row.path)
                return {row.event, row.argument};
    return {0, 0};
}

void CDialogOrigami::OnShown() {
    const auto [event, argument] = TutorialEvent();
    if (event != 0)
        ReportShown(event, argument);
}

void CDialogOrigami::CreatePoints() {
    // The hit box is a square as wide as the point's picture, whatever that picture's height.
    const std::int32_t size = CelWidthOf(mProto->point);
    for (const IntPoint& at : mCurrentStep->points) {
        auto point = std::make_unique<cOrigamiPoint>();
        // Point positions are relative to the step's picture, which is itself relative to the back
        // sprite: 200 + 30 + 15 gives 245.
        point->x = mBack.mX + mCurrentStep->imageX + at.mX;
        point->y = mBack.mY + mCurrentStep->imageY + at.mY;
        point->boxWidth = size;
        point->boxHeight = size;
        point->boxX = -(size / 2);
        point->boxY = -(size / 2);
        mPoints.push_back(std::move(point));
    }
}

// ---- Input ----------------------------------------------------------------------------------

void CDialogOrigami::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    if (IsFinished())
        return;
    cOrigamiPoint* found = nullptr;
    // Points already hit or dropped cannot be hovered again. Where boxes overlap, the first in the
    // list wins.
    for (const std::unique_ptr<cOrigamiPoint>& point : mPoints)
        if (point->state == cOrigamiPoint::kIdle && point->HitTest(x, y)) {
            found = point.get();
            break;
        }
    MoveHoverMark(mHovered, found, &cOrigamiPoint::highlighted);
}

void CDialogOrigami::OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    // Once the figure is finished a press must not start a wrong-sign phase: the results would
    // wait for a timer that no longer runs.
    if (IsFinished() || mPressesLocked || IsGameOver() || mCurrentStep == nullptr)
        return;
    // A press acts on the point marked by the last mouse move and does not test the position
    // again. The point is not removed here; UpdatePoints does that when its hit time has passed.
    if (mHovered != nullptr) {
        mHovered->highlighted = false;
        mHovered->state = cOrigamiPoint::kHit;
        mHovered->timer = 0;
        PlayMiniGameSound(kSoundAction);
        return;
    }
    ++mWrongPresses;
    // The lock lasts until StartNextStep, so a step adds at most one wrong press.
    mPressesLocked = true;
    mStepSpoiled = true;
    mPhase = kWrongSign;
    mWrong = {x, y};
}

// ---- Ticks ----------------------------------------------------------------------------------

void CDialogOrigami::UpdateGame() {
    CDialogMini::UpdateGame();
    if (mCurrentStep == nullptr)
        return;
    if (mPhase == kFinishedFigure) {
        mPhaseTimer += 10;
    } else if (mPhase == kStepChange) {
        mPhaseTimer += 10;
        if (mPhaseTimer > kStepChangeMs)
            mPhase = kPlaying;
    }
    // Runs before the test for an empty list, so the step changes in the same tick that removes
    // its last point.
    UpdatePoints();
    if (mPhase == kWrongSign) {
        mPhaseTimer += 10;
        // While the sign is up, the early return also holds back the step change, even if the
        // points run out meanwhile.
        if (mPhaseTimer <= kWrongSignEndMs)
            return;
        DropRemainingPoints();
        return;
    }
    if (mPoints.empty() && mStepIndex < LastStep())
        StartNextStep();
    // A figure of one step, or a last step whose own points are gone, ends here: the results
    // follow the finished figure's timer.
    if (mPhase != kFinishedFigure && IsGameOver()) {
        mPhase = kFinishedFigure;
        mPhaseTimer = 0;
    }
}

void CDialogOrigami::UpdatePoints() {
    for (const std::unique_ptr<cOrigamiPoint>& point : mPoints) {
        if (point->state == cOrigamiPoint::kHit) {
            point->timer += 10;
            point->alive = point->timer <= cOrigamiPoint::kHitMs;
        } else if (point->state == cOrigamiPoint::kDropped) {
            point->timer += 10;
            point->alive = point->timer <= cOrigamiPoint::kDropMs;
        } else {
            // The idle pulse repeats every 1000 ms, so wrapping at 2000 causes no visible jump.
            point->timer = (point->timer + 10) % 2000;
        }
    }
    // Has to precede the erase, which frees the point and would leave this pointer dangling.
    if (mHovered != nullptr && !mHovered->alive)
        mHovered = nullptr;
    std::erase_if(mPoints, [](const std::unique_ptr<cOrigamiPoint>& point) { return !point->alive; });
}

void CDialogOrigami::DropRemainingPoints() {
    mPhaseTimer = 0;
    for (const std::unique_ptr<cOrigamiPoint>& point : mPoints) {
        // Points still playing their hit animation are dropped too. With the phase back to
        // playing, later ticks let them run out and then start the next step.
        point->state = cOrigamiPoint::kDropped;
        point->timer = 0;
        point->highlighted = false;
        PlayMiniGameSound(kSoundAction);
    }
    mPhase = kPlaying;
}

void CDialogOrigami::StartNextStep() {
    // Must read the flag before it is cleared below; a spoiled step leaves its marker where it
    // was.
    if (!mStepSpoiled)
        AdvanceStepMarker();
    mPressesLocked = false;
    mStepSpoiled = false;
    mStepIndex = std::min(mStepIndex + 1, LastStep());
    // Kept for the drawing, which fades the old picture out while the new one comes in.
    mPreviousStep = mCurrentStep;
    mCurrentStep = &mProto->steps[static_cast<std::size_t>(mStepIndex)];
    CreatePoints();
    if (mStepIndex != LastStep()) {
        mPhase = kStepChange;
        PlayMiniGameSound(kSoundPhase);
    } else {
        mPhase = kFinishedFigure;
        PlayMiniGameSound(kSoundComplete);
    }
    mPhaseTimer = 0;
    // Three clean steps with no wrong press give 3, one clean step against two wrong presses gives
    // 1, and two against two gives 2. It is worked out anew at each step change, so the last
    // change decides.
    const std::int32_t result = mStepsDone > 0 && mWrongPresses == 0 ? 3 : (mStepsDone < mWrongPresses ? 1 : 2);
    SetResult(0, result);
    SetResult(1, result);
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogOrigami::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t a = FadeAlpha();
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    if (mCurrentStep != nullptr) {
        if (mPhase == kStepChange) {
            // The phase ends once the timer passes kStepChangeMs, so b stays within 0 to 255. At b
            // = 127 and full fade the old picture gets alpha 127 and the new one 126.
            const std::int32_t b = mPhaseTimer * 255 / kStepChangeMs;
            DrawStep(mPreviousStep, (255 - b) * a >> 8);
            DrawStep(mCurrentStep, a * b >> 8);
            for (const std::unique_ptr<cOrigamiPoint>& point : mPoints)
                DrawPoint(*point, a * b >> 8);
        } else if (mPhase == kPlaying || mPhase == kWrongSign) {
            DrawStep(mCurrentStep, a);
            for (const std::unique_ptr<cOrigamiPoint>& point : mPoints)
                DrawPoint(*point, a);
        }
        if (mPhase == kWrongSign) {
            // New offsets on each draw make the sign tremble around the pressed spot.
            const float jy = GameRandomFloat(3.0f);
            const float jx = GameRandomFloat(3.0f);
            DrawCentred(mProto->wrong, {static_cast<float>(mWrong.mX) + jx, static_cast<float>(mWrong.mY) + jy}, 1.0f,
                        Color(255, 255, 255, 255), kDrawNormal);
        }
        if (mPhase == kFinishedFigure)
            DrawFinishedFigure(a);
    }
    DrawResults(g, a);
    g.SetColorizeImages(false);
}

void CDialogOrigami::DrawStep(const cOrigamiStep* step, std::int32_t alpha) const {
    // The previous step is null when a figure of one step finishes, as no step change came before.
    if (step == nullptr)
        return;
    DrawAt(step->image, {static_cast<float>(mBack.mX + step->imageX), static_cast<float>(mBack.mY + step->imageY)},
           Color(255, 255, 255, alpha));
}

void CDialogOrigami::DrawPoint(const cOrigamiPoint& point, std::int32_t a) const {
    const FloatPoint centre{static_cast<float>(point.x), static_cast<float>(point.y)};
    const auto timer = static_cast<float>(point.timer);
    if (point.state == cOrigamiPoint::kHit) {
        // A hit point grows from 1 to 3 times its size while fading out; halfway it is doubled and
        // an alpha of 255 is down to 127.
        const float f = timer / static_cast<float>(cOrigamiPoint::kHitMs);
        const auto alpha = a - static_cast<std::int32_t>(std::lround(static_cast<float>(a) * f));
        DrawCentred(mProto->select, centre, 2.0f * f + 1.0f, Color(255, 255, 255, std::max(alpha, 0)), kDrawNormal);
    } else if (point.state == cOrigamiPoint::kDropped) {
        const std::int32_t t = static_cast<std::int32_t>(point.timer);
        // Opaque for 500 ms, then gone within 100: at 550 the alpha is 255 - 127 = 128. The cosine
        // below makes three full swings in 600 ms, between half and one and a half times the size.
        const std::int32_t alpha = t < 500 ? 255 : 255 - (t - 500) * 255 / 100;
        DrawCentred(mProto->point, centre, std::cos(timer * 18.849556f / 600.0f) * 0.5f + 1.0f,
                    Color(255, 255, 255, std::clamp(alpha, 0, 255)), kDrawNormal);
    } else if (point.highlighted) {
        DrawCentred(mProto->select, centre, 1.2f, Color(255, 255, 255, a), kDrawNormal);
    } else {
        // Idle points pulse at their own alpha, whatever the dialog's fade.
        const auto alpha = static_cast<std::int32_t>(
            std::lround((std::cos(timer * 2.0f * std::numbers::pi_v<float> / 1000.0f) * 0.2f + 0.8f) * 255.0f));
        // Size and alpha pulse together: 1.1 and 255 at 0 ms, 0.9 and 153 at 500 ms.
        DrawCentred(mProto->point, centre, std::cos(timer * std::numbers::pi_v<float> / 500.0f) * 0.1f + 1.0f,
                    Color(255, 255, 255, alpha), kDrawNormal);
    }
}

void CDialogOrigami::DrawFinishedFigure(std::int32_t a) const {
    const std::int32_t t = mPhaseTimer;
    // The old picture is gone after 300 ms, while the figure needs 400 to reach full alpha, so the
    // two overlap.
    if (t < 300)
        DrawStep(mPreviousStep, (255 - t * 255 / 300) * a >> 8);
    Image* figure = mCurrentStep->image;
    // The figure is scaled about its middle, so the centre is derived from the top left corner
    // that DrawStep would use.
    const FloatPoint centre{
        static_cast<float>(mBack.mX + mCurrentStep->imageX) + static_cast<float>(CelWidthOf(figure)) / 2.0f,
        static_cast<float>(mBack.mY + mCurrentStep->imageY) + static_cast<float>(CelHeightOf(figure)) / 2.0f};
    if (t >= 400) {
        DrawCentred(figure, centre, 1.0f, Color(255, 255, 255, a), kDrawNormal);
        return;
    }
    const std::int32_t alpha = a * (t * 255 / 400) >> 8;
    // The figure swells to 1.6 times its size at 200 ms. The sine is back to 0 at 400, so the size
    // meets the steady 1.0 above without a jump.
    DrawCentred(figure, centre, std::sin(static_cast<float>(t) * std::numbers::pi_v<float> / 400.0f) * 0.6f + 1.0f,
                Color(255, 255, 255, alpha), kDrawNormal);
}

} // namespace Orvel
