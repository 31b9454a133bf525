#pragma once

#include "Svg.h"

#include <functional>
#include <string>
#include <vector>

namespace Artmaker {

// One picture of the data set: where the game reads it, what it shows and how it is drawn.
struct Picture {
    // Relative to the data root, "/" separated and in lower case: the game finds files without
    // regard to case, and one spelling keeps "DATA/x" and "data/y" in one folder.
    std::string path;
    std::string what;
    int cols = 1;
    int rows = 1;
    int width = 0; // 0: taken from the SVG document (hand-drawn pictures)
    int height = 0;
    std::string svg;
};

std::string NormalPath(std::string path);

using CelPainter = std::function<void(Svg& svg, int cel)>;

class Catalog {
public:
    void Add(Picture picture);
    // A single picture drawn by one painter call.
    void Add(std::string path, std::string what, int width, int height, const std::function<void(Svg&)>& paint);
    // A strip of equal cels, cols x rows, numbered row by row; each painter call draws one cel
    // with (0, 0) at the cel's top-left corner.
    void AddStrip(std::string path, std::string what, int celWidth, int celHeight, int cols, int rows,
                  const CelPainter& paint);

    const std::vector<Picture>& Pictures() const { return mPictures; }
    const Picture* Find(const std::string& path) const;

private:
    std::vector<Picture> mPictures;
};

// The generators, one per family of pictures.
void AddInterface(Catalog& catalog);
void AddFrontEnd(Catalog& catalog);
void AddCustomers(Catalog& catalog);
void AddStaff(Catalog& catalog);
void AddItems(Catalog& catalog);
void AddCafes(Catalog& catalog);
void AddCafeRooms(Catalog& catalog);
void AddCafeKitchens(Catalog& catalog);
void AddCafeStands(Catalog& catalog);
void AddLevelMarks(Catalog& catalog);
void AddTrophies(Catalog& catalog);
void AddScreens(Catalog& catalog);
void AddDecorations(Catalog& catalog);
void AddMinigames(Catalog& catalog);
void AddStepGames(Catalog& catalog);
void AddKitchenGames(Catalog& catalog);
void AddMinigameTreats(Catalog& catalog);

// Every generated picture.
Catalog BuildCatalog();

} // namespace Artmaker
