// Makes the map file of a program from its own symbol table, for its crash reports:
//
//   mapmaker program program.map

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/debug/MapFileWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mapmaker program output.map\n");
        return 2;
    }
    std::vector<Orvel::MapSymbol> symbols;
    std::string error;
    if (!Orvel::MapFileWriter::ReadProgramSymbols(argv[1], symbols, error)) {
        std::fprintf(stderr, "mapmaker: %s\n", error.c_str());
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    Orvel::MapFileWriter::Write(output, std::filesystem::path(argv[1]).filename().string(), symbols);
    output.close();
    if (!output) {
        std::fprintf(stderr, "mapmaker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
