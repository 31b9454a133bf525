/*
 * Scans INI text for values that end in a picture extension and returns them as a list without
 * repeats. One line scanner serves all three entry points: a text, a single file, and a prototype
 * list whose object files are read first, followed by the INI files those name. The functions
 * share no state. Inside, values travel as views into the scanned text and become owned strings
 * only when they are added to a list, so the text has to outlive the scan.
 */
#include "game/world/PicturePrefetch.h"

#include "game/objects/IniReader.h"
#include "game/services/GameHelpers.h"
#include "game/services/IniSectionList.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Orvel {

namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // The size test has to come first: it keeps text.end() minus the ending's length inside the
    // text.
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          // std::tolower is undefined for negative values other than EOF, and a
                          // byte above 127 is negative where char is signed, hence the casts.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool IsPictureName(std::string_view value) {
    static constexpr std::array<std::string_view, 5> kExtensions{".tga", ".png", ".jpg", ".jpeg", ".gif"};
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [value](std::string_view e) { return EndsWithIgnoringCase(value, e); });
}

// Every value of the text (after the first "=" of a line, blanks skipped), in order.
std::vector<std::string_view> IniValuesOf(std::string_view text) {
    // The views point into the caller's text and are valid only as long as it is.
    std::vector<std::string_view> values;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // Only one character is skipped, so "\r\n" yields an extra empty line after each real one.
        // It has no "=" and is dropped below.
        at = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view value = line.substr(equals + 1);
        // Blanks at the end are kept, so "a.png " does not count as a picture name.
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        if (!value.empty())
            values.push_back(value);
    }
    return values;
}

void AppendOnce(std::vector<std::string>& list, std::string_view value) {
    // The comparison is exact, unlike the extension test: "A.png" and "a.png" are both kept.
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.emplace_back(value);
}

// A file the INI reader would not read is not read here either.
std::string FileText(std::string_view path) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kMaxIniFileBytes);
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::vector<std::string> PicturePathsInIniText(std::string_view text) {
    std::vector<std::string> paths;
    for (const std::string_view value : IniValuesOf(text))
        if (IsPictureName(value))
            AppendOnce(paths, value);
    return paths;
}

std::vector<std::string> PicturePathsOfIniFile(const std::string& file) {
    return PicturePathsInIniText(FileText(file));
}

std::vector<std::string> PicturePathsOfProtoList(const std::string& protoFile) {
    std::vector<std::string> paths;
    const std::optional<std::vector<std::string>> sections = ListIniSectionNames(protoFile);
    if (!sections)
        return paths;
    std::vector<std::string> files;
    for (const std::string& section : *sections) {
        const std::string path = ReadIniString(protoFile, section, "path");
        if (!path.empty())
            AppendOnce(files, path);
    }
    // The object files, then the INI files they name (appended as they are found).
    const std::size_t objectFiles = files.size();
    // The loop goes by index because files grows while it runs, which would invalidate iterators.
    // With 2 object files, an INI file named by the first lands at index 2 and is reached in the
    // same loop.
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The text needs a name of its own here, since the views taken from it below must stay
        // valid until they are copied.
        const std::string text = FileText(files[i]);
        for (const std::string& picture : PicturePathsInIniText(text))
            AppendOnce(paths, picture);
        // Files past the first objectFiles entries give their pictures but add no further files,
        // which limits the search to one level.
        if (i >= objectFiles)
            continue;
        for (const std::string_view value : IniValuesOf(text))
            if (EndsWithIgnoringCase(value, ".ini"))
                AppendOnce(files, value);
    }
    return paths;
}

} // namespace Orvel
