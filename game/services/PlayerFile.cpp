/*
 * Reads, replaces and sets aside one file on disk, and lets a demo stand in for the disk. Each
 * public operation first asks Role: without a demo it goes straight to its OnDisk or FromDisk
 * helper, while a recording does the disk work and puts the outcome into the stream. A replay
 * takes the outcome from the stream and leaves the disk alone, and a replay being closed touches
 * neither. Stream blocks must be read back in the order they were filled. Replace and KeepAside
 * share mLastError, which is mutable because they are const.
 */
#include "game/services/PlayerFile.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/app/DemoSync.h"
#include "engine/common/Buffer.h"
#include "platform/AsidePath.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Diagnostics.h"
#include "platform/UserFolders.h"

namespace Orvel {

namespace {

// FNV-1a: a replay tells whether it would write the bytes its recording wrote.
std::int32_t Checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return static_cast<std::int32_t>(hash);
}

} // namespace

PlayerFile::DemoRole PlayerFile::Role() const {
    if (mDemo == nullptr)
        return DemoRole::None;
    // Playing is tested before recording, and a close request turns it into a role of its own, so
    // that shutdown takes nothing more from the stream.
    if (mDemo->IsPlaying())
        return mDemo->IsCloseRequested() ? DemoRole::PlayingClosed : DemoRole::Playing;
    return mDemo->IsRecording() ? DemoRole::Recording : DemoRole::None;
}

void PlayerFile::Synchronise(Buffer& block) const {
    // The block is filled before the sync, and the rewind lets the caller read from its first
    // field, whichever side filled it.
    mDemo->SyncBlock(block);
    block.RewindRead();
}

bool PlayerFile::Exists() const {
    const DemoRole role = Role();
    if (role == DemoRole::None)
        return ExistsOnDisk();
    if (role == DemoRole::PlayingClosed)
        return false;
    Buffer block;
    // A replay puts in false without looking at the disk; the answer it returns is read from the
    // block after the sync.
    block.PutBool(role == DemoRole::Recording && ExistsOnDisk());
    Synchronise(block);
    return block.GetBool();
}

std::optional<std::vector<std::uint8_t>> PlayerFile::ReadWhole() const {
    return Read(std::nullopt);
}

std::optional<std::vector<std::uint8_t>> PlayerFile::ReadStart(std::size_t limit) const {
    return Read(limit);
}

std::optional<std::vector<std::uint8_t>> PlayerFile::Read(std::optional<std::size_t> limit) const {
    const DemoRole role = Role();
    if (role == DemoRole::PlayingClosed)
        return std::nullopt;
    if (role == DemoRole::Playing) {
        Buffer recorded;
        // A failed replay read gives none, as a missing file does. A null start below gives an
        // empty vector instead, since ProfileList tells an empty file from an unreadable one.
        if (!mDemo->ReplayFile(recorded))
            return std::nullopt;
        const std::uint8_t* start = recorded.DataStart();
        return start == nullptr ? std::vector<std::uint8_t>()
                                : std::vector<std::uint8_t>(start, start + recorded.DataSizeBytes());
    }
    std::optional<std::vector<std::uint8_t>> bytes = ReadFromDisk(limit);
    // Failed reads are recorded too, as none, so the stream holds one entry for each read the
    // replay will ask for.
    if (role == DemoRole::Recording)
        mDemo->RecordFile(bytes ? std::optional<std::span<const std::uint8_t>>(*bytes) : std::nullopt);
    return bytes;
}

bool PlayerFile::ExistsOnDisk() const {
    std::error_code error;
    return !mPath.empty() && std::filesystem::exists(mPath, error);
}

std::optional<std::vector<std::uint8_t>> PlayerFile::ReadFromDisk(std::optional<std::size_t> limit) const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(mPath, error);
    if (error) {
        // A missing file is an ordinary case and gives none without a log entry; other errors are
        // logged.
        if (error != std::errc::no_such_file_or_directory)
            Platform::Diagnostics::Fail("file_size " + mPath.string(), error.message());
        return std::nullopt;
    }
    // The size cap applies only to whole reads; with a limit, the buffer below is bounded already.
    if (!limit && size > kMaxSize) {
        Platform::Diagnostics::Fail("read " + mPath.string(), "larger than a player file can be");
        return std::nullopt;
    }
    std::ifstream in(mPath, std::ios::binary);
    // With a limit of 440, a 500-byte file gives 440 bytes and a 100-byte file gives 100, so the
    // read never asks for more than the size found.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(limit ? std::min<std::uintmax_t>(size, *limit) : size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Platform::Diagnostics::Fail("read " + mPath.string(), "cannot be read");
        return std::nullopt;
    }
    return bytes;
}

