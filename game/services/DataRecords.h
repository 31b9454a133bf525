#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace Orvel {

// One record of the record file "data.dat": 28 bytes that nothing reads, kept as they are.
struct DataDatRecord {
    static constexpr std::size_t kSize = 28;
    std::array<std::uint8_t, kSize> mBytes{};
};

extern std::vector<DataDatRecord> gDataRecords;

class DemoSync;

// Reads the whole records of the file (a trailing part record is dropped); false when the
// file is missing, empty or unreadable. With the demo recorder the read passes through the demo.
bool LoadDataDat(const std::filesystem::path& path, DemoSync* demo = nullptr);
std::vector<DataDatRecord> ParseDataRecords(std::span<const std::uint8_t> bytes);
void ClearDataRecords();

} // namespace Orvel
