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
    const std::int64_t ticks = (seconds + kEpochDifference) * 10000000LL + nanoseconds / 100;
    return ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
}

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// File systems stamp changes with a coarse clock (whole seconds or two on some): a change
// made this soon after the stamp a listing saw could carry the same stamp.
constexpr std::int64_t kStampGranularity = 2000000000LL;

// Removes everything inside the open folder, then closes it. Never follows a link: each
// sub-folder is opened with O_NOFOLLOW relative to its parent's descriptor.
bool RemoveContents(int folderFd) {
    DIR* dir = fdopendir(folderFd);
    if (dir == nullptr) {
        close(folderFd);
        return false;
    }
    bool ok = true;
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
            ok = ok && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

PathResolver::PathResolver(std::filesystem::path base) : mBase(std::move(base)) {}

void PathResolver::SetBase(std::filesystem::path base) {
    const std::lock_guard lock(mMutex);
    mBase = std::move(base);
    mCache.clear();
}

std::vector<std::string> PathResolver::SplitEnginePath(std::string_view enginePath) {
    std::vector<std::string> parts;
    const bool absolute = !enginePath.empty() && (enginePath[0] == '/' || enginePath[0] == '\\');
    if (absolute)
        parts.emplace_back("/");
    const std::size_t first = parts.size();
    std::size_t pos = 0;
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
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool PathResolver::ListingLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

const PathResolver::Listing* PathResolver::ListingOf(const std::filesystem::path& folder) const {
    const std::string key = folder.lexically_normal().string();
    if (const auto it = mCache.find(key); it != mCache.end())
        return &it->second;

    Listing listing;
    listing.readAt = Now();
    DIR* dir = opendir(key.c_str());
    if (dir == nullptr)
        return nullptr;
    if (struct stat st{}; fstat(dirfd(dir), &st) == 0)
        listing.modified = Nanoseconds(st.st_mtim);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry item;
        item.name = std::string(name);
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0) {
            item.isFolder = S_ISDIR(st.st_mode);
            item.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
        }
        listing.entries.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return ListingLess(a.name, b.name); });
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        listing.byLower.emplace(LowerCopy(listing.entries[i].name), i);
    return &mCache.emplace(key, std::move(listing)).first->second;
}

std::uint64_t PathResolver::FolderSearches() const {
    const std::lock_guard lock(mMutex);
    return mFolderSearches;
}

std::vector<std::string> PathResolver::Matches(const std::filesystem::path& folder, const std::string& name) const {
    ++mFolderSearches;
    const Listing* listing = ListingOf(folder);
    if (listing == nullptr)
        return {};
    std::vector<std::string> found = FindNames(*listing, name);
    if (!found.empty())
        return found;
    // The name may have been made since the listing was read, by another program or by
    // plain file calls: look once more unless the folder is known to be unchanged.
    const std::string key = folder.lexically_normal().string();
    if (!MayHaveChanged(key, *listing))
        return {};
    mCache.erase(key);
    listing = ListingOf(folder);
    return listing == nullptr ? std::vector<std::string>{} : FindNames(*listing, name);
}

std::vector<std::string> PathResolver::FindNames(const Listing& listing, const std::string& name) {
    const auto [begin, end] = listing.byLower.equal_range(LowerCopy(name));
    std::vector<std::size_t> indices;
    for (auto it = begin; it != end; ++it)
        indices.push_back(it->second);
    std::sort(indices.begin(), indices.end());
    std::vector<std::string> names;
    for (const std::size_t index : indices) {
        if (listing.entries[index].name == name)
            names.push_back(name);
    }
    for (const std::size_t index : indices) {
        if (listing.entries[index].name != name)
            names.push_back(listing.entries[index].name);
    }
    return names;
}

bool PathResolver::MayHaveChanged(const std::string& folder, const Listing& listing) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return true;
    return Nanoseconds(st.st_mtim) != listing.modified || listing.readAt - listing.modified < kStampGranularity;
}

std::filesystem::path PathResolver::Start(const std::vector<std::string>& parts) const {
    if (!parts.empty() && parts.front() == "/")
        return "/";
    return mBase.empty() ? std::filesystem::path(".") : mBase;
}

std::pair<std::filesystem::path, std::size_t> PathResolver::ResolvePrefix(const std::vector<std::string>& parts) const {
    const std::size_t first = (!parts.empty() && parts.front() == "/") ? 1 : 0;
    return ResolveFrom(Start(parts), parts, first);
}

