#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

    // Reads a map file's lines; unknown lines are skipped.
    void Read(std::istream& input);
    bool ReadFile(const std::filesystem::path& path);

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
    void ReadLine(std::string_view line);
    bool ReadPublicSymbol(std::string_view line);
    void ReadLineNumbers(std::string_view line);
    // The entry covering the key and the distance to it, by the map's lookup rule.
    template <typename Value>
    static std::optional<std::pair<const Value*, std::uint32_t>> Find(const std::map<AddressKey, Value>& table,
                                                                      AddressKey key);
    std::optional<std::string> Replacement(AddressKey key) const;

    std::map<AddressKey, std::string> mSymbols;
    std::map<AddressKey, SourceLine> mLines;
    std::string mCurrentSource;
};

} // namespace Orvel
