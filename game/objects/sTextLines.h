#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text file as the animation files are read: blanks at the start of a line
// skipped, CR and NUL bytes dropped, trailing spaces removed, empty lines left out.
struct sTextLines {
    std::vector<std::string> lines;
    void* user = nullptr;
    std::size_t cursor = 0;
};

// Empties the list and fills it from the file; false when the file cannot be read.
bool LoadLines(std::string_view path, sTextLines& lines, void* user);
std::vector<std::string> SplitLines(std::span<const std::uint8_t> data);
// The key is the text before the first '(', ':' or '='. When that character is the
// separator, value := the rest of the line and the key is returned; otherwise the key is
// empty and value is left alone.
std::string SplitKeyValue(std::string_view line, char separator, std::string& value);
