#pragma once

#include "engine/graphics/IntPoint.h"
#include "game/minigames/CDialogMini.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvel {

struct TeaVariant;
class cTeaProto;

// One variant on the arc: it appears in 300 ms; the right one, clicked, flies to the work spot
// in 150 ms and falls into the cup in 200 ms; the others vanish in 300 ms when the step ends.
struct TeaItem {
    enum State : std::int32_t { kIdle = 0, kFlying = 1, kFalling = 2, kAppearing = 3, kDisappearing = 4 };
    static constexpr std::int32_t kAppearMs = 300;
    static constexpr std::int32_t kFlightMs = 150;
    static constexpr std::int32_t kFallMs = 200;
    static constexpr std::int32_t kDisappearMs = 300;

    std::int32_t step = 0;
    const TeaVariant* variant = nullptr;
    float x = 0.0f; // the centre
    float y = 0.0f;
    float homeX = 0.0f;
    float homeY = 0.0f;
    bool visible = true;
    bool highlighted = false;
    std::int32_t timer = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t state = kAppearing;

    void Init(float atX, float atY, std::int32_t ofStep, const TeaVariant& shown);
    void StartFlight();
    // One 10 ms tick toward the work spot; false once the item has ended.
    bool Advance(float spotX, float spotY);
    // Only idle items can be hit.
    bool HitTest(std::int32_t px, std::int32_t py) const;
    void Draw(Graphics& g, std::int32_t alpha) const;
};

// The tea: four steps (tea, addition, sugar, spoon), each dealing its variants on an arc below
// the work spot, where a silhouette shows the wanted one. Every click during the choice that is
// not on the right variant is a wrong click; after the spoon the wrong clicks decide the result.
class CDialogTea : public CDialogMini {
public:
    enum State : std::int32_t { kAppearing = 0, kChoosing = 1, kWrongShown = 2, kStepEnding = 3, kDone = 4 };
    static constexpr std::int32_t kWrongMs = 500;
    static constexpr std::int32_t kTutorialEvent = 16;

    CDialogTea(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
               Widget* parentWidget);
    ~CDialogTea() override;

    bool IsGameOver() const override { return mOutcome != 0; }
    bool CanShowResults() const override { return mState == kDone; }
    bool IsPlayable() const override;
    void OnShown() override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;
    void OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t clickCode) override;
    void OnGameMouseMove(std::int32_t x, std::int32_t y) override;

    const std::vector<std::unique_ptr<TeaItem>>& GetItems() const { return mItems; }
    const TeaItem* GetHovered() const { return mHovered; }
    const TeaItem* GetChosen() const { return mChosen; }
    std::int32_t GetStep() const { return mStep; }
    std::int32_t GetState() const { return mState; }
    std::int32_t GetOutcome() const { return mOutcome; }
    std::int32_t GetWrongClicks() const { return mWrongClicks; }
    // The right variant's index in the current step.
    std::int32_t RightVariant() const;

private:
    void SetUpStep();
    void UpdateHover();
    bool AnyItemIn(std::int32_t state) const;
    void AdvanceItems();
    std::int32_t HintAlpha(std::int32_t alpha) const;
    void DrawWrongMark(std::int32_t alpha) const;

    const std::vector<TeaVariant>* mVariants = nullptr;
    std::vector<std::unique_ptr<TeaItem>> mItems;
    std::int32_t mStep = 0;
    const cTeaProto* mProto = nullptr;
    TeaItem* mHovered = nullptr;
    TeaItem* mChosen = nullptr;
    std::int32_t mWrongClicks = 0;
    std::int32_t mOutcome = 0;
    std::int32_t mState = kAppearing;
    IntPoint mMouse;
    IntPoint mWrong;
    std::uint32_t mStateTimer = 0;
    std::uint32_t mPulseTimer = 0;
};

} // namespace Orvel
