/*
 * Gathers helpers for INI and file reading, picture loading, sprite drawing and a polygon contact
 * test. The readers turn failures into empty or zero results, while a picture that fails to load
 * can be reported through WarnImageNotLoaded. Sprites reach gGameGraphics by two paths:
 * DrawSpriteFrame first tries a ready-scaled copy from the image cache and otherwise falls back to
 * two textured triangles, which DrawSpriteRegion uses directly. PolygonsIntersect stands apart and
 * works only on its arguments.
 */
#include "game/services/GameHelpers.h"

#include "engine/common/StringHelpers.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/FileHelpers.h"
#include "game/objects/IniReader.h"
#include "game/objects/ObjectServices.h"
#include "game/services/SceneView.h"
#include "game/services/cImageCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvel {

Graphics* gGameGraphics = nullptr;

namespace {

constexpr std::size_t kIniStringLength = 512;
// Keeps the Direct3D texture of an opaque image in the full format.
constexpr std::uint32_t kFullTextureFormat = 1u << 8;

} // namespace

std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key) {
    std::string value;
    if (IniFileReadString(file, section, key, value, kIniStringLength) != kIniFound)
        return {};
    return value;
}

std::int32_t ReadIniInt(std::string_view file, std::string_view section, std::string_view key) {
    std::int32_t value = 0;
    IniFileReadInt(file, section, key, value);
    return value;
}

float ReadIniFloat(std::string_view file, std::string_view section, std::string_view key) {
    float value = 0.0f;
    IniFileReadFloat(file, section, key, value);
    return value;
}

std::int32_t ListIniSections(std::string_view file, std::span<char> buffer) {
    return IniFileListSections(file, buffer);
}

// Stops at the empty name that ends the list or at the buffer's end, so a list without its last
// NUL is not overrun. For "ab", NUL, "c", NUL, NUL the names start at 0 and 3, and the NUL at 5
// ends the loop.
std::vector<std::string> SectionNames(std::span<const char> buffer) {
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < buffer.size() && buffer[i] != '\0') {
        std::size_t end = i;
        while (end < buffer.size() && buffer[end] != '\0')
            ++end;
        names.emplace_back(buffer.data() + i, end - i);
        i = end + 1;
    }
    return names;
}

// Tests by opening the file, so one that is there but cannot be opened counts as missing.
bool FileExists(std::string_view path) {
    return OpenFileMode(path, 1) != nullptr;
}

std::vector<std::uint8_t> ReadWholeFile(std::string_view path, std::int32_t maxBytes) {
    const FileHandle file = OpenFileMode(path, 1);
    if (!file)
        return {};
    const std::int32_t length = GetFileLength(file.get());
    if (length > maxBytes)
        return {};
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
    // Trims the vector to the count the read returned, so a short read leaves no zero bytes at the
    // end.
    data.resize(ReadFileToEnd(file.get(), data));
    return data;
}

void DeleteImage(std::unique_ptr<MemoryImage> image) {
    image.reset();
}

Image* SetImageRowCount(Image* image, std::int32_t rows) {
    if (image != nullptr)
        image->mCelRows = rows > 0 ? rows : 1;
    return image;
}

namespace {

std::string WithoutImageExtension(std::string_view path) {
    std::string withoutExtension(path);
    const std::size_t dot = withoutExtension.find_last_of('.');
    const std::size_t slash = withoutExtension.find_last_of("/\\");
    // A dot counts as an extension only after the last slash: "a.b/pic" stays whole, while
    // "a.b/pic.png" becomes "a.b/pic".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        withoutExtension.erase(dot);
    return withoutExtension;
}

} // namespace

std::unique_ptr<MemoryImage> LoadImageQuietly(std::string_view path) {
    std::unique_ptr<MemoryImage> image = LoadObjectImage(WithoutImageExtension(path));
    if (!image)
        return nullptr;
    image->mTextureFlags |= kFullTextureFormat;
    // A fresh picture is a single cel until SetImageRowCount divides it.
    image->mCelRows = 1;
    image->ConvertToPalette();
    return image;
}

