#pragma once

#include "Catalog.h"

#include <filesystem>
#include <map>
#include <string>

namespace Artmaker {

// The pictures drawn by hand: every "*.svg" under a folder becomes the picture at the same
// relative path without the ".svg" ("data/images/menu/stripe.tga.svg" -> "data/images/menu/stripe.tga").
void AddHandDrawn(Catalog& catalog, const std::filesystem::path& folder);

// What was rendered last time: path -> hash of its SVG source.
using RenderState = std::map<std::string, std::uint64_t>;
RenderState ReadState(const std::filesystem::path& file);
bool WriteState(const std::filesystem::path& file, const RenderState& state);
std::uint64_t HashPicture(const Picture& picture);

struct BuildResult {
    int rendered = 0;
    int kept = 0;
    int removed = 0;
    int failed = 0;
};

// Renders into root every picture whose source changed since the state or whose file is
// gone, removes the files of pictures no longer drawn, and updates the state.
BuildResult RenderChanged(const Catalog& catalog, const std::filesystem::path& root, RenderState& state, int jobs);

// Draws every picture of the catalog, read back from root with the game's image loader, on one
// sheet with its path.
bool WriteContactSheet(const Catalog& catalog, const std::filesystem::path& root, const std::string& file);

} // namespace Artmaker
