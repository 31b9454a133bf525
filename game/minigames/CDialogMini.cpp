/*
 * Carries what the customer mini-games share: portraits, step markers, results, tips, closing and
 * the tutorial's first claim on input. A derived game stores results and tips and reports its end
 * through IsGameOver; UpdateGame then evaluates the results, plays the heart effects and starts
 * the closing fade. OnButtonAction closes the dialog and hands results, value and reward to the
 * host. mFinished, mEvaluated and mClosing mark the progress of that path, and the two stage
 * counters drive effect sets that both customers share.
 */
#include "game/minigames/CDialogMini.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cTutorial.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/MiniGameHost.h"
#include "game/objects/TextTable.h"
#include "game/objects/cPartEffect.h"
#include "game/services/GameGlobals.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/PauseText.h"
#include "game/services/ResourceId.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGameData.h"
#include "game/world/cGuest.h"
#include "platform/Diagnostics.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// The value starts at from, so a tween read before its first step already shows its starting
// point.
EffectTween Tween(std::int32_t kind, float from, float to, float param = 0.0f, float phase = 0.0f) {
    EffectTween tween;
    tween.kind = kind;
    tween.from = from;
    tween.to = to;
    tween.param = param;
    tween.phase = phase;
    tween.value = from;
    return tween;
}

} // namespace

// The images are looked up here, so they must be available before a dialog is constructed.
CDialogMini::CDialogMini(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                         Widget* parentWidget, std::int32_t stepCount)
    : CBaseDialog(layoutName, dialogId, parentWidget), mCustomers{customerA, customerB},
      mTipsBubble(GameImageOf(GameImage::TipsBubble)), mStepCount(stepCount) {
    BuildEffects();
}

// A tutorial pause set on the host must not outlive the game it was set for.
CDialogMini::~CDialogMini() {
    if (mHost != nullptr)
        mHost->ClearMiniGameTutorialPause();
}

