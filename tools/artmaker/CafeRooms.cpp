// The four cafe rooms the level scenes show, each in its episode's style: the room itself (floor,
// back wall with the outside seen through the window openings, side walls, rugs, the doormat at
// the entrance), the window frames and curtains drawn over whatever passes outside, and the open
// door in the back wall.
#include "Catalog.h"
#include "Scenery.h"
#include "Shapes.h"
#include "Things.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace Artmaker {

namespace {

const Paint kFlatEdge{2.5, 0, 0, 0};

// The scene files place the room at the top-left corner of a 1400 x 1050 world; the walk bounds
// put the back wall above y 160 and the side walls 30 px wide. The door stands in the back wall
// inside the first view of the level (x 188..1212, y 0..768: the room before the shop's
// location upgrade); guests queue on the runner to its left.
constexpr double kRoomW = 1400;
constexpr double kRoomH = 1050;
constexpr double kWallBottom = 160;
constexpr double kSide = 30;
constexpr double kWindowTop = 26;
constexpr double kWindowH = 104;
constexpr std::array<double, 2> kWindowX{640, 1150};
constexpr double kWindowW = 170;
// The frames, curtains and sills stay above this line, so the overlay is only as tall as the wall.
constexpr int kOverlayH = 192;
// The door picture: the middle of its threshold at (120, 176) is the door's scene position,
// x 990, y 176. Two glazed wings hang on a rail over the opening and slide apart along the wall
// (the entrance's "move_delta" of 46 leaves the 96 px opening clear), so the rail and the
// picture reach a wing's width beyond the frame on either side.
constexpr int kDoorW = 240;
constexpr int kDoorH = 176;
constexpr double kDoorX = 990;
constexpr double kDoorMiddle = 120;
// A wing picture: the wing fills x 4..56 and y 8..152, its rollers sit above it. It stands with
// its top 8 px above the opening's top (y 28 of the door picture); the wings meet with 4 px of
// overlap in the middle of the opening.
constexpr int kWingW = 60;
constexpr int kWingH = 156;
// The seat queue's runner, left of the mat in front of the door, under both lines of the queue:
// a guest's feet on the back line (y 262 from x 940), a partner's on the front line (y 332 from
// x 980), a place every 80 px to the left (the episodes' ".map" files).
constexpr double kRunnerLeft = 580;
constexpr double kRunnerRight = 1020;
constexpr double kRunnerTop = 232;
constexpr double kRunnerBottom = 362;
constexpr std::array<std::array<double, 2>, 2> kQueueLines{{{940, 262}, {980, 332}}};
constexpr int kQueuePlaces = 5;

// A table place's rug, centred on the place's foot point.
constexpr int kRugW = 300;
constexpr int kRugH = 108;

enum class FloorKind { Planks, Checker, Terracotta, Parquet };
enum class Outside { Sea, Street, Garden, Dusk };

struct RoomStyle {
    const char* folder;
    const char* what;
    FloorKind floor;
    Outside outside;
    Rgb wall;
    Rgb trim;
    Rgb floorA;
    Rgb floorB;
    Rgb rug;
    Rgb curtain;
    Rgb pot;
};

const std::array<RoomStyle, 4> kRooms{{
    {"episode0", "seaside", FloorKind::Planks, Outside::Sea, Palette::Sky.Lighter(0.55), Palette::White.Darker(0.04),
     Palette::Sand.Lighter(0.1), Palette::Latte.Lighter(0.1), Palette::Sky, Palette::Sky.Lighter(0.25),
     Palette::Sky.Darker(0.1)},
    {"episode1", "city", FloorKind::Checker, Outside::Street, Palette::Brick.Lighter(0.2), Palette::Mint.Darker(0.1),
     Palette::Cream, Palette::Mint.Lighter(0.25), Palette::Cherry.Lighter(0.15), Palette::Mint.Lighter(0.15),
     Palette::Brick.Lighter(0.1)},
    {"episode2", "garden", FloorKind::Terracotta, Outside::Garden, Palette::Leaf.Lighter(0.6),
     Palette::Butter.Darker(0.05), Palette::Brick.Lighter(0.55), Palette::Brick.Lighter(0.45),
     Palette::Leaf.Lighter(0.2), Palette::Butter.Lighter(0.2), Palette::Butter.Darker(0.05)},
    {"episode3", "evening", FloorKind::Parquet, Outside::Dusk, Palette::Plum.Lighter(0.25), Palette::Gold,
     Palette::Coffee.Lighter(0.3), Palette::Coffee.Lighter(0.2), Palette::Plum.Darker(0.05), Palette::Plum.Darker(0.2),
     Palette::Plum.Darker(0.1)},
}};

// A repeatable scatter, so the floor looks hand-laid but every build draws the same room.
double Jitter(int a, int b) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h % 1000) / 1000.0;
}

std::string RectPath(double x, double y, double w, double h) {
    return "M" + Num(x) + " " + Num(y) + "h" + Num(w) + "v" + Num(h) + "h" + Num(-w) + "Z";
}

