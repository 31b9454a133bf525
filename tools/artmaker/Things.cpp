/*
 * Draws small pictures by name: foods, wishes and carried things. DrawThing looks the name up in a
 * table that is built on first use, opens a group that moves and scales the drawing, runs the
 * drawer found there and closes the group. The drawers share helpers such as Plate, Bowl and Mug
 * and paint from back to front, so the order of their calls decides what covers what. The three
 * name lists at the end are handed out as views of constant arrays, and each name in them needs an
 * entry in the table, or drawing it throws.
 */
#include "Things.h"

#include "Figure.h"
#include "Shapes.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

namespace Artmaker {

namespace {

// Each drawer works in a 100 x 100 box centred on (0, 0).
using Drawer = std::function<void(Svg&)>;

// Goes first in a drawer, since the food has to land on top of it. The shadow lies 4 to the right
// and 6 below the plate's centre, and the inner ring follows the width at 0.7, which is 30.8 for
// the default 44.
void Plate(Svg& svg, double y = 26, double w = 44) {
    svg.FloorShadow(4, y + 6, w, 9);
    svg.Shape(Geom::Ellipse(0, y, w, 11), Palette::White, kThingThin);
    svg.Stroke(Geom::Ellipse(0, y - 1, w * 0.7, 7), Palette::Latte, 2, 0.7);
}

// The drink is painted over the glass, not behind it, so its outline has to stay inside the glass
// walls: at y = -14 the glass is about 20.6 wide to each side and the drink 19. A change to one
// path needs a matching change to the other.
void Glass(Svg& svg, const Rgb& drink, bool straw) {
    svg.FloorShadow(5, 40, 24, 6);
    svg.Shape(Geom::Path("M-22 -30H22L16 38H-16Z", -22, -30, 44, 68), Palette::Sky.Lighter(0.6), kThingThin);
    svg.Shape(Geom::Path("M-19 -14H19L15 34H-15Z", -19, -14, 38, 48), drink, kThingPaint);
    svg.Flat(Geom::Rect(-12, -10, 5, 38, 2), Palette::White, 0.5);
    // Starts inside the drink at y = -10 and ends at -44, above the rim at -30.
    if (straw)
        svg.Line(6, -10, 16, -44, Palette::Cherry, 5);
}

// The food is a full ellipse from y = -16 to 12, painted first. The bowl then covers all of it
// below its rim at y = -4, so a cap 12 high stays visible.
void Bowl(Svg& svg, const Rgb& food, const Rgb& bowl) {
    svg.FloorShadow(4, 34, 40, 8);
    svg.Shape(Geom::Ellipse(0, -2, 40, 14), food, kThingPaint);
    svg.Shape(Geom::Path("M-42 -4H42C40 26 22 36 0 36C-22 36 -40 26 -42 -4Z", -42, -4, 84, 40), bowl, kThingPaint);
}

// The top is a slanted band that hides the upper edge of the sponge wedge. The line inside it
// reuses the sponge colour, darkened, and has to come after the band to be seen.
void Slice(Svg& svg, const Rgb& sponge, const Rgb& top, const Rgb& berry) {
    Plate(svg);
    svg.Shape(Geom::Path("M-34 20L30 -6V20Z", -34, -6, 64, 26), sponge, kThingPaint);
    svg.Shape(Geom::Path("M-36 4L28 -24L32 -6L-34 20Z", -36, -24, 68, 44), top, kThingPaint);
    svg.Line(-30, 12, 30, -12, sponge.Darker(0.2), 3, 0.6);
    svg.Shape(Geom::Circle(18, -26, 7), berry, kThingThin);
}

void Sandwich(Svg& svg, const Rgb& bread, const Rgb& filling) {
    Plate(svg);
    svg.Shape(Geom::Path("M-36 18L0 -30L36 18Z", -36, -30, 72, 48), bread, kThingPaint);
    svg.Shape(Geom::Path("M-30 12H30L26 18H-26Z", -30, 12, 60, 6), filling, kThingThin);
    // This path has no closing Z. The fill closes itself along y = 14 and forms two humps, while
    // the outline follows the curves and leaves the straight edge open.
    svg.Shape(Geom::Path("M-38 14Q-20 4 0 14Q20 4 38 14", -38, 4, 76, 10), Palette::Leaf, kThingThin);
}

// Stacked from the bottom up: stem, foot, cup, scoops, cherry. The two lower scoops reach down to
// y = 1 and come after the cup, so they hang over its rim at -6. The parameter colours the left
// scoop and, lightened, the top one; the right one stays cream.
void Sundae(Svg& svg, const Rgb& scoop) {
    svg.FloorShadow(4, 40, 22, 6);
    svg.Shape(Geom::Path("M-8 10H8V36H-8Z", -8, 10, 16, 26), Palette::Sky.Lighter(0.5), kThingThin);
    svg.Shape(Geom::Ellipse(0, 38, 20, 5), Palette::Sky.Lighter(0.5), kThingThin);
    svg.Shape(Geom::Path("M-30 -6H30L18 14H-18Z", -30, -6, 60, 20), Palette::Sky.Lighter(0.5), kThingThin);
    svg.Shape(Geom::Circle(-12, -14, 15), scoop, kThingPaint);
    svg.Shape(Geom::Circle(12, -14, 15), Palette::Cream, kThingPaint);
    svg.Shape(Geom::Circle(0, -30, 14), scoop.Lighter(0.2), kThingPaint);
    svg.Shape(Geom::Circle(2, -46, 6), Palette::Cherry, kThingThin);
}

void Mug(Svg& svg, const Rgb& colour, const Rgb& drink) {
    svg.Open("translate(0 4)");
    Cup(svg, 0, 0, 90, colour, 0.6, 0.8);
    svg.Close();
    // Outside the translated group on purpose of position: y = -12 is measured in the drawer's own
    // box, without the shift by 4 that the cup gets. It follows the cup so that the drink lies on
    // top.
    svg.Flat(Geom::Ellipse(0, -12, 22, 4.5), drink);
}

void Book(Svg& svg, const Rgb& cover) {
    svg.FloorShadow(6, 34, 36, 7);
    svg.Shape(Geom::Rect(-30, -34, 58, 68, 5), cover, kThingPaint);
    // The pages run from x = 22 to 32 and the cover ends at 28, so they stick out by 4 on the
    // right.
    svg.Shape(Geom::Rect(22, -30, 10, 62, 2), Palette::Cream, kThingThin);
    svg.Shape(Geom::Rect(-18, -20, 34, 14, 3), Palette::Cream, kThingThin);
    svg.Line(-24, -34, -24, 34, cover.Darker(0.3), 3);
}

void Laptop(Svg& svg) {
    svg.FloorShadow(4, 34, 44, 7);
    svg.Shape(Geom::Path("M-30 -36H30L34 10H-34Z", -34, -36, 68, 46), Palette::Grey.Darker(0.1), kThingPaint);
    // The box can be all zeros because Flat does not read it. With Shape a zero box would leave no
    // shadow shift and shrink the highlight to nothing.
    svg.Flat(Geom::Path("M-24 -30H24L27 4H-27Z", 0, 0, 0, 0), Palette::Sky);
    svg.Shape(Geom::Path("M-42 12H42L36 30H-36Z", -42, 12, 84, 18), Palette::Grey.Lighter(0.2), kThingPaint);
    svg.Flat(Geom::Rect(-10, 20, 20, 5, 2), Palette::Grey.Darker(0.2));
}

void Phone(Svg& svg) {
    svg.FloorShadow(6, 42, 24, 6);
    svg.Shape(Geom::Rect(-22, -40, 44, 80, 9), Palette::Ink.Lighter(0.2), kThingPaint);
    svg.Flat(Geom::Rect(-17, -32, 34, 58, 4), Palette::Sky.Lighter(0.1));
    svg.Flat(Geom::Circle(0, 33, 3.5), Palette::Grey);
    svg.Heart(0, -6, 20, Palette::Cherry, kThingThin);
}

void Fish(Svg& svg) {
    // Has its own paint with a highlight of 0.5, stronger than the 0.4 of kThingPaint. The fish is
    // painted over this circle, so the highlight does not cover it.
    svg.Shape(Geom::Circle(0, 2, 40), Palette::Sky.Lighter(0.3), Paint{2.5, 0.1, 0.1, 0.5});
    svg.Shape(Geom::Path("M-18 4Q-4 -12 12 4Q-4 18 -18 4Z", -18, -8, 30, 22), Palette::Gold, kThingThin);
    svg.Shape(Geom::Path("M12 4L24 -6V14Z", 12, -6, 12, 20), Palette::Gold.Darker(0.1), kThingThin);
    svg.Flat(Geom::Circle(-10, 1, 2.5), Palette::Ink);
    svg.Shape(Geom::Rect(-28, -40, 56, 8, 4), Palette::Sky.Lighter(0.1), kThingThin);
}

void Flower(Svg& svg, const Rgb& petals) {
    svg.Line(0, 40, 0, -6, Palette::Leaf.Darker(0.2), 5);
    svg.Shape(Geom::Ellipse(12, 20, 12, 6), Palette::Leaf, kThingThin);
    // Six petals sit 60 degrees apart on a circle of radius 16 around (0, -18). Neighbouring
    // centres are therefore 16 apart, and with a petal radius of 11 they overlap into a closed
    // ring. They also cover the upper end of the stem, and the disc drawn last fills the middle.
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3;
        svg.Shape(Geom::Circle(16 * std::cos(a), -18 + 16 * std::sin(a), 11), petals, kThingThin);
    }
    svg.Shape(Geom::Circle(0, -18, 9), Palette::Butter, kThingThin);
}

void Dumplings(Svg& svg) {
    Plate(svg);
    // The centres come out as (-24, 16), (-2, 6) and (20, 16): the remainder lifts the middle one
    // by 10. The pieces are 30 wide but 22 apart, so each overlaps the one before it.
    for (int i = 0; i < 3; ++i) {
        const double x = -24 + i * 22;
        const double y = 16 - (i % 2) * 10;
        svg.Shape(Geom::Path("M" + Num(x - 15) + " " + Num(y) + "Q" + Num(x - 14) + " " + Num(y - 24) + " " + Num(x) +
                                 " " + Num(y - 24) + "Q" + Num(x + 14) + " " + Num(y - 24) + " " + Num(x + 15) + " " +
                                 Num(y) + "Z",
                             x - 15, y - 24, 30, 24),
                  Palette::Latte.Lighter(0.35), kThingPaint);
        // Three short folds that fan out downwards, from 5 apart at the top to 6 apart at the
        // lower end.
        for (int k = -1; k <= 1; ++k)
            svg.Line(x + k * 5, y - 22, x + k * 6, y - 14, Palette::Latte.Darker(0.25), 1.5, 0.8);
    }
    svg.Shape(Geom::Ellipse(30, 24, 10, 5), Palette::Coffee.Darker(0.1), kThingThin);
    // A parsley sprig lying on the middle dumpling, outlined so that it reads as a leaf, not a dot.
    svg.Line(-9, -4, 2, -9, Palette::Leaf.Darker(0.3), 1.2);
    // The leaves use fixed coordinates near (-2, -18), the top of the middle dumpling. They do not
    // follow the loop above, so moving the dumplings means moving these by hand.
    svg.Shape(Geom::Path("M-4 -6Q-2 -15 6 -13Q5 -7 -4 -6Z", -4, -15, 10, 9), Palette::Leaf, kThingThin);
    svg.Shape(Geom::Path("M-2 -6Q6 -7 9 -2Q2 0 -2 -6Z", -2, -7, 11, 7), Palette::Leaf.Lighter(0.15), kThingThin);
}

void Skewer(Svg& svg) {
    svg.Line(-44, 34, 44, -34, Palette::Latte.Darker(0.2), 4);
    const Rgb parts[] = {Palette::Coffee, Palette::Cherry, Palette::Leaf, Palette::Coffee, Palette::Butter};
    // Each step of 13 right and 10 up keeps the pieces on the stick, whose slope is 34 / 44: the
    // first sits at (-26, 20), the last at (26, -20). Centres are about 16.4 apart and the radius
    // is 10, so the pieces overlap. The bound must match the size of parts.
    for (int i = 0; i < 5; ++i)
        svg.Shape(Geom::Circle(-26 + i * 13, 20 - i * 10, 10), parts[i], kThingThin);
}

void BentoBox(Svg& svg) {
    svg.FloorShadow(4, 34, 46, 7);
    svg.Shape(Geom::Rect(-44, -28, 88, 60, 8), Palette::Cherry.Darker(0.1), kThingPaint);
    // The compartments leave a rim of 6 on all sides and a gap of 4 between them, both across and
    // down.
    svg.Flat(Geom::Rect(-38, -22, 36, 48, 4), Palette::White);
    svg.Flat(Geom::Rect(2, -22, 36, 22, 4), Palette::Leaf);
    svg.Flat(Geom::Rect(2, 4, 36, 22, 4), Palette::Butter);
    svg.Shape(Geom::Circle(-20, 2, 7), Palette::Pink, kThingThin);
}

void Pancakes(Svg& svg) {
    Plate(svg);
    // Drawn from the lowest, at y = 14, to the highest, at -6, so that each one covers the back of
    // the one beneath.
    for (int i = 0; i < 3; ++i)
        svg.Shape(Geom::Ellipse(0, 14 - i * 10, 34, 10), Palette::Butter.Darker(0.1), kThingThin);
    svg.Shape(Geom::Rect(-8, -24, 16, 8, 2), Palette::Butter.Lighter(0.4), kThingThin);
    svg.Flat(Geom::Path("M-20 -10Q0 0 22 -10V0Q10 12 4 2Q-6 14 -12 0Z", 0, 0, 0, 0), Palette::Coffee, 0.8);
}

void Fruits(Svg& svg, bool tropical) {
    // The bowl comes before the fruit here, so the pieces lie over its front edge instead of being
    // cut off by it.
    Bowl(svg, Palette::Leaf, Palette::Sky.Lighter(0.3));
    if (tropical) {
        svg.Shape(Geom::Ellipse(-14, -16, 14, 12), Palette::Gold, kThingThin);
        svg.Shape(Geom::Ellipse(14, -14, 12, 14), Palette::Leaf.Lighter(0.2), kThingThin);
    } else {
        svg.Shape(Geom::Circle(-16, -14, 12), Palette::Cherry, kThingThin);
        svg.Shape(Geom::Circle(10, -18, 12), Palette::Gold.Lighter(0.1), kThingThin);
        svg.Shape(Geom::Circle(0, -4, 10), Palette::Plum, kThingThin);
    }
}

void Coconut(Svg& svg) {
    svg.FloorShadow(4, 38, 34, 7);
    svg.Shape(Geom::Circle(0, 6, 34), Palette::Coffee, kThingPaint);
    svg.Shape(Geom::Ellipse(0, -16, 26, 8), Palette::White, kThingThin);
    svg.Line(6, -16, 20, -48, Palette::Cherry, 5);
    svg.Shape(Geom::Path("M-30 -24Q-10 -40 4 -22L-8 -18Z", -30, -40, 34, 22), Palette::Pink, kThingThin);
}

void Croissant(Svg& svg) {
    Plate(svg);
    svg.Shape(Geom::Path("M-40 12Q-30 -26 0 -26Q30 -26 40 12Q20 0 0 2Q-20 0 -40 12Z", -40, -26, 80, 38),
              Palette::Gold.Lighter(0.15), kThingPaint);
    for (int i = -1; i <= 1; ++i)
        svg.Line(i * 14, -24, i * 10, 0, Palette::Gold.Darker(0.3), 2.5, 0.7);
}

void Teapot(Svg& svg) {
    svg.FloorShadow(4, 38, 36, 7);
    // Stroke has no outline of its own, so the handle is drawn twice: 9 wide in the dark tone,
    // then 5 wide in the fill colour, which leaves a border of 2 on each side. Both the handle and
    // the spout precede the body, which hides their inner ends.
    svg.Stroke(Geom::Path("M26 -8Q46 -6 40 18", 0, 0, 0, 0), Palette::Mint.Darker(0.45), 9);
    svg.Stroke(Geom::Path("M26 -8Q46 -6 40 18", 0, 0, 0, 0), Palette::Mint, 5);
    svg.Shape(Geom::Path("M-28 4L-48 -12L-44 -16L-22 -6Z", -48, -16, 26, 20), Palette::Mint, kThingThin);
    svg.Shape(Geom::Ellipse(0, 8, 32, 28), Palette::Mint, kThingPaint);
    svg.Shape(Geom::Ellipse(0, -18, 16, 6), Palette::Mint.Darker(0.1), kThingThin);
    svg.Shape(Geom::Circle(0, -26, 5), Palette::Butter, kThingThin);
    svg.Flat(Geom::Circle(0, 10, 8), Palette::Cream, 0.8);
}

void Origami(Svg& svg) {
    svg.FloorShadow(4, 30, 34, 6);
    svg.Shape(Geom::Path("M-40 20L0 -36L10 20Z", -40, -36, 50, 56), Palette::Sky, kThingThin);
    svg.Shape(Geom::Path("M0 -36L40 20H10Z", 0, -36, 40, 56), Palette::Sky.Darker(0.15), kThingThin);
    svg.Shape(Geom::Path("M-40 20L-52 2L-28 12Z", -52, 2, 24, 18), Palette::Sky.Lighter(0.2), kThingThin);
}

void Microphone(Svg& svg) {
    svg.Open("rotate(-25)");
    svg.Shape(Geom::Rect(-8, -4, 16, 46, 6), Palette::Ink.Lighter(0.25), kThingPaint);
    svg.Shape(Geom::Circle(0, -18, 20), Palette::Grey.Lighter(0.2), kThingPaint);
    // Closed before the sparkles, which would otherwise be turned and moved round the centre with
    // the rest.
    svg.Close();
    svg.Sparkle(30, -34, 10, Palette::Gold);
    svg.Sparkle(-32, -26, 7, Palette::Gold);
}

void Bill(Svg& svg) {
    svg.Shape(Geom::Path("M-28 -40H28V40L20 34L12 40L4 34L-4 40L-12 34L-20 40L-28 34Z", -28, -40, 56, 80),
              Palette::White, kThingThin);
    for (int i = 0; i < 4; ++i)
        svg.Line(-18, -26 + i * 12, 18, -26 + i * 12, Palette::Grey, 3, 0.8);
    // Comes last so that it covers the ends of the lower text lines.
    Coin(svg, 18, 22, 16);
}

void Broom(Svg& svg) {
    svg.Line(-30, -40, 12, 16, Palette::Coffee, 6);
    svg.Shape(Geom::Path("M2 8L24 -6L44 30L20 44Z", 2, -6, 42, 50), Palette::Butter, kThingPaint);
    svg.Sparkle(-26, 20, 10, Palette::Sky);
}

void Plug(Svg& svg) {
    svg.Shape(Geom::Path("M6 -44L-22 6H0L-8 44L24 -10H2Z", -22, -44, 46, 88), Palette::Butter, kThingPaint);
}

void Magazine(Svg& svg) {
    svg.FloorShadow(4, 36, 34, 6);
    svg.Shape(Geom::Rect(-30, -38, 60, 74, 4), Palette::Plum.Lighter(0.2), kThingPaint);
    svg.Shape(Geom::Circle(0, -4, 16), Palette::Butter, kThingThin);
    svg.Shape(Geom::Rect(-24, -32, 48, 10, 2), Palette::White, kThingThin);
}

void Newspaper(Svg& svg) {
    svg.Shape(Geom::Rect(-36, -30, 72, 60, 3), Palette::White, kThingPaint);
    svg.Flat(Geom::Rect(-30, -24, 60, 10, 1), Palette::Ink.Lighter(0.3));
    for (int i = 0; i < 4; ++i)
        svg.Line(-30, -4 + i * 8, 30, -4 + i * 8, Palette::Grey, 2.5);
}

void Cookies(Svg& svg) {
    Plate(svg);
    for (int i = 0; i < 3; ++i) {
        const double x = -22 + i * 22;
        // The cookies stand at y = 6, -8 and 6. Inside each, the same remainder trick puts the
        // middle chip 8 lower than its two neighbours, all well within the radius of 16.
        const double y = 6 - (i % 2) * 14;
        svg.Shape(Geom::Circle(x, y, 16), Palette::Latte.Darker(0.1), kThingPaint);
        for (int j = 0; j < 3; ++j)
            svg.Flat(Geom::Circle(x - 6 + j * 6, y - 4 + (j % 2) * 8, 2.6), Palette::Coffee);
    }
}

void CarvedFruit(Svg& svg) {
    Plate(svg);
    svg.Shape(Geom::Ellipse(0, 0, 34, 24), Palette::Leaf.Darker(0.1), kThingPaint);
    svg.Shape(Geom::Path("M-26 -4L-13 -18L0 -4L13 -18L26 -4V6H-26Z", -26, -18, 52, 24), Palette::Cherry.Lighter(0.2),
              kThingThin);
}

void OrderPad(Svg& svg) {
    svg.Shape(Geom::Rect(-28, -36, 56, 74, 5), Palette::Cream, kThingPaint);
    svg.Shape(Geom::Rect(-28, -40, 56, 12, 4), Palette::Cherry, kThingThin);
    for (int i = 0; i < 4; ++i)
        svg.Line(-18, -16 + i * 12, 18, -16 + i * 12, Palette::Coffee, 2.5, 0.6);
    svg.Line(24, 36, 40, -20, Palette::Butter.Darker(0.2), 6);
}

void Dish(Svg& svg) {
    Plate(svg, 24, 46);
    // The arc's horizontal radius is half the distance between its ends, so it is exactly half an
    // ellipse, rising 40 from y = 20 to -20. That is the height given in the box.
    svg.Shape(Geom::Path("M-36 20A36 40 0 0 1 36 20Z", -36, -20, 72, 40), Palette::Grey.Lighter(0.45), kThingPaint);
    svg.Shape(Geom::Circle(0, -24, 6), Palette::Grey.Lighter(0.3), kThingThin);
}

void Table(Svg& svg) {
    svg.FloorShadow(4, 40, 40, 8);
    svg.Shape(Geom::Rect(-6, -4, 12, 40, 3), Palette::Coffee, kThingThin);
    svg.Shape(Geom::Ellipse(0, -8, 44, 16), Palette::Latte, kThingPaint);
    svg.Shape(Geom::Rect(-28, 32, 56, 8, 3), Palette::Coffee, kThingThin);
}

void Pan(Svg& svg) {
    // Takes the picture from DrawItem, so changes to that item show up here as well.
    DrawItem(svg, Item::Pan, 0, 6, 2.6, 0);
}

void Blender(Svg& svg) {
    svg.FloorShadow(4, 40, 26, 6);
    svg.Shape(Geom::Rect(-22, 18, 44, 22, 5), Palette::Cherry, kThingPaint);
    svg.Shape(Geom::Path("M-20 18L-24 -36H24L20 18Z", -24, -36, 48, 54), Palette::Sky.Lighter(0.55), kThingThin);
    svg.Shape(Geom::Path("M-18 12L-21 -14H21L18 12Z", -21, -14, 42, 26), Palette::Pink, kThingThin);
    svg.Shape(Geom::Rect(-26, -44, 52, 10, 4), Palette::Ink.Lighter(0.3), kThingThin);
}

void Cocktail(Svg& svg, const Rgb& drink) {
    svg.FloorShadow(4, 40, 22, 5);
    svg.Shape(Geom::Path("M-34 -30H34L0 8Z", -34, -30, 68, 38), drink, kThingPaint);
    svg.Line(0, 8, 0, 36, Palette::Sky.Lighter(0.4), 5);
    svg.Shape(Geom::Ellipse(0, 38, 18, 5), Palette::Sky.Lighter(0.4), kThingThin);
    svg.Shape(Geom::Circle(22, -34, 8), Palette::Cherry, kThingThin);
}

void Muffin(Svg& svg, const Rgb& top) {
    svg.FloorShadow(4, 38, 28, 6);
    svg.Shape(Geom::Path("M-26 0H26L20 36H-20Z", -26, 0, 52, 36), Palette::Sky.Lighter(0.2), kThingPaint);
    // The pleats lean inwards, from 10 apart at the top to 8 at the bottom, in step with the cup,
    // which narrows from 26 to 20. The muffin top follows and hides the cup's upper edge.
    for (int i = -1; i <= 1; ++i)
        svg.Line(i * 10, 4, i * 8, 34, Palette::Sky.Darker(0.1), 2);
    svg.Shape(Geom::Path("M-30 2C-36 -14 -20 -30 0 -30C20 -30 36 -14 30 2Z", -30, -30, 60, 32), top, kThingPaint);
    svg.Shape(Geom::Circle(0, -30, 6), Palette::Cherry, kThingThin);
}

void FishRoll(Svg& svg) {
    Plate(svg);
    svg.Shape(Geom::Path("M-40 8Q-40 -14 0 -14Q40 -14 40 8Q40 22 0 22Q-40 22 -40 8Z", -40, -14, 80, 36),
              Palette::Gold.Lighter(0.2), kThingPaint);
    svg.Shape(Geom::Path("M-30 -6Q-14 -22 6 -10Q20 -22 32 -12L38 -20V0L30 -4Q10 4 -30 -6Z", -30, -22, 68, 26),
              Palette::Pink.Lighter(0.1), kThingThin);
    svg.Flat(Geom::Circle(-22, -8, 2.2), Palette::Ink);
    svg.Stroke(Geom::Path("M-34 -2Q-10 6 28 -4", 0, 0, 0, 0), Palette::Leaf, 4);
}

void FruitCup(Svg& svg) {
    svg.FloorShadow(5, 40, 26, 6);
    svg.Shape(Geom::Path("M-30 -10H30L22 36H-22Z", -30, -10, 60, 46), Palette::Sky.Lighter(0.6), kThingThin);
    svg.Shape(Geom::Circle(-14, -12, 11), Palette::Cherry, kThingThin);
    svg.Shape(Geom::Circle(10, -16, 11), Palette::Gold.Lighter(0.1), kThingThin);
    svg.Shape(Geom::Rect(-6, -26, 14, 14, 3), Palette::Leaf.Lighter(0.2), kThingThin);
    svg.Shape(Geom::Circle(20, -6, 8), Palette::Plum, kThingThin);
    svg.Flat(Geom::Path("M-26 0H26L20 32H-20Z", 0, 0, 0, 0), Palette::Butter.Lighter(0.2), 0.6);
    svg.Line(-12, 6, -8, 30, Palette::White, 3, 0.6);
}

void HotTea(Svg& svg) {
    Mug(svg, Palette::Sky.Lighter(0.2), Palette::Gold.Darker(0.1));
    svg.Line(-10, -12, -28, 10, Palette::White.Darker(0.1), 1.5);
    // Covers the lower end of the string at (-28, 10), so it has to follow the line.
    svg.Shape(Geom::Rect(-36, 8, 14, 14, 2), Palette::Leaf, kThingThin);
}

void Cocoa(Svg& svg) {
    Mug(svg, Palette::Mint, Palette::Coffee.Darker(0.15));
    for (int i = 0; i < 3; ++i)
        svg.Shape(Geom::Rect(-16 + i * 11, -17 - (i % 2) * 3, 9, 8, 2.5), Palette::White, Paint{1.5, 0, 0, 0});
}

// A whole cherry pie in its dish, with a lattice crust and one slice lifted out.
void Pie(Svg& svg) {
    svg.FloorShadow(4, 30, 44, 9);
    svg.Shape(Geom::Ellipse(0, 14, 42, 16), Palette::Sky.Lighter(0.3), kThingThin);
    svg.Shape(Geom::Ellipse(0, 6, 38, 17), Palette::Cherry.Darker(0.1), kThingPaint);
    // The lattice strips run from y = -14 to 26, well past the pie, and are cut to this ellipse,
    // which is slightly smaller than the filling. The group is written with Raw because Open can
    // set nothing but a transform.
    const std::string clip = svg.Define("clipPath", "<ellipse cx=\"0\" cy=\"6\" rx=\"36\" ry=\"15\"/>");
    svg.Raw("<g clip-path=\"url(#" + clip + ")\">");
    for (int i = -3; i <= 3; ++i) {
        // Each pair crosses at (12 * i, 6), on the pie's centre line. The second strip is a little
        // lighter, which keeps the two directions apart.
        svg.Line(i * 12 - 10, -14, i * 12 + 10, 26, Palette::Gold.Lighter(0.15), 5);
        svg.Line(i * 12 + 10, -14, i * 12 - 10, 26, Palette::Gold.Lighter(0.25), 5);
    }
    svg.Raw("</g>");
    // At a width of 5 around radius 37, the crust reaches inwards to 34.5 and so hides the cut
    // ends of the lattice at 36. The thin dark line runs along its middle.
    svg.Stroke(Geom::Ellipse(0, 6, 37, 16), Palette::Gold, 5);
    svg.Stroke(Geom::Ellipse(0, 6, 37, 16), Palette::Gold.Darker(0.35), 1.5);
    svg.Flat(Geom::Path("M0 6L30 -4Q38 4 34 14Z", 0, 0, 0, 0), Palette::Cherry.Darker(0.25));
    svg.Flat(Geom::Circle(-6, -26, 4), Palette::Cherry);
    svg.Stroke(Geom::Path("M-6 -30q2 -8 8 -10", 0, 0, 0, 0), Palette::Leaf.Darker(0.2), 2);
}

void Sushi(Svg& svg) {
    Plate(svg, 24, 46);
    for (int i = 0; i < 3; ++i) {
        const double x = -26 + i * 26;
        svg.Shape(Geom::Rect(x - 11, -8 + (i % 2) * 6, 22, 24, 8), Palette::White, kThingThin);
        // The middle piece gets a flat topping with a dark band round it, the outer two a curved
        // topping with a light streak. The rice of the middle piece also sits 6 lower.
        if (i == 1) {
            svg.Shape(Geom::Rect(x - 13, -10, 26, 8, 4), Palette::Gold, kThingThin);
            svg.Shape(Geom::Rect(x - 3, -12, 6, 26, 1), Palette::Ink.Lighter(0.2), Paint{1, 0, 0, 0});
        } else {
            // A quadratic curve rises halfway to its control point, so from -4 towards -22 it
            // peaks at -13, just inside the box that begins at -14.
            svg.Shape(Geom::Path("M" + Num(x - 14) + " -4Q" + Num(x) + " -22 " + Num(x + 14) + " -4Z", x - 14,
                                 -14 + (i % 2) * 6, 28, 10),
                      Rgb{0xF4, 0x8A, 0x6A}, kThingThin);
            svg.Line(x - 8, -8, x + 6, -12, Palette::White, 1.5, 0.8);
        }
    }
}

void Noodles(Svg& svg) {
    Bowl(svg, Palette::Butter.Lighter(0.1), Palette::Cherry.Lighter(0.1));
    for (int i = 0; i < 4; ++i)
        svg.Stroke(Geom::Path("M" + Num(-30 + i * 14) + " -4q6 -10 12 0t12 0", 0, 0, 0, 0), Palette::Gold.Darker(0.1),
                   2.5);
    svg.Shape(Geom::Circle(16, -6, 7), Palette::White, kThingThin);
    svg.Flat(Geom::Circle(16, -6, 3.5), Palette::Gold);
    svg.Line(-6, -6, 30, -44, Palette::Coffee.Lighter(0.2), 4);
    svg.Line(2, -4, 40, -38, Palette::Coffee.Lighter(0.2), 4);
}

void OrigamiCake(Svg& svg) {
    Slice(svg, Palette::Cream, Palette::Sky.Lighter(0.3), Palette::Sky.Lighter(0.3));
    // The scale applies first, then the shift: the tip at (0, -36) lands at (-2, -46.2). The
    // figure's own floor shadow shrinks with it and falls on the cake.
    svg.Open("translate(-2 -30) scale(0.45)");
    Origami(svg);
    svg.Close();
}

void FruitTart(Svg& svg) {
    Plate(svg);
    svg.Shape(Geom::Path("M-36 4H36L30 20H-30Z", -36, 4, 72, 16), Palette::Latte.Darker(0.1), kThingPaint);
    svg.Shape(Geom::Ellipse(0, 4, 36, 10), Palette::Cream, kThingThin);
    const Rgb fruit[] = {Palette::Cherry, Palette::Gold.Lighter(0.1), Palette::Leaf.Lighter(0.2), Palette::Plum,
                         Palette::Cherry};
    for (int i = 0; i < 5; ++i)
        svg.Shape(Geom::Circle(-22 + i * 11, 2 - (i % 2) * 3, 6), fruit[i], kThingThin);
}

using Table_ = std::map<std::string, Drawer>;

// The table is filled once, on the first call, and is constant from then on. Drawers that take
// just the Svg are stored directly; those with extra arguments are wrapped in a lambda that fixes
// the colours. Several keys may share one drawer, as pelmen and dumplings do, so a change to that
// drawer alters every such picture.
const Table_& Drawers() {
    static const Table_ table = [] {
        Table_ t;
        // Foods of the four episodes.
        t["coffee"] = [](Svg& s) { Mug(s, Palette::Cherry, Palette::Coffee); };
        t["croissant"] = Croissant;
        t["muffin"] = [](Svg& s) { Muffin(s, Palette::Coffee.Lighter(0.2)); };
        t["pancakes"] = Pancakes;
        t["salad"] = [](Svg& s) { Bowl(s, Palette::Leaf, Palette::White); };
        t["cocoa"] = Cocoa;
        t["lemonade"] = [](Svg& s) { Glass(s, Palette::Butter.Lighter(0.3), true); };
        t["fish_roll"] = FishRoll;
        t["fruit_cup"] = FruitCup;
        t["ice_cream"] = [](Svg& s) { Sundae(s, Palette::Pink); };
        t["sandwich"] = [](Svg& s) { Sandwich(s, Palette::Butter.Lighter(0.2), Palette::Cherry); };
        t["smoothie"] = [](Svg& s) { Glass(s, Palette::Plum.Lighter(0.35), true); };
        t["soup"] = [](Svg& s) { Bowl(s, Palette::Cherry.Lighter(0.2), Palette::Butter); };
        t["dumplings"] = Dumplings;
        t["skewers"] = Skewer;
        t["hot_tea"] = HotTea;
        t["pie"] = Pie;
        t["sushi"] = Sushi;
        t["noodles"] = Noodles;
        t["origami_cake"] = OrigamiCake;
        t["cocktail"] = [](Svg& s) { Cocktail(s, Palette::Plum.Lighter(0.3)); };
        t["fruit_tart"] = FruitTart;
        // Wishes.
        t["table"] = Table;
        t["food"] = Dish;
        t["book"] = [](Svg& s) { Book(s, Palette::Mint); };
        t["notebook"] = Laptop;
        t["tea"] = Teapot;
        t["fishtank"] = Fish;
        t["origami"] = Origami;
        t["karaoke"] = Microphone;
        t["bill"] = Bill;
        t["charge"] = Plug;
        t["food_back"] = [](Svg& s) {
            Dish(s);
            // The flags pick the long way round, below the chord: the arc passes under the dish at
            // about y = 26 and stays open at the top, between x = -30 and 30.
            s.Stroke(Geom::Path("M-30 -40A40 40 0 1 0 30 -40", 0, 0, 0, 0), Palette::Cherry, 5);
        };
        t["clean"] = Broom;
        t["flowers"] = [](Svg& s) { Flower(s, Palette::Pink); };
        t["pelmen"] = Dumplings;
        t["carver"] = CarvedFruit;
        t["fruits"] = [](Svg& s) { Fruits(s, true); };
        t["magazine"] = Magazine;
        t["phone"] = Phone;
        t["cruasan"] = Croissant;
        t["coconut"] = Coconut;
        t["icecreem"] = [](Svg& s) {
            // The shift stands inside the scale, so 4 becomes 12.8 units in the drawer's box. This
            // key gives another picture than ice_cream, which is a sundae.
            s.Open("scale(3.2) translate(0 4)");
            DrawItem(s, Item::IceCream, 0, 0, 1.0, 0);
            s.Close();
        };
        t["pan"] = Pan;
        t["blender"] = Blender;
        t["shashlik"] = Skewer;
        t["cookies"] = Cookies;
        t["bento"] = BentoBox;
        // Carried things not named above.
        t["order"] = OrderPad;
        t["teapot"] = Teapot;
        t["fish"] = Fish;
        t["pancake"] = Pancakes;
        // The flag decides the contents: fruits1 is the plain mix, while fruits2 and fruits give
        // the same tropical bowl.
        t["fruits1"] = [](Svg& s) { Fruits(s, false); };
        t["fruits2"] = [](Svg& s) { Fruits(s, true); };
        t["coctail"] = [](Svg& s) { Cocktail(s, Palette::Sky); };
        t["curver"] = CarvedFruit;
        t["flower"] = [](Svg& s) { Flower(s, Palette::Butter); };
        t["newspaper"] = Newspaper;
        return t;
    }();
    return table;
}

// The row is the episode index. The sizes are fixed, so a row with fewer than six names would
// compile and leave null pointers at its end.
constexpr const char* kFoods[4][6] = {
    {"coffee", "croissant", "muffin", "pancakes", "salad", "cocoa"},
    {"lemonade", "fish_roll", "fruit_cup", "ice_cream", "sandwich", "smoothie"},
    {"soup", "dumplings", "skewers", "cookies", "hot_tea", "pie"},
    {"bento", "sushi", "noodles", "origami_cake", "cocktail", "fruit_tart"},
};

constexpr const char* kOrders[] = {"table",   "food",    "book",     "notebook",  "tea",     "fishtank", "origami",
                                   "karaoke", "bill",    "charge",   "food_back", "clean",   "flowers",  "pelmen",
                                   "carver",  "fruits",  "magazine", "phone",     "cruasan", "coconut",  "icecreem",
                                   "pan",     "blender", "shashlik", "cookies",   "bento"};

constexpr const char* kCarried[] = {"order",    "food",      "book",    "notebook", "teapot",   "fish",   "bento",
                                    "pancake",  "fruits1",   "fruits2", "coctail",  "cookies",  "curver", "flower",
                                    "icecreem", "newspaper", "pelmen",  "phone",    "shashlik", "origami"};

} // namespace

void DrawThing(Svg& svg, const std::string& name, double cx, double cy, double size) {
    // The lookup precedes Open, so an unknown name throws before anything is written and leaves no
    // group open.
    const auto found = Drawers().find(name);
    if (found == Drawers().end())
        throw std::logic_error("no drawing for " + name);
    // Scaling comes first, then the move to the centre: with cx = 50, cy = 60 and size 50, the
    // point (40, -20) lands at (70, 50). Num keeps two decimals, so the scale moves in steps of
    // 0.01, and a size of 33.3 is drawn as 33.
    svg.Open("translate(" + Num(cx) + " " + Num(cy) + ") scale(" + Num(size / 100) + ")");
    found->second(svg);
    svg.Close();
}

// The index is not checked and must be 0 to 3. The view covers the six names of that row and stays
// valid for the whole run, as the array is static.
std::span<const char* const> EpisodeFoods(int episode) {
    return kFoods[episode];
}
std::span<const char* const> OrderNames() {
    return kOrders;
}
std::span<const char* const> CarryNames() {
    return kCarried;
}

} // namespace Artmaker
