// Checks every quoted #include of the source tree against the layering table of the README.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace Orvel::Test {

namespace {

namespace fs = std::filesystem;

// One row of the table: the folders it covers and the folders they may include besides
// themselves. A folder written "x/*" covers x and everything below it.
struct LayerRule {
    // Folders in the same row may also include each other, since Allowed looks through this list
    // too.
    std::vector<std::string> folders;
    // May be empty, which leaves a row with nothing but its own folders.
    std::vector<std::string> allowed;
};

std::vector<std::string> BacktickedNames(const std::string& cell) {
    std::vector<std::string> names;
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(cell.substr(open + 1, close - open - 1));
        // Steps past the closing backtick, which would otherwise be taken for the next opening
        // one.
        open = close + 1;
    }
    return names;
}

// The quoted name of an #include line, or "" for any other line and for <...> includes.
std::string QuotedInclude(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return "";
    // Blanks may stand before and after the '#', so an indented or spaced directive is found as
    // well.
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return "";
    const std::size_t open = line.find_first_not_of(" \t", at + 7);
    if (open == std::string::npos || line[open] != '"')
        return "";
    const std::size_t close = line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// Reads the rows between the "<!-- layering -->" markers: | `folders` | `allowed` |.
std::vector<LayerRule> ReadLayerTable(const fs::path& readme) {
    std::ifstream in(readme);
    std::vector<LayerRule> rules;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<!-- layering -->") != std::string::npos) {
            // The same marker opens and closes the table, so each one flips the state.
            inside = !inside;
            continue;
        }
        // Rows count when their first cell starts with a backtick, which drops the heading and the
        // dashes under it.
        if (!inside || line.rfind("| `", 0) != 0)
            continue;
        // Starts at 1 to pass the row's leading bar. The next bar divides the folders from what
        // they may include.
        const std::size_t split = line.find('|', 1);
        if (split == std::string::npos)
            continue;
        rules.push_back({BacktickedNames(line.substr(1, split - 1)), BacktickedNames(line.substr(split + 1))});
    }
    return rules;
}

bool Covers(const std::string& folder, const std::string& path) {
    if (folder.size() > 2 && folder.ends_with("/*")) {
        const std::string base = folder.substr(0, folder.size() - 2);
        return path.rfind(base + "/", 0) == 0;
    }
    return path.rfind(folder + "/", 0) == 0 && path.find('/', folder.size() + 1) == std::string::npos;
}

// The most specific table folder holding the file, or "" when the table does not cover it.
std::string FolderOf(const std::vector<LayerRule>& rules, const std::string& path, const LayerRule** rule) {
    std::string best;
    for (const LayerRule& r : rules) {
        for (const std::string& folder : r.folders) {
            if (Covers(folder, path) && folder.size() > best.size()) {
                best = folder;
                // The pointer leads into the caller's vector and holds as long as that is neither
                // changed nor destroyed. Without a match it is left as it was.
                if (rule != nullptr)
                    *rule = &r;
            }
        }
    }
    return best;
}

// Decides whether a file under the given rule may include the target. The target's own folder is
// looked up first, then searched for in both lists of the rule.
bool Allowed(const std::vector<LayerRule>& rules, const LayerRule& rule, const std::string& target) {
    const std::string folder = FolderOf(rules, target, nullptr);
    if (folder.empty())
        return true; // outside the table: system or generated headers
    const auto inRow = [&](const std::vector<std::string>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const std::string& f) { return f == folder || Covers(f, target); });
    };
    return inRow(rule.folders) || inRow(rule.allowed);
}

// "file:line: includes target" for every include the table forbids.
std::vector<std::string> FindViolations(const fs::path& root, const std::vector<LayerRule>& rules) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        // Table names are relative and use forward slashes, so the path is brought into that form
        // on any platform.
        const std::string path = fs::relative(entry.path(), root).generic_string();
        const LayerRule* rule = nullptr;
        // Files outside the table are not checked. Past this point rule is set, because FolderOf
        // fills it whenever it returns a name.
        if (FolderOf(rules, path, &rule).empty())
            continue;
        std::ifstream in(entry.path());
        int line = 0;
        for (std::string text; std::getline(in, text);) {
            // Counted before the line is looked at, so numbers start at 1 and blank lines are
            // included.
            ++line;
            const std::string target = QuotedInclude(text);
            if (!target.empty() && !Allowed(rules, *rule, target))
                found.push_back(path + ":" + std::to_string(line) + ": includes " + target);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Puts each violation on its own line for the failure message.
std::string Join(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& l : lines)
        out << l << '\n';
    return out.str();
}

} // namespace

