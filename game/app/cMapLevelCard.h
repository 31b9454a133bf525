#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Rect.h"

namespace Orvel {

class Font;
class Graphics;

// The card the map shows over the level under the pointer: its number and episode, its grade and
// best score, and its goals, each word-wrapped. It stands above the flag, or below it where the
// screen ends, and always whole on the screen.
class cMapLevelCard {
public:
    static constexpr std::int32_t kMaxTextWidth = 380;
    static constexpr std::int32_t kPadding = 10;
    static constexpr std::int32_t kScreenMargin = 6;
    static constexpr std::int32_t kFlagGap = 6;

    void Set(std::u16string title, std::u16string status, std::vector<std::u16string> goals);
    void Clear();
    bool Empty() const { return mTitle.empty(); }
    // Measures the texts in the fonts (a missing font measures nothing) and places the card
    // beside the flag's box: above it, below it where the screen ends, never over it when it fits.
    void Place(const Rect& flag, Font* titleFont, Font* textFont);
    void Draw(Graphics& g, Font* titleFont, Font* textFont, std::int32_t alpha) const;

    const Rect& Box() const { return mBox; }
    const std::u16string& Title() const { return mTitle; }
    const std::u16string& Status() const { return mStatus; }
    const std::vector<std::u16string>& Goals() const { return mGoals; }

private:
    std::u16string mTitle;
    std::u16string mStatus;
    std::vector<std::u16string> mGoals;
    // Heights of the title, the status and each goal, as wrapped at mTextWidth.
    std::vector<std::int32_t> mHeights;
    std::int32_t mTextWidth = 0;
    Rect mBox;
};

} // namespace Orvel
