#pragma once

#include "game/world/cWantItem.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace Orvel {

class cGenericProto;
class cPlate;
class cTableProto;

// A cafe table with two chairs. Customers sit on its customer slots and the table speaks for
// them: it carries their food order as its wish, passes the menu minigame's result to both,
// waits for the cook, asks for the dish to be brought, holds what lies on it in three rows
// (the two seats and the middle), shows the money they leave, asks for the bill and then for
// cleaning.
class cTable : public cWantItem {
public:
    // Table states.
    static constexpr std::int32_t kFree = 0;
    static constexpr std::int32_t kOrder = 1;
    static constexpr std::int32_t kMoneyLeft = 2;
    static constexpr std::int32_t kBill = 3;
    static constexpr std::int32_t kNeedsCleaning = 4;
    static constexpr std::int32_t kCleaning = 5;
    static constexpr std::int32_t kRowCount = 3;
    static constexpr std::int32_t kMoneyRow = 2;

    void Init() override;
    void Update() override;
    void LoadAnimation(const std::string&, const std::string&) override {}
    void CompleteWish() override;
    bool OnMiniGameResult(std::int32_t result1, std::int32_t value, std::int32_t result2, std::int32_t reward) override;
    std::int32_t GetPickUpKind() const override;
    void TakePickUp(std::int32_t carryKind) override;
    void ReactAngry() override;
    std::int32_t GetMood() const override;
    void SaveState(cSaveWriter& writer) const override;
    bool LoadState(cSaveReader& reader) override;
    void SaveLinks(cSaveWriter& writer) const override;
    bool LoadLinks(cSaveReader& reader) override;

    // The first and second seated customers in slot order; null where missing.
    std::pair<cObject*, cObject*> GetSeatedCustomers() const;
    // A seated customer makes the table's wish the guests' food order.
    void StartOrder(cAction* action);
    // The guests leave money (asking for the money minigame or not): the bill comes next.
    void PlaceMoney(cObject* customer, bool billWithMiniGame);
    // Guests who leave without paying.
    void SetNeedsCleaning() { mTableState = kNeedsCleaning; }
    // Something served to the guest of a row lies on the table, on a plate for the dishes.
    void PutOnRow(std::int32_t carryKind, std::int32_t row);
    // One thing fewer (never below none); taking food back also clears its plate.
    void TakeFromRow(std::int32_t carryKind, std::int32_t row);
    // The first carry kind lying in the row; 20 when none.
    std::int32_t GetRowPickUpKind(std::int32_t row) const;
    void AddPlate(const std::string& subType, std::int32_t row);
    void RemovePlatesAt(const cItemSlot* slot);
    void RemoveRowPlate(std::int32_t row);
    void RemoveAllPlates();
    cPlate* FindPlate(const std::string& subType) const;

    std::int32_t GetTableState() const { return mTableState; }
    std::int32_t GetFoodIndex() const { return mFoodIndex; }
    std::int32_t GetRowCount(std::int32_t row, std::int32_t carryKind) const;
    cGenericProto* GetFirstGuestKind() const { return mFirstGuestKind; }
    cGenericProto* GetSecondGuestKind() const { return mSecondGuestKind; }

private:
    void BuildParts();
    void RaiseTableWish();
    cAction* BillAction(cLevelServices& level) const;

    cTableProto* mTableProto = nullptr;
    std::int32_t mReservedWord = 0;
    std::int32_t mTableState = kFree;
    std::int32_t mFoodIndex = -1;
    std::uint8_t mBillWithMiniGame = 0;
    std::array<std::array<std::uint8_t, 20>, kRowCount> mRows{};
    cGenericProto* mFirstGuestKind = nullptr;
    cGenericProto* mSecondGuestKind = nullptr;
};

} // namespace Orvel
