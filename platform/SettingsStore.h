#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Platform {

// Value types, numbered as the registry numbers them.
enum class SettingType : std::uint32_t {
    None = 0,
    String = 1, // REG_SZ: the characters, no terminator counted
    Binary = 3, // REG_BINARY
    Dword = 4,  // REG_DWORD: 4 bytes, little-endian
};

struct SettingValue {
    std::uint32_t type = 0; // a SettingType, or any other registry type number kept as is
    std::vector<std::uint8_t> data;
};

// The registry stand-in: one key of typed values with sub-keys, kept in a text file.
// Values are addressed by a value path whose last '\' separates the sub-key path from
// the value name ("MusicVolume", "Test3D\\RuntimeError", "A\\B\\C" = value C of A\B).
// Key and value names are matched ignoring ASCII letter case and keep the case first
// written. Every change is written to the file at once, through a temporary file that
// is renamed over the old one, so a crash never leaves half a file.
class SettingsStore {
public:
    // Reads the file when it exists; a missing file is an empty store. Every value that
    // parses is kept; the damaged lines are reported once to the diagnostics channel, and
    // such a file (or one that cannot be read at all) is moved to "<file>.bad" (or the next
    // free numbered name, see AsidePath) before the
    // first save writes over it. A folder or another non-file in the file's place is
    // reported and never written: the store then runs on what it is given, unsaved.
    explicit SettingsStore(std::filesystem::path file);
    // Far above any settings file; only this much of a larger file is read, and kept.
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::filesystem::path& File() const { return mFile; }

    // Writes one value, creating its key; the same value again leaves the file alone. False
    // when the file cannot be written (the value is then not kept either).
    [[nodiscard]] bool WriteValue(std::string_view valuePath, std::uint32_t type, std::span<const std::uint8_t> data);
    [[nodiscard]] bool WriteString(std::string_view valuePath, std::string_view text);
    [[nodiscard]] bool WriteDword(std::string_view valuePath, std::uint32_t value);

    // Reads one value like a registry query: true with the type, the data copied into the
    // buffer and the length stored when the buffer is large enough; when it is too small,
    // false with the needed length stored and the buffer untouched.
    bool ReadValue(std::string_view valuePath, std::uint32_t& type, std::span<std::uint8_t> buffer,
                   std::uint32_t& length) const;
    std::optional<SettingValue> Get(std::string_view valuePath) const;
    // Only a DWORD value gives a number; a value of another type is a failed read.
    std::optional<std::uint32_t> ReadDword(std::string_view valuePath) const;
    // Only a string value gives a text.
    std::optional<std::string> ReadString(std::string_view valuePath) const;

    [[nodiscard]] bool DeleteValue(std::string_view valuePath);
    // Deletes a key with its values and sub-keys ("Test3D").
    [[nodiscard]] bool DeleteKey(std::string_view keyPath);

    // Why the last save failed, in the system's words; empty after a save that worked.
    std::string LastError() const;
    // True once for the first failed save of a run of failed saves: the moment to tell the player.
    bool TakeFailureToTell();

    // The value names of a key, in the order they were first written.
    std::vector<std::string> ValueNames(std::string_view keyPath) const;

    // The file text of a store, and back (exposed for tests and for the fuzz target).
    struct Key {
        std::string name; // sub-key path as first written, '\' separated; empty for the key itself
        std::vector<std::pair<std::string, SettingValue>> values;
    };
    static std::string Format(const std::vector<Key>& keys);
    // Every line must parse.
    static std::optional<std::vector<Key>> Parse(std::string_view text);
    // What parses, and the numbers (from 1) of the lines that do not; the values below a
    // damaged key line belong to no known key and count as damaged too.
    struct ParsedText {
        std::vector<Key> keys;
        std::vector<std::size_t> damagedLines;
    };
    static ParsedText ParseKeepingGood(std::string_view text);

    // Splits a value path on its last '\' into (sub-key path, value name).
    static std::pair<std::string, std::string> SplitValuePath(std::string_view valuePath);

private:
    Key* FindKey(std::string_view keyPath);
    const Key* FindKey(std::string_view keyPath) const;
    bool Save() const; // with the lock held
    bool SaveFailed(const std::string& what, const std::string& reason) const;
    void ReadFile();

    std::filesystem::path mFile;
    mutable bool mSetAside = false;        // an unreadable file is waiting to be moved away
    mutable bool mOversized = false;       // ... and only its start is worth keeping
    bool mUnwritable = false;              // something else than a file stands in its place
    mutable bool mFailureReported = false; // one line per run of failed saves
    mutable bool mFailureToTell = false;   // ... and one message to the player
    mutable std::string mLastError;
    std::vector<Key> mKeys;
    mutable std::mutex mMutex;
};

} // namespace Orvel::Platform
