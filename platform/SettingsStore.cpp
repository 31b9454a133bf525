/*
 * Keeps typed settings in memory as a list of keys and mirrors that list to a text file. The
 * constructor reads the file once; every later lookup is answered from memory under the mutex. A
 * change edits the list first, then Save writes the whole store to a temporary file and renames it
 * into place; when Save fails, the list is put back from a copy. Format and ParseKeepingGood are
 * two halves of one grammar, so a change to one needs the matching change in the other. Reading
 * only marks a bad file; a later Save moves it aside.
 */
#include "platform/SettingsStore.h"

#include "platform/AsidePath.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Diagnostics.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Orvel::Platform {

namespace {

// Folds the same letters as EqualNoCase. The two must agree: the parser finds repeated names
// through this form, while lookups compare with EqualNoCase.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Folds only A to Z, whatever the locale is; bytes of accented letters must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

constexpr char kHex[] = "0123456789abcdef";

// Quoted text with every byte outside printable ASCII, '"' and '\' as \xNN.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Plain char may be signed, so a byte such as 0xC3 could be negative and index kHex out of
        // range without this cast.
        const auto u = static_cast<unsigned char>(c);
        // Escaping line breaks keeps each entry on one line, and escaping the quote lets
        // ReadQuoted stop at the first '"' it meets. A quote inside a text is written as \x22.
        if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Gives 0 to 15, or -1 for any other character. Upper case is accepted as well, though Format
// writes lower case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at pos; pos ends after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& pos) {
    // On failure pos may have moved or stayed; callers drop the whole line then and do not use it.
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            // The escape takes four characters, so the index pos + 3 must still lie inside the
            // line. \x is the only escape known; a backslash before anything else makes the text
            // invalid.
            if (pos + 3 >= line.size() || line[pos + 1] != 'x')
                return std::nullopt;
            const int hi = HexDigit(line[pos + 2]);
            const int lo = HexDigit(line[pos + 3]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Steps to the last digit of the escape; the loop's own ++pos then moves past it.
            pos += 3;
        } else {
            out += c;
        }
    }
    // The line ended before a closing quote.
    return std::nullopt;
}

