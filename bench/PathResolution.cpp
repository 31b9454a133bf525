// Every file the engine opens goes through the path resolver: a cached case-insensitive
// lookup against the plain system call on the exact path (what a case-sensitive program
// would do without any lookup).
#include "platform/PathResolver.h"

#include "bench/support/RatioReporter.h"
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

void BM_Resolve_CachedCaseInsensitive(benchmark::State& state) {
    Tree& tree = SharedTree();
    const Orvel::Platform::PathResolver resolver(tree.root);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(resolver.Resolve(tree.enginePaths[i]));
        i = (i + 1) % tree.enginePaths.size();
    }
}
BENCHMARK(BM_Resolve_CachedCaseInsensitive);

void BM_Resolve_ExactStat(benchmark::State& state) {
    Tree& tree = SharedTree();
    std::size_t i = 0;
    for (auto _ : state) {
        struct stat st {};
        benchmark::DoNotOptimize(stat(tree.exactPaths[i].c_str(), &st));
        i = (i + 1) % tree.exactPaths.size();
    }
}
BENCHMARK(BM_Resolve_ExactStat);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvelBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("PathResolveVsStat", "BM_Resolve_CachedCaseInsensitive", "BM_Resolve_ExactStat");
    benchmark::Shutdown();
    return 0;
}
