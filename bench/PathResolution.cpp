// Every file the engine opens goes through the path resolver: a cached case-insensitive
// lookup against the plain system call on the exact path (what a case-sensitive program
// would do without any lookup); and a lookup of missing files below folders in every spelling.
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

// Every spelling of "data" holding every spelling of "menu", all empty but one: what a user who
// can write the program's folder may leave there. The game then looks up files that are not
// there (another extension, an optional picture).
struct SiblingTree {
    std::filesystem::path root;
    std::vector<std::string> missingEngine; // "data\\menu\\missing7.png"
    std::vector<std::string> missingExact;  // the same under the real folder

    static std::vector<std::string> Spellings(const std::string& word) {
        std::vector<std::string> out;
        for (std::uint32_t mask = 0; mask < (1u << word.size()); ++mask) {
            std::string spelled = word;
            for (std::size_t i = 0; i < word.size(); ++i) {
                if ((mask & (1u << i)) != 0)
                    spelled[i] = static_cast<char>(spelled[i] - 'a' + 'A');
            }
            out.push_back(spelled);
        }
        return out;
    }

    SiblingTree() {
        std::string templ = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        root = templ;
        for (const std::string& data : Spellings("data")) {
            for (const std::string& menu : Spellings("menu"))
                std::filesystem::create_directories(root / data / menu);
        }
        for (int i = 0; i < 16; ++i) {
            missingEngine.push_back("data\\menu\\missing" + std::to_string(i) + ".png");
            missingExact.push_back((root / "data/menu" / ("missing" + std::to_string(i) + ".png")).string());
        }
    }
    ~SiblingTree() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

SiblingTree& SharedSiblingTree() {
    static SiblingTree tree;
    return tree;
}

using OrvelBench::AlternatingRounds;

// A call looks up every missing file once, below 16 x 16 case-sibling folders.
AlternatingRounds::Side ResolveMissBelowSiblings() {
    SiblingTree& tree = SharedSiblingTree();
    auto resolver = std::make_shared<const Orvel::Platform::PathResolver>(tree.root);
    return {"resolve/miss-below-case-siblings", [&tree, resolver] {
                for (const std::string& path : tree.missingEngine)
                    benchmark::DoNotOptimize(resolver->Resolve(path));
            }};
}

AlternatingRounds::Side ExactStatMiss() {
    SiblingTree& tree = SharedSiblingTree();
    return {"resolve/exact-stat-miss", [&tree] {
                for (const std::string& path : tree.missingExact) {
                    struct stat st {};
                    benchmark::DoNotOptimize(stat(path.c_str(), &st));
                }
            }};
}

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
    rounds.Compare("PathResolveMiss", {ResolveMissBelowSiblings(), ExactStatMiss()});
    rounds.PrintRatio("PathMissBelowSiblingsVsStat", "resolve/miss-below-case-siblings", "resolve/exact-stat-miss");
    return 0;
}