// Reads pairs of digits with single commas between them: "01,02" gives the bytes 1 and 2. An empty
// text is a valid value of no bytes, which Format writes for empty data.
std::optional<std::vector<std::uint8_t>> ReadHexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    if (text.empty())
        return bytes;
    std::size_t pos = 0;
    while (true) {
        // Also refuses a trailing comma: after "01," pos is 3 and no pair is left to read.
        if (pos + 2 > text.size())
            return std::nullopt;
        const int hi = HexDigit(text[pos]);
        const int lo = HexDigit(text[pos + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        pos += 2;
        if (pos == text.size())
            return bytes;
        if (text[pos] != ',')
            return std::nullopt;
        ++pos;
    }
}

// At most ten digits are taken, enough for 4294967295 in decimal. Ten hex digits stay below 2^40,
// so the 64-bit sum cannot overflow before the range check below.
std::optional<std::uint32_t> ReadNumber(std::string_view text, int base) {
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = base == 16 ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// A key line: ["Test3D"].
std::optional<std::string> ParseKeyLine(std::string_view line) {
    // The caller has already seen the '[', so the name starts at index 1. For ["Test3D"], ten
    // characters long, ReadQuoted leaves at on 9, which must be the final ']'.
    std::size_t at = 1;
    auto name = ReadQuoted(line, at);
    if (!name || at + 1 != line.size() || line[at] != ']')
        return std::nullopt;
    return name;
}

// A value line: "name"=dword:0000004b, "name"=sz:"text" or "name"=hex(TYPE):01,02.
std::optional<std::pair<std::string, SettingValue>> ParseValueLine(std::string_view line) {
    std::size_t at = 0;
    auto name = ReadQuoted(line, at);
    if (!name || at >= line.size() || line[at] != '=')
        return std::nullopt;
    const std::string_view rest = line.substr(at + 1);
    SettingValue value;
    if (rest.starts_with("dword:")) {
        const auto number = ReadNumber(rest.substr(6), 16);
        // Six characters of "dword:" and exactly eight digits make 14; a shorter number is
        // refused, not padded.
        if (!number || rest.size() != 14)
            return std::nullopt;
        value.type = static_cast<std::uint32_t>(SettingType::Dword);
        // Stored lowest byte first, as ReadDword and Format expect: 0000004b becomes 4b 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    } else if (rest.starts_with("sz:")) {
        // Index 3 is the opening quote after "sz:". Anything left behind the closing quote makes
        // the line invalid.
        std::size_t q = 3;
        const auto str = ReadQuoted(rest, q);
        if (!str || q != rest.size())
            return std::nullopt;
        value.type = static_cast<std::uint32_t>(SettingType::String);
        value.data.assign(str->begin(), str->end());
    } else if (rest.starts_with("hex(")) {
        const std::size_t close = rest.find("):");
        if (close == std::string_view::npos)
            return std::nullopt;
        // The type is decimal while the bytes are hex. Type numbers outside SettingType are kept,
        // so such values survive a load and save.
        const auto type = ReadNumber(rest.substr(4, close - 4), 10);
        auto bytes = ReadHexBytes(rest.substr(close + 2));
        if (!type || !bytes)
            return std::nullopt;
        value.type = *type;
        value.data = std::move(*bytes);
    } else {
        return std::nullopt;
    }
    return std::pair{std::move(*name), std::move(value)};
}

// Gives key paths one form: "\A\B\" becomes "A\B". Separators alone become the empty name, which
// is the top key. Doubled separators inside the path stay.
std::string TrimSeparators(std::string_view path) {
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return std::string(path);
}

} // namespace

// No lock is taken for the read, as no other thread can use the object before its constructor
// ends.
SettingsStore::SettingsStore(std::filesystem::path file) : mFile(std::move(file)) {
    ReadFile();
}

void SettingsStore::ReadFile() {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(mFile, ec);
    if (!std::filesystem::exists(status))
        return;
    // Marked unwritable so that Save refuses, since its rename would otherwise try to put a file
    // over whatever stands here.
    if (!std::filesystem::is_regular_file(status)) {
        mUnwritable = true;
        Diagnostics::Log("settings: " + mFile.string() + " is not a file; the settings are not read nor saved");
        return;
    }
    // On an error file_size returns the largest possible number, so ec has to be tested before the
    // size means anything.
    const std::uintmax_t size = std::filesystem::file_size(mFile, ec);
    mOversized = !ec && size > kMaxFileBytes;
    // Only the start of a file too large to be ours is read; it is set aside cut to that start.
    std::string text(ec ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxFileBytes)), '\0');
    std::ifstream in(mFile, std::ios::binary);
    try {
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // The file may have become shorter since its size was taken; only the bytes that arrived
        // are parsed, not the zero filling behind them.
        text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    } catch (const std::ios_base::failure&) {
        in.setstate(std::ios::badbit); // the library reports some read errors this way
    }
    // Returning here leaves the store empty, but mSetAside makes the next save move the old file
    // away before a new one takes its name.
    if (ec || !in.is_open() || in.bad()) {
        mSetAside = true;
        Diagnostics::Log("settings: cannot read " + mFile.string() + ": " + (ec ? ec.message() : std::strerror(errno)) +
                         "; it is kept as .bad when the settings are saved");
        return;
    }
    if (mOversized) {
        mSetAside = true;
        Diagnostics::Log("settings: " + mFile.string() + " is larger than a settings file can be (" +
                         std::to_string(size) + " bytes); only its first " + std::to_string(kMaxFileBytes) +
                         " bytes are read, and they are kept as .bad when the settings are saved");
    }
    ParsedText parsed = ParseKeepingGood(text);
    mKeys = std::move(parsed.keys);
    // An oversized file was reported above, and the cut at kMaxFileBytes may well fall inside a
    // line, so its damaged lines are not listed.
    if (parsed.damagedLines.empty() || mOversized)
        return;
    mSetAside = true;
    std::string lines;
    constexpr std::size_t kNamed = 10;
    // Names at most ten line numbers so that a badly damaged file cannot flood the log: with 12
    // damaged lines, ten are named, followed by "and 2 more".
    for (std::size_t i = 0; i < parsed.damagedLines.size() && i < kNamed; ++i)
        lines += (i == 0 ? "" : ", ") + std::to_string(parsed.damagedLines[i]);
    if (parsed.damagedLines.size() > kNamed)
        lines += " and " + std::to_string(parsed.damagedLines.size() - kNamed) + " more";
    Diagnostics::Log("settings: " + mFile.string() + ": damaged line" + (parsed.damagedLines.size() > 1 ? "s " : " ") +
                     lines + " ignored, the other values kept; the file is kept as .bad when the settings are saved");
}

