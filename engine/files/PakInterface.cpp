/*
 * Serves reads from scrambled, memory-mapped archives first and falls back to real files, behind
 * one handle that works like a C stream. AddPakFile turns an archive's directory into records
 * under upper-case keys, and OpenFile looks a normalised name up among them. A handle then carries
 * either a record with its own position or a FILE, and the later calls branch on that record
 * pointer. Searches walk the archive directory before the real folder. The free functions at the
 * end go through the published interface, which has to stay alive and published while handles to
 * its archive entries are open.
 */
#include "engine/files/PakInterface.h"

#include "engine/common/StringHelpers.h"
#include "platform/Diagnostics.h"
#include "platform/MappedFile.h"
#include "platform/PathResolver.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <span>

namespace Orvel {

// State of one search between FindFirst and FindClose. While realPhase is false, lastKey is the
// directory key reported last and an empty one means the start; afterwards realIndex walks the
// list in realEntries, which is fetched once.
struct PakFindState {
    bool realPhase = false;
    std::string lastKey;
    std::string pattern;
    std::vector<Platform::FolderEntry> realEntries;
    std::size_t realIndex = 0;
};

namespace {

std::atomic<PakInterfaceBase*> gPublishedPak{nullptr};

// Relative real paths follow the process's current directory, as the C runtime's do.
const Platform::PathResolver& DefaultResolver() {
    // The lock covers the comparison and the change of base together, so two threads that notice a
    // new current directory do not both alter the resolver at once.
    static std::mutex mutex;
    static Platform::PathResolver resolver{std::filesystem::current_path()};
    // The non-throwing form is used here: when the current directory cannot be read, the resolver
    // keeps the base it had.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::lock_guard lock(mutex);
    if (!error && resolver.Base() != current)
        resolver.SetBase(current);
    return resolver;
}

// Accepts "r", "rb" and "rt" in either case. An update mode such as "r+" or "rb+" does not match,
// so it goes to a real file, since archive entries cannot be written.
bool IsReadMode(const char* mode) {
    std::string lower;
    for (const char* p = mode; *p != '\0'; ++p)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    return lower == "r" || lower == "rb" || lower == "rt";
}

bool SameIgnoringCaseAndSeparators(char a, char b) {
    const auto fold = [](char c) {
        return c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    return fold(a) == fold(b);
}

// Reads the unscrambled directory of a mapped archive.
class ArchiveReader {
public:
    explicit ArchiveReader(const Platform::MappedFile& file) : mFile(file) {}

    // Moves the position on only after a successful copy, so a failed read leaves it where it was.
    bool Read(void* out, std::size_t count) {
        if (!mFile.Copy(mPosition, std::span(static_cast<std::uint8_t*>(out), count), kPakScramble))
            return false;
        mPosition += count;
        return true;
    }
    bool ReadU8(std::uint8_t& value) { return Read(&value, 1); }
    // Assembles the value from bytes, low byte first, independent of the machine's byte order:
    // plain bytes 78 56 34 12 give 0x12345678.
    bool ReadU32(std::uint32_t& value) {
        std::uint8_t b[4];
        if (!Read(b, 4))
            return false;
        value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        return true;
    }
    std::size_t Position() const { return mPosition; }

private:
    const Platform::MappedFile& mFile;
    std::size_t mPosition = 0;
};

// Copies count unscrambled bytes of an entry from position; false when the archive's file
// no longer holds them (cut short by another program while mapped).
bool CopyEntry(const PakRecord& record, std::int64_t position, std::uint8_t* out, std::size_t count) {
    // The position counts from the start of the entry: with dataOffset 100 and position 20 the
    // copy begins at byte 120 of the archive. Nothing here checks against the entry's size, so
    // callers limit count to what is left of it.
    return record.archive->mapping->Copy(static_cast<std::size_t>(record.dataOffset + position), std::span(out, count),
                                         kPakScramble);
}

} // namespace

// Built during static initialisation and not deleted here. Its constructor can already use
// gPublishedPak, which is constant-initialised before any such code runs.
PakInterface* gPakInterface = new PakInterface();

PakFileHandle* PakInterfaceBase::OpenFileUnsupported(const char*, const char*) {
    return nullptr;
}

// Leaves the buffer as it was and returns it; ReadLine is the call that reads.
char* PakInterfaceBase::ReadLineUnsupported(char* buffer, int, PakFileHandle*) {
    return buffer;
}

PakInterfaceBase* GetSharedPakInterface() {
    return gPublishedPak.load(std::memory_order_acquire);
}

// Does not take ownership. The returned pointer lets a caller put the previous interface back
// later; the release half of the exchange pairs with the acquire load in GetSharedPakInterface.
PakInterfaceBase* PublishPakInterface(PakInterfaceBase* pak) {
    return gPublishedPak.exchange(pak, std::memory_order_acq_rel);
}

std::string NormalizePakPath(std::string_view name) {
    std::string_view rest = name;
    // A drive letter or a leading separator marks the name as absolute; other names skip the
    // lookup of the current directory.
    const bool absolute =
        (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
    if (absolute) {
        std::error_code error;
        std::string current = std::filesystem::current_path(error).string();
        if (!error) {
            // The closing separator makes the prefix end at a folder boundary: "/game" must not
            // match "/gamedata/a.txt", while "/game/data/a.txt" becomes "data/a.txt". If the
            // current directory is unknown or not a prefix, the name keeps its full length.
            if (current.empty() || (current.back() != '/' && current.back() != '\\'))
                current.push_back('/');
            if (rest.size() >= current.size() &&
                std::equal(current.begin(), current.end(), rest.begin(), SameIgnoringCaseAndSeparators))
                rest.remove_prefix(current.size());
        }
    }

    std::string out;
    out.reserve(rest.size());
    bool lastWasSeparator = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\\' || c == '/') {
            if (!lastWasSeparator)
                out.push_back('\\');
            lastWasSeparator = true;
        } else if (c == '.' && lastWasSeparator && i + 1 < rest.size() && rest[i + 1] == '.') {
            // Drops the separator just written and then the folder name before it. For
            // "data/maps/../a.txt", out is "DATA\MAPS\" here, becomes "DATA\MAPS", and is cut back
            // to "DATA\". With no earlier separator it is cut to nothing. A ".." at the very start
            // of the name follows no separator and is kept.
            if (!out.empty())
                out.pop_back();
            const std::size_t previous = out.rfind('\\');
            out.resize(previous == std::string::npos ? 0 : previous + 1);
            // Steps over the second dot. lastWasSeparator stays true, so the separator after the
            // ".." is swallowed and the example ends as "DATA\A.TXT".
            ++i;
        } else {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which bytes above 0x7F can be in a plain char.
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            lastWasSeparator = false;
        }
    }
    return out;
}

const Platform::PathResolver& PakRealFileResolver() {
    // The cast yields null both when nothing is published and when the published object is another
    // kind of PakInterfaceBase, which offers no resolver.
    if (const auto* pak = dynamic_cast<const PakInterface*>(GetSharedPakInterface()))
        return pak->Resolver();
    return DefaultResolver();
}

std::FILE* OpenRealFile(const Platform::PathResolver& resolver, const std::string& name, const char* mode) {
    // Modes with 'w' or 'a' may name a file that does not exist yet, so the path is built without
    // a search. "r+" takes the lookup below, as it needs an existing file.
    const bool creates = std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr;
    if (creates)
        return Platform::OpenRegularStream(resolver.WritePath(name), mode);
    // errno says why for the caller's message, also when no file was found to open.
    const auto path = resolver.Resolve(name);
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    // Never a folder, and never waiting on a named pipe or a device in a file's place.
    return Platform::OpenRegularStream(*path, mode);
}

PakInterface::PakInterface() {
    if (GetSharedPakInterface() == nullptr)
        PublishPakInterface(this);
}

PakInterface::~PakInterface() {
    // compare_exchange_strong needs a variable for the expected value. The pointer is cleared only
    // if it still names this object, so destroying a second interface leaves the published one in
    // place.
    PakInterfaceBase* self = this;
    gPublishedPak.compare_exchange_strong(self, nullptr);
}

void PakInterface::SetResolver(const Platform::PathResolver* resolver) {
    mResolver = resolver;
}

const Platform::PathResolver& PakInterface::Resolver() const {
    return mResolver != nullptr ? *mResolver : DefaultResolver();
}

// Defined here and not in the header because unique_ptr needs the complete MappedFile type to
// destroy it, and the header only declares that class.
MappedPakFile::MappedPakFile() = default;
MappedPakFile::~MappedPakFile() = default;
MappedPakFile::MappedPakFile(MappedPakFile&&) noexcept = default;
MappedPakFile& MappedPakFile::operator=(MappedPakFile&&) noexcept = default;

// Checks opening, mapping, size, magic and version before it touches mPakFiles or mDirectory, so a
// failure changes neither. The directory is then read in two passes: data offsets are relative to
// the directory's end, which is known only after the last entry has been read.
bool PakInterface::AddPakFile(const std::string& path) {
    std::FILE* file = OpenRealFile(Resolver(), path, "rb");
    if (file == nullptr)
        return Platform::Diagnostics::Fail("AddPakFile: open " + path, std::strerror(errno));
    MappedPakFile archive;
    archive.path = path;
    archive.mapping = Platform::MappedFile::Map(file, path.c_str());
    std::fclose(file); // the mapping stays
    if (archive.mapping == nullptr)
        return false;
    // Records hold 32-bit offsets and sizes.
    if (archive.mapping->Size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return Platform::Diagnostics::Fail("AddPakFile: " + path, "larger than 2 GiB");

    ArchiveReader reader(*archive.mapping);
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (!reader.ReadU32(magic) || magic != kPakMagic || !reader.ReadU32(version) || version != kPakVersion)
        return Platform::Diagnostics::Fail("AddPakFile: " + path, "not an archive of this version");

    // Records point at this list node, and list nodes keep their address when other archives are
    // added or removed. The reader stays valid too: the move hands over the pointer, not the
    // mapped file itself.
    const MappedPakFile& kept = mPakFiles.emplace_back(std::move(archive));
    struct Listed {
        std::string name;
        PakFileTime time;
        std::int64_t offset; // from the start of the data, known before the directory's end
        std::int64_t size;
    };
    std::vector<Listed> listed;
    std::int64_t runningOffset = 0;
    for (;;) {
        std::uint8_t flags = 0;
        // A flag byte with the high bit set closes the directory. It has been consumed by then, so
        // the reader's position is the first byte of data.
        if (!reader.ReadU8(flags) || (flags & 0x80) != 0)
            break;
        std::uint8_t nameLength = 0;
        // The length is a single byte, so a name has at most 255 characters and always fits. It is
        // not zero-terminated, hence the explicit length when the string is made.
        char name[256];
        std::uint32_t size = 0;
        PakFileTime time;
        if (!reader.ReadU8(nameLength) || !reader.Read(name, nameLength) || !reader.ReadU32(size) ||
            !reader.ReadU32(time.low) || !reader.ReadU32(time.high))
            break; // a truncated entry ends the directory
        // Data blocks lie back to back in directory order: sizes 10, 20 and 5 give offsets 0, 10
        // and 30. The sum is 64-bit, so large claimed sizes do not wrap it before the range check.
        listed.push_back(Listed{std::string(name, nameLength), time, runningOffset, size});
        runningOffset += size;
    }

    // Entries whose data would reach past the end of the file are refused; the file is
    // below 2 GiB, so every kept offset and size fits the record's 32-bit fields.
    const auto directoryEnd = static_cast<std::int64_t>(reader.Position());
    const auto fileSize = static_cast<std::int64_t>(kept.mapping->Size());
    for (Listed& entry : listed) {
        // With the directory ending at byte 100, the offsets 0, 10 and 30 become 100, 110 and 130.
        // A refused entry does not shift the ones after it, because its size is already in their
        // offsets.
        const std::int64_t start = directoryEnd + entry.offset;
        if (start + entry.size > fileSize)
            continue;
        // A key that exists already is overwritten, so the entry added last wins, both across
        // archives and within one.
        PakRecord& record = mDirectory[UpperCaseCopy(entry.name)];
        record.archive = &kept;
        record.name = std::move(entry.name);
        record.fileTime = entry.time;
        record.dataOffset = static_cast<std::int32_t>(start);
        record.size = static_cast<std::int32_t>(entry.size);
    }
    DropArchivesWithoutEntries();
    return true;
}

// A file added again (each game started in the process adds its archive) takes its entries over
// from the earlier mapping of it, which would otherwise stay mapped to the end of the process.
void PakInterface::DropArchivesWithoutEntries() {
    // Archives are told apart by address. One just added that contributed no record is dropped
    // here as well, although AddPakFile still returns true for it.
    std::set<const MappedPakFile*> used;
    for (const auto& [key, record] : mDirectory)
        used.insert(record.archive);
    mPakFiles.remove_if([&used](const MappedPakFile& archive) { return !used.contains(&archive); });
}

PakFileHandle* PakInterface::OpenFile(const std::string& name, const char* mode) {
    if (IsReadMode(mode)) {
        // An archive entry takes precedence over a real file of the same name.
        const auto found = mDirectory.find(NormalizePakPath(name));
        if (found != mDirectory.end()) {
            const PakRecord& record = found->second;
            record.archive->mapping->WillNeed(static_cast<std::size_t>(record.dataOffset),
                                              static_cast<std::size_t>(record.size));
            // The handle keeps a pointer into mDirectory; map nodes stay put when further entries
            // are inserted. The caller owns the handle until CloseFile.
            return new PakFileHandle{&record, 0, nullptr};
        }
    }
    std::FILE* file = OpenRealFile(Resolver(), name, mode);
    if (file == nullptr)
        return nullptr;
    return new PakFileHandle{nullptr, 0, file};
}

int PakInterface::CloseFile(PakFileHandle* handle) {
    int result = 0;
    // The handle is freed even when fclose reports an error. For an archive entry there is nothing
    // else to close, and the result is 0.
    if (handle->record == nullptr)
        result = std::fclose(handle->file);
    delete handle;
    return result;
}

int PakInterface::Seek(PakFileHandle* handle, std::int64_t offset, int origin) {
    if (handle->record == nullptr)
        return fseeko(handle->file, static_cast<off_t>(offset), origin);
    // Entries are at most 2 GiB: a farther offset lands on an end all the same, without overflow.
    offset = std::clamp<std::int64_t>(offset, -(std::int64_t{1} << 40), std::int64_t{1} << 40);
    std::int64_t position = handle->position;
    switch (origin) {
        case SEEK_SET:
            position = offset;
            break;
        case SEEK_CUR:
            position += offset;
            break;
        case SEEK_END:
            // From the end, a negative offset goes back into the entry: size 100 and offset -10
            // give 90.
            position = static_cast<std::int64_t>(handle->record->size) + offset;
            break;
        default:
            break;
    }
    // Keeps the position between 0 and size, which Read and ReadLine rely on when they subtract it
    // from size to get an unsigned count. A seek before the start therefore lands on 0 and reports
    // success, where fseek would fail. An unknown origin leaves the position unchanged.
    handle->position = std::clamp<std::int64_t>(position, 0, handle->record->size);
    return 0;
}

std::int64_t PakInterface::Tell(PakFileHandle* handle) {
    if (handle->record == nullptr)
        return ftello(handle->file);
    return handle->position;
}

std::size_t PakInterface::Read(void* buffer, std::size_t elementSize, std::size_t count, PakFileHandle* handle) {
    if (handle->record == nullptr)
        return std::fread(buffer, elementSize, count, handle->file);
    // A zero element size has to leave here, since it is a divisor below.
    if (elementSize == 0 || count == 0)
        return 0;
    const auto left = static_cast<std::size_t>(handle->record->size - handle->position);
    // A request beyond the entry (or beyond size_t) takes what is left.
    const std::size_t wanted = count <= left / elementSize ? elementSize * count : left;
    if (!CopyEntry(*handle->record, handle->position, static_cast<std::uint8_t*>(buffer), wanted))
        return 0; // the archive lost these bytes: a read error, as a real file would give
    // Bytes of an incomplete last element are copied and consumed but not counted, as with fread:
    // 10 elements of 4 bytes with 10 bytes left move the position by 10 and return 2.
    handle->position += static_cast<std::int64_t>(wanted);
    return wanted / elementSize;
}

int PakInterface::GetChar(PakFileHandle* handle) {
    if (handle->record == nullptr)
        return std::fgetc(handle->file);
    // Skips carriage returns, so "\r\n" reads as "\n"; Read delivers them unchanged. The byte is
    // returned as 0 to 255, which keeps it distinct from the -1 for the end or a failed copy.
    while (handle->position < handle->record->size) {
        std::uint8_t c = 0;
        if (!CopyEntry(*handle->record, handle->position, &c, 1))
            return -1;
        ++handle->position;
        if (c != 0x0D)
            return c;
    }
    return -1;
}

int PakInterface::UngetChar(int character, PakFileHandle* handle) {
    if (handle->record == nullptr)
        return std::ungetc(character, handle->file);
    // Only steps back: the character passed in is not stored, and the next read delivers the
    // archive's own byte again. At the start of the entry the position stays 0.
    if (handle->position > 0)
        --handle->position;
    return character;
}

char* PakInterface::ReadLine(char* buffer, int size, PakFileHandle* handle) {
    if (handle->record == nullptr)
        return std::fgets(buffer, size, handle->file);
    if (size <= 0)
        return nullptr;
    // Copies of as much as the line may still hold, carriage returns dropped in place (they
    // take no room), up to and with the first line feed.
    const auto limit = static_cast<std::size_t>(size - 1);
    std::size_t stored = 0;
    bool lineEnded = false;
    // Dropped carriage returns leave room, so another round may be needed. With size 4 on "a\rbc",
    // the first round takes three bytes and stores "ab", the second takes one and completes "abc".
    while (!lineEnded && stored < limit && handle->position < handle->record->size) {
        const auto left = static_cast<std::size_t>(handle->record->size - handle->position);
        const std::size_t taken = std::min(limit - stored, left);
        // The raw bytes land in the caller's buffer and are compacted there. The write index
        // cannot pass the read index, so no unread byte is overwritten.
        char* const chunk = buffer + stored;
        if (!CopyEntry(*handle->record, handle->position, reinterpret_cast<std::uint8_t*>(chunk), taken))
            break; // the archive lost these bytes: what was read so far is the line
        std::size_t consumed = 0;
        while (consumed < taken && !lineEnded) {
            const char c = chunk[consumed++];
            if (c == '\r')
                continue;
            buffer[stored++] = c;
            lineEnded = c == '\n';
        }
        // Advances by the bytes examined, not by those copied. For "ab\r\ncd" and a large buffer,
        // six bytes are copied, four are consumed, and the next call starts at "cd".
        handle->position += static_cast<std::int64_t>(consumed);
    }
    // Null means that nothing was left to store. A size of 1 has room for the terminator alone and
    // gives an empty string instead.
    if (stored == 0 && limit > 0)
        return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

bool PakInterface::AtEnd(PakFileHandle* handle) {
    if (handle->record == nullptr)
        return std::feof(handle->file) != 0;
    // True as soon as the last byte has been consumed, whereas feof on a real file turns true only
    // after a read has hit the end.
    return handle->position >= handle->record->size;
}

bool PakInterface::MatchNextEntry(PakFindState& state, PakFindData& data) const {
    // The pattern is split at its first star. One without a star finds nothing in the archives, so
    // an exact name is left to the real search.
    const std::size_t star = state.pattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string_view prefix = std::string_view(state.pattern).substr(0, star);
    const std::string_view suffix = std::string_view(state.pattern).substr(star + 1);

    auto it = mDirectory.begin();
    // Resumes by key and not by iterator, so the state holds no reference into the map between
    // calls.
    if (!state.lastKey.empty()) {
        it = mDirectory.find(state.lastKey);
        if (it == mDirectory.end())
            return false;
        ++it;
    }
    for (; it != mDirectory.end(); ++it) {
        const std::string& key = it->first;
        if (!key.starts_with(prefix))
            continue;
        // An empty suffix and ".*" accept whatever follows the prefix, including names without a
        // dot.
        if (!suffix.empty() && suffix != ".*" && !key.ends_with(suffix))
            continue;
        const std::string_view tail = std::string_view(key).substr(key.size() - std::min(key.size(), suffix.size()));
        data.attributes = tail.find('\\') != std::string_view::npos ? kPakFolderAttribute : 0;
        // Reports the last path component only: "DATA\MAPS\A.TXT" gives "A.TXT".
        const std::size_t slash = key.rfind('\\');
        data.fileName = slash == std::string::npos ? key : key.substr(slash + 1);
        data.sizeLow = static_cast<std::uint32_t>(it->second.size);
        data.creationTime = data.lastAccessTime = data.lastWriteTime = it->second.fileTime;
        state.lastKey = key;
        return true;
    }
    return false;
}

bool PakInterface::StartRealSearch(PakFindState& state, PakFindData& data) {
    // Has to be set before FindNext is called below, which would otherwise go back to the archive
    // phase. It is never reset, so later calls stay with the real entries.
    state.realPhase = true;
    state.realEntries = Resolver().Find(state.pattern);
    state.realIndex = 0;
    if (state.realEntries.empty())
        return false;
    return FindNext(&state, data);
}

PakFindState* PakInterface::FindFirst(const std::string& pattern, PakFindData& data) {
    auto state = std::make_unique<PakFindState>();
    state->pattern = NormalizePakPath(pattern);
    // The state is freed by its unique_ptr when neither phase finds a match. On success it passes
    // to the caller, who gives it back through FindClose.
    if (MatchNextEntry(*state, data) || StartRealSearch(*state, data))
        return state.release();
    return nullptr;
}

bool PakInterface::FindNext(PakFindState* search, PakFindData& data) {
    // When the archive entries run out, the same call goes on to the first real one, so the caller
    // sees a single sequence. The phases are not compared: a name present in both is reported in
    // each.
    if (!search->realPhase)
        return MatchNextEntry(*search, data) || StartRealSearch(*search, data);
    if (search->realIndex >= search->realEntries.size())
        return false;
    const Platform::FolderEntry& entry = search->realEntries[search->realIndex++];
    // Clears what an earlier match left in data, so the times are zero when the resolver has none
    // for this entry.
    data = PakFindData{};
    data.attributes = entry.isFolder ? kPakFolderAttribute : 0x80;
    data.fileName = entry.name;
    // The 64-bit size is split into halves: 5 GiB is 0x140000000, stored as low 0x40000000 and
    // high 1.
    data.sizeLow = static_cast<std::uint32_t>(entry.size);
    data.sizeHigh = static_cast<std::uint32_t>(entry.size >> 32);
    // Entries carry a bare name, so the folder part of the pattern is put in front to look up the
    // times: "DATA\*.TXT" gives "DATA\".
    const std::size_t slash = search->pattern.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : search->pattern.substr(0, slash + 1);
    if (const auto times = Resolver().Times(folder + entry.name)) {
        const auto split = [](std::uint64_t t) {
            return PakFileTime{static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(t >> 32)};
        };
        data.creationTime = split(times->creation);
        data.lastAccessTime = split(times->lastAccess);
        data.lastWriteTime = split(times->lastWrite);
    }
    return true;
}

bool PakInterface::FindClose(PakFindState* search) {
    delete search;
    return true;
}

PakFileHandle* PakOpenFile(const std::string& name, const char* mode) {
    // Without a published interface, this and the functions below work on plain C streams alone
    // and use the handle's file without looking at its record.
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->OpenFile(name, mode);
    std::FILE* file = OpenRealFile(DefaultResolver(), name, mode);
    if (file == nullptr)
        return nullptr;
    return new PakFileHandle{nullptr, 0, file};
}

int PakCloseFile(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->CloseFile(handle);
    const int result = std::fclose(handle->file);
    delete handle;
    return result;
}

int PakSeek(PakFileHandle* handle, std::int64_t offset, int origin) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->Seek(handle, offset, origin);
    return fseeko(handle->file, static_cast<off_t>(offset), origin);
}

std::int64_t PakTell(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->Tell(handle);
    return ftello(handle->file);
}

std::size_t PakRead(void* buffer, std::size_t elementSize, std::size_t count, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->Read(buffer, elementSize, count, handle);
    return std::fread(buffer, elementSize, count, handle->file);
}

int PakGetChar(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->GetChar(handle);
    return std::fgetc(handle->file);
}

int PakUngetChar(int character, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->UngetChar(character, handle);
    return std::ungetc(character, handle->file);
}

int PakAtEnd(PakFileHandle* handle) {
    // Turns the bool into 1 or 0; feof below may return any non-zero value, so callers should test
    // for non-zero, not for 1.
    if (PakInterfaceBase* pak = GetSharedPakInterface())
        return pak->AtEnd(handle) ? 1 : 0;
    return std::feof(handle->file);
}

} // namespace Orvel
