#pragma once

#include "game/services/SoundLoopHandle.h"
#include "game/world/cWantItem.h"

#include <cstdint>

namespace Orvel {

// An item holding a number of uses (books on a shelf, a notebook, a phone, a fruit bowl):
// customers take uses from it, the waiter recharges it. Charge is kept in milliseconds, one use
// being the kind's "charge_time"; a recharge adds 10 per tick. While it is not full and nobody
// serves it, it wishes its own recharge.
class cChargeItem : public cWantItem {
public:
    // The use icons: 0 book, 1 notebook, 2 phone, 3 cells.
    static constexpr std::uint8_t kIconBook = 0;
    static constexpr std::uint8_t kIconCells = 3;
    // More uses than a row of icons can show; "charge_point" is held to it.
    static constexpr std::int32_t kMaxUses = 99;

    ~cChargeItem() override;

    void ReadIni(const std::string& file, const std::string& section) override;
    void Init() override;
    void Update() override;
    void Draw(const SceneColors& colors, std::uint8_t drawMode) override;
    void SetSoundsEnabled(bool enabled) override;

    void ReserveCharge() override { mReserved += GetUnit(); }
    void UnreserveCharge() override;
    bool CanTakeCharge() const override { return mReserved < mCharge && mRecharging == 0; }
    void UseCharge() override;
    void AddCharge() override { mCharge += GetUnit(); }
    void StartRecharge() override;
    std::int32_t GetCharge() const override { return mCharge; }
    std::int32_t GetChargeCapacity() const override { return GetUnit() * mUses; }
    bool IsChargeFull() const override { return mCharge >= GetChargeCapacity(); }
    bool IsChargeEmpty() const override { return mCharge < GetUnit(); }
    bool HasSpareCharge() const override { return mCharge > GetUnit(); }
    bool CanAddCharge() const override { return mCharge + GetUnit() <= GetChargeCapacity(); }
    bool IsRechargeable() const override;

    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;

    // Milliseconds per use.
    std::int32_t GetUnit() const;
    std::int32_t GetUses() const { return mUses; }
    std::int32_t GetReserved() const { return mReserved; }
    bool IsRecharging() const { return mRecharging != 0; }
    std::int32_t GetChargeAtStart() const { return mChargeAtStart; }
    std::uint8_t GetIcon() const { return mIcon; }

private:
    void DrawUses(const SceneColors& colors, std::uint8_t drawMode) const;
    void FinishRecharge();

    std::int32_t mCharge = 0;
    std::int32_t mUses = 1;
    std::int32_t mReserved = 0;
    std::uint8_t mRecharging = 0;
    std::int32_t mChargeAtStart = 0;
    std::uint8_t mIcon = kIconCells;
    SoundLoopHandle mRechargeSound;
};

} // namespace Orvel
