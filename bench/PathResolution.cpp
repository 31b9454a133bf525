// Every file the engine opens goes through the path resolver: a cached case-insensitive
// lookup against the plain system call on the exact path (what a case-sensitive program
// would do without any lookup); a lookup of missing files below folders in every spelling; and
// lookups of files that are there, and of files that are not, behind empty case siblings of
// their folders (a miss there looks at the siblings again at most once a second).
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

// Empty case siblings of the folders on the way, in every spelling, beside real data, and the
// game asking in capitals, so that the dead spellings come first: "DATA" holding the 64 spellings
// of "images" (65 folders), or 16 spellings of "data" x 64 of "images" x 16 of "menu" (17,424).
struct DeadSiblingTree {
    std::filesystem::path root;
    std::vector<std::string> foundEngine;   // "DATA\\IMAGES\\MENU\\picture7.tga", each there
    std::vector<std::string> missingEngine; // "DATA\\IMAGES\\MENU\\missing7.png", none there
    std::vector<std::string> foundExact;    // the found ones as they are on disk
    std::vector<std::string> missingExact;  // the missing ones in the real folder

    DeadSiblingTree(const std::vector<std::vector<std::string>>& dead, const std::string& real,
                    const std::string& asked) {
        std::string templ = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        root = templ;
        std::vector<std::filesystem::path> level{root};
        for (const std::vector<std::string>& spellings : dead) {
            std::vector<std::filesystem::path> next;
            for (const std::filesystem::path& parent : level) {
                for (const std::string& spelling : spellings)
                    next.push_back(parent / spelling);
            }
            level = std::move(next);
        }
        for (const std::filesystem::path& folder : level)
            std::filesystem::create_directories(folder);
        std::filesystem::create_directories(root / real);
        for (int i = 0; i < 16; ++i) {
            const std::string name = "picture" + std::to_string(i) + ".tga";
            std::ofstream(root / real / name) << "x";
            foundExact.push_back((root / real / name).string());
            foundEngine.push_back(asked + "\\" + name);
            missingEngine.push_back(asked + "\\missing" + std::to_string(i) + ".png");
            missingExact.push_back((root / real / ("missing" + std::to_string(i) + ".png")).string());
        }
    }
    ~DeadSiblingTree() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

DeadSiblingTree& SharedDeadSiblings65() {
    static DeadSiblingTree tree({{"DATA"}, SiblingTree::Spellings("images")}, "data/images/map", "DATA\\IMAGES\\MAP");
    return tree;
}

DeadSiblingTree& SharedDeadSiblings17k() {
    static DeadSiblingTree tree(
        {SiblingTree::Spellings("data"), SiblingTree::Spellings("images"), SiblingTree::Spellings("menu")},
        "data/images/menu", "DATA\\IMAGES\\MENU");
    return tree;
}

using OrvelBench::AlternatingRounds;

// A call looks up each of the tree's files (or each missing one) once, through a resolver that
// has seen the tree before: the siblings are searched once, not once a lookup.
AlternatingRounds::Side ResolveBehindDeadSiblings(DeadSiblingTree& tree, const char* name, bool found) {
    auto resolver = std::make_shared<const Orvel::Platform::PathResolver>(tree.root);
    const std::vector<std::string>& paths = found ? tree.foundEngine : tree.missingEngine;
    return {name, [&paths, resolver] {
                for (const std::string& path : paths)
                    benchmark::DoNotOptimize(resolver->Resolve(path));
            }};
}

AlternatingRounds::Side ExactStatOf(const std::vector<std::string>& exact, const char* name) {
    return {name, [&exact] {
                for (const std::string& path : exact) {
                    struct stat st {};
                    benchmark::DoNotOptimize(stat(path.c_str(), &st));
                }
            }};
}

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
    // Making the larger tree takes seconds: only when its cases run.
    if (rounds.Wanted("PathFoundBehindDeadSiblings65")) {
        DeadSiblingTree& tree = SharedDeadSiblings65();
        rounds.Compare("PathFoundBehindDeadSiblings65",
                       {ResolveBehindDeadSiblings(tree, "resolve/found-behind-65-siblings", true),
                        ExactStatOf(tree.foundExact, "resolve/exact-stat-65")});
        rounds.PrintRatio("PathFoundBehindDeadSiblings65VsStat", "resolve/found-behind-65-siblings",
                          "resolve/exact-stat-65");
    }
    if (rounds.Wanted("PathBehindDeadSiblings17k")) {
        DeadSiblingTree& tree = SharedDeadSiblings17k();
        rounds.Compare("PathBehindDeadSiblings17k",
                       {ResolveBehindDeadSiblings(tree, "resolve/found-behind-17k-siblings", true),
                        ResolveBehindDeadSiblings(tree, "resolve/miss-behind-17k-siblings", false),
                        ExactStatOf(tree.foundExact, "resolve/exact-stat-17k"),
                        ExactStatOf(tree.missingExact, "resolve/exact-stat-miss-17k")});
        rounds.PrintRatio("PathFoundBehindDeadSiblings17kVsStat", "resolve/found-behind-17k-siblings",
                          "resolve/exact-stat-17k");
        rounds.PrintRatio("PathMissBehindDeadSiblings17kVsStat", "resolve/miss-behind-17k-siblings",
                          "resolve/exact-stat-miss-17k");
    }
    return 0;
}
