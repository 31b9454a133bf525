#pragma once

// What the sample data's layouts and the build's pictures measure, for tests that hold a screen's
// parts against each other.

#include "engine/graphics/Rect.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace Orvel::Test {

// A layout object's "rect" in the sample layout's source; empty when the layout has no such object.
inline Rect SampleLayoutRect(const std::string& layout, const std::string& object) {
    std::ifstream file(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata/layouts" / (layout + ".xml"));
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    std::smatch match;
    const std::regex rect("name=\"" + object + "\"[^>]*rect=\"(-?\\d+) (-?\\d+) (\\d+) (\\d+)\"");
    if (!std::regex_search(source, match, rect))
        return {};
    return {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
}

// A TGA picture's size as the build made it (its header), under the build's data root; 0 x 0
// when it cannot be read.
inline std::pair<std::int32_t, std::int32_t> BuiltPictureSize(const std::string& path) {
    std::ifstream tga(std::filesystem::path(ORVEL_BUILD_DATA_ROOT) / path, std::ios::binary);
    std::array<unsigned char, 18> header{};
    if (!tga.read(reinterpret_cast<char*>(header.data()), header.size()))
        return {0, 0};
    return {header[12] | (header[13] << 8), header[14] | (header[15] << 8)};
}

} // namespace Orvel::Test
