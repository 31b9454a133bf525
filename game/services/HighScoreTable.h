#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/services/PlayerFile.h"
#include "game/services/RecordReader.h"

namespace Orvel {

// One entry of the high scores: a player's name and total score; score 0 is an empty entry.
struct sHighScore {
    static constexpr std::size_t kSize = 44;
    PlayerName mName{};
    std::uint32_t mScore = 0;
};

// The ten best total scores of all players, best first, stored as they are in
// "highscore.dat" (ten 44-byte entries, 440 bytes, no header).
class HighScoreTable {
public:
    static constexpr std::size_t kEntries = 10;
    static constexpr std::size_t kFileSize = kEntries * sHighScore::kSize;

    // Remembers the path for saving; false when the file is missing, empty or unreadable
    // (the table is then empty). A longer file gives its first 440 bytes, a shorter one
    // leaves the rest of the table empty. One that is there and cannot be read is damaged and
    // kept aside as it is. With the application's demo recorder the file's reads and writes
    // pass through the demo (PlayerFile).
    bool Load(const std::filesystem::path& path, DemoSync* demo = nullptr);
    void LoadBytes(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> ToBytes() const;
    // Enters the score when it beats an entry or an empty place (a tie goes after the older
    // one) and saves; the 1-based rank, or 0 when it did not enter (score 0 never does).
    std::int32_t Add(std::u16string_view name, std::uint32_t score);
    // Empties the table and saves it, so the cleared scores do not come back.
    void Clear();
    // Writes the table; false when it could not be written (logged).
    [[nodiscard]] bool Save();
    // The last Add or Clear could not be written.
    bool SaveFailed() const { return mSaveFailed; }

    const std::array<sHighScore, kEntries>& Entries() const { return mEntries; }
    const PlayerFile& File() const { return mFile; }
    // The file was there but could not be read (it is kept aside, see PlayerFile::KeepAside).
    bool IsFileDamaged() const { return mFileDamaged; }
    // Where the damaged file was kept, if it could be.
    const std::optional<std::filesystem::path>& KeptAs() const { return mKeptAs; }

private:
    void KeepDamagedFile();

    std::array<sHighScore, kEntries> mEntries{};
    PlayerFile mFile;
    bool mFileDamaged = false;
    std::optional<std::filesystem::path> mKeptAs;
    bool mSaveFailed = false;
};

} // namespace Orvel
