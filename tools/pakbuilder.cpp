// Packs a data folder into a pak archive: pakbuilder <folder> [archive, default main.pak]
#include "engine/files/PakBuilder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <folder> [archive]\n", argv[0]);
        return 2;
    }
    const std::string output = argc == 3 ? argv[2] : "main.pak";
    Orvel::PakBuilder builder;
    std::string error;
    if (!builder.AddFolder(argv[1], &error)) {
        std::fprintf(stderr, "pakbuilder: %s\n", error.c_str());
        return 1;
    }
    if (!builder.Write(output)) {
        std::fprintf(stderr, "pakbuilder: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s: %zu files\n", output.c_str(), builder.EntryCount());
    return 0;
}