void CDialogMini::BuildEffects() {
    Image* blue = GameImageOf(GameImage::HeartBlue);
    Image* left = GameImageOf(GameImage::HeartLeft);
    Image* right = GameImageOf(GameImage::HeartRight);
    Image* red = GameImageOf(GameImage::HeartRed);
    Image* redBack = GameImageOf(GameImage::HeartRedBack);
    const std::int32_t wb = CelWidthOf(blue);
    // Offsets run between picture centres. With a blue heart 120 wide and a left half 80 wide this
    // is 40 - 60 = -20, which puts both left edges at -60.
    const FloatPoint leftOffset{static_cast<float>(CelWidthOf(left) / 2 - wb / 2), 0.0f};
    // The right half begins 81 pixels from the blue heart's left edge: with widths 120 and 40 the
    // offset is 81 - 60 + 20 = 41, and its left edge lies at 21, which is -60 + 81.
    const FloatPoint rightOffset{static_cast<float>(81 - wb / 2 + CelWidthOf(right) / 2), 0.0f};
    const FloatPoint none{0.0f, 0.0f};

    // Two of the seven slots need the derived effect type, which is why the array holds pointers;
    // the success effects are plain values.
    for (std::size_t i = 0; i < mFailureEffects.size(); ++i)
        mFailureEffects[i] = (i == 1 || i == 2) ? std::make_unique<cPartEffect>() : std::make_unique<cImageEffect>();
    cImageEffect& f1 = *mFailureEffects[0];
    // The whole heart fades in and is then held, so it stays behind the halves until StepFailure
    // hides it.
    f1.Setup(blue, kDrawNormal, cImageEffect::kHold, none, 200);
    f1.SetColourTweens(EffectTween::Constant(255), EffectTween::Constant(255), EffectTween::Constant(255),
                       Tween(EffectTween::kEaseOut, 0, 255));
    mFailureEffects[1]->Setup(left, kDrawNormal, cImageEffect::kStop, leftOffset, 200);
    mFailureEffects[2]->Setup(right, kDrawNormal, cImageEffect::kStop, rightOffset, 200);
    for (std::size_t i : {3u, 4u}) {
        cImageEffect& shake = *mFailureEffects[i];
        shake.Setup(i == 3 ? left : right, 0, cImageEffect::kStop, i == 3 ? leftOffset : rightOffset, 200);
        shake.SetMoveTweens(Tween(EffectTween::kJitter, 0, 0, 2), Tween(EffectTween::kJitter, 0, 0, 2));
        shake.SetRotationTween(Tween(EffectTween::kJitter, 0, 0, 0.0785398f));
        shake.SetScaleTween(Tween(EffectTween::kJitter, 1, 0, 0.05f));
    }
    // The halves drift 50 apart to either side and 10 along y while they fade out.
    for (std::size_t i : {5u, 6u}) {
        cImageEffect& fall = *mFailureEffects[i];
        fall.Setup(i == 5 ? left : right, 0, cImageEffect::kStop, i == 5 ? leftOffset : rightOffset, 300);
        fall.SetMoveTweens(Tween(EffectTween::kEaseIn, 0, i == 5 ? -50.0f : 50.0f), Tween(EffectTween::kEaseIn, 0, 10));
        fall.SetColourTweens(EffectTween::Constant(255), EffectTween::Constant(255), EffectTween::Constant(255),
                             Tween(EffectTween::kLinear, 255, 0));
    }

    const EffectTween white = EffectTween::Constant(255);
    cImageEffect& s1 = mSuccessEffects[0];
    // The backing loops for as long as the heart grows and pulses; StepSuccess switches it to
    // stopping later.
    s1.Setup(redBack, 1, cImageEffect::kLoop, none, 200);
    s1.SetColourTweens(white, white, white, Tween(EffectTween::kOscillate, 0, 255, 0.5f, 0));
    s1.SetScaleTween(Tween(EffectTween::kLinear, 2, 0.5f));
    cImageEffect& s2 = mSuccessEffects[1];
    s2.Setup(red, 0, cImageEffect::kStop, none, 400);
    s2.SetColourTweens(white, white, white, Tween(EffectTween::kLinear, 0, 255));
    s2.SetScaleTween(Tween(EffectTween::kEaseOut, 0, 1));
    cImageEffect& s3 = mSuccessEffects[2];
    s3.Setup(red, 0, cImageEffect::kStop, none, 200);
    s3.SetScaleTween(Tween(EffectTween::kOscillate, 1, 0.1f, 1, 0));
    cImageEffect& s4 = mSuccessEffects[3];
    s4.Setup(red, 0, cImageEffect::kStop, none, 200);
    s4.SetColourTweens(white, white, white, Tween(EffectTween::kLinear, 255, 0));
    s4.SetScaleTween(Tween(EffectTween::kOscillate, 1, 0.1f, 1, 0));
}

// ---- Showing --------------------------------------------------------------------------------

void CDialogMini::Show(Widget* ownerScreen) {
    CBaseDialog::Show(ownerScreen);
    // The second customer decides the layout: a pair uses two sprites, a single customer the one
    // in the middle.
    BindPortraits(mCustomers[1] != nullptr);
    BuildStepRow();
    // A game without usable data still goes through the ordinary ending, so the host gets its
    // report and is not left waiting.
    if (!IsPlayable()) {
        Platform::Diagnostics::Log("minigame dialog " + std::to_string(mDialogId) + ": its data cannot make a game");
        FinishNow();
    }
    OnShown();
}

void CDialogMini::BindPortraits(bool pair) {
    if (pair) {
        (void)BindPortrait(0, "sprChar0");
        (void)BindPortrait(1, "sprChar1");
        HideSprite("sprChar");
    } else {
        (void)BindPortrait(0, "sprChar");
        HideSprite("sprChar0");
        HideSprite("sprChar1");
    }
}

