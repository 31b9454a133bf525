#pragma once

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/IntPoint.h"
#include "game/minigames/StepMarker.h"
#include "game/objects/cImageEffect.h"
#include "game/services/CBaseDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class Image;
class MiniGameHost;
class cCustomerProto;
class cGuest;

// The base of the minigame dialogs. It shows one or two customers' portraits beside the game,
// lets the game decide a result per customer (0 very bad .. 4 very good; 2 or less is a
// failure), shows the results with tips bubbles and a heart animation, fades out, turns results
// and tips into a reward and reports them to its host. It also pauses the game while the
// application has no focus. A game fills the hooks (IsGameOver, UpdateGame, RenderGame, the
// mouse hooks) and writes the results and tips.
class CDialogMini : public CBaseDialog {
public:
    static constexpr std::int32_t kCustomers = 2;
    static constexpr std::int32_t kPauseDimMax = 1500;
    static constexpr std::int32_t kCloseAfterMs = 1000;

    CDialogMini(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                Widget* parentWidget, std::int32_t stepCount);
    ~CDialogMini() override;

    // The level that opened the dialog; it hears the result. A host
    // that goes before the dialog clears itself here first.
    void SetHost(MiniGameHost* host) { mHost = host; }
    MiniGameHost* GetHost() const { return mHost; }

    void Show(Widget* ownerScreen) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void OnMouseDrag(std::int32_t x, std::int32_t y) override;
    void OnMouseDownCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnMouseUpCode(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    // A layout button cancels the game: nothing it did is reported.
    void OnButtonClick(std::string name) override;
    // The closing fade has ended: close, then report to the host.
    void OnButtonAction(std::string name) override;

    virtual void DrawResults(Graphics& g, std::int32_t alpha);
    virtual void DrawCustomers(Graphics& g);
    virtual void SetFirstCustomerLost() { SetCustomerLost(0); }
    virtual void SetFirstCustomerWon() { SetCustomerWon(0); }
    virtual void SetCustomerLost(std::int32_t customer);
    virtual void SetCustomerWon(std::int32_t customer);
    virtual bool IsGameOver() const { return false; }
    virtual bool IsFoodReactionLow() const { return false; }
    virtual bool CanShowResults() const { return true; }
    // False when the game's data (its prototype, the layout sprites it needs) cannot make a
    // game: the dialog then ends at once without a report.
    virtual bool IsPlayable() const { return true; }
    // Ends the game at once without a report (the level withdrew its task).
    virtual void FinishNow();
    virtual void AdvanceStepMarker();
    virtual void OnShown() {}
    virtual void UpdateGame();
    virtual void RenderGame(Graphics& g) { DrawCustomers(g); }
    virtual void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode);
    virtual void OnGameMouseUp(std::int32_t x, std::int32_t y, std::int32_t clickCode);
    virtual void OnGameMouseMove(std::int32_t x, std::int32_t y);

    // Normalises the customer's result and arms the heart sequence that it calls for.
    void EvaluateResult(std::int32_t customer);
    // One tick of the heart sequences; true when they are over and the close may start.
    bool StepResultEffects();
    // The sum over the customers of (-1, 0 or +1 by result, plus patience level) x tips.
    std::int32_t ComputeReward() const;

