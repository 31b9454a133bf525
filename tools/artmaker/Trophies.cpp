// Twelve trophies (big, small and the dark small form of one not yet won) and their frame.
#include "Catalog.h"
#include "Shapes.h"
#include "Things.h"

#include <string>

namespace Artmaker {

namespace {

// Puts the trophy pictures into a catalog: for each of twelve trophies a large, a small and a
// darkened small one, then a label plate and a frame. A table row joins a base, a colour and a
// symbol function. The base is drawn first and opens a moved and scaled group, and the symbol then
// draws around (0, 0) inside it without knowing whether it sits on a cup or a medal. All three
// forms go through the same drawing code, so a change to it shows in each of them.
const Paint kTrophyPaint{2.5, 0.15, 0.15, 0.45};

enum class TrophyBase { Cup, Medal };

struct Trophy {
    const char* what;
    // Chooses the body and also where the symbol lands and how large: 0.9 on a cup, 1.2 on a
    // medal.
    TrophyBase base;
    Rgb colour;
    void (*symbol)(Svg&); // drawn in a 100 x 100 box centred on (0, 0)
};

void HeartSymbol(Svg& svg) {
    svg.Heart(0, 2, 46, Palette::Cherry, kTrophyPaint);
}
void WaveSymbol(Svg& svg) {
    // Each t mirrors the previous control point, so one q gives a crest, a trough and a crest, 18
    // wide each, from x -26 to 28.
    svg.Stroke(Geom::Path("M-26 4q9 -12 18 0t18 0t18 0", 0, 0, 0, 0), Palette::White, 7);
    svg.Stroke(Geom::Path("M-26 18q9 -12 18 0t18 0t18 0", 0, 0, 0, 0), Palette::White, 5, 0.7);
}
void HouseSymbol(Svg& svg) {
    // The last four numbers are the outline's left, top, width and height: x runs from -20 to 20
    // and y from -20 to 24, hence 40 by 44. Keep them in step with the path.
    svg.Shape(Geom::Path("M-20 24V-2L0 -20L20 -2V24Z", -20, -20, 40, 44), Palette::Cream, kTrophyPaint);
    svg.Shape(Geom::Rect(-6, 8, 12, 16, 2), Palette::Brick, kTrophyPaint);
}
void LeafSymbol(Svg& svg) {
    svg.Shape(Geom::Path("M-20 20Q-24 -20 22 -24Q24 18 -20 20Z", -24, -24, 48, 44), Palette::Leaf, kTrophyPaint);
    svg.Line(-18, 18, 10, -10, Palette::Leaf.Darker(0.4), 2.5);
}
void Moon(Svg& svg) {
    svg.Shape(Geom::Path("M8 -24A24 24 0 1 0 8 24A18 18 0 1 1 8 -24Z", -16, -24, 24, 48), Palette::Butter,
              kTrophyPaint);
    svg.Sparkle(16, -10, 7, Palette::White);
}
void Chain(Svg& svg) {
    // Links are 22 wide but only 18 apart, so neighbours overlap by 4. Each link's dark stroke is
    // drawn after the link before it, which keeps the two apart to the eye; the 7 wide stroke
    // under the 4 wide one leaves a rim of 1.5 on either side.
    for (int i = 0; i < 3; ++i) {
        svg.Stroke(Geom::Ellipse(-18 + i * 18, 0, 11, 8), Palette::Cream.Darker(0.3), 7);
        svg.Stroke(Geom::Ellipse(-18 + i * 18, 0, 11, 8), Palette::Cream, 4);
    }
}
void Crown(Svg& svg) {
    svg.Shape(Geom::Path("M-26 16L-30 -16L-14 0L0 -22L14 0L30 -16L26 16Z", -30, -22, 60, 38), Palette::Butter,
              kTrophyPaint);
    svg.Shape(Geom::Circle(0, 2, 5), Palette::Cherry, kTrophyPaint);
}

// The table holds plain function pointers that take only the Svg, so the name and size are fixed
// in a small function like this one. A size of 60 becomes 72 under the medal's 1.2 scale, on a
// coloured disc 96 across.
void TeaSymbol(Svg& svg) {
    DrawThing(svg, "tea", 0, 0, 60);
}
void FishSymbol(Svg& svg) {
    DrawThing(svg, "fishtank", 0, 0, 60);
}
void BlenderSymbol(Svg& svg) {
    DrawThing(svg, "blender", 0, 0, 60);
}
void SkewerSymbol(Svg& svg) {
    DrawThing(svg, "shashlik", 0, 0, 60);
}

// In the order of the trophies' indexes as the game awards them.
const Trophy kTrophies[12] = {
    {"seaside done: cup with waves", TrophyBase::Cup, Palette::Sky, WaveSymbol},
    {"garden done: cup with a leaf", TrophyBase::Cup, Palette::Butter, LeafSymbol},
    {"evening done: cup with the moon", TrophyBase::Cup, Palette::Plum, Moon},
    {"blender master: medal with a blender", TrophyBase::Medal, Palette::Mint, BlenderSymbol},
    {"fish friend: medal with a fish tank", TrophyBase::Medal, Palette::Sky, FishSymbol},
    {"combo of five: gold cup with a chain", TrophyBase::Cup, Palette::Gold, Chain},
    {"city done: cup with a house", TrophyBase::Cup, Palette::Brick.Lighter(0.15), HouseSymbol},
    {"happy guests: medal with a heart", TrophyBase::Medal, Palette::Pink, HeartSymbol},
    {"combo of three: medal with a chain", TrophyBase::Medal, Palette::Cherry, Chain},
    {"skewer master: medal with skewers", TrophyBase::Medal, Palette::Butter, SkewerSymbol},
    {"tea master: medal with a tea cup", TrophyBase::Medal, Palette::Plum.Lighter(0.2), TeaSymbol},
    {"cafe master: gold cup with a crown", TrophyBase::Cup, Palette::Gold.Darker(0.05), Crown},
};

// A trophy in a 200 x 200 box.
void DrawTrophy(Svg& svg, const Trophy& t) {
    // Later shapes cover earlier ones, so the order runs from back to front. Each branch must
    // leave exactly one group open, because the single Close after the symbol serves both.
    if (t.base == TrophyBase::Cup) {
        svg.FloorShadow(104, 186, 60, 8);
        svg.Shape(Geom::Rect(50, 160, 100, 26, 6), Palette::Coffee, kTrophyPaint);
        svg.Shape(Geom::Rect(86, 120, 28, 44, 6), t.colour.Darker(0.1), kTrophyPaint);
        // The handles come before the bowl so that it covers their upper ends. The right handle is
        // the left one mirrored about x = 100 (46 becomes 154, 10 becomes 190), so change both
        // together.
        svg.Stroke(Geom::Path("M46 50Q10 56 22 92Q30 110 58 108", 0, 0, 0, 0), t.colour.Darker(0.45), 13);
        svg.Stroke(Geom::Path("M46 50Q10 56 22 92Q30 110 58 108", 0, 0, 0, 0), t.colour, 8);
        svg.Stroke(Geom::Path("M154 50Q190 56 178 92Q170 110 142 108", 0, 0, 0, 0), t.colour.Darker(0.45), 13);
        svg.Stroke(Geom::Path("M154 50Q190 56 178 92Q170 110 142 108", 0, 0, 0, 0), t.colour, 8);
        svg.Shape(Geom::Path("M40 28H160C160 90 140 124 100 126C60 124 40 90 40 28Z", 40, 28, 120, 98), t.colour,
                  kTrophyPaint);
        svg.Shape(Geom::Ellipse(100, 30, 60, 10), t.colour.Lighter(0.25), kTrophyPaint);
        // The symbol's 100 unit box becomes 90, from y 31 to 121, which stays within the bowl's 28
        // to 126.
        svg.Open("translate(100 76) scale(0.9)");
    } else {
        // The ribbons end at y 70 while the gold disc, drawn after them, reaches up to y 56, so
        // their lower ends are hidden behind it.
        svg.Shape(Geom::Path("M66 4H96L112 70H82Z", 66, 4, 46, 66), Palette::Cherry, kTrophyPaint);
        svg.Shape(Geom::Path("M134 4H104L88 70H118Z", 88, 4, 46, 66), Palette::Sky.Darker(0.1), kTrophyPaint);
        svg.FloorShadow(104, 186, 50, 7);
        svg.Shape(Geom::Circle(100, 118, 62), Palette::Gold, kTrophyPaint);
        svg.Shape(Geom::Circle(100, 118, 48), t.colour, kTrophyPaint);
        svg.Open("translate(100 118) scale(1.2)");
    }
    t.symbol(svg);
    svg.Close();
    // Drawn after the group is closed, so its position and size are in the 200 x 200 box and do
    // not follow the symbol's scale.
    svg.Sparkle(40, 40, 12, Palette::White);
}

// The matrix works on sRGB values: in the filters' default linear colour the same numbers give
// a pale grey.
std::string DarkFilter(Svg& svg) {
    // Red, green and blue each become 0.12 times the sum of all three plus a small offset, so hue
    // is lost and a warm, dim grey remains: white turns into 0.52, 0.48, 0.46 and black into 0.16,
    // 0.12, 0.10. The last row keeps alpha, so the outline stays the same.
    return svg.Define("filter", "<feColorMatrix color-interpolation-filters=\"sRGB\" type=\"matrix\" values=\"0.12 "
                                "0.12 0.12 0 0.16 0.12 0.12 0.12 0 0.12 0.12 0.12 "
                                "0.12 0 0.1 0 0 0 1 0\"/>");
}

} // namespace

// The table index becomes the file number, so row 0 gives foto0.tga, foto0_sm.tga and
// foto0_sm_d.tga. Reordering the rows would put other pictures under the same names.
void AddTrophies(Catalog& catalog) {
    for (int i = 0; i < 12; ++i) {
        const Trophy& t = kTrophies[i];
        const std::string base = "data/images/trophy/foto" + std::to_string(i);
        catalog.Add(base + ".tga", std::string("trophy ") + std::to_string(i) + ": " + t.what, 200, 200,
                    [&](Svg& svg) { DrawTrophy(svg, t); });
        catalog.Add(base + "_sm.tga", std::string("small trophy: ") + t.what, 100, 100, [&](Svg& svg) {
            // Halves the 200 unit drawing to fit the 100 x 100 picture, line widths included.
            svg.Open("scale(0.5)");
            DrawTrophy(svg, t);
            svg.Close();
        });
        catalog.Add(base + "_sm_d.tga", std::string("small trophy, not won yet (dark): ") + t.what, 100, 100,
                    [&](Svg& svg) {
                        const std::string dark = DarkFilter(svg);
                        // The filter group encloses the scale group, so it must be opened first
                        // and closed last.
                        svg.Raw("<g filter=\"url(#" + dark + ")\">");
                        svg.Open("scale(0.5)");
                        DrawTrophy(svg, t);
                        svg.Close();
                        svg.Raw("</g>");
                    });
    }
    // The album draws it right above a trophy's photo; its height fits the gap to the row above.
    catalog.Add("data/images/trophy/hint.tga",
                "label under a trophy's name in the album: a coffee-brown plate for white text", 200, 34, [](Svg& svg) {
                    svg.Flat(Geom::Rect(3, 5, 196, 28, 13), Rgb{0, 0, 0}, 0.25);
                    svg.Shape(Geom::Rect(2, 2, 194, 28, 13), Palette::Coffee, Paint{2, 0.1, 0.1, 0.35});
                });
    catalog.Add("data/images/trophy/ramka.tga", "frame around a trophy shown large", 260, 260, [](Svg& svg) {
        svg.Flat(Geom::Rect(8, 8, 250, 250, 22), Rgb{0, 0, 0}, 0.3);
        // Centred on its outline, the 20 wide stroke leaves an opening from 24 to 232, so 208 each
        // way around a 200 x 200 trophy. The 14 wide stroke above it leaves 3 of the dark colour
        // showing on both edges.
        svg.Stroke(Geom::Rect(14, 14, 228, 228, 18), Palette::Gold.Darker(0.45), 20);
        svg.Stroke(Geom::Rect(14, 14, 228, 228, 18), Palette::Gold, 14);
        svg.Stroke(Geom::Rect(14, 14, 228, 228, 18), Palette::Butter.Lighter(0.3), 3, 0.8);
        // The stars sit on the corners of the stroked rectangle, 14 and 14 + 228 = 242, so they
        // must move with it.
        for (const auto& [x, y] :
             {std::pair{14.0, 14.0}, std::pair{242.0, 14.0}, std::pair{14.0, 242.0}, std::pair{242.0, 242.0}})
            svg.Star(x, y, 14, 6, Palette::Butter, Paint{2, 0.1, 0.1, 0.4});
    });
}

} // namespace Artmaker
