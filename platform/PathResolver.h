#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Platform {

// One entry of a folder listing.
struct FolderEntry {
    std::string name;      // the name as it is on disk
    bool isFolder = false; // a folder (a symbolic link counts as what it points to)
    std::uint64_t size = 0;
};

// Times of a file in FILETIME units: 100 ns steps since 1601-01-01 UTC.
struct FileTimes {
    std::uint64_t creation = 0; // birth time where the file system keeps one, else last write
    std::uint64_t lastAccess = 0;
    std::uint64_t lastWrite = 0;
};

// Every path the engine or the game opens goes through here. An engine path such as
// "data\\Images\\Logo.PNG" or "DATA/images//logo.png" is split on both '\' and '/', and
// each part is looked up case-insensitively (ASCII) in its folder, an exact match first;
// when a later part is missing below the chosen name, the other matches are tried in turn
// (a bounded number of them at each part, so case-sibling folders in every spelling cannot
// multiply a lookup's work from part to part).
// Relative paths are taken from the base folder; a path starting with a separator is
// absolute. "." parts are dropped and ".." goes up one level (never above the root).
//
// Folder listings are read once and cached. A name missing from a cached listing makes the
// resolver read that folder again, unless the folder's modification time shows it unchanged,
// so files made behind its back are found; Invalidate drops listings at once. Writes and
// folder operations done through the resolver keep the cache right themselves. Safe to use
// from several threads.
class PathResolver {
public:
    // Spellings of the path so far kept at each part, and folders searched for each part: far
    // above the one or two spellings real data has ("data" beside "DATA").
    static constexpr std::size_t kMaxSpellings = 8;
    static constexpr std::size_t kMaxSearchesPerPart = 64;

    explicit PathResolver(std::filesystem::path base);
    PathResolver(const PathResolver&) = delete;
    PathResolver& operator=(const PathResolver&) = delete;

    const std::filesystem::path& Base() const { return mBase; }
    // Changes the base folder (the engine's "change directory"); clears the cache.
    void SetBase(std::filesystem::path base);

    // The existing file or folder the engine path names, or nothing.
    std::optional<std::filesystem::path> Resolve(std::string_view enginePath) const;

    // Where a write of the engine path goes: folders and a file that already exist under
    // another letter case are reused, the rest keeps the name exactly as given, with '/'
    // separators. The folders are not created here (see CreateFolder). The cache of the
    // target's folder is dropped so the new file is found afterwards.
    std::filesystem::path WritePath(std::string_view enginePath) const;

    // Sorted listing of a folder (by name, ignoring letter case, then byte by byte, the
    // order a Windows file system gives); "." and ".." are left out. Nothing when the
    // folder does not exist.
    std::optional<std::vector<FolderEntry>> List(std::string_view enginePath) const;

    // The entries of one folder whose names match the last part of the pattern, which may
    // hold '*' (any run) and '?' (any one character), case-insensitively; sorted as List.
    // "data\\animations\\*.atxt" lists the animation files.
    std::vector<FolderEntry> Find(std::string_view pattern) const;

    // Creates the folder and any missing parents (missing parts take the name as given).
    // Folders that exist already may be reached through links (a linked ~/.local); a part
    // the call creates is never a link: a dangling link in its place makes the call fail.
    [[nodiscard]] bool CreateFolder(std::string_view enginePath) const;

    // Removes a folder and everything below it. Symbolic links inside are removed as links;
    // what they point to is never touched. The path itself must be a real folder.
    bool RemoveFolder(std::string_view enginePath) const;

    // Removes one file (or a symbolic link itself).
    bool RemoveFile(std::string_view enginePath) const;

    std::optional<FileTimes> Times(std::string_view enginePath) const;

    // Drops every cached listing.
    void Invalidate() const;
    // Drops the cached listing of one folder (a real path as Resolve returns them).
    void Invalidate(const std::filesystem::path& folder) const;

    // The parts of an engine path after splitting on both separators, dropping empty and
    // "." parts and applying ".." lexically. The first part is "/" for an absolute path.
    static std::vector<std::string> SplitEnginePath(std::string_view enginePath);

    // True when the name matches the pattern ('*', '?'), ignoring ASCII letter case.
    static bool MatchesPattern(std::string_view pattern, std::string_view name);

    // The listing order: ASCII case-insensitive, then byte-wise.
    static bool ListingLess(std::string_view a, std::string_view b);

    // How many times a folder has been searched for a name so far, to show a lookup's cost.
    std::uint64_t FolderSearches() const;

private:
    struct Listing {
        std::vector<FolderEntry> entries;                // sorted
        std::multimap<std::string, std::size_t> byLower; // lower-case name -> entry index
        std::int64_t modified = 0;                       // the folder's modification time, ns
        std::int64_t readAt = 0;                         // when the reading began, ns
    };

    // The cached listing of a real folder, read on first use; null when it cannot be read.
    const Listing* ListingOf(const std::filesystem::path& folder) const;
    // The names in a folder that match one part: the exact one first, then the other
    // case-insensitive matches in listing order. On a miss the folder is read again once,
    // unless it is unchanged since the listing was read.
    std::vector<std::string> Matches(const std::filesystem::path& folder, const std::string& name) const;
    static std::vector<std::string> FindNames(const Listing& listing, const std::string& name);
    static bool MayHaveChanged(const std::string& folder, const Listing& listing);
    std::filesystem::path Start(const std::vector<std::string>& parts) const;
    // Resolves as many leading parts as exist; returns the real path and how many parts it took.
    // When a part matches several names the first that resolves the whole path wins, else
    // the first that reaches deepest (first: exact spellings before others, part by part).
    std::pair<std::filesystem::path, std::size_t> ResolvePrefix(const std::vector<std::string>& parts) const;
    std::pair<std::filesystem::path, std::size_t>
    ResolveFrom(std::filesystem::path path, const std::vector<std::string>& parts, std::size_t i) const;
    // A real folder and the names in it that match the part after it.
    struct Spelling {
        std::filesystem::path folder;
        std::vector<std::string> names;
    };
    // Of the names the spellings hold, in order, those below which the next part exists (at
    // most kMaxSpellings, searching at most kMaxSearchesPerPart folders).
    std::vector<Spelling> SpellingsLeadingOn(const std::vector<Spelling>& spellings, const std::string& nextPart) const;

    std::filesystem::path mBase;
    mutable std::mutex mMutex;
    mutable std::map<std::string, Listing> mCache;
    mutable std::uint64_t mFolderSearches = 0;
};

} // namespace Orvel::Platform