    std::int32_t GetResult(std::int32_t customer) const { return mResults.at(Index(customer)); }
    void SetResult(std::int32_t customer, std::int32_t result) { mResults.at(Index(customer)) = result; }
    std::int32_t GetTips(std::int32_t customer) const { return mTips.at(Index(customer)); }
    void SetTips(std::int32_t customer, std::int32_t tips) { mTips.at(Index(customer)) = tips; }
    const std::u16string& GetTipsText(std::int32_t customer) const { return mTipsTexts.at(Index(customer)); }
    std::int32_t GetValue() const { return mValue; }
    bool IsFinished() const { return mFinished != 0; }
    bool IsEvaluated() const { return mEvaluated; }
    bool IsClosing() const { return mClosing; }
    // False after a cancel: the level drops the result.
    bool ReportsResult() const { return mReportResult; }
    std::int32_t GetFinishTimer() const { return mFinishTimer; }
    std::int32_t GetFailureStage() const { return mFailureStage; }
    std::int32_t GetSuccessStage() const { return mSuccessStage; }
    cGuest* GetCustomer(std::int32_t customer) const { return mCustomers.at(Index(customer)); }
    const std::vector<StepMarker>& GetStepMarkers() const { return mStepMarkers; }
    FloatPoint GetPortraitTopLeft(std::int32_t customer) const { return mBoxTopLeft.at(Index(customer)); }
    FloatPoint GetPortraitBottomRight(std::int32_t customer) const { return mBoxBottomRight.at(Index(customer)); }
    bool HasPortrait(std::int32_t customer) const { return mPortraitSprites.at(Index(customer)) != nullptr; }
    // The dialog's fade alpha, 0..255.
    std::int32_t FadeAlpha() const { return mFader.mAlpha; }

protected:
    static std::size_t Index(std::int32_t customer) { return static_cast<std::size_t>(customer); }
    // The portrait box of a customer from a layout sprite; false when the sprite is missing.
    bool BindPortrait(std::int32_t customer, std::string_view spriteName);
    void HideSprite(std::string_view spriteName);
    // Binds the portraits for one customer or two.
    void BindPortraits(bool pair);
    // A portrait of the kind with the mood in the customer's box, at the dialog's alpha.
    void DrawPortraitOf(Graphics& g, const cCustomerProto* kind, std::int32_t customer, std::int32_t mood);
    // The customers' result after a game with that many misses: none 3, one 2, more 1.
    static std::int32_t ResultOfMisses(std::int32_t misses) { return misses == 0 ? 3 : (misses == 1 ? 2 : 1); }
    // Ends a game by its misses: both results as above, tips 20 for a flawless game; the
    // outcome, 1 won or -1 lost.
    std::int32_t FinishByMisses(std::int32_t misses);
    // Offers the game's tutorial event to the tutorial.
    void ReportShown(std::int32_t tutorialEvent, std::int32_t argument);
    // A game whose steps come from its data sets the marker row before Show.
    void SetStepRow(std::int32_t count, FloatPoint centre) {
        mStepCount = count;
        mStepRowCentre = centre;
    }
    static const cCustomerProto* KindOf(const cGuest* guest);

    FloatPoint mInsetTopLeft{55.0f, 25.0f};
    FloatPoint mInsetBottomRight{-55.0f, -12.0f};
    std::int32_t mValue = -1;

private:
    void BuildEffects();
    bool StepSuccess();
    bool StepFailure();
    void DrawResultBubble(Graphics& g, std::int32_t customer, std::int32_t alpha, float scale);
    void DrawResultEffects(Graphics& g, std::int32_t customer);
    void StartClosing();
    void BuildStepRow();

    std::int32_t mFinished = 0;
    bool mEvaluated = false;
    std::array<std::int32_t, kCustomers> mResults{1, 1};
    std::array<cGuest*, kCustomers> mCustomers{};
    std::array<std::int32_t, kCustomers> mTips{};
    std::array<std::u16string, kCustomers> mTipsTexts;
    bool mReportResult = true;
    std::array<sObj*, kCustomers> mPortraitSprites{};
    std::array<FloatPoint, kCustomers> mBoxTopLeft{};
    std::array<FloatPoint, kCustomers> mBoxBottomRight{};
    std::array<FloatPoint, kCustomers> mAnchors{};
    Image* mTipsBubble = nullptr;
    std::int32_t mFinishTimer = 0;
    std::int32_t mFailureStage = 0;
    std::int32_t mSuccessStage = 0;
    bool mFailureDone = false;
    bool mSuccessDone = false;
    bool mFailureOneHidden = false;
    std::array<std::unique_ptr<cImageEffect>, 7> mFailureEffects;
    std::array<cImageEffect, 4> mSuccessEffects;
    bool mClosing = false;
    FloatPoint mStepRowCentre;
    std::int32_t mStepCount = 0;
    std::vector<StepMarker> mStepMarkers;
    bool mShownReported = false;
    MiniGameHost* mHost = nullptr;
};

} // namespace Orvel
