// The furniture of each episode's cafe in a three-quarter view from above: tables and chairs,
// the counter, plates and the stands of the things guests borrow.
#include "Catalog.h"
#include "Scenery.h"
#include "Shapes.h"
#include "Things.h"

#include <cmath>
#include <string>

namespace Artmaker {

namespace {

// folder and what go into the catalog entries; wood and accent colour the furniture painted below.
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

// Values are matched to fields by position, and seven of the nine are colours, so two swapped
// entries would still compile. The shades are derived from Palette, so a change there carries
// through to the furniture.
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

// The result ends in a slash, so callers can append the file name directly.
std::string Folder(const Episode& e) {
    return std::string("data/images/cafe/") + e.folder + "/";
}

// A round table seen from above at 30 degrees, its foot at (cx, base).
void TableTop(Svg& svg, const Episode& e, double cx, double base) {
    // All heights are measured up from base, and parts go from the floor upwards so that the top
    // hides the upper end of the leg. With the foot at (80, 120), the top is centred at y 48 and
    // spans x 14 to 146 and y 22 to 74.
    svg.FloorShadow(cx + 6, base, 52, 12);
    svg.Shape(Geom::Rect(cx - 30, base - 10, 60, 12, 6), e.wood.Darker(0.1), kRoomThin);
    svg.Shape(Geom::Rect(cx - 7, base - 62, 14, 56, 4), e.wood.Darker(0.1), kRoomThin);
    // This darker ellipse sits 6 below the top and shows under it as the edge of the board.
    svg.Shape(Geom::Ellipse(cx, base - 66, 66, 12), e.wood.Darker(0.15), Paint{2.5, 0, 0, 0});
    svg.Shape(Geom::Ellipse(cx, base - 72, 66, 26), e.wood, kRoomPaint);
    svg.Stroke(Geom::Ellipse(cx, base - 72, 48, 17), Palette::Cream, 3, 0.6);
}

// A chair seen from the side with its back to the right; the back part is what stands behind
// a seated guest, the front part what stands before its legs. Seat top at (cx, top).
void ChairBack(Svg& svg, const Episode& e, double cx, double top) {
    svg.FloorShadow(cx + 4, top + 50, 26, 6);
    svg.Shape(Geom::Rect(cx + 16, top - 58, 10, 62, 4), e.wood, kRoomPaint);
    svg.Shape(Geom::Rect(cx + 12, top - 62, 18, 30, 6), e.accent, kRoomPaint);
    svg.Shape(Geom::Rect(cx + 18, top + 2, 7, 48, 3), e.wood.Darker(0.15), kRoomThin);
    // The seat comes last so that it covers the lower end of the backrest post and the top of the
    // rear leg.
    svg.Shape(Geom::Ellipse(cx, top, 28, 8), e.wood, kRoomPaint);
}

void ChairFront(Svg& svg, const Episode& e, double cx, double top) {
    // This leg and the rear one in ChairBack both end at top + 50. The two functions must get the
    // same cx and top, or the halves of the chair won't meet.
    svg.Shape(Geom::Rect(cx - 26, top + 2, 7, 48, 3), e.wood.Darker(0.05), kRoomThin);
    // A curved band, 6 units high at its ends, that follows the front edge of the seat. Its upper
    // curve starts at the seat's height and dips 7 units in the middle, half the way to its
    // control point.
    svg.Shape(Geom::Path("M" + Num(cx - 28) + " " + Num(top) + "Q" + Num(cx) + " " + Num(top + 14) + " " +
                             Num(cx + 28) + " " + Num(top) + "V" + Num(top + 6) + "Q" + Num(cx) + " " + Num(top + 20) +
                             " " + Num(cx - 28) + " " + Num(top + 6) + "Z",
                         cx - 28, top, 56, 20),
              e.wood.Darker(0.1), kRoomThin);
}

void Counter(Svg& svg, const Episode& e) {
    svg.FloorShadow(150, 176, 140, 10);
    svg.Shape(Geom::Rect(14, 60, 272, 116, 10), e.wood, kRoomPaint);
    // Panels are 50 wide and 64 apart, at x 30, 94, 158 and 222; the last ends at 272, inside the
    // front's right edge at 286.
    for (int i = 0; i < 4; ++i)
        svg.Shape(Geom::Rect(30 + i * 64, 80, 50, 82, 6), e.wood.Lighter(0.12), kRoomThin);
    svg.Shape(Geom::Rect(4, 40, 292, 26, 8), Palette::Cream, kRoomPaint);
    svg.Shape(Geom::Rect(8, 30, 284, 14, 6), e.accent, kRoomThin);
    // A bell and a coffee machine on the counter.
    svg.Shape(Geom::Path("M250 30A14 14 0 0 1 278 30Z", 250, 16, 28, 14), Palette::Gold, kRoomThin);
    // The machine starts at y -8, above the origin, which is why AddEpisode moves the whole
    // counter down by 10.
    svg.Shape(Geom::Rect(24, -8, 54, 44, 6), Palette::Grey.Darker(0.05), kRoomPaint);
    svg.Shape(Geom::Rect(34, 6, 34, 12, 3), Palette::Ink.Lighter(0.3), kRoomThin);
    Cup(svg, 51, 26, 22, Palette::White);
}

// Registers five pictures for one cafe. The lambdas bind the fixed positions that the painters
// need, and the positions quoted in the descriptions have to match them.
void AddEpisode(Catalog& catalog, const Episode& e) {
    const std::string f = Folder(e);
    const std::string name = e.what;
    catalog.Add(f + "table.png", name + " cafe: round table, its foot at (80, 120)", 160, 130,
                [&](Svg& svg) { TableTop(svg, e, 80, 120); });
    catalog.Add(f + "chair_back.png", name + " cafe: chair, the part behind a seated guest; seat at (40, 60)", 80, 120,
                [&](Svg& svg) { ChairBack(svg, e, 40, 60); });
    catalog.Add(f + "chair_front.png", name + " cafe: chair, the part before a seated guest's legs; seat at (40, 60)",
                80, 120, [&](Svg& svg) { ChairFront(svg, e, 40, 60); });
    catalog.Add(f + "table_set.png", name + " cafe: table with two chairs (shop picture)", 300, 170, [&](Svg& svg) {
        // This transform turns x into 300 - x, so the chair with its seat at 40 lands at 260.
        // Close must come before the second chair, or that would be mirrored as well.
        svg.Open("translate(300 0) scale(-1 1)");
        ChairBack(svg, e, 40, 100);
        ChairFront(svg, e, 40, 100);
        svg.Close();
        ChairBack(svg, e, 40, 100);
        ChairFront(svg, e, 40, 100);
        TableTop(svg, e, 150, 160);
    });
    catalog.Add(f + "counter.png", name + " cafe: kitchen counter with a coffee machine", 300, 190, [&](Svg& svg) {
        // Moves the coffee machine's top from -8 to 2, inside the 190-high canvas, and the
        // counter's foot from 176 to 186.
        svg.Open("translate(0 10)");
        Counter(svg, e);
        svg.Close();
    });
}

void AddPlates(Catalog& catalog) {
    const std::string f = "data/images/cafe/";
    // name becomes the file name, thing is the key given to DrawThing, and what is the
    // description. The first two often differ, as with food_pan and pancake.
    struct PlateKind {
        const char* name;
        const char* thing;
        const char* what;
    };
    // These nine share one size and position, centred in the 64 x 56 canvas, so one lambda serves
    // them all.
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
        svg.Shape(Geom::Ellipse(32, 40, 26, 8), Palette::Latte, kRoomThin);
        DrawThing(svg, "bill", 26, 26, 40);
        // Painted last, so the coin lies on top of the bill and the saucer.
        Coin(svg, 44, 38, 9);
    });
    catalog.Add(f + "table_trash.png", "dirty plate, crumbs and a crumpled napkin", 64, 56, [](Svg& svg) {
        svg.Shape(Geom::Ellipse(30, 38, 24, 8), Palette::White, kRoomThin);
        // Crumbs are 5 apart from x 20 to 40 and switch between y 36 and 39, which keeps them on
        // the plate.
        for (int i = 0; i < 5; ++i)
            svg.Flat(Geom::Circle(20 + i * 5, 36 + (i % 2) * 3, 1.8), Palette::Coffee);
        svg.Shape(Geom::Path("M40 26L52 22L56 32L46 36L40 32Z", 40, 22, 16, 14), Palette::Cream, kRoomThin);
        svg.Stroke(Geom::Ellipse(30, 38, 14, 4), Palette::Cherry, 1.5, 0.4);
    });
}

