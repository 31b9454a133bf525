/*
 * Builds the table by cloning three template texts of the layout once per row, shifting each clone
 * down and filling it from gHighScores. The constructor works out the row count and step before
 * the first BuildRows; the clear dialog calls BuildRows again later. Draw lets the base class
 * paint the layout, then paints the clones with an alpha chosen per row.
 */
#include "game/app/CDialogHighscore.h"

#include <algorithm>
#include <cstdlib>

#include "engine/graphics/Graphics.h"
#include "game/app/CDialogClearScore.h"
#include "game/app/DialogIds.h"
#include "game/app/HighScores.h"
#include "game/level/cGame.h"
#include "game/objects/sObjText.h"
#include "game/services/GameHelpers.h"

namespace Orvel {

namespace {

// Makes a visible clone dy lower. Visibility is set explicitly because BuildRows hides the
// templates before copying them, and the centre moves with the corners so the two stay in
// agreement.
std::unique_ptr<sObjText> CopyText(const sObjText& source, float dy) {
    auto copy = std::make_unique<sObjText>();
    copy->CopyFrom(source);
    copy->mText = source.mText;
    copy->mFont = source.mFont;
    copy->mFontName = source.mFontName;
    copy->mJustification = source.mJustification;
    copy->mLineSpacing = source.mLineSpacing;
    copy->SetVisible(true);
    for (FloatPoint& corner : copy->mQuad.corners)
        corner.y += dy;
    copy->mCenter.y += dy;
    return copy;
}

} // namespace

// Text that is not a number reads as 0 and so gives no rows, while "15" is cut to 10.
std::int32_t CDialogHighscore::RowCountOf(const std::string& property) {
    if (property.empty())
        return kMaxRows;
    return std::clamp(std::atoi(property.c_str()), 0, kMaxRows);
}

CDialogHighscore::CDialogHighscore(std::string_view layoutName, std::int32_t dialogId, std::int32_t highlightedRank)
    : CBaseDialog(layoutName, dialogId, nullptr), mHighlightedRank(highlightedRank) {
    mNumberTemplate = dynamic_cast<sObjText*>(Find("txtNum"));
    mNameTemplate = dynamic_cast<sObjText*>(Find("txtName"));
    mScoreTemplate = dynamic_cast<sObjText*>(Find("txtScore"));
    // The name template's own text is kept as the wording for places nobody has taken.
    if (mNameTemplate != nullptr)
        mEmptyRowText = mNameTemplate->mText;
    const sObj* root = mObjects.empty() ? nullptr : mObjects.front().get();
    mRowCount = RowCountOf(GetProperty(root, "_iNumScores"));
    if (mNumberTemplate != nullptr) {
        // The step is the template's height plus the gap: corners at y = 100 and 130 with a gap of
        // 5 give 35, so rows sit 0, 35, 70 and so on below the template.
        const auto& corners = mNumberTemplate->mQuad.corners;
        const float gap = static_cast<float>(std::atoi(GetProperty(root, "_iGapY").c_str()));
        mRowStep = static_cast<std::int32_t>(corners[2].y - corners[0].y + gap);
    }
    BuildRows();
}

CDialogHighscore::~CDialogHighscore() = default;

void CDialogHighscore::BuildRows() {
    mNames.clear();
    mScores.clear();
    mNumbers.clear();
    // If a template is missing, the lists stay empty and nothing is drawn for them, although
    // mRowCount keeps its value.
    if (mNumberTemplate == nullptr || mNameTemplate == nullptr || mScoreTemplate == nullptr)
        return;
    // The templates are hidden so that the base drawing does not show them beneath the first row.
    for (sObjText* row : {mNumberTemplate, mNameTemplate, mScoreTemplate})
        row->SetVisible(false);
    const auto& entries = gHighScores.Entries();
    for (std::int32_t i = 0; i < mRowCount; ++i) {
        const float dy = static_cast<float>(i * mRowStep);
        auto& name = mNames.emplace_back(CopyText(*mNameTemplate, dy));
        auto& score = mScores.emplace_back(CopyText(*mScoreTemplate, dy));
        auto& number = mNumbers.emplace_back(CopyText(*mNumberTemplate, dy));
        number->mText = MakeWideString(std::to_string(i + 1) + ".");
        // The table is indexed up to mRowCount - 1, so it must hold at least that many entries.
        const sHighScore& entry = entries[static_cast<std::size_t>(i)];
        // A score of 0 marks an unused place.
        if (entry.mScore != 0) {
            name->mText = std::u16string(NameOf(entry.mName));
            score->mText = FormatGroupedNumber(static_cast<std::int32_t>(entry.mScore));
        } else {
            name->mText = mEmptyRowText;
            score->mText.assign(1, u'-');
        }
    }
}

// Ranks count from 1 and rows from 0, hence the + 1. During a fade a dimmed row takes 128/255 of
// the fader's alpha, so 100 becomes 50.
std::int32_t CDialogHighscore::RowAlpha(std::int32_t row) const {
    const bool dimmed = mHighlight != 0 && row + 1 != mHighlightedRank;
    if (mFader.IsRunning())
        return dimmed ? mFader.mAlpha * 128 / 255 : mFader.mAlpha;
    return dimmed ? 128 : 255;
}

void CDialogHighscore::Draw(Graphics& g) {
    CBaseDialog::Draw(g);
    g.SetColorizeImages(true);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mNames.size()); ++i) {
        const std::int32_t alpha = RowAlpha(i);
        for (sObjText* text : {mNames[static_cast<std::size_t>(i)].get(), mScores[static_cast<std::size_t>(i)].get(),
                               mNumbers[static_cast<std::size_t>(i)].get()}) {
            text->SetAlpha(alpha);
            text->Draw(g);
        }
    }
    g.SetColorizeImages(false);
}

// Only "btnOk" reaches the base handler. "btnClear" opens the question with this dialog as parent,
// which is how the answer finds the table to rebuild; other names do nothing.
void CDialogHighscore::OnButtonClick(std::string name) {
    if (name == "btnOk") {
        CBaseDialog::OnButtonClick(std::move(name));
    } else if (name == "btnClear") {
        (new CDialogClearScore("dlgClearScore", kDialogClearScore, this))->Show(mOwnerScreen);
    }
}

} // namespace Orvel
