#include "game/services/ProfileList.h"

#include <algorithm>

#include "game/services/RecordReader.h"
#include "game/services/RecordWriter.h"
#include "platform/Diagnostics.h"

namespace Orvel {

namespace {

constexpr std::size_t kCountAt = 0;
constexpr std::size_t kCurrentNameAt = 4;
constexpr std::size_t kRecordSizeAt = 44;

} // namespace

bool ProfileList::Load(const std::filesystem::path& path, DemoSync* demo) {
    Clear();
    mFile = PlayerFile(path, demo);
    // However long the file, only what the list can hold is read; one byte more tells whether
    // the file goes on past it.
    std::optional<std::vector<std::uint8_t>> bytes = mFile.ReadStart(kMaxReadBytes + 1);
    const bool cut = bytes && bytes->size() > kMaxReadBytes;
    if (cut)
        bytes->resize(kMaxReadBytes);
    // A file that is there but cannot be read (a folder, no permission) is damaged too.
    const bool loaded = bytes && LoadBytes(*bytes);
    if (!bytes)
        mFileDamaged = mFile.Exists();
    // Players counted past what the game reads would be lost by the next save.
    if (cut && RecordReader(std::span<const std::uint8_t>(*bytes).first(kHeaderSize)).U32(kCountAt) > mRecords.size())
        mFileDamaged = true;
    if (mFileDamaged)
        KeepDamagedFile();
    return loaded;
}

// The damaged bytes are kept before anything can replace them, and the player can be told where.
void ProfileList::KeepDamagedFile() {
    mKeptAs = mFile.KeepAside();
    Platform::Diagnostics::Log("profiles: " + mFile.Path().string() + " is damaged; " +
                               (mKeptAs ? "it is kept as " + mKeptAs->string() : std::string("it could not be kept")));
}

bool ProfileList::LoadBytes(std::span<const std::uint8_t> bytes) {
    mRecords.clear();
    mCurrent.reset();
    mChanged = false;
    mFileDamaged = false;
    mHeader = Header{};
    if (bytes.empty())
        return false;
    if (bytes.size() < kHeaderSize) {
        mFileDamaged = true;
        return false;
    }
    const RecordReader header(bytes.first(kHeaderSize));
    const std::uint32_t count = header.U32(kCountAt);
    const std::uint32_t recordSize = header.U32(kRecordSizeAt);
    mHeader.mCurrentName = header.Name(kCurrentNameAt);
    // A file shorter or longer than its header announces gives the complete records it counts;
    // it is damaged only when it gives no player and is no list emptied by its player either.
    const bool emptyList = recordSize == sProfile::kSize && count == 0 && bytes.size() == kHeaderSize;
    if (recordSize != sProfile::kSize || count == 0) {
        mFileDamaged = !emptyList;
        mHeader.mCurrentName = {};
        return false;
    }
    const std::size_t complete = (bytes.size() - kHeaderSize) / sProfile::kSize;
    const std::size_t taken = std::min<std::size_t>(count, complete);
    mRecords.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i)
        mRecords.push_back(sProfile::Parse(bytes.subspan(kHeaderSize + i * sProfile::kSize).first<sProfile::kSize>()));
    mHeader.mCount = static_cast<std::uint32_t>(mRecords.size());
    if (mRecords.empty()) {
        mFileDamaged = true;
        mHeader.mCurrentName = {};
        return false;
    }
    const PlayerName stored = mHeader.mCurrentName;
    const std::optional<std::size_t> named = Find(std::u16string_view(stored.data()));
    SetCurrent(named ? named : std::optional<std::size_t>(0));
    return true;
}

std::vector<std::uint8_t> ProfileList::ToBytes() const {
    std::vector<std::uint8_t> bytes(kHeaderSize + sProfile::kSize * mRecords.size(), 0);
    RecordWriter header(std::span<std::uint8_t>(bytes).first(kHeaderSize));
    header.U32(kCountAt, static_cast<std::uint32_t>(mRecords.size()));
    header.Name(kCurrentNameAt, mHeader.mCurrentName);
    header.U32(kRecordSizeAt, sProfile::kSize);
    for (std::size_t i = 0; i < mRecords.size(); ++i)
        mRecords[i].Serialize(std::span(bytes).subspan(kHeaderSize + i * sProfile::kSize).first<sProfile::kSize>());
    return bytes;
}

bool ProfileList::Save() {
    if (mFile.Path().empty())
        return false;
    if (mFileDamaged && !mChanged && mRecords.empty())
        return true;
    // What could not be kept aside is not overwritten either.
    if (mFileDamaged && !mKeptAs && mFile.Exists()) {
        KeepDamagedFile();
        if (!mKeptAs)
            return false;
    }
    mHeader.mCount = static_cast<std::uint32_t>(mRecords.size());
    mHeader.mRecordSize = sProfile::kSize;
    if (!mFile.Replace(ToBytes()))
        return false;
    mFileDamaged = false;
    return true;
}

bool ProfileList::Create(std::u16string_view name, std::uint8_t fullScreen, std::uint8_t customCursors,
                         const std::function<void(sProfile&)>& fillNew) {
    sProfile profile = sProfile::MakeNew(name, fullScreen, customCursors);
    if (Find(profile.Name()))
        return false;
    mRecords.push_back(profile);
    mChanged = true;
    SetCurrent(mRecords.size() - 1);
    if (fillNew)
        fillNew(mRecords.back());
    return true;
}

void ProfileList::Select(std::u16string_view name) {
    const std::optional<std::size_t> found = Find(MakePlayerName(name).data());
    if (!found)
        return;
    mChanged = true;
    SetCurrent(found);
}

void ProfileList::Delete(std::u16string_view name) {
    const std::optional<std::size_t> found = Find(name);
    if (!found)
        return;
    const std::size_t index = *found;
    mRecords.erase(mRecords.begin() + static_cast<std::ptrdiff_t>(index));
    mChanged = true;
    if (mRecords.empty())
        SetCurrent(std::nullopt);
    else
        SetCurrent(index > 0 ? index - 1 : 0);
}

std::optional<std::size_t> ProfileList::Find(std::u16string_view name) const {
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        if (mRecords[i].Name() == name)
            return i;
    }
    return std::nullopt;
}

bool ProfileList::DestroySaving() {
    const bool saved = Save();
    mRecords.clear();
    SetCurrent(std::nullopt);
    return saved;
}

void ProfileList::Clear() {
    *this = ProfileList();
}

void ProfileList::SetCurrent(std::optional<std::size_t> index) {
    mCurrent = index;
    mHeader.mCurrentName = index ? mRecords[*index].mName : PlayerName{};
    mHeader.mCount = static_cast<std::uint32_t>(mRecords.size());
}

} // namespace Orvel
