/*
 * Builds a column of coins on a grid between two corner points, either resting in place at once or
 * dropped in one at a time. Setup comes first, since it sets the grid and the list of free columns
 * that AddSparkle draws from. Update moves the coins and, when an interval is set, calls
 * AddSparkle by itself. Both ways of filling advance the same current row.
 */
#include "game/app/cSparkleBar.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "game/objects/GameRandom.h"

namespace Orvel {

void cSparkleBar::Setup(FloatPoint first, FloatPoint second, std::int32_t rows, std::int32_t columns,
                        std::int32_t target) {
    mFirst = first;
    mSecond = second;
    // At least one row and one column keep the divisors in GetSparklePosition above zero.
    mRows = std::max(rows, 1);
    mColumns = std::max(columns, 1);
    mTargetRow = std::min(target, mRows);
    mCurrentRow = 0;
    mClock = 0;
    mInterval = 0;
    mSparkles.clear();
    ResetFreeColumns();
    mSparkles.reserve(static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mColumns));
}

void cSparkleBar::ResetFreeColumns() {
    mFreeColumns.resize(static_cast<std::size_t>(mColumns));
    for (std::int32_t c = 0; c < mColumns; ++c)
        mFreeColumns[static_cast<std::size_t>(c)] = c;
}

FloatPoint cSparkleBar::GetSparklePosition(std::int32_t column, std::int32_t row) {
    const float jitterY = GameRandomFloat(2.0f);
    // Row 0 lies at second.y: with first.y 100, second.y 300 and 10 rows, row 3 is at 300 - 200 *
    // 3 / 10 = 240 before the jitter.
    const float y = mSecond.y - (mSecond.y - mFirst.y) * static_cast<float>(row) / static_cast<float>(mRows) + jitterY;
    const float jitterX = GameRandomFloat(2.0f);
    const float x =
        mFirst.x + (mSecond.x - mFirst.x) * static_cast<float>(column) / static_cast<float>(mColumns) + jitterX;
    return {x, y};
}

void cSparkleBar::FillTo(std::int32_t lastRow) {
    lastRow = std::min(lastRow, mRows);
    for (std::int32_t row = mCurrentRow; row < lastRow; ++row) {
        for (std::int32_t column = 0; column < mColumns; ++column) {
            const FloatPoint at = GetSparklePosition(column, row);
            // No speed, no gravity and a floor at its own height: the coin stays where it is put
            // and just twinkles.
            mSparkles.emplace_back().Init(at, 0.0f, 0.0f, at.y, mImage);
        }
    }
    mCurrentRow = std::max(mCurrentRow, lastRow);
}

bool cSparkleBar::AddSparkle() {
    // Coin by coin the column fills up to and including the target row.
    if (mCurrentRow > mTargetRow)
        return false;
    const auto k = static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(mFreeColumns.size())));
    const std::int32_t column = mFreeColumns[k];
    const FloatPoint at = GetSparklePosition(column, mCurrentRow);
    const float velocity = 0.5f + RandomFloatBelow(1.0f);
    mSparkles.emplace_back().Init({at.x, mFirst.y}, velocity, 0.5f, at.y, mImage);
    // A used column leaves the list, so a row gets one coin per column; with 5 columns the fifth
    // coin empties it and opens the next row.
    mFreeColumns.erase(mFreeColumns.begin() + static_cast<std::ptrdiff_t>(k));
    if (mFreeColumns.empty()) {
        ++mCurrentRow;
        ResetFreeColumns();
    }
    return true;
}

void cSparkleBar::StartAutoAdd(std::int32_t interval) {
    mInterval = interval;
    mClock = 0;
}

void cSparkleBar::Update() {
    for (sSparkle& sparkle : mSparkles)
        sparkle.Update();
    if (mInterval == 0)
        return;
    mClock += 10;
    // With an interval of 100 the clock has to reach 110, so a coin comes on every 11th tick.
    if (mInterval < mClock) {
        mClock = 0;
        if (!AddSparkle())
            mInterval = 0;
    }
}

void cSparkleBar::Draw(Graphics& g) const {
    g.SetDrawMode(kDrawAdditive);
    g.SetColorizeImages(true);
    for (const sSparkle& sparkle : mSparkles)
        sparkle.Draw(g);
    g.SetColorizeImages(false);
    g.SetDrawMode(kDrawNormal);
}

} // namespace Orvel
