/*
 * Keeps the program's one high-score table and wraps its loading, adding and clearing, telling the
 * player when a change could not be saved.
 */
#include "game/app/HighScores.h"

#include "game/world/Profiles.h"

namespace Orvel {

HighScoreTable gHighScores;

bool LoadHighScores(const std::filesystem::path& path, DemoSync* demo) {
    return gHighScores.Load(path, demo);
}

std::int32_t AddHighScore() {
    const sProfile* profile = CurrentProfile();
    if (profile == nullptr)
        return 0;
    const std::int32_t rank = gHighScores.Add(profile->Name(), static_cast<std::uint32_t>(profile->mTotalScore));
    // Rank 0 means no entry was made, so the save state is not looked at.
    if (rank > 0 && gHighScores.SaveFailed())
        ReportPlayerFileNotSaved(gHighScores.File());
    return rank;
}

void ClearHighScores() {
    gHighScores.Clear();
    if (gHighScores.SaveFailed())
        ReportPlayerFileNotSaved(gHighScores.File());
}

} // namespace Orvel
