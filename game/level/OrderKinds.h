#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Orvel {

// The 26 kinds of wish, in order-id order; 26 means none.
inline constexpr std::int32_t kOrderKindCount = 26;
std::span<const std::string_view> OrderKindNames();

// The 20 things a waiter or customer carries, in carry-kind order; 20 means none.
inline constexpr std::int32_t kCarryKindCount = 20;
std::span<const std::string_view> CarryKindNames();

// The index of the first name exactly (case-sensitively) equal to name; 0 when none is, so the
// first name is also the default.
std::int32_t FindNameIndex(std::span<const std::string_view> names, std::string_view name);

} // namespace Orvel
