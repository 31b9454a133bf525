// The cafe of each episode in a three-quarter view from above: floor, walls with windows onto
// the episode's outside, front pieces, tables and chairs, the counter, the door, plates and the
// stands of the things guests borrow.
#include "Catalog.h"
#include "Scenery.h"
#include "Shapes.h"
#include "Things.h"

#include <cmath>
#include <string>

namespace Artmaker {

namespace {

const Paint kP{2.5, 0.14, 0.12, 0.35};
const Paint kThin{2, 0.1, 0.1, 0.25};

struct Episode {
    const char* folder;
    const char* what;
    Rgb wall;
    Rgb trim;
    Rgb floorA;
    Rgb floorB;
    Rgb outside; // the sky in the windows
    Rgb wood;    // tables and chairs
    Rgb accent;
};

const Episode kEpisodes[4] = {
    {"ep1", "seaside", Palette::Sky.Lighter(0.45), Palette::Sky.Darker(0.15), Palette::Sand, Palette::Sand.Darker(0.06),
     Palette::Sky, Palette::Latte.Darker(0.1), Palette::Sky},
    {"ep2", "city", Palette::Brick.Lighter(0.35), Palette::Brick.Darker(0.1), Palette::Latte.Darker(0.15),
     Palette::Latte.Darker(0.25), Palette::Mint.Lighter(0.2), Palette::Coffee.Lighter(0.15), Palette::Mint},
    {"ep3", "garden", Palette::Leaf.Lighter(0.55), Palette::Leaf.Darker(0.1), Palette::Butter.Lighter(0.45),
     Palette::Butter.Lighter(0.3), Palette::Leaf.Lighter(0.3), Palette::Latte, Palette::Butter},
    {"ep4", "evening", Palette::Plum.Lighter(0.35), Palette::Plum.Darker(0.2), Palette::Coffee.Lighter(0.35),
     Palette::Coffee.Lighter(0.25), Palette::Plum.Darker(0.3), Palette::Coffee, Palette::Gold},
};

constexpr double kWallBottom = 250; // where the back wall meets the floor

std::string Folder(const Episode& e) {
    return std::string("data/images/cafe/") + e.folder + "/";
}

void OutsideView(Svg& svg, const Episode& e, int index, double x, double y, double w, double h) {
    svg.Raw("<svg x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\">");
    const std::string sky = svg.LinearGradient(e.outside.Lighter(0.3), e.outside.Lighter(0.6));
    svg.Raw("<rect width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" fill=\"url(#" + sky + ")\"/>");
    if (std::string(e.folder) == "ep1") {
        svg.Flat(Geom::Rect(0, h * 0.55, w, h), Palette::Sky.Darker(0.1));
        svg.Flat(Geom::Rect(0, h * 0.8, w, h), Palette::Sand);
        Cloud(svg, w * 0.3 + index * 20, h * 0.25, 50);
    } else if (std::string(e.folder) == "ep2") {
        for (int i = 0; i < 3; ++i)
            svg.Shape(Geom::Rect(i * w / 3 + 4, h * (0.25 + 0.15 * ((i + index) % 2)), w / 3 - 8, h, 3),
                      Palette::Brick.Lighter(0.1 * i), kThin);
    } else if (std::string(e.folder) == "ep3") {
        svg.Flat(Geom::Rect(0, h * 0.7, w, h), Palette::Leaf);
        Tree(svg, w * 0.5, h * 0.9, 90, Palette::Leaf.Darker(0.05));
    } else {
        for (int i = 0; i < 6; ++i)
            svg.Sparkle((i * 37 + index * 13) % static_cast<int>(w), 10 + (i * 23) % 50, 4, Palette::Butter);
        svg.Shape(Geom::Circle(w * 0.75, h * 0.25, 12), Palette::Cream, kThin);
        svg.Flat(Geom::Rect(0, h * 0.75, w, h), Palette::Plum.Darker(0.4));
    }
    svg.Raw("</svg>");
}

void Floor(Svg& svg, const Episode& e) {
    svg.Flat(Geom::Rect(0, 0, 1024, 768), e.floorA);
    // Planks or tiles narrowing towards the back wall.
    for (int i = -10; i <= 20; ++i) {
        const double xBack = 512 + (i * 60 - 512) * 0.75;
        const double xFront = 512 + (i * 60 - 512) * 1.25;
        svg.Line(xBack, kWallBottom, xFront, 768, e.floorB.Darker(0.12), 2, 0.6);
    }
    for (int j = 0; j < 8; ++j) {
        const double y = kWallBottom + 20 + j * j * 9.0 + j * 20;
        svg.Line(0, y, 1024, y, e.floorB.Darker(0.1), 1.5, 0.5);
    }
    // A rug in the middle and light from the windows.
    svg.Shape(Geom::Ellipse(512, 520, 300, 120), e.accent.Lighter(0.3), Paint{2.5, 0.08, 0.06, 0});
    svg.Stroke(Geom::Ellipse(512, 520, 270, 102), e.accent.Darker(0.1), 4, 0.6);
    for (int i = 0; i < 3; ++i)
        svg.Flat(Geom::Path("M" + Num(150 + i * 280) + " 250H" + Num(300 + i * 280) + "L" + Num(340 + i * 300) +
                                " 420H" + Num(130 + i * 300) + "Z",
                            0, 0, 0, 0),
                 Palette::White, 0.12);
    // The back wall, so the floor picture alone already shows a room.
    svg.Flat(Geom::Rect(0, 0, 1024, kWallBottom), e.wall);
}

void Walls(Svg& svg, const Episode& e) {
    svg.Shape(Geom::Rect(-4, -4, 1032, kWallBottom + 4, 0), e.wall, Paint{3, 0.06, 0.02, 0});
    // Wainscot and skirting.
    svg.Shape(Geom::Rect(-4, kWallBottom - 70, 1032, 56, 0), e.trim.Lighter(0.25), Paint{2.5, 0.08, 0.1, 0});
    svg.Shape(Geom::Rect(-4, kWallBottom - 16, 1032, 18, 0), e.trim, Paint{2.5, 0.1, 0.1, 0});
    for (int i = 0; i < 3; ++i) {
        const double x = 140 + i * 300;
        svg.Shape(Geom::Rect(x - 10, 30, 170, 150, 10), e.trim, kP);
        OutsideView(svg, e, i, x, 40, 150, 130);
        svg.Flat(
            Geom::Path("M" + Num(x + 20) + " 170L" + Num(x + 70) + " 40H" + Num(x + 100) + "L" + Num(x + 50) + " 170Z",
                       0, 0, 0, 0),
            Palette::White, 0.2);
        svg.Line(x + 75, 40, x + 75, 170, e.trim, 6);
        svg.Line(x, 100, x + 150, 100, e.trim, 6);
        Awning(svg, x - 16, 18, 182, 22, e.accent, 7);
    }
    // A menu board and a wall lamp between the windows.
    svg.Shape(Geom::Rect(62, 60, 50, 80, 6), Palette::Ink.Lighter(0.15), kThin);
    svg.Text(87, 92, "menu", 12, Palette::Cream, kTitleFace);
    for (int i = 0; i < 3; ++i)
        svg.Line(70, 106 + i * 10, 104, 106 + i * 10, Palette::Cream, 1.5, 0.6);
    svg.Shape(Geom::Circle(965, 90, 20), Palette::Butter, Paint{2.5, 0.1, 0.1, 0.5});
    svg.Line(965, 0, 965, 70, Palette::Ink, 2);
}

void FrontPlant(Svg& svg, const Episode& e) {
    Plant(svg, 70, 232, 220, e.accent.Darker(0.1));
}

void FrontRail(Svg& svg, const Episode& e) {
    svg.Shape(Geom::Rect(4, 40, 392, 16, 6), e.wood, kP);
    for (int i = 0; i < 8; ++i)
        svg.Shape(Geom::Rect(14 + i * 50, 54, 12, 60, 4), e.wood.Lighter(0.1), kThin);
    svg.Shape(Geom::Rect(4, 110, 392, 12, 5), e.wood, kP);
}

// A round table seen from above at 30 degrees, its foot at (cx, base).
void TableTop(Svg& svg, const Episode& e, double cx, double base) {
    svg.FloorShadow(cx + 6, base, 52, 12);
    svg.Shape(Geom::Rect(cx - 30, base - 10, 60, 12, 6), e.wood.Darker(0.1), kThin);
    svg.Shape(Geom::Rect(cx - 7, base - 62, 14, 56, 4), e.wood.Darker(0.1), kThin);
    svg.Shape(Geom::Ellipse(cx, base - 66, 66, 12), e.wood.Darker(0.15), Paint{2.5, 0, 0, 0});
    svg.Shape(Geom::Ellipse(cx, base - 72, 66, 26), e.wood, kP);
    svg.Stroke(Geom::Ellipse(cx, base - 72, 48, 17), Palette::Cream, 3, 0.6);
}

// A chair seen from the side with its back to the right; the back part is what stands behind
// a seated guest, the front part what stands before its legs. Seat top at (cx, top).
void ChairBack(Svg& svg, const Episode& e, double cx, double top) {
    svg.FloorShadow(cx + 4, top + 50, 26, 6);
    svg.Shape(Geom::Rect(cx + 16, top - 58, 10, 62, 4), e.wood, kP);
    svg.Shape(Geom::Rect(cx + 12, top - 62, 18, 30, 6), e.accent, kP);
    svg.Shape(Geom::Rect(cx + 18, top + 2, 7, 48, 3), e.wood.Darker(0.15), kThin);
    svg.Shape(Geom::Ellipse(cx, top, 28, 8), e.wood, kP);
}

void ChairFront(Svg& svg, const Episode& e, double cx, double top) {
    svg.Shape(Geom::Rect(cx - 26, top + 2, 7, 48, 3), e.wood.Darker(0.05), kThin);
    svg.Shape(Geom::Path("M" + Num(cx - 28) + " " + Num(top) + "Q" + Num(cx) + " " + Num(top + 14) + " " +
                             Num(cx + 28) + " " + Num(top) + "V" + Num(top + 6) + "Q" + Num(cx) + " " + Num(top + 20) +
                             " " + Num(cx - 28) + " " + Num(top + 6) + "Z",
                         cx - 28, top, 56, 20),
              e.wood.Darker(0.1), kThin);
}

void Counter(Svg& svg, const Episode& e) {
    svg.FloorShadow(150, 176, 140, 10);
    svg.Shape(Geom::Rect(14, 60, 272, 116, 10), e.wood, kP);
    for (int i = 0; i < 4; ++i)
        svg.Shape(Geom::Rect(30 + i * 64, 80, 50, 82, 6), e.wood.Lighter(0.12), kThin);
    svg.Shape(Geom::Rect(4, 40, 292, 26, 8), Palette::Cream, kP);
    svg.Shape(Geom::Rect(8, 30, 284, 14, 6), e.accent, kThin);
    // A bell and a coffee machine on the counter.
    svg.Shape(Geom::Path("M250 30A14 14 0 0 1 278 30Z", 250, 16, 28, 14), Palette::Gold, kThin);
    svg.Shape(Geom::Rect(24, -8, 54, 44, 6), Palette::Grey.Darker(0.05), kP);
    svg.Shape(Geom::Rect(34, 6, 34, 12, 3), Palette::Ink.Lighter(0.3), kThin);
    Cup(svg, 51, 26, 22, Palette::White);
}

void Door(Svg& svg, const Episode& e, double open) {
    svg.Shape(Geom::Rect(6, 6, 108, 188, 10), e.trim, kP);
    svg.Flat(Geom::Rect(16, 16, 88, 178, 4), Palette::Ink.Lighter(0.2));
    OutsideView(svg, e, 3, 18, 18, 84, 174);
    const double w = 88 * (1 - 0.8 * open);
    svg.Shape(Geom::Rect(16, 16, w, 178, 4), e.wood, kP);
    if (w > 30) {
        svg.Shape(Geom::Rect(24, 30, w - 16, 70, 4), Palette::Butter.Lighter(0.3), kThin);
        svg.Shape(Geom::Circle(16 + w - 10, 110, 4), Palette::Gold, kThin);
    }
}

void AddEpisode(Catalog& catalog, const Episode& e) {
    const std::string f = Folder(e);
    const std::string name = e.what;
    catalog.Add(f + "floor.jpg", name + " cafe: floor and back wall (background layer)", 1024, 768,
                [&](Svg& svg) { Floor(svg, e); });
    catalog.Add(f + "walls.png", name + " cafe: back wall with windows onto the " + name + " (overlay layer)", 1024,
                int(kWallBottom + 4), [&](Svg& svg) { Walls(svg, e); });
    catalog.Add(f + "front_plant.png", name + " cafe: big potted plant in front", 140, 240,
                [&](Svg& svg) { FrontPlant(svg, e); });
    catalog.Add(f + "front_rail.png", name + " cafe: wooden rail in front", 400, 130,
                [&](Svg& svg) { FrontRail(svg, e); });
    catalog.Add(f + "table.png", name + " cafe: round table, its foot at (80, 120)", 160, 130,
                [&](Svg& svg) { TableTop(svg, e, 80, 120); });
    catalog.Add(f + "chair_back.png", name + " cafe: chair, the part behind a seated guest; seat at (40, 60)", 80, 120,
                [&](Svg& svg) { ChairBack(svg, e, 40, 60); });
    catalog.Add(f + "chair_front.png", name + " cafe: chair, the part before a seated guest's legs; seat at (40, 60)",
                80, 120, [&](Svg& svg) { ChairFront(svg, e, 40, 60); });
    catalog.Add(f + "table_set.png", name + " cafe: table with two chairs (shop picture)", 300, 170, [&](Svg& svg) {
        svg.Open("translate(300 0) scale(-1 1)");
        ChairBack(svg, e, 40, 100);
        ChairFront(svg, e, 40, 100);
        svg.Close();
        ChairBack(svg, e, 40, 100);
        ChairFront(svg, e, 40, 100);
        TableTop(svg, e, 150, 160);
    });
    catalog.Add(f + "counter.png", name + " cafe: kitchen counter with a coffee machine", 300, 190, [&](Svg& svg) {
        svg.Open("translate(0 10)");
        Counter(svg, e);
        svg.Close();
    });
    catalog.AddStrip(f + "door.png", name + " cafe: entrance door opening, 4 frames", 120, 200, 1, 4,
                     [&](Svg& svg, int frame) { Door(svg, e, frame / 3.0); });
}

void AddPlates(Catalog& catalog) {
    const std::string f = "data/images/cafe/";
    struct PlateKind {
        const char* name;
        const char* thing;
        const char* what;
    };
    for (const PlateKind p : {PlateKind{"plate_food", "food", "a served dish under a dome"},
                              PlateKind{"food_bento", "bento", "bento box on the table"},
                              PlateKind{"food_pan", "pancake", "pancakes on the table"},
                              PlateKind{"food_coconut", "coconut", "coconut drink on the table"},
                              PlateKind{"food_fruits", "fruits2", "fruit bowl on the table"},
                              PlateKind{"food_blender", "coctail", "blended drink on the table"},
                              PlateKind{"food_cookies", "cookies", "cookies on the table"},
                              PlateKind{"food_curver", "curver", "carved fruit on the table"},
                              PlateKind{"food_shashlik", "shashlik", "skewers on the table"}}) {
        catalog.Add(f + p.name + ".png", p.what, 64, 56, [&](Svg& svg) { DrawThing(svg, p.thing, 32, 28, 54); });
    }
    catalog.Add(f + "plate_money.png", "the bill and coins left on the table", 64, 56, [](Svg& svg) {
        svg.Shape(Geom::Ellipse(32, 40, 26, 8), Palette::Latte, kThin);
        DrawThing(svg, "bill", 26, 26, 40);
        Coin(svg, 44, 38, 9);
    });
    catalog.Add(f + "table_trash.png", "dirty plate, crumbs and a crumpled napkin", 64, 56, [](Svg& svg) {
        svg.Shape(Geom::Ellipse(30, 38, 24, 8), Palette::White, kThin);
        for (int i = 0; i < 5; ++i)
            svg.Flat(Geom::Circle(20 + i * 5, 36 + (i % 2) * 3, 1.8), Palette::Coffee);
        svg.Shape(Geom::Path("M40 26L52 22L56 32L46 36L40 32Z", 40, 22, 16, 14), Palette::Cream, kThin);
        svg.Stroke(Geom::Ellipse(30, 38, 14, 4), Palette::Cherry, 1.5, 0.4);
    });
}

void AddStands(Catalog& catalog) {
    const std::string f = "data/images/cafe/";
    catalog.AddStrip(f + "bookshelf.png", "bookshelf: full, half, empty", 120, 150, 1, 3, [](Svg& svg, int state) {
        svg.FloorShadow(64, 144, 56, 7);
        svg.Shape(Geom::Rect(10, 10, 100, 134, 6), Palette::Coffee.Lighter(0.15), kP);
        const Rgb covers[] = {Palette::Cherry, Palette::Mint, Palette::Sky, Palette::Butter, Palette::Plum};
        for (int shelf = 0; shelf < 3; ++shelf) {
            const double y = 22 + shelf * 40;
            svg.Flat(Geom::Rect(18, y, 84, 34, 2), Palette::Coffee.Darker(0.2));
            const int books = state == 0 ? 6 : state == 1 ? 3 : 0;
            for (int b = 0; b < books; ++b)
                svg.Shape(Geom::Rect(20 + b * 13, y + 6 + (b % 2) * 3, 11, 28 - (b % 2) * 3, 2),
                          covers[(b + shelf) % 5], Paint{1.5, 0.1, 0.1, 0.2});
        }
    });
    catalog.AddStrip(f + "notebook_stand.png", "laptop on a charging desk: charged, flat", 110, 110, 1, 2,
                     [](Svg& svg, int state) {
                         svg.FloorShadow(58, 104, 46, 6);
                         svg.Shape(Geom::Rect(12, 60, 88, 12, 4), Palette::Latte.Darker(0.1), kP);
                         svg.Shape(Geom::Rect(20, 70, 8, 34, 3), Palette::Latte.Darker(0.2), kThin);
                         svg.Shape(Geom::Rect(84, 70, 8, 34, 3), Palette::Latte.Darker(0.2), kThin);
                         DrawThing(svg, "notebook", 56, 40, 56);
                         svg.Flat(Geom::Circle(92, 52, 5), state == 0 ? Palette::Mint : Palette::Cherry);
                     });
    catalog.AddStrip(
        f + "phone_stand.png", "phone on a charging stand: charged, flat", 80, 100, 1, 2, [](Svg& svg, int state) {
            svg.FloorShadow(42, 94, 30, 5);
            svg.Shape(Geom::Rect(14, 76, 52, 16, 6), Palette::Grey, kP);
            DrawThing(svg, "phone", 40, 48, 56);
            svg.Shape(Geom::Rect(56, 14, 16, 8, 2), Palette::White, kThin);
            svg.Flat(Geom::Rect(58, 16, state == 0 ? 12 : 3, 4, 1), state == 0 ? Palette::Mint : Palette::Cherry);
        });
}

void AddDecor(Catalog& catalog) {
    const std::string f = "data/images/cafe/";
    catalog.AddStrip(f + "fishtank.png", "fish tank, fish swimming, 4 frames", 140, 150, 1, 4, [](Svg& svg, int i) {
        svg.FloorShadow(74, 144, 60, 7);
        svg.Shape(Geom::Rect(24, 100, 92, 44, 4), Palette::Coffee, kP);
        svg.Shape(Geom::Rect(14, 22, 112, 80, 8), Palette::Sky.Lighter(0.3), Paint{2.5, 0.05, 0.1, 0.5});
        svg.Flat(Geom::Rect(18, 84, 104, 14, 3), Palette::Sand);
        for (int k = 0; k < 2; ++k) {
            const double x = 40 + ((i * 10 + k * 40) % 70);
            svg.Shape(
                Geom::Path("M" + Num(x) + " " + Num(50 + k * 16) + "q10 -8 20 0q-10 8 -20 0Z", x, 42 + k * 16, 20, 16),
                k == 0 ? Palette::Gold : Palette::Cherry, kThin);
        }
        svg.Line(100, 80, 100, 40, Palette::Leaf, 5);
        svg.Flat(Geom::Circle(30, 40 - (i * 6) % 18, 3), Palette::White, 0.8);
    });
    catalog.Add(f + "karaoke.png", "karaoke stage with a microphone and a speaker", 180, 170, [](Svg& svg) {
        svg.FloorShadow(92, 160, 80, 9);
        svg.Shape(Geom::Ellipse(90, 150, 80, 16), Palette::Plum, kP);
        svg.Shape(Geom::Rect(120, 50, 46, 96, 6), Palette::Ink.Lighter(0.2), kP);
        svg.Shape(Geom::Circle(143, 80, 14), Palette::Grey, kThin);
        svg.Shape(Geom::Circle(143, 120, 10), Palette::Grey, kThin);
        svg.Line(70, 146, 70, 60, Palette::Grey.Darker(0.3), 4);
        DrawThing(svg, "karaoke", 72, 50, 40);
    });
    catalog.Add(f + "flower_stand.png", "flower stand with vases", 120, 140, [](Svg& svg) {
        svg.FloorShadow(62, 134, 50, 6);
        svg.Shape(Geom::Rect(14, 90, 92, 44, 6), Palette::Latte.Darker(0.1), kP);
        DrawThing(svg, "flowers", 36, 60, 56);
        DrawThing(svg, "flower", 64, 56, 60);
        DrawThing(svg, "flowers", 90, 62, 50);
    });
    catalog.Add(f + "magazine_rack.png", "magazine rack", 100, 130, [](Svg& svg) {
        svg.FloorShadow(52, 124, 40, 6);
        svg.Shape(Geom::Rect(14, 40, 72, 84, 6), Palette::Coffee.Lighter(0.2), kP);
        DrawThing(svg, "magazine", 36, 44, 44);
        DrawThing(svg, "newspaper", 64, 54, 40);
    });
    catalog.Add(f + "tea_station.png", "tea station with a teapot and cups", 140, 120, [](Svg& svg) {
        svg.FloorShadow(72, 114, 60, 6);
        svg.Shape(Geom::Rect(10, 60, 120, 52, 8), Palette::Mint.Darker(0.1), kP);
        DrawThing(svg, "tea", 50, 40, 56);
        Cup(svg, 104, 52, 26, Palette::White);
    });
    catalog.Add(f + "lamp.png", "standing lamp", 70, 200, [](Svg& svg) {
        svg.FloorShadow(36, 194, 24, 5);
        svg.Shape(Geom::Ellipse(35, 190, 20, 6), Palette::Ink.Lighter(0.3), kThin);
        svg.Line(35, 190, 35, 50, Palette::Ink.Lighter(0.3), 5);
        svg.Shape(Geom::Path("M15 60L25 10H45L55 60Z", 15, 10, 40, 50), Palette::Butter, kP);
    });
}

} // namespace

void AddCafes(Catalog& catalog) {
    for (const Episode& e : kEpisodes)
        AddEpisode(catalog, e);
    AddPlates(catalog);
    AddStands(catalog);
    AddDecor(catalog);
}

} // namespace Artmaker
