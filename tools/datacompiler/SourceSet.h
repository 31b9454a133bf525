#pragma once

#include "tools/datacompiler/DescriptionData.h"
#include "tools/datacompiler/TextTableWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Orvel::Data {

// The readable sources of a data set, read from one folder:
//   layouts/<LayoutName>.xml   one layout a file, in name order
//   resources.xml              the resource list of the description data
//   texts/*.txt                the text table's UTF-8 sources, in name order
//   effects/<name>.xml         one effect a file (EffectWriter), written as data/effect/<name>.eff
class SourceSet {
public:
    bool Load(const std::filesystem::path& folder, std::string& error);

    const DescriptionData& Description() const { return mDescription; }
    const TextTableWriter& Texts() const { return mTexts; }
    // Every file the sources were read from.
    const std::vector<std::filesystem::path>& Files() const { return mFiles; }

    // The effect files by name, as written.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& Effects() const { return mEffects; }

    // Writes "data/data.dtm", "data/data.txt" and "data/effect/*.eff" under the game folder.
    bool Write(const std::filesystem::path& root, std::string& error) const;

private:
    DescriptionData mDescription;
    TextTableWriter mTexts;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> mEffects;
    std::vector<std::filesystem::path> mFiles;
};

} // namespace Orvel::Data
