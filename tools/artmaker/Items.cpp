// Foods, wishes, carried things, and the small pictures of the level's head-up display, the
// map, the shop, the tutorial and the effects.
#include "Catalog.h"
#include "Shapes.h"
#include "Things.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Artmaker {

namespace {

// A wish bubble: a round white balloon whose centre is 6 px above the picture's, so a wish icon
// raised by 7 sits in its middle, and a tail at the bottom pointing at the guest.
void Bubble(Svg& svg) {
    svg.Flat(Geom::Circle(34, 28, 25), Rgb{0, 0, 0}, 0.2);
    // The tail goes before the ball: its two upper corners lie less than 25 px from the ball's
    // centre, so the ball hides them and just the tip at 20, 61 sticks out. The last four numbers
    // of the path are the box around it.
    svg.Shape(Geom::Path("M24 46L20 61L36 49Z", 20, 46, 16, 15), Palette::White, Paint{2.5, 0, 0, 0});
    svg.Shape(Geom::Circle(32, 26, 25), Palette::White, Paint{2.5, 0.06, 0.1, 0.3});
    svg.Flat(Geom::Path("M23 44L26 49L33 46Z", 0, 0, 0, 0), Palette::White);
}

// A round badge with a tick (reached) or a cross (missed), in a square of the given size.
void Badge(Svg& svg, double size, bool reached) {
    // All measures follow from the size, so one drawing serves every badge: at 40 the centre is
    // 20, the disc's radius 16, the tick's size 10 and the cross's 12.
    const double c = size / 2;
    svg.Shape(Geom::Circle(c, c, size * 0.4), reached ? Palette::Mint : Palette::Cherry, kThingPaint);
    if (reached)
        TickMark(svg, c, c, size / 4, Palette::White);
    else
        Glyph(svg, c, c, size * 0.3, IconKind::Cross, Palette::White);
}

// One guest (head and shoulders) in a 40 x 40 box, or two side by side in a 48 x 40 box.
void People(Svg& svg, int count) {
    for (int i = 0; i < count; ++i) {
        // One guest stands at 20, the middle of the 40 px box; two stand at 16 and 32, evenly
        // about the middle of the 48 px box. Shoulders reach 14 px to each side, so the second
        // guest overlaps the first and is drawn in front. A third would be centred on the box's
        // right edge.
        const double x = count == 1 ? 20 : 16 + i * 16;
        const Rgb colour = i == 0 ? Palette::Latte : Palette::Butter;
        svg.Shape(Geom::Circle(x, 14, count == 1 ? 9 : 8), colour, kThingThin);
        svg.Shape(Geom::Path("M" + Num(x - 14) + " 38Q" + Num(x - 14) + " 24 " + Num(x) + " 24Q" + Num(x + 14) +
                                 " 24 " + Num(x + 14) + " 38Z",
                             x - 14, 24, 28, 14),
                  colour, kThingThin);
    }
}

// The mouth is chosen by a switch without a default, so a new mood needs its own case there or the
// face has no mouth.
enum class Mood { Calm, Smile, Laugh };

// A round guest face in butter whose eyes and mouth carry the mood; lines scale with the face.
void Face(Svg& svg, double cx, double cy, double r, Mood mood) {
    // The lower limit keeps lines visible on small faces: a radius of 10 would give 1.3 and gets
    // 1.5, while a radius of 30 gives 3.9.
    const double line = std::max(1.5, r * 0.13);
    const Rgb skin = mood == Mood::Calm ? Palette::Sky.Lighter(0.2) : Palette::Butter;
    svg.Shape(Geom::Circle(cx, cy, r), skin, Paint{std::max(1.5, r * 0.1), 0.12, 0.14, r > 14 ? 0.35 : 0});
    // This is a distance from the middle, used to both sides, whereas ey is already a position in
    // the picture.
    const double ex = r * 0.36;
    const double ey = cy - r * 0.18;
    if (mood == Mood::Laugh) {
        // Laughing eyes are closed arcs. Their ends lie below ey and the control point above it,
        // and as y grows downwards the curve arches up.
        for (const double side : {-1.0, 1.0})
            svg.Stroke(Geom::Path("M" + Num(cx + side * ex - r * 0.16) + " " + Num(ey + r * 0.06) + "Q" +
                                      Num(cx + side * ex) + " " + Num(ey - r * 0.2) + " " +
                                      Num(cx + side * ex + r * 0.16) + " " + Num(ey + r * 0.06),
                                  0, 0, 0, 0),
                       Palette::Ink, line);
    } else {
        svg.Flat(Geom::Ellipse(cx - ex, ey, r * 0.11, r * 0.15), Palette::Ink);
        svg.Flat(Geom::Ellipse(cx + ex, ey, r * 0.11, r * 0.15), Palette::Ink);
    }
    // The limit leaves out a radius of exactly 10, which is what the small goal faces have, so
    // those get no cheeks.
    if (mood != Mood::Calm && r > 10) {
        svg.Flat(Geom::Ellipse(cx - r * 0.58, cy + r * 0.22, r * 0.16, r * 0.1), Palette::Pink, 0.9);
        svg.Flat(Geom::Ellipse(cx + r * 0.58, cy + r * 0.22, r * 0.16, r * 0.1), Palette::Pink, 0.9);
    }
    const double my = cy + r * 0.3;
    const double mw = r * 0.38;
    switch (mood) {
        case Mood::Calm:
            svg.Line(cx - mw * 0.7, my, cx + mw * 0.7, my, Palette::Ink, line);
            break;
        case Mood::Smile:
            // The ends lie 0.05 r above the mouth line and the control point 0.3 r below. A
            // quadratic curve goes only halfway to its control point, so the smile's lowest point
            // is 0.125 r below the line, or 3.75 px at a radius of 30.
            svg.Stroke(Geom::Path("M" + Num(cx - mw) + " " + Num(my - r * 0.05) + "Q" + Num(cx) + " " +
                                      Num(my + r * 0.3) + " " + Num(cx + mw) + " " + Num(my - r * 0.05),
                                  0, 0, 0, 0),
                       Palette::Ink, line);
            break;
        case Mood::Laugh:
            // An open mouth: a straight upper edge, then two curves that meet at the middle 0.45 r
            // below the mouth line, closed so that it can be filled.
            svg.Shape(Geom::Path("M" + Num(cx - mw * 1.1) + " " + Num(my - r * 0.1) + "H" + Num(cx + mw * 1.1) + "Q" +
                                     Num(cx + mw) + " " + Num(my + r * 0.45) + " " + Num(cx) + " " +
                                     Num(my + r * 0.45) + "Q" + Num(cx - mw) + " " + Num(my + r * 0.45) + " " +
                                     Num(cx - mw * 1.1) + " " + Num(my - r * 0.1) + "Z",
                                 cx - mw, my - r * 0.1, 2 * mw, r * 0.55),
                      Palette::Cherry.Darker(0.2), Paint{line * 0.8, 0, 0, 0});
            break;
    }
}

// The three goal faces: calm (nobody upset), smiling, laughing.
struct Smile {
    const char* name;
    const char* what;
    Mood mood;
};
// The names become part of the file names, with a size added: the first row gives
// smile_normal_big.tga and smile_normal_small.tga.
constexpr Smile kSmiles[] = {
    {"normal", "calm", Mood::Calm}, {"good", "smiling", Mood::Smile}, {"happy", "laughing", Mood::Laugh}};

void AddFoods(Catalog& catalog) {
    for (int episode = 0; episode < 4; ++episode) {
        for (const char* food : EpisodeFoods(episode)) {
            const std::string name = food;
            // The name is both the file name and the key by which DrawThing picks the drawing, so
            // the two cannot be renamed separately. Nothing here filters repeats: a food listed
            // for two episodes would be added twice.
            catalog.Add("data/images/food/" + name + ".tga", "food of episode " + std::to_string(episode) + ": " + name,
                        64, 64, [&](Svg& svg) { DrawThing(svg, name, 32, 33, 58); });
        }
    }
}

void AddOrders(Catalog& catalog) {
    for (const char* order : OrderNames()) {
        // The callback refers to this string, so it has to stay alive until Add has run the
        // drawing.
        const std::string name = order;
        // Drawn inside the wish bubble, so the icon itself has none.
        catalog.Add("DATA/ORDERS/" + name + ".tga", "wish icon: " + name, 40, 40,
                    [&](Svg& svg) { DrawThing(svg, name, 20, 20, 36); });
    }
    for (const char* carried : CarryNames()) {
        const std::string name = carried;
        catalog.Add("data/images/carry/" + name + ".png", "carried on the tray: " + name, 44, 44,
                    [&](Svg& svg) { DrawThing(svg, name, 22, 22, 40); });
    }
}

void AddHud(Catalog& catalog) {
    const std::string o = "DATA/ORDERS/";
    catalog.Add(o + "want_empty.tga", "wish bubble over a guest's head, its tail pointing down", 64, 64,
                [](Svg& svg) { Bubble(svg); });
    // One column of nine rows. Rows count from 0 and the badge shows row + 1, so the badge for
    // place 9 is in row 8.
    catalog.AddStrip(o + "want_order.tga", "queue place badges 1 to 9 beside a wish bubble, one row each", 22, 22, 1, 9,
                     [](Svg& svg, int row) {
                         svg.Shape(Geom::Circle(11, 11, 9.5), Palette::Cherry, Paint{1.8, 0.12, 0.15, 0.35});
                         // "middle" centres the digit sideways only. The 16 is the baseline, set
                         // below the disc's centre at 11 so that the digit looks centred in height
                         // too.
                         svg.Text(11, 16, std::to_string(row + 1), 13, Palette::White, kNumberFace, "middle", nullptr,
                                  0, "bold");
                     });
    catalog.Add(o + "round_baloon.tga", "round bubble behind a wish", 64, 64, [](Svg& svg) {
        svg.Flat(Geom::Circle(34, 34, 27), Rgb{0, 0, 0}, 0.2);
        svg.Shape(Geom::Circle(32, 31, 27), Palette::White, Paint{2.5, 0.06, 0.1, 0.3});
        svg.Shape(Geom::Path("M22 54L18 63L32 56Z", 18, 54, 14, 9), Palette::White, Paint{2, 0, 0, 0});
    });
    // Five in a row, one picture width apart, make a guest's patience: at 16 px the row is as wide
    // as a place of the seat queue, so neighbours' rows do not run into each other.
    catalog.Add(o + "heart_full.tga", "full patience heart", 16, 16, [](Svg& svg) {
        // Full and empty hearts have the same centre and size, so swapping one for the other
        // changes the colour without moving the heart.
        svg.Heart(8, 8.5, 14.5, Palette::Cherry, Paint{1.6, 0.1, 0.1, 0.25});
    });
    catalog.Add(o + "heart_empty.tga", "empty patience heart", 16, 16, [](Svg& svg) {
        svg.Heart(8, 8.5, 14.5, Palette::Grey.Lighter(0.4), Paint{1.6, 0, 0, 0});
    });
    catalog.Add(o + "click.tga", "pointing hand that asks for a click", 40, 40, [](Svg& svg) {
        svg.Shape(Geom::Path("M14 38V14Q14 8 19 8Q24 8 24 14V20L34 22Q38 24 37 30L34 38Z", 14, 8, 24, 30),
                  Palette::White, kThingThin);
    });
    catalog.Add(o + "label.tga", "price label", 64, 32, [](Svg& svg) {
        svg.Shape(Geom::Path("M4 16L16 4H60V28H16Z", 4, 4, 56, 24), Palette::Butter, kThingPaint);
        svg.Shape(Geom::Circle(16, 16, 3.5), Palette::Cream, Paint{1.5, 0, 0, 0});
    });
    catalog.Add(o + "green_arrow.tga", "green arrow pointing down", 32, 40, [](Svg& svg) {
        svg.Shape(Geom::Path("M10 3H22V20H30L16 37L2 20H10Z", 2, 3, 28, 34), Palette::Mint, kThingPaint);
    });
    catalog.Add(o + "progressbar_empty.tga", "small bar, empty", 64, 12, [](Svg& svg) {
        svg.Shape(Geom::Rect(1.5, 1.5, 61, 9, 4.5), Palette::Grey.Lighter(0.4), Paint{2, 0, 0, 0});
    });
    catalog.Add(o + "progressbar_full.tga", "small bar, full", 64, 12, [](Svg& svg) {
        svg.Shape(Geom::Rect(1.5, 1.5, 61, 9, 4.5), Palette::Mint, Paint{2, 0.15, 0.2, 0.3});
    });
    struct Fill {
        const char* name;
        // The name given to DrawThing. It must not be null, because its first character is read to
        // choose between a device and the "charge" drawing, both for the description and for the
        // picture.
        const char* thing;
    };
    for (const Fill fill : {Fill{"fill_empty", ""}, Fill{"fill_book", "book"}, Fill{"fill_notebook", "notebook"},
                            Fill{"fill_phone", "phone"}}) {
        catalog.Add(o + fill.name + ".tga",
                    std::string("charge icon: ") + (fill.thing[0] ? fill.thing : "empty, with a plug"), 40, 40,
                    [&](Svg& svg) {
                        svg.Shape(Geom::Circle(20, 20, 17), Palette::Cream, kThingThin);
                        if (fill.thing[0] != 0)
                            DrawThing(svg, fill.thing, 20, 20, 26);
                        else
                            DrawThing(svg, "charge", 20, 20, 24);
                    });
    }
    catalog.Add(o + "customer.tga", "goal icon: one customer", 40, 40, [](Svg& svg) { People(svg, 1); });
    catalog.Add(o + "group.tga", "goal icon: a pair of customers", 48, 40, [](Svg& svg) { People(svg, 2); });
    for (const char* size : {"_big", "_small"}) {
        // The suffix is made a std::string because == on two C strings would compare addresses,
        // not text.
        const int px = std::string(size) == "_big" ? 64 : 24;
        catalog.Add(o + "customer" + size + ".tga", std::string("customer icon") + size, px, px, [px](Svg& svg) {
            // People draws in a box 40 px wide, so the scale is 64 / 40 = 1.6 for the big icon and
            // 24 / 40 = 0.6 for the small one.
            svg.Open("scale(" + Num(px / 40.0) + ")");
            People(svg, 1);
            svg.Close();
        });
        catalog.Add(o + "group" + size + ".tga", std::string("group icon") + size, px, px, [px](Svg& svg) {
            // The pair's box is 48 x 40, so scaling it to the full width leaves the height short:
            // at 64 px it is 53.3 high with 10.7 to spare. The shift of 0.08 px, here 5.1, puts
            // about half of that above the guests. It stands before the scale, so it counts in
            // finished pixels.
            svg.Open("translate(0 " + Num(px * 0.08) + ") scale(" + Num(px / 48.0) + ")");
            People(svg, 2);
            svg.Close();
        });
        // The radius is half the picture less 2 px: 30 for the big faces and 10 for the small
        // ones, which decides whether Face adds cheeks.
        for (const Smile smile : kSmiles)
            catalog.Add(o + "smile_" + smile.name + size + ".tga",
                        std::string("goal face, ") + smile.what + (px > 32 ? ", big" : ", small"), px, px,
                        [px, smile](Svg& svg) { Face(svg, px / 2.0, px / 2.0, px / 2.0 - 2, smile.mood); });
    }
    // The emotion goals' badges: two calm faces (nobody leaves upset), a smile, a laugh with hearts.
    catalog.Add(o + "emotion_both.tga", "emotion goal: no upset guest (two calm faces)", 48, 40, [](Svg& svg) {
        Face(svg, 30, 22, 15, Mood::Calm);
        Face(svg, 17, 20, 15, Mood::Smile);
    });
    catalog.Add(o + "emotion_smile.tga", "emotion goal: smiling guests", 40, 40,
                [](Svg& svg) { Face(svg, 20, 20, 17, Mood::Smile); });
    catalog.Add(o + "emotion_happy.tga", "emotion goal: delighted guests", 40, 40, [](Svg& svg) {
        Face(svg, 19, 21, 16, Mood::Laugh);
        svg.Heart(34, 8, 10, Palette::Cherry, kThingThin);
    });
    catalog.Add(o + "score.tga", "score star", 40, 40,
                [](Svg& svg) { svg.Star(20, 21, 17, 7.5, Palette::Gold, kThingPaint); });
    catalog.Add(o + "cell_gray.tga", "goal cell, open", 32, 32, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 3, 26, 26, 7), Palette::Grey.Lighter(0.4), Paint{2, 0, 0, 0.3});
    });
    catalog.Add(o + "cell_green.tga", "goal cell, done", 32, 32, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 3, 26, 26, 7), Palette::Mint, Paint{2, 0.12, 0.15, 0.3});
        TickMark(svg, 16, 16, 9, Palette::White);
    });
    catalog.Add(o + "ReverseArrow.tga", "curved arrow turning back", 40, 40, [](Svg& svg) {
        // The same arc is stroked twice, 9 px wide in the dark shade and then 5 px in the light
        // one, which leaves a 2 px rim on either side. The arrowhead comes last and covers the
        // arc's end at 12, 22.
        svg.Stroke(Geom::Path("M30 28A12 12 0 1 0 12 22", 0, 0, 0, 0), Palette::Sky.Darker(0.45), 9);
        svg.Stroke(Geom::Path("M30 28A12 12 0 1 0 12 22", 0, 0, 0, 0), Palette::Sky, 5);
        svg.Shape(Geom::Path("M4 18L14 30L20 16Z", 4, 16, 16, 14), Palette::Sky, kThingThin);
    });
    catalog.Add(o + "wait.tga", "hourglass: waiting", 32, 40, [](Svg& svg) {
        svg.Shape(Geom::Path("M6 4H26Q26 16 16 20Q26 24 26 36H6Q6 24 16 20Q6 16 6 4Z", 6, 4, 20, 32),
                  Palette::Sky.Lighter(0.5), kThingThin);
        svg.Flat(Geom::Path("M10 34H22Q20 28 16 26Q12 28 10 34Z", 0, 0, 0, 0), Palette::Butter.Darker(0.1));
        // The two caps are drawn after the glass to cover its flat ends at 4 and 36.
        svg.Shape(Geom::Rect(3, 1, 26, 5, 2), Palette::Coffee, kThingThin);
        svg.Shape(Geom::Rect(3, 34, 26, 5, 2), Palette::Coffee, kThingThin);
    });
    // Goal rows stand 100 px apart: the board (icon above, count below) fits inside one row.
    catalog.Add(o + "board.tga", "goals board: a small chalkboard in a wooden frame", 140, 96, [](Svg& svg) {
        svg.Flat(Geom::Rect(7, 7, 130, 86, 14), Rgb{0, 0, 0}, 0.25);
        svg.Shape(Geom::Rect(3, 3, 130, 86, 14), Palette::Coffee.Lighter(0.15), Paint{3, 0.12, 0.05, 0.2});
        svg.Shape(Geom::Rect(12, 11, 112, 70, 8), Palette::Ink.Lighter(0.15), Paint{2.5, 0, 0, 0.15});
        svg.Line(20, 74, 34, 72, Palette::Cream, 2, 0.5);
    });
    catalog.Add(o + "task_complete.tga", "goal reached: green tick badge", 40, 40,
                [](Svg& svg) { Badge(svg, 40, true); });
    catalog.Add(o + "task_fail.tga", "goal missed: red cross badge", 40, 40, [](Svg& svg) { Badge(svg, 40, false); });
    catalog.Add(o + "task_loose.tga", "goal: lose no customer (a door with a cross)", 40, 40, [](Svg& svg) {
        svg.Shape(Geom::Rect(10, 4, 20, 32, 3), Palette::Coffee.Lighter(0.2), kThingThin);
        Glyph(svg, 26, 26, 10, IconKind::Cross, Palette::Cherry);
    });
    catalog.Add(o + "task_coin.tga", "goal: money", 40, 40, [](Svg& svg) { Coin(svg, 20, 20, 16); });
    catalog.Add(o + "combo.tga", "combo chain: three linked rings", 56, 32, [](Svg& svg) {
        // The rings stand 16 px apart and are 20 px wide between the middles of their lines, so
        // neighbours overlap. Each ring gets its dark rim and its gold before the next begins;
        // drawing all the rims first would lose the dark edge where one ring crosses another.
        for (int i = 0; i < 3; ++i) {
            svg.Stroke(Geom::Ellipse(12 + i * 16, 16, 10, 8), Palette::Gold.Darker(0.45), 7);
            svg.Stroke(Geom::Ellipse(12 + i * 16, 16, 10, 8), Palette::Gold, 4);
        }
    });
    catalog.Add(o + "rapid.tga", "rapid service: a running clock", 40, 40, [](Svg& svg) {
        svg.Shape(Geom::Circle(22, 20, 15), Palette::White, kThingThin);
        svg.Line(22, 20, 22, 10, Palette::Ink, 2.5);
        svg.Line(22, 20, 29, 22, Palette::Ink, 2.5);
        for (int i = 0; i < 3; ++i)
            svg.Line(1, 12 + i * 8, 6, 12 + i * 8, Palette::Sky.Darker(0.2), 2.5);
    });
    catalog.Add(o + "coin_small.tga", "small gold coin", 24, 24, [](Svg& svg) { Coin(svg, 12, 12, 10); });
    catalog.Add(o + "task_coin_big.tga", "big gold coin", 48, 48, [](Svg& svg) { Coin(svg, 24, 24, 21); });
    // One a tip's ten seconds, in a row on the guest's head: small, so the row leaves the face and
    // the hearts above it free.
    catalog.Add(o + "bonus_money.tga", "tip: a small coin", 18, 18, [](Svg& svg) { Coin(svg, 8.5, 8.5, 7.5); });
    catalog.Add(o + "dance.tga", "dance notes", 48, 48, [](Svg& svg) {
        for (int i = 0; i < 2; ++i) {
            // The heads start from 14 and 32, which puts the stems at 21 and 39 with their tops at
            // 10 and 4. The beam after the loop joins exactly these two points, so it must follow
            // any change of spacing or height.
            const double x = 14 + i * 18;
            svg.Line(x + 7, 36 - i * 6, x + 7, 10 - i * 6, Palette::Plum.Darker(0.3), 3);
            svg.Shape(Geom::Ellipse(x + 2, 36 - i * 6, 7, 5.5), Palette::Plum, kThingThin);
        }
        svg.Line(21, 10, 39, 4, Palette::Plum.Darker(0.3), 4);
    });
    struct Reaction {
        const char* name;
        // Used only to choose the bend of the mouth. Values other than 4, 3 and 2 give the frown.
        int mood;
        Rgb colour;
    };
    for (const Reaction r :
         {Reaction{"reaction_happy", 4, Palette::Butter}, Reaction{"reaction_good", 3, Palette::Mint},
          Reaction{"reaction_netral", 2, Palette::Sky}, Reaction{"reaction_bad", 0, Palette::Cherry}}) {
        catalog.Add(o + r.name + ".tga", std::string("reaction face: ") + r.name, 40, 40, [&](Svg& svg) {
            svg.Shape(Geom::Circle(20, 20, 16), r.colour, kThingPaint);
            svg.Flat(Geom::Ellipse(14, 17, 2.5, 3.5), Palette::Ink);
            svg.Flat(Geom::Ellipse(26, 17, 2.5, 3.5), Palette::Ink);
            // The bend moves the control point while the mouth's ends stay near 26: 9 puts it at
            // 35 and the middle of the curve at 30.5, a broad smile; 0 gives a straight line; -6
            // puts it at 20 and turns the mouth down.
            const double bend = r.mood == 4 ? 9 : r.mood == 3 ? 5 : r.mood == 2 ? 0 : -6;
            svg.Stroke(Geom::Path("M12 26Q20 " + Num(26 + bend) + " 28 26", 0, 0, 0, 0), Palette::Ink, 2.5);
        });
    }
}

