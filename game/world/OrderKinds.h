#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Orvel {

// The 26 kinds of wish, in order-id order; 26 means none.
inline constexpr std::int32_t kOrderKindCount = 26;
enum OrderKind : std::int32_t {
    kOrderTable,
    kOrderFood,
    kOrderBook,
    kOrderNotebook,
    kOrderTea,
    kOrderFishtank,
    kOrderOrigami,
    kOrderKaraoke,
    kOrderBill,
    kOrderCharge,
    kOrderFoodBack,
    kOrderClean,
    kOrderFlowers,
    kOrderPelmen,
    kOrderCarver,
    kOrderFruits,
    kOrderMagazine,
    kOrderPhone,
    kOrderCruasan,
    kOrderCoconut,
    kOrderIcecreem,
    kOrderPan,
    kOrderBlender,
    kOrderShashlik,
    kOrderCookies,
    kOrderBento,
};
std::span<const std::string_view> OrderKindNames();

// The 20 things a waiter or customer carries, in carry-kind order; 20 means none.
inline constexpr std::int32_t kCarryKindCount = 20;
enum CarryKind : std::int32_t {
    kCarryFood = 1,
    kCarryBook = 2,
    kCarryNotebook = 3,
    kCarryBento = 6,
    kCarryPancake = 7,
    kCarryFruits1 = 8,
    kCarryFruits2 = 9,
    kCarryCoctail = 10,
    kCarryCookies = 11,
    kCarryCurver = 12,
    kCarryPelmen = 16,
    kCarryShashlik = 18,
    kCarryNone = kCarryKindCount,
};
std::span<const std::string_view> CarryKindNames();

// The index of the first name exactly (case-sensitively) equal to name; 0 when none is, so the
// first name is also the default.
std::int32_t FindNameIndex(std::span<const std::string_view> names, std::string_view name);

// What a served wish leaves on the table at the customer's seat; kCarryNone for nothing.
std::int32_t CarryOfOrder(std::int32_t order);

// The waste plate an eaten order leaves; empty when none.
const char* WasteOf(std::int32_t order);

// Orders the customer eats or drinks at the table.
bool IsEatenOrder(std::int32_t order);

// Services rather than goods: no tip, no waiting bonus, no patience when served without a minigame.
bool IsServiceOrder(std::int32_t order);

} // namespace Orvel
