/*
 * Collects the drawn pictures into one ordered list and looks them up by path. The two painting
 * calls run their painter on a fresh Svg and pass the finished document to Add(Picture), where the
 * path is normalised and a duplicate is refused. BuildCatalog sends one catalog through the
 * generators in turn, so the list order follows these calls.
 */
#include "Catalog.h"

#include <cctype>
#include <stdexcept>

namespace Artmaker {

std::string NormalPath(std::string path) {
    for (char& c : path) {
        // A byte above 127 can be a negative char, and tolower is undefined for negative values
        // other than EOF, hence the unsigned cast.
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return path;
}

void Catalog::Add(Picture picture) {
    picture.path = NormalPath(std::move(picture.path));
    // Compared after normalising, so two spellings that differ only in case or slashes count as
    // the same picture.
    if (Find(picture.path) != nullptr)
        throw std::logic_error("picture drawn twice: " + picture.path);
    mPictures.push_back(std::move(picture));
}

void Catalog::Add(std::string path, std::string what, int width, int height, const std::function<void(Svg&)>& paint) {
    Svg svg(width, height);
    paint(svg);
    Add(Picture{std::move(path), std::move(what), 1, 1, width, height, svg.Finish()});
}

void Catalog::AddStrip(std::string path, std::string what, int celWidth, int celHeight, int cols, int rows,
                       const CelPainter& paint) {
    Svg svg(celWidth * cols, celHeight * rows);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // A nested viewport clips each cel, so no cel bleeds into its neighbour.
            svg.Raw("<svg x=\"" + std::to_string(col * celWidth) + "\" y=\"" + std::to_string(row * celHeight) +
                    "\" width=\"" + std::to_string(celWidth) + "\" height=\"" + std::to_string(celHeight) + "\">");
            paint(svg, row * cols + col);
            svg.Raw("</svg>");
        }
    }
    Add(Picture{std::move(path), std::move(what), cols, rows, celWidth * cols, celHeight * rows, svg.Finish()});
}

// Linear search. The pointer reaches into mPictures, so a later Add may leave it dangling when the
// vector grows.
const Picture* Catalog::Find(const std::string& path) const {
    const std::string normal = NormalPath(path);
    for (const Picture& picture : mPictures)
        if (picture.path == normal)
            return &picture;
    return nullptr;
}

Catalog BuildCatalog() {
    Catalog catalog;
    AddInterface(catalog);
    AddFrontEnd(catalog);
    AddCustomers(catalog);
    AddStaff(catalog);
    AddItems(catalog);
    AddCafes(catalog);
    AddCafeRooms(catalog);
    AddCafeKitchens(catalog);
    AddCafeStands(catalog);
    AddLevelMarks(catalog);
    AddTrophies(catalog);
    AddScreens(catalog);
    AddDecorations(catalog);
    AddMinigames(catalog);
    AddStepGames(catalog);
    AddKitchenGames(catalog);
    AddMinigameTreats(catalog);
    return catalog;
}

} // namespace Artmaker