TEST(LayeringTest, SourceTreeFollowsTheReadmeTable) {
    const fs::path root = ORVEL_SOURCE_DIR;
    const std::vector<LayerRule> rules = ReadLayerTable(root / "README.md");
    // With no rules no file would be covered, and the check would pass without having looked at
    // anything.
    ASSERT_FALSE(rules.empty()) << "no layering table in README.md";
    const std::vector<std::string> violations = FindViolations(root, rules);
    EXPECT_TRUE(violations.empty()) << Join(violations);
}

TEST(LayeringTest, ReportsAnIncludeAgainstTheTableWithFileAndLine) {
    TempFolder tree;
    // Three rows, from the bottom up: platform may include nothing outside itself, common may use
    // platform, and graphics may use both.
    tree.Write("README.md", "<!-- layering -->\n"
                            "| folder | may include |\n"
                            "|---|---|\n"
                            "| `platform/*` | |\n"
                            "| `engine/common` | `platform/*` |\n"
                            "| `engine/graphics` | `platform/*`, `engine/common` |\n"
                            "<!-- layering -->\n");
    tree.Write("platform/sdl/Window.cpp", "#include \"platform/Window.h\"\n");
    tree.Write("engine/common/Buffer.h", "#pragma once\n#include \"platform/sdl/Window.h\"\n#include <vector>\n");
    tree.Write("engine/common/Bad.cpp", "#include \"engine/common/Buffer.h\"\n\n#include \"engine/graphics/Rect.h\"\n");
    tree.Write("engine/graphics/Rect.cpp", "#include \"engine/common/Buffer.h\"\n#include \"platform/Window.h\"\n");
    tree.Write("platform/Clock.cpp", "#include \"engine/common/Buffer.h\"\n");

    const std::vector<LayerRule> rules = ReadLayerTable(tree.Path() / "README.md");
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(FindViolations(tree.Path(), rules),
              (std::vector<std::string>{"engine/common/Bad.cpp:3: includes engine/graphics/Rect.h",
                                        "platform/Clock.cpp:1: includes engine/common/Buffer.h"}));
}

// The game's floors, lowest first, as the README's table orders them: each floor may include the
// ones below it and none above.
TEST(LayeringTest, GameFloorsIncludeOnlyTheFloorsBelow) {
    // Uses the real table on an invented tree, so an edit of the README that lets a lower floor
    // reach a higher one fails here.
    const std::vector<LayerRule> rules = ReadLayerTable(fs::path(ORVEL_SOURCE_DIR) / "README.md");
    const std::vector<std::string> floors = {"objects", "services", "world", "level", "minigames", "app", "drivers"};
    TempFolder tree;
    std::vector<std::string> expected;
    // Writes one file for each ordered pair of different floors, 7 times 6 or 42 files. The 21
    // that look upwards are the ones expected as violations.
    for (std::size_t lower = 0; lower < floors.size(); ++lower) {
        for (std::size_t upper = 0; upper < floors.size(); ++upper) {
            if (upper == lower)
                continue;
            const std::string file = "game/" + floors[lower] + "/Uses" + floors[upper] + ".cpp";
            const std::string target = "game/" + floors[upper] + "/Part.h";
            tree.Write(file, "#include \"engine/common/Buffer.h\"\n#include \"" + target + "\"\n");
            if (upper > lower)
                expected.push_back(file + ":2: includes " + target);
        }
    }
    // Lies directly in game and not on a floor. It includes from the highest and the lowest floor,
    // and neither is expected as a violation.
    tree.Write("game/main.cpp", "#include \"game/drivers/Part.h\"\n#include \"game/objects/Part.h\"\n");
    // The engine lies below the whole game, so even the lowest floor is closed to it.
    tree.Write("engine/common/UsesGame.cpp", "#include \"game/objects/Part.h\"\n");
    expected.push_back("engine/common/UsesGame.cpp:1: includes game/objects/Part.h");
    // FindViolations returns its list sorted, so the expected one needs the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FindViolations(tree.Path(), rules), expected);
}

} // namespace Orvel::Test
