#pragma once

#include "engine/files/PakInterface.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

// Writes pak archives: the reader's format, with names stored in the reader's normal form.
class PakBuilder {
public:
    // Adds one entry; false when the normalised name is empty or longer than 255 bytes.
    bool AddFile(const std::string& name, std::span<const std::uint8_t> data, PakFileTime time = {});
    // Adds every file below the folder under the prefix and its path relative to the folder;
    // false when a file cannot be read or named. The files are added in sorted order.
    bool AddFolder(const std::filesystem::path& folder, std::string* error = nullptr,
                   const std::string& namePrefix = {});

    std::vector<std::uint8_t> Build() const;
    bool Write(const std::filesystem::path& path) const;
    std::size_t EntryCount() const { return mEntries.size(); }

private:
    struct Entry {
        std::string name;
        PakFileTime time;
        std::vector<std::uint8_t> data;
    };
    std::vector<Entry> mEntries;
};

} // namespace Orvel
