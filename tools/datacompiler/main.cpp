// The data compiler: turns the readable sources of the sample data set into the files the game
// reads, and checks a built data folder.
//
//   datacompiler --source sampledata --root build [--build] [--check]
//
// --build   writes <root>/data/data.dtm (layouts and resource list), <root>/data/data.txt
//           (text table) and <root>/data/effect/*.eff from <source>/layouts/*.xml,
//           <source>/resources.xml, <source>/texts/*.txt and <source>/effects/*.xml
// --check   checks the data folder under <root> against the sources, the resource manifest
//           <root>/data/data.xml and the game's needs listed in <source>/check/*.txt, and reads
//           data.dtm and data.txt as the game reads them; prints one line for each thing missing
//           or damaged and exits 1 when anything is
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"
#include "tools/datacompiler/DataCheck.h"
#include "tools/datacompiler/DescriptionWriter.h"
#include "tools/datacompiler/SourceSet.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr std::string_view kHelp =
    "datacompiler: compiles the sample data's layouts, resource list, texts and effects into the\n"
    "files the game reads, and checks a built data folder.\n"
    "\n"
    "usage: datacompiler --source DIR --root DIR [--build] [--check]\n"
    "\n"
    "  --source DIR  the sample data's sources (sampledata)\n"
    "  --root DIR    the folder that holds the data folder (the game's folder)\n"
    "  --build       writes ROOT/data/data.dtm (layouts and resource list), ROOT/data/data.txt\n"
    "                (text table) and ROOT/data/effect/*.eff from the sources\n"
    "  --check       checks the data folder under ROOT against the sources, the resource list\n"
    "                ROOT/data/data.xml and the game's needs in DIR/check/*.txt; prints one line\n"
    "                for each thing missing or damaged and exits 1 when anything is\n"
    "  --help        this text\n";

int RunCheck(const Orvel::Data::SourceSet& sources, const std::filesystem::path& sourceFolder,
             const std::filesystem::path& root) {
    Orvel::Data::DataCheck check(sources.Description(), sources.Texts().Entries(), root);
    std::vector<std::uint8_t> description;
    std::string error;
    if (!Orvel::Data::DescriptionWriter::Build(sources.Description(), description, error)) {
        std::fprintf(stderr, "datacompiler: %s\n", error.c_str());
        return 1;
    }
    check.CheckBuiltFiles(description, sources.Texts().Build());
    check.CheckManifest("data/data.xml");
    check.CheckResources();
    check.CheckLayouts();
    std::vector<std::filesystem::path> needs;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(sourceFolder / "check", code)) {
        if (entry.path().extension() == ".txt")
            needs.push_back(entry.path());
    }
    std::sort(needs.begin(), needs.end());
    for (const auto& path : needs) {
        constexpr std::size_t kLargestList = std::size_t{16} << 20;
        const std::optional<std::string> text = Orvel::Platform::ReadRegularFile(path, kLargestList);
        if (!text) {
            std::fprintf(stderr, "datacompiler: cannot read %s\n", path.string().c_str());
            return 1;
        }
        check.CheckRequirements(*text, "check/" + path.filename().string());
    }
    check.CheckCrowdedFolders();
    for (const std::string& problem : check.Problems())
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (!check.Problems().empty()) {
        std::fprintf(stderr, "datacompiler: %zu problems in the data under %s\n", check.Problems().size(),
                     root.string().c_str());
        return 1;
    }
    std::printf("datacompiler: the data under %s is complete (%zu layouts, %zu resources, %zu texts)\n",
                root.string().c_str(), sources.Description().layouts.size(), sources.Description().resources.size(),
                sources.Texts().Entries().size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path source;
    std::filesystem::path root;
    bool build = false;
    bool check = false;
    Orvel::Tools::ArgumentReader args(argc, argv);
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    while (args.Next()) {
        std::optional<std::string_view> folder;
        if ((folder = args.Value("--source")))
            source = *folder;
        else if ((folder = args.Value("--root")))
            root = *folder;
        else if (args.Is("--build"))
            build = true;
        else if (args.Is("--check"))
            check = true;
        else
            return Orvel::Tools::UsageError(kHelp);
    }
    if (source.empty() || root.empty() || (!build && !check))
        return Orvel::Tools::UsageError(kHelp);

    Orvel::Data::SourceSet sources;
    std::string error;
    if (!sources.Load(source, error)) {
        std::fprintf(stderr, "datacompiler: %s\n", error.c_str());
        return 1;
    }
    if (build && !sources.Write(root, error)) {
        std::fprintf(stderr, "datacompiler: %s\n", error.c_str());
        return 1;
    }
    return check ? RunCheck(sources, source, root) : 0;
}
