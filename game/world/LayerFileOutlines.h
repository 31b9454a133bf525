#pragma once

#include "engine/graphics/FloatPoint.h"

#include <array>
#include <string>
#include <vector>

namespace Orvel {

class cTileMap;

// The outline of one place-bound object of a layer file, read as the object reads it: position
// "x" - 700 and "y", outline points "bx0".."by4" relative to it.
struct LayerFileOutline {
    std::string name;
    FloatPoint position;
    std::array<FloatPoint, 5> points;
};

// For tools and checks that look at a level's walk grid without making its objects.
std::vector<LayerFileOutline> ReadPlaceBoundOutlines(const std::string& layerFile);
// The same for the four layer files of a scene's base path, in layer order.
std::vector<LayerFileOutline> ReadSceneOutlines(const std::string& basePath);
// Blocks the cells under every place-bound outline of the scene; returns how many there were.
std::size_t BlockSceneOutlines(cTileMap& grid, const std::string& basePath);

} // namespace Orvel
