// The pieces of four minigames of the cafe's treats and pastimes: the flower stand with its
// potted flowers and close-ups, the ice-cream stand (cones, scoops, flavour icons, the swing
// bar, the wish cloud and the portrait window), the karaoke disc with its sector overlays, and
// the tea table (teapot, cup, the cup's fill strip and the variants of the four steps with their
// hint ghosts).
#include "Catalog.h"
#include "Shapes.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace Artmaker {

namespace {

// These shades are shared between sections: the wood serves the flower stand as well as the honey
// dipper and the wooden spoon of the tea table.
const Rgb kWood{0xB0, 0x7A, 0x4A};
const Rgb kWaffle{0xE2, 0xA8, 0x5C};
const Rgb kSilver{0xC8, 0xCC, 0xD2};

// ---- Flowers ----------------------------------------------------------------------------------

struct FlowerKind {
    // It forms the file name and the description, and it also selects the silhouette in
    // FlowerHead, so renaming a flower here can change its shape.
    const char* name;
    Rgb petal;
    // It colours the disc in the middle of the flowers built from a ring of petals. The rose and
    // tulip branches do not read it, so those entries just repeat the petal colour.
    Rgb heart;
};
// The table has static storage, which the drawing functions in AddFlowers rely on: they keep
// references to its entries.
constexpr std::array<FlowerKind, 5> kFlowers{{{"rose", Palette::Cherry, Palette::Cherry},
                                              {"tulip", Palette::Pink, Palette::Pink},
                                              {"sunflower", Palette::Gold, Palette::Coffee},
                                              {"daisy", Palette::White, Palette::Butter},
                                              {"bluebell", Palette::Plum, Palette::Sky}}};

// A flower head centred at (cx, cy) of radius r; each kind by its own silhouette.
void FlowerHead(Svg& svg, const FlowerKind& flower, double cx, double cy, double r) {
    // The copy into a string makes the comparisons below compare text. Comparing the bare pointers
    // with literals would compare addresses instead.
    const std::string name = flower.name;
    if (name == "rose") {
        svg.Shape(Geom::Circle(cx, cy, r), flower.petal, kThingPaint);
        // The path is put together from numbers because it scales with r. For the centre (40, 34)
        // and r = 26 the swirl starts at (27, 34), arches over to (53, 34) and curls back under to
        // end at (34.8, 31.4). It is left open, since it is a stroke and not a filled area.
        svg.Stroke(Geom::Path("M" + Num(cx - r * 0.5) + " " + Num(cy) + "Q" + Num(cx) + " " + Num(cy - r * 0.8) + " " +
                                  Num(cx + r * 0.5) + " " + Num(cy) + "Q" + Num(cx) + " " + Num(cy + r * 0.5) + " " +
                                  Num(cx - r * 0.2) + " " + Num(cy - r * 0.1),
                              0, 0, 0, 0),
                   flower.petal.Darker(0.3), r * 0.12);
    } else if (name == "tulip") {
        // The outline has three tips with two notches between them, then one rounded bottom. For
        // (40, 34) and r = 26 the tips are at (14, 18.4), (40, 8) and (66, 18.4). The box is the
        // full square of side 2r around the centre.
        svg.Shape(Geom::Path("M" + Num(cx - r) + " " + Num(cy - r * 0.6) + "L" + Num(cx - r * 0.45) + " " +
                                 Num(cy - r * 0.1) + "L" + Num(cx) + " " + Num(cy - r) + "L" + Num(cx + r * 0.45) +
                                 " " + Num(cy - r * 0.1) + "L" + Num(cx + r) + " " + Num(cy - r * 0.6) + "Q" +
                                 Num(cx + r) + " " + Num(cy + r) + " " + Num(cx) + " " + Num(cy + r) + "Q" +
                                 Num(cx - r) + " " + Num(cy + r) + " " + Num(cx - r) + " " + Num(cy - r * 0.6) + "Z",
                             cx - r, cy - r, 2 * r, 2 * r),
                  flower.petal, kThingPaint);
    } else {
        // The bluebell has no test of its own here: it takes the last value, 6, as would a new
        // kind without a branch.
        const int petals = name == "daisy" ? 10 : (name == "sunflower" ? 14 : 6);
        const double len = name == "bluebell" ? 0.7 : 0.62;
        for (int i = 0; i < petals; ++i) {
            // The 360.0 keeps the division in floating point. Fourteen petals need steps of about
            // 25.7 degrees, and whole-number steps of 25 would leave a gap at the end of the ring.
            const double a = i * 360.0 / petals;
            // Each petal is drawn straight above the centre and then turned about (cx, cy), so one
            // ellipse serves the whole ring. Its tip lies at len + 0.4 times r, at most 1.1 r,
            // which matters when choosing a radius for a tight frame.
            svg.Open("rotate(" + Num(a) + " " + Num(cx) + " " + Num(cy) + ")");
            svg.Shape(Geom::Ellipse(cx, cy - r * len, r * (name == "bluebell" ? 0.38 : 0.2), r * 0.4), flower.petal,
                      kThingThin);
            svg.Close();
        }
        // The heart comes after the petals to cover their inner ends. Those lie 0.22 r from the
        // centre, or 0.3 r for the bluebell, so a heart smaller than 0.3 r would open a hole in
        // the middle.
        svg.Shape(Geom::Circle(cx, cy, r * (name == "sunflower" ? 0.45 : 0.3)), flower.heart, kThingThin);
    }
}

// The order of drawing hides the joins. The stem runs from y = 40 to 112, and the head drawn later
// covers its top while the pot covers its foot. The pot's rim comes last, over the upper edge of
// the pot.
void PottedFlower(Svg& svg, const FlowerKind& flower) {
    svg.Stroke(Geom::Path("M40 40V112", 0, 0, 0, 0), Palette::Leaf.Darker(0.2), 5);
    svg.Shape(Geom::Path("M40 86Q18 70 14 84Q26 96 40 92Z", 14, 70, 26, 26), Palette::Leaf, kThingThin);
    svg.Shape(Geom::Path("M40 74Q62 58 66 72Q54 84 40 80Z", 40, 58, 26, 26), Palette::Leaf, kThingThin);
    FlowerHead(svg, flower, 40, 34, 26);
    svg.Shape(Geom::Path("M14 108H66L60 148H20Z", 14, 108, 52, 40), Palette::Brick, kThingPaint);
    svg.Shape(Geom::Rect(10, 104, 60, 12, 4), Palette::Brick.Lighter(0.15), kThingThin);
}

void AddFlowers(Catalog& catalog) {
    const std::string f = "data/mini/flowers/";
    for (const FlowerKind& flower : kFlowers) {
        // Capturing by reference is possible because the loop variable refers to an entry of the
        // static table, not to a copy made for one pass. Looping by value would leave the function
        // with a dangling reference if it were called later.
        catalog.Add(f + flower.name + ".png", std::string("flower stand: a potted ") + flower.name, 80, 150,
                    [&flower](Svg& svg) { PottedFlower(svg, flower); });
        // It rests on the bottom of the customer's box: the thought bubble stands above the
        // portrait, the lower 130 px (a portrait in the tall frame is 125 px) are left clear.
        catalog.Add(f + flower.name + "_close.png",
                    std::string("the wanted flower in a thought bubble over the customer: ") + flower.name, 120, 280,
                    [&flower](Svg& svg) {
                        // The two small discs and the bubble grow from bottom to top as the
                        // thought's trail. The lowest one ends at y = 149, just above the 130 px
                        // that stay clear in the 280 px canvas.
                        svg.Shape(Geom::Circle(30, 144, 5), Palette::White, kThingThin);
                        svg.Shape(Geom::Circle(40, 124, 8), Palette::White, kThingThin);
                        svg.Shape(Geom::Circle(62, 60, 54), Palette::White, kThingThin);
                        // The bubble has a radius of 54 and the flower 38. Even the bluebell,
                        // whose petals reach 1.1 times the radius, extends only 41.8 px and stays
                        // inside.
                        FlowerHead(svg, flower, 62, 60, 38);
                    });
    }
    catalog.Add(f + "display.png", "the flower stand: a wooden back with two shelves", 480, 330, [](Svg& svg) {
        // A highlight this large would lie over the flowers like a stain.
        svg.Shape(Geom::Rect(6, 4, 468, 322, 18), kWood.Lighter(0.35), Paint{2.5, 0.15, 0.16, 0});
        // The lines between the boards fall at x = 40, 88 and so on up to 424. The next would be
        // 472, which the limit excludes.
        for (int x = 40; x < 470; x += 48)
            svg.Line(x, 10, x, 320, kWood.Lighter(0.2), 2, 0.6);
        // The two shelves are 160 px apart, a little more than the 150 px height of a potted
        // flower's image. Each shadow goes in before its plank, which covers the upper 2 px and
        // leaves a 4 px strip showing below.
        for (const double y : {152.0, 312.0}) {
            svg.Flat(Geom::Rect(10, y + 14, 460, 6, 3), Rgb{0, 0, 0}, 0.2);
            svg.Shape(Geom::Rect(4, y, 472, 16, 5), kWood, kThingThin);
        }
    });
}

// ---- Ice cream --------------------------------------------------------------------------------

struct Flavour {
    const char* name;
    Rgb colour;
};
// The order matters as well as the contents: the bar below lays out its zones in this order from
// left to right. The names become part of the file names.
constexpr std::array<Flavour, 4> kFlavours{{{"brown", Rgb{0x8A, 0x55, 0x32}},
                                            {"red", Rgb{0xF0, 0x80, 0x90}},
                                            {"yellow", Rgb{0xF8, 0xE4, 0x9A}},
                                            {"green", Rgb{0xA8, 0xD8, 0x8A}}}};

// The top is a dome of two curves and the lower edge sags on either side of a raised middle. With
// the centre (42, 40) and r = 36, the dome's top is at y = 4, the sides end at 52.6 and the middle
// of the lower edge is at 56.2.
void Scoop(Svg& svg, const Rgb& colour, double cx, double cy, double r) {
    const std::string d = "M" + Num(cx - r) + " " + Num(cy + r * 0.35) + "Q" + Num(cx - r * 1.05) + " " +
                          Num(cy - r * 1.05) + " " + Num(cx) + " " + Num(cy - r) + "Q" + Num(cx + r * 1.05) + " " +
                          Num(cy - r * 1.05) + " " + Num(cx + r) + " " + Num(cy + r * 0.35) + "Q" + Num(cx + r * 0.5) +
                          " " + Num(cy + r * 0.75) + " " + Num(cx) + " " + Num(cy + r * 0.45) + "Q" +
                          Num(cx - r * 0.5) + " " + Num(cy + r * 0.75) + " " + Num(cx - r) + " " + Num(cy + r * 0.35) +
                          "Z";
    // The box is 1.8 r high and not 2 r because the shape is not symmetrical: it rises a full r
    // above the centre but stays within 0.8 r below it.
    svg.Shape(Geom::Path(d, cx - r, cy - r, 2 * r, 1.8 * r), colour, kThingPaint);
}

void AddIcecream(Catalog& catalog) {
    const std::string i = "data/mini/icecreem/";
    for (const Flavour& flavour : kFlavours) {
        catalog.Add(i + "ball_" + flavour.name + ".png", std::string("ice cream: a scoop, ") + flavour.name, 84, 70,
                    [&flavour](Svg& svg) { Scoop(svg, flavour.colour, 42, 40, 36); });
        catalog.Add(i + "icon_" + flavour.name + ".png", std::string("ice cream: the flavour's sign, ") + flavour.name,
                    48, 48, [&flavour](Svg& svg) {
                        svg.Shape(Geom::Circle(24, 24, 20), Palette::Cream, kThingThin);
                        // The centre is 2 px below the sign's own, since a scoop reaches higher
                        // above its centre than below it. Here it covers y from 13 to about 33.5,
                        // which looks centred on the disc.
                        Scoop(svg, flavour.colour, 24, 26, 13);
                    });
    }
    catalog.Add(i + "shell.png", "ice cream: the waffle cone", 70, 100, [](Svg& svg) {
        svg.Shape(Geom::Path("M4 6H66L38 96H32Z", 4, 6, 62, 90), kWaffle, kThingPaint);
        // Each pass draws one line leaning each way, to form the waffle lattice. For k = 1 they
        // run from x = 19 at the rim to 37 near the tip, and from 51 to 33. The spacing shrinks
        // from 15 px to 2 px as the cone narrows.
        for (int k = 1; k < 4; ++k) {
            svg.Line(4 + k * 15, 6, 35 + k * 2, 90, kWaffle.Darker(0.25), 1.5);
            svg.Line(66 - k * 15, 6, 35 - k * 2, 90, kWaffle.Darker(0.25), 1.5);
        }
    });
    catalog.Add(i + "back.png", "ice cream: the stand of one cone", 140, 250, [](Svg& svg) {
        svg.Shape(Geom::Rect(6, 4, 128, 240, 18), Palette::Sky.Lighter(0.55), kThingPaint);
        svg.Shape(Geom::Rect(20, 212, 100, 22, 8), Palette::Sky.Darker(0.1), kThingThin);
    });
    catalog.AddStrip(
        i + "button.png", "ice cream: a cone's button (normal, lit by the arrow, pressed)", 110, 40, 1, 3,
        [](Svg& svg, int cel) {
            // The lit button must stand out from the three unlit ones: unlit is a muted latte,
            // lit a bright butter with a glow round it, pressed a deeper gold.
            if (cel == 1) {
                // The glow is laid down before the button itself, so that it lies beneath it. The
                // sparkle for the same cel is added after the button for the opposite reason.
                svg.Flat(Geom::Rect(0, 0, 110, 40, 18), Palette::Gold, 0.35);
                svg.Flat(Geom::Rect(2, 2, 106, 36, 16), Palette::White, 0.45);
            }
            const Rgb colours[] = {Palette::Latte.Mix(Palette::Grey, 0.35), Palette::Butter.Lighter(0.1),
                                   Palette::Gold.Darker(0.1)};
            // The lit cel has the normal state, so it differs from the unlit one by colour, glow
            // and sparkle rather than by shape. Both tables are indexed by the cel number and need
            // one entry for each cel of the strip.
            const std::array<ButtonState, 3> states{ButtonState::Normal, ButtonState::Normal, ButtonState::Pressed};
            ButtonCel(svg, 110, 40, states[static_cast<std::size_t>(cel)], colours[cel]);
            if (cel == 1)
                svg.Sparkle(92, 12, 6, Palette::White);
        });
    // Kept in the top 150 px: the result bubble rises from below to there.
    catalog.Add(i + "cloud.png", "ice cream: the customer's thought cloud", 220, 160, [](Svg& svg) {
        svg.Shape(Geom::Circle(16, 142, 6), Palette::White, kThingThin);
        svg.Shape(Geom::Circle(34, 122, 10), Palette::White, kThingThin);
        // The matrix leaves x alone and turns y into 0.8 y + 1.6. The cloud's top at y = 8
        // therefore stays at 8, while a point at 136 moves up to 110.4. This flattens the cloud
        // from below and makes room for the two trailing discs.
        svg.Open("matrix(1 0 0 0.8 0 1.6)");
        svg.Shape(Geom::Path("M60 100Q36 96 44 70Q40 36 80 38Q96 8 132 22Q170 8 184 42Q214 52 200 86Q208 118 170 "
                             "118Q150 136 116 122Q84 134 60 100Z",
                             36, 8, 176, 128),
                  Palette::White, kThingPaint);
        svg.Close();
    });
    catalog.Add(i + "bar.png", "ice cream: the bar of the four flavour zones, 150 px each", 600, 30, [](Svg& svg) {
        svg.Flat(Geom::Rect(2, 4, 598, 26, 12), Rgb{0, 0, 0}, 0.25);
        // Zone k starts at k x 150, so the third colour fills 300 to 450. Only the first and last
        // zones get round corners. The last index, 3, and the 600 px width are written out, so
        // adding a flavour means changing them too.
        for (std::size_t k = 0; k < kFlavours.size(); ++k)
            svg.Flat(Geom::Rect(static_cast<double>(k) * 150, 0, 150, 26, k == 0 || k == 3 ? 12 : 0),
                     kFlavours[k].colour);
        // The outline is inset by half its 3 px thickness, so its outer edge falls exactly on the
        // bar's own edge, 0 to 600 across and 0 to 26 down, and is not cut off by the canvas.
        svg.Stroke(Geom::Rect(1.5, 1.5, 597, 23, 11), Palette::Coffee, 3);
    });
    catalog.Add(i + "arrow.png", "ice cream: the arrow under the bar, pointing up", 30, 30,
                [](Svg& svg) { svg.Shape(Geom::Path("M15 2L28 26H2Z", 2, 2, 26, 24), Palette::Cherry, kThingPaint); });
    catalog.Add(i + "char_back.png", "ice cream: the arched window the customer looks out of", 330, 290, [](Svg& svg) {
        svg.Flat(Geom::Path("M18 288V120Q18 18 165 18Q312 18 312 120V288Z", 0, 0, 0, 0), Rgb{0, 0, 0}, 0.3);
        // The window is built from the back: a shadow shifted down and to the right, then this
        // arch, then a smaller arch on top. What stays visible of this one is a frame 28 px wide
        // at the sides and 30 px at the top.
        svg.Shape(Geom::Path("M12 284V116Q12 12 160 12Q308 12 308 116V284Z", 12, 12, 296, 272), Palette::Cherry,
                  kThingPaint);
        svg.Shape(Geom::Path("M40 284V124Q40 42 160 42Q280 42 280 124V284Z", 40, 42, 240, 242),
                  Palette::Sky.Lighter(0.4), kThingThin);
        // The stripes are 25 px wide and repeat every 50 px, so the gaps equal the stripes. The
        // last begins at x = 264 and ends at 289, within the frame's right edge at 308.
        for (int k = 0; k < 6; ++k)
            svg.Flat(Geom::Rect(14 + k * 50, 250, 25, 34), Palette::White, 0.9);
    });
}

// ---- Karaoke ----------------------------------------------------------------------------------

// The sectors of the disc: sector k spans the quarter from k x 90 degrees clockwise from the
// right (screen angles), as the game counts them.
constexpr std::array<Rgb, 4> kSectorColours{Palette::Sky, Palette::Cherry, Palette::Butter, Palette::Mint};
// One value serves both axes, as the disc is centred on a 400 x 400 canvas. The overlays use the
// same canvas size and centre, so they fit the disc when drawn at the same position.
constexpr double kDiscC = 200;
// The 10 px left around the disc have to hold its outline and its shadow, which reaches 395 across
// and 396 down.
constexpr double kDiscR = 190;

// The wedge goes from the centre out to the first edge, along the arc and back. Since y grows
// downward, increasing angles turn clockwise on screen, and the arc's last flag, 1, follows that
// direction. Sector 0 with r = 190 goes from (390, 200) to (200, 390), the lower right quarter.
std::string QuarterPath(int sector, double r) {
    const double a0 = sector * std::numbers::pi / 2;
    const double a1 = a0 + std::numbers::pi / 2;
    return "M" + Num(kDiscC) + " " + Num(kDiscC) + "L" + Num(kDiscC + r * std::cos(a0)) + " " +
           Num(kDiscC + r * std::sin(a0)) + "A" + Num(r) + " " + Num(r) + " 0 0 1 " + Num(kDiscC + r * std::cos(a1)) +
           " " + Num(kDiscC + r * std::sin(a1)) + "Z";
}

// The middle of a sector, at a fraction of the radius.
std::pair<double, double> SectorMiddle(int sector, double fraction) {
    // Half a quarter turn is added to the sector's starting angle to reach its middle. For sector
    // 0 at a fraction of 0.6 the point is about (280.6, 280.6). The fraction refers to the disc's
    // full radius, not to the slightly smaller one the overlays use.
    const double a = sector * std::numbers::pi / 2 + std::numbers::pi / 4;
    return {kDiscC + kDiscR * fraction * std::cos(a), kDiscC + kDiscR * fraction * std::sin(a)};
}

// All parts are scaled by the size, which keeps the note whole: the head's right edge lies 0.02 of
// the size past the stem, so the two always join. The stem runs 0.4 of the size above the given
// point and 0.28 below it.
void Note(Svg& svg, double cx, double cy, double size, const Rgb& colour) {
    svg.Flat(Geom::Ellipse(cx - size * 0.2, cy + size * 0.3, size * 0.22, size * 0.16), colour);
    svg.Line(cx, cy + size * 0.28, cx, cy - size * 0.4, colour, size * 0.09);
    svg.Line(cx, cy - size * 0.4, cx + size * 0.28, cy - size * 0.22, colour, size * 0.09);
}

void AddKaraoke(Catalog& catalog) {
    const std::string k = "data/mini/karaoke/";
    catalog.Add(k + "disk.png", "karaoke: the song disc of four coloured sectors", 400, 400, [](Svg& svg) {
        svg.Flat(Geom::Circle(kDiscC + 5, kDiscC + 6, kDiscR), Rgb{0, 0, 0}, 0.3);
        for (int s = 0; s < 4; ++s) {
            const Rgb colour = kSectorColours[static_cast<std::size_t>(s)];
            svg.Flat(Geom::Path(QuarterPath(s, kDiscR), 0, 0, 0, 0), colour);
            const auto [x, y] = SectorMiddle(s, 0.6);
            Note(svg, x, y, 70, colour.Darker(0.45));
        }
        // The dividers need a loop of their own after all sectors are filled. Drawn along with
        // each sector, a line would lose half its width to the neighbour painted next. The outline
        // and the hub follow, and the hub covers the point where the lines meet.
        for (int s = 0; s < 4; ++s) {
            const double a = s * std::numbers::pi / 2;
            svg.Line(kDiscC, kDiscC, kDiscC + kDiscR * std::cos(a), kDiscC + kDiscR * std::sin(a), Palette::Coffee, 3);
        }
        svg.Stroke(Geom::Circle(kDiscC, kDiscC, kDiscR), Palette::Coffee, 4);
        svg.Shape(Geom::Circle(kDiscC, kDiscC, 34), Palette::Cream, kThingPaint);
        svg.Shape(Geom::Circle(kDiscC, kDiscC, 8), Palette::Coffee, kThingThin);
    });
    for (int s = 0; s < 4; ++s) {
        const std::string n = std::to_string(s);
        // The sector number is captured by value because the loop variable changes and then ends,
        // while each picture must keep its own sector.
        catalog.Add(k + "active" + n + ".png", "karaoke: sector " + n + " lit under the pointer", 400, 400,
                    [s](Svg& svg) {
                        // The radius is 2 px less than the disc's, which brings the wash just up
                        // to the inner edge of the 4 px outline and leaves that line unpainted.
                        // The stroke below is taken in further, as half its 6 px lies outside its
                        // path.
                        svg.Flat(Geom::Path(QuarterPath(s, kDiscR - 2), 0, 0, 0, 0), Palette::White, 0.45);
                        svg.Stroke(Geom::Path(QuarterPath(s, kDiscR - 4), 0, 0, 0, 0), Palette::White, 6);
                    });
        catalog.Add(k + "right" + n + ".png", "karaoke: sector " + n + " picked, the wanted song", 400, 400,
                    [s](Svg& svg) {
                        svg.Flat(Geom::Path(QuarterPath(s, kDiscR - 2), 0, 0, 0, 0), Palette::Mint.Lighter(0.3), 0.6);
                        svg.Stroke(Geom::Path(QuarterPath(s, kDiscR - 4), 0, 0, 0, 0), Palette::Leaf, 6);
                        // This is the same point the disc uses for its note, so the star lands on
                        // top of it.
                        const auto [x, y] = SectorMiddle(s, 0.6);
                        svg.Star(x, y, 44, 20, Palette::Gold, kThingPaint);
                    });
        catalog.Add(k + "wrong" + n + ".png", "karaoke: sector " + n + " picked, not the wanted song", 400, 400,
                    [s](Svg& svg) {
                        svg.Flat(Geom::Path(QuarterPath(s, kDiscR - 2), 0, 0, 0, 0), Palette::Ink, 0.45);
                        const auto [x, y] = SectorMiddle(s, 0.6);
                        // The cross is drawn about separate x and y values because a sector's
                        // middle need not lie on the canvas diagonal: for sector 1 it is about
                        // (119.4, 280.6).
                        svg.Shape(Geom::Circle(x, y, 30), Palette::Cherry, kThingPaint);
                        svg.Line(x - 13, y - 13, x + 13, y + 13, Palette::White, 7);
                        svg.Line(x + 13, y - 13, x - 13, y + 13, Palette::White, 7);
                    });
    }
}

// ---- Tea --------------------------------------------------------------------------------------

// One variant of a tea step, drawn in a 90 x 90 box.
void DrawTeaVariant(Svg& svg, const std::string& name) {
    // The names are a step's name plus a digit, as AddTea builds them. The last branch is not
    // tested and stands for "spoon3", so a name that matches nothing also comes out as a cinnamon
    // stick.
    if (name == "tea0") { // a tin of black tea
        svg.Shape(Geom::Rect(22, 14, 46, 66, 8), Palette::Coffee, kThingPaint);
        svg.Shape(Geom::Rect(18, 8, 54, 12, 4), Palette::Gold, kThingThin);
        svg.Shape(Geom::Circle(45, 50, 12), Palette::Cream, kThingThin);
    } else if (name == "tea1") { // a tea bag
        // The string is drawn first so that its ends disappear: the tag covers the upper one, and
        // the bag begins at y = 30 where the string stops.
        svg.Line(45, 6, 45, 30, Palette::Grey.Darker(0.3), 2);
        svg.Shape(Geom::Rect(36, 4, 18, 12, 2), Palette::Mint, kThingThin);
        svg.Shape(Geom::Path("M22 30H68V80Q45 88 22 80Z", 22, 30, 46, 54), Palette::Latte, kThingPaint);
        svg.Flat(Geom::Ellipse(45, 58, 12, 14), Palette::Leaf, 0.8);
    } else if (name == "tea2") { // a pouch of fruit tea
        svg.Shape(Geom::Path("M18 30Q14 84 45 84Q76 84 72 30Q58 40 45 30Q32 40 18 30Z", 14, 30, 62, 54),
                  Palette::Cherry, kThingPaint);
        svg.Stroke(Geom::Path("M24 28Q45 16 66 28", 0, 0, 0, 0), Palette::Cherry.Darker(0.3), 4);
        svg.Shape(Geom::Circle(45, 60, 9), Palette::Pink, kThingThin);
    } else if (name == "tea3") { // a box of flower tea
        svg.Shape(Geom::Rect(12, 26, 66, 52, 6), Palette::Butter, kThingPaint);
        svg.Shape(Geom::Path("M12 26L26 12H78L78 60", 12, 12, 66, 48), Palette::Butter.Darker(0.1), kThingThin);
        svg.Shape(Geom::Circle(45, 52, 10), Palette::White, kThingThin);
        svg.Shape(Geom::Circle(45, 52, 4), Palette::Gold, kThingThin);
    } else if (name == "dobavka0") { // a lemon slice
        svg.Shape(Geom::Circle(45, 45, 34), Palette::Butter, kThingPaint);
        svg.Shape(Geom::Circle(45, 45, 27), Palette::Butter.Lighter(0.5), kThingThin);
        // Eight spokes at 45 degree steps divide the slice. They are 25 px long and the pulp's
        // radius is 27, so they stop just short of the rind.
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4;
            svg.Line(45, 45, 45 + 25 * std::cos(a), 45 + 25 * std::sin(a), Palette::Butter.Darker(0.1), 2.5);
        }
    } else if (name == "dobavka1") { // a milk jug
        svg.Shape(Geom::Path("M24 22H62L66 80H20Z", 20, 22, 46, 58), Palette::White, kThingPaint);
        svg.Stroke(Geom::Path("M64 34Q82 38 66 62", 0, 0, 0, 0), Palette::Grey, 5);
        svg.Shape(Geom::Path("M20 22L14 14H30Z", 14, 14, 16, 8), Palette::White, kThingThin);
        svg.Flat(Geom::Rect(24, 26, 38, 8), Palette::Sky, 0.5);
    } else if (name == "dobavka2") { // a mint sprig
        svg.Line(45, 86, 45, 20, Palette::Leaf.Darker(0.3), 4);
        // Positive angles turn clockwise, so the left leaves get -30 and the right ones 30 to
        // droop symmetrically away from the stem. The leaf at (32, 30) has its inner end at about
        // (44.1, 23), which is where it meets the stem at x = 45.
        for (const auto& [x, y, a] : {std::tuple{32, 30, -30}, {58, 42, 30}, {32, 56, -30}, {58, 68, 30}}) {
            svg.Open("rotate(" + Num(a) + " " + Num(x) + " " + Num(y) + ")");
            svg.Shape(Geom::Ellipse(x, y, 14, 9), Palette::Leaf, kThingThin);
            svg.Close();
        }
    } else if (name == "dobavka3") { // a honey pot
        svg.Shape(Geom::Path("M18 38Q14 84 45 84Q76 84 72 38Z", 14, 38, 62, 46), Palette::Gold, kThingPaint);
        svg.Shape(Geom::Rect(20, 26, 50, 14, 5), Palette::Gold.Darker(0.2), kThingThin);
        svg.Stroke(Geom::Path("M54 8L44 40", 0, 0, 0, 0), kWood, 5);
    } else if (name == "sugar0" || name == "sugar1" || name == "sugar2") { // one, two or three cubes
        const int cubes = name == "sugar0" ? 1 : (name == "sugar1" ? 2 : 3);
        // The array has three places whatever the count, so that the three choices share one type.
        // Places without a cube are left at (0, 0), and the loop must stop at the count or it
        // would draw cubes in the corner.
        const std::array<std::pair<double, double>, 3> at =
            cubes == 1   ? std::array<std::pair<double, double>, 3>{{{28, 34}}}
            : cubes == 2 ? std::array<std::pair<double, double>, 3>{{{14, 40}, {46, 40}}}
                         : std::array<std::pair<double, double>, 3>{{{14, 52}, {46, 52}, {30, 20}}};
        for (int c = 0; c < cubes; ++c) {
            const auto [x, y] = at[static_cast<std::size_t>(c)];
            svg.Shape(Geom::Rect(x, y, 32, 32, 5), Palette::White, kThingPaint);
        }
    } else if (name == "sugar3") { // a sugar bowl
        svg.Shape(Geom::Path("M12 40H78Q76 84 45 84Q14 84 12 40Z", 12, 40, 66, 44), Palette::Sky, kThingPaint);
        svg.Shape(Geom::Ellipse(45, 40, 33, 9), Palette::White, kThingThin);
        svg.Shape(Geom::Circle(45, 22, 8), Palette::Sky.Darker(0.1), kThingThin);
    } else if (name == "spoon0" || name == "spoon1") { // a silver or a gold teaspoon
        const Rgb metal = name == "spoon0" ? kSilver : Palette::Gold;
        // The spoon is drawn upright and the whole group is then turned about the centre of the
        // box, which keeps the coordinates simple. The wooden spoon leans the other way, which
        // helps to tell it apart.
        svg.Open("rotate(35 45 45)");
        svg.Shape(Geom::Ellipse(45, 22, 11, 16), metal, kThingPaint);
        svg.Shape(Geom::Rect(42, 36, 6, 48, 3), metal, kThingThin);
        svg.Close();
    } else if (name == "spoon2") { // a wooden spoon
        svg.Open("rotate(-35 45 45)");
        svg.Shape(Geom::Ellipse(45, 20, 14, 18), kWood, kThingPaint);
        svg.Shape(Geom::Rect(41, 36, 8, 50, 4), kWood, kThingThin);
        svg.Close();
    } else { // a cinnamon stick
        svg.Open("rotate(40 45 45)");
        svg.Shape(Geom::Rect(37, 6, 16, 78, 6), Palette::Brick, kThingPaint);
        svg.Line(42, 10, 42, 80, Palette::Brick.Darker(0.3), 2);
        svg.Close();
    }
}