// -- Floors ------------------------------------------------------------------------------------

void PlankFloor(Svg& svg, const RoomStyle& s) {
    constexpr double rowH = 36;
    int row = 0;
    for (double y = kWallBottom; y < kRoomH; y += rowH, ++row) {
        double x = -Jitter(row, 1) * 200;
        for (int plank = 0; x < kRoomW; ++plank) {
            const double length = 190 + Jitter(row, plank + 7) * 110;
            svg.Flat(Geom::Rect(x, y, length, rowH), s.floorA.Mix(s.floorB, Jitter(row, plank)));
            svg.Line(x, y + 2, x, y + rowH - 2, s.floorB.Darker(0.2), 2, 0.7);
            svg.Flat(Geom::Circle(x + 8, y + rowH / 2, 1.6), s.floorB.Darker(0.3), 0.6);
            x += length;
        }
        svg.Line(0, y, kRoomW, y, s.floorB.Darker(0.18), 2, 0.8);
    }
}

void CheckerFloor(Svg& svg, const RoomStyle& s) {
    constexpr double tileW = 70;
    constexpr double tileH = 52;
    svg.Flat(Geom::Rect(0, kWallBottom, kRoomW, kRoomH - kWallBottom), s.floorA);
    int row = 0;
    for (double y = kWallBottom; y < kRoomH; y += tileH, ++row)
        for (int col = row % 2; col * tileW < kRoomW; col += 2)
            svg.Flat(Geom::Rect(col * tileW, y, tileW, tileH), s.floorB);
    for (double y = kWallBottom; y < kRoomH; y += tileH)
        svg.Line(0, y, kRoomW, y, s.floorB.Darker(0.25), 1.5, 0.5);
    for (double x = 0; x < kRoomW; x += tileW)
        svg.Line(x, kWallBottom, x, kRoomH, s.floorB.Darker(0.25), 1.5, 0.5);
}

// Square tiles laid in a grid, with thin grout of nearly their own colour and a cream inset where
// four meet: a floor. (Half-shifted rows of oblong tiles between pale joints read as a brick wall.)
void TerracottaFloor(Svg& svg, const RoomStyle& s) {
    constexpr double tile = 78;
    constexpr double joint = 3;
    svg.Flat(Geom::Rect(0, kWallBottom, kRoomW, kRoomH - kWallBottom), s.floorB.Darker(0.1));
    int row = 0;
    for (double y = kWallBottom + joint; y < kRoomH; y += tile, ++row) {
        for (int col = 0; col * tile < kRoomW; ++col) {
            const Rgb colour = s.floorA.Mix(s.floorB, Jitter(row, col));
            svg.Shape(Geom::Rect(col * tile + joint, y, tile - joint, tile - joint, 4), colour,
                      Paint{0, 0.05, 0.06, 0});
        }
    }
    for (double y = kWallBottom + joint; y < kRoomH + tile; y += tile)
        for (double x = 0; x < kRoomW + tile; x += tile)
            svg.Shape(Geom::Path("M" + Num(x + 1.5) + " " + Num(y - 9) + "L" + Num(x + 10.5) + " " + Num(y) + "L" +
                                     Num(x + 1.5) + " " + Num(y + 9) + "L" + Num(x - 7.5) + " " + Num(y) + "Z",
                                 x - 7.5, y - 9, 18, 18),
                      Palette::Cream, Paint{1, 0, 0, 0.2});
}

void ParquetFloor(Svg& svg, const RoomStyle& s) {
    constexpr double block = 60;
    constexpr int strips = 3;
    int row = 0;
    for (double y = kWallBottom; y < kRoomH; y += block, ++row) {
        for (int col = 0; col * block < kRoomW; ++col) {
            const double x = col * block;
            const bool across = (row + col) % 2 == 0;
            for (int i = 0; i < strips; ++i) {
                const Rgb wood = s.floorA.Mix(s.floorB, Jitter(row * 50 + col, i));
                const double step = block / strips;
                svg.Flat(across ? Geom::Rect(x, y + i * step, block, step) : Geom::Rect(x + i * step, y, step, block),
                         wood);
                if (across)
                    svg.Line(x, y + i * step, x + block, y + i * step, s.floorB.Darker(0.25), 1.2, 0.6);
                else
                    svg.Line(x + i * step, y, x + i * step, y + block, s.floorB.Darker(0.25), 1.2, 0.6);
            }
            svg.Stroke(Geom::Rect(x, y, block, block), s.floorB.Darker(0.35), 1.5, 0.6);
        }
    }
}

