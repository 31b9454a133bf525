/*
 * Collects typed characters in one global buffer and tests whether it ends with a word.
 */
#include "game/objects/TypedWords.h"

std::u16string gTypedChars;

void AppendTypedChar(char16_t character) {
    gTypedChars.push_back(character);
}

bool MatchTypedWord(const std::u16string& word) {
    if (!gTypedChars.ends_with(word))
        return false;
    gTypedChars.clear();
    return true;
}
