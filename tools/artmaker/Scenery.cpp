/*
 * Builds scenery out of SVG shapes: small pieces that are placed by a point or a box, and two
 * whole 1024 by 768 backgrounds put together from them. The pieces work out their coordinates from
 * the caller's position and size and append to the Svg they are given, so the order of calls is
 * the order of layers and later shapes cover earlier ones. Groups that are opened must be closed
 * again before the next piece, or their transform would carry on into it. The backgrounds use
 * fixed coordinates that depend on each other, so moving one shape often means moving its
 * neighbours.
 */
#include "Scenery.h"

#include "Shapes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Artmaker {

namespace {

// Tree and Plant scale their coordinates themselves and pass this paint unchanged, so its 2.5 is
// the same at every size. Inside a scaled group it shrinks with the rest: at 0.86 on the map it
// comes to 2.15.
const Paint kSoft{2.5, 0.12, 0.12, 0.3};

} // namespace

// The shape is drawn around the origin for a size of 100, then scaled and moved, so cx and cy are
// not scaled themselves. A size of 120 gives s = 1.2 and a cloud about 115 px wide. The size must
// be above 0 because the paint divides by s.
void Cloud(Svg& svg, double cx, double cy, double size) {
    const double s = size / 100;
    svg.Open("translate(" + Num(cx) + " " + Num(cy) + ") scale(" + Num(s) + ")");
    // Dividing by s cancels the group's scale: 2.5 / 1.2 is drawn 1.2 times larger and ends at 2.5
    // again. The numbers after the path are its box, from y -45 down to the flat base at 12.
    svg.Shape(Geom::Path("M-48 12A18 18 0 0 1 -30 -12A26 26 0 0 1 14 -20A20 20 0 0 1 48 12Z", -48, -45, 96, 57),
              Palette::White, Paint{2.5 / s, 0.08, 0.1, 0});
    svg.Close();
}

// Here x is the middle of the trunk and ground the level of its foot. The size is a scale and not
// the height: the crown's top is 84 + 32 = 116 hundredths of it above the ground, so size 150
// stands 174 px tall.
void Tree(Svg& svg, double x, double ground, double size, const Rgb& leaves) {
    const double s = size / 100;
    // The shadow comes first so that the trunk stands on it; the crown comes after the trunk to
    // cover its upper end.
    svg.FloorShadow(x + 8 * s, ground, 34 * s, 8 * s);
    svg.Shape(Geom::Rect(x - 7 * s, ground - 45 * s, 14 * s, 46 * s, 5 * s), Palette::Coffee, kSoft);
    svg.Shape(Geom::Circle(x - 20 * s, ground - 58 * s, 26 * s), leaves, kSoft);
    svg.Shape(Geom::Circle(x + 20 * s, ground - 60 * s, 25 * s), leaves, kSoft);
    svg.Shape(Geom::Circle(x, ground - 84 * s, 32 * s), leaves, kSoft);
}

void Plant(Svg& svg, double x, double ground, double size, const Rgb& pot) {
    const double s = size / 100;
    svg.FloorShadow(x + 6 * s, ground, 30 * s, 7 * s);
    // Five leaves fan out evenly around the upright one. The angle is in radians and 57.3 turns it
    // into degrees, so i = 2 gives 0.9, or about 52 degrees.
    for (int i = -2; i <= 2; ++i) {
        const double a = i * 0.45;
        // The pivot is the lower tip of the unturned leaf (72 - 32 = 40 above the ground), so all
        // leaves meet in one point. The pot and its rim are drawn later and hide that point.
        svg.Open("rotate(" + Num(a * 57.3) + " " + Num(x) + " " + Num(ground - 40 * s) + ")");
        svg.Shape(Geom::Ellipse(x, ground - 72 * s, 11 * s, 32 * s), Palette::Leaf, kSoft);
        svg.Close();
    }
    svg.Shape(Geom::Path("M" + Num(x - 26 * s) + " " + Num(ground - 44 * s) + "H" + Num(x + 26 * s) + "L" +
                             Num(x + 19 * s) + " " + Num(ground) + "H" + Num(x - 19 * s) + "Z",
                         x - 26 * s, ground - 44 * s, 52 * s, 44 * s),
              pot, kSoft);
    svg.Shape(Geom::Rect(x - 29 * s, ground - 50 * s, 58 * s, 11 * s, 4 * s), pot.Lighter(0.1), kSoft);
}