void Floor(Svg& svg, const RoomStyle& s) {
    switch (s.floor) {
        case FloorKind::Planks:
            PlankFloor(svg, s);
            break;
        case FloorKind::Checker:
            CheckerFloor(svg, s);
            break;
        case FloorKind::Terracotta:
            TerracottaFloor(svg, s);
            break;
        case FloorKind::Parquet:
            ParquetFloor(svg, s);
            break;
    }
    // Light falling in through the windows, and the wall's shadow along the skirting.
    for (const double x : kWindowX)
        svg.Flat(Geom::Path("M" + Num(x) + " " + Num(kWallBottom) + "h" + Num(kWindowW) + "l-90 230h" +
                                Num(-kWindowW - 40) + "Z",
                            0, 0, 0, 0),
                 Palette::White, 0.13);
    svg.Flat(Geom::Rect(0, kWallBottom, kRoomW, 14), Rgb{0, 0, 0}, 0.12);
}

// Each episode's rug has its own weave: beach-towel bands, diamonds, flowers, stars.
void RugPattern(Svg& svg, const RoomStyle& s, double cx, double cy) {
    const Rgb light = s.rug.Lighter(0.4);
    switch (s.outside) {
        case Outside::Sea:
            svg.Stroke(Geom::Ellipse(cx, cy, 96, 28), light, 12, 0.85);
            break;
        case Outside::Street:
            for (int i = -2; i <= 2; ++i) {
                const double x = cx + i * 52.0;
                svg.Flat(Geom::Path("M" + Num(x) + " " + Num(cy - 16) + "l14 16l-14 16l-14 -16Z", 0, 0, 0, 0), light,
                         0.85);
            }
            break;
        case Outside::Garden:
            for (int i = -2; i <= 2; ++i) {
                const double x = cx + i * 52.0;
                for (int k = 0; k < 5; ++k) {
                    svg.Open("rotate(" + Num(k * 72) + " " + Num(x) + " " + Num(cy) + ")");
                    svg.Flat(Geom::Ellipse(x, cy - 7, 4, 7), light, 0.85);
                    svg.Close();
                }
                svg.Flat(Geom::Circle(x, cy, 4), Palette::Butter);
            }
            break;
        case Outside::Dusk:
            for (int i = -2; i <= 2; ++i)
                svg.Star(cx + i * 52.0, cy, 13, 5, Palette::Gold.Lighter(0.2), Paint{1.5, 0, 0, 0.3});
            break;
    }
}

// The oval rug under a table and its chairs: a picture of its own, shown with the table it
// belongs to, so a place not bought yet shows bare floor.
void TableRug(Svg& svg, const RoomStyle& s, double cx, double cy) {
    svg.Shape(Geom::Ellipse(cx, cy, 146, 50), s.rug, Paint{3, 0.08, 0.02, 0});
    svg.Stroke(Geom::Ellipse(cx, cy, 130, 41), s.rug.Lighter(0.45), 5, 0.8);
    svg.Stroke(Geom::Ellipse(cx, cy, 118, 35), s.rug.Darker(0.15), 2.5, 0.6);
    RugPattern(svg, s, cx, cy);
}

// The runner along the queue and the mat at the entrance.
void Rugs(Svg& svg, const RoomStyle& s) {
    // The queue's runner with a spot for each waiting place, then the mat before the door.
    svg.Shape(Geom::Rect(kRunnerLeft, kRunnerTop, kRunnerRight - kRunnerLeft, kRunnerBottom - kRunnerTop, 14),
              s.rug.Darker(0.1), Paint{2.5, 0.08, 0.05, 0});
    for (const auto& [front, y] : kQueueLines)
        for (int place = 0; place < kQueuePlaces; ++place)
            svg.Flat(Geom::Ellipse(front - 80.0 * place, y, 13, 7), s.rug.Lighter(0.35), 0.9);
    svg.Shape(Geom::Rect(kDoorX - 70, 178, 140, 46, 12), Palette::Coffee.Lighter(0.25), Paint{2.5, 0.1, 0.08, 0});
    svg.Stroke(Geom::Rect(kDoorX - 62, 186, 124, 30, 8), Palette::Latte, 2.5, 0.8);
    svg.Text(kDoorX, 208, "welcome", 18, Palette::Cream, kTitleFace);
}

// -- Walls -------------------------------------------------------------------------------------

void OutsideSea(Svg& svg, int index, double w, double h) {
    svg.Flat(Geom::Rect(0, h * 0.55, w, h), Palette::Sky.Darker(0.12));
    for (int i = 0; i < 4; ++i)
        svg.Stroke(Geom::Path("M" + Num(10 + i * 40.0) + " " + Num(h * 0.64 + (i % 2) * 8) + "q6 -4 12 0", 0, 0, 0, 0),
                   Palette::White, 2, 0.7);
    svg.Flat(Geom::Rect(0, h * 0.8, w, h), Palette::Sand);
    if (index == 0)
        Cloud(svg, w * 0.45, h * 0.3, 70);
    if (index == 1) {
        svg.Shape(Geom::Path("M60 62H110L102 72H68Z", 60, 62, 50, 10), Palette::Coffee.Lighter(0.2), kRoomThin);
        svg.Shape(Geom::Path("M84 60V22L106 58Z", 84, 22, 22, 38), Palette::White, kRoomThin);
        svg.Shape(Geom::Path("M82 60V30L64 58Z", 64, 30, 18, 30), Palette::Cherry.Lighter(0.2), kRoomThin);
    }
    if (index == 2) {
        svg.Shape(Geom::Circle(w * 0.7, h * 0.28, 16), Palette::Butter, Paint{2, 0, 0, 0.4});
        Cloud(svg, w * 0.3, h * 0.22, 50);
    }
}

