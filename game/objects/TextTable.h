#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One line of the text table: a narrow key and the wide text the player reads.
struct sTextEntry {
    std::string key;
    std::u16string text;
};

// The texts of "data\data.txt" in file order; filled once at start-up, before other
// threads read it.
extern std::vector<sTextEntry> gTextTable;

// Far above the game's texts: a larger file is damaged, and is not read.
inline constexpr std::int32_t kMaxTextTableBytes = 16 << 20;

// Empties the table and loads "data\data.txt". False (table empty) when the file cannot be
// read, is empty, larger than kMaxTextTableBytes or does not start with the UTF-16LE mark FF FE.
// The last line needs no line break.
bool LoadTextTable();
// The entries of a text table file image; false when it lacks the FF FE mark.
bool ParseTextTable(std::span<const std::uint8_t> file, std::vector<sTextEntry>& out);
// The text of the first entry with exactly that key; empty when there is none.
std::u16string GetText(std::string_view key);
