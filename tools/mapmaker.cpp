// Makes the map file of a program from its own symbol table, for its crash reports:
//
//   mapmaker program program.map

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/debug/MapFileWriter.h"
#include "tools/common/ToolHelp.h"

namespace {

// Copies a program's symbols into a map file in one pass: they are read into a list, which is then
// written out under the program's bare file name, and a failure on either side ends with a message
// and status 1.
constexpr std::string_view kHelp =
    "mapmaker: writes the map file of a program from its own symbol table, which its crash\n"
    "reports use to name the functions of the addresses they hold.\n"
    "\n"
    "usage: mapmaker PROGRAM OUTPUT.map\n"
    "\n"
    "  PROGRAM     the program whose symbols are read\n"
    "  OUTPUT.map  the map file to write\n"
    "  --help      this text\n";

} // namespace

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    if (argc != 3 || std::string_view(argv[1]).starts_with("-"))
        return Orvel::Tools::UsageError(kHelp);
    std::vector<Orvel::MapSymbol> symbols;
    std::string error;
    if (!Orvel::MapFileWriter::ReadProgramSymbols(argv[1], symbols, error)) {
        std::fprintf(stderr, "mapmaker: %s\n", error.c_str());
        return 1;
    }
    // Opened only once the symbols are read, because opening empties the file: a failed read
    // leaves an older map as it was.
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    Orvel::MapFileWriter::Write(output, std::filesystem::path(argv[1]).filename().string(), symbols);
    // Closing flushes the buffer, so the check below also sees a write that fails late.
    output.close();
    if (!output) {
        std::fprintf(stderr, "mapmaker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
