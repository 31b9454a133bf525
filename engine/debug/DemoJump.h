#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/DemoFile.h"

namespace Orvel {

// One line of the marker list: the marker's name and the playback time still to run there.
struct DemoMarkerEntry {
    std::u16string text;
    std::int32_t updateCount = 0;
};

// The arithmetic of the demo playback dialogs: the fast-forward targets of a marker and of
// a time text as the demo clock shows it ("1:30", "2:00:05", "45"). All of it is 64-bit and
// clamped to the demo, so a long time text can neither wrap nor aim past the demo's end.
class DemoJump {
public:
    // The registry value with the last confirmed time text, and the longest text kept.
    static constexpr const char* kJumpTimeValue = "DemoJumpTime";
    static constexpr std::size_t kMaxStoredText = 1000;
    static constexpr std::size_t kMaxEditText = 499;

    // Pieces between ':' (runs count as one, empty pieces skipped), each read like atoi
    // (leading blanks and a sign; no digits reads 0), joined as total = total x 60 + piece.
    static std::int64_t ParseSeconds(std::string_view text);
    // The update at which the clock shows the time text plus one second; within 0 and the
    // demo's length.
    static std::int32_t TargetForTime(std::string_view text, std::int32_t demoLength, std::int32_t frameTime);
    // The markers still ahead of the update count, "name (hh:mm:ss)" each.
    static std::vector<DemoMarkerEntry> ListMarkers(std::span<const DemoMarker> markers, std::int32_t updateCount,
                                                    std::int32_t demoLength, std::int32_t frameTime);
};

} // namespace Orvel