// A missing sprite is stored as null, which makes DrawPortraitOf skip that customer; the box and
// the anchor then keep their old values.
bool CDialogMini::BindPortrait(std::int32_t customer, std::string_view spriteName) {
    sObj* sprite = Find(spriteName);
    const std::size_t i = Index(customer);
    mPortraitSprites.at(i) = sprite;
    if (sprite == nullptr)
        return false;
    sprite->SetVisible(true);
    const FloatPoint& first = sprite->mQuad.corners[0];
    const FloatPoint& third = sprite->mQuad.corners[2];
    // The insets move the sprite's corners to the area for the portrait; a positive first inset
    // and a negative second one shrink it.
    mBoxTopLeft[i] = {first.x + mInsetTopLeft.x, first.y + mInsetTopLeft.y};
    mBoxBottomRight[i] = {third.x + mInsetBottomRight.x, third.y + mInsetBottomRight.y};
    mAnchors[i] = {mBoxBottomRight[i].x,
                   (mBoxTopLeft[i].y + mBoxBottomRight[i].y) / 2.0f + static_cast<float>(CelWidthOf(mTipsBubble) / 2)};
    return true;
}

void CDialogMini::HideSprite(std::string_view spriteName) {
    if (sObj* sprite = Find(spriteName))
        sprite->SetVisible(false);
}

void CDialogMini::BuildStepRow() {
    // Games without steps pass 0 and get no row.
    if (mStepCount <= 0)
        return;
    const cAnimClip* coin = gGameData != nullptr ? gGameData->GetMoneyClip(0) : nullptr;
    const float spacing = coin != nullptr ? static_cast<float>(coin->bbxs) : 0.0f;
    mStepMarkers.assign(static_cast<std::size_t>(mStepCount), StepMarker{});
    // The row is centred on mStepRowCentre. Five coins 40 apart around 300 start at 300 - 4 * 40 /
    // 2 = 220 and end at 380. Without a coin clip the spacing is 0 and the markers share one
    // place.
    float x = mStepRowCentre.x - static_cast<float>(mStepCount - 1) * spacing / 2.0f;
    for (StepMarker& marker : mStepMarkers) {
        marker.Init({x, mStepRowCentre.y}, coin);
        marker.SetLit(false, StepMarker::Change::AtOnce);
        x += spacing;
    }
    // The first step is under way from the start, so the first call of AdvanceStepMarker lights
    // the second marker.
    mStepMarkers.front().SetLit(true, StepMarker::Change::AtOnce);
}

void CDialogMini::ReportShown(std::int32_t tutorialEvent, std::int32_t argument) {
    TriggerTutorial(tutorialEvent, argument);
}

// ---- Ticks ----------------------------------------------------------------------------------

void CDialogMini::Update() {
    CBaseDialog::Update();
    // While the focus is away the screen dims by 10 a tick and the game stands still. The base
    // update above still runs.
    if (gFocusLost != 0) {
        gPauseDim = std::min(gPauseDim + 10, kPauseDimMax);
        return;
    }
    // After the focus returns the game waits until the dimming is gone. From 25 it takes three
    // ticks, 15, 5 and 0, and the game moves again on the fourth.
    if (gPauseDim > 0) {
        gPauseDim = std::max(gPauseDim - 10, 0);
        return;
    }
    if (!mShownReported && mFader.mAlpha == 255) {
        mShownReported = true;
        OnShown();
    }
    // A nonzero answer from the tutorial holds the game, its finish timer and the step markers.
    if (gTutorial.Update() == 0)
        UpdateGame();
}

