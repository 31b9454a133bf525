#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

// Result codes of IniFileReadString.
inline constexpr std::int32_t kIniFound = 0;
inline constexpr std::int32_t kIniNoSection = 1;
inline constexpr std::int32_t kIniNoKey = 2; // also: the value is longer than asked
inline constexpr std::int32_t kIniNoFile = 3;

// Far above any INI file of the game; a larger file is not read (kIniNoFile).
inline constexpr std::int32_t kMaxIniFileBytes = 16 << 20;

// The game's INI reader. It keeps exactly one file in memory (the last one asked for) and
// answers from it until another path is asked; the main thread and the loading thread
// share it, one call at a time. Blanks are space, TAB, CR, LF and NUL; there are no
// comments and no quoting; names match case-sensitively.

// The value of key in [section]; on kIniFound value holds at most maxLength characters,
// otherwise it is empty.
std::int32_t IniFileReadString(std::string_view path, std::string_view section, std::string_view key,
                               std::string& value, std::size_t maxLength);
// Returns true when reading failed; result is untouched then.
bool IniFileReadInt(std::string_view path, std::string_view section, std::string_view key, std::int32_t& result);
bool IniFileReadFloat(std::string_view path, std::string_view section, std::string_view key, float& result);
// Every section name followed by a NUL, then one more NUL, into the zeroed buffer: 1, or 0
// when the file cannot be read or the names do not fit.
std::int32_t IniFileListSections(std::string_view path, std::span<char> buffer);
// Frees the cached file; the next read loads again.
void IniFileFreeCache();

// The same queries on INI text already in memory.
std::int32_t IniTextReadString(std::string_view text, std::string_view section, std::string_view key,
                               std::string& value, std::size_t maxLength);
std::int32_t IniTextListSections(std::string_view text, std::span<char> buffer);

// True when the stretch has the name's length and its non-blank characters, in order,
// equal the name's first characters.
bool MatchIniName(std::string_view name, std::string_view stretch);

} // namespace Orvel
