/*
 * Loads a file of fixed-size records into the global gDataRecords, which each load replaces.
 */
#include "game/services/DataRecords.h"

#include <algorithm>
#include <optional>

#include "game/services/PlayerFile.h"

namespace Orvel {

std::vector<DataDatRecord> gDataRecords;

bool LoadDataDat(const std::filesystem::path& path, DemoSync* demo) {
    // Cleared before the read, so a failed load leaves no records instead of the previous ones.
    gDataRecords.clear();
    const std::optional<std::vector<std::uint8_t>> bytes = PlayerFile(path, demo).ReadWhole();
    if (!bytes || bytes->empty())
        return false;
    gDataRecords = ParseDataRecords(*bytes);
    return true;
}

std::vector<DataDatRecord> ParseDataRecords(std::span<const std::uint8_t> bytes) {
    // Integer division drops a trailing part: 60 bytes give 2 records and the last 4 bytes are
    // ignored.
    std::vector<DataDatRecord> records(bytes.size() / DataDatRecord::kSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * DataDatRecord::kSize), DataDatRecord::kSize,
                    records[i].mBytes.begin());
    return records;
}

void ClearDataRecords() {
    gDataRecords.clear();
}

} // namespace Orvel
