#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/services/PlayerFile.h"
#include "game/services/sProfile.h"

namespace Orvel {

// The player profiles in file order, the current one, and the file "profile.dat" they live
// in: a 48-byte header (record count, the current player's name, the record size) and the
// 660-byte records. Creating, selecting and deleting change the list in memory only; Save
// writes it. A file shorter or longer than its header announces is read as far as it holds
// the records counted. A file that exists but gives no player (and is no emptied list), or
// counts more players than the game reads, is kept aside as it is found (PlayerFile::KeepAside),
// and it is not replaced unless the player changed the list.
class ProfileList {
public:
    static constexpr std::size_t kHeaderSize = 48;
    // The most of a file that is read: far more players than anyone keeps.
    static constexpr std::size_t kMaxReadBytes = PlayerFile::kMaxSize;

    // The stored header.
    struct Header {
        std::uint32_t mCount = 0;
        PlayerName mCurrentName{};
        std::uint32_t mRecordSize = sProfile::kSize;
    };

    // Reads the file at the path (remembered for Save); true when at least one profile was
    // loaded. The profile named in the header becomes current, else the first. With the
    // application's demo recorder the file's reads and writes pass through the demo (PlayerFile).
    bool Load(const std::filesystem::path& path, DemoSync* demo = nullptr);
    // The same on the file's bytes; false also marks the bytes as damaged unless they were
    // empty or a valid empty list.
    bool LoadBytes(std::span<const std::uint8_t> bytes);
    // The file's bytes for the list as it is (the count is always the list's size).
    std::vector<std::uint8_t> ToBytes() const;
    // Writes the file; false when it could not be written (logged). A damaged file that the
    // player did not replace by changing the list is left alone (true).
    [[nodiscard]] bool Save();

    // False when a profile of the name (cut to 19 units) exists. The new profile is appended
    // and becomes current; fillNew sets its upgrade start levels.
    bool Create(std::u16string_view name, std::uint8_t fullScreen, std::uint8_t customCursors,
                const std::function<void(sProfile&)>& fillNew = {});
    // Makes the profile of that name current; nothing when there is none.
    void Select(std::u16string_view name);
    // Removes the profile of that name; the one before it (or after it, for the first)
    // becomes current; with none left no profile is current.
    void Delete(std::u16string_view name);
    // Exact, case-sensitive, whole name.
    std::optional<std::size_t> Find(std::u16string_view name) const;
    // Saves, then empties the list (the application's end).
    [[nodiscard]] bool DestroySaving();
    // Forgets everything, the path included.
    void Clear();

    sProfile* Current() { return mCurrent ? &mRecords[*mCurrent] : nullptr; }
    const sProfile* Current() const { return mCurrent ? &mRecords[*mCurrent] : nullptr; }
    std::optional<std::size_t> CurrentIndex() const { return mCurrent; }
    std::vector<sProfile>& Records() { return mRecords; }
    const std::vector<sProfile>& Records() const { return mRecords; }
    const Header& GetHeader() const { return mHeader; }
    const PlayerFile& File() const { return mFile; }
    // The file existed but gave no player although it is no empty list, or counts more players
    // than are read.
    bool IsFileDamaged() const { return mFileDamaged; }
    // Where the damaged file was kept, if it could be.
    const std::optional<std::filesystem::path>& KeptAs() const { return mKeptAs; }

private:
    void SetCurrent(std::optional<std::size_t> index);
    void KeepDamagedFile();

    std::vector<sProfile> mRecords;
    std::optional<std::size_t> mCurrent;
    Header mHeader;
    PlayerFile mFile;
    bool mFileDamaged = false;
    bool mChanged = false;
    std::optional<std::filesystem::path> mKeptAs;
};

} // namespace Orvel
