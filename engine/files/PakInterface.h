#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

namespace Platform {
class MappedFile;
class PathResolver;
} // namespace Platform

// Windows FILETIME as stored in the archive: 100 ns steps since 1601, low word first.
struct PakFileTime {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

// One added archive: its file mapped read-only while the directory has entries in it (the life of
// the interface, unless the file is added again). Entries are read from the mapping on demand, so
// opening an archive costs its directory only.
struct MappedPakFile {
    MappedPakFile();
    ~MappedPakFile();
    MappedPakFile(MappedPakFile&&) noexcept;
    MappedPakFile& operator=(MappedPakFile&&) noexcept;

    std::string path;
    std::unique_ptr<Platform::MappedFile> mapping;
};

// One directory entry.
struct PakRecord {
    const MappedPakFile* archive = nullptr;
    std::string name;
    PakFileTime fileTime;
    std::int32_t dataOffset = 0; // absolute offset within the archive file
    std::int32_t size = 0;
};

// The handle every pak file function takes: an archive entry (record set) or a real file.
struct PakFileHandle {
    const PakRecord* record = nullptr;
    std::int64_t position = 0;
    std::FILE* file = nullptr;
};

// What a directory search reports for one match.
struct PakFindData {
    std::uint32_t attributes = 0; // 0x10 for a folder
    PakFileTime creationTime;
    PakFileTime lastAccessTime;
    PakFileTime lastWriteTime;
    std::uint32_t sizeHigh = 0;
    std::uint32_t sizeLow = 0;
    std::string fileName;
};

struct PakFindState;

constexpr std::uint32_t kPakMagic = 0xBAC04AC0u;
constexpr std::uint32_t kPakVersion = 0;
// Every stored byte of an archive is the plain byte XOR this value. Obfuscation only.
constexpr std::uint8_t kPakScramble = 0xF7;
constexpr std::uint32_t kPakFolderAttribute = 0x10;

class PakInterfaceBase {
public:
    virtual PakFileHandle* OpenFileUnsupported(const char* name, const char* mode);
    virtual PakFileHandle* OpenFile(const std::string& name, const char* mode) = 0;
    virtual int CloseFile(PakFileHandle* handle) = 0;
    // Positions are 64-bit: a real file may be larger than 2 GiB.
    virtual int Seek(PakFileHandle* handle, std::int64_t offset, int origin) = 0;
    virtual std::int64_t Tell(PakFileHandle* handle) = 0;
    virtual std::size_t Read(void* buffer, std::size_t elementSize, std::size_t count, PakFileHandle* handle) = 0;
    virtual int GetChar(PakFileHandle* handle) = 0;
    virtual int UngetChar(int character, PakFileHandle* handle) = 0;
    virtual char* ReadLineUnsupported(char* buffer, int size, PakFileHandle* handle);
    virtual char* ReadLine(char* buffer, int size, PakFileHandle* handle) = 0;
    virtual bool AtEnd(PakFileHandle* handle) = 0;
    virtual PakFindState* FindFirst(const std::string& pattern, PakFindData& data) = 0;
    virtual bool FindNext(PakFindState* search, PakFindData& data) = 0;
    virtual bool FindClose(PakFindState* search) = 0;

protected:
    PakInterfaceBase() = default;
    ~PakInterfaceBase() = default;
};

// Serves files out of pak archives, falling back to real files found through the path
// resolver. The process's instance is gPakInterface; tests may build their own.
class PakInterface : public PakInterfaceBase {
public:
    PakInterface();
    virtual ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    [[nodiscard]] bool AddPakFile(const std::string& path);

    PakFileHandle* OpenFile(const std::string& name, const char* mode) override;
    int CloseFile(PakFileHandle* handle) override;
    int Seek(PakFileHandle* handle, std::int64_t offset, int origin) override;
    std::int64_t Tell(PakFileHandle* handle) override;
    std::size_t Read(void* buffer, std::size_t elementSize, std::size_t count, PakFileHandle* handle) override;
    int GetChar(PakFileHandle* handle) override;
    int UngetChar(int character, PakFileHandle* handle) override;
    char* ReadLine(char* buffer, int size, PakFileHandle* handle) override;
    bool AtEnd(PakFileHandle* handle) override;
    PakFindState* FindFirst(const std::string& pattern, PakFindData& data) override;
    bool FindNext(PakFindState* search, PakFindData& data) override;
    bool FindClose(PakFindState* search) override;

    // Real files are looked up through this resolver (not owned); null means the
    // interface's own resolver on the current directory.
    void SetResolver(const Platform::PathResolver* resolver);
    const Platform::PathResolver& Resolver() const;

    // The directory, by upper-case key.
    const std::map<std::string, PakRecord>& Directory() const { return mDirectory; }

private:
    void DropArchivesWithoutEntries();
    bool MatchNextEntry(PakFindState& state, PakFindData& data) const;
    bool StartRealSearch(PakFindState& state, PakFindData& data);

    std::list<MappedPakFile> mPakFiles;
    std::map<std::string, PakRecord> mDirectory;
    std::unique_ptr<Platform::PathResolver> mOwnResolver;
    const Platform::PathResolver* mResolver = nullptr;
};

// The engine's path normalisation: separators become one '\', "x\.." pairs are removed,
// letters are upper-cased; an absolute name inside the current directory loses that prefix.
std::string NormalizePakPath(std::string_view name);

// Opens a real file through the resolver: reads find the name case-insensitively with
// either separator; writes create it as given with '/' separators.
std::FILE* OpenRealFile(const Platform::PathResolver& resolver, const std::string& name, const char* mode);

// The resolver real files go through: the published interface's, else one on the current
// directory. Readers that never look into archives (TGA, the writers) use it.
const Platform::PathResolver& PakRealFileResolver();

// The published interface (the first PakInterface built in the process), or null.
PakInterfaceBase* GetSharedPakInterface();
// Replaces the published interface; returns the previous one.
PakInterfaceBase* PublishPakInterface(PakInterfaceBase* pak);

extern PakInterface* gPakInterface;

PakFileHandle* PakOpenFile(const std::string& name, const char* mode);
int PakCloseFile(PakFileHandle* handle);
int PakSeek(PakFileHandle* handle, std::int64_t offset, int origin);
std::int64_t PakTell(PakFileHandle* handle);
std::size_t PakRead(void* buffer, std::size_t elementSize, std::size_t count, PakFileHandle* handle);
int PakGetChar(PakFileHandle* handle);
int PakUngetChar(int character, PakFileHandle* handle);
int PakAtEnd(PakFileHandle* handle);

// Closes a pak file handle when it goes out of scope.
struct PakFileCloser {
    void operator()(PakFileHandle* handle) const { PakCloseFile(handle); }
};
using PakFilePtr = std::unique_ptr<PakFileHandle, PakFileCloser>;

} // namespace Orvel
