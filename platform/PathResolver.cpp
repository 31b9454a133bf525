/*
 * Resolves paths written with either slash and in any ASCII letter case to real paths on a
 * case-sensitive file system. A path is split into parts and walked down from the root or the base
 * folder; as several folders can differ only in case, each level holds the matching folders up to
 * a limit, and the last part is searched in all of them. Listings and walk levels are kept between
 * calls, and a generation counter tells when the levels are out of date. A miss looks again at
 * folders that may have changed, and the walk may then run once more. The inner helpers expect the
 * lock to be held.
 */
#include "platform/PathResolver.h"

#include "platform/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace Orvel::Platform {

namespace {

// Folds A to Z only, whatever the locale: names that differ in the case of other letters do not
// match.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

// Seconds and nanoseconds since 1970 to 100 ns steps since 1601.
std::uint64_t ToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    constexpr std::int64_t kEpochDifference = 11644473600LL; // 1601 to 1970 in seconds
    // The start of 1970 gives 116444736000000000; what is left below 100 ns is cut off.
    const std::int64_t ticks = (seconds + kEpochDifference) * 10000000LL + nanoseconds / 100;
    // Times before 1601 become 0, as the unsigned result cannot hold them.
    return ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
}

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Wall-clock time, to be compared with the stamps of files.
std::int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// The lexically normal path of a name in a folder given in that form.
std::string JoinFolder(const std::string& folder, const std::string& name) {
    // "." with "data" gives "data" and "/" with "tmp" gives "/tmp", so that a folder reached by
    // different walks has one cache key.
    if (folder == ".")
        return name;
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// For intervals: unlike Now, it does not jump when the system clock is set.
std::int64_t Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Nanoseconds(now);
}

// Folders spelled like one path are looked at again after a miss below them, as files may have
// been made there since: every time while they are few, at most once in this interval when they
// are more (case siblings by the thousand would make each miss look at all of them).
constexpr std::size_t kFoldersCheckedEveryMiss = 64;
constexpr std::int64_t kCrowdRecheckInterval = 1000000000LL;

// File systems stamp changes with a coarse clock (whole seconds or two on some): a change
// made this soon after the stamp a listing saw could carry the same stamp.
constexpr std::int64_t kStampGranularity = 2000000000LL;