void WarnImageNotLoaded(std::string_view path, std::string_view namedBy) {
    // When the crowded-folder report applies, it replaces the general message box.
    if (ReportCrowdedFolder(WithoutImageExtension(path)))
        return;
    std::string text = "image\n" + std::string(path) + "\n" + WhyImageDidNotLoad(WithoutImageExtension(path)) + "!";
    if (!namedBy.empty())
        text += "\nnamed in " + std::string(namedBy);
    ShowObjectMessage(text, "Error");
}

std::unique_ptr<MemoryImage> LoadImageOrWarn(std::string_view path) {
    std::unique_ptr<MemoryImage> image = LoadImageQuietly(path);
    if (!image)
        WarnImageNotLoaded(path, {});
    return image;
}

namespace {

void DrawSpriteUV(Image* image, const FloatQuad& quad, const QuadColors& colors, SpriteFlip flip, std::int32_t drawMode,
                  float left, float top, float right, float bottom) {
    if (image == nullptr || gGameGraphics == nullptr)
        return;
    // Flips swap the texture coordinates, not the corners, so the quad's shape and its corner
    // colours stay where they are.
    if (flip.x)
        std::swap(left, right);
    if (flip.y)
        std::swap(top, bottom);
    gGameGraphics->SetColorizeImages(false);
    gGameGraphics->SetDrawMode(drawMode);
    const std::array<std::array<float, 2>, 4> uv{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
    std::array<RasterVertex, 4> corner{};
    for (std::size_t i = 0; i < 4; ++i)
        corner[i] = {quad.corners[i].x, quad.corners[i].y, uv[i][0], uv[i][1], colors[i].ToInt()};
    // The quad is split along the diagonal from corner 0 to corner 2, which both triangles share.
    const std::array<RasterVertex, 6> triangles{corner[0], corner[1], corner[2], corner[2], corner[3], corner[0]};
    gGameGraphics->DrawTrianglesTex(image, triangles.data(), 2);
}

// A cel drawn upright at exactly the scene's scale, in one colour, goes to the screen 1:1 from
// the picture's copy made at that scale, its corner rounded to a whole pixel (half a pixel at
// most, which the eye does not tell at the scene's scale). Everything else stays filtered:
// sprites turned, zoomed beyond the scene's scale or flipped upside down, colour gradients,
// partial cels, and pictures the image cache does not hold.
bool DrawSpriteFrameScaledCopy(Image* image, const FloatQuad& quad, const QuadColors& colors, SpriteFlip flip,
                               std::int32_t drawMode, std::int32_t row) {
    const float scale = gSceneView.scale;
    if (gImageCache == nullptr || gGameGraphics == nullptr || flip.y || !DrawsFromScaledCopies(scale))
        return false;
    const auto& c = quad.corners;
    // The comparisons are exact: even a slight turn or skew sends the sprite to the filtered path.
    if (c[0].y != c[1].y || c[2].y != c[3].y || c[0].x != c[3].x || c[1].x != c[2].x)
        return false;
    // The sizes are signed, so a quad with mirrored corners comes out negative and fails the size
    // check below.
    const float width = c[1].x - c[0].x;
    const float height = c[3].y - c[0].y;
    constexpr float kSizeSlack = 0.01f;
    // At scale 1.5 a cel 40 pixels wide must be 60 wide on the quad, give or take 0.01.
    if (std::abs(width - static_cast<float>(image->GetWidth()) * scale) > kSizeSlack ||
        std::abs(height - static_cast<float>(image->GetCelHeight()) * scale) > kSizeSlack)
        return false;
    if (!std::all_of(colors.begin(), colors.end(), [&colors](const Color& colour) { return colour == colors[0]; }))
        return false;
    const cScaledCopy* copy = gImageCache->GetScaledCopy(image, scale);
    if (copy == nullptr || row < 0 || row >= copy->rows)
        return false;
    Graphics& g = *gGameGraphics;
    const Color colourBefore = g.GetColor();
    const bool white = colors[0] == Color(255, 255, 255, 255);
    g.SetColorizeImages(!white);
    g.SetColor(colors[0]);
    g.SetDrawMode(drawMode);
    const Rect cel(0, row * copy->celHeight, copy->image->GetWidth(), copy->celHeight);
    g.DrawImageMirrorRegion(copy->image.get(), static_cast<std::int32_t>(std::floor(c[0].x + 0.5f)),
                            static_cast<std::int32_t>(std::floor(c[0].y + 0.5f)), cel, flip.x);
    // Restores the caller's colour and leaves colourizing off, as DrawSpriteUV does too.
    g.SetColorizeImages(false);
    g.SetColor(colourBefore);
    return true;
}

} // namespace

bool DrawsFromScaledCopies(float sceneScale) {
    // A scale of 1.0005 lies within 0.001 of 1 and counts as 1:1; zero or a negative scale also
    // gives false.
    return sceneScale > 0.0f && std::abs(sceneScale - 1.0f) >= 1.0e-3f;
}

void DrawSpriteFrame(Image* image, const FloatQuad& quad, const QuadColors& colors, SpriteFlip flip,
                     std::int32_t drawMode, std::int32_t row) {
    if (image == nullptr || image->GetHeight() <= 0)
        return;
    if (DrawSpriteFrameScaledCopy(image, quad, colors, flip, drawMode, row))
        return;
    const float height = static_cast<float>(image->GetHeight());
    const float celHeight = static_cast<float>(image->GetCelHeight());
    // With an image height of 256 and a cel height of 64, row 2 spans 0.5 to 0.75 of the texture.
    const float top = static_cast<float>(row) * celHeight / height;
    DrawSpriteUV(image, quad, colors, flip, drawMode, 0.0f, top, 1.0f, top + celHeight / height);
}

void DrawSpriteRegion(Image* image, const FloatQuad& quad, const QuadColors& colors, SpriteFlip flip,
                      std::int32_t drawMode, float x0, std::int32_t y0, float x1, float y1) {
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    DrawSpriteUV(image, quad, colors, flip, drawMode, x0 / width, static_cast<float>(y0) / height, x1 / width,
                 y1 / height);
}

std::u16string MakeWideString(std::string_view text) {
    return WidenBytes(text);
}

namespace {

float Dot(const FloatPoint& a, const FloatPoint& b) {
    return a.x * b.x + a.y * b.y;
}

struct Interval {
    float min = 0.0f;
    float max = 0.0f;
};

Interval Project(std::span<const FloatPoint> points, const FloatPoint& axis) {
    // The range is seeded from the first point, so points must not be empty; PolygonsIntersect
    // ensures at least two.
    Interval range{Dot(points[0], axis), Dot(points[0], axis)};
    for (const FloatPoint& p : points.subspan(1)) {
        const float d = Dot(p, axis);
        range.min = std::min(range.min, d);
        range.max = std::max(range.max, d);
    }
    return range;
}

// The axis value: an overlap depth (<= 0) or a contact time; false when the axis separates.
bool TestAxis(std::span<const FloatPoint> a, std::span<const FloatPoint> b, const FloatPoint& axis,
              const FloatPoint& offset, const FloatPoint& velocity, float limit, float& value) {
    Interval ra = Project(a, axis);
    const Interval rb = Project(b, axis);
    const float shift = Dot(offset, axis);
    ra.min += shift;
    ra.max += shift;
    // d0 is the gap when A lies above B on the axis, d1 when it lies below; at most one can be
    // positive. If neither is, the larger is the shallower overlap: A 0..4 against B 3..9 gives -9
    // and -1, so -1.
    const float d0 = ra.min - rb.max;
    const float d1 = rb.min - ra.max;
    if (d0 <= 0.0f && d1 <= 0.0f) {
        value = std::max(d0, d1);
        return true;
    }
    const float v = Dot(velocity, axis);
    // Without motion along this axis the gap never closes.
    if (std::fabs(v) < 1e-7f)
        return false;
    // The times at which A starts and stops overlapping B on this axis. A 0..2, B 5..8 and speed 1
    // give 8 and 3, swapped to 3 and 8, so contact is at 3. When A moves away both are negative
    // and the axis separates.
    float t0 = -d0 / v;
    float t1 = d1 / v;
    if (t0 > t1)
        std::swap(t0, t1);
    value = t0 > 0.0f ? t0 : t1;
    return value >= 0.0f && value <= limit;
}

void AddEdgeAxes(std::span<const FloatPoint> points, std::vector<FloatPoint>& axes) {
    for (std::size_t j = 0; j < points.size(); ++j) {
        const FloatPoint& previous = points[j == 0 ? points.size() - 1 : j - 1];
        const FloatPoint edge{points[j].x - previous.x, points[j].y - previous.y};
        // The perpendicular of the edge, not normalized: edge (3, 4) gives axis (-4, 3). For the
        // first point the edge is the closing one from the last point.
        axes.push_back({-edge.y, edge.x});
    }
}

// The mean of the corners, not the centre of area; it only decides which way the normal points.
FloatPoint Centroid(std::span<const FloatPoint> points) {
    FloatPoint sum;
    for (const FloatPoint& p : points) {
        sum.x += p.x;
        sum.y += p.y;
    }
    const auto n = static_cast<float>(points.size());
    return {sum.x / n, sum.y / n};
}

} // namespace

bool PolygonsIntersect(std::span<const FloatPoint> a, std::span<const FloatPoint> b, const FloatPoint& offset,
                       const FloatPoint& velocity, FloatPoint& normal, float& time) {
    if (a.size() < 2 || b.size() < 2)
        return false;
    // One allocation: hit tests call this for every object under the pointer.
    std::vector<FloatPoint> axes;
    axes.reserve(a.size() + b.size() + 2);
    AddEdgeAxes(a, axes);
    AddEdgeAxes(b, axes);
    // A two-point polygon is a segment, and its edge axes are both perpendicular to it. Its own
    // direction is added so that a gap beyond its ends is found too.
    if (b.size() == 2)
        axes.push_back({b[1].x - b[0].x, b[1].y - b[0].y});
    if (a.size() == 2)
        axes.push_back({a[1].x - a[0].x, a[1].y - a[0].y});
    std::vector<float> values(axes.size());
    for (std::size_t i = 0; i < axes.size(); ++i) {
        // One separating axis rules out contact, so normal and time keep the caller's values on
        // false.
        if (!TestAxis(a, b, axes[i], offset, velocity, time, values[i]))
            return false;
    }
    // Here axes.size() means no positive time was found. The polygons touch only when the last
    // separated axis closes, so the latest time wins: 2 and 5 give 5.
    std::size_t best = axes.size();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        if (values[i] > 0.0f && (best == axes.size() || values[i] > values[best]))
            best = i;
    }
    if (best != axes.size()) {
        const float length = std::sqrt(Dot(axes[best], axes[best]));
        normal = length > 0.0f ? FloatPoint{axes[best].x / length, axes[best].y / length} : axes[best];
        time = values[best];
    } else {
        // The polygons overlap on every axis already. Depths grow with the length of the raw axis,
        // so they are divided by it before they are compared; contact times need no such step, as
        // the length cancels out in gap over speed.
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const float length = std::sqrt(Dot(axes[i], axes[i]));
            if (length > 0.0f) {
                axes[i] = {axes[i].x / length, axes[i].y / length};
                values[i] /= length;
            }
        }
        best = 0;
        for (std::size_t i = 1; i < axes.size(); ++i) {
            const bool bothComponents = axes[i].x != 0.0f && axes[i].y != 0.0f;
            // Depths are not above 0, so the greatest is the shallowest: -1 beats -6. On a tie a
            // slanted axis is preferred to a horizontal or vertical one.
            if (values[i] > values[best] || (values[i] == values[best] && bothComponents))
                best = i;
        }
        normal = axes[best];
        time = values[best];
    }
    const FloatPoint ca = Centroid(a);
    const FloatPoint cb = Centroid(b);
    // An axis may point either way, depending on the order of the corners, so the line from B's
    // centre to A's shifted centre settles the sign of the normal.
    const FloatPoint apart{ca.x + offset.x - cb.x, ca.y + offset.y - cb.y};
    if (Dot(apart, normal) < 0.0f)
        normal = {-normal.x, -normal.y};
    return true;
}

} // namespace Orvel