// "A\B\C" gives "A\B" and "C"; "MusicVolume" gives an empty key path, the top key. A path ending
// in '\' gives an empty value name, which is passed on as it is.
std::pair<std::string, std::string> SettingsStore::SplitValuePath(std::string_view valuePath) {
    const std::size_t slash = valuePath.rfind('\\');
    if (slash == std::string_view::npos)
        return {std::string(), std::string(valuePath)};
    return {TrimSeparators(valuePath.substr(0, slash)), std::string(valuePath.substr(slash + 1))};
}

// The lock must be held by the caller, and the pointer holds only until mKeys next grows, shrinks
// or is assigned.
SettingsStore::Key* SettingsStore::FindKey(std::string_view keyPath) {
    const std::string wanted = TrimSeparators(keyPath);
    for (Key& key : mKeys) {
        if (EqualNoCase(key.name, wanted))
            return &key;
    }
    return nullptr;
}

const SettingsStore::Key* SettingsStore::FindKey(std::string_view keyPath) const {
    // The search itself changes nothing, so casting const away here only avoids writing it twice.
    return const_cast<SettingsStore*>(this)->FindKey(keyPath);
}

bool SettingsStore::WriteValue(std::string_view valuePath, std::uint32_t type, std::span<const std::uint8_t> data) {
    const auto [keyPath, name] = SplitValuePath(valuePath);
    // Held through Save as well, so a reader cannot see a value that is about to be rolled back.
    // The mutex is not recursive: nothing called below may use a public method that locks.
    const std::lock_guard lock(mMutex);
    // A copy of the whole store, since a failed save may have to undo a new key as well as a
    // changed value.
    const std::vector<Key> before = mKeys;
    Key* key = FindKey(keyPath);
    if (key == nullptr) {
        mKeys.push_back(Key{keyPath, {}});
        // Taken after push_back, which may move all the keys to new storage.
        key = &mKeys.back();
    }
    SettingValue value{type, std::vector<std::uint8_t>(data.begin(), data.end())};
    const auto it = std::find_if(key->values.begin(), key->values.end(),
                                 [&wanted = name](const auto& entry) { return EqualNoCase(entry.first, wanted); });
    // The file already holds it: the game writes most settings back unchanged at start and at
    // exit, and each save replaces the whole file.
    if (it != key->values.end() && it->second.type == value.type && it->second.data == value.data)
        return true;
    // Replaces only the type and data, so the name keeps the case in which it was first written.
    if (it != key->values.end())
        it->second = std::move(value);
    else
        key->values.emplace_back(name, std::move(value));
    if (!Save()) {
        // From here key and it point into replaced contents and must not be used.
        mKeys = before;
        return false;
    }
    return true;
}

bool SettingsStore::WriteString(std::string_view valuePath, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // Takes the full length of the view, embedded zero bytes included, and adds no terminator.
    return WriteValue(valuePath, static_cast<std::uint32_t>(SettingType::String), {bytes, text.size()});
}