std::vector<PathResolver::Spelling> PathResolver::SpellingsLeadingOn(const std::vector<Spelling>& spellings,
                                                                     const std::string& nextPart) const {
    std::vector<Spelling> next;
    std::size_t searched = 0;
    for (const Spelling& spelling : spellings) {
        for (const std::string& name : spelling.names) {
            if (next.size() == kMaxSpellings || searched == kMaxSearchesPerPart)
                return next;
            std::filesystem::path folder = spelling.folder / name;
            std::vector<std::string> names = Matches(folder, nextPart);
            ++searched;
            if (!names.empty())
                next.push_back({std::move(folder), std::move(names)});
        }
    }
    return next;
}

std::pair<std::filesystem::path, std::size_t>
PathResolver::ResolveFrom(std::filesystem::path path, const std::vector<std::string>& parts, std::size_t i) const {
    for (; i < parts.size() && parts[i] == ".."; ++i)
        path /= "..";
    if (i == parts.size())
        return {path, i};
    // "data" and "DATA" may both exist with the rest of the path below only one of them: each
    // part goes on from the spellings of the path so far below which the part exists, the
    // preferred first. Only a bounded number of them is kept and searched at each part, so
    // sibling folders in every spelling cannot multiply the work from part to part.
    std::vector<Spelling> spellings{{path, Matches(path, parts[i])}};
    if (spellings.front().names.empty())
        return {path, i};
    for (; i + 1 < parts.size(); ++i) {
        std::vector<Spelling> next = SpellingsLeadingOn(spellings, parts[i + 1]);
        if (next.empty())
            break;
        spellings = std::move(next);
    }
    const Spelling& first = spellings.front();
    return {first.folder / first.names.front(), i + 1};
}

std::optional<std::filesystem::path> PathResolver::Resolve(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken != parts.size())
        return std::nullopt;
    return path;
}

std::filesystem::path PathResolver::WritePath(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken == parts.size()) {
        if (!parts.empty())
            mCache.erase(path.parent_path().lexically_normal().string());
        return path;
    }
    // The folder that will receive the new name changes: drop its listing.
    mCache.erase(path.lexically_normal().string());
    for (std::size_t i = taken; i < parts.size(); ++i)
        path /= parts[i];
    return path;
}

std::optional<std::vector<FolderEntry>> PathResolver::List(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken != parts.size())
        return std::nullopt;
    const Listing* listing = ListingOf(path);
    if (listing == nullptr)
        return std::nullopt;
    return listing->entries;
}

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
    const Listing* listing = ListingOf(path);
    if (listing == nullptr)
        return {};
    std::vector<FolderEntry> found;
    for (const FolderEntry& entry : listing->entries) {
        if (MatchesPattern(namePattern, entry.name))
            found.push_back(entry);
    }
    return found;
}

bool PathResolver::CreateFolder(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    struct stat st {};
    if (taken == parts.size())
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // A HOME that names no folder is an error to report, not a path to make.
    std::filesystem::path target = path;
    for (std::size_t i = taken; i < parts.size(); ++i)
        target /= parts[i];
    if (UserFolders().BelowMissingHome(target))
        return false;
    mCache.erase(path.lexically_normal().string());
    for (std::size_t i = taken; i < parts.size(); ++i) {
        path /= parts[i];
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
    if (taken != parts.size() || parts.empty())
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = RemoveContents(fd);
    mCache.clear(); // listings of the removed folders and of the parent are all stale
    return emptied && rmdir(path.c_str()) == 0;
}

bool PathResolver::RemoveFile(std::string_view enginePath) const {
    const std::vector<std::string> parts = SplitEnginePath(enginePath);
    const std::lock_guard lock(mMutex);
    auto [path, taken] = ResolvePrefix(parts);
    if (taken != parts.size() || parts.empty())
        return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    mCache.erase(path.parent_path().lexically_normal().string());
    return unlink(path.c_str()) == 0;
}

std::optional<FileTimes> PathResolver::Times(std::string_view enginePath) const {
    const std::optional<std::filesystem::path> path = Resolve(enginePath);
    if (!path)
        return std::nullopt;
    struct statx sx {};
    if (statx(AT_FDCWD, path->c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    FileTimes times;
    times.lastAccess = ToFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    times.lastWrite = ToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    times.creation =
        (sx.stx_mask & STATX_BTIME) != 0 ? ToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec) : times.lastWrite;
    return times;
}

void PathResolver::Invalidate() const {
    const std::lock_guard lock(mMutex);
    mCache.clear();
}

void PathResolver::Invalidate(const std::filesystem::path& folder) const {
    const std::lock_guard lock(mMutex);
    mCache.erase(folder.lexically_normal().string());
}

} // namespace Orvel::Platform