void AddInternal(Catalog& catalog) {
    const std::string in = "DATA/IMAGES/INTERNAL/";
    // The level clock sits in the lower left corner, its pivot 8 px from the left and bottom.
    catalog.Add(in + "clock.tga", "level clock face in the lower left corner", 140, 140, [](Svg& svg) {
        // The dial lets the mint wedge under it (the time left, turned with the hand) show
        // through; the base strip hides the wedge's edge below the pivot.
        const Geom dial = Geom::Path("M8 132V14A118 118 0 0 1 126 132Z", 8, 14, 118, 118);
        // The order matters: the translucent dial first, the solid strip over its lower edge, then
        // the outline, the marks and the hub on top.
        svg.Flat(dial, Palette::Cream, 0.55);
        svg.Flat(Geom::Rect(0, 130, 132, 10), Palette::Coffee);
        svg.Stroke(dial, Palette::Coffee, 2.5);
        // Seven marks, 15 degrees apart, from straight up to straight right around the pivot at 8,
        // 132. The first runs from 8, 32 to 8, 22 and the last from 108, 132 to 118, 132, all
        // within the dial's radius of 118.
        for (int i = 0; i <= 6; ++i) {
            const double a = -kPi / 2 + i * kPi / 12;
            svg.Line(8 + 100 * std::cos(a), 132 + 100 * std::sin(a), 8 + 110 * std::cos(a), 132 + 110 * std::sin(a),
                     Palette::Coffee, 3);
        }
        svg.Shape(Geom::Circle(8, 132, 12), Palette::Coffee, kThingThin);
    });
    catalog.Add(in + "clock_mask.tga", "clock's wedge of the time left (turned with the hand)", 240, 240, [](Svg& svg) {
        // The wedge's point is the exact middle of the picture, so turning the picture about its
        // centre turns the wedge about its point. That is why three quarters of it stay empty. The
        // radius of 106 keeps the wedge inside the dial's 118.
        svg.Flat(Geom::Path("M120 120V14A106 106 0 0 1 226 120Z", 0, 0, 0, 0), Palette::Mint);
    });
    catalog.Add(in + "arr.tga", "clock hand", 14, 104, [](Svg& svg) {
        svg.Shape(Geom::Path("M7 2L12 96Q7 102 2 96Z", 2, 2, 10, 100), Palette::Cherry, kThingThin);
    });
    catalog.Add(in + "goal_complete.tga", "goal complete tick", 32, 32, [](Svg& svg) { Badge(svg, 32, true); });
    catalog.Add(in + "goal_fail.tga", "goal failed cross", 32, 32, [](Svg& svg) { Badge(svg, 32, false); });
    catalog.Add(in + "selection_arrow.tga", "arrow pointing right at the goals", 40, 40, [](Svg& svg) {
        svg.Shape(Geom::Path("M4 12H20V4L36 20L20 36V28H4Z", 4, 4, 32, 32), Palette::Butter, kThingPaint);
    });
    catalog.Add(in + "selection_glow.tga", "soft glow behind the goals (additive)", 520, 160, [](Svg& svg) {
        // The gradient ends in black, not in transparency: in additive drawing black adds nothing,
        // so the rectangle's edges do not show. The returned name is what the fill refers to.
        const std::string glow = svg.RadialGradient(Palette::Butter.Darker(0.35), Rgb{0, 0, 0}, 0.5, 0.5, 0.5);
        svg.Raw("<rect width=\"520\" height=\"160\" fill=\"url(#" + glow + ")\"/>");
    });
    catalog.Add("data/images/internal/heart_full.tga", "heart for a liked food", 24, 24,
                [](Svg& svg) { svg.Heart(12, 12.5, 20, Palette::Cherry, kThingThin); });
}

