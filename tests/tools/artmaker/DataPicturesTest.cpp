#include "Builder.h"
#include "Catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Artmaker;

const std::filesystem::path kSampleData = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata";

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsPicturePath(const std::string& value) {
    for (const char* extension : {".tga", ".png", ".jpg", ".gif"})
        if (value.size() > 4 && value.ends_with(extension))
            return true;
    return false;
}

struct Reference {
    std::string file;
    std::string path;
};

// Every "name=" or "image=" value naming a picture in the INI-style files of the data folder.
std::vector<Reference> PictureReferences() {
    std::vector<Reference> references;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSampleData / "files")) {
        if (!entry.is_regular_file() || entry.path().extension() == ".xml")
            continue;
        std::ifstream stream(entry.path());
        for (std::string line; std::getline(stream, line);) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = Trim(line.substr(0, equals));
            const std::string value = NormalPath(Trim(line.substr(equals + 1)));
            if ((key == "name" || key == "image") && IsPicturePath(value))
                references.push_back({entry.path().lexically_relative(kSampleData).string(), value});
        }
    }
    return references;
}

// The paths the picture list still asks the art side for.
std::set<std::string> WantedPictures() {
    std::set<std::string> wanted;
    std::ifstream stream(kSampleData / "art" / "NEEDED.md");
    for (std::string line; std::getline(stream, line);) {
        if (!line.starts_with("| data/") || !line.ends_with("| wanted |"))
            continue;
        wanted.insert(Trim(line.substr(1, line.find('|', 1) - 1)));
    }
    return wanted;
}

// The game's loader reads "x.tga", then "x.jpg", whatever extension the data names.
bool Drawn(const Catalog& catalog, const std::string& path) {
    const std::string base = path.substr(0, path.rfind('.'));
    return catalog.Find(path) != nullptr || catalog.Find(base + ".tga") != nullptr ||
           catalog.Find(base + ".jpg") != nullptr;
}

TEST(ArtmakerDataPictures, EveryPictureTheDataNamesIsDrawnOrRequested) {
    Catalog catalog = BuildCatalog();
    AddHandDrawn(catalog, kSampleData / "art");
    const std::set<std::string> wanted = WantedPictures();
    const std::vector<Reference> references = PictureReferences();
    ASSERT_FALSE(references.empty());
    for (const Reference& reference : references) {
        SCOPED_TRACE(reference.file + " names " + reference.path);
        EXPECT_TRUE(Drawn(catalog, reference.path) || wanted.contains(reference.path));
    }
}

TEST(ArtmakerDataPictures, ARequestStaysWantedOnlyUntilItIsDrawn) {
    const Catalog catalog = BuildCatalog();
    for (const std::string& path : WantedPictures()) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Drawn(catalog, path)) << "drawn: mark its row done";
    }
}

} // namespace
