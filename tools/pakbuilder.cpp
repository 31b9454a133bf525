// Packs a data folder into a pak archive: pakbuilder <folder> [archive, default main.pak]
#include "engine/files/PakBuilder.h"

#include "tools/ToolHelp.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr std::string_view kHelp =
    "pakbuilder: packs a data folder into the pak archive the engine reads before loose files.\n"
    "\n"
    "usage: pakbuilder FOLDER [ARCHIVE]\n"
    "\n"
    "  FOLDER   the folder to pack. The program asks for names starting with data/: a\n"
    "           folder named data is stored under its name (\"pakbuilder data\" stores\n"
    "           data/sound/click.wav), any other folder relative to itself (pack the folder\n"
    "           that holds data); the archive goes beside the data folder\n"
    "  ARCHIVE  the archive to write (default main.pak)\n"
    "  --help   this text\n";

// A data folder keeps its own name, which the program's names start with ("data" of
// "sampledata/data/"); the files of any other folder are named relative to it.
std::string StoredPrefix(const std::filesystem::path& folder) {
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename())
        normal = normal.parent_path();
    std::string name = normal.filename().string();
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "data" ? normal.filename().string() : std::string();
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
