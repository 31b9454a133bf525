#include "game/services/PlayerFile.h"

#include <fstream>
#include <string>
#include <system_error>

#include "platform/AtomicFileWriter.h"
#include "platform/Diagnostics.h"
#include "platform/UserFolders.h"

namespace Orvel {

bool PlayerFile::Exists() const {
    std::error_code error;
    return !mPath.empty() && std::filesystem::exists(mPath, error);
}

std::optional<std::vector<std::uint8_t>> PlayerFile::ReadWhole() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(mPath, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory)
            Platform::Diagnostics::Fail("file_size " + mPath.string(), error.message());
        return std::nullopt;
    }
    if (size > kMaxSize) {
        Platform::Diagnostics::Fail("read " + mPath.string(), "larger than a player file can be");
        return std::nullopt;
    }
    std::ifstream in(mPath, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Platform::Diagnostics::Fail("read " + mPath.string(), "cannot be read");
        return std::nullopt;
    }
    return bytes;
}

bool PlayerFile::Replace(std::span<const std::uint8_t> bytes) const {
    // Never the folders of a home that does not exist.
    if (std::string why; mPath.has_parent_path() && !Platform::UserFolders().MakeFolder(mPath.parent_path(), &why))
        return Platform::Diagnostics::Fail("make the folder " + mPath.parent_path().string(), why);
    Platform::AtomicFileWriter writer(mPath);
    return writer.Open() && writer.Write(bytes) && writer.Commit();
}

bool PlayerFile::KeepBackup() const {
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole();
    if (!bytes)
        return false;
    return PlayerFile(BackupPath()).Replace(*bytes);
}

std::filesystem::path PlayerFile::BackupPath() const {
    std::filesystem::path backup = mPath;
    backup += ".bak";
    return backup;
}

} // namespace Orvel