void OutsideStreet(Svg& svg, int index, double w, double h) {
    for (int i = 0; i < 3; ++i) {
        const double top = h * (0.18 + 0.14 * ((i + index) % 3));
        const Rgb brick = (i + index) % 2 == 0 ? Palette::Brick.Lighter(0.15) : Palette::Latte.Darker(0.05);
        svg.Shape(Geom::Rect(i * w / 3 + 3, top, w / 3 - 6, h, 3), brick, kRoomThin);
        for (int k = 0; k < 2; ++k)
            svg.Flat(Geom::Rect(i * w / 3 + 12 + k * 22, top + 12, 12, 16, 2), Palette::Butter.Lighter(0.3));
    }
    svg.Flat(Geom::Rect(0, h * 0.84, w, h), Palette::Grey.Lighter(0.2));
    if (index == 1) {
        svg.Line(w * 0.78, h, w * 0.78, h * 0.3, Palette::Ink.Lighter(0.3), 4);
        svg.Shape(Geom::Circle(w * 0.78, h * 0.28, 7), Palette::Butter, kRoomThin);
    }
}

void OutsideGarden(Svg& svg, int index, double w, double h) {
    svg.Flat(Geom::Rect(0, h * 0.62, w, h), Palette::Leaf.Lighter(0.15));
    Tree(svg, w * (0.3 + 0.2 * index), h * 0.8, 70, Palette::Leaf.Darker(0.05));
    svg.Shape(Geom::Rect(-4, h * 0.78, w + 8, h, 10), Palette::Leaf.Darker(0.1), kRoomThin);
    for (int i = 0; i < 7; ++i) {
        const double x = 12 + i * 24.0;
        const double y = h * 0.84 + (i % 2) * 6;
        svg.Flat(Geom::Circle(x, y, 4.5), i % 3 == 0 ? Palette::Pink : Palette::Butter);
    }
    if (index == 2)
        Cloud(svg, w * 0.7, h * 0.2, 45);
}

void OutsideDusk(Svg& svg, int index, double w, double h) {
    for (int i = 0; i < 7; ++i)
        svg.Sparkle(Jitter(index, i) * w, 8 + Jitter(i, index) * h * 0.4, 3 + (i % 3), Palette::Butter.Lighter(0.3));
    if (index == 1) {
        svg.Flat(Geom::Circle(w * 0.62, h * 0.28, 15), Palette::Cream);
        svg.Flat(Geom::Circle(w * 0.62 + 7, h * 0.28 - 4, 13), Palette::Plum.Darker(0.35));
    }
    for (int i = 0; i < 4; ++i) {
        const double x = i * w / 4 - 6;
        const double top = h * (0.5 + 0.1 * ((i + index) % 2));
        svg.Flat(Geom::Rect(x, top, w / 4 + 4, h), Palette::Plum.Darker(0.45));
        svg.Flat(Geom::Rect(x + 12, top + 12, 9, 10, 1), Palette::Gold.Lighter(0.2));
    }
}

// What the window openings show; passers-by are drawn over it, then the frames.
void OutsideView(Svg& svg, const RoomStyle& s, int index, double x, double y, double w, double h) {
    svg.Raw("<svg x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\">");
    const bool dusk = s.outside == Outside::Dusk;
    const Rgb top = dusk ? Palette::Plum.Darker(0.35) : Palette::Sky.Lighter(0.1);
    const Rgb bottom = dusk ? Palette::Cherry.Lighter(0.25) : Palette::Sky.Lighter(0.6);
    const std::string sky = svg.LinearGradient(top, bottom);
    svg.Raw("<rect width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" fill=\"url(#" + sky + ")\"/>");
    switch (s.outside) {
        case Outside::Sea:
            OutsideSea(svg, index, w, h);
            break;
        case Outside::Street:
            OutsideStreet(svg, index, w, h);
            break;
        case Outside::Garden:
            OutsideGarden(svg, index, w, h);
            break;
        case Outside::Dusk:
            OutsideDusk(svg, index, w, h);
            break;
    }
    svg.Raw("</svg>");
}

void BrickCourses(Svg& svg, const RoomStyle& s) {
    int course = 0;
    for (double y = 4; y < kWallBottom - 40; y += 18, ++course)
        for (double x = (course % 2) * -24; x < kRoomW; x += 48)
            svg.Stroke(Geom::Rect(x + 2, y, 44, 14, 3), s.wall.Darker(0.18), 1.5, 0.6);
}

