#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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
// each part is looked up case-insensitively (ASCII) in its folder, an exact match first.
// "data" and "DATA" may both exist with the rest of a path below only one of them: every
// folder spelled like the path so far is searched, the preferred first (exact spellings
// before others, part by part), and the first that holds the rest wins. The folders spelled
// like each folder path are found once and kept, so sibling folders in every spelling cost
// their search once, not once a lookup; past a bound on them (far above real data) a lookup
// stops following that path and CrowdOn names the folder.
// Relative paths are taken from the base folder; a path starting with a separator is
// absolute. "." parts are dropped and ".." goes up one level (never above the root).
//
// Folder listings are read once and cached. A name missing from a cached listing makes the
// resolver read that folder again, unless the folder's modification time shows it unchanged,
// so files made behind its back are found (below more than 64 folders spelled alike, within a
// second: a miss there looks at them all again at most once a second); Invalidate drops
// listings at once. Writes and folder operations done through the resolver keep the cache
// right themselves. Safe to use from several threads.
class PathResolver {
public:
    // Folders spelled like one folder path that a lookup follows: far above the one or two
    // spellings real data has ("data" beside "DATA"), and above every spelling of three
    // nested names (16 x 64 x 16).
    static constexpr std::size_t kMaxSpellings = std::size_t{1} << 16;

    explicit PathResolver(std::filesystem::path base, std::size_t maxSpellings = kMaxSpellings);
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

    // A folder whose spellings (the folder and its case siblings, at any depth) are more than a
    // lookup follows: files below some of them are not found.
    struct Crowd {
        std::filesystem::path folder; // the preferred spelling of the crowded folder
        std::size_t limit = 0;        // the spellings a lookup follows
        bool firstReport = false;     // true for the first call that meets this folder

        // What to tell the user, the same wherever it is told.
        std::string Message() const;
    };
    // The crowded folder on the way of the engine path, if a lookup of it met one; with
    // onlyWhenMissing, only when the path was not found.
    std::optional<Crowd> CrowdOn(std::string_view enginePath, bool onlyWhenMissing = true) const;

private:
    struct Listing {
        std::vector<FolderEntry> entries;                // sorted
        std::multimap<std::string, std::size_t> byLower; // lower-case name -> entry index
        std::int64_t modified = 0;                       // the folder's modification time, ns
        std::int64_t readAt = 0;                         // when the reading began, ns
    };
    // The real folders spelled like a folder path (its parts as asked, from the start folder),
    // the preferred first. Kept while no listing they came from has changed (mGeneration).
    struct Spellings {
        std::vector<std::string> folders;
        // Folders of the path one part shorter that lacked the last part: a miss below the path
        // looks at them again, as files may have been made there since.
        std::vector<std::string> lackedPart;
        bool crowded = false; // more folders than mMaxSpellings were spelled like the path
        // With several folders: lower-case name -> the first folder holding an entry of that name.
        std::unordered_map<std::string, std::uint32_t> firstHolder;
        bool indexed = false;
        std::uint64_t generation = 0;
        std::int64_t madeAt = 0; // monotonic ns
        // When the folders that lacked the part, and the folders themselves, were last looked
        // at again after a miss (monotonic ns).
        std::int64_t lackedCheckedAt = 0;
        std::int64_t foldersCheckedAt = 0;
    };
    // A walk along a path's folder parts as far as folders are spelled so.
    struct Walk {
        std::filesystem::path start;
        std::size_t first = 0; // index of the first part below start
        // levels[0]: the start folder; levels[k]: the spellings of parts [first, first + k).
        std::vector<Spellings*> levels;
    };

    // The cached listing of a real folder, read on first use; null when it cannot be read.
    // folder: a lexically normal path.
    const Listing* ListingOf(const std::string& folder) const;
    // Reads the folder's listing again when it may have changed since it was read; true when
    // its entries changed (the spellings made from it are dropped).
    bool Refresh(const std::string& folder) const;
    // The entries in a folder that match one part: the exact one first, then the other
    // case-insensitive matches in listing order. On a miss the folder is read again once,
    // unless it is unchanged since the listing was read.
    std::vector<FolderEntry> Matches(const std::string& folder, const std::string& name) const;
    static std::vector<FolderEntry> FindEntries(const Listing& listing, const std::string& name);
    static bool MayHaveChanged(const std::string& folder, const Listing& listing);
    void ListingsChanged() const;
    std::filesystem::path Start(const std::vector<std::string>& parts) const;

    // The spellings of a folder path (key) made from those of the path one part shorter, or
    // the kept ones; null when no folder is spelled so (known below a crowd for a while).
    Spellings* SpellingsOf(const std::string& key, Spellings& parent, const std::string& part,
                           std::uint64_t generation) const;
    Spellings MakeSpellings(const Spellings& parent, const std::string& part) const;
    // Follows the folder parts of the path (all but the last) as far as folders are spelled so.
    Walk WalkFolders(const std::vector<std::string>& parts) const;
    // The first folder of the spellings that holds an entry spelled like the name, and the entry.
    std::optional<std::filesystem::path> FirstHolding(Spellings& spellings, const std::string& name) const;
    // After a miss: reads again the folders whose listings made it a miss (with wholeLastLevel,
    // every folder of the last level); true when one changed.
    bool RefreshMissed(const Walk& walk, bool wholeLastLevel) const;
    // Resolves as many leading parts as exist; returns the real path and how many parts it took.
    // The first spelling that resolves the whole path wins, else the first that reaches deepest.
    std::pair<std::filesystem::path, std::size_t> ResolvePrefix(const std::vector<std::string>& parts) const;
    std::pair<std::filesystem::path, std::size_t> ResolveOnce(const std::vector<std::string>& parts,
                                                              bool& refreshed) const;

    std::filesystem::path mBase;
    const std::size_t mMaxSpellings;
    mutable std::mutex mMutex;
    mutable std::unordered_map<std::string, Listing> mCache;
    // By the start folder and the folder parts as asked, each after a '\0'.
    mutable std::map<std::string, Spellings> mSpellings;
    mutable std::uint64_t mGeneration = 1;          // counts changes of the listings
    mutable std::uint64_t mSpellingsGeneration = 1; // mSpellings holds nothing older
    mutable std::set<std::string> mReportedCrowds;  // lower-case keys of the crowds named so far
    mutable std::uint64_t mFolderSearches = 0;
};

} // namespace Orvel::Platform
