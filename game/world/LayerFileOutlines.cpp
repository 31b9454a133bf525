/*
 * Reads object outlines straight from a scene's layer files and can block a walk grid with them.
 * BlockSceneOutlines uses ReadSceneOutlines, which calls ReadPlaceBoundOutlines once for each
 * layer file.
 */
#include "game/world/LayerFileOutlines.h"

#include "game/services/GameHelpers.h"
#include "game/services/IniSectionList.h"
#include "game/world/cTileMap.h"

namespace Orvel {

std::vector<LayerFileOutline> ReadPlaceBoundOutlines(const std::string& layerFile) {
    std::vector<LayerFileOutline> outlines;
    // When no section list comes back, the empty fallback makes the result empty instead of an
    // error.
    for (const std::string& section : ListIniSectionNames(layerFile).value_or(std::vector<std::string>{})) {
        // Hidden objects are left out even when they are place-bound.
        if (ReadIniInt(layerFile, section, "place_bound") == 0 || ReadIniInt(layerFile, section, "hide") != 0)
            continue;
        // A stored x of 950 becomes 250; y is taken as it is. The points stay relative and are not
        // shifted.
        LayerFileOutline outline{
            section, {ReadIniFloat(layerFile, section, "x") - 700.0f, ReadIniFloat(layerFile, section, "y")}, {}};
        for (std::size_t i = 0; i < outline.points.size(); ++i)
            outline.points[i] = {ReadIniFloat(layerFile, section, "bx" + std::to_string(i)),
                                 ReadIniFloat(layerFile, section, "by" + std::to_string(i))};
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

std::vector<LayerFileOutline> ReadSceneOutlines(const std::string& basePath) {
    std::vector<LayerFileOutline> outlines;
    for (const char* extension : {".bk0", ".bk1", ".obj", ".frt"}) {
        // The extension is simply appended, so basePath must come without one.
        std::vector<LayerFileOutline> layer = ReadPlaceBoundOutlines(basePath + extension);
        outlines.insert(outlines.end(), std::make_move_iterator(layer.begin()), std::make_move_iterator(layer.end()));
    }
    return outlines;
}

std::size_t BlockSceneOutlines(cTileMap& grid, const std::string& basePath) {
    const std::vector<LayerFileOutline> outlines = ReadSceneOutlines(basePath);
    for (const LayerFileOutline& outline : outlines)
        grid.BlockPolygon(outline.position, outline.points, 1);
    // Counts outlines, not blocked cells.
    return outlines.size();
}

} // namespace Orvel