void WallDecor(Svg& svg, const RoomStyle& s) {
    if (s.outside == Outside::Street)
        BrickCourses(svg, s);
    // Drawn around (1330, 62), set into the narrow wall between the first window and the door.
    svg.Open("translate(868 62) scale(0.8) translate(-1330 -62)");
    switch (s.outside) {
        case Outside::Sea:
            // A life ring and a starfish.
            svg.Shape(Geom::Circle(1330, 62, 26), Palette::White, kRoomPaint);
            svg.Flat(Geom::Circle(1330, 62, 12), s.wall);
            svg.Stroke(Geom::Circle(1330, 62, 12), Palette::White.Darker(0.45), 2);
            for (int i = 0; i < 4; ++i) {
                svg.Open("rotate(" + Num(45 + i * 90) + " 1330 62)");
                svg.Shape(Geom::Rect(1323, 34, 14, 16, 3), Palette::Cherry, kRoomThin);
                svg.Close();
            }
            break;
        case Outside::Street:
            BrickCourses(svg, s);
            svg.Shape(Geom::Rect(1302, 22, 56, 92, 6), Palette::Ink.Lighter(0.15), kRoomPaint);
            svg.Text(1330, 48, "menu", 15, Palette::Cream, kTitleFace);
            for (int i = 0; i < 4; ++i)
                svg.Line(1312, 62 + i * 12, 1348 - (i % 2) * 10, 62 + i * 12, Palette::Cream, 2, 0.7);
            break;
        case Outside::Garden:
            // A trellis with a climbing vine.
            for (int i = 0; i < 5; ++i)
                svg.Line(1300 + i * 14, 14, 1300 + i * 14, 130, s.trim.Darker(0.2), 3);
            for (int i = 0; i < 7; ++i)
                svg.Line(1296, 20 + i * 16, 1362, 20 + i * 16, s.trim.Darker(0.2), 3);
            for (int i = 0; i < 9; ++i)
                svg.Shape(Geom::Ellipse(1310 + Jitter(i, 3) * 44, 24 + i * 12, 8, 5), Palette::Leaf, kRoomThin);
            svg.Flat(Geom::Circle(1340, 50, 5), Palette::Pink);
            svg.Flat(Geom::Circle(1316, 92, 5), Palette::Pink);
            break;
        case Outside::Dusk:
            // A neon cup sign.
            svg.Flat(Geom::Rect(1296, 20, 66, 86, 10), Palette::Ink, 0.35);
            svg.Stroke(Geom::Path("M1310 44h34v22a17 17 0 0 1 -34 0Z", 0, 0, 0, 0), Palette::Pink, 9, 0.35);
            svg.Stroke(Geom::Path("M1310 44h34v22a17 17 0 0 1 -34 0Z", 0, 0, 0, 0), Palette::Pink.Lighter(0.5), 3.5);
            svg.Stroke(Geom::Path("M1344 50a9 9 0 0 1 0 16", 0, 0, 0, 0), Palette::Pink.Lighter(0.5), 3.5);
            svg.Stroke(Geom::Path("M1320 38q-4 -8 2 -14M1332 38q-4 -8 2 -14", 0, 0, 0, 0), Palette::Sky.Lighter(0.5),
                       3);
            break;
    }
    svg.Close();
    if (s.outside == Outside::Sea)
        svg.Star(1102, 64, 12, 5, Palette::Butter.Darker(0.05), kRoomThin);
}

// Above the kitchen: a tiled splashback and a shelf of jars and cups.
void KitchenWall(Svg& svg, const RoomStyle& s) {
    svg.Flat(Geom::Rect(50, 50, 580, kWallBottom - 50), Palette::White.Darker(0.03));
    for (double y = 50; y < kWallBottom; y += 22)
        svg.Line(50, y, 630, y, Palette::Grey.Lighter(0.3), 1.5);
    for (double x = 50; x <= 630; x += 22)
        svg.Line(x, 50, x, kWallBottom, Palette::Grey.Lighter(0.3), 1.5);
    svg.Stroke(Geom::Rect(50, 50, 580, kWallBottom - 50), s.trim.Darker(0.2), 2.5);
    svg.Shape(Geom::Rect(90, 34, 500, 10, 4), Palette::Coffee.Lighter(0.2), kRoomThin);
    const std::array<Rgb, 4> jars{Palette::Butter, Palette::Mint, Palette::Cherry.Lighter(0.3), Palette::Sky};
    for (int i = 0; i < 8; ++i) {
        const double x = 110 + i * 60.0;
        if (i % 3 == 1) {
            Cup(svg, x, 28, 26, jars[static_cast<std::size_t>(i) % jars.size()]);
            continue;
        }
        svg.Shape(Geom::Rect(x - 11, 8, 22, 26, 6), Palette::Sky.Lighter(0.6), kRoomThin);
        svg.Flat(Geom::Rect(x - 8, 18, 16, 14, 4), jars[static_cast<std::size_t>(i) % jars.size()]);
        svg.Shape(Geom::Rect(x - 12, 4, 24, 7, 3), Palette::Coffee.Lighter(0.3), kRoomThin);
    }
}

