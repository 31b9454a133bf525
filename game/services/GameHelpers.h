#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/FloatQuad.h"
#include "game/services/GameDrawModes.h"
#include "game/services/SpriteFlip.h"

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class Graphics;
class Image;
class MemoryImage;

// The Graphics of the screen being drawn, null outside a draw: each game screen points it at
// its graphics for the length of its draw (GameGraphicsScope); the sprite drawing below draws
// through it.
extern Graphics* gGameGraphics;

// INI values with a missing file, section or key (or a value too long) read as "", 0, 0.0.
std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key);
std::int32_t ReadIniInt(std::string_view file, std::string_view section, std::string_view key);
float ReadIniFloat(std::string_view file, std::string_view section, std::string_view key);
// The section names, each followed by a NUL, then a NUL; 0 when the file cannot be read or
// the names do not fit.
std::int32_t ListIniSections(std::string_view file, std::span<char> buffer);
// The names of such a list, in order.
std::vector<std::string> SectionNames(std::span<const char> buffer);

bool FileExists(std::string_view path);
// The file's bytes; nothing when it cannot be opened or is larger than maxBytes (an empty file
// gives an empty vector).
std::vector<std::uint8_t> ReadWholeFile(std::string_view path, std::int32_t maxBytes = INT32_MAX);

void DeleteImage(std::unique_ptr<MemoryImage> image);
// Sets the image's cel rows (the frames of a vertical strip); nothing for null.
Image* SetImageRowCount(Image* image, std::int32_t rows);
// Loads the image file (path with or without extension); a missing one shows
// "image\n<path>\nnot found!" titled "Error" and gives null.
std::unique_ptr<MemoryImage> LoadImageOrWarn(std::string_view path);
// The same without the message box.
std::unique_ptr<MemoryImage> LoadImageQuietly(std::string_view path);
// The box LoadImageOrWarn shows for a picture that did not load ("not found" or "damaged");
// when a file named it, a last line names that file ("named in <namedBy>").
void WarnImageNotLoaded(std::string_view path, std::string_view namedBy);

// Corner colours of a sprite quad, top-left first, clockwise.
using QuadColors = std::array<Color, 4>;
// Cel row `row` of a vertical strip on the quad through gGameGraphics, with the four corner
// colours alone tinting it.
// Whether sprites drawn at this scene scale reach the screen from the image cache's copies at
// that scale (at 1:1 they are drawn from their pictures themselves).
bool DrawsFromScaledCopies(float sceneScale);
void DrawSpriteFrame(Image* image, const FloatQuad& quad, const QuadColors& colors, SpriteFlip flip,
                     std::int32_t drawMode, std::int32_t row);
// The source rectangle (x0, y0)-(x1, y1) in pixels on the quad.
void DrawSpriteRegion(Image* image, const FloatQuad& quad, const QuadColors& colors, SpriteFlip flip,
                      std::int32_t drawMode, float x0, std::int32_t y0, float x1, float y1);

std::u16string MakeWideString(std::string_view text);

// Separating-axis test of two convex polygons, A offset by `offset` relative to B and moving
// by `velocity` per unit of time. On true, normal points from B to A and time holds the
// contact time (or the overlap depth, not above 0); time limits the search on entry.
bool PolygonsIntersect(std::span<const FloatPoint> a, std::span<const FloatPoint> b, const FloatPoint& offset,
                       const FloatPoint& velocity, FloatPoint& normal, float& time);

} // namespace Orvel
