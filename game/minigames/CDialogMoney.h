#pragma once

#include "game/minigames/CDialogMini.h"
#include "game/world/cAnimPlayer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cParticleSystem;

namespace Orvel {

class cCustomerProto;
class cMoneyProto;

// One falling coin or note of the money game.
struct cMoneyPiece {
    std::int32_t kind = 0; // 0 worth 50, 1 worth 100, per episode step
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    std::int32_t state = 0; // 0 falling, n > 0 the n-th catch of its kind on the hook, -1 gone
    cAnimPlayer animation;
    float boxX = 0.0f;
    float boxY = 0.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    float hookX = 0.0f;
    float hookY = 0.0f;
};

// The bonus game: twenty coins and notes fall one after another and the player catches them
// with a hook that follows the mouse within the play picture. Every catch pays into the level at once; the customers
// are only shown, smiling, and the game reports no result of its own.
class CDialogMoney : public CDialogMini {
public:
    static constexpr std::int32_t kLimit = 20;
    static constexpr std::int32_t kHangLimit = 10;
    static constexpr std::int32_t kTutorialEvent = 8;

    CDialogMoney(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                 Widget* parentWidget);
    ~CDialogMoney() override;

    // The kinds whose portraits are shown: a pair, or one kind when the second is null.
    void SetCustomerSprites(const cCustomerProto* kindA, const cCustomerProto* kindB);

    bool IsGameOver() const override { return mSpawned >= mLimit && mFalling <= 0; }
    bool IsPlayable() const override { return mProto != nullptr; }
    void OnShown() override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    void UpdateGame() override;
    void RenderGame(Graphics& g) override;

    const std::vector<cMoneyPiece>& GetPieces() const { return mPieces; }
    std::int32_t GetSpawned() const { return mSpawned; }
    std::int32_t GetFalling() const { return mFalling; }
    std::int32_t GetSpawnTimer() const { return mSpawnTimer; }
    std::int32_t GetCaught(std::int32_t kind) const { return mCaught.at(static_cast<std::size_t>(kind)); }
    std::int32_t GetTotal() const { return mTotal; }
    const std::u16string& GetTotalText() const { return mTotalText; }
    FloatPoint GetHook() const { return {mHookX, mHookY}; }
    // The hook's points that keep both its pictures on the layout's play picture ("sprPlay");
    // without that picture or the hook's pictures the hook goes wherever the mouse goes.
    bool HasHookArea() const { return mHasHookArea; }
    FloatPoint GetHookMin() const { return mHookMin; }
    FloatPoint GetHookMax() const { return mHookMax; }

private:
    static std::int32_t Episode();
    void FindHookArea();
    void Spawn();
    void StartPiece();
    void CatchPieces();
    void Catch(cMoneyPiece& piece);
    void MovePieces();
    void DrawPiece(Graphics& g, const cMoneyPiece& piece, std::int32_t alpha) const;

    std::vector<cMoneyPiece> mPieces;
    const cMoneyProto* mProto = nullptr;
    float mX0 = 0.0f;
    float mY0 = 0.0f;
    float mX1 = 0.0f;
    float mY1 = 0.0f;
    std::int32_t mSpawned = 0;
    std::int32_t mLimit = kLimit;
    std::int32_t mFalling = 0;
    std::int32_t mSpawnTimer = 0;
    std::unique_ptr<cParticleSystem> mParticles;
    std::array<const cCustomerProto*, kCustomers> mShownKinds{};
    float mHookX = 0.0f;
    float mHookY = 0.0f;
    bool mHasHookArea = false;
    FloatPoint mHookMin;
    FloatPoint mHookMax;
    std::array<std::int32_t, 2> mCaught{};
    std::int32_t mTotal = 0;
    std::u16string mTotalText;
};

} // namespace Orvel