// Removes everything inside the open folder, then closes it. Never follows a link: each
// sub-folder is opened with O_NOFOLLOW relative to its parent's descriptor.
bool RemoveContents(int folderFd) {
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* dir = fdopendir(folderFd);
    if (dir == nullptr) {
        close(folderFd);
        return false;
    }
    bool ok = true;
    // Gathered before anything is removed, as readdir does not promise what it returns for entries
    // that go during the scan.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    const int fd = dirfd(dir);
    for (const std::string& name : names) {
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that is already gone counts as removed. Other errors are remembered while
            // the rest is still tried.
            ok = ok && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The inner call closes child itself, and it must empty the folder before unlinkat can
            // remove it.
            if (child < 0 || !RemoveContents(child) || unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        } else if (unlinkat(fd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

} // namespace

// A limit of 0 is raised to 1: with 0, MakeSpellings would call the first match one too many and
// return no folder at all.
PathResolver::PathResolver(std::filesystem::path base, std::size_t maxSpellings)
    : mBase(std::move(base)), mMaxSpellings(std::max<std::size_t>(maxSpellings, 1)) {}

void PathResolver::SetBase(std::filesystem::path base) {
    const std::lock_guard lock(mMutex);
    mBase = std::move(base);
    mCache.clear();
    // The raised generation makes the next walk drop the kept spellings, so they are not cleared
    // here.
    ListingsChanged();
}

// Works on the text alone, without the disk: "a\b/../c.txt" gives a, c.txt; "/x/../../y" gives /,
// y; "../a" gives .., a. In the result ".." stands only at the front of a relative path, which
// WalkFolders relies on.
std::vector<std::string> PathResolver::SplitEnginePath(std::string_view enginePath) {
    std::vector<std::string> parts;
    const bool absolute = !enginePath.empty() && (enginePath[0] == '/' || enginePath[0] == '\\');
    if (absolute)
        parts.emplace_back("/");
    // The root part, if there is one, lies below this index, so ".." cannot take it away.
    const std::size_t first = parts.size();
    std::size_t pos = 0;
    // After a trailing separator pos equals the size; the empty part found there is skipped.
    while (pos <= enginePath.size()) {
        const std::size_t end = enginePath.find_first_of("\\/", pos);
        const std::size_t stop = end == std::string_view::npos ? enginePath.size() : end;
        const std::string_view part = enginePath.substr(pos, stop - pos);
        if (part.empty() || part == ".") {
            // a run of separators or "." adds nothing
        } else if (part == "..") {
            if (parts.size() > first && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.emplace_back(".."); // above the base folder
        } else {
            parts.emplace_back(part);
        }
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return parts;
}

bool PathResolver::MatchesPattern(std::string_view pattern, std::string_view name) {
    // Iterative wildcard match with one back-track point for the last '*'.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // The star takes one more character and the rest of the pattern is tried again: with
            // *.txt on a.b.txt the first dot matches but b is not t, and the star ends up covering
            // a.b.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end may stand for nothing: save* matches save.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Compares lowercase bytes, then length, then the exact bytes. Names that differ only in case thus
// sit together, Data before data, and the last step fixes their order whatever order readdir gave.
bool PathResolver::ListingLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Through unsigned char, so bytes from 0x80 up sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// Gives the cached listing, or reads the folder on first use. Null when it cannot be opened; that
// is not cached, so the next call tries again. The pointer leads into mCache and is dead once that
// entry is erased.
const PathResolver::Listing* PathResolver::ListingOf(const std::string& key) const {
    if (const auto it = mCache.find(key); it != mCache.end())
        return &it->second;

    Listing listing;
    // Taken before the reading starts, so the time since the last change is not overstated and
    // MayHaveChanged errs toward another look.
    listing.readAt = Now();
    DIR* dir = opendir(key.c_str());
    if (dir == nullptr)
        return nullptr;
    // The stamp is read before the entries: a change made during the loop below can then show as a
    // newer stamp.
    if (struct stat st{}; fstat(dirfd(dir), &st) == 0)
        listing.modified = Nanoseconds(st.st_mtim);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry item;
        item.name = std::string(name);
        // A folder says so in its entry; a file's size and what a link points to take a look.
        struct stat st {};
        // File systems that do not fill in d_type take the second branch. There the flag 0 follows
        // links, so a link to a folder counts as a folder. An entry whose look fails, such as a
        // dangling link, is still listed.
        if (entry->d_type == DT_DIR) {
            item.isFolder = true;
        } else if (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0) {
            item.isFolder = S_ISDIR(st.st_mode);
            item.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
        }
        listing.entries.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return ListingLess(a.name, b.name); });
    // Built after the sort, as it stores positions. Names that differ only in case share one key.
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        listing.byLower.emplace(LowerCopy(listing.entries[i].name), i);
    return &mCache.emplace(key, std::move(listing)).first->second;
}

// Counts searches, also those answered from a cached listing, so it is not a number of disk reads.
std::uint64_t PathResolver::FolderSearches() const {
    const std::lock_guard lock(mMutex);
    return mFolderSearches;
}

// Leaves mSpellings alone, since a walk in progress may still point into it; WalkFolders clears it
// once it sees the new number.
void PathResolver::ListingsChanged() const {
    ++mGeneration;
}

// True only when the reread finds other names or folder flags, or can no longer open the folder.
// Sizes are not compared, as walks do not depend on them. The old listing is destroyed even when
// the result is false, so pointers to it must not be used afterwards.
bool PathResolver::Refresh(const std::string& folder) const {
    const auto it = mCache.find(folder);
    if (it == mCache.end() || !MayHaveChanged(folder, it->second))
        return false;
    // Both lists are sorted by ListingLess, so equal contents line up position by position.
    const std::vector<FolderEntry> before = std::move(it->second.entries);
    mCache.erase(it);
    const Listing* now = ListingOf(folder);
    const bool same = now != nullptr && std::equal(before.begin(), before.end(), now->entries.begin(),
                                                   now->entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
                                                       return a.name == b.name && a.isFolder == b.isFolder;
                                                   });
    if (!same)
        ListingsChanged();
    return !same;
}

// A hit is answered from the listing as it stands; only a miss makes the folder be checked for
// changes. The entries are copies and so outlive a reread.
std::vector<FolderEntry> PathResolver::Matches(const std::string& folder, const std::string& name) const {
    ++mFolderSearches;
    const Listing* listing = ListingOf(folder);
    if (listing == nullptr)
        return {};
    std::vector<FolderEntry> found = FindEntries(*listing, name);
    if (!found.empty())
        return found;
    // The name may have been made since the listing was read, by another program or by
    // plain file calls: look once more unless the folder is known to be unchanged.
    if (!Refresh(folder))
        return {};
    listing = ListingOf(folder);
    return listing == nullptr ? std::vector<FolderEntry>{} : FindEntries(*listing, name);
}

// FirstHolding takes the front entry, so the exact spelling goes first and the others follow in
// listing order: asking for data among DATA, Data and data gives data, DATA, Data.
std::vector<FolderEntry> PathResolver::FindEntries(const Listing& listing, const std::string& name) {
    const auto [begin, end] = listing.byLower.equal_range(LowerCopy(name));
    std::vector<std::size_t> indices;
    for (auto it = begin; it != end; ++it)
        indices.push_back(it->second);
    std::sort(indices.begin(), indices.end());
    std::vector<FolderEntry> entries;
    for (const std::size_t index : indices) {
        if (listing.entries[index].name == name)
            entries.push_back(listing.entries[index]);
    }
    for (const std::size_t index : indices) {
        if (listing.entries[index].name != name)
            entries.push_back(listing.entries[index]);
    }
    return entries;
}

bool PathResolver::MayHaveChanged(const std::string& folder, const Listing& listing) {
    struct stat st {};
    // A folder that cannot be looked at counts as changed, so Refresh tries to read it and notices
    // that it is gone.
    if (stat(folder.c_str(), &st) != 0)
        return true;
    // An equal stamp is enough only if the folder had rested two seconds before it was read:
    // changed at 10.0 s and read at 11.5 s, it is looked at again; read at 12.5 s, it is not.
    return Nanoseconds(st.st_mtim) != listing.modified || listing.readAt - listing.modified < kStampGranularity;
}

std::filesystem::path PathResolver::Start(const std::vector<std::string>& parts) const {
    if (!parts.empty() && parts.front() == "/")
        return "/";
    // An empty path would become an empty key, which opendir cannot open, so the working folder is
    // named ".".
    return mBase.empty() ? std::filesystem::path(".") : mBase;
}

// Gathers the matching sub-folders of all parents: if Data and data both hold maps, the result has
// two folders. They keep the order of the parents and, within one, the exact spelling first, so
// the front is the preferred one. Parents without a match go to lackedPart, which RefreshMissed
// looks at after a miss.
PathResolver::Spellings PathResolver::MakeSpellings(const Spellings& parent, const std::string& part) const {
    Spellings made;
    for (const std::string& folder : parent.folders) {
        bool holds = false;
        for (const FolderEntry& entry : Matches(folder, part)) {
            if (!entry.isFolder)
                continue;
            holds = true;
            // With a limit of 3, three folders are not yet a crowd, but a fourth match is. Parents
            // not searched by then appear in neither list.
            if (made.folders.size() == mMaxSpellings) {
                made.crowded = true;
                return made;
            }
            made.folders.push_back(JoinFolder(folder, entry.name));
        }
        if (!holds)
            made.lackedPart.push_back(folder);
    }
    return made;
}

// Gives the kept level for this key or makes it anew; null when no parent holds such a folder.
PathResolver::Spellings* PathResolver::SpellingsOf(const std::string& key, Spellings& parent, const std::string& part,
                                                   std::uint64_t generation) const {
    const auto it = mSpellings.find(key);
    const bool belowCrowd = parent.folders.size() > kFoldersCheckedEveryMiss;
    const std::int64_t now = Monotonic();
    if (it != mSpellings.end() && it->second.generation == mGeneration) {
        if (!it->second.folders.empty())
            return &it->second;
        // Known to be missing: searched for again at once below a few folders, below a crowd
        // once in a while.
        if (belowCrowd && now - it->second.madeAt < kCrowdRecheckInterval)
            return nullptr;
    }
    Spellings made = MakeSpellings(parent, part);
    // Below a few folders a miss is not kept, since the next one searches again anyway. Below a
    // crowd the empty result is kept with its time and answers further misses for a second.
    if (made.folders.empty() && !belowCrowd) {
        // The iterator still holds: MakeSpellings changes listings, not mSpellings.
        if (it != mSpellings.end())
            mSpellings.erase(it);
        return nullptr;
    }
    // Made from listings as they were when the walk began: one that changed meanwhile makes
    // the next walk make it again.
    made.generation = generation;
    made.madeAt = now;
    made.lackedCheckedAt = now; // the search just looked at each of them again
    Spellings& kept = mSpellings[key];
    kept = std::move(made);
    return kept.folders.empty() ? nullptr : &kept;
}

// Goes down through the folder parts, all but the last, and stops early at one that no folder
// holds. levels[0] is the start folder and levels[k] belongs to parts[first + k - 1], so levels is
// never empty. Its pointers hold until a later walk clears mSpellings.
PathResolver::Walk PathResolver::WalkFolders(const std::vector<std::string>& parts) const {
    Walk walk;
    walk.start = Start(parts);
    std::size_t i = (!parts.empty() && parts.front() == "/") ? 1 : 0;
    // Each ".." goes into the start path, as a search would not find it: listings leave it out.
    for (; i < parts.size() && parts[i] == ".."; ++i)
        walk.start /= "..";
    walk.first = i;
    // Spellings of listings that changed are never used again: drop them while nothing points at them.
    if (mSpellingsGeneration != mGeneration) {
        mSpellings.clear();
        mSpellingsGeneration = mGeneration;
    }
    // In normal form a base /a/b followed by ".." becomes /a, the same key that other paths give
    // this folder.
    std::string key = walk.start.lexically_normal().string();
    Spellings& root = mSpellings[key];
    root.folders = {key};
    root.generation = mGeneration;
    walk.levels.push_back(&root);
    const std::uint64_t generation = mGeneration;
    for (; i + 1 < parts.size(); ++i) {
        // No file name holds a zero byte, so the parts ab, c and a, bc give different keys.
        key += '\0';
        key += parts[i];
        Spellings* next = SpellingsOf(key, *walk.levels.back(), parts[i], generation);
        if (next == nullptr)
            break;
        walk.levels.push_back(next);
    }
    return walk;
}

// The order of the folders comes before the spelling of the name: an earlier folder holding
// LOGO.PNG wins over a later one holding logo.png.
std::optional<std::filesystem::path> PathResolver::FirstHolding(Spellings& spellings, const std::string& name) const {
    // Matches looks at the folder again by itself on a miss. The index below does not, which
    // leaves that to RefreshMissed.
    if (spellings.folders.size() == 1) {
        const std::vector<FolderEntry> entries = Matches(spellings.folders.front(), name);
        if (entries.empty())
            return std::nullopt;
        return std::filesystem::path(JoinFolder(spellings.folders.front(), entries.front().name));
    }
    // Many folders spelled alike: one index of all their names, made once, finds the first
    // folder holding the name without searching each.
    if (!spellings.indexed) {
        for (std::uint32_t i = 0; i < spellings.folders.size(); ++i) {
            ++mFolderSearches;
            if (const Listing* listing = ListingOf(spellings.folders[i])) {
                // emplace does not replace a name that is already there, so the earliest folder
                // keeps it.
                for (const auto& [lower, entry] : listing->byLower)
                    spellings.firstHolder.emplace(lower, i);
            }
        }
        spellings.indexed = true;
    }
    ++mFolderSearches;
    const auto it = spellings.firstHolder.find(LowerCopy(name));
    if (it == spellings.firstHolder.end())
        return std::nullopt;
    const std::string& folder = spellings.folders[it->second];
    const Listing* listing = ListingOf(folder);
    const std::vector<FolderEntry> entries =
        listing == nullptr ? std::vector<FolderEntry>{} : FindEntries(*listing, name);
    if (entries.empty())
        return std::nullopt;
    return std::filesystem::path(JoinFolder(folder, entries.front().name));
}

// After a miss, looks again at the folders that may have gained the wanted name: on each level the
// parents that lacked its part and, with wholeLastLevel, the folders searched for the last part.
// True when one changed, so that a second walk can give another result.
bool PathResolver::RefreshMissed(const Walk& walk, bool wholeLastLevel) const {
    bool changed = false;
    const std::int64_t now = Monotonic();
    const auto recheck = [&](const std::vector<std::string>& folders, std::int64_t& checkedAt) {
        if (folders.size() > kFoldersCheckedEveryMiss) {
            if (now - checkedAt < kCrowdRecheckInterval)
                return;
            checkedAt = now;
        }
        for (const std::string& folder : folders) {
            ++mFolderSearches;
            // Refresh stands first, so that || does not skip it once one folder has changed.
            changed = Refresh(folder) || changed;
        }
    };
    for (Spellings* level : walk.levels)
        recheck(level->lackedPart, level->lackedCheckedAt);
    // A single folder was looked at again by the search itself.
    Spellings& last = *walk.levels.back();
    if (wholeLastLevel && last.folders.size() > 1)
        recheck(last.folders, last.foldersCheckedAt);
    return changed;
}

std::pair<std::filesystem::path, std::size_t> PathResolver::ResolveOnce(const std::vector<std::string>& parts,
                                                                        bool& refreshed) const {
    const Walk walk = WalkFolders(parts);
    // Only the start is named, as by "/", ".." or an empty path, so there is no name to search
    // for.
    if (walk.first == parts.size())
        return {walk.start, parts.size()};
    const std::size_t reached = walk.first + walk.levels.size() - 1;
    Spellings& deepest = *walk.levels.back();
    const bool allFolders = reached + 1 == parts.size();
    // The next part, or a file where a folder of that name was wanted ("logo.png\\sub").
    if (std::optional<std::filesystem::path> found = FirstHolding(deepest, parts[reached])) {
        if (allFolders)
            return {std::move(*found), parts.size()};
        return {std::move(*found), reached + 1};
    }
    refreshed = RefreshMissed(walk, allFolders);
    return {deepest.folders.front(), reached};
}

// Two tries at most, so a folder that keeps changing cannot hold the caller here.
std::pair<std::filesystem::path, std::size_t> PathResolver::ResolvePrefix(const std::vector<std::string>& parts) const {
    bool refreshed = false;
    auto result = ResolveOnce(parts, refreshed);
    // A folder on the way changed since it was read: its new listing may hold the rest.
    if (result.second != parts.size() && refreshed)
        result = ResolveOnce(parts, refreshed);
    return result;
}

// Finds the first level on the path where more folders matched than the limit lets in. With
// onlyWhenMissing, a path that resolves fully gives nothing, even if it passes through a crowd.
std::optional<PathResolver::Crowd> PathResolver::CrowdOn(std::string_view enginePath, bool onlyWhenMissing) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    if (onlyWhenMissing && ResolvePrefix(parts).second == parts.size())
        return std::nullopt;
    const Walk walk = WalkFolders(parts);
    std::string lowerKey = LowerCopy(walk.start.lexically_normal().string());
    for (std::size_t level = 1; level < walk.levels.size(); ++level) {
        lowerKey += '\0';
        lowerKey += LowerCopy(parts[walk.first + level - 1]);
        // insert yields true only the first time this part of the path is met, in any ASCII case,
        // so a caller can report a crowd once.
        if (walk.levels[level]->crowded)
            return Crowd{walk.levels[level]->folders.front(), mMaxSpellings, mReportedCrowds.insert(lowerKey).second};
    }
    return std::nullopt;
}

std::string PathResolver::Crowd::Message() const {
    return "Files below the folder \"" + folder.string() + "\" cannot all be found: more than " +
           std::to_string(limit) +
           " folders have its name in other letter cases. Remove the ones that should not "
           "be there.";
}

std::optional<std::filesystem::path> PathResolver::Resolve(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken != parts.size())
        return std::nullopt;
    return path;
}

// Gives an existing path in its real spelling, else the deepest existing folder with the missing
// parts added as written: with only save present, Save/New.txt gives save/New.txt. Nothing is
// created here.
std::filesystem::path PathResolver::WritePath(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken == parts.size()) {
        if (!parts.empty()) {
            mCache.erase(path.parent_path().lexically_normal().string());
            ListingsChanged();
        }
        return path;
    }
    // The folder that will receive the new name changes: drop its listing.
    mCache.erase(path.lexically_normal().string());
    ListingsChanged();
    for (std::size_t i = taken; i < parts.size(); ++i)
        path /= parts[i];
    return path;
}

