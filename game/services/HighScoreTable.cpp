#include "game/services/HighScoreTable.h"

#include <algorithm>

#include "game/services/RecordWriter.h"
#include "platform/Diagnostics.h"

namespace Orvel {

namespace {

constexpr std::size_t kNameAt = 0;
constexpr std::size_t kScoreAt = 40;

} // namespace

bool HighScoreTable::Load(const std::filesystem::path& path, DemoSync* demo) {
    mEntries = {};
    mFile = PlayerFile(path, demo);
    mKeptAs.reset();
    mSaveFailed = false;
    // Of a file of any length the table is its first 440 bytes; only one that is there and
    // cannot be read (a folder, no permission) is damaged.
    const std::optional<std::vector<std::uint8_t>> bytes = mFile.ReadStart(kFileSize);
    mFileDamaged = !bytes && mFile.Exists();
    if (mFileDamaged)
        KeepDamagedFile();
    if (!bytes || bytes->empty())
        return false;
    LoadBytes(*bytes);
    return true;
}

// The damaged bytes are kept before anything can replace them, and the player can be told where.
void HighScoreTable::KeepDamagedFile() {
    mKeptAs = mFile.KeepAside();
    Platform::Diagnostics::Log("high scores: " + mFile.Path().string() + " is damaged; " +
                               (mKeptAs ? "it is kept as " + mKeptAs->string() : std::string("it could not be kept")));
}

void HighScoreTable::LoadBytes(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, kFileSize> table{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), kFileSize), table.begin());
    for (std::size_t i = 0; i < kEntries; ++i) {
        const RecordReader entry(
            std::span<const std::uint8_t>(table).subspan(i * sHighScore::kSize, sHighScore::kSize));
        mEntries[i].mName = entry.Name(kNameAt);
        mEntries[i].mScore = entry.U32(kScoreAt);
    }
}

std::vector<std::uint8_t> HighScoreTable::ToBytes() const {
    std::vector<std::uint8_t> bytes(kFileSize, 0);
    for (std::size_t i = 0; i < kEntries; ++i) {
        RecordWriter entry(std::span<std::uint8_t>(bytes).subspan(i * sHighScore::kSize, sHighScore::kSize));
        entry.Name(kNameAt, mEntries[i].mName);
        entry.U32(kScoreAt, mEntries[i].mScore);
    }
    return bytes;
}

std::int32_t HighScoreTable::Add(std::u16string_view name, std::uint32_t score) {
    if (score == 0)
        return 0;
    const auto place = std::find_if(mEntries.begin(), mEntries.end(), [score](const sHighScore& entry) {
        return entry.mScore == 0 || entry.mScore < score;
    });
    if (place == mEntries.end())
        return 0;
    // The entries from the place down to the first empty one (or the last) move one down.
    const auto firstEmpty =
        std::find_if(place, mEntries.end(), [](const sHighScore& entry) { return entry.mScore == 0; });
    const auto pushedOut = firstEmpty == mEntries.end() ? mEntries.end() - 1 : firstEmpty;
    std::move_backward(place, pushedOut, pushedOut + 1);
    *place = sHighScore{MakePlayerName(name), score};
    mSaveFailed = !Save();
    return static_cast<std::int32_t>(place - mEntries.begin()) + 1;
}

void HighScoreTable::Clear() {
    mEntries = {};
    mSaveFailed = !Save();
}

bool HighScoreTable::Save() {
    if (mFile.Path().empty())
        return false;
    // What could not be kept aside is not overwritten either.
    if (mFileDamaged && !mKeptAs && mFile.Exists()) {
        KeepDamagedFile();
        if (!mKeptAs)
            return false;
    }
    if (!mFile.Replace(ToBytes()))
        return false;
    mFileDamaged = false;
    return true;
}

} // namespace Orvel
