#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/FloatPoint.h"
#include "game/app/sSparkle.h"

namespace Orvel {

class Graphics;
class Image;

// The map's coin column: rows of twinkling coins filled from the bottom, at once up to a row,
// or coin by coin, each coin dropping into a random free column of the row being filled. Both
// ways fill the rows below their row number, so a column shows the same rows whichever filled it.
class cSparkleBar {
public:
    // Rows are counted from the bottom (second.y) to the top (first.y); the target is at most rows.
    void Setup(FloatPoint first, FloatPoint second, std::int32_t rows, std::int32_t columns, std::int32_t target);
    void SetImage(Image* coin) { mImage = coin; }
    // A point of the grid with a jitter of -2..2 pixels on each axis (y drawn first).
    FloatPoint GetSparklePosition(std::int32_t column, std::int32_t row);
    // Resting coins in every column of the rows from the current row up to lastRow - 1.
    void FillTo(std::int32_t lastRow);
    // One falling coin into the row being filled; false once the target row itself is full.
    bool AddSparkle();
    // Coins then come on their own every interval (strictly after it), until the column is full.
    void StartAutoAdd(std::int32_t interval);
    void Update();
    void Draw(Graphics& g) const;

    const std::vector<sSparkle>& Sparkles() const { return mSparkles; }
    const std::vector<std::int32_t>& FreeColumns() const { return mFreeColumns; }
    std::int32_t CurrentRow() const { return mCurrentRow; }
    std::int32_t TargetRow() const { return mTargetRow; }
    std::int32_t AutoAddInterval() const { return mInterval; }

private:
    void ResetFreeColumns();

    FloatPoint mFirst;
    FloatPoint mSecond;
    std::int32_t mColumns = 0;
    std::int32_t mRows = 0;
    std::int32_t mTargetRow = 0;
    std::int32_t mCurrentRow = 0;
    std::int32_t mInterval = 0;
    std::int32_t mClock = 0;
    std::vector<sSparkle> mSparkles;
    std::vector<std::int32_t> mFreeColumns;
    Image* mImage = nullptr;
};

} // namespace Orvel
