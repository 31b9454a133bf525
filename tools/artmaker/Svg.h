#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace Artmaker {

// One colour of the palette; shades are derived, never picked by hand, so outlines always
// match their fill.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // amount 0..1 towards black / white.
    Rgb Darker(double amount) const;
    Rgb Lighter(double amount) const;
    Rgb Mix(const Rgb& other, double amount) const;
    std::string Hex() const;
};

namespace Palette {
inline constexpr Rgb Cream{0xFF, 0xF4, 0xE0};
inline constexpr Rgb Latte{0xE8, 0xC9, 0xA0};
inline constexpr Rgb Coffee{0x7B, 0x4B, 0x2A};
inline constexpr Rgb Cherry{0xD9, 0x4F, 0x4F};
inline constexpr Rgb Mint{0x7C, 0xC8, 0xA4};
inline constexpr Rgb Sky{0x8F, 0xC8, 0xE8};
inline constexpr Rgb Butter{0xF5, 0xD3, 0x6B};
inline constexpr Rgb Plum{0x8E, 0x6B, 0xB8};
inline constexpr Rgb Ink{0x3A, 0x2A, 0x20};
inline constexpr Rgb White{0xFF, 0xFF, 0xFF};
inline constexpr Rgb Sand{0xF2, 0xDC, 0xA8};
inline constexpr Rgb Brick{0xB8, 0x55, 0x3E};
inline constexpr Rgb Leaf{0x6F, 0xB0, 0x4F};
inline constexpr Rgb Gold{0xF0, 0xB8, 0x30};
inline constexpr Rgb Pink{0xF4, 0xA6, 0xB8};
inline constexpr Rgb Grey{0xA8, 0xA4, 0xA0};
} // namespace Palette

// Font families of the texts drawn into pictures (Debian's free fonts, as the game's fonts).
inline constexpr const char* kTitleFace = "Lobster Two, Lobster, DejaVu Serif";
inline constexpr const char* kBodyFace = "Open Sans, DejaVu Sans";
inline constexpr const char* kNumberFace = "Comic Neue, DejaVu Sans";

// The outline of a shape as SVG element markup without paint, with the box the shading is
// placed in.
struct Geom {
    std::string markup; // e.g. `ellipse cx="1" cy="2" rx="3" ry="4"`
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    static Geom Ellipse(double cx, double cy, double rx, double ry);
    static Geom Circle(double cx, double cy, double r);
    static Geom Rect(double x, double y, double w, double h, double radius = 0);
    // A path; the box is given by the caller since paths are not measured.
    static Geom Path(std::string d, double x, double y, double w, double h);
};

// How a flat shape is painted: outline in a darker shade of its fill, one shadow shape on the
// lower right and one highlight on the upper left.
struct Paint {
    double outline = 2.5;
    double shade = 0.18;       // how much darker the shadow shape is; 0 = none
    double shadowShift = 0.16; // size of the shadow crescent, relative to the shape's smaller side
    double highlight = 0.35;   // opacity of the highlight; 0 = none
    double opacity = 1.0;
};

// The paints the pictures share: rooms and their furniture in a softer outline and shading
// than the things that stand in them.
inline constexpr Paint kRoomPaint{2.5, 0.14, 0.12, 0.35};
inline constexpr Paint kRoomThin{2, 0.1, 0.1, 0.25};
inline constexpr Paint kThingPaint{2.5, 0.15, 0.16, 0.4};
inline constexpr Paint kThingThin{2, 0.1, 0.12, 0.3};

inline constexpr double kPi = std::numbers::pi;

std::string Num(double value);

// Writes one SVG document of a fixed size.
class Svg {
public:
    Svg(int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // A shaded, outlined shape.
    void Shape(const Geom& geom, const Rgb& fill, const Paint& paint = {});
    // A plain shape: fill only, or a stroke only when fill is empty.
    void Flat(const Geom& geom, const Rgb& fill, double opacity = 1.0);
    void Stroke(const Geom& geom, const Rgb& colour, double width, double opacity = 1.0);
    void Line(double x1, double y1, double x2, double y2, const Rgb& colour, double width, double opacity = 1.0);
    // The soft ellipse an object casts on the floor.
    void FloorShadow(double cx, double cy, double rx, double ry);
    void Text(double x, double y, std::string_view text, double size, const Rgb& fill, std::string_view family,
              std::string_view anchor = "middle", const Rgb* outline = nullptr, double outlineWidth = 0,
              std::string_view weight = "normal");
    // A four-pointed sparkle.
    void Sparkle(double cx, double cy, double r, const Rgb& colour, double opacity = 1.0);
    void Heart(double cx, double cy, double size, const Rgb& colour, const Paint& paint = {});
    void Star(double cx, double cy, double outer, double inner, const Rgb& colour, const Paint& paint = {});

    void Open(std::string_view transform); // <g transform=...>
    void OpenOpacity(double opacity);
    void Close();
    void Raw(std::string_view markup);
    // A definition (gradient, filter), returns its id.
    std::string Define(std::string_view kind, std::string_view body, std::string_view attributes = "");
    std::string RadialGradient(const Rgb& inner, const Rgb& outer, double cx = 0.5, double cy = 0.5, double r = 0.7);
    std::string LinearGradient(const Rgb& top, const Rgb& bottom);

    std::string Finish() const;

private:
    std::string NextId();

    int mWidth;
    int mHeight;
    int mNextId = 0;
    std::string mDefs;
    std::string mBody;
};

} // namespace Artmaker
