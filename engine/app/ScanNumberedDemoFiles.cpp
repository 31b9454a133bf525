/*
 * Lists one folder, collects the distinct numbers of the files that match the prefix, and returns
 * the highest after optionally removing the lowest. File system errors are taken as error codes,
 * so a folder that cannot be opened counts as having no files.
 */
#include "engine/app/ScanNumberedDemoFiles.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace Orvel {

namespace {

// The number of a file named stem + number + ".dmo", as a "%d.dmo" scan reads it.
std::optional<int> DemoNumber(std::string_view fileName, std::string_view stem) {
    constexpr std::string_view kExtension = ".dmo";
    // The strict size test leaves at least one character between stem and extension: with the stem
    // "demo", "demo.dmo" is rejected before the substring is cut.
    if (fileName.size() <= stem.size() + kExtension.size() || !fileName.starts_with(stem) ||
        !fileName.ends_with(kExtension))
        return std::nullopt;
    const std::string_view digits = fileName.substr(stem.size(), fileName.size() - stem.size() - kExtension.size());
    int number = 0;
    const char* first = digits.data();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
    if (!digits.empty() && digits.front() == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, digits.data() + digits.size(), number);
    // The whole middle part must be consumed, so "12a" is no number; one too large for int is
    // rejected as well.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

} // namespace

int ScanNumberedDemoFiles(std::string_view prefix, int keepCount, bool deleteOldest) {
    namespace fs = std::filesystem;
    const fs::path prefixPath{std::string(prefix)};
    const std::string stem = prefixPath.filename().string();
    const fs::path folder = prefixPath.has_parent_path() ? prefixPath.parent_path() : fs::path(".");

    std::set<int> numbers;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (const auto number = DemoNumber(it->path().filename().string(), stem))
            numbers.insert(*number);
    }
    if (numbers.empty())
        return 0;
    // With keepCount 3 and numbers 4, 5, 6, the test 3 > 2 removes 4, leaving room for 7; with
    // only 5 and 6 nothing is removed.
    if (deleteOldest && static_cast<int>(numbers.size()) > keepCount - 1) {
        fs::remove(folder / (stem + std::to_string(*numbers.begin()) + ".dmo"), error);
    }
    // The set was filled before the removal, so the result is the same even if the only file was
    // just deleted.
    return *numbers.rbegin();
}

} // namespace Orvel