// Called once for each tick that is neither paused nor held by the tutorial. The tick that notices
// the end only sets the flags; results are handled from the next one on.
void CDialogMini::UpdateGame() {
    if (mClosing)
        return;
    if (mFinished == 0) {
        if (IsGameOver()) {
            mFinished = 1;
            mEvaluated = false;
        }
    } else {
        mFinishTimer += 10;
        // A derived game can hold its results back through CanShowResults, but not after FinishNow
        // ended it early, when IsGameOver is still false.
        if (CanShowResults() || !IsGameOver()) {
            // Evaluation overwrites the stored results with strengthened ones, so the flag keeps
            // it from being applied again on each tick.
            if (!mEvaluated) {
                for (std::int32_t i = 0; i < kCustomers; ++i)
                    if (mCustomers[Index(i)] != nullptr)
                        EvaluateResult(i);
                mEvaluated = true;
            }
            if (StepResultEffects())
                StartClosing();
        }
    }
    for (StepMarker& marker : mStepMarkers)
        marker.Update();
}

void CDialogMini::StartClosing() {
    mClosing = true;
    // A button's fade may be running already; it ends in the same report.
    if (mClickedName.empty())
        mFader.Start(&mObjects, this, 1, false, mDimLimit);
}

// Turns the raw reaction into the final result, arms the matching effect sequence and prepares the
// text for the bubble. The stages are shared, so two customers with different outcomes arm both
// sequences.
void CDialogMini::EvaluateResult(std::int32_t customer) {
    const std::size_t i = Index(customer);
    const std::int32_t result = cCustomerProto::StrengthenReaction(mResults[i]);
    mResults[i] = result;
    if (result <= 2)
        mFailureStage = 1;
    else
        mSuccessStage = 1;
    // DrawResultBubble tests the same condition and writes the text for no tips, so mTipsTexts is
    // not needed here.
    if (mTips[i] == 0 || result < 2)
        return;
    const cGuest* guest = mCustomers[i];
    // The multiplier is one more than the patience level: 10 tips at patience 2 read "10 x 3". A
    // result of 2 shows the tips alone.
    const std::int32_t hearts = guest != nullptr ? guest->GetPatienceLevel() + 1 : 1;
    const std::string text =
        result == 2 ? std::to_string(mTips[i]) : std::to_string(mTips[i]) + " x " + std::to_string(hearts);
    mTipsTexts[i] = MakeWideString(text);
}

// Moves on by at most one stage a call: the heart grows over the looping backing, pulses, then
// fades. Stage 0 means not armed. Once set, mSuccessDone stays set, so later calls keep answering
// true.
bool CDialogMini::StepSuccess() {
    auto& s = mSuccessEffects;
    switch (mSuccessStage) {
        case 1:
            s[0].Start();
            s[1].Start();
            mSuccessStage = 2;
            break;
        case 2:
            if (s[1].IsFinishedOrChanged()) {
                s[2].Start();
                mSuccessStage = 3;
            }
            break;
        case 3:
            if (s[2].IsFinishedOrChanged()) {
                s[0].SetPlayMode(cImageEffect::kStop); // ends after its current loop
                s[3].Start();
                mSuccessStage = 4;
            }
            break;
        case 4:
            if (s[3].IsFinishedOrChanged())
                mSuccessDone = true;
            break;
        default:
            break;
    }
    return mSuccessDone;
}

// The same scheme for the breaking heart: the whole heart appears, the halves take over, shake,
// then fall apart.
bool CDialogMini::StepFailure() {
    auto& f = mFailureEffects;
    switch (mFailureStage) {
        case 1:
            f[0]->Start();
            mFailureStage = 2;
            break;
        case 2:
            if (f[0]->IsFinishedOrChanged()) {
                f[1]->Start();
                f[2]->Start();
                mFailureStage = 3;
            }
            break;
        case 3:
            if (f[1]->IsFinishedOrChanged() && f[2]->IsFinishedOrChanged()) {
                f[3]->Start();
                f[4]->Start();
                mFailureStage = 4;
            }
            break;
        case 4:
            if (f[3]->IsFinishedOrChanged()) {
                f[5]->Start();
                f[6]->Start();
                mFailureStage = 5;
                // From here the whole heart is no longer drawn, or it would stay visible behind
                // the falling halves.
                mFailureOneHidden = true;
            }
            break;
        case 5:
            if (f[5]->IsFinishedOrChanged() && f[6]->IsFinishedOrChanged())
                mFailureDone = true;
            break;
        default:
            break;
    }
    return mFailureDone;
}