bool SettingsStore::WriteDword(std::string_view valuePath, std::uint32_t value) {
    // Split by shifts, so the stored order does not depend on the machine: 0x4b gives 4b 00 00 00.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return WriteValue(valuePath, static_cast<std::uint32_t>(SettingType::Dword), bytes);
}

// Returns a copy made under the lock, so the caller can go on using it while another thread
// changes the store. The other typed reads are built on this one.
std::optional<SettingValue> SettingsStore::Get(std::string_view valuePath) const {
    const auto [keyPath, name] = SplitValuePath(valuePath);
    const std::lock_guard lock(mMutex);
    const Key* key = FindKey(keyPath);
    if (key == nullptr)
        return std::nullopt;
    for (const auto& [valueName, value] : key->values) {
        if (EqualNoCase(valueName, name))
            return value;
    }
    return std::nullopt;
}

bool SettingsStore::ReadValue(std::string_view valuePath, std::uint32_t& type, std::span<std::uint8_t> buffer,
                              std::uint32_t& length) const {
    // For a missing value, type and length are left as the caller had them.
    const std::optional<SettingValue> value = Get(valuePath);
    if (!value)
        return false;
    type = value->type;
    // Set before the size check, so a caller can ask with an empty buffer, learn the length and
    // call again with enough room.
    length = static_cast<std::uint32_t>(value->data.size());
    if (value->data.size() > buffer.size())
        return false;
    std::copy(value->data.begin(), value->data.end(), buffer.begin());
    return true;
}

std::optional<std::uint32_t> SettingsStore::ReadDword(std::string_view valuePath) const {
    const std::optional<SettingValue> value = Get(valuePath);
    if (!value || value->type != static_cast<std::uint32_t>(SettingType::Dword) || value->data.size() != 4)
        return std::nullopt;
    const auto& d = value->data;
    // Each byte is widened before its shift; a byte of 0x80 or more shifted by 24 as a plain int
    // would reach the sign bit.
    return static_cast<std::uint32_t>(d[0]) | (static_cast<std::uint32_t>(d[1]) << 8) |
           (static_cast<std::uint32_t>(d[2]) << 16) | (static_cast<std::uint32_t>(d[3]) << 24);
}

