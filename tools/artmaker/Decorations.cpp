// The decorations of the map and the widget layout: the sky, a strip of drifting clouds, a
// leaf that swings from its stem, and the water's mask and wave texture.
#include "Catalog.h"
#include "Scenery.h"

#include <cmath>

namespace Artmaker {

namespace {

constexpr const char* kDeco = "data/images/map/";

void Sky(Svg& svg) {
    const std::string gradient = svg.LinearGradient(Palette::Sky.Darker(0.05), Palette::Cream);
    svg.Raw("<rect width=\"1024\" height=\"768\" fill=\"url(#" + gradient + ")\"/>");
    svg.Shape(Geom::Circle(860, 120, 50), Palette::Butter, Paint{0, 0, 0, 0.4});
    // far hills along the bottom
    svg.Shape(
        Geom::Path("M-20 768V640C120 590 260 600 380 640S640 600 780 620S980 650 1044 630V768Z", -20, 590, 1064, 178),
        Palette::Mint.Lighter(0.35), Paint{2.5, 0.06, 0.08, 0});
}

// Clouds that never cross the strip's edges, so the strip repeats without a seam.
void CloudStrip(Svg& svg) {
    Cloud(svg, 90, 80, 120);
    Cloud(svg, 290, 58, 80);
    Cloud(svg, 470, 92, 140);
    Cloud(svg, 700, 64, 100);
    Cloud(svg, 900, 96, 130);
}

// A leaf hanging from its stem at the top middle of the picture.
void Leaf(Svg& svg) {
    svg.Line(32, 0, 32, 14, Palette::Coffee, 3);
    svg.Shape(Geom::Path("M32 12C58 30 60 70 32 94C4 70 6 30 32 12Z", 6, 12, 52, 82), Palette::Leaf,
              Paint{2.5, 0.15, 0.2, 0.35});
    svg.Line(32, 16, 32, 86, Palette::Leaf.Darker(0.35), 2);
    for (int i = 0; i < 3; ++i) {
        const double y = 34 + i * 16;
        svg.Line(32, y + 8, 18 + i * 2, y, Palette::Leaf.Darker(0.35), 1.5);
        svg.Line(32, y + 8, 46 - i * 2, y, Palette::Leaf.Darker(0.35), 1.5);
    }
}

// The pond's outline; only its alpha counts, the colour comes from the texture.
void WaterMask(Svg& svg) {
    svg.Flat(Geom::Path("M20 48C20 14 90 6 140 10S246 18 244 50S190 92 128 88S20 82 20 48Z", 20, 6, 226, 86),
             Palette::White);
}

// Waves whose periods divide the picture, so the texture repeats in both directions.
void WaveTexture(Svg& svg) {
    svg.Flat(Geom::Rect(0, 0, 128, 128), Palette::Sky.Darker(0.15));
    for (int row = 0; row < 8; ++row) {
        const double y = 8 + row * 16;
        std::string d = "M0 " + Num(y);
        for (int x = 4; x <= 128; x += 4)
            d += "L" + Num(x) + " " + Num(y + 3 * std::sin((x / 64.0 + row * 0.25) * 2 * kPi));
        svg.Stroke(Geom::Path(d, 0, y - 3, 128, 6), row % 2 == 0 ? Palette::White : Palette::Sky.Lighter(0.4), 2.5,
                   0.7);
    }
}

} // namespace

void AddDecorations(Catalog& catalog) {
    const std::string deco = kDeco;
    catalog.Add(deco + "sky.jpg", "the map's sky, drawn at the screen's corner: blue to cream, sun, far hills", 1024,
                768, Sky);
    catalog.Add(deco + "clouds.png", "a strip of five clouds that repeats sideways (the drifting clouds)", 1024, 160,
                CloudStrip);
    catalog.Add(deco + "leaf.png", "a green leaf hanging from its stem at the top middle", 64, 96, Leaf);
    catalog.Add(deco + "water_mask.png", "the shape of a pond (only its alpha counts)", 256, 96, WaterMask);
    catalog.Add(deco + "water_waves.png", "blue water with white wave lines, repeating both ways", 128, 128,
                WaveTexture);
}

} // namespace Artmaker
