#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace Orvel {

// Reading and writing one player file ("profile.dat", "highscore.dat", "data.dat") in the
// per-user data folder. A write replaces the file whole or not at all; a file that was found
// damaged is copied aside once before it is first replaced.
class PlayerFile {
public:
    // Files above this size are no player file of ours: they are treated as unreadable.
    static constexpr std::uintmax_t kMaxSize = 16u << 20;

    explicit PlayerFile(std::filesystem::path path = {}) : mPath(std::move(path)) {}

    const std::filesystem::path& Path() const { return mPath; }
    bool Exists() const;
    // The whole file; none when it is missing, unreadable or too large (the reason is logged).
    std::optional<std::vector<std::uint8_t>> ReadWhole() const;
    // Writes through a temporary file and a rename; false (logged) when anything failed, and
    // then the old file is untouched.
    [[nodiscard]] bool Replace(std::span<const std::uint8_t> bytes) const;
    // Copies the file to the same name + ".bak"; false (logged) when that failed.
    [[nodiscard]] bool KeepBackup() const;
    std::filesystem::path BackupPath() const;

private:
    std::filesystem::path mPath;
};

} // namespace Orvel
