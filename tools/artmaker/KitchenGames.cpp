// The pancake and skewer games: the pancake, its ten fillings (in a small bowl for the store
// row and bare for the pancake), the finished pancake; the skewer's grill, stick, bowls of
// tomato, onion, pepper and meat with their pieces, and the order bubble.
#include "Catalog.h"

#include <array>
#include <string>

namespace Artmaker {

namespace {

// The one centre value serves for both x and y, so the mark sits on the diagonal of a square
// canvas. With c = 32 and r = 26, the disc covers 6 to 58 of a 64 px image, and each bar reaches
// 11.7 px from the middle along both axes, well inside the rim.
void Cross(Svg& svg, double c, double r) {
    svg.Shape(Geom::Circle(c, c, r), Palette::Cherry, kThingPaint);
    svg.Line(c - r * 0.45, c - r * 0.45, c + r * 0.45, c + r * 0.45, Palette::White, r * 0.22);
    svg.Line(c + r * 0.45, c - r * 0.45, c - r * 0.45, c + r * 0.45, Palette::White, r * 0.22);
}

// A filling drawn in a 60 x 60 box.
void Filling(Svg& svg, std::string_view name) {
    // The name picks the drawing by plain comparison, and the last branch has no test of its own.
    // It serves "tomato", but a name that matches nothing, such as a misspelt one, would come out
    // as a tomato too, without any error.
    if (name == "apple") {
        // A whole green apple: a pale slice read as a red ball sunk in its bowl, and red is the tomato's.
        svg.Shape(
            Geom::Path("M30 20C20 12 8 18 8 34C8 48 20 56 30 52C40 56 52 48 52 34C52 18 40 12 30 20Z", 8, 14, 44, 42),
            Palette::Leaf.Lighter(0.25), kThingPaint);
        svg.Line(30, 21, 32, 8, Palette::Coffee, 3);
        svg.Shape(Geom::Path("M33 14Q40 4 50 8Q44 17 33 14Z", 33, 5, 17, 12), Palette::Leaf.Darker(0.15), kThingThin);
        svg.Flat(Geom::Ellipse(20, 30, 4, 7), Palette::White, 0.5);
    } else if (name == "banana") {
        // The first element spells out its type so that the plain braces after it can take the
        // same one. The centres lie about 20 px apart with a radius of 11, so the slices overlap
        // by about 2 px and the last one lies on top.
        for (const auto& [x, y] : {std::pair{20, 22}, {40, 24}, {28, 40}})
            svg.Shape(Geom::Circle(x, y, 11), Palette::Butter.Lighter(0.3), kThingThin);
    } else if (name == "butter") {
        svg.Shape(Geom::Rect(12, 16, 36, 28, 5), Palette::Butter, kThingPaint);
    } else if (name == "cheese") {
        // The four numbers after the path text are its box as x, y, width and height: this wedge
        // runs from 6 to 54 across and 18 to 46 down. They are written by hand, so a changed
        // outline needs them worked out again.
        svg.Shape(Geom::Path("M6 46L54 18V46Z", 6, 18, 48, 28), Palette::Gold.Lighter(0.3), kThingPaint);
        svg.Flat(Geom::Circle(38, 36, 4), Palette::Gold.Darker(0.1));
        svg.Flat(Geom::Circle(47, 28, 3), Palette::Gold.Darker(0.1));
    } else if (name == "chocolate") {
        svg.Shape(Geom::Rect(12, 12, 36, 36, 4), Palette::Coffee, kThingPaint);
        svg.Line(30, 14, 30, 46, Palette::Coffee.Darker(0.3), 2);
        svg.Line(14, 30, 46, 30, Palette::Coffee.Darker(0.3), 2);
    } else if (name == "ikra") {
        // The index is split into a column (i % 3) and a row (i / 3). For i = 5 that gives column
        // 2 and row 1, so the centre is (42, 30). With 12 px between centres and a radius of 6,
        // neighbours just touch.
        for (int i = 0; i < 9; ++i)
            svg.Shape(Geom::Circle(18 + (i % 3) * 12, 18 + (i / 3) * 12, 6), Rgb{0xF0, 0x70, 0x30}, kThingThin);
    } else if (name == "jam") {
        svg.Shape(Geom::Path("M10 34Q8 14 30 14Q54 14 50 34Q46 50 30 48Q12 50 10 34Z", 8, 14, 44, 36),
                  Palette::Plum.Lighter(0.1), kThingPaint);
    } else if (name == "mushrooms") {
        svg.Shape(Geom::Rect(24, 30, 12, 20, 4), Palette::Cream, kThingThin);
        svg.Shape(Geom::Path("M8 32Q10 10 30 10Q50 10 52 32Z", 8, 10, 44, 22), Palette::Coffee.Lighter(0.25),
                  kThingPaint);
    } else if (name == "slivki") {
        svg.Shape(Geom::Path("M10 46Q6 34 18 32Q14 20 30 18Q32 6 40 14Q52 18 44 30Q56 36 50 46Z", 6, 8, 50, 38),
                  Palette::White, kThingPaint);
    } else {
        svg.Shape(Geom::Circle(30, 30, 22), Palette::Cherry, kThingPaint);
        for (const auto& [x, y] : {std::pair{22, 26}, {38, 26}, {30, 38}})
            svg.Flat(Geom::Ellipse(x, y, 3, 5), Palette::Butter);
    }
}

// Each name is used three times: in the file names, in the description and as the key that Filling
// compares. A new entry therefore needs its own branch in Filling, or it takes the tomato's
// picture under its own file name.
constexpr std::array<const char*, 10> kFillings{"apple", "banana", "butter",    "cheese", "chocolate",
                                                "ikra",  "jam",    "mushrooms", "slivki", "tomato"};

// All sizes are fractions of r, so the plate, cake and shadow scale together. The plate is the
// widest part at 1.08 r: for r = 130 around x = 150 it spans 9.6 to 290.4, which just fits the 300
// px canvas.
void Pancake(Svg& svg, double cx, double cy, double r) {
    svg.FloorShadow(cx + 6, cy + r * 0.92, r * 0.9, r * 0.12);
    svg.Shape(Geom::Ellipse(cx, cy, r * 1.08, r), Palette::Cream, kThingThin);
    svg.Shape(Geom::Circle(cx, cy, r * 0.9), Palette::Butter.Darker(0.05), kThingPaint);
    // The offsets are fractions of r from the centre. The pair (0.45, 0.3) with r = 130 puts a
    // spot at (208.5, 189), about 0.54 r out and so well within the cake's 0.9 r.
    for (const auto& [x, y] : {std::pair{-0.4, -0.3}, {0.3, -0.45}, {0.45, 0.3}, {-0.3, 0.45}})
        svg.Flat(Geom::Circle(cx + x * r, cy + y * r, r * 0.06), Palette::Gold.Darker(0.2), 0.5);
}

void AddPancake(Catalog& catalog) {
    const std::string p = "data/mini/pan/";
    for (const char* name : kFillings) {
        // The capture copies a pointer to a string literal, which lives as long as the program, so
        // the drawing function stays valid after the loop has moved on.
        catalog.Add(p + name + ".png", std::string("pancake game: a bowl of ") + name, 96, 96, [name](Svg& svg) {
            svg.FloorShadow(50, 86, 40, 6);
            svg.Shape(Geom::Path("M6 44H90C88 72 70 86 48 86C26 86 8 72 6 44Z", 6, 44, 84, 42), Palette::Sky,
                      kThingPaint);
            // Raised and a little smaller, so the bowl's front hides no more than the filling's foot.
            svg.Open("translate(20 -6) scale(0.93)");
            // The group maps the 60 px box to x from 20 to 75.8 and y from -6 to 49.8, so its
            // lowest 6 px or so lie below the bowl's rim at y = 44. Close has to follow, or later
            // shapes would be moved and shrunk as well.
            Filling(svg, name);
            svg.Close();
        });
        catalog.Add(p + name + "_small.png", std::string("pancake game: ") + name + " on the pancake", 60, 60,
                    [name](Svg& svg) { Filling(svg, name); });
    }
    catalog.Add(p + "pancake.png", "pancake game: the pancake on its plate", 300, 300,
                [](Svg& svg) { Pancake(svg, 150, 150, 130); });
    catalog.Add(
        p + "final.png", "pancake game: the finished pancake, folded with its fillings", 300, 300, [](Svg& svg) {
            svg.FloorShadow(156, 270, 120, 14);
            svg.Shape(Geom::Ellipse(150, 160, 140, 118), Palette::Cream, kThingThin);
            svg.Shape(Geom::Path("M40 180Q40 70 150 70Q260 70 260 180Z", 40, 70, 220, 110),
                      Palette::Butter.Darker(0.05), kThingPaint);
            // Both edges are curves between the same two ends, and a curve reaches only halfway to
            // its control point. At the middle the lower edge is at y = 205 and the upper at 190,
            // which leaves a crescent 15 px thick under the fold.
            svg.Shape(Geom::Path("M40 180Q150 230 260 180Q150 200 40 180Z", 40, 180, 220, 40),
                      Palette::Cherry.Lighter(0.1), kThingThin);
            svg.Shape(Geom::Path("M90 90Q120 60 160 80Q130 96 90 90Z", 90, 66, 70, 30), Palette::White, kThingThin);
            svg.Sparkle(250, 70, 18, Palette::Gold);
        });
    catalog.Add(p + "wrong.png", "pancake game: the wrong mark", 64, 64, [](Svg& svg) { Cross(svg, 32, 26); });
}

// A skewer piece drawn in a 54 x 54 box.
void Piece(Svg& svg, std::string_view kind) {
    // As in Filling, the last branch is the untested default, here the meat. The spelling "peper"
    // is shared with the list in AddSkewer, where it also forms the file names. Changing it in one
    // place alone would make that piece come out as meat.
    if (kind == "tomato") {
        svg.Shape(Geom::Circle(27, 27, 22), Palette::Cherry, kThingPaint);
        svg.Flat(Geom::Path("M20 8L27 16L34 8L31 18H23Z", 0, 0, 0, 0), Palette::Leaf);
    } else if (kind == "onion") {
        svg.Shape(Geom::Ellipse(27, 27, 18, 23), Palette::Cream, kThingPaint);
        svg.Stroke(Geom::Ellipse(27, 27, 11, 16), Palette::Plum.Lighter(0.3), 3);
    } else if (kind == "peper") {
        svg.Shape(Geom::Rect(9, 8, 36, 38, 10), Palette::Leaf, kThingPaint);
        svg.Line(27, 4, 27, 12, Palette::Leaf.Darker(0.35), 4);
    } else {
        svg.Shape(Geom::Rect(6, 8, 42, 38, 9), Palette::Brick.Darker(0.1), kThingPaint);
        svg.Line(14, 18, 40, 18, Palette::Coffee.Darker(0.3), 3, 0.8);
        svg.Line(14, 32, 40, 32, Palette::Coffee.Darker(0.3), 3, 0.8);
    }
}

void AddSkewer(Catalog& catalog) {
    const std::string s = "data/mini/shashlik/";
    for (const char* kind : {"tomato", "onion", "peper", "meat"}) {
        catalog.Add(s + kind + "_bowl.png", std::string("skewer game: a bowl of ") + kind, 100, 80, [kind](Svg& svg) {
            svg.FloorShadow(52, 72, 44, 6);
            svg.Shape(Geom::Path("M4 30H96C94 58 76 72 50 72C24 72 6 58 4 30Z", 4, 30, 92, 42), Palette::Latte,
                      kThingPaint);
            // The two rear pieces come first and the lower, middle one last, so it overlaps them.
            // At scale 0.7 a 54 px piece becomes 37.8 px, so the front one covers y from 12 to
            // 49.8, across the rim at 30.
            for (const auto& [x, y] : {std::pair{14, 2}, {46, 0}, {30, 12}}) {
                // The scale is applied to the piece before the translation, so x and y stay in
                // canvas pixels and are not shrunk with it.
                svg.Open("translate(" + Num(x) + " " + Num(y) + ") scale(0.7)");
                Piece(svg, kind);
                svg.Close();
            }
        });
        catalog.Add(s + kind + ".png", std::string("skewer game: a piece of ") + kind + " on the stick", 54, 54,
                    [kind](Svg& svg) { Piece(svg, kind); });
    }
    catalog.Add(s + "grill.png", "skewer game: the grill behind the bowls and the stick", 520, 290, [](Svg& svg) {
        // No highlight: a pale disc on the dark grill reads as a stain behind the stick.
        svg.Shape(Geom::Rect(4, 4, 512, 282, 16), Palette::Ink.Lighter(0.2), Paint{2.5, 0.18, 0.16, 0});
        // The bars stand at x = 40, 80 and so on up to 480, which leaves 40 px free at either side
        // of the 520 px grill. They end at y = 150, exactly where the glowing band begins.
        for (int x = 40; x < 500; x += 40)
            svg.Line(x, 20, x, 150, Palette::Grey, 4, 0.8);
        svg.Flat(Geom::Rect(20, 150, 480, 30, 8), Palette::Cherry.Darker(0.2), 0.6);
    });
    catalog.Add(s + "stick.png", "skewer game: the wooden stick, its point at the left", 470, 24, [](Svg& svg) {
        // The point is at (2, 12), midway between the edges at y = 5 and 19, and the full
        // thickness starts at x = 26. The grip drawn next ends at x = 466, flush with the wood.
        svg.Shape(Geom::Path("M2 12L26 5H466V19H26Z", 2, 5, 464, 14), Palette::Latte.Darker(0.15), kThingThin);
        svg.Shape(Geom::Rect(440, 2, 26, 20, 6), Palette::Coffee, kThingThin);
    });
    // Its trail leaves the bubble's left side toward the guest's portrait, left of it and as high.
    catalog.Add(s + "wish.png", "skewer game: the thought bubble with the order", 320, 150, [](Svg& svg) {
        svg.Flat(Geom::Circle(12, 84, 7), Palette::White, 0.9);
        svg.Flat(Geom::Circle(34, 74, 11), Palette::White, 0.9);
        // A corner radius of 50 on a height of 106 is nearly half of it, so the ends come out
        // almost as half circles.
        svg.Shape(Geom::Rect(50, 6, 264, 106, 50), Palette::White, kThingThin);
    });
    catalog.Add(s + "wrong.png", "skewer game: the wrong mark", 64, 64, [](Svg& svg) { Cross(svg, 32, 26); });
}

} // namespace

void AddKitchenGames(Catalog& catalog) {
    AddPancake(catalog);
    AddSkewer(catalog);
}

} // namespace Artmaker
