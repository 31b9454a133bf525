#pragma once

#include <cstdint>
#include <filesystem>

#include "game/services/HighScoreTable.h"

namespace Orvel {

extern HighScoreTable gHighScores;

bool LoadHighScores(const std::filesystem::path& path, DemoSync* demo = nullptr);
// Enters the current profile's total score; its 1-based rank, or 0.
std::int32_t AddHighScore();
// Empties the table and saves it.
void ClearHighScores();

} // namespace Orvel
