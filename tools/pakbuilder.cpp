// Packs a data folder into a pak archive: pakbuilder <folder> [archive, default main.pak]
// Names are stored relative to the folder that holds the given one, so "pakbuilder data"
// stores "data/data.xml" as the game asks for it.
#include "engine/files/PakBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <folder> [archive]\n", argv[0]);
        return 2;
    }
    const std::string output = argc == 3 ? argv[2] : "main.pak";
    // "data/" and "data" both name the folder "data".
    const std::filesystem::path folder = std::filesystem::path(argv[1]).lexically_normal();
    const std::string name = (folder.has_filename() ? folder : folder.parent_path()).filename().string();
    Orvel::PakBuilder builder;
    std::string error;
    if (!builder.AddFolder(folder, &error, name.empty() || name == "." || name == ".." ? "" : name + "/")) {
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