bool PlayerFile::Replace(std::span<const std::uint8_t> bytes) const {
    mLastError.clear();
    const DemoRole role = Role();
    if (role == DemoRole::None)
        return ReplaceOnDisk(bytes);
    // The user ended the replay: its shutdown saves nothing and reads nothing more.
    if (role == DemoRole::PlayingClosed)
        return true;
    const std::int32_t checksum = Checksum(bytes);
    Buffer block;
    // The write comes first because it sets the mLastError stored next. A replay short-circuits to
    // true and writes nothing.
    block.PutBool(role == DemoRole::Playing || ReplaceOnDisk(bytes));
    block.PutString(mLastError);
    // A replay that cannot read its block never claims to match the recording.
    block.PutInt32(role == DemoRole::Playing ? ~checksum : checksum);
    Synchronise(block);
    // From here the result and the error text are the recorded ones, so a replay reports a
    // recorded failure as well.
    const bool saved = block.GetBool();
    mLastError = block.GetString();
    if (role == DemoRole::Playing)
        Platform::Diagnostics::Log("demo playback: " + mPath.filename().string() + " left as it was; " +
                                   (block.GetInt32() == checksum ? "the replay's bytes are the recording's"
                                                                 : "the replay's bytes differ from the recording's"));
    return saved;
}

bool PlayerFile::ReplaceOnDisk(std::span<const std::uint8_t> bytes) const {
    // Never the folders of a home that does not exist.
    if (std::string why; mPath.has_parent_path() && !Platform::UserFolders().MakeFolder(mPath.parent_path(), &why)) {
        mLastError = why;
        return Platform::Diagnostics::Fail("make the folder " + mPath.parent_path().string(), why);
    }
    Platform::AtomicFileWriter writer(mPath);
    // Each step runs only if the one before succeeded; the new bytes take the file's place at
    // Commit.
    if (writer.Open() && writer.Write(bytes) && writer.Commit())
        return true;
    mLastError = writer.Error();
    return false;
}

std::optional<std::filesystem::path> PlayerFile::KeepAside() const {
    const DemoRole role = Role();
    if (role == DemoRole::None)
        return KeepAsideOnDisk();
    if (role == DemoRole::PlayingClosed)
        return std::nullopt;
    mLastError.clear();
    // Only a recording touches the disk here; a replay fills the block with empty strings and
    // takes the recorded path from it.
    const std::optional<std::filesystem::path> kept = role == DemoRole::Recording ? KeepAsideOnDisk() : std::nullopt;
    Buffer block;
    block.PutString(kept ? kept->string() : std::string());
    block.PutString(mLastError);
    Synchronise(block);
    const std::string keptAs = block.GetString();
    mLastError = block.GetString();
    return keptAs.empty() ? std::nullopt : std::optional<std::filesystem::path>(keptAs);
}

std::optional<std::filesystem::path> PlayerFile::KeepAsideOnDisk() const {
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link counts as not regular and is itself
    // moved aside, not its target.
    const std::filesystem::file_status status = std::filesystem::symlink_status(mPath, error);
    if (!std::filesystem::exists(status))
        return std::nullopt;
    const bool regular = std::filesystem::is_regular_file(status);
    // Kept by an earlier start and not replaced since: the same file under both names.
    for (int number = 1; regular && number <= Platform::kMaxAsideCopies; ++number) {
        // Number 1 gives ".bak", number 2 gives ".bak.2".
        std::filesystem::path kept = mPath;
        kept += number == 1 ? std::string(".bak") : ".bak." + std::to_string(number);
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(kept, error)) &&
            std::filesystem::equivalent(kept, mPath, error))
            return kept;
    }
    const std::filesystem::path aside = Platform::AsidePath(mPath, ".bak");
    std::filesystem::remove(aside, error); // all numbers taken: the last one goes
    if (regular) {
        // The link leaves the file in place under its own name. A later Replace renames a new file
        // over that name, and the old bytes live on under the aside one.
        std::filesystem::create_hard_link(mPath, aside, error);
        if (!error)
            return aside;
    }
    // Reached by folders, symbolic links and files that could not be linked; afterwards nothing is
    // left at mPath.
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