bool CDialogMini::StepResultEffects() {
    const bool success = mSuccessStage != 0;
    const bool failure = mFailureStage != 0;
    // Effects advance before their stages are checked, so a stage sees the end of its effect in
    // the same tick.
    if (success)
        for (cImageEffect& effect : mSuccessEffects)
            (void)effect.Update();
    if (failure)
        for (const std::unique_ptr<cImageEffect>& effect : mFailureEffects)
            (void)effect->Update();
    // Both sequences must be stepped even when one is unfinished, hence two separate tests.
    std::int32_t done = 0;
    if (success && StepSuccess())
        ++done;
    if (failure && StepFailure())
        ++done;
    const std::int32_t armed = (success ? 1 : 0) + (failure ? 1 : 0);
    // With nothing armed, as when no customer is present, only the timer decides.
    return done >= armed && mFinishTimer > kCloseAfterMs;
}

// ---- Results --------------------------------------------------------------------------------

void CDialogMini::SetCustomerLost(std::int32_t customer) {
    mResults.at(Index(customer)) = 0;
}

void CDialogMini::SetCustomerWon(std::int32_t customer) {
    mResults.at(Index(customer)) = 4;
}

// Ends the game from outside its own rules. Both customers are lost unless the game was already
// over, in which case the results it reached are kept.
void CDialogMini::FinishNow() {
    mFinished = 1;
    mEvaluated = false;
    mReportResult = false;
    if (!IsGameOver()) {
        SetCustomerLost(0);
        SetCustomerLost(1);
    }
}

// No misses bring 20 tips and return 1; a single miss already drops the tips to 0 and returns -1.
// Both customers share the result, while the tips go to the first slot alone.
std::int32_t CDialogMini::FinishByMisses(std::int32_t misses) {
    const std::int32_t result = ResultOfMisses(misses);
    SetTips(0, misses == 0 ? 20 : 0);
    SetResult(0, result);
    SetResult(1, result);
    return misses == 0 ? 1 : -1;
}

void CDialogMini::AdvanceStepMarker() {
    // Each completed step is worth one tip, even when no unlit marker is left.
    mTips[0] += 1;
    for (StepMarker& marker : mStepMarkers) {
        // A marker that is still spinning in counts as lit, so two quick steps light two different
        // markers.
        if (marker.GetState() != StepMarker::kAppearing && marker.GetState() != StepMarker::kShown) {
            marker.SetLit(true, StepMarker::Change::Spin);
            return;
        }
    }
}

// Sums over the customers present. A result above 2 with 10 tips at patience 2 gives (1 + 2) * 10
// = 30, the product its bubble shows as "10 x 3".
std::int32_t CDialogMini::ComputeReward() const {
    std::int32_t reward = 0;
    for (std::size_t i = 0; i < mCustomers.size(); ++i) {
        if (mCustomers[i] == nullptr)
            continue;
        const std::int32_t term = mResults[i] < 2 ? -1 : (mResults[i] == 2 ? 0 : 1);
        reward += (term + mCustomers[i]->GetPatienceLevel()) * mTips[i];
    }
    return reward;
}

void CDialogMini::OnButtonClick(std::string name) {
    // The closing fade after the results is already on its way to the report: a click then
    // would only start it over.
    if (mClosing)
        return;
    // A layout button closes the game the ordinary way: the fade, then the report of the
    // results as they stand.
    CBaseDialog::OnButtonClick(std::move(name));
}

