/*
 * Lays out and draws the card for a level on the map. Set stores the texts and drops the old
 * measurements, Place measures them in the given fonts and fixes the box, and Draw relies on the
 * stored width and heights. Place must therefore follow each Set before the card can appear, and
 * Draw needs the same fonts as Place.
 */
#include "game/app/cMapLevelCard.h"

#include <algorithm>

#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "game/services/GameScreen.h"

namespace Orvel {

namespace {

constexpr Color kPaper(255, 248, 231, 255);
constexpr Color kRim(92, 56, 32, 255);
constexpr Color kTitleInk(42, 75, 123, 255);
constexpr Color kTextInk(58, 42, 32, 255);

// The widest line the text takes when wrapped at `limit`.
std::int32_t WrappedWidth(Font* font, const std::u16string& text, std::int32_t limit) {
    if (font == nullptr || text.empty())
        return 0;
    Graphics measure;
    measure.SetFont(font);
    std::int32_t widest = 0;
    measure.GetWordWrappedHeight(limit, text, -1, &widest);
    // Caps the result, so a line reported wider than the limit cannot widen the card.
    return std::min(widest, limit);
}

std::int32_t WrappedHeight(Font* font, const std::u16string& text, std::int32_t width) {
    if (font == nullptr || text.empty())
        return 0;
    Graphics measure;
    measure.SetFont(font);
    return measure.GetWordWrappedHeight(width, text);
}

Color WithAlpha(Color c, std::int32_t alpha) {
    // Scales the colour's own alpha; the clamp keeps a value outside 0 to 255 from leaving the
    // valid range.
    return Color(c.mRed, c.mGreen, c.mBlue, c.mAlpha * std::clamp(alpha, 0, 255) / 255);
}

} // namespace

void cMapLevelCard::Set(std::u16string title, std::u16string status, std::vector<std::u16string> goals) {
    mTitle = std::move(title);
    mStatus = std::move(status);
    mGoals = std::move(goals);
    // Without heights Draw shows nothing, so new texts never appear in the old layout.
    mHeights.clear();
    mBox = Rect();
}

void cMapLevelCard::Clear() {
    Set({}, {}, {});
}

void cMapLevelCard::Place(const Rect& flag, Font* titleFont, Font* textFont) {
    // The common width is settled over all texts first, because the wrapped heights depend on it.
    mTextWidth = WrappedWidth(titleFont, mTitle, kMaxTextWidth);
    mTextWidth = std::max(mTextWidth, WrappedWidth(textFont, mStatus, kMaxTextWidth));
    for (const std::u16string& goal : mGoals)
        mTextWidth = std::max(mTextWidth, WrappedWidth(textFont, goal, kMaxTextWidth));
    mHeights.clear();
    // Title, status, then goals: Draw reads the heights by this order. An empty text still adds an
    // entry of 0, which keeps the positions aligned.
    mHeights.push_back(WrappedHeight(titleFont, mTitle, mTextWidth));
    mHeights.push_back(WrappedHeight(textFont, mStatus, mTextWidth));
    for (const std::u16string& goal : mGoals)
        mHeights.push_back(WrappedHeight(textFont, goal, mTextWidth));
    std::int32_t height = 2 * kPadding;
    for (const std::int32_t h : mHeights)
        height += h;
    const std::int32_t width = mTextWidth + 2 * kPadding;

    std::int32_t top = flag.mY - kFlagGap - height;
    // For a flag at y 50 with height 40 and a card 100 high, the place above would be -56, so the
    // card goes below, at 96.
    if (top < kScreenMargin)
        top = flag.mY + flag.mHeight + kFlagGap;
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // requires; a card too tall for the screen starts at the margin.
    top = std::clamp(top, kScreenMargin, std::max(kGameScreenHeight - kScreenMargin - height, kScreenMargin));
    const std::int32_t left = std::clamp(flag.mX + flag.mWidth / 2 - width / 2, kScreenMargin,
                                         std::max(kGameScreenWidth - kScreenMargin - width, kScreenMargin));
    mBox = Rect(left, top, width, height);
}

void cMapLevelCard::Draw(Graphics& g, Font* titleFont, Font* textFont, std::int32_t alpha) const {
    // The count matches only after Place has measured the current texts: one height each for title
    // and status, plus one per goal.
    if (Empty() || mHeights.size() != mGoals.size() + 2 || alpha <= 0)
        return;
    g.SetDrawMode(kDrawNormal);
    g.SetColor(WithAlpha(kRim, alpha));
    g.FillRect(mBox.mX, mBox.mY, mBox.mWidth, mBox.mHeight);
    g.SetColor(WithAlpha(kPaper, alpha));
    // Inset by 2 pixels on each side, which leaves the colour beneath visible as a rim.
    g.FillRect(mBox.mX + 2, mBox.mY + 2, mBox.mWidth - 4, mBox.mHeight - 4);
    std::int32_t y = mBox.mY + kPadding;
    const auto write = [&](Font* font, const std::u16string& text, Color ink, std::int32_t height) {
        if (font != nullptr && !text.empty()) {
            g.SetFont(font);
            g.SetColor(WithAlpha(ink, alpha));
            g.WriteWordWrapped(Rect(mBox.mX + kPadding, y, mTextWidth, height), text);
        }
        // Advances even when nothing was written, so the following texts stay where they were
        // measured.
        y += height;
    };
    write(titleFont, mTitle, kTitleInk, mHeights[0]);
    write(textFont, mStatus, kTextInk, mHeights[1]);
    for (std::size_t i = 0; i < mGoals.size(); ++i)
        write(textFont, mGoals[i], kTextInk, mHeights[i + 2]);
}

} // namespace Orvel
