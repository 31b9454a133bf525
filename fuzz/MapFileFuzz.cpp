#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInputFile.h"
#include "game/objects/IniReader.h"
#include "game/world/cPathFinder.h"
#include "game/world/cTileMap.h"

// A ".map" file sets the walk grid's size: refused or built, the grid must stay searchable and
// blockable at its edges.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Orvel::Fuzz::InputFile file("level.map");
    if (!file.Write(data, size))
        return 0;
    Orvel::IniFileFreeCache();
    const std::filesystem::path previous = std::filesystem::current_path();
    // The game opens its map files by relative name.
    std::filesystem::current_path(std::filesystem::path(file.Path()).parent_path());
    Orvel::cTileMap grid;
    grid.LoadFromMapFile("level.map");
    const float left = grid.GetOriginX();
    const float top = grid.GetOriginY();
    const float right = left + static_cast<float>(grid.GetSizeX());
    const float bottom = top + static_cast<float>(grid.GetSizeY());
    const Orvel::FloatPoint square[4] = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    for (const Orvel::FloatPoint corner : {Orvel::FloatPoint{left, top}, Orvel::FloatPoint{right, bottom},
                                           Orvel::FloatPoint{right, top}, Orvel::FloatPoint{left, bottom}})
        grid.BlockPolygon(corner, square, 1);
    Orvel::cPathFinder finder;
    finder.Init(&grid, 1500);
    finder.FindPath({left + 1.0f, top + 1.0f}, {right - 1.0f, bottom - 1.0f});
    Orvel::IniFileFreeCache();
    std::filesystem::current_path(previous);
    return 0;
}