void BackWall(Svg& svg, const RoomStyle& s) {
    svg.Flat(Geom::Rect(0, 0, kRoomW, kWallBottom), s.wall);
    WallDecor(svg, s);
    // Wainscot panels and the skirting.
    svg.Shape(Geom::Rect(-4, kWallBottom - 44, kRoomW + 8, 34, 0), s.trim.Lighter(0.2), kFlatEdge);
    for (double x = 20; x < kRoomW; x += 70)
        svg.Stroke(Geom::Rect(x, kWallBottom - 38, 54, 22, 4), s.trim.Darker(0.12), 2, 0.8);
    svg.Shape(Geom::Rect(-4, kWallBottom - 12, kRoomW + 8, 14, 0), s.trim.Darker(0.15), kFlatEdge);
    KitchenWall(svg, s);
    for (std::size_t i = 0; i < kWindowX.size(); ++i)
        OutsideView(svg, s, static_cast<int>(i), kWindowX[i], kWindowTop, kWindowW, kWindowH);
}

// The side walls are seen from above as their tops.
void SideWalls(Svg& svg, const RoomStyle& s) {
    const Rgb top = s.wall.Darker(0.22);
    svg.Flat(Geom::Rect(kSide, kWallBottom, 18, kRoomH - kWallBottom), Rgb{0, 0, 0}, 0.1);
    svg.Shape(Geom::Rect(-6, -6, kSide + 6, kRoomH + 12, 0), top, kFlatEdge);
    svg.Flat(Geom::Rect(kRoomW - kSide - 18, kWallBottom, 18, kRoomH - kWallBottom), Rgb{0, 0, 0}, 0.1);
    svg.Shape(Geom::Rect(kRoomW - kSide, -6, kSide + 6, kRoomH + 12, 0), top, kFlatEdge);
}

void Room(Svg& svg, const RoomStyle& s) {
    Floor(svg, s);
    Rugs(svg, s);
    BackWall(svg, s);
    SideWalls(svg, s);
}

// -- Window overlay ----------------------------------------------------------------------------

void Curtain(Svg& svg, const RoomStyle& s, double x, double top, double w, bool left) {
    const double h = kWindowH + 34;
    const double inner = left ? x + w : x;
    const double outer = left ? x : x + w;
    const double tie = top + h * 0.6;
    const std::string d = "M" + Num(outer) + " " + Num(top) + "H" + Num(inner) + "Q" + Num(inner) + " " +
                          Num(tie - 20) + " " + Num((inner + outer * 2) / 3) + " " + Num(tie) + "Q" +
                          Num((inner + outer) / 2) + " " + Num(top + h - 10) + " " + Num(inner) + " " + Num(top + h) +
                          "H" + Num(outer) + "Z";
    svg.Shape(Geom::Path(d, x, top, w, h), s.curtain, kRoomThin);
    for (int i = 1; i < 3; ++i) {
        const double fold = outer + (inner - outer) * i / 4.0;
        svg.Line(fold, top + 6, fold, top + h - 8, s.curtain.Darker(0.15), 2, 0.7);
    }
    svg.Shape(Geom::Rect((inner + outer * 2) / 3 - 8, tie - 5, 16, 10, 4), s.trim, kRoomThin);
}

void CafeCurtains(Svg& svg, const RoomStyle& s, double x) {
    // Half-height curtains on a brass rod, and a valance on top.
    const double rod = kWindowTop + kWindowH * 0.48;
    svg.Line(x - 6, rod, x + kWindowW + 6, rod, Palette::Gold.Darker(0.1), 4);
    for (double px = x; px < x + kWindowW; px += kWindowW / 2) {
        svg.Shape(Geom::Rect(px + 2, rod, kWindowW / 2 - 4, kWindowTop + kWindowH - rod - 2, 4), s.curtain,
                  Paint{2, 0.08, 0.08, 0});
        for (int i = 1; i < 4; ++i)
            svg.Line(px + i * kWindowW / 8, rod + 4, px + i * kWindowW / 8, kWindowTop + kWindowH - 6,
                     s.curtain.Darker(0.15), 1.5, 0.7);
    }
    Awning(svg, x - 14, kWindowTop - 18, kWindowW + 28, 14, s.curtain.Darker(0.1), 7);
}

void Sill(Svg& svg, const RoomStyle& s, double x) {
    const double y = kWindowTop + kWindowH + 10;
    svg.Shape(Geom::Rect(x - 22, y, kWindowW + 44, 14, 5), s.trim.Lighter(0.1), kRoomPaint);
    // Something small on the sill, different in each window.
    const double cx = x + kWindowW * 0.78;
    if (s.outside == Outside::Sea) {
        svg.Shape(Geom::Path("M" + Num(cx - 12) + " " + Num(y) + "q12 -22 24 0Z", cx - 12, y - 11, 24, 11),
                  Palette::Pink, kRoomThin);
    } else if (s.outside == Outside::Dusk) {
        svg.Shape(Geom::Rect(cx - 7, y - 20, 14, 20, 3), Palette::Cream, kRoomThin);
        svg.Shape(Geom::Ellipse(cx, y - 27, 4, 7), Palette::Butter, Paint{1.5, 0, 0, 0.5});
    } else {
        Plant(svg, cx, y + 2, 34, s.pot);
    }
}

