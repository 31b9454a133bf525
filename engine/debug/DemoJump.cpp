/*
 * Converts between the time left in a demo and its update numbers. A typed time is split at the
 * colons, joined into seconds and counted back from the demo's end to give a target update. In the
 * other direction, each marker's update becomes the time left there, written into its list line.
 */
#include "engine/debug/DemoJump.h"

#include <algorithm>
#include <cctype>

#include "engine/common/StringFormatting.h"
#include "engine/common/StringHelpers.h"

namespace Orvel {

namespace {

// Far beyond any demo, and small enough that x 60 and x 1000 stay inside 64 bits.
constexpr std::int64_t kSecondsLimit = std::int64_t{1} << 40;

std::int64_t ReadPiece(std::string_view piece) {
    // The casts to unsigned char matter, because the character tests are undefined for negative
    // char values.
    std::size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+'))
        negative = piece[i++] == '-';
    std::int64_t value = 0;
    // Capped at every digit, so any number of digits stays in range. Reading stops at the first
    // other character: "12ab" gives 12.
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i)
        value = std::min(value * 10 + (piece[i] - '0'), kSecondsLimit);
    return negative ? -value : value;
}

std::int64_t SecondsLeft(std::int32_t demoLength, std::int32_t update, std::int32_t frameTime) {
    return (static_cast<std::int64_t>(demoLength) - update) * frameTime / 1000;
}

} // namespace

std::int64_t DemoJump::ParseSeconds(std::string_view text) {
    std::int64_t total = 0;
    std::size_t start = 0;
    // The last piece ends at the text's size, which puts start one past it and ends the loop.
    // "2:00:05" runs through 2, 120 and 7205.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(':', start), text.size());
        if (end > start)
            total = std::clamp(total * 60 + ReadPiece(text.substr(start, end - start)), -kSecondsLimit, kSecondsLimit);
        start = end + 1;
    }
    return total;
}

std::int32_t DemoJump::TargetForTime(std::string_view text, std::int32_t demoLength, std::int32_t frameTime) {
    const std::int64_t total = ParseSeconds(text) + 1;
    // For "1:30" in a demo of 30000 updates at 10 ms, total is 91, so the target is 30000 - 9100 =
    // 20900. The max keeps a frame time of 0 from dividing by zero.
    const std::int64_t target = demoLength - total * 1000 / std::max(frameTime, 1);
    // A time longer than the demo lands on 0. The inner max keeps the upper bound from falling
    // below the lower, which clamp requires.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, std::max(demoLength, 0)));
}

std::vector<DemoMarkerEntry> DemoJump::ListMarkers(std::span<const DemoMarker> markers, std::int32_t updateCount,
                                                   std::int32_t demoLength, std::int32_t frameTime) {
    std::vector<DemoMarkerEntry> entries;
    for (const DemoMarker& marker : markers) {
        // A marker at the current update is left out as well, since playback only jumps forward to
        // a marker.
        if (marker.updateCount <= updateCount)
            continue;
        const std::int64_t seconds = SecondsLeft(demoLength, marker.updateCount, frameTime);
        const std::u16string time =
            FormatWideString(u"%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
        entries.push_back({WidenString(marker.name) + u" (" + time + u")", marker.updateCount});
    }
    return entries;
}

} // namespace Orvel
