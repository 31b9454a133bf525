/*
 * Turns the function symbols of a 64-bit ELF program into a linker-style map listing.
 * ReadProgramSymbols loads the whole file into memory, has ReadSections copy the section table,
 * takes the first symbol table found there and resolves each name through the string table it
 * links to. Offsets from the file are checked against its size before the bytes behind them are
 * read. Write prints the list in the order it is given, so the listing's order comes from the sort
 * at the end of ReadProgramSymbols.
 */
#include "engine/debug/MapFileWriter.h"

#include <elf.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <tuple>

namespace Orvel {

namespace {

template <typename Record>
bool ReadRecord(std::span<const std::uint8_t> file, std::uint64_t offset, Record& record) {
    // Testing the offset first keeps the unsigned subtraction from wrapping. In a 100-byte file a
    // 64-byte record at offset 40 is refused, because only 60 bytes remain.
    if (offset > file.size() || file.size() - offset < sizeof(Record))
        return false;
    std::memcpy(&record, file.data() + offset, sizeof(Record));
    return true;
}

bool ReadSections(std::span<const std::uint8_t> file, std::vector<Elf64_Shdr>& sections, std::string& error) {
    Elf64_Ehdr header{};
    if (!ReadRecord(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
        error = "not a 64-bit ELF program";
        return false;
    }
    sections.resize(header.e_shnum);
    for (std::uint32_t i = 0; i < header.e_shnum; ++i) {
        if (!ReadRecord(file, header.e_shoff + std::uint64_t{i} * sizeof(Elf64_Shdr), sections[i])) {
            error = "section table runs past the end of the file";
            return false;
        }
    }
    return true;
}

std::string NameAt(std::span<const std::uint8_t> file, const Elf64_Shdr& strings, std::uint32_t offset) {
    if (offset >= strings.sh_size || strings.sh_offset > file.size() ||
        file.size() - strings.sh_offset < strings.sh_size)
        return {};
    const auto* start = reinterpret_cast<const char*>(file.data() + strings.sh_offset + offset);
    // The length is limited to what is left of the string table, so a last name without a NUL
    // cannot run on.
    return std::string(start, strnlen(start, strings.sh_size - offset));
}

} // namespace

bool MapFileWriter::ReadProgramSymbols(const std::filesystem::path& program, std::vector<MapSymbol>& symbols,
                                       std::string& error) {
    std::ifstream input(program, std::ios::binary);
    if (!input) {
        error = "cannot open " + program.string();
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    const std::span<const std::uint8_t> file(bytes);
    std::vector<Elf64_Shdr> sections;
    if (!ReadSections(file, sections, error))
        return false;
    const auto table = std::find_if(sections.begin(), sections.end(),
                                    [](const Elf64_Shdr& section) { return section.sh_type == SHT_SYMTAB; });
    if (table == sections.end() || table->sh_link >= sections.size()) {
        error = "the program has no symbol table";
        return false;
    }
    const Elf64_Shdr& strings = sections[table->sh_link];
    // The caller's list is emptied only once both tables are found; an earlier failure leaves it
    // as it was.
    symbols.clear();
    for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= table->sh_size; at += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol{};
        if (!ReadRecord(file, table->sh_offset + at, symbol))
            break;
        // Undefined functions have no section here, and the upper bound keeps the lookup in
        // sections valid.
        if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF ||
            symbol.st_shndx >= sections.size())
            continue;
        const Elf64_Shdr& section = sections[symbol.st_shndx];
        if (symbol.st_value < section.sh_addr)
            continue;
        std::string name = NameAt(file, strings, symbol.st_name);
        if (name.empty())
            continue;
        // The offset is relative to the section: a function at 0x401136 in a section loaded at
        // 0x401000 gets 0x136.
        symbols.push_back({symbol.st_shndx, static_cast<std::uint32_t>(symbol.st_value - section.sh_addr),
                           std::move(name), symbol.st_value});
    }
    // The name breaks ties, so aliases at one address come out in the same order however the
    // symbol table lists them.
    std::sort(symbols.begin(), symbols.end(), [](const MapSymbol& a, const MapSymbol& b) {
        return std::tie(a.section, a.offset, a.name) < std::tie(b.section, b.offset, b.name);
    });
    return true;
}

void MapFileWriter::Write(std::ostream& output, const std::string& programName, const std::vector<MapSymbol>& symbols) {
    output << " " << programName << "\n\n";
    output << "  Address         Publics by Value              Rva+Base\n\n";
    char prefix[32];
    char address[32];
    for (const MapSymbol& symbol : symbols) {
        std::snprintf(prefix, sizeof prefix, " %04X:%08X       ", symbol.section, symbol.offset);
        std::snprintf(address, sizeof address, " %016" PRIX64 " f\n", symbol.address);
        output << prefix << symbol.name << address;
    }
}

} // namespace Orvel
