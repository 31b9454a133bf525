#pragma once

#include <string_view>

namespace Orvel {

// The numbered demo files prefix + number + ".dmo" (the prefix may name a folder; a
// relative one counts from the current folder). Returns the highest number found, 0 when
// there is none. With deleteOldest, when at least keepCount numbers exist, the file with
// the lowest number is deleted first, so that keepCount remain after the next recording.
int ScanNumberedDemoFiles(std::string_view prefix, int keepCount, bool deleteOldest);

} // namespace Orvel
