#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/CBaseDialog.h"

class sObjText;

namespace Orvel {

// The high-score table: rows of rank, name and score copied from three template texts of its
// layout. With the highlight on, every row but the place just won is drawn at half alpha.
// "btnClear" asks whether to empty the table.
class CDialogHighscore : public CBaseDialog {
public:
    static constexpr std::int32_t kMaxRows = 10;

    CDialogHighscore(std::string_view layoutName, std::int32_t dialogId, std::int32_t highlightedRank);
    ~CDialogHighscore() override;

    // The rows a "_iNumScores" value gives: ten when empty, at most ten, none for 0 or less.
    static std::int32_t RowCountOf(const std::string& property);

    // Rebuilds the rows from the table (after a clear).
    void BuildRows();
    void SetHighlight(bool on) { mHighlight = on ? 1 : 0; }

    void Draw(Graphics& g) override;
    void OnButtonClick(std::string name) override;

    std::int32_t RowCount() const { return mRowCount; }
    std::int32_t RowStep() const { return mRowStep; }
    // The name, score and number texts of a row.
    const sObjText& NameText(std::int32_t row) const { return *mNames[static_cast<std::size_t>(row)]; }
    const sObjText& ScoreText(std::int32_t row) const { return *mScores[static_cast<std::size_t>(row)]; }
    const sObjText& NumberText(std::int32_t row) const { return *mNumbers[static_cast<std::size_t>(row)]; }
    // The alpha the row is drawn with now.
    std::int32_t RowAlpha(std::int32_t row) const;

private:
    std::int32_t mHighlight = 0;
    std::int32_t mHighlightedRank = 0;
    sObjText* mNumberTemplate = nullptr;
    sObjText* mNameTemplate = nullptr;
    sObjText* mScoreTemplate = nullptr;
    std::u16string mEmptyRowText;
    std::int32_t mRowCount = 0;
    std::int32_t mRowStep = 0;
    std::vector<std::unique_ptr<sObjText>> mNames;
    std::vector<std::unique_ptr<sObjText>> mScores;
    std::vector<std::unique_ptr<sObjText>> mNumbers;
};

} // namespace Orvel
