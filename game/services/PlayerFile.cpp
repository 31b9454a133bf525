#include "game/services/PlayerFile.h"

#include <fstream>
#include <string>
#include <system_error>

#include "platform/AsidePath.h"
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
    mLastError.clear();
    // Never the folders of a home that does not exist.
    if (std::string why; mPath.has_parent_path() && !Platform::UserFolders().MakeFolder(mPath.parent_path(), &why)) {
        mLastError = why;
        return Platform::Diagnostics::Fail("make the folder " + mPath.parent_path().string(), why);
    }
    Platform::AtomicFileWriter writer(mPath);
    if (writer.Open() && writer.Write(bytes) && writer.Commit())
        return true;
    mLastError = writer.Error();
    return false;
}

std::optional<std::filesystem::path> PlayerFile::KeepAside() const {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(mPath, error);
    if (!std::filesystem::exists(status))
        return std::nullopt;
    const bool regular = std::filesystem::is_regular_file(status);
    // Kept by an earlier start and not replaced since: the same file under both names.
    for (int number = 1; regular && number <= Platform::kMaxAsideCopies; ++number) {
        std::filesystem::path kept = mPath;
        kept += number == 1 ? std::string(".bak") : ".bak." + std::to_string(number);
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(kept, error)) &&
            std::filesystem::equivalent(kept, mPath, error))
            return kept;
    }
    const std::filesystem::path aside = Platform::AsidePath(mPath, ".bak");
    std::filesystem::remove(aside, error); // all numbers taken: the last one goes
    if (regular) {
        std::filesystem::create_hard_link(mPath, aside, error);
        if (!error)
            return aside;
    }
    std::filesystem::rename(mPath, aside, error);
    if (error) {
        mLastError = "the damaged file could not be kept as " + aside.string() + ": " + error.message();
        (void)Platform::Diagnostics::Fail("keep " + mPath.string() + " as " + aside.string(), error.message());
        return std::nullopt;
    }
    (void)Platform::AtomicFileWriter::SyncFolder(mPath.parent_path());
    return aside;
}

} // namespace Orvel
