// The stands guests walk up to in each episode's cafe, 100 x 110 with the foot line at the bottom
// centre, and the potted plants in the cafes' front corners.
#include "Catalog.h"
#include "Scenery.h"
#include "Shapes.h"
#include "Things.h"

#include <array>
#include <string>

namespace Artmaker {

namespace {

// The painters below use fixed coordinates: stands draw for a 100 x 110 canvas, plants for 80 x
// 160 with the pot foot at (40, 160). Changing these numbers alone leaves the drawn shapes where
// they are.
constexpr int kCafeStandW = 100;
constexpr int kCafeStandH = 110;
constexpr int kPlantW = 80;
constexpr int kPlantH = 160;

// Books cycles through these by index modulo the array's size, while ReadingNook reads the first
// three directly, so the list needs at least three colours.
const std::array<Rgb, 5> kCovers{Palette::Cherry, Palette::Mint, Palette::Sky, Palette::Butter, Palette::Plum};

// A row of book spines standing on a shelf whose top is at y, from x over width w.
void Books(Svg& svg, double x, double y, double w, double h, int seed) {
    double left = x;
    // A book starts while more than 9 units are left, but can be 12 wide, so a row may run
    // slightly past x + w. BookCorner's lower row covers 17 to 83: its sixth book starts at 72, is
    // 12 wide and ends at 84, still inside the recess, which ends at 85.
    for (int i = 0; left + 9 < x + w; ++i) {
        // Remainders take the place of random numbers, so the picture comes out the same on each
        // run. Widths fall between 8 and 12, heights are h, h - 4 or h - 8. Seed 0 gives widths 8,
        // 10, 12, 9 and 11, which with gaps of 1 fill Bookshelf's top row from 20 to 74.
        const double bw = 8 + (i * 7 + seed) % 5;
        const double bh = h - ((i + seed) % 3) * 4;
        svg.Shape(Geom::Rect(left, y - bh, bw, bh, 2), kCovers[static_cast<std::size_t>(i + seed) % kCovers.size()],
                  Paint{1.5, 0.1, 0.15, 0});
        svg.Line(left + 2, y - bh + 5, left + bw - 2, y - bh + 5, Palette::Cream, 1.2, 0.8);
        left += bw + 1;
    }
}

// Painted from back to front: frame, dark recess, then each row of books followed by its board. A
// later shape covers an earlier one, so the order of calls decides what is seen.
void Bookshelf(Svg& svg) {
    svg.FloorShadow(54, 104, 46, 7);
    const Rgb wood = Palette::White.Darker(0.08);
    svg.Shape(Geom::Rect(12, 12, 76, 94, 6), wood, kRoomPaint);
    svg.Flat(Geom::Rect(18, 18, 64, 82, 3), Palette::Sky.Darker(0.25));
    for (int shelf = 0; shelf < 3; ++shelf) {
        // Boards come at y 44, 72 and 100. The books end at y - 1 and the board starts at y - 2,
        // so painting the board second hides their feet. Seeds 0, 2 and 4 make the rows start with
        // Cherry, Sky and Plum.
        const double y = 44 + shelf * 28;
        Books(svg, 20, y - 1, 60, 22, shelf * 2);
        svg.Shape(Geom::Rect(16, y - 2, 68, 5, 2), wood, kRoomThin);
    }
    // A shell and a starfish on top.
    svg.Shape(Geom::Path("M26 12q10 -18 20 0Z", 26, 3, 20, 9), Palette::Pink, kRoomThin);
    svg.Star(68, 7, 8, 3.5, Palette::Butter.Darker(0.05), kRoomThin);
}

void TeapotStand(Svg& svg) {
    svg.FloorShadow(54, 104, 40, 7);
    svg.Shape(Geom::Ellipse(50, 102, 22, 6), Palette::Coffee.Lighter(0.2), kRoomThin);
    svg.Shape(Geom::Rect(46, 66, 8, 36, 3), Palette::Coffee.Lighter(0.2), kRoomThin);
    // Two equal ellipses 4 units apart give the table its thickness: the upper one leaves only a
    // thin rim of the lower in sight. The teapot and cups follow, because they must stand on top
    // of both.
    svg.Shape(Geom::Ellipse(50, 66, 46, 12), Palette::Coffee.Lighter(0.1), kRoomPaint);
    svg.Shape(Geom::Ellipse(50, 62, 46, 12), Palette::Sky.Lighter(0.35), kRoomPaint);
    svg.Stroke(Geom::Ellipse(50, 62, 38, 9), Palette::White, 2, 0.8);
    DrawThing(svg, "tea", 42, 38, 50);
    Cup(svg, 80, 60, 22, Palette::White);
    Cup(svg, 16, 64, 20, Palette::Sky);
}

void Newsstand(Svg& svg) {
    svg.FloorShadow(54, 104, 44, 7);
    svg.Shape(Geom::Rect(14, 26, 72, 78, 5), Palette::Mint.Darker(0.15), kRoomPaint);
    for (int tier = 0; tier < 3; ++tier) {
        const double y = 36 + tier * 22;
        svg.Flat(Geom::Rect(20, y, 60, 20, 2), Palette::Mint.Darker(0.35));
        // Tiers 0 and 2 have the newspaper on the left and tier 1 swaps the pair, so neither
        // column repeats from one tier to the next. The ledge is painted after both papers, which
        // makes them look tucked in behind it.
        const bool papers = tier % 2 == 0;
        DrawThing(svg, papers ? "newspaper" : "magazine", 36, y + 9, 22);
        DrawThing(svg, papers ? "magazine" : "newspaper", 64, y + 9, 22);
        svg.Shape(Geom::Rect(18, y + 16, 64, 5, 2), Palette::Mint.Darker(0.05), kRoomThin);
    }
    svg.Shape(Geom::Rect(18, 4, 64, 22, 6), Palette::Cream, kRoomPaint);
    svg.Text(50, 21, "news", 16, Palette::Brick.Darker(0.1), kTitleFace);
}

void FishTank(Svg& svg) {
    svg.FloorShadow(54, 104, 46, 7);
    svg.Shape(Geom::Rect(14, 70, 72, 34, 4), Palette::Coffee.Lighter(0.1), kRoomPaint);
    svg.Shape(Geom::Rect(22, 78, 26, 20, 3), Palette::Coffee.Lighter(0.25), kRoomThin);
    svg.Shape(Geom::Rect(52, 78, 26, 20, 3), Palette::Coffee.Lighter(0.25), kRoomThin);
    // The tank reaches down to 72 and the cabinet starts at 70, so the two overlap and no gap
    // shows. Everything in the water has to be painted after this rectangle, and the lid after
    // that.
    svg.Shape(Geom::Rect(8, 14, 84, 58, 6), Palette::Sky.Lighter(0.25), Paint{2.5, 0.05, 0.1, 0.5});
    svg.Flat(Geom::Rect(11, 58, 78, 12, 3), Palette::Sand);
    svg.Stroke(Geom::Path("M24 60q-6 -12 0 -22q6 -10 0 -18", 0, 0, 0, 0), Palette::Leaf, 4);
    svg.Stroke(Geom::Path("M78 60q6 -10 0 -20", 0, 0, 0, 0), Palette::Leaf.Darker(0.1), 4);
    // d turns the fish round without a transform. A fish at x 42 facing right has its eye at 47
    // and its tail from 33 back to 25; one at x 64 facing left has its eye at 59 and its tail from
    // 73 to 81. The tail goes first so that the body, 11 units to each side, covers its point at
    // 9.
    const auto fish = [&svg](double x, double y, const Rgb& colour, bool left) {
        const double d = left ? -1 : 1;
        svg.Shape(Geom::Path("M" + Num(x - 9 * d) + " " + Num(y) + "l" + Num(-8 * d) + " -6v12Z", 0, y - 6, 0, 12),
                  colour, Paint{1.5, 0, 0, 0});
        svg.Shape(Geom::Ellipse(x, y, 11, 7), colour, Paint{1.8, 0.1, 0.12, 0.4});
        svg.Flat(Geom::Circle(x + 5 * d, y - 2, 1.8), Palette::Ink);
    };
    fish(42, 32, Palette::Gold, false);
    fish(64, 48, Palette::Cherry.Lighter(0.1), true);
    // The bubbles rise from (52, 28) to (58, 16) while their radius grows from 2 to 3. The lid
    // comes next and reaches down to 17, so it covers the upper part of the last one.
    for (int i = 0; i < 3; ++i)
        svg.Stroke(Geom::Circle(52 + i * 3, 28 - i * 6, 2 + i * 0.5), Palette::White, 1.5, 0.9);
    svg.Shape(Geom::Rect(6, 10, 88, 7, 3), Palette::Ink.Lighter(0.3), kRoomThin);
}

void PhoneBooth(Svg& svg) {
    svg.FloorShadow(54, 104, 36, 7);
    const Rgb body = Palette::Leaf.Darker(0.05);
    svg.Shape(Geom::Rect(20, 16, 60, 90, 6), body, kRoomPaint);
    // The numbers after the path data are its bounding box. A quadratic curve only gets halfway to
    // its control point, so this roof, with ends at 20 and control at -4, peaks at 8: the box
    // starts at y 8 and is 12 high.
    svg.Shape(Geom::Path("M16 20Q50 -4 84 20Z", 16, 8, 68, 12), body.Darker(0.1), kRoomThin);
    svg.Shape(Geom::Rect(30, 12, 40, 10, 3), Palette::Cream, kRoomThin);
    svg.Text(50, 20.5, "phone", 8.5, Palette::Leaf.Darker(0.4), kBodyFace, "middle", nullptr, 0, "bold");
    svg.Shape(Geom::Rect(28, 28, 44, 70, 4), Palette::Sky.Lighter(0.5), kRoomThin);
    DrawThing(svg, "phone", 50, 56, 30);
    // The bar and the pale slanted streak are painted over the phone, which puts the phone behind
    // the glass.
    svg.Line(28, 50, 72, 50, body, 3);
    svg.Flat(Geom::Path("M32 96L50 30h8L40 96Z", 0, 0, 0, 0), Palette::White, 0.3);
    svg.Shape(Geom::Circle(68, 66, 2.5), Palette::Gold, kRoomThin);
    // Flowers at its foot.
    for (int i = 0; i < 3; ++i)
        svg.Shape(Geom::Circle(14 + i * 6, 100 - (i % 2) * 5, 4), i == 1 ? Palette::Pink : Palette::Butter, kRoomThin);
}

// The lamp has to come before the chair, and the book stack last: the lowest book, from x 80 to 98
// and y 96 to 103, hides the foot of the lamp pole at (82, 100).
void ReadingNook(Svg& svg) {
    svg.FloorShadow(50, 104, 46, 7);
    // A floor lamp behind the armchair.
    svg.Line(82, 100, 82, 26, Palette::Ink.Lighter(0.3), 3);
    svg.Shape(Geom::Path("M70 30L76 8H88L94 30Z", 70, 8, 24, 22), Palette::Butter, kRoomPaint);
    svg.Flat(Geom::Ellipse(82, 36, 16, 6), Palette::Butter.Lighter(0.4), 0.5);
    const Rgb cloth = Palette::Butter.Darker(0.08);
    // Back and seat share the same span, 14 to 72. The arms, 6 to 22 and 64 to 80, are painted
    // after them and cover the ends of both.
    svg.Shape(Geom::Rect(14, 30, 58, 50, 14), cloth.Darker(0.05), kRoomPaint);
    svg.Shape(Geom::Rect(14, 62, 58, 34, 8), cloth, kRoomPaint);
    svg.Shape(Geom::Rect(6, 52, 16, 44, 7), cloth.Lighter(0.05), kRoomPaint);
    svg.Shape(Geom::Rect(64, 52, 16, 44, 7), cloth.Lighter(0.05), kRoomPaint);
    svg.Shape(Geom::Rect(30, 44, 26, 20, 7), Palette::Leaf.Lighter(0.2), kRoomThin);
    svg.Line(16, 96, 16, 104, Palette::Coffee, 3);
    svg.Line(70, 96, 70, 104, Palette::Coffee, 3);
    // A stack of books on the floor beside it.
    for (int i = 0; i < 3; ++i)
        svg.Shape(Geom::Rect(80 - i * 2, 96 - i * 7, 18, 7, 2), kCovers[static_cast<std::size_t>(i)], kRoomThin);
}

void KaraokeStage(Svg& svg) {
    svg.FloorShadow(52, 102, 48, 8);
    // The darker ellipse lies 6 units below the stage floor and shows as its front edge.
    svg.Shape(Geom::Ellipse(50, 94, 46, 12), Palette::Plum.Darker(0.2), kRoomPaint);
    svg.Shape(Geom::Ellipse(50, 88, 46, 12), Palette::Plum, kRoomPaint);
    svg.Stroke(Geom::Ellipse(50, 88, 40, 9), Palette::Gold, 2.5);
    // A speaker, the microphone on its stand, and the spotlight's sparkles.
    svg.Shape(Geom::Rect(66, 42, 26, 44, 4), Palette::Ink.Lighter(0.2), kRoomPaint);
    svg.Shape(Geom::Circle(79, 56, 8), Palette::Grey, kRoomThin);
    svg.Shape(Geom::Circle(79, 76, 5), Palette::Grey, kRoomThin);
    // The pole stops at y 36 and the microphone picture, centred at (40, 26), is painted over its
    // upper end.
    svg.Line(40, 86, 40, 36, Palette::Grey.Darker(0.3), 3);
    svg.Line(32, 88, 48, 88, Palette::Grey.Darker(0.3), 3);
    DrawThing(svg, "karaoke", 40, 26, 30);
    svg.Sparkle(16, 40, 8, Palette::Gold);
    svg.Sparkle(60, 16, 6, Palette::Butter);
    svg.Shape(Geom::Path("M16 20v-12l10 -3v12", 0, 0, 0, 0), Palette::Pink, Paint{0, 0, 0, 0});
    svg.Stroke(Geom::Path("M16 20v-12l10 -3v12", 0, 0, 0, 0), Palette::Pink.Darker(0.2), 2.5);
    // The stems of the note end at (16, 20) and (26, 17). Each head sits 3 units to the left of a
    // stem's foot with radius 3.5, so the two touch.
    svg.Shape(Geom::Circle(13, 20, 3.5), Palette::Pink, kRoomThin);
    svg.Shape(Geom::Circle(23, 17, 3.5), Palette::Pink, kRoomThin);
}

void BookCorner(Svg& svg) {
    svg.FloorShadow(52, 104, 48, 7);
    // A low shelf, a beanbag before it and a star garland above.
    svg.Shape(Geom::Rect(10, 40, 80, 52, 5), Palette::Coffee.Lighter(0.15), kRoomPaint);
    svg.Flat(Geom::Rect(15, 45, 70, 42, 2), Palette::Coffee.Darker(0.25));
    // Seeds 1 and 4 give the two rows different widths, heights and colours. The upper row gets
    // its own board afterwards; the lower one stands on the recess floor, 45 + 42 = 87.
    Books(svg, 17, 64, 66, 18, 1);
    svg.Shape(Geom::Rect(13, 63, 74, 4, 2), Palette::Coffee.Lighter(0.15), kRoomThin);
    Books(svg, 17, 87, 66, 18, 4);
    svg.Shape(Geom::Path("M8 106C4 88 22 78 36 82C50 78 66 88 62 106Z", 4, 78, 62, 28), Palette::Plum.Lighter(0.1),
              kRoomPaint);
    // The string's ends are at y 14 and its control point at 34, so it hangs down to 24 in the
    // middle.
    svg.Stroke(Geom::Path("M6 14Q50 34 94 14", 0, 0, 0, 0), Palette::Ink.Lighter(0.3), 1.5);
    for (int i = 0; i < 5; ++i) {
        const double x = 14 + i * 18.0;
        // This parabola follows the sag of the string: the stars' centres come at y 24, 30, 32, 30
        // and 24, about 7 to 8 units below it. If the curve of the string changes, this must
        // change with it.
        const double y = 18 + 8 - (i - 2) * (i - 2) * 2.0 + 6;
        svg.Star(x, y, 6, 2.6, Palette::Gold, Paint{1.2, 0, 0, 0});
    }
    svg.Shape(Geom::Rect(64, 30, 18, 10, 2), Palette::Cherry, kRoomThin);
    svg.Shape(Geom::Rect(66, 22, 16, 8, 2), Palette::Sky, kRoomThin);
}

// -- Plants ------------------------------------------------------------------------------------

// A pot whose rim is at y top, centred on x, standing on y bottom.
void PlantPot(Svg& svg, double x, double top, double bottom, const Rgb& colour) {
    // The plants call this after painting their leaves, since the rim, from top - 6 to top + 5,
    // hides the ends of the stems. With top at 120 it covers 114 to 125, and the stems end between
    // 116 and 120.
    svg.FloorShadow(x + 6, bottom - 2, 30, 6);
    // The body narrows from 48 to 34 units and ends 2 above bottom, level with the centre of the
    // shadow.
    svg.Shape(Geom::Path("M" + Num(x - 24) + " " + Num(top) + "H" + Num(x + 24) + "L" + Num(x + 17) + " " +
                             Num(bottom - 2) + "H" + Num(x - 17) + "Z",
                         x - 24, top, 48, bottom - top),
              colour, kRoomPaint);
    svg.Shape(Geom::Rect(x - 27, top - 6, 54, 11, 4), colour.Lighter(0.12), kRoomThin);
}

void Palm(Svg& svg) {
    // The same curve is stroked twice, 9 wide in dark and 6 wide in light, which leaves a dark
    // outline of 1.5 on each side.
    svg.Stroke(Geom::Path("M40 118Q36 80 44 44", 0, 0, 0, 0), Palette::Coffee.Darker(0.2), 9);
    svg.Stroke(Geom::Path("M40 118Q36 80 44 44", 0, 0, 0, 0), Palette::Coffee.Lighter(0.2), 6);
    for (int i = 0; i < 5; ++i)
        svg.Line(37, 106 - i * 14, 43, 104 - i * 14, Palette::Coffee.Darker(0.2), 2);
    // The fronds all start near (44, 44), the top of the trunk. They share one box, x 4 to 78 and
    // y 4 to 52, that encloses the whole crown, so a longer frond needs a larger box.
    const std::array<const char*, 5> fronds{"M44 44Q20 30 4 52Q22 38 44 48Z", "M44 44Q30 14 10 14Q32 24 42 46Z",
                                            "M44 44Q52 10 70 8Q56 24 46 46Z", "M44 44Q70 28 78 50Q62 38 46 48Z",
                                            "M44 44Q40 26 44 4Q50 24 46 44Z"};
    for (const char* d : fronds)
        svg.Shape(Geom::Path(d, 4, 4, 74, 48), Palette::Leaf.Lighter(0.05), kRoomThin);
    PlantPot(svg, 40, 120, 160, Palette::Sky.Darker(0.05));
    // The stripe belongs after PlantPot, which would otherwise paint over it.
    svg.Line(18, 136, 62, 136, Palette::White, 4, 0.8);
}

void SnakePlant(Svg& svg) {
    const std::array<double, 5> lean{-16, -7, 0, 8, 17};
    const std::array<double, 5> height{70, 100, 112, 92, 66};
    // lean and height are read with the same index and must stay equally long. The blade feet
    // stand 5 apart from x 30 to 50. Blade 0 leans 16 to the left and is 70 high, so its tip is at
    // (14, 50); the middle one stands straight and ends at (40, 8).
    for (std::size_t i = 0; i < lean.size(); ++i) {
        const double base = 30 + static_cast<double>(i) * 5;
        const double tip = base + lean[i];
        const double top = 120 - height[i];
        const std::string d = "M" + Num(base - 6) + " 120Q" + Num(base - 8) + " " + Num(top + 40) + " " + Num(tip) +
                              " " + Num(top) + "Q" + Num(base + 8) + " " + Num(top + 40) + " " + Num(base + 6) +
                              " 120Z";
        svg.Shape(Geom::Path(d, tip - 8, top, 16, height[i]), Palette::Leaf.Darker(0.12), kRoomThin);
        // The pale midrib bends like the blade but stops 8 units short of the tip.
        svg.Stroke(Geom::Path("M" + Num(base) + " 116Q" + Num(base) + " " + Num(top + 40) + " " + Num(tip) + " " +
                                  Num(top + 8),
                              0, 0, 0, 0),
                   Palette::Butter.Lighter(0.2), 1.5, 0.7);
    }
    PlantPot(svg, 40, 120, 160, Palette::Brick.Lighter(0.15));
}

void FlowerBush(Svg& svg) {
    // Each entry is centre x, centre y and radius.
    const std::array<std::array<double, 3>, 5> clumps{
        {{22, 92, 20}, {58, 90, 20}, {40, 70, 24}, {24, 56, 16}, {56, 52, 17}}};
    for (const auto& c : clumps)
        svg.Shape(Geom::Circle(c[0], c[1], c[2]), Palette::Leaf, kRoomThin);
    for (int i = 0; i < 9; ++i) {
        // Multiplying by 37 and 23 and taking the remainder scatters the flowers in a fixed
        // pattern: the first three land at (18, 46), (55, 69) and (44, 92). The steps share no
        // factor with 48 and 56, so no x or y repeats among the nine.
        const double x = 18 + (i * 37) % 48;
        const double y = 46 + (i * 23) % 56;
        const Rgb petal = i % 2 == 0 ? Palette::Pink : Palette::Butter.Lighter(0.2);
        // Even k gives the petals 4 to the left and right, odd k those 4 above and below.
        for (int k = 0; k < 4; ++k)
            svg.Flat(Geom::Circle(x + (k % 2 == 0 ? (k - 1) * 4 : 0), y + (k % 2 == 1 ? (k - 2) * 4 : 0), 3.5), petal);
        svg.Flat(Geom::Circle(x, y, 2.2), Palette::Gold.Darker(0.1));
    }
    PlantPot(svg, 40, 120, 160, Palette::Butter.Darker(0.05));
}

void Monstera(Svg& svg) {
    // Each entry is centre x, centre y, size r and a turn in degrees.
    const std::array<std::array<double, 4>, 5> leaves{
        {{16, 78, 14, -30}, {62, 70, 15, 30}, {30, 46, 16, -15}, {54, 34, 14, 20}, {40, 88, 13, 0}}};
    for (const auto& l : leaves) {
        // The stem is drawn before the rotation opens, so it runs from the pot in plain canvas
        // coordinates. It ends 6 below the leaf's centre, where the leaf then covers it.
        svg.Line(40, 118, l[0], l[1] + 6, Palette::Leaf.Darker(0.25), 3);
        // The leaf turns about its own centre. Close has to follow within the same pass, or the
        // turn would carry over to the next leaves and the pot.
        svg.Open("rotate(" + Num(l[3]) + " " + Num(l[0]) + " " + Num(l[1]) + ")");
        const double r = l[2];
        // Two mirrored curves form a heart that points down, from the tip at y + r to the notch at
        // y - r / 2. For the first leaf, at y 78 with r 14, these are 92 and 71 before the turn.
        svg.Shape(Geom::Path("M" + Num(l[0]) + " " + Num(l[1] + r) + "C" + Num(l[0] - r * 1.4) + " " +
                                 Num(l[1] + r * 0.2) + " " + Num(l[0] - r) + " " + Num(l[1] - r * 1.1) + " " +
                                 Num(l[0]) + " " + Num(l[1] - r * 0.5) + "C" + Num(l[0] + r) + " " +
                                 Num(l[1] - r * 1.1) + " " + Num(l[0] + r * 1.4) + " " + Num(l[1] + r * 0.2) + " " +
                                 Num(l[0]) + " " + Num(l[1] + r) + "Z",
                             l[0] - r, l[1] - r, 2 * r, 2 * r),
                  Palette::Leaf.Darker(0.1), kRoomThin);
        svg.Line(l[0], l[1] + r * 0.8, l[0], l[1] - r * 0.4, Palette::Leaf.Darker(0.3), 1.5, 0.7);
        svg.Close();
    }
    PlantPot(svg, 40, 120, 160, Palette::Plum.Darker(0.05));
    svg.Line(19, 132, 61, 132, Palette::Gold, 3);
}

// One row holds a cafe's plant and two stands. standA and standB become file names, the What texts
// go into the catalog's descriptions, and the function pointers are the painters.
struct EpisodeStands {
    const char* folder;
    const char* what;
    void (*plant)(Svg&);
    const char* plantWhat;
    const char* standA;
    const char* standAWhat;
    void (*drawA)(Svg&);
    const char* standB;
    const char* standBWhat;
    void (*drawB)(Svg&);
};

// Rows are filled by position, so a new field has to be added to all four in the same place. The
// folders here are episode0 to episode3, while Cafes.cpp puts the furniture of the same settings
// in ep1 to ep4.
const std::array<EpisodeStands, 4> kStands{{
    {"episode0", "seaside", Palm, "a small palm in a striped blue pot", "bookshelf",
     "a whitewashed bookshelf full of books, a shell on top", Bookshelf, "teapot_stand",
     "a round tea table with a big teapot and cups", TeapotStand},
    {"episode1", "city", SnakePlant, "a tall snake plant in a terracotta pot", "newsstand",
     "a mint newsstand with newspapers and magazines", Newsstand, "fish_tank", "a fish tank with two fish on a cabinet",
     FishTank},
    {"episode2", "garden", FlowerBush, "a flowering bush in a butter pot", "phone_booth",
     "a little green phone booth with a phone inside", PhoneBooth, "reading_nook",
     "an armchair with a floor lamp and a stack of books", ReadingNook},
    {"episode3", "evening", Monstera, "a big-leaved plant in a plum pot", "karaoke_stage",
     "a round karaoke stage with a microphone and a speaker", KaraokeStage, "book_corner",
     "a low bookshelf with a beanbag and a star garland", BookCorner},
}};

} // namespace

void AddCafeStands(Catalog& catalog) {
    // Each row gives three pictures, twelve in all. A new stand needs a painter and a table entry,
    // but no change here.
    for (const EpisodeStands& e : kStands) {
        const std::string folder = std::string("data/images/cafe/") + e.folder + "/";
        const std::string name = e.what;
        catalog.Add(folder + "plant.png", name + " cafe: " + e.plantWhat + ", pot foot at (40, 160)", kPlantW, kPlantH,
                    e.plant);
        catalog.Add(folder + e.standA + ".png", name + " cafe: " + e.standAWhat, kCafeStandW, kCafeStandH, e.drawA);
        catalog.Add(folder + e.standB + ".png", name + " cafe: " + e.standBWhat, kCafeStandW, kCafeStandH, e.drawB);
    }
}

} // namespace Artmaker
