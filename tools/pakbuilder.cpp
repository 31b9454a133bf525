// Packs a data folder into a pak archive: pakbuilder <folder> [archive, default main.pak]
// Names are stored relative to the folder that holds the given one, so "pakbuilder data"
// stores "data/data.xml" as the game asks for it.
#include "engine/files/PakBuilder.h"

#include "tools/common/ToolHelp.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr std::string_view kHelp =
    "pakbuilder: packs a data folder into the pak archive the engine reads before loose files.\n"
    "\n"
    "usage: pakbuilder FOLDER [ARCHIVE]\n"
    "\n"
    "  FOLDER   the folder to pack; its files are stored under the folder's own name\n"
    "           (\"pakbuilder data\" stores data/sound/click.wav, as the program asks for\n"
    "           it), so the archive goes beside the folder\n"
    "  ARCHIVE  the archive to write (default main.pak)\n"
    "  --help   this text\n";

} // namespace

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    if (argc < 2 || argc > 3 || std::string_view(argv[1]).starts_with("-"))
        return Orvel::Tools::UsageError(kHelp);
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