// Each stripe ends in a half ellipse that hangs below h by sw / 2.5, so the awning needs more room
// than its height. There must be at least one stripe, and an odd number gives both ends the stripe
// colour.
void Awning(Svg& svg, double x, double y, double w, double h, const Rgb& stripe, int stripes) {
    const double sw = w / stripes;
    for (int i = 0; i < stripes; ++i) {
        const Rgb colour = i % 2 == 0 ? stripe : Palette::Cream;
        const double left = x + i * sw;
        const std::string d = "M" + Num(left) + " " + Num(y) + "H" + Num(left + sw) + "V" + Num(y + h) + "A" +
                              Num(sw / 2) + " " + Num(sw / 2.5) + " 0 0 1 " + Num(left) + " " + Num(y + h) + "Z";
        svg.Shape(Geom::Path(d, left, y, sw, h + sw / 2.5), colour, Paint{0, 0.1, 0.05, 0});
    }
    // One outline runs around the whole awning, so the stripes need none of their own. It goes
    // along the top and down the right side, which is why the scallops below are added from right
    // to left: each arc starts where the last one ended.
    std::string edge = "M" + Num(x) + " " + Num(y) + "H" + Num(x + w) + "V" + Num(y + h);
    for (int i = stripes - 1; i >= 0; --i)
        edge += "A" + Num(sw / 2) + " " + Num(sw / 2.5) + " 0 0 1 " + Num(x + i * sw) + " " + Num(y + h);
    edge += "Z";
    svg.Stroke(Geom::Path(edge, 0, 0, 0, 0), stripe.Darker(0.45), 3);
}

// The box is the glass alone; the frame reaches 8 px further on every side.
void Window(Svg& svg, double x, double y, double w, double h, const Rgb& outside, const Rgb& frame) {
    svg.Shape(Geom::Rect(x - 8, y - 8, w + 16, h + 16, 8), frame, kSoft);
    // The gradient has to be defined first, since the rectangle refers to it by the returned id.
    const std::string sky = svg.LinearGradient(outside.Lighter(0.35), outside);
    svg.Raw("<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
            "\" rx=\"4\" fill=\"url(#" + sky + ")\"/>");
    // Glass shine.
    svg.Flat(Geom::Path("M" + Num(x + w * 0.1) + " " + Num(y + h) + "L" + Num(x + w * 0.45) + " " + Num(y) + "H" +
                            Num(x + w * 0.6) + "L" + Num(x + w * 0.25) + " " + Num(y + h) + "Z",
                        0, 0, 0, 0),
             Palette::White, 0.25);
    // The bars come after the shine so that they lie over it, and the outline comes last to cover
    // their ends.
    svg.Line(x + w / 2, y, x + w / 2, y + h, frame, 6);
    svg.Line(x, y + h * 0.45, x + w, y + h * 0.45, frame, 6);
    svg.Stroke(Geom::Rect(x, y, w, h, 4), frame.Darker(0.45), 2.5);
}

