#pragma once

#include <string>

// The characters typed on the screens that look for typed words (the application, the map,
// the level, the shop). Main thread only; emptied only by a match.
extern std::u16string gTypedChars;

void AppendTypedChar(char16_t character);
// True when the typed characters end with the word; a match empties the buffer, anything
// else leaves it as it was.
bool MatchTypedWord(const std::u16string& word);