void CDialogMini::OnButtonAction(std::string /*name*/) {
    // The reward is worked out before closing, but mHost, mResults and mValue are read afterwards,
    // so Close must not destroy the dialog at once.
    const std::int32_t reward = ComputeReward();
    Close();
    if (mHost != nullptr)
        mHost->OnMiniGameResult(mResults[0], mResults[1], mValue, reward);
}

// ---- Input ----------------------------------------------------------------------------------

void CDialogMini::OnMouseMove(std::int32_t x, std::int32_t y) {
    // The tutorial sees the mouse first and can keep a move from both the buttons and the game.
    if (gTutorial.MouseMove(x, y))
        return;
    CBaseDialog::OnMouseMove(x, y);
    OnGameMouseMove(x, y);
}

void CDialogMini::OnMouseDrag(std::int32_t x, std::int32_t y) {
    // Moves with a button held take the same path, which lets a game follow a press as it is
    // dragged.
    OnMouseMove(x, y);
}

void CDialogMini::OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    (void)gTutorial.MouseMove(x, y);
    // MouseDown takes no coordinates, so the tutorial has to be told the position just before. The
    // game receives the press ahead of the layout's buttons.
    if (gTutorial.MouseDown())
        return;
    OnGameMouseDown(x, y, clickCode);
    CBaseDialog::OnMouseDownCode(x, y, clickCode);
}

void CDialogMini::OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) {
    (void)gTutorial.MouseMove(x, y);
    if (gTutorial.MouseUp())
        return;
    OnGameMouseUp(x, y, clickCode);
    CBaseDialog::OnMouseUpCode(x, y, clickCode);
}

void CDialogMini::OnGameMouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {}

void CDialogMini::OnGameMouseUp(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) {}

void CDialogMini::OnGameMouseMove(std::int32_t /*x*/, std::int32_t /*y*/) {}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogMini::Draw(Graphics& g) {
    // The scope object lasts until the end of the function and so covers all the drawing below;
    // the tutorial and the pause text come last to lie over the game.
    const GameGraphicsScope scope(g);
    CBaseDialog::Draw(g);
    RenderGame(g);
    gTutorial.DrawOverMinigame(g);
    DrawPauseText(g);
}

// Gives null both for no guest and for a guest whose kind is not a customer's, so callers need
// only one test.
const cCustomerProto* CDialogMini::KindOf(const cGuest* guest) {
    return guest != nullptr ? dynamic_cast<const cCustomerProto*>(guest->GetGuestKind()) : nullptr;
}

void CDialogMini::DrawPortraitOf(Graphics& g, const cCustomerProto* kind, std::int32_t customer, std::int32_t mood) {
    const std::size_t i = Index(customer);
    if (kind == nullptr || mPortraitSprites.at(i) == nullptr)
        return;
    kind->DrawPortrait(g, mFader.mAlpha, mBoxTopLeft[i], mBoxBottomRight[i], std::clamp(mood, 0, 4));
}

void CDialogMini::DrawCustomers(Graphics& g) {
    // The current result serves as the mood, so a game that changes a result during play changes
    // the face at once.
    for (std::int32_t i = 0; i < kCustomers; ++i)
        DrawPortraitOf(g, KindOf(mCustomers[Index(i)]), i, mResults[Index(i)]);
}

void CDialogMini::DrawResults(Graphics& g, std::int32_t alpha) {
    if (mFinished != 0 && mEvaluated) {
        const std::int32_t t = mFinishTimer;
        // The bubble fades in over the first 200 of the finish timer: at 50 an alpha of 255 gives
        // 63 and the scale is 0.25.
        const std::int32_t bubbleAlpha = t < 200 ? alpha * t / 200 : alpha;
        const float scale = t < 200 ? static_cast<float>(t) / 200.0f : 1.0f;
        for (std::int32_t i = 0; i < kCustomers; ++i) {
            if (mCustomers[Index(i)] == nullptr)
                continue;
            DrawResultBubble(g, i, bubbleAlpha, scale);
            DrawResultEffects(g, i);
        }
    }
    for (const StepMarker& marker : mStepMarkers)
        marker.Draw(g, alpha);
}