std::optional<std::string> SettingsStore::ReadString(std::string_view valuePath) const {
    const std::optional<SettingValue> value = Get(valuePath);
    if (!value || value->type != static_cast<std::uint32_t>(SettingType::String))
        return std::nullopt;
    std::string text(value->data.begin(), value->data.end());
    // A stored terminator is not part of the text.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// A missing value gives false just as a failed save does. The key stays even when its last value
// goes, and Format still writes its line.
bool SettingsStore::DeleteValue(std::string_view valuePath) {
    const auto [keyPath, name] = SplitValuePath(valuePath);
    const std::lock_guard lock(mMutex);
    Key* key = FindKey(keyPath);
    if (key == nullptr)
        return false;
    const auto it = std::find_if(key->values.begin(), key->values.end(),
                                 [&wanted = name](const auto& entry) { return EqualNoCase(entry.first, wanted); });
    if (it == key->values.end())
        return false;
    // Copied only once there is something to erase; it has to come before erase, which shifts the
    // later values.
    const std::vector<Key> before = mKeys;
    key->values.erase(it);
    if (!Save()) {
        mKeys = before;
        return false;
    }
    return true;
}

bool SettingsStore::DeleteKey(std::string_view keyPath) {
    const std::string wanted = TrimSeparators(keyPath);
    // An empty name here means the top key.
    if (wanted.empty())
        return false; // the key itself is never deleted
    const std::lock_guard lock(mMutex);
    const std::vector<Key> before = mKeys;
    const std::size_t count = mKeys.size();
    // Keys are a flat list, so sub-keys are found by prefix. The '\' right after the prefix
    // matters: deleting "Test3D" takes "Test3D\A" along but leaves "Test3DX".
    std::erase_if(mKeys, [&](const Key& key) {
        return EqualNoCase(key.name, wanted) ||
               (key.name.size() > wanted.size() && key.name[wanted.size()] == '\\' &&
                EqualNoCase(std::string_view(key.name).substr(0, wanted.size()), wanted));
    });
    if (mKeys.size() == count)
        return false;
    if (!Save()) {
        mKeys = before;
        return false;
    }
    return true;
}

std::vector<std::string> SettingsStore::ValueNames(std::string_view keyPath) const {
    const std::lock_guard lock(mMutex);
    std::vector<std::string> names;
    // A missing key gives the same empty list as a key without values.
    if (const Key* key = FindKey(keyPath)) {
        for (const auto& entry : key->values)
            names.push_back(entry.first);
    }
    return names;
}

std::string SettingsStore::Format(const std::vector<Key>& keys) {
    std::string out = "# settings, written by the program\n";
    for (const Key& key : keys) {
        out += '[';
        AppendQuoted(out, key.name);
        out += "]\n";
        for (const auto& [name, value] : key.values) {
            AppendQuoted(out, name);
            out += '=';
            // The dword form can carry only four bytes. A Dword value of another length falls
            // through to the hex form, as in hex(4):01,02, and so keeps its exact bytes.
            if (value.type == static_cast<std::uint32_t>(SettingType::Dword) && value.data.size() == 4) {
                char number[16];
                const std::uint32_t v = static_cast<std::uint32_t>(value.data[0]) |
                                        (static_cast<std::uint32_t>(value.data[1]) << 8) |
                                        (static_cast<std::uint32_t>(value.data[2]) << 16) |
                                        (static_cast<std::uint32_t>(value.data[3]) << 24);
                std::snprintf(number, sizeof number, "%08x", v);
                out += "dword:";
                out += number;
            } else if (value.type == static_cast<std::uint32_t>(SettingType::String)) {
                out += "sz:";
                AppendQuoted(out,
                             std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
            } else {
                out += "hex(" + std::to_string(value.type) + "):";
                for (std::size_t i = 0; i < value.data.size(); ++i) {
                    if (i != 0)
                        out += ',';
                    out += kHex[value.data[i] >> 4];
                    out += kHex[value.data[i] & 15];
                }
            }
            out += '\n';
        }
    }
    return out;
}

// The strict form: a single damaged line rejects the whole text.
std::optional<std::vector<SettingsStore::Key>> SettingsStore::Parse(std::string_view text) {
    ParsedText parsed = ParseKeepingGood(text);
    if (!parsed.damagedLines.empty())
        return std::nullopt;
    return std::move(parsed.keys);
}

SettingsStore::ParsedText SettingsStore::ParseKeepingGood(std::string_view text) {
    ParsedText parsed;
    bool inDamagedKey = true; // a value before any key has none
    // The values of the key being read by lower-case name: a later line replaces an earlier one
    // without a search through all the values before it.
    std::unordered_map<std::string, std::size_t> valueIndex;
    std::size_t pos = 0;
    // The count rises for blank and comment lines too, so reported numbers match those of a text
    // editor.
    for (std::size_t lineNumber = 1; pos < text.size(); ++lineNumber) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Steps over the line break. After a last line without one, pos ends past the text and the
        // loop stops.
        pos = end + 1;
        // Accepts files saved with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            std::optional<std::string> name = ParseKeyLine(line);
            inDamagedKey = !name;
            // The indexes belong to the values of the previous key and would point at wrong
            // entries in the next.
            valueIndex.clear();
            if (name)
                parsed.keys.push_back(Key{std::move(*name), {}});
            else
                parsed.damagedLines.push_back(lineNumber);
            continue;
        }
        std::optional<std::pair<std::string, SettingValue>> entry;
        // Below a damaged key line nothing is parsed; adding the values would put them under the
        // key before it.
        if (!inDamagedKey)
            entry = ParseValueLine(line);
        if (!entry) {
            parsed.damagedLines.push_back(lineNumber);
            continue;
        }
        auto& values = parsed.keys.back().values;
        // The candidate index is where a new entry will land. After "Vol" at index 0, a later
        // "vol" is not added: it finds index 0 and replaces the data there, while the name stays
        // "Vol".
        const auto [it, added] = valueIndex.try_emplace(LowerCase(entry->first), values.size());
        if (added)
            values.push_back(std::move(*entry));
        else
            values[it->second].second = std::move(entry->second);
    }
    return parsed;
}

