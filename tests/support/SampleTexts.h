#pragma once

#include "game/objects/TextTable.h"
#include "platform/TextConversion.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace Orvel::Test {

// Fills the game's text table from the sample data's readable texts ("key<TAB>text" lines, "#"
// comments, "\n" a line break), as the build compiles them.
inline void ReadSampleTexts() {
    gTextTable.clear();
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata/texts")) {
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) {
            const std::size_t tab = line.find('\t');
            if (line.empty() || line[0] == '#' || tab == std::string::npos)
                continue;
            std::u16string text = Platform::TextConversion::Utf8ToUtf16(line.substr(tab + 1));
            for (std::size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at))
                text.replace(at, 2, u"\n");
            gTextTable.push_back({line.substr(0, tab), std::move(text)});
        }
    }
}

} // namespace Orvel::Test