void AddTea(Catalog& catalog) {
    const std::string t = "data/mini/tea/";
    for (const char* step : {"tea", "dobavka", "sugar", "spoon"}) {
        for (int v = 0; v < 4; ++v) {
            // The name is both the file name and the key for DrawTeaVariant, as in "sugar" and 2
            // giving "sugar2". It exists for one pass of the loop, so the drawing functions
            // capture a copy.
            const std::string name = step + std::to_string(v);
            catalog.Add(t + name + ".png", "tea: the variant " + name, 90, 90,
                        [name](Svg& svg) { DrawTeaVariant(svg, name); });
            catalog.Add(t + name + "_shadow.png", "tea: the ghost of " + name + " shown as the hint", 90, 90,
                        [name](Svg& svg) {
                            // The ghost runs the same drawing inside a fading group, so it has the
                            // same outline at the same place as the full picture, and a change to
                            // a variant reaches its hint by itself.
                            svg.OpenOpacity(0.4);
                            DrawTeaVariant(svg, name);
                            svg.Close();
                        });
        }
    }
    catalog.Add(t + "teapot.png", "tea: the teapot", 170, 140, [](Svg& svg) {
        // The spout and the handle come before the body, which then covers the spout's root. Drawn
        // later, that join would show on the pot's side.
        svg.Shape(Geom::Path("M128 70Q166 50 160 30L150 32Q150 50 126 56Z", 126, 30, 40, 40), Palette::Mint,
                  kThingThin);
        svg.Stroke(Geom::Path("M36 56Q6 60 14 86Q22 104 40 98", 0, 0, 0, 0), Palette::Mint.Darker(0.25), 8);
        svg.Shape(Geom::Ellipse(84, 84, 56, 48), Palette::Mint, kThingPaint);
        svg.Shape(Geom::Ellipse(84, 40, 30, 9), Palette::Mint.Darker(0.1), kThingThin);
        svg.Shape(Geom::Circle(84, 28, 8), Palette::Cherry, kThingThin);
        svg.Shape(Geom::Circle(84, 90, 14), Palette::Cream, kThingThin);
    });
    catalog.Add(t + "cup.png", "tea: the empty cup on its saucer (dark inside, the fill is added on top)", 160, 120,
                [](Svg& svg) {
                    // The layers go from back to front: saucer, handle, cup, opening. The cup
                    // hides the handle's ends, and the opening must come last because it lies
                    // across the cup's upper edge, with the same width of 22 to 138.
                    svg.Shape(Geom::Ellipse(80, 104, 74, 14), Palette::White, kThingThin);
                    svg.Stroke(Geom::Path("M128 44Q154 46 146 70Q140 84 124 80", 0, 0, 0, 0), Palette::Grey, 7);
                    svg.Shape(Geom::Path("M22 30H138Q136 96 80 100Q24 96 22 30Z", 22, 30, 116, 70), Palette::White,
                              kThingPaint);
                    // The dark colour is needed for the fill: adding light to a pale surface would
                    // hardly show, as it is near full brightness already.
                    svg.Shape(Geom::Ellipse(80, 30, 58, 14), Palette::Ink.Lighter(0.2), kThingThin);
                });
    catalog.AddStrip(
        t + "fill.png",
        "tea: the cup's fill, drawn additively and tinted (rows: empty, tea, with the addition, sweetened)", 130, 40, 1,
        4, [](Svg& svg, int cel) {
            // The first cel stays fully transparent, so drawing it over the cup adds nothing.
            if (cel == 0)
                return;
            // The pool grows and thickens with each step: half-widths of 36, 42 and 48 px,
            // opacities of 0.65, 0.8 and 0.95. Even the largest, 48 by 12, fits within the cup's
            // opening of 58 by 14. Grey leaves the hue to the tint.
            svg.Flat(Geom::Ellipse(65, 20, 30 + cel * 6, 6 + cel * 2), Palette::Grey, 0.5 + cel * 0.15);
            if (cel >= 2)
                svg.Flat(Geom::Ellipse(50, 18, 10, 3), Palette::White, 0.5);
            // The tests use "at least", so the details add up: the last cel has both the gleam and
            // the sparkle.
            if (cel >= 3)
                svg.Sparkle(84, 16, 7, Palette::White, 0.8);
        });
}

} // namespace

// The four groups do not depend on each other. Each writes under its own folder, which keeps
// repeated short names such as "back" or "disk" from clashing across games.
void AddMinigameTreats(Catalog& catalog) {
    AddFlowers(catalog);
    AddIcecream(catalog);
    AddKaraoke(catalog);
    AddTea(catalog);
}

} // namespace Artmaker