// The first failure of a run of failed saves is reported; a save that works starts over.
bool SettingsStore::SaveFailed(const std::string& what, const std::string& reason) const {
    // Called with the lock held. It returns false so that Save can hand the result straight on,
    // and mLastError takes the newest reason even when no line is logged.
    if (!mFailureReported) {
        Diagnostics::Log("settings: cannot save " + mFile.string() + " (" + what + ": " + reason +
                         "); changed settings are not kept");
        mFailureToTell = true;
    }
    mFailureReported = true;
    mLastError = reason;
    return false;
}

std::string SettingsStore::LastError() const {
    const std::lock_guard lock(mMutex);
    return mLastError;
}

bool SettingsStore::TakeFailureToTell() {
    const std::lock_guard lock(mMutex);
    // Reads and clears in one step under the lock, so two callers cannot both be told of the same
    // failure.
    return std::exchange(mFailureToTell, false);
}

// Const because it leaves the values alone; the flags it updates are mutable. The order counts:
// the bad file is moved away first, then the new text is written, flushed and renamed.
bool SettingsStore::Save() const {
    if (mFile.empty())
        return false;
    if (mUnwritable)
        return SaveFailed("file", "something other than a file stands in its place");
    std::error_code ec;
    if (std::string why; mFile.has_parent_path() && !UserFolders().MakeFolder(mFile.parent_path(), &why))
        return SaveFailed("folder " + mFile.parent_path().string(), why);
    if (mSetAside) {
        // Keep what could not be read for the user instead of overwriting it; an earlier copy
        // stays as it is.
        const std::filesystem::path aside = AsidePath(mFile, ".bad");
        std::filesystem::rename(mFile, aside, ec);
        // A failed move matters only while the old file is still there; if it has vanished since
        // it was read, nothing is left to keep.
        if (ec && std::filesystem::exists(mFile))
            return SaveFailed("set aside", ec.message());
        if (mOversized)
            std::filesystem::resize_file(aside, kMaxFileBytes, ec);
        Diagnostics::Log("settings: the unreadable file is kept as " + aside.string());
        // Cleared only after the move, so a failed attempt is tried again by the next save, and a
        // good file written later is not moved away.
        mSetAside = false;
        mOversized = false;
    }
    const std::string text = Format(mKeys);
    std::filesystem::path temp = mFile;
    // The temporary file stays in the same folder, because rename cannot cross file systems and
    // must replace the old file in one step.
    temp += ".tmp";
    std::string why;
    const int fd = AtomicFileWriter::CreateTemporary(temp, 0600, why);
    if (fd < 0)
        return SaveFailed("temporary file", why);
    std::size_t done = 0;
    // write may take only part of the text, so the loop goes on from what was done. A result of 0
    // sets no errno and is reported as a full disk.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            close(fd);
            unlink(temp.c_str());
            return SaveFailed("write " + temp.string(), std::strerror(error));
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename; otherwise a power loss could leave the new name on data that
    // never reached the disk.
    const bool synced = fsync(fd) == 0;
    // close comes first so that it runs in every case, and the rename is reached only when both
    // close and fsync worked. Until then the old file is untouched.
    if (close(fd) != 0 || !synced || rename(temp.c_str(), mFile.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        return SaveFailed("rename", std::strerror(error));
    }
    (void)AtomicFileWriter::SyncFolder(mFile.has_parent_path() ? mFile.parent_path() : std::filesystem::path("."));
    mFailureReported = false;
    mFailureToTell = false;
    mLastError.clear();
    return true;
}

} // namespace Orvel::Platform
