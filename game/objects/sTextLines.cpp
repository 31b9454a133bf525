/*
 * Turns the bytes of a text file into cleaned lines and splits a line into key and value.
 * LoadLines resets the list and cursor, then hands the file's bytes to SplitLines, which builds
 * each line in one reused buffer.
 */
#include "game/objects/sTextLines.h"

#include "game/objects/FileHelpers.h"

namespace {

void AppendTrimmed(std::vector<std::string>& lines, std::string& line) {
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    if (!line.empty())
        lines.push_back(line);
    line.clear();
}

} // namespace

bool LoadLines(std::string_view path, sTextLines& lines, void* user) {
    // Cleared before loading, so a failed load leaves an empty list, while user keeps its former
    // value.
    lines.lines.clear();
    lines.cursor = 0;
    Orvel::FileData file;
    file.path = std::string(path);
    if (!Orvel::LoadFileData(file))
        return false;
    lines.lines = SplitLines(file.data);
    lines.user = user;
    return true;
}

std::vector<std::string> SplitLines(std::span<const std::uint8_t> data) {
    std::vector<std::string> lines;
    std::string line;
    bool started = false;
    for (const std::uint8_t byte : data) {
        const char c = static_cast<char>(byte);
        if (c == '\n') {
            AppendTrimmed(lines, line);
            started = false;
        } else if (!started) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\0') {
                started = true;
                line.push_back(c);
            }
        } else if (c != '\r' && c != '\0') {
            line.push_back(c);
        }
    }
    // The last line may lack a newline; after a final newline the buffer is empty and nothing is
    // added.
    AppendTrimmed(lines, line);
    return lines;
}

std::string SplitKeyValue(std::string_view line, char separator, std::string& value) {
    // For "a:b=c", ':' gives key "a" and value "b=c", but '=' gives no key because ':' comes
    // first.
    const std::size_t at = line.find_first_of("(:=");
    if (at == std::string_view::npos || line[at] != separator)
        return {};
    value = std::string(line.substr(at + 1));
    return std::string(line.substr(0, at));
}
