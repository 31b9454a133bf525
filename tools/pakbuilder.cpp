// Packs a data folder into a pak archive: pakbuilder <folder> [archive, default main.pak]
#include "engine/files/PakBuilder.h"

#include "tools/ToolHelp.h"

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
    "           (\"pakbuilder data\" stores data/sound/click.wav), so the archive put beside\n"
    "           the data folder answers the same names; \".\" stores the names as they are\n"
    "  ARCHIVE  the archive to write (default main.pak)\n"
    "  --help   this text\n";

// The folder's own name, which the program asks for ("data" of "sampledata/data/").
std::string StoredPrefix(const std::filesystem::path& folder) {
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename())
        normal = normal.parent_path();
    const std::string name = normal.filename().string();
    return name == "." || name == ".." ? std::string() : name;
}

} // namespace

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    if (argc < 2 || argc > 3 || std::string_view(argv[1]).starts_with("-"))
        return Orvel::Tools::UsageError(kHelp);
    const std::filesystem::path folder = argv[1];
    const std::string output = argc == 3 ? argv[2] : "main.pak";
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "pakbuilder: %s is not a folder\n", argv[1]);
        return 1;
    }
    Orvel::PakBuilder builder;
    std::string error;
    if (!builder.AddFolder(folder, &error, StoredPrefix(folder))) {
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
