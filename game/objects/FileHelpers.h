#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

// A whole file in memory: the path it came from and its bytes.
struct FileData {
    std::string path;
    std::vector<std::uint8_t> data;
    std::int32_t maxSize = INT32_MAX; // a larger file is not read

    std::int32_t Size() const { return static_cast<std::int32_t>(data.size()); }
};

struct FileCloser {
    void operator()(std::FILE* file) const;
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The game's own data files are loose files (never from the archive), found through the
// engine's path resolver: "\" and "/" both separate, letter case is ignored on reading.
// Mode 1 reads ("rb"), 2 creates for writing ("wb"), 3 reads and writes ("r+b"); any
// other mode opens nothing.
FileHandle OpenFileMode(std::string_view path, std::int32_t mode);
// Flushes and closes; false when buffered bytes could not be written.
[[nodiscard]] bool CloseFile(FileHandle file);
// The length; the position is at the start afterwards.
std::int32_t GetFileLength(std::FILE* file);
void SeekFileTo(std::FILE* file, std::int32_t offset);
// Reads up to buffer.size() bytes at the absolute offset; fewer at the end of the file.
std::size_t ReadFileAt(std::FILE* file, std::int32_t offset, std::span<std::uint8_t> buffer);
// Reads from the current position to the end of the file or of the buffer.
std::size_t ReadFileToEnd(std::FILE* file, std::span<std::uint8_t> buffer);
// True only when every byte was written and flushed to the file.
[[nodiscard]] bool WriteFileBytes(std::FILE* file, std::span<const std::uint8_t> bytes);

// Reads the file named by the record's path whole. False when it cannot be opened or is
// empty; the record's data is then unchanged.
bool LoadFileData(FileData& record);
void FreeFileData(FileData& record);

} // namespace Orvel