// An empty folder gives an empty list; a path that is missing or does not open as a folder gives
// nullopt.
std::optional<std::vector<FolderEntry>> PathResolver::List(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken != parts.size())
        return std::nullopt;
    const Listing* listing = ListingOf(path.lexically_normal().string());
    if (listing == nullptr)
        return std::nullopt;
    // Returned as a copy, as another thread may drop the listing once the lock is released.
    return listing->entries;
}

// Wildcards count in the last part only; the parts before it are resolved as plain names. No match
// and a missing folder both give an empty result.
std::vector<FolderEntry> PathResolver::Find(std::string_view pattern) const {
    std::vector<std::string> parts = SplitEnginePath(pattern);
    if (parts.empty() || parts.back() == "/" || parts.back() == "..")
        return {};
    const std::string namePattern = parts.back();
    parts.pop_back();
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken != parts.size())
        return {};
    const Listing* listing = ListingOf(path.lexically_normal().string());
    if (listing == nullptr)
        return {};
    std::vector<FolderEntry> found;
    for (const FolderEntry& entry : listing->entries) {
        if (MatchesPattern(namePattern, entry.name))
            found.push_back(entry);
    }
    return found;
}

// Makes the missing folders one after another below the deepest existing one. True also when the
// folder is already there. Folders made before a failing step stay.
bool PathResolver::CreateFolder(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    struct stat st {};
    if (taken == parts.size())
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // The existing part may end in a file, as in logo.png/sub, and nothing can be made below that.
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // A HOME that names no folder is an error to report, not a path to make.
    std::filesystem::path target = path;
    for (std::size_t i = taken; i < parts.size(); ++i)
        target /= parts[i];
    // Asked with the full target before the first mkdir, so a refusal leaves no folder behind.
    if (UserFolders().BelowMissingHome(target))
        return false;
    mCache.erase(path.lexically_normal().string());
    ListingsChanged();
    for (std::size_t i = taken; i < parts.size(); ++i) {
        path /= parts[i];
        // EEXIST passes, as another process may have made the folder meanwhile; the lstat after it
        // refuses a file or link of that name.
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

bool PathResolver::RemoveFolder(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    // Paths such as "." or "a/.." split into no parts and name the base folder itself, so they are
    // refused.
    if (taken != parts.size() || parts.empty())
        return false;
    // O_NOFOLLOW makes the open fail on a link, so the folder it points to keeps its contents.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = RemoveContents(fd);
    // Done after a failure too, as some entries may be gone already.
    mCache.clear(); // listings of the removed folders and of the parent are all stale
    ListingsChanged();
    return emptied && rmdir(path.c_str()) == 0;
}

bool PathResolver::RemoveFile(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken != parts.size() || parts.empty())
        return false;
    struct stat st {};
    // lstat looks at the link itself: a link to a folder passes, and unlink removes the link, not
    // its target.
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    mCache.erase(path.parent_path().lexically_normal().string());
    ListingsChanged();
    return unlink(path.c_str()) == 0;
}

std::optional<FileTimes> PathResolver::Times(std::string_view enginePath) const {
    // Resolve takes and releases the lock itself. The file may go before statx, which then gives
    // nullopt.
    const std::optional<std::filesystem::path> path = Resolve(enginePath);
    if (!path)
        return std::nullopt;
    struct statx sx {};
    if (statx(AT_FDCWD, path->c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    FileTimes times;
    times.lastAccess = ToFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    times.lastWrite = ToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    // Not every file system records a creation time; the mask tells whether it was filled in, and
    // the last write takes its place if not.
    times.creation =
        (sx.stx_mask & STATX_BTIME) != 0 ? ToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec) : times.lastWrite;
    return times;
}

void PathResolver::Invalidate() const {
    const std::lock_guard lock(mMutex);
    mCache.clear();
    ListingsChanged();
}

// Drops this one listing, not those of sub-folders. The key is the path as a walk builds it, from
// the same base and in the real letter case; another spelling drops no listing.
void PathResolver::Invalidate(const std::filesystem::path& folder) const {
    const std::lock_guard lock(mMutex);
    mCache.erase(folder.lexically_normal().string());
    ListingsChanged();
}

} // namespace Orvel::Platform
