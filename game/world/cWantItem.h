#pragma once

#include "game/world/cItem.h"

#include <cstdint>
#include <utility>

namespace Orvel {

class cChargeProto;

// An item that wants a service itself, as a customer does: it shows a wish bubble with the
// order's picture, its queue number once the player queued the service, and a row of coins (one
// per 10 s of waiting bonus) that shrinks while the wish waits. Tables and chargeable items are
// the wanted items of the game.
class cWantItem : public cItem {
public:
    // The want states.
    static constexpr std::int32_t kNoWish = 0;
    static constexpr std::int32_t kWishing = 1;
    static constexpr std::int32_t kMiniGamePending = 2;
    static constexpr std::int32_t kWaitingForWaiter = 3;
    static constexpr std::int32_t kBeingServed = 4;
    static constexpr std::int32_t kServed = 5;
    static constexpr std::int32_t kBubbleEntryMs = 300;
    static constexpr std::int32_t kCoinMs = 10000;

    void Init() override;
    void Update() override;
    // The wish bubble and its tip coins.
    void DrawOverlay(const SceneColors& colors) override;
    bool HitTest(FloatPoint world, FloatPoint pickSize) override;
    // The bubble pops in over its first kBubbleEntryMs.
    bool TickWaitTimer() override {
        mWaitTime += 10;
        return mWaitTime - 10 < kBubbleEntryMs;
    }

    cAction* GetWish() const override { return mWish; }
    void StartService(std::int32_t queuePosition, bool withMinigame) override;
    void CancelService(bool release) override;
    void SetWaitingForWaiter() override { mWantState = kWaitingForWaiter; }
    void SetQueuePosition(std::int32_t position) override { mQueuePosition = position; }
    bool IsWaitingForWaiter() const override { return mWantState == kWaitingForWaiter; }
    void DropWish() override;
    void CompleteWish() override;
    void BeginServing() override;
    bool OnMiniGameResult(std::int32_t result1, std::int32_t value, std::int32_t result2, std::int32_t reward) override;
    bool IsWishing() const override { return mWantState == kWishing; }
    bool IsServiceQueued() const override { return mWantState == kWaitingForWaiter; }
    bool HasServedWish() const override { return mServedWish != nullptr; }
    std::int32_t GetWishWaitTime() const override { return mWaitTime; }
    void OnServiceDone() override;

    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;

    // Shows the action as the item's wish (null: no wish). Restarting the bonus counts the
    // seated customers' patience levels as 10 s coins, except for the orders that earn none.
    void SetWish(cAction* action, bool restartBonus);
    // The waiting bonus for scoring: 25 per 10 s left.
    std::int32_t GetBonus() const;
    // The bubble's point on the screen, one bubble height above where it is drawn.
    std::pair<std::int32_t, std::int32_t> GetBubbleScreenPoint() const;

    std::int32_t GetWantState() const { return mWantState; }
    std::int32_t GetQueuePosition() const { return mQueuePosition; }
    cAction* GetServedWish() const { return mServedWish; }
    std::int32_t GetBonusTimer() const { return mBonusTimer; }
    std::int32_t GetBonusUnits() const { return mBonusUnits; }
    cChargeProto* GetWantProto() const { return mWantProto; }
    // Where the bubble is drawn: the position plus the kind's icon offset.
    FloatPoint GetBubblePoint() const;

protected:
    // Wish, bonus, state and waiting time back to none.
    void ClearWish();
    void Raise(std::int32_t code) const;

private:
    void DrawBubble(const SceneColors& colors, std::uint8_t drawMode, float scale) const;
    void DrawCoins(const SceneColors& colors, std::uint8_t drawMode) const;
    bool HasCoins() const;

    std::int32_t mQueuePosition = 0;
    std::int32_t mWaitTime = 0;
    cAction* mWish = nullptr;
    cAction* mServedWish = nullptr;
    std::int32_t mWantState = kNoWish;
    cChargeProto* mWantProto = nullptr;
    std::int32_t mBonusTimer = 0;
    std::int32_t mBonusUnits = 0;
};

} // namespace Orvel