void AddEffects(Catalog& catalog) {
    const std::string fx = "DATA/FX/";
    catalog.Add(fx + "heart_red.tga", "red heart", 32, 32,
                [](Svg& svg) { svg.Heart(16, 17, 27, Palette::Cherry, kThingPaint); });
    catalog.Add(fx + "heart_red_back.tga", "glow behind a red heart", 48, 48, [](Svg& svg) {
        // Both stops have the same pink and only the opacity falls to 0, so the glow fades out
        // without a change of colour.
        const std::string glow = svg.Define("radialGradient", "<stop offset=\"0\" stop-color=\"" + Palette::Pink.Hex() +
                                                                  "\"/><stop offset=\"1\" stop-color=\"" +
                                                                  Palette::Pink.Hex() + "\" stop-opacity=\"0\"/>");
        svg.Raw("<circle cx=\"24\" cy=\"24\" r=\"23\" fill=\"url(#" + glow + ")\"/>");
    });
    catalog.Add(fx + "heart_blue.tga", "blue heart", 32, 32,
                [](Svg& svg) { svg.Heart(16, 17, 27, Palette::Sky, kThingPaint); });
    catalog.Add(fx + "heart_left.tga", "left half of a broken heart", 20, 32, [](Svg& svg) {
        // The inner svg element cuts the heart off at its own width, so the columns 0 to 20 remain
        // of a heart 32 px wide. It is opened as raw text and must be closed the same way after
        // the heart.
        svg.Raw("<svg width=\"20\" height=\"32\">");
        svg.Heart(16, 17, 27, Palette::Cherry, kThingPaint);
        svg.Raw("</svg>");
    });
    catalog.Add(fx + "heart_right.tga", "right half of a broken heart", 20, 32, [](Svg& svg) {
        // Shifted left by 12, the picture shows columns 12 to 32 of the same heart. The two halves
        // therefore share columns 12 to 20, and they fit together when this one is placed 12 px
        // right of the other.
        svg.Open("translate(-12 0)");
        svg.Heart(16, 17, 27, Palette::Cherry, kThingPaint);
        svg.Close();
    });
    // The minigames write "with tips", the amount and its coin and heart inside it, centred on x 150.
    // It is drawn to the right of the portrait with its foot half its width below the
    // portrait's middle, so the tail leaves the top left corner, up towards the guest.
    catalog.Add(fx + "tips_bubble.tga", "minigame result bubble, its tail at the top left", 300, 140, [](Svg& svg) {
        // The text stands at 50 and 100 px: the bubble starts 20 px down, so it rises no higher
        // than its words need over what the minigame shows above it.
        svg.Flat(Geom::Rect(14, 28, 280, 96, 40), Rgb{0, 0, 0}, 0.2);
        // White text reads on the blue.
        const Rgb blue = Palette::Sky.Darker(0.3);
        // The tail is drawn first, and the body covers its two inner corners so that only the tip
        // stands out. The body runs from 8 to 292, which puts its middle at 150, where the text is
        // centred.
        svg.Shape(Geom::Path("M3 3L76 30L40 52Z", 3, 3, 73, 49), blue, Paint{2.5, 0, 0, 0});
        svg.Shape(Geom::Rect(8, 22, 284, 96, 40), blue, Paint{2.5, 0.06, 0.1, 0.3});
    });
    catalog.Add("data/fx/rainbow_rays.jpg", "rainbow rays on black (drawn additively)", 256, 256, [](Svg& svg) {
        // JPEG has no transparency, so the gaps between the rays must be painted black.
        svg.Flat(Geom::Rect(0, 0, 256, 256), Rgb{0, 0, 0});
        const Rgb colours[] = {Palette::Cherry, Palette::Butter, Palette::Mint, Palette::Sky, Palette::Plum};
        // A ray starts every 18 degrees and is 0.2 radians wide, about 11.5 degrees, so dark gaps
        // stay between them. Twenty rays go evenly through the five colours, so the last, plum,
        // meets cherry again at the start. Their length of 130 takes them just past the picture's
        // edge.
        for (int i = 0; i < 20; ++i) {
            const double a = i * kPi / 10;
            svg.Flat(Geom::Path("M128 128L" + Num(128 + 130 * std::cos(a)) + " " + Num(128 + 130 * std::sin(a)) + "L" +
                                    Num(128 + 130 * std::cos(a + 0.2)) + " " + Num(128 + 130 * std::sin(a + 0.2)) + "Z",
                                0, 0, 0, 0),
                     colours[i % 5], 0.55);
        }
        // The stroke is 60 px wide on a radius of 128, so it darkens everything from 98 px
        // outwards and the rays fade before the edge.
        svg.Raw("<circle cx=\"128\" cy=\"128\" r=\"128\" fill=\"none\" stroke=\"#000\" stroke-width=\"60\" "
                "stroke-opacity=\"0.7\"/>");
    });
    // The last argument goes through one full turn in steps of 45 degrees: 1, 0.71, about 0,
    // -0.71, -1 and back. A ninth frame would equal the first, so the strip loops without a jump.
    // Coin has to cope with negative values and with almost 0 in frames 2 and 6.
    catalog.AddStrip("data/fx/coin_spin.png", "gold coin spinning, 8 frames", 40, 40, 1, 8,
                     [](Svg& svg, int f) { Coin(svg, 20, 20, 17, std::cos(f * kPi / 8 * 2)); });
    catalog.AddStrip("data/fx/coin_small_spin.png", "small coin spinning, 8 frames", 24, 24, 1, 8,
                     [](Svg& svg, int f) { Coin(svg, 12, 12, 10, std::cos(f * kPi / 8 * 2)); });
    catalog.Add("data/fx/sparkle.png", "four-pointed sparkle", 32, 32,
                [](Svg& svg) { svg.Sparkle(16, 16, 15, Palette::White); });
    catalog.Add("data/fx/glow.png", "soft glow disc", 64, 64, [](Svg& svg) {
        const std::string glow =
            svg.Define("radialGradient", "<stop offset=\"0\" stop-color=\"#FFF\"/><stop offset=\"1\" "
                                         "stop-color=\"#FFF\" stop-opacity=\"0\"/>");
        svg.Raw("<circle cx=\"32\" cy=\"32\" r=\"32\" fill=\"url(#" + glow + ")\"/>");
    });
    catalog.Add("data/fx/star.png", "small gold star", 24, 24,
                [](Svg& svg) { svg.Star(12, 12.5, 11, 5, Palette::Gold, kThingThin); });
    catalog.Add("data/fx/circle.png", "white ring", 32, 32,
                [](Svg& svg) { svg.Stroke(Geom::Circle(16, 16, 13), Palette::White, 3); });
    catalog.Add("data/fx/spark.png", "spark dot", 16, 16, [](Svg& svg) {
        svg.Flat(Geom::Circle(8, 8, 7), Palette::Butter, 0.6);
        svg.Flat(Geom::Circle(8, 8, 3.5), Palette::White);
    });
}

} // namespace

// The entry point for this group of pictures. Each helper only adds its own entries, so none needs
// another to have run before it.
void AddItems(Catalog& catalog) {
    AddFoods(catalog);
    AddOrders(catalog);
    AddHud(catalog);
    AddInternal(catalog);
    AddEffects(catalog);
}

} // namespace Artmaker
