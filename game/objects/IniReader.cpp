/*
 * Looks up values and section names in INI text, either passed in directly or read from a file.
 * The file functions take the cache lock, get the text through CachedText and hand it to the
 * matching text function. A lookup finds the section, then the key after it, then copies the value
 * out. One file is cached at a time, so switching between paths reloads on each switch.
 */
#include "game/objects/IniReader.h"

#include "game/objects/FileHelpers.h"
#include "game/objects/TextNumbers.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace Orvel {

namespace {

// The lock covers the file record and also the text views into its bytes: loading another path
// frees them, so a view must not be used after the lock is released.
struct IniCache {
    std::mutex lock;
    FileData file;
};

IniCache& Cache() {
    static IniCache cache;
    return cache;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

// The cached text of the path, loaded when another file (or nothing) is cached.
std::optional<std::string_view> CachedText(IniCache& cache, std::string_view path) {
    if (cache.file.path != path || cache.file.data.empty()) {
        // The old bytes go first because a failed load leaves the record's data alone; without
        // this, the previous file's text would be served under the new path. After a failure the
        // data stays empty, so the next call tries the load again.
        FreeFileData(cache.file);
        cache.file.path = std::string(path);
        cache.file.maxSize = kMaxIniFileBytes;
        if (!LoadFileData(cache.file))
            return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(cache.file.data.data()), cache.file.data.size());
}

// The position just after the "]" of the first matching section.
std::optional<std::size_t> FindIniSection(std::string_view text, std::string_view name) {
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            // A second "[" restarts the name, so "[a[b]" is compared as "b". A "]" with no open
            // bracket is ignored.
            open = i;
        } else if (text[i] == ']' && open) {
            if (MatchIniName(name, text.substr(*open + 1, i - *open - 1)))
                return i + 1;
            open.reset();
        }
    }
    return std::nullopt;
}

// The position just after the "=" of the key, searching from the section's start up to the
// next "[".
std::optional<std::size_t> FindIniKey(std::string_view text, std::size_t from, std::string_view key) {
    constexpr std::size_t kNoKeyYet = std::string_view::npos;
    std::size_t lineStart = kNoKeyYet; // first non-blank character of the line, while it is still a key
    bool keyPassed = false;            // an "=" of this line did not match
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        // Tested ahead of keyPassed, so a "[" within a value ends the search too.
        if (c == '[')
            return std::nullopt;
        if (c == '\n') {
            lineStart = kNoKeyYet;
            keyPassed = false;
            continue;
        }
        // The rest of the line belongs to another key's value: in "a=b=c" the "b" is not taken for
        // a key.
        if (keyPassed)
            continue;
        if (lineStart == kNoKeyYet) {
            if (!IsBlank(c))
                lineStart = i;
            else
                continue;
        }
        if (c == '=') {
            if (MatchIniName(key, text.substr(lineStart, i - lineStart)))
                return i + 1;
            keyPassed = true;
        }
    }
    return std::nullopt;
}

std::int32_t ReadValue(std::string_view text, std::size_t from, std::string& value, std::size_t maxLength) {
    std::size_t start = from;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    // A value that is too long is reported like a missing key and is not cut short. Trailing
    // spaces count towards the length, since the value runs up to the line end.
    if (end - start > maxLength)
        return kIniNoKey;
    value.assign(text.substr(start, end - start));
    return kIniFound;
}

} // namespace

bool MatchIniName(std::string_view name, std::string_view stretch) {
    if (name.size() != stretch.size())
        return false;
    std::size_t n = 0;
    for (const char c : stretch) {
        if (IsBlank(c))
            continue;
        if (n >= name.size() || name[n] != c)
            return false;
        ++n;
    }
    return true;
}

std::int32_t IniTextReadString(std::string_view text, std::string_view section, std::string_view key,
                               std::string& value, std::size_t maxLength) {
    value.clear();
    // The first section of that name is the one searched; a later section with the same name is
    // not tried when the key is missing.
    const std::optional<std::size_t> sectionEnd = FindIniSection(text, section);
    if (!sectionEnd)
        return kIniNoSection;
    const std::optional<std::size_t> valueStart = FindIniKey(text, *sectionEnd, key);
    if (!valueStart)
        return kIniNoKey;
    return ReadValue(text, *valueStart, value, maxLength);
}

std::int32_t IniFileReadString(std::string_view path, std::string_view section, std::string_view key,
                               std::string& value, std::size_t maxLength) {
    value.clear();
    IniCache& cache = Cache();
    // Held until the value has been copied into the caller's string, because the text points into
    // the cache.
    const std::scoped_lock guard(cache.lock);
    const std::optional<std::string_view> text = CachedText(cache, path);
    if (!text)
        return kIniNoFile;
    return IniTextReadString(*text, section, key, value, maxLength);
}

// The return value is true when nothing was read. The result is then untouched, so a caller can
// put its default there beforehand. Text over 10 characters counts as not found: "1234567890"
// fits, "-1234567890" does not.
bool IniFileReadInt(std::string_view path, std::string_view section, std::string_view key, std::int32_t& result) {
    std::string value;
    if (IniFileReadString(path, section, key, value, 10) != kIniFound)
        return true;
    result = TextToInt(value);
    return false;
}

// Follows the same inverted return and 10-character limit as the integer reader: "0.12345678" is
// accepted, "0.123456789" leaves the result as it was.
bool IniFileReadFloat(std::string_view path, std::string_view section, std::string_view key, float& result) {
    std::string value;
    if (IniFileReadString(path, section, key, value, 10) != kIniFound)
        return true;
    result = TextToFloat(value);
    return false;
}

std::int32_t IniFileListSections(std::string_view path, std::span<char> buffer) {
    // Cleared before the load, so a file that cannot be read leaves an empty list behind.
    std::fill(buffer.begin(), buffer.end(), '\0');
    IniCache& cache = Cache();
    const std::scoped_lock guard(cache.lock);
    const std::optional<std::string_view> text = CachedText(cache, path);
    if (!text)
        return 0;
    return IniTextListSections(*text, buffer);
}

// Names are packed one after another, each ended by a NUL, with a further NUL closing the list.
// The zero fill supplies all of these.
std::int32_t IniTextListSections(std::string_view text, std::span<char> buffer) {
    std::fill(buffer.begin(), buffer.end(), '\0');
    std::size_t out = 0;
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            open = i;
        } else if (text[i] == ']' && open) {
            const std::string_view name = text.substr(*open + 1, i - *open - 1);
            // Room is kept for the name's NUL and the closing one: "a" and "bc" need 6 bytes. When
            // a name does not fit the result is 0, but the names copied before it stay in the
            // buffer.
            if (out + name.size() + 1 >= buffer.size())
                return 0;
            std::copy(name.begin(), name.end(), buffer.begin() + static_cast<std::ptrdiff_t>(out));
            out += name.size() + 1;
            open.reset();
        }
    }
    // The check in the loop keeps out below the size, so this catches just a buffer of length
    // zero.
    if (out >= buffer.size())
        return 0;
    return 1;
}

void IniFileFreeCache() {
    IniCache& cache = Cache();
    const std::scoped_lock guard(cache.lock);
    // The path remains, but empty data makes CachedText load the file afresh on the next lookup,
    // which picks up changes on disk.
    FreeFileData(cache.file);
}

} // namespace Orvel
