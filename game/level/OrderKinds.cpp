/*
 * Keeps the fixed names of wish kinds and carried things, and turns a name into its id, which is
 * its position in the table.
 */
#include "game/level/OrderKinds.h"

#include <algorithm>
#include <array>

namespace Orvel {

namespace {

// An entry's position is its order id: "bill" stands at 8, and kOrderBill in cCustomer.cpp counts
// to the same 8.
constexpr std::array<std::string_view, kOrderKindCount> kOrderKinds{
    "table",   "food",      "book",     "notebook", "tea",     "fishtank", "origami", "karaoke",  "bill",
    "charge",  "food_back", "clean",    "flowers",  "pelmen",  "carver",   "fruits",  "magazine", "phone",
    "cruasan", "coconut",   "icecreem", "pan",      "blender", "shashlik", "cookies", "bento"};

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
    // An unknown name gives 0, the same answer as the first entry, so a caller cannot tell the two
    // apart.
    return found == names.end() ? 0 : static_cast<std::int32_t>(found - names.begin());
}

} // namespace Orvel
