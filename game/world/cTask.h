#pragma once

#include "game/world/cTaskGoal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

// A recommended purchase of the shop before a level.
struct cTaskPurchase {
    std::string name;
    std::int32_t level = 0;
};

// One level's definition, from "DATA\MAPS\task-%d-%02d.ini": duration, spawning schedule and caps,
// customer kinds, up to three goals and the recommended purchases.
class cTask {
public:
    std::int32_t time = 1000; // ms
    std::int32_t start_num = 0;
    std::int32_t respawn_base = 0;
    std::int32_t respawn_delta = 0;
    std::int32_t respawn_base1 = 0;
    std::int32_t respawn_delta1 = 0;
    std::int32_t respawn_count = 0;
    std::int32_t respawn_count1 = 0;
    std::string c0;
    std::string c1;
    std::string c2;
    std::string c3;
    std::int32_t pair = 0;
    std::int32_t simular_pair = 0;
    std::int32_t queue = 0;
    std::int32_t rapid_base = 0;
    std::int32_t rapid_delta = 0;
    std::int32_t start_index = 0;
    std::int32_t cap0 = 0;
    std::int32_t cap1 = 0;
    std::vector<cTaskGoal> goals;
    std::vector<cTaskPurchase> purchases;

    // Fills the record from the file; a missing file gives the defaults (logged). Returns whether
    // the file could be read.
    bool Read(const std::string& file, const std::u16string& timeSeparator);
};

// The task file of an episode (0..3) and level (0..9).
std::string TaskFilePath(std::int32_t episode, std::int32_t level);

} // namespace Orvel