void FairyLights(Svg& svg) {
    std::string d = "M0 10";
    for (double x = 0; x < kRoomW; x += 100)
        d += "Q" + Num(x + 50) + " 34 " + Num(x + 100) + " 10";
    svg.Stroke(Geom::Path(d, 0, 0, 0, 0), Palette::Ink.Lighter(0.2), 2);
    for (double x = 25; x < kRoomW; x += 25) {
        const double t = (x - std::floor(x / 100) * 100) / 100;
        const double y = 10 + 24 * 4 * t * (1 - t) * 0.95 + 4;
        svg.Flat(Geom::Circle(x, y, 8), Palette::Gold, 0.3);
        svg.Flat(Geom::Circle(x, y, 4), Palette::Butter.Lighter(0.4));
    }
}

void WindowFrame(Svg& svg, const RoomStyle& s, int index, double x) {
    const double y = kWindowTop;
    // Glass over the opening: a faint tint and two shine streaks.
    svg.Flat(Geom::Rect(x, y, kWindowW, kWindowH), Palette::White, 0.1);
    svg.Flat(Geom::Path("M" + Num(x + 18) + " " + Num(y + kWindowH) + "L" + Num(x + 70) + " " + Num(y) + "h26L" +
                            Num(x + 44) + " " + Num(y + kWindowH) + "Z",
                        0, 0, 0, 0),
             Palette::White, 0.22);
    svg.Flat(Geom::Path("M" + Num(x + 110) + " " + Num(y + kWindowH) + "L" + Num(x + 150) + " " + Num(y) + "h8L" +
                            Num(x + 118) + " " + Num(y + kWindowH) + "Z",
                        0, 0, 0, 0),
             Palette::White, 0.18);
    const Geom frame{"path fill-rule=\"evenodd\" d=\"" + RectPath(x - 12, y - 12, kWindowW + 24, kWindowH + 24) +
                         RectPath(x, y, kWindowW, kWindowH) + "\"",
                     x - 12, y - 12, kWindowW + 24, kWindowH + 24};
    svg.Shape(frame, s.trim, kFlatEdge);
    svg.Line(x + kWindowW / 2, y, x + kWindowW / 2, y + kWindowH, s.trim, 7);
    svg.Line(x, y + kWindowH * 0.45, x + kWindowW, y + kWindowH * 0.45, s.trim, 7);
    svg.Stroke(Geom::Rect(x, y, kWindowW, kWindowH), s.trim.Darker(0.4), 2);
    switch (s.outside) {
        case Outside::Sea:
            Awning(svg, x - 16, y - 22, kWindowW + 32, 18, Palette::Sky, 7);
            break;
        case Outside::Street:
            CafeCurtains(svg, s, x);
            break;
        case Outside::Garden:
        case Outside::Dusk:
            svg.Line(x - 40, y - 16, x + kWindowW + 40, y - 16, Palette::Coffee, 5);
            Curtain(svg, s, x - 38, y - 16, 52, true);
            Curtain(svg, s, x + kWindowW - 14, y - 16, 52, false);
            break;
    }
    Sill(svg, s, x);
    (void)index;
}

void Windows(Svg& svg, const RoomStyle& s) {
    for (std::size_t i = 0; i < kWindowX.size(); ++i)
        WindowFrame(svg, s, static_cast<int>(i), kWindowX[i]);
    if (s.outside == Outside::Dusk)
        FairyLights(svg);
}

// -- Door --------------------------------------------------------------------------------------

// Opaque from the lintel to the threshold, so that guests walking in or out behind it (above its
// foot line) are hidden until they step into the room. The wings are pictures of their own.
void Door(Svg& svg, const RoomStyle& s) {
    constexpr double left = 22;
    constexpr double right = 118;
    constexpr double top = 28;
    constexpr double foot = 168;
    const Rgb frame = s.trim.Darker(0.08);
    // The rail the wings run on, along the wall above the opening.
    svg.Shape(Geom::Rect(kDoorMiddle - 104, 22, 208, 8, 4), Palette::Grey.Darker(0.2), kRoomThin);
    svg.Open("translate(" + Num(kDoorMiddle - 70) + " 0)");
    svg.Shape(Geom::Path("M6 176V30Q6 8 28 8H112Q134 8 134 30V176Z", 6, 8, 128, 168), frame, kRoomPaint);
    const std::string opening = "M" + Num(left) + " " + Num(foot) + "V" + Num(top + 14) + "Q" + Num(left) + " " +
                                Num(top) + " " + Num(left + 14) + " " + Num(top) + "H" + Num(right - 14) + "Q" +
                                Num(right) + " " + Num(top) + " " + Num(right) + " " + Num(top + 14) + "V" + Num(foot);
    const std::string clip = svg.Define("clipPath", "<path d=\"" + opening + "Z\"/>");
    svg.Raw("<g clip-path=\"url(#" + clip + ")\">");
    OutsideView(svg, s, 2, left, top, right - left, foot - top);
    svg.Raw("</g>");
    svg.Stroke(Geom::Path(opening, 0, 0, 0, 0), frame.Darker(0.35), 2);
    // Threshold and an awning over the frame.
    svg.Shape(Geom::Rect(12, 164, 116, 11, 4), frame.Darker(0.15), kRoomThin);
    Awning(svg, 0, 0, 140, 16, s.rug, 7);
    svg.Close();
}