// Unlike in Tree and Plant, x is the left edge. The roof adds 0.45 of the width to the height: a
// house 170 wide and 300 high reaches 376.5 px above the ground. The eaves stick out by a fixed 10
// px and start 2 px below the wall's top, which hides the joint.
void House(Svg& svg, double x, double ground, double w, double h, const Rgb& wall, const Rgb& roof) {
    svg.Shape(Geom::Rect(x, ground - h, w, h, 4), wall, kSoft);
    svg.Shape(Geom::Path("M" + Num(x - 10) + " " + Num(ground - h + 2) + "L" + Num(x + w / 2) + " " +
                             Num(ground - h - w * 0.45) + "L" + Num(x + w + 10) + " " + Num(ground - h + 2) + "Z",
                         x - 10, ground - h - w * 0.45, w + 20, w * 0.45),
              roof, kSoft);
    svg.Shape(Geom::Rect(x + w * 0.2, ground - h * 0.7, w * 0.22, h * 0.25, 3), Palette::Butter.Lighter(0.3), kSoft);
    svg.Shape(Geom::Rect(x + w * 0.58, ground - h * 0.7, w * 0.22, h * 0.25, 3), Palette::Butter.Lighter(0.3), kSoft);
    // The door is slightly wider than the gap between the windows, but its top at 0.35 h stays
    // below their lower edge at 0.45 h.
    svg.Shape(Geom::Rect(x + w * 0.4, ground - h * 0.35, w * 0.2, h * 0.35, 3), wall.Darker(0.3), kSoft);
}

void CafeFront(Svg& svg) {
    const std::string sky = svg.LinearGradient(Palette::Sky.Lighter(0.2), Palette::Sky.Lighter(0.6));
    svg.Raw("<rect width=\"1024\" height=\"768\" fill=\"url(#" + sky + ")\"/>");
    svg.Shape(Geom::Circle(900, 90, 46), Palette::Butter, Paint{0, 0, 0, 0.4});
    Cloud(svg, 150, 90, 120);
    Cloud(svg, 700, 60, 90);
    // Neighbours on both sides, further back.
    House(svg, -20, 600, 170, 300, Palette::Mint.Lighter(0.3), Palette::Brick);
    House(svg, 880, 600, 170, 320, Palette::Sky.Lighter(0.4), Palette::Plum);
    // The cafe: a latte building with a cherry awning.
    svg.Shape(Geom::Rect(170, 150, 690, 460, 6), Palette::Latte, Paint{3, 0.1, 0.05, 0.15});
    // The slab spans x 150 to 880, exactly the gap between the two neighbours' walls.
    svg.Shape(Geom::Rect(150, 128, 730, 40, 8), Palette::Coffee.Lighter(0.15), kSoft);
    // Sign board.
    svg.Shape(Geom::Rect(360, 170, 310, 78, 18), Palette::Cream, Paint{3, 0.1, 0.1, 0.3});
    svg.Text(515, 228, "Orvel", 56, Palette::Coffee, kTitleFace);
    // Sign, cups, awning, windows and door are all laid out around x 515; the cups stand 115 px to
    // either side of it.
    Cup(svg, 400, 208, 40, Palette::Cherry);
    Cup(svg, 630, 208, 40, Palette::Cherry);
    // The 13 stripes are 50 px wide and hang 20 px below the awning's 58, down to y 340. The
    // window frames start at 352.
    Awning(svg, 190, 262, 650, 58, Palette::Cherry, 13);
    // Windows show the warm inside; the door in the middle.
    Window(svg, 215, 360, 200, 170, Palette::Butter.Lighter(0.15), Palette::Coffee.Lighter(0.2));
    Window(svg, 615, 360, 200, 170, Palette::Butter.Lighter(0.15), Palette::Coffee.Lighter(0.2));
    // Door and wall reach down to y 610, and the pavement drawn later from 600 covers their lower
    // ends.
    svg.Shape(Geom::Rect(455, 360, 120, 250, 10), Palette::Coffee.Lighter(0.1), kSoft);
    svg.Shape(Geom::Rect(472, 378, 86, 110, 8), Palette::Butter.Lighter(0.2), kSoft);
    svg.Shape(Geom::Circle(555, 500, 7), Palette::Gold, kSoft);
    // Pavement and street.
    svg.Shape(Geom::Rect(-10, 600, 1044, 70, 0), Palette::Grey.Lighter(0.35), Paint{2.5, 0.05, 0.1, 0});
    for (int i = 0; i < 11; ++i)
        svg.Line(i * 100.0, 602, i * 100.0 - 30, 668, Palette::Grey, 2);
    // The street overlaps the pavement by 2 px and runs past the picture's sides and bottom, so
    // its outer edges stay out of sight.
    svg.Shape(Geom::Rect(-10, 668, 1044, 110, 0), Palette::Grey.Darker(0.15), Paint{2.5, 0, 0, 0});
    for (int i = 0; i < 6; ++i)
        svg.Flat(Geom::Rect(30 + i * 180.0, 712, 100, 12, 6), Palette::Cream, 0.8);
    // A chalkboard and plants by the door.
    svg.FloorShadow(346, 606, 40, 8);
    svg.Shape(Geom::Path("M310 600L330 500H370L390 600Z", 310, 500, 80, 100), Palette::Coffee, kSoft);
    svg.Shape(Geom::Rect(322, 512, 56, 64, 4), Palette::Ink.Lighter(0.1), Paint{2, 0, 0, 0.1});
    svg.Text(350, 538, "today", 13, Palette::Cream, kTitleFace);
    svg.Text(350, 560, "cake!", 15, Palette::Butter, kTitleFace);
    Plant(svg, 440, 610, 70, Palette::Cherry.Lighter(0.1));
    Plant(svg, 592, 610, 70, Palette::Cherry.Lighter(0.1));
    // Drawn last and with its foot at 640, below the house's 600, so it stands in front of the
    // neighbour.
    Tree(svg, 90, 640, 150, Palette::Leaf);
}