void CDialogMini::DrawResultBubble(Graphics& g, std::int32_t customer, std::int32_t alpha, float scale) {
    const std::size_t i = Index(customer);
    // The anchor is the bubble's lower left corner; the text below is placed from its upper left
    // one.
    const FloatPoint anchor = mAnchors[i];
    const Color white(255, 255, 255, alpha);
    if (mTipsBubble != nullptr) {
        const float width = static_cast<float>(mTipsBubble->GetCelWidth());
        const float height = static_cast<float>(mTipsBubble->GetCelHeight());
        DrawSpriteFrame(
            mTipsBubble,
            FloatQuad{{FloatPoint{anchor.x, anchor.y - height}, FloatPoint{anchor.x + width, anchor.y - height},
                       FloatPoint{anchor.x + width, anchor.y}, FloatPoint{anchor.x, anchor.y}}},
            {white, white, white, white}, kNoFlip, kDrawNormal, 0);
    }
    // The text waits for the end of the fade-in: at 190 the scale is 0.95 and only the bubble
    // shows, at 200 the text appears.
    if (scale < 0.99f)
        return;
    g.SetDrawMode(kDrawNormal);
    g.SetColorizeImages(true);
    g.SetFont(FONT_BLUE_BOLD);
    g.SetColor(white);
    const auto top = static_cast<std::int32_t>(std::lround(anchor.y - static_cast<float>(CelHeightOf(mTipsBubble))));
    const auto left = static_cast<std::int32_t>(std::lround(anchor.x));
    const std::int32_t result = mResults[i];
    if (mTips[i] == 0 || result < 2) {
        g.WriteString(GetText("txtWithoutTips"), left + 150, top + 80, -1, 0);
        return;
    }
    Image* money = GameImageOf(GameImage::BonusMoney);
    // Without a heart on the right, the amount shifts by half a coin so that coin and number
    // together stay centred.
    const std::int32_t e = result == 2 ? CelWidthOf(money) / 2 : 0;
    g.WriteString(GetText("txtWithTips"), left + 150, top + 50, -1, 0);
    // The returned width places the pictures on both sides. A text 60 wide centred on 150 spans
    // 120 to 180; the coin is centred at 105 and the heart at 195, each 15 beyond the text.
    const std::int32_t textWidth = g.WriteString(mTipsTexts[i], left + e + 150, top + 100, -1, 0);
    if (money != nullptr)
        g.DrawImage(money, left + 135 + e - CelWidthOf(money) / 2 - textWidth / 2, top + 105 - CelHeightOf(money));
    if (result <= 2)
        return;
    if (Image* heart = GameImageOf(GameImage::InternalHeart1))
        g.DrawImage(heart, left + 165 + textWidth / 2 - CelWidthOf(heart) / 2, top + 105 - CelHeightOf(heart));
}

void CDialogMini::DrawResultEffects(Graphics& g, std::int32_t customer) {
    const std::size_t i = Index(customer);
    const FloatPoint centre{(mBoxTopLeft[i].x + mBoxBottomRight[i].x) / 2.0f,
                            (mBoxTopLeft[i].y + mBoxBottomRight[i].y) / 2.0f};
    // A result of exactly 2 draws no hearts, though EvaluateResult arms the failure sequence for
    // it, which still takes its time before closing.
    const std::int32_t result = mResults[i];
    if (result < 2) {
        for (std::size_t k = 0; k < mFailureEffects.size(); ++k)
            if (k != 0 || !mFailureOneHidden)
                mFailureEffects[k]->Draw(g, centre);
    } else if (result > 2) {
        // The backing, index 0, is drawn last and so lies over the hearts.
        for (std::size_t k : {1u, 2u, 3u, 0u})
            mSuccessEffects[k].Draw(g, centre);
    }
}

} // namespace Orvel
