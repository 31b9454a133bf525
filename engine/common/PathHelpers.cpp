/*
 * Splits, trims and joins path text without touching the disk. ResolveRelativePath takes leading
 * segments off the path while it adjusts the base folder, then joins drive, base and the remaining
 * path and makes the separators uniform.
 */
#include "engine/common/PathHelpers.h"

namespace Orvel {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of("\\/");
}

bool HasDrivePrefix(std::string_view path) {
    return path.size() >= 2 && path[1] == ':';
}

} // namespace

std::string PathFileName(std::string_view path, bool withoutExtension) {
    const std::size_t separator = LastSeparator(path);
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    if (withoutExtension) {
        // Only the last dot counts: "a.tar.gz" becomes "a.tar", and ".cfg" becomes empty.
        const std::size_t dot = name.find_last_of('.');
        if (dot != std::string_view::npos) {
            name = name.substr(0, dot);
        }
    }
    return std::string(name);
}

std::string PathFolder(std::string_view path, bool keepSeparator) {
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string_view::npos) {
        return {};
    }
    return std::string(path.substr(0, keepSeparator ? separator + 1 : separator));
}

std::string StripTrailingSeparator(std::string_view path) {
    // Removes one separator at most, so "/" becomes empty and "a//" becomes "a/".
    if (!path.empty() && IsSeparator(path.back())) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::string EnsureTrailingSeparator(std::string_view path, bool backslash) {
    std::string out(path);
    if (!out.empty() && !IsSeparator(out.back())) {
        out.push_back(backslash ? '\\' : '/');
    }
    return out;
}

std::string ResolveRelativePath(std::string_view path, std::string_view baseFolder) {
    if (HasDrivePrefix(path)) {
        return std::string(path);
    }
    // One backslash in either argument makes the whole result use backslashes.
    const char separator =
        path.find('\\') != std::string_view::npos || baseFolder.find('\\') != std::string_view::npos ? '\\' : '/';

    std::string drive;
    std::string base(baseFolder);
    // The drive is set aside so that ".." segments cannot remove it.
    if (HasDrivePrefix(base)) {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !IsSeparator(base.back())) {
        base.push_back(separator);
    }

    std::string_view rest = path;
    // Once the base is used up, the rest of the path stays as written: "../../b" on "a" gives
    // "../b".
    while (!base.empty()) {
        const std::size_t cut = rest.find_first_of("\\/");
        // Text with no separator after it is the final name and is appended as it is.
        if (cut == std::string_view::npos) {
            break;
        }
        const std::string_view segment = rest.substr(0, cut);
        rest.remove_prefix(cut + 1);
        // For "../c.txt" on "a/b" the base is "a/b/", before is 1 and lastFolder is "b"; the base
        // is cut to "a/" and the result is "a/c.txt".
        if (segment == "..") {
            // base ends in a separator here; find the one before the last folder.
            const std::size_t before = base.size() >= 2 ? base.find_last_of("\\/", base.size() - 2) : std::string::npos;
            const std::string_view lastFolder =
                before == std::string::npos ? std::string_view(base).substr(0, base.size() - 1)
                                            : std::string_view(base).substr(before + 1, base.size() - before - 2);
            // A base ending in ".." has no named folder to drop, so it grows instead: "../"
            // becomes "../../".
            if (lastFolder == "..") {
                base += "..";
                base.push_back(separator);
            } else if (before == std::string::npos) {
                base.clear();
            } else {
                base.erase(before + 1);
            }
        } else if (segment.empty()) {
            // An empty segment, as from a path that starts with a separator, restarts at the root;
            // a drive taken from the base is kept.
            base.assign(1, separator);
            break;
        } else if (segment == ".") {
            continue;
        } else {
            // The first ordinary name ends the folding, so a ".." further along stays in the
            // result.
            base += segment;
            base.push_back(separator);
            break;
        }
    }

    std::string result = drive + base + std::string(rest);
    const char other = separator == '\\' ? '/' : '\\';
    for (char& c : result) {
        if (c == other) {
            c = separator;
        }
    }
    return result;
}

} // namespace Orvel
