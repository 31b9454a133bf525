#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/services/HighScoreTable.h"

// "highscore.dat" is read on every start: any bytes load, the table comes out of a save and a
// load again unchanged, and an entered score keeps the table in rank order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Orvel::HighScoreTable table;
    table.LoadBytes(std::span(data, size));
    const std::vector<std::uint8_t> saved = table.ToBytes();
    Orvel::HighScoreTable again;
    again.LoadBytes(saved);
    if (again.ToBytes() != saved)
        __builtin_trap();
    const std::uint32_t score = size >= 4 ? static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16) + 1 : 1;
    const std::int32_t rank = again.Add(u"Fuzz", score);
    if (rank < 0 || rank > 10 || (rank > 0 && again.Entries()[rank - 1].mScore != score))
        __builtin_trap();
    return 0;
}