// One glazed wing of the entrance: a wooden frame, a pane the outside shows through, a panel
// below it, the pull near the edge where the wings meet and two rollers on the rail. The left
// wing carries the "open" card, the right one a cup on its pane.
void Wing(Svg& svg, const RoomStyle& s, bool leftWing) {
    const Rgb wood = s.rug.Darker(0.05);
    const double meet = leftWing ? 56 : 4;
    for (const double x : {16.0, 44.0}) {
        svg.Line(x, 2, x, 10, Palette::Grey.Darker(0.35), 2.5);
        svg.Shape(Geom::Circle(x, 4, 3.5), Palette::Grey.Darker(0.1), Paint{1.5, 0, 0, 0.4});
    }
    svg.Shape(Geom::Rect(4, 8, 52, 144, 5), wood, kRoomPaint);
    svg.Flat(Geom::Rect(11, 16, 38, 84, 3), Palette::Sky.Lighter(0.5), 0.45);
    svg.Stroke(Geom::Rect(11, 16, 38, 84, 3), wood.Darker(0.3), 2);
    svg.Line(16, 40, 30, 22, Palette::White, 3, 0.7);
    svg.Line(18, 52, 38, 26, Palette::White, 2, 0.45);
    svg.Shape(Geom::Rect(11, 108, 38, 36, 3), wood.Lighter(0.12), kRoomThin);
    svg.Stroke(Geom::Rect(16, 113, 28, 26, 2), wood.Darker(0.15), 1.5, 0.7);
    // The pull, a gold bar beside the meeting edge.
    const double pull = leftWing ? meet - 10 : meet + 5;
    svg.Shape(Geom::Rect(pull, 66, 5, 36, 2.5), Palette::Gold, Paint{1.5, 0.1, 0.1, 0.4});
    if (leftWing) {
        svg.Line(20, 17, 18, 38, Palette::Ink.Lighter(0.3), 1.2);
        svg.Line(40, 17, 42, 38, Palette::Ink.Lighter(0.3), 1.2);
        svg.Shape(Geom::Rect(12, 36, 36, 19, 4), Palette::Cream, kRoomThin);
        svg.Text(30, 50, "open", 13, s.rug.Darker(0.35), kTitleFace);
    } else {
        Cup(svg, 30, 62, 20, Palette::White);
    }
}

} // namespace

void AddCafeRooms(Catalog& catalog) {
    for (const RoomStyle& s : kRooms) {
        const std::string folder = std::string("data/images/cafe/") + s.folder + "/";
        const std::string name = s.what;
        // Opaque and large: JPEG (the loader tries ".jpg" for a ".png" name).
        catalog.Add(folder + "room.jpg",
                    name + " cafe room: floor, back wall up to y 160 with the outside in its windows, the queue's "
                           "runner and the mat before the door",
                    int(kRoomW), int(kRoomH), [&](Svg& svg) { Room(svg, s); });
        catalog.Add(folder + "windows.png", name + " cafe: window frames, glass and curtains over the room's back wall",
                    int(kRoomW), kOverlayH, [&](Svg& svg) { Windows(svg, s); });
        catalog.Add(folder + "door.png",
                    name + " cafe: the door frame in the back wall with the outside through it, the wings' rail "
                           "and an awning; threshold at (120, 176)",
                    kDoorW, kDoorH, [&](Svg& svg) { Door(svg, s); });
        catalog.Add(folder + "door_left.png",
                    name + " cafe: the door's left sliding wing with an \"open\" card; placed at (-54, -156) "
                           "from the threshold",
                    kWingW, kWingH, [&](Svg& svg) { Wing(svg, s, true); });
        catalog.Add(folder + "door_right.png",
                    name + " cafe: the door's right sliding wing with a cup on its pane; placed at (-6, -156) from "
                           "the threshold",
                    kWingW, kWingH, [&](Svg& svg) { Wing(svg, s, false); });
        catalog.Add(folder + "rug.png", name + " cafe: the oval rug under a table and its chairs, centre at (150, 54)",
                    kRugW, kRugH, [&](Svg& svg) { TableRug(svg, s, kRugW / 2.0, kRugH / 2.0); });
    }
}

} // namespace Artmaker