void AddStands(Catalog& catalog) {
    const std::string f = "data/images/cafe/";
    // One lambda paints both pictures of the strip: state 0 is charged and the other one flat, in
    // the order the description gives.
    catalog.AddStrip(f + "notebook_stand.png", "laptop on a charging desk: charged, flat", 110, 110, 1, 2,
                     [](Svg& svg, int state) {
                         svg.FloorShadow(58, 104, 46, 6);
                         svg.Shape(Geom::Rect(12, 60, 88, 12, 4), Palette::Latte.Darker(0.1), kRoomPaint);
                         svg.Shape(Geom::Rect(20, 70, 8, 34, 3), Palette::Latte.Darker(0.2), kRoomThin);
                         svg.Shape(Geom::Rect(84, 70, 8, 34, 3), Palette::Latte.Darker(0.2), kRoomThin);
                         DrawThing(svg, "notebook", 56, 40, 56);
                         // Only this lamp depends on state; the desk and laptop are the same in
                         // both pictures.
                         svg.Flat(Geom::Circle(92, 52, 5), state == 0 ? Palette::Mint : Palette::Cherry);
                     });
    catalog.AddStrip(
        f + "phone_stand.png", "phone on a charging stand: charged, flat", 80, 100, 1, 2, [](Svg& svg, int state) {
            svg.FloorShadow(42, 94, 30, 5);
            svg.Shape(Geom::Rect(14, 76, 52, 16, 6), Palette::Grey, kRoomPaint);
            DrawThing(svg, "phone", 40, 48, 56);
            svg.Shape(Geom::Rect(56, 14, 16, 8, 2), Palette::White, kRoomThin);
            // The charge bar is 12 wide when full, leaving 2 units on each side of the 16-wide
            // case, and 3 when flat. Its left edge stays at 58, so it shrinks towards the left.
            svg.Flat(Geom::Rect(58, 16, state == 0 ? 12 : 3, 4, 1), state == 0 ? Palette::Mint : Palette::Cherry);
        });
}

} // namespace

void AddCafes(Catalog& catalog) {
    // Furniture is made once per cafe, while the plates and charging stands are added once,
    // directly under the cafe folder, for all four to share.
    for (const Episode& e : kEpisodes)
        AddEpisode(catalog, e);
    AddPlates(catalog);
    AddStands(catalog);
}

} // namespace Artmaker
