/*
 * Loads a UTF-16LE file of tab-separated lines into a global table and finds texts by key.
 * LoadTextTable reads the file, ParseTextTable decodes it and AcceptLine makes the entries.
 * GetText scans them in file order and returns a copy, so the first of two equal keys wins.
 */
#include "game/objects/TextTable.h"

#include "engine/common/StringHelpers.h"
#include "game/objects/FileHelpers.h"

std::vector<sTextEntry> gTextTable;

namespace {

void AcceptLine(std::u16string& line, std::vector<sTextEntry>& out) {
    const std::size_t tab = line.find(u'\t');
    // A line without a tab is dropped. Only the first tab splits, so later ones stay in the text.
    if (tab != std::u16string::npos)
        out.push_back({Orvel::WideToNarrow(std::u16string_view(line).substr(0, tab)), line.substr(tab + 1)});
    line.clear();
}

} // namespace

bool ParseTextTable(std::span<const std::uint8_t> file, std::vector<sTextEntry>& out) {
    if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xFE)
        return false;
    // An odd byte at the end is ignored.
    const std::size_t units = (file.size() - 2) / 2;
    std::vector<sTextEntry> entries;
    std::u16string line;
    for (std::size_t i = 0; i < units; ++i) {
        const auto c = static_cast<char16_t>(file[2 + 2 * i] | file[3 + 2 * i] << 8);
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            AcceptLine(line, entries);
        } else if (c == u'n' && !line.empty() && line.back() == u'\\') {
            // A backslash followed by n in the file: the stored backslash becomes a line break
            // inside the text, without ending the entry.
            line.back() = u'\n';
        } else {
            line.push_back(c);
        }
    }
    AcceptLine(line, entries);
    out = std::move(entries);
    return true;
}

bool LoadTextTable() {
    gTextTable.clear();
    Orvel::FileData file;
    file.path = "data\\data.txt";
    file.maxSize = kMaxTextTableBytes;
    if (!Orvel::LoadFileData(file))
        return false;
    return ParseTextTable(file.data, gTextTable);
}

std::u16string GetText(std::string_view key) {
    for (const sTextEntry& entry : gTextTable) {
        if (entry.key == key)
            return entry.text;
    }
    return {};
}
