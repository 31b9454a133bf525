// Every file the engine opens goes through the path resolver: a cached case-insensitive
// lookup against the plain system call on the exact path (what a case-sensitive program
// would do without any lookup).
#include "platform/PathResolver.h"

#include "bench/support/AlternatingRounds.h"
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Tree {
    std::filesystem::path root;
    std::vector<std::string> enginePaths; // "DATA\\IMAGES\\IMAGE17.PNG" style
    std::vector<std::string> exactPaths;  // the same files as on disk

    Tree() {
        std::string templ = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        root = templ;
        for (int folder = 0; folder < 8; ++folder) {
            const std::string name = "Data/Images" + std::to_string(folder);
            std::filesystem::create_directories(root / name);
            for (int file = 0; file < 64; ++file) {
                const std::string relative = name + "/Image" + std::to_string(file) + ".png";
                std::ofstream(root / relative) << "x";
                exactPaths.push_back((root / relative).string());
                std::string engine =
                    "DATA\\IMAGES" + std::to_string(folder) + "\\IMAGE" + std::to_string(file) + ".PNG";
                enginePaths.push_back(engine);
            }
        }
    }
    ~Tree() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Tree& SharedTree() {
    static Tree tree;
    return tree;
}

using OrvelBench::AlternatingRounds;

// A call of a side looks up every path of the tree once.
AlternatingRounds::Side ResolveCached() {
    Tree& tree = SharedTree();
    auto resolver = std::make_shared<const Orvel::Platform::PathResolver>(tree.root);
    return {"resolve/cached-case-insensitive", [&tree, resolver] {
                for (const std::string& path : tree.enginePaths)
                    benchmark::DoNotOptimize(resolver->Resolve(path));
            }};
}

AlternatingRounds::Side ExactStat() {
    Tree& tree = SharedTree();
    return {"resolve/exact-stat", [&tree] {
                for (const std::string& path : tree.exactPaths) {
                    struct stat st {};
                    benchmark::DoNotOptimize(stat(path.c_str(), &st));
                }
            }};
}

} // namespace

int main(int argc, char** argv) {
    AlternatingRounds rounds(argc, argv);
    rounds.Compare("PathResolve", {ResolveCached(), ExactStat()});
    rounds.PrintRatio("PathResolveVsStat", "resolve/cached-case-insensitive", "resolve/exact-stat");
    return 0;
}
