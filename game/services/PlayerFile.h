#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvel {

class Buffer;
class DemoSync;

// Reading and writing one player file ("profile.dat", "highscore.dat", "data.dat") in the
// per-user data folder. A write replaces the file whole or not at all; a file that was found
// damaged is kept aside, bytes unchanged, before anything can replace it.
//
// Given the application's demo recorder, what the run learns from the file passes through the
// demo stream: a recording keeps the bytes read and the answers of every write, a replay takes
// them from the stream and leaves the file on disk as it was (a demo plays back any number of
// times, whatever the player did in between). A replay logs whether each write would have
// written the bytes the recording wrote.
class PlayerFile {
public:
    // Files above this size are no player file of ours: ReadWhole treats them as unreadable.
    static constexpr std::uintmax_t kMaxSize = 16u << 20;

    explicit PlayerFile(std::filesystem::path path = {}, DemoSync* demo = nullptr)
        : mPath(std::move(path)), mDemo(demo) {}

    const std::filesystem::path& Path() const { return mPath; }
    bool Exists() const;
    // The whole file; none when it is missing, unreadable or too large (the reason is logged).
    std::optional<std::vector<std::uint8_t>> ReadWhole() const;
    // The file's first `limit` bytes, all of a shorter one, however long the file is; none when
    // it is missing or cannot be read (the reason is logged).
    std::optional<std::vector<std::uint8_t>> ReadStart(std::size_t limit) const;
    // Writes through a temporary file and a rename; false (logged, and the reason kept for
    // LastError) when anything failed, and then the old file is untouched.
    [[nodiscard]] bool Replace(std::span<const std::uint8_t> bytes) const;
    // Why the last Replace or KeepAside failed, in the system's words ("No space left on device").
    const std::string& LastError() const { return mLastError; }
    // Keeps what stands at the path (a damaged file of any size, or a folder) under the first
    // free of "<name>.bak", "<name>.bak.2", ... (AsidePath): a file as a second link to the same
    // bytes, so it stays in place too; anything else, or a file that cannot be linked, is moved
    // there. A file already kept so is not kept twice. The name it is kept under, or none
    // (logged) when nothing could be kept.
    std::optional<std::filesystem::path> KeepAside() const;

private:
    enum class DemoRole { None, Recording, Playing, PlayingClosed };

    DemoRole Role() const;
    // Recording: the block goes into the stream; playing: the recorded one replaces it.
    void Synchronise(Buffer& block) const;
    bool ExistsOnDisk() const;
    // A whole file (none above kMaxSize), or the first `limit` bytes of any.
    std::optional<std::vector<std::uint8_t>> Read(std::optional<std::size_t> limit) const;
    std::optional<std::vector<std::uint8_t>> ReadFromDisk(std::optional<std::size_t> limit) const;
    bool ReplaceOnDisk(std::span<const std::uint8_t> bytes) const;
    std::optional<std::filesystem::path> KeepAsideOnDisk() const;

    std::filesystem::path mPath;
    DemoSync* mDemo = nullptr;
    mutable std::string mLastError;
};

} // namespace Orvel
