#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace Orvel {

// A 16-bit player name field as stored: at most 19 units, then NUL, the rest zero.
using PlayerName = std::array<char16_t, 20>;

// The first 19 units of a name (up to an embedded NUL), the rest of the field zero.
inline PlayerName MakePlayerName(std::u16string_view name) {
    PlayerName field{};
    const std::size_t length = std::min(name.size(), field.size() - 1);
    for (std::size_t i = 0; i < length && name[i] != 0; ++i)
        field[i] = name[i];
    return field;
}

// The name of a field, without its terminator.
inline std::u16string_view NameOf(const PlayerName& field) {
    return {field.data(), std::u16string_view(field.data(), field.size()).find(u'\0')};
}

} // namespace Orvel
