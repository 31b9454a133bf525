#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace Orvel {

// A function of a program file as a linker map lists it: its section (the ELF section
// index) and its offset in that section, its decorated name and its address.
struct MapSymbol {
    std::uint32_t section = 0;
    std::uint32_t offset = 0;
    std::string name;
    std::uint64_t address = 0;
};

// Makes the map file that crash reports read, from a program's own symbol table.
class MapFileWriter {
public:
    // The functions of a 64-bit ELF program's symbol table, ordered by section and offset.
    // False with a reason when the file is not such a program or has no symbol table.
    static bool ReadProgramSymbols(const std::filesystem::path& program, std::vector<MapSymbol>& symbols,
                                   std::string& error);
    // The "Publics by Value" listing: " SSSS:OOOOOOOO       name address" per symbol.
    static void Write(std::ostream& output, const std::string& programName, const std::vector<MapSymbol>& symbols);
};

} // namespace Orvel
