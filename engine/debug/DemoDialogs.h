#pragma once

#include <cstdint>

namespace Orvel {

class OrvelAppBase;

// The dialogs of demo playback, opened by the characters L and J: modal over the frame
// (the main loop stands still meanwhile), each sets the application's fast-forward target
// from the choice made. 0 when the dialog ended; -1 when no demo plays.
std::int32_t ShowMarkerListDialog(OrvelAppBase& app);
std::int32_t ShowJumpToTimeDialog(OrvelAppBase& app);

} // namespace Orvel
