/*
 * Holds the names of the order and carry kinds and the fixed rules about orders. FindNameIndex
 * turns a name into its position in either list, and the switches below answer from an order's
 * number what is carried for it, what waste it leaves and which group it belongs to.
 */
#include "game/world/OrderKinds.h"

#include <algorithm>
#include <array>

namespace Orvel {

namespace {

// A name's position is its number, so reordering changes what FindNameIndex returns. The spellings
// are lookup keys and must match the text being looked up exactly.
constexpr std::array<std::string_view, kOrderKindCount> kOrderKinds{
    "table",   "food",      "book",     "notebook", "tea",     "fishtank", "origami", "karaoke",  "bill",
    "charge",  "food_back", "clean",    "flowers",  "pelmen",  "carver",   "fruits",  "magazine", "phone",
    "cruasan", "coconut",   "icecreem", "pan",      "blender", "shashlik", "cookies", "bento"};

// Numbered separately from the orders: "bento" is 25 above but 6 here, so one number cannot stand
// for the other.
constexpr std::array<std::string_view, kCarryKindCount> kCarryKinds{
    "order",   "food",    "book",   "notebook", "teapot",   "fish",      "bento",  "pancake", "fruits1",  "fruits2",
    "coctail", "cookies", "curver", "flower",   "icecreem", "newspaper", "pelmen", "phone",   "shashlik", "origami"};

} // namespace

std::span<const std::string_view> OrderKindNames() {
    return kOrderKinds;
}

std::span<const std::string_view> CarryKindNames() {
    return kCarryKinds;
}

std::int32_t FindNameIndex(std::span<const std::string_view> names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    // An unknown name gives 0, the same as the first entry ("table" or "order"), so a caller
    // cannot tell the two apart from the result.
    return found == names.end() ? 0 : static_cast<std::int32_t>(found - names.begin());
}

// Several orders may share one carry kind, as pelmen and cruasan do, so the mapping cannot be
// reversed. Service orders fall to the default and give kCarryNone.
std::int32_t CarryOfOrder(std::int32_t order) {
    switch (order) {
        case kOrderFood:
        case kOrderFoodBack:
            return kCarryFood;
        case kOrderBook:
            return kCarryBook;
        case kOrderNotebook:
            return kCarryNotebook;
        case kOrderPelmen:
        case kOrderCruasan:
            return kCarryPelmen;
        case kOrderCarver:
            return kCarryCurver;
        case kOrderFruits:
            return kCarryFruits2;
        case kOrderCoconut:
            return kCarryFruits1;
        case kOrderPan:
            return kCarryPancake;
        case kOrderBlender:
            return kCarryCoctail;
        case kOrderShashlik:
            return kCarryShashlik;
        case kOrderCookies:
            return kCarryCookies;
        case kOrderBento:
            return kCarryBento;
        default:
            return kCarryNone;
    }
}

// No waste is an empty string, never null. Bento counts as eaten in IsEatenOrder but has no waste
// here.
const char* WasteOf(std::int32_t order) {
    switch (order) {
        case kOrderFood:
        case kOrderFoodBack:
        case kOrderPelmen:
        case kOrderCarver:
        case kOrderCruasan:
        case kOrderPan:
        case kOrderShashlik:
        case kOrderCookies:
            return "plate_trash";
        case kOrderFruits:
            return "fruits_trash";
        case kOrderCoconut:
            return "coconut_trash";
        case kOrderBlender:
            return "blender_trash";
        default:
            return "";
    }
}

// Each order given waste by WasteOf is listed here, so a new one that leaves waste probably
// belongs in both switches.
bool IsEatenOrder(std::int32_t order) {
    switch (order) {
        case kOrderFood:
        case kOrderFoodBack:
        case kOrderPelmen:
        case kOrderCarver:
        case kOrderFruits:
        case kOrderCruasan:
        case kOrderCoconut:
        case kOrderPan:
        case kOrderBlender:
        case kOrderShashlik:
        case kOrderCookies:
        case kOrderBento:
            return true;
        default:
            return false;
    }
}

// Shares no order with IsEatenOrder, but the two do not cover everything: kOrderBook is in
// neither.
bool IsServiceOrder(std::int32_t order) {
    switch (order) {
        case kOrderTable:
        case kOrderKaraoke:
        case kOrderBill:
        case kOrderCharge:
        case kOrderClean:
            return true;
        default:
            return false;
    }
}

} // namespace Orvel
