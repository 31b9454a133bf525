#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel {

// The symbols and source lines of a linker map file, used to turn a crash report's
// section:offset addresses into function names.
class MapFileSymbols {
public:
    using AddressKey = std::pair<std::uint32_t, std::uint32_t>; // section, offset

    struct SourceLine {
        std::string file;
        std::int32_t line = 0;
    };

    // A crash reads at most this much of a map file: far above the map of any real program,
    // and little enough to read within a few seconds inside the fault handler.
    static constexpr std::uint64_t kReadLimit = 256ull * 1024 * 1024;

    // Reads a map file's lines; unknown lines are skipped. Reading ends at the first line
    // longer than 4095 characters, or once `byteLimit` bytes are read (Cut() tells).
    void Read(std::istream& input, std::uint64_t byteLimit = kReadLimit);
    bool ReadFile(const std::filesystem::path& path);

    // From now on only the entries that the lookups of these addresses can reach are kept, and
    // Resolve rewrites only these addresses: memory stays small however long the file is.
    void KeepOnlyFor(std::vector<AddressKey> addresses);
    // The section:offset addresses of a report, found as Resolve finds them.
    static std::vector<AddressKey> ReportAddresses(std::string_view report);
    // Whether the byte limit ended the reading before the end of the file.
    bool Cut() const { return mCut; }

    // Rewrites every section:offset address of the report that a symbol covers into the
    // symbol's readable name (and its source line when one is known).
    void Resolve(std::string& report) const;

    const std::map<AddressKey, std::string>& Symbols() const { return mSymbols; }
    const std::map<AddressKey, SourceLine>& Lines() const { return mLines; }

    // Hexadecimal digits only (either case); the empty text reads as 0.
    static bool ParseHex(std::string_view text, std::uint32_t& value);
    // The readable form of a decorated name; the name itself when it is not decorated.
    static std::string Undecorate(const std::string& decorated);
    // The map file of one program in the folder: its file name with ".map" ("gameplayer.map"
    // for "gameplayer"); none when missing, as another program's map would name wrong functions.
    static std::optional<std::filesystem::path> FindMapFile(const std::filesystem::path& folder,
                                                            const std::filesystem::path& program);

private:
    // A line entry as kept while reading: the source name is shared by the entries under
    // its header.
    struct KeptLine {
        std::shared_ptr<const std::string> file;
        std::int32_t line = 0;
    };
    template <typename Value>
    using Entry = std::optional<std::pair<AddressKey, Value>>;
    // The lowest and the highest entry between two neighbouring wanted addresses (below the
    // first, at or above the last): a lookup of a wanted address reaches no other entry.
    struct Slot {
        Entry<std::string> lowSymbol;
        Entry<std::string> highSymbol;
        Entry<KeptLine> lowLine;
        Entry<KeptLine> highLine;
    };

    void ReadLine(std::string_view line);
    Slot* SlotFor(AddressKey key);
    void StoreSymbol(AddressKey key, std::string_view name);
    void StoreLine(AddressKey key, std::int32_t line);
    // The entries kept for the wanted addresses into the tables, once reading is done.
    void FillTables();
    bool ReadPublicSymbol(std::string_view line);
    void ReadLineNumbers(std::string_view line);
    // The entry covering the key and the distance to it, by the map's lookup rule.
    template <typename Value>
    static std::optional<std::pair<const Value*, std::uint32_t>> Find(const std::map<AddressKey, Value>& table,
                                                                      AddressKey key);
    std::optional<std::string> Replacement(AddressKey key) const;

    std::map<AddressKey, std::string> mSymbols;
    std::map<AddressKey, SourceLine> mLines;
    std::shared_ptr<const std::string> mCurrentSource;
    std::vector<AddressKey> mWanted; // sorted, each once
    std::vector<Slot> mSlots;        // one more than mWanted while only those are kept; else none
    bool mCut = false;
};

} // namespace Orvel
