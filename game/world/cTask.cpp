/*
 * Builds a level's task file path and reads that file into a cTask. Read fills the numbers and
 * customer strings from "main", then the goals and purchases, whose numbered entries end at the
 * first gap. It carries on when the file is missing and reports that only through the log and its
 * result.
 */
#include "game/world/cTask.h"

#include "game/services/GameHelpers.h"
#include "platform/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Orvel {

namespace {

constexpr std::int32_t kMinuteMs = 60000;
constexpr std::int32_t kMissingTimeMs = 1000;
// Nobody buys more than this many things for one level; the list only stops a runaway file.
constexpr std::int32_t kMaxPurchases = 1000;

// Values come from files with up to nine digits: the product may not fit.
std::int32_t Saturate(std::int64_t value) {
    // The clamp works on 64 bits: 999999999 minutes are 59999999940000 ms and become 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::string TaskFilePath(std::int32_t episode, std::int32_t level) {
    // Level 3 of episode 1 gives "task-1-03.ini"; the level is padded to two digits.
    char path[64];
    std::snprintf(path, sizeof(path), "DATA\\MAPS\\task-%d-%02d.ini", episode, level);
    return path;
}

bool cTask::Read(const std::string& file, const std::u16string& timeSeparator) {
    const bool readable = FileExists(file);
    if (!readable)
        Platform::Diagnostics::Log("task file \"" + file + "\" cannot be read");
    const auto main = [&file](const char* key) { return ReadIniInt(file, "main", key); };
    // Minutes in the file, milliseconds in the record: 3 becomes 180000. A time of 0 is replaced
    // below, so the level does not start with no time at all.
    time = Saturate(static_cast<std::int64_t>(main("time")) * kMinuteMs);
    if (time == 0)
        time = kMissingTimeMs;
    start_num = main("start_num");
    start_index = main("start_index");
    respawn_base = main("respawn_base");
    respawn_delta = main("respawn_delta");
    respawn_count = main("respawn_count");
    respawn_base1 = main("respawn_base1");
    respawn_delta1 = main("respawn_delta1");
    respawn_count1 = main("respawn_count1");
    pair = main("pair");
    cap0 = main("cap0");
    cap1 = main("cap1");
    // Without its own value cap1 is one and a half times cap0, rounded down: 5 gives 7.
    if (cap1 == 0)
        cap1 = Saturate(static_cast<std::int64_t>(cap0) * 3 / 2);
    simular_pair = main("simular_pair");
    queue = main("queue");
    rapid_base = main("rapid_base");
    rapid_delta = main("rapid_delta");
    c0 = ReadIniString(file, "main", "c0");
    c1 = ReadIniString(file, "main", "c1");
    c2 = ReadIniString(file, "main", "c2");
    c3 = ReadIniString(file, "main", "c3");

    // Both lists are emptied first, so reading into a used record does not add to the old entries.
    goals.clear();
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::string section = "task" + std::to_string(i);
        // A section without a type ends the list: with no "task1", a "task2" is not read.
        if (ReadIniString(file, section, "type").empty())
            break;
        goals.emplace_back();
        goals.back().Read(file, section, i, timeSeparator);
    }

    purchases.clear();
    for (std::int32_t i = 0; i < kMaxPurchases; ++i) {
        // The number comes first in the key: "0name" with "0level", then "1name" with "1level".
        std::string name = ReadIniString(file, "buy", std::to_string(i) + "name");
        if (name.empty())
            break;
        purchases.push_back({std::move(name), ReadIniInt(file, "buy", std::to_string(i) + "level")});
    }
    return readable;
}

} // namespace Orvel