void EpisodeMap(Svg& svg) {
    const std::string sea = svg.RadialGradient(Palette::Sky.Lighter(0.3), Palette::Sky.Darker(0.1), 0.5, 0.5, 0.8);
    svg.Raw("<rect width=\"1024\" height=\"768\" fill=\"url(#" + sea + ")\"/>");
    // The remainders scatter the waves without random numbers, so every run draws the same sea.
    // For i = 5, x is 1055 % 1000 + 12 = 67 and y is 685 + 14 = 699. Waves that fall under the
    // land are simply covered by it.
    for (int i = 0; i < 40; ++i) {
        const double x = (i * 211) % 1000 + 12;
        const double y = (i * 137) % 740 + 14;
        svg.Stroke(Geom::Path("M" + Num(x) + " " + Num(y) + "q6 -5 12 0q6 5 12 0", 0, 0, 0, 0), Palette::White, 2, 0.5);
    }
    // One land mass with four regions, each in its episode's colours, kept clear of the map's
    // buttons on the right and its level panel at the bottom.
    svg.Open("translate(-30 -10) scale(0.86)");
    // Coordinates from here to the closing of the group are scaled by 0.86 and then shifted: the
    // land's box ends at x 1000 and y 740, which become 830 and 626.4 in the picture.
    const Paint land{3.5, 0.12, 0.04, 0.15};
    svg.Shape(Geom::Path("M70 420C40 250 180 90 380 80C560 70 700 40 860 110C1000 180 1000 330 960 450C920 600 960 "
                         "700 760 720C560 740 420 700 260 720C100 740 90 560 70 420Z",
                         40, 40, 960, 700),
              Palette::Sand, land);
    // Seaside (lower left): beach and palms.
    svg.Shape(Geom::Path("M90 430C120 560 150 690 300 690C420 690 440 560 380 470C320 400 140 360 90 430Z", 90, 400,
                         350, 290),
              Palette::Sand.Lighter(0.2), kSoft);
    for (int i = 0; i < 2; ++i)
        Tree(svg, 150 + i * 170.0, 600 + (i % 2) * 30.0, 60, Palette::Mint);
    // A beach umbrella, and a sailing boat on the sea beside the beach.
    svg.Line(240, 640, 240, 560, Palette::Coffee, 4);
    svg.Shape(Geom::Path("M196 566A44 30 0 0 1 284 566Z", 196, 536, 88, 30), Palette::Cherry, kSoft);
    svg.Shape(Geom::Path("M226 566A14 30 0 0 1 254 566Z", 226, 536, 28, 30), Palette::Cream, Paint{2, 0, 0, 0});
    svg.Shape(Geom::Path("M40 700H110L98 718H52Z", 40, 700, 70, 18), Palette::Coffee.Lighter(0.2), kSoft);
    svg.Shape(Geom::Path("M76 696V640L104 694Z", 76, 640, 28, 56), Palette::White, kSoft);
    // City (upper left): brick houses.
    svg.Shape(Geom::Path("M140 330C120 220 230 120 400 120C480 120 500 220 470 320C440 400 180 410 140 330Z", 120, 120,
                         380, 290),
              Palette::Mint.Lighter(0.45), kSoft);
    House(svg, 190, 310, 60, 70, Palette::Brick, Palette::Coffee);
    House(svg, 270, 280, 70, 100, Palette::Brick.Lighter(0.2), Palette::Coffee);
    House(svg, 360, 310, 60, 80, Palette::Brick, Palette::Mint.Darker(0.2));
    // Garden (upper right): green with butter flowers.
    svg.Shape(Geom::Path("M560 150C700 100 880 140 920 250C950 350 820 400 700 380C580 360 500 220 560 150Z", 520, 110,
                         430, 290),
              Palette::Leaf.Lighter(0.35), kSoft);
    Tree(svg, 640, 300, 80, Palette::Leaf);
    Tree(svg, 780, 260, 90, Palette::Leaf.Darker(0.1));
    // The same scattering by remainders keeps the flowers within x 600 to 879 and y 330 to 379.
    for (int i = 0; i < 9; ++i)
        svg.Shape(Geom::Circle(600 + (i * 53) % 280, 330 + (i * 29) % 50, 6), Palette::Butter, Paint{1.5, 0, 0, 0});
    // Evening town (lower right): plum with golden lights.
    svg.Shape(Geom::Path("M560 470C660 420 900 430 930 540C960 650 860 700 720 690C600 680 500 560 560 470Z", 520, 430,
                         440, 270),
              Palette::Plum.Lighter(0.25), kSoft);
    House(svg, 620, 640, 70, 90, Palette::Plum, Palette::Ink.Lighter(0.2));
    House(svg, 720, 620, 80, 120, Palette::Plum.Darker(0.1), Palette::Ink.Lighter(0.2));
    House(svg, 830, 640, 60, 80, Palette::Plum, Palette::Ink.Lighter(0.2));
    for (int i = 0; i < 5; ++i)
        svg.Sparkle(610 + i * 60.0, 480 + (i % 2) * 20.0, 10, Palette::Gold);
    // The path that joins them.
    svg.Stroke(Geom::Path("M260 620C330 520 230 420 300 360C380 300 520 380 600 300C680 230 780 330 760 420C740 500 "
                          "700 560 740 620",
                          0, 0, 0, 0),
               Palette::Coffee, 9, 0.3);
    // This repeats the curve stroked just above as cream dashes on the wider, faint band, so both
    // copies of the path must be changed together.
    svg.Raw("<path d=\"M260 620C330 520 230 420 300 360C380 300 520 380 600 300C680 230 780 330 760 420C740 500 700 "
            "560 740 620\" fill=\"none\" stroke=\"#FFF4E0\" stroke-width=\"5\" stroke-dasharray=\"10 12\" "
            "stroke-linecap=\"round\"/>");
    // A compass rose in the corner.
    svg.Star(940, 680, 36, 12, Palette::Butter, kSoft);
    // The group must end here because the tubes below are given in the picture's own pixels, to
    // match where the map draws.
    svg.Close();
    // Two dark glass tubes on the right that the map fills with light: the rank points bar
    // (x 951, y 151..431) and the column of coins it adds up (x 955..1000, y 470..735).
    for (const auto& [x, y, w, h] :
         {std::array<double, 4>{945, 145, 52, 292}, std::array<double, 4>{943, 458, 70, 290}}) {
        // The first tube leaves 6 px around the 40 px wide bar, from 945 to 997 across and 145 to
        // 437 down. The second leaves 12 to 13 px around the coins.
        svg.Shape(Geom::Rect(x, y, w, h, 14), Palette::Ink.Lighter(0.1), Paint{3, 0.1, 0.05, 0.3});
        svg.Flat(Geom::Rect(x + 6, y + 8, 6, h - 16, 3), Palette::White, 0.18);
    }
}

} // namespace Artmaker
