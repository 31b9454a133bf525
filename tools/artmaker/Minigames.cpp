// The pieces of the minigames: the money game's hook, the bento foods, box and mat, the
// blender's fruits and jug, the cookie cutters with their cookies and holes, the fish tank's fish
// and shadows, and the layouts' backdrops (water, bag, portrait frames).
#include "Catalog.h"
#include "Scenery.h"
#include "Shapes.h"
#include "Things.h"

#include <array>
#include <string>
#include <vector>

namespace Artmaker {

namespace {

// The money hook and the cookie cutters both use this metal, each darkening it for its shaded
// part, so a change here shows in two games.
const Rgb kMetal{0xC8, 0xCC, 0xD2};
const Rgb kDough{0xF0, 0xD8, 0xA8};
const Rgb kBaked{0xE0, 0xA8, 0x58};

// A big cross, the "wrong" mark of the games.
void WrongMark(Svg& svg, double c, double r) {
    // The single value c is both x and y, so the mark can only sit on the picture's diagonal. The
    // arms reach 0.45 r along each axis, about 0.64 r from the centre, which keeps them on the
    // disc: with c 32 and r 26 they run from 20.3 to 43.7.
    svg.Shape(Geom::Circle(c, c, r), Palette::Cherry, kThingPaint);
    svg.Line(c - r * 0.45, c - r * 0.45, c + r * 0.45, c + r * 0.45, Palette::White, r * 0.22);
    svg.Line(c + r * 0.45, c - r * 0.45, c - r * 0.45, c + r * 0.45, Palette::White, r * 0.22);
}

// The hook is split into two pictures on the same 60 x 70 canvas, so that something can be drawn
// between them. Their coordinates belong together: the back's curve passes (30, 66) and ends at
// (48, 52), and the front retraces that last stretch before adding the tip. Move a point in one
// and the other must follow.
void AddMoney(Catalog& catalog) {
    catalog.Add("data/mini/money/hook_back.png", "money game: the back of the catching hook", 60, 70, [](Svg& svg) {
        // The four numbers after a path's text are its box as x, y, width and height. The stroked
        // paths here pass zeros, while most filled shapes give the real box.
        svg.Stroke(Geom::Path("M30 0V30", 0, 0, 0, 0), Palette::Ink, 3);
        svg.Stroke(Geom::Path("M30 30Q10 34 12 52Q16 66 30 66Q44 66 48 52", 0, 0, 0, 0), kMetal.Darker(0.3), 7);
    });
    catalog.Add("data/mini/money/hook_front.png", "money game: the front of the catching hook", 60, 70, [](Svg& svg) {
        svg.Stroke(Geom::Path("M30 66Q44 66 48 52L52 44", 0, 0, 0, 0), kMetal, 6);
        svg.Shape(Geom::Circle(30, 4, 4), Palette::Gold, kThingThin);
    });
    // Behind the falling money: the sky over a cafe's awning, a counter below, so the coins and
    // notes read against blue rather than the panel's cream.
    catalog.Add("data/mini/money/back.png", "money game: sky with clouds under an awning, a counter below", 420, 560,
                [](Svg& svg) {
                    svg.Shape(Geom::Rect(4, 4, 412, 552, 16), Palette::Sky.Lighter(0.3), kThingPaint);
                    Cloud(svg, 100, 170, 64);
                    Cloud(svg, 320, 300, 52);
                    Cloud(svg, 150, 420, 42);
                    Awning(svg, 6, 6, 408, 40, Palette::Cherry, 8);
                    // Drawn after the clouds and the awning so that it covers the foot of the sky.
                    // Its bottom edge is the panel's own: 500 + 56 and 4 + 552 both give 556.
                    svg.Shape(Geom::Rect(4, 500, 412, 56, 10), Palette::Latte, kThingPaint);
                    svg.Line(12, 516, 408, 516, Palette::Latte.Lighter(0.3), 3, 0.8);
                });
}

// The foods of the bento box, by shape: tall (vertical), wide (horizontal) and square.
struct BentoFood {
    // Serves as the file name's stem and also as the key by which BentoPiece picks the markings,
    // so a renamed food needs its branch renamed too.
    const char* name;
    // One of "vert", "hor" or "box"; BentoSize takes anything it does not know as square.
    const char* shape;
    Rgb colour;
    const char* thing; // drawn on the piece; empty for a plain piece
};
constexpr std::array<BentoFood, 12> kBentoFoods{{{"carrot", "vert", Rgb{0xF0, 0x8A, 0x30}, ""},
                                                 {"corn0", "vert", Rgb{0xF5, 0xD3, 0x6B}, ""},
                                                 {"corn1", "hor", Rgb{0xF5, 0xC8, 0x50}, ""},
                                                 {"cutlet", "hor", Rgb{0xB8, 0x70, 0x38}, ""},
                                                 {"egg", "box", Rgb{0xFF, 0xF8, 0xE8}, ""},
                                                 {"fish_rose", "box", Rgb{0xF4, 0xA6, 0xB8}, "fish"},
                                                 {"panda", "box", Rgb{0xFF, 0xFF, 0xFF}, ""},
                                                 {"pinguin", "vert", Rgb{0x50, 0x58, 0x68}, ""},
                                                 {"sausage", "hor", Rgb{0xD9, 0x4F, 0x4F}, ""},
                                                 {"susi0", "hor", Rgb{0xFF, 0xF4, 0xE0}, "sushi"},
                                                 {"susi1", "box", Rgb{0xFF, 0xF4, 0xE0}, "sushi"},
                                                 {"tomato", "box", Rgb{0xE0, 0x40, 0x38}, ""}}};

struct Size {
    int w;
    int h;
};
// Gives the whole sprite's size, margin included. The pieces and the compartment outlines both
// take their size from here, which keeps a piece and its compartment equal.
Size BentoSize(std::string_view shape) {
    if (shape == "vert")
        return {50, 96};
    if (shape == "hor")
        return {96, 50};
    return {70, 70};
}

// Draws the body first, then the markings chosen by name, then the optional thing on top. A name
// without a branch, such as "susi0", keeps a plain body under its thing.
void BentoPiece(Svg& svg, const BentoFood& food) {
    const Size s = BentoSize(food.shape);
    // Leaves 4 pixels free on each side for the outline. A 50 x 96 piece gets a 42 x 88 body,
    // whose corner radius is 42 * 0.35 = 14.7.
    const double w = s.w - 8;
    const double h = s.h - 8;
    svg.Shape(Geom::Rect(4, 4, w, h, std::min(w, h) * 0.35), food.colour, kThingPaint);
    // Copied into a string so that the comparisons below look at the text; comparing two const
    // char pointers would compare addresses.
    const std::string name = food.name;
    if (name == "panda") {
        // The faces use fixed coordinates: the panda's and the egg's suit the 70 x 70 square, the
        // penguin's the 50 x 96 upright. Giving one of these foods another shape in the table
        // means redrawing its marks.
        svg.Flat(Geom::Ellipse(24, 30, 6, 8), Palette::Ink);
        svg.Flat(Geom::Ellipse(46, 30, 6, 8), Palette::Ink);
        svg.Flat(Geom::Circle(35, 44, 4), Palette::Ink);
    } else if (name == "egg") {
        svg.Shape(Geom::Circle(35, 35, 14), Palette::Butter, kThingThin);
    } else if (name == "pinguin") {
        svg.Flat(Geom::Ellipse(25, 56, 14, 28), Palette::White);
        svg.Flat(Geom::Circle(20, 26, 3), Palette::White);
        svg.Flat(Geom::Path("M22 34L30 38L22 42Z", 0, 0, 0, 0), Palette::Gold);
    } else if (name == "carrot" || name == "corn0" || name == "corn1" || name == "cutlet" || name == "sausage") {
        // The stripes cross the short side at the quarter points of the body. For the carrot h is
        // 88, so they lie at y 26, 48 and 70 and run from x 10 to x 40; the wide foods get the
        // same spacing along x.
        const bool tall = s.h > s.w;
        for (int i = 1; i < 4; ++i) {
            const double t = i / 4.0;
            if (tall)
                svg.Line(10, 4 + h * t, s.w - 10, 4 + h * t, food.colour.Darker(0.25), 2.5);
            else
                svg.Line(4 + w * t, 10, 4 + w * t, s.h - 10, food.colour.Darker(0.25), 2.5);
        }
    } else if (name == "tomato") {
        svg.Flat(Geom::Path("M28 14L35 22L42 14L38 26H32Z", 0, 0, 0, 0), Palette::Leaf);
    }
    // The pointer is read without a null check, so a plain food must hold an empty string, not a
    // null. The thing is sized by the shorter side to stay on the piece: 40 on a 96 x 50 piece, 56
    // on a square one.
    if (*food.thing != '\0')
        DrawThing(svg, food.thing, s.w / 2.0, s.h / 2.0, std::min(s.w, s.h) * 0.8);
}

void AddBento(Catalog& catalog) {
    const std::string b = "data/mini/bento/";
    for (const BentoFood& food : kBentoFoods) {
        const Size s = BentoSize(food.shape);
        // The function keeps a reference to the table's entry. That holds because kBentoFoods
        // lives as long as the program; looping over copies would leave the reference pointing at
        // a dead loop variable.
        catalog.Add(b + food.name + ".png", std::string("bento piece: ") + food.name + " (" + food.shape + ")", s.w,
                    s.h, [&food](Svg& svg) { BentoPiece(svg, food); });
    }
    for (const char* shape : {"vert", "hor", "box"}) {
        const Size s = BentoSize(shape);
        // Here the size is a local of the loop, so it is captured by value.
        catalog.Add(b + "field_" + shape + ".png", std::string("bento box compartment outline: ") + shape, s.w, s.h,
                    [s](Svg& svg) {
                        svg.Flat(Geom::Rect(3, 3, s.w - 6, s.h - 6, 10), Palette::Ink, 0.25);
                        svg.Stroke(Geom::Rect(3, 3, s.w - 6, s.h - 6, 10), Palette::Cream, 3);
                    });
    }
    catalog.Add(b + "box.png", "the empty bento box", 300, 260, [](Svg& svg) {
        // The shadow comes first and has the box's size, moved by 6 and 8 pixels. It ends at x 296
        // and y 256, just inside the 300 x 260 canvas, so a larger box or offset needs a larger
        // canvas.
        svg.Flat(Geom::Rect(10, 12, 286, 244, 22), Rgb{0, 0, 0}, 0.25);
        svg.Shape(Geom::Rect(4, 4, 286, 244, 22), Palette::Cherry.Darker(0.25), kThingPaint);
        // No highlight inside: a pale disc on the dark floor reads as a stain under the pieces.
        svg.Shape(Geom::Rect(18, 18, 258, 216, 14), Palette::Ink.Lighter(0.15), Paint{2, 0.1, 0.12, 0});
    });
    catalog.Add(b + "mat.png", "the bamboo mat the pieces lie on", 460, 120, [](Svg& svg) {
        svg.Shape(Geom::Rect(4, 4, 452, 112, 10), Rgb{0xD8, 0xC0, 0x78}, kThingPaint);
        // Twenty slat lines, from x 24 to x 442, all inside the mat's right edge at 456.
        for (int x = 24; x < 450; x += 22)
            svg.Line(x, 8, x, 112, Rgb{0xB0, 0x98, 0x58}, 2);
    });
    catalog.Add(b + "wrong.png", "bento: the miss mark", 64, 64, [](Svg& svg) { WrongMark(svg, 32, 26); });
}

// The blender's pieces, drawn in a 70 x 70 box centred on (35, 35).
void Fruit(Svg& svg, std::string_view name) {
    // The names are compared exactly as AddBlender's list spells them, "paer" and "pinapple"
    // included. The spelling has to change in both places or in neither.
    if (name == "apple") {
        svg.Shape(Geom::Circle(35, 38, 24), Palette::Cherry, kThingPaint);
        svg.Shape(Geom::Ellipse(44, 12, 8, 4), Palette::Leaf, kThingThin);
    } else if (name == "banana") {
        // The box after the path spans x 10 to 62 and y 16 to 58, the extent of the points; keep
        // it in step when the curve changes.
        svg.Shape(Geom::Path("M10 20Q14 58 56 56Q62 52 58 48Q24 50 20 16Z", 10, 16, 52, 42), Palette::Butter,
                  kThingPaint);
    } else if (name == "kiwi") {
        svg.Shape(Geom::Circle(35, 35, 26), Rgb{0x8A, 0x6A, 0x40}, kThingPaint);
        svg.Shape(Geom::Circle(35, 35, 20), Rgb{0x90, 0xC8, 0x50}, kThingThin);
        svg.Flat(Geom::Circle(35, 35, 6), Palette::Cream);
    } else if (name == "raspberry") {
        // Only the first pair names its type, and the braced ones take theirs from it, so the
        // first entry must keep std::pair. Later berries overlap earlier ones, which puts the top
        // one, (35, 22), in front.
        for (const auto& [x, y] : {std::pair{28, 30}, {42, 30}, {35, 42}, {24, 44}, {46, 44}, {35, 54}, {35, 22}})
            svg.Shape(Geom::Circle(x, y, 9), Palette::Pink.Darker(0.3), kThingThin);
    } else if (name == "paer") {
        svg.Shape(Geom::Path("M35 10Q46 12 44 30Q60 44 50 58Q35 68 20 58Q10 44 26 30Q24 12 35 10Z", 10, 10, 50, 56),
                  Rgb{0xC8, 0xD8, 0x60}, kThingPaint);
    } else if (name == "pinapple") {
        // The leaves go first so that the body covers their foot: they reach down to y 22 and the
        // ellipse starts at y 20.
        svg.Shape(Geom::Path("M26 4L35 20L44 4L40 22H30Z", 26, 4, 18, 18), Palette::Leaf, kThingThin);
        svg.Shape(Geom::Ellipse(35, 44, 18, 24), Palette::Gold, kThingPaint);
        svg.Line(22, 34, 48, 58, Palette::Gold.Darker(0.3), 2);
        svg.Line(48, 34, 22, 58, Palette::Gold.Darker(0.3), 2);
    } else if (name == "bone") {
        svg.Shape(Geom::Path("M14 22Q6 14 14 10Q20 6 22 14L48 40Q56 36 60 44Q64 52 56 52Q58 60 50 60Q42 58 46 50"
                             "L20 24Q12 30 8 24Q6 18 14 22Z",
                             6, 6, 58, 54),
                  Palette::Cream, kThingPaint);
    } else if (name == "cheese") {
        svg.Shape(Geom::Path("M8 50L60 20V50Z", 8, 20, 52, 30), Palette::Butter, kThingPaint);
        svg.Flat(Geom::Circle(40, 40, 4), Palette::Butter.Darker(0.25));
        svg.Flat(Geom::Circle(50, 32, 3), Palette::Butter.Darker(0.25));
    } else {
        // The fish has no test of its own, so any name missing above would also be drawn as a
        // fish.
        DrawThing(svg, "fish", 35, 35, 64);
    }
}

// Each ingredient is registered twice from the same drawing, full size and small, so a change in
// Fruit reaches both pictures.
void AddBlender(Catalog& catalog) {
    const std::string b = "data/mini/blender/";
    for (const char* name : {"apple", "banana", "kiwi", "raspberry", "paer", "pinapple", "bone", "cheese", "fish"}) {
        // Capturing the bare pointer is enough, since it points at a string literal that outlives
        // the loop.
        catalog.Add(b + name + ".png", std::string("blender piece: ") + name, 70, 70,
                    [name](Svg& svg) { Fruit(svg, name); });
        catalog.Add(b + name + "_small.png", std::string("blender piece inside the jug: ") + name, 36, 36,
                    [name](Svg& svg) {
                        // Shrinks the 70-pixel drawing to the 36-pixel canvas: 70 * 0.5143 is
                        // 36.0. The group has to be closed again after the fruit.
                        svg.Open("scale(0.5143)");
                        Fruit(svg, name);
                        svg.Close();
                    });
    }
    // The back and front pictures share one canvas size and one jug outline, so laid at the same
    // spot they enclose whatever is drawn between them. Change the outline in both.
    catalog.Add(b + "back.png", "the blender jug, behind the fruit", 160, 260, [](Svg& svg) {
        svg.Shape(Geom::Path("M20 10H140L124 200H36Z", 20, 10, 120, 190), Palette::Sky.Lighter(0.45), kThingThin);
    });
    catalog.Add(b + "front.png", "the blender's glass and motor, in front of the fruit", 160, 260, [](Svg& svg) {
        svg.Stroke(Geom::Path("M20 10H140L124 200H36Z", 0, 0, 0, 0), Palette::Sky.Darker(0.2), 4);
        svg.Flat(Geom::Path("M30 20H48L40 190H36Z", 0, 0, 0, 0), Palette::White, 0.5);
        // The motor starts at y 200, where the glass ends, and is wider than the glass's foot: x
        // 24 to 136 against 36 to 124.
        svg.Shape(Geom::Rect(24, 200, 112, 56, 10), Palette::Cherry, kThingPaint);
        svg.Shape(Geom::Circle(80, 228, 10), Palette::Cream, kThingThin);
    });
    catalog.Add(b + "drink.png", "the finished smoothie", 140, 200, [](Svg& svg) {
        svg.Shape(Geom::Path("M20 30H120L104 190H36Z", 20, 30, 100, 160), Palette::Pink, kThingPaint);
        // The straw is drawn over the finished glass and starts at y 4, above the rim at y 30.
        svg.Stroke(Geom::Path("M90 4L76 120", 0, 0, 0, 0), Palette::Cherry, 6);
        svg.Sparkle(110, 40, 12, Palette::White);
    });
    catalog.Add(b + "wrong.png", "blender: the wrong-ingredient mark", 64, 64,
                [](Svg& svg) { WrongMark(svg, 32, 26); });
}

// A cookie shape as a path in a 70 x 70 box.
std::string CookiePath(std::string_view shape) {
    // One path serves the cutter, the cookie and the hole, so the three line up when laid over one
    // another.
    if (shape == "anchor")
        return "M31 6H39V16H48V22H39V52Q52 50 56 38L62 42Q56 62 35 64Q14 62 8 42L14 38Q18 50 31 52V22H22V16H31Z";
    if (shape == "fish")
        return "M6 35Q22 12 46 24L62 12V58L46 46Q22 58 6 35Z";
    if (shape == "octopus")
        return "M35 6Q56 6 56 30Q56 40 52 44L60 62L48 50L42 64L35 50L28 64L22 50L10 62L18 44Q14 40 14 30Q14 6 35 6Z";
    if (shape == "shell")
        return "M35 62L8 30Q20 6 35 6Q50 6 62 30Z";
    // The star is also the answer for any name not tested above.
    return "M35 4L44 26L66 27L49 41L55 64L35 51L15 64L21 41L4 27L26 26Z";
}

void AddCookies(Catalog& catalog) {
    const std::string c = "data/mini/cookies/";
    for (const char* shape : {"anchor", "fish", "octopus", "shell", "star"}) {
        // Each drawing function below takes its own copy of this string, as the local ends with
        // the loop's turn.
        const std::string path = CookiePath(shape);
        catalog.Add(c + shape + "_form.png", std::string("cookie cutter: ") + shape, 70, 70, [path](Svg& svg) {
            // The darker stroke is 7 wide and the bright one over it 4, leaving an edge of 1.5
            // pixels on either side of the metal.
            svg.Stroke(Geom::Path(path, 0, 0, 0, 0), kMetal.Darker(0.35), 7);
            svg.Stroke(Geom::Path(path, 0, 0, 0, 0), kMetal, 4);
        });
        // All the shapes share one box, x 4 to 66 and y 4 to 64. It fits the star exactly and
        // encloses the smaller ones; a new shape that reaches further needs a larger box.
        catalog.Add(c + shape + "_body.png", std::string("baked cookie: ") + shape, 70, 70,
                    [path](Svg& svg) { svg.Shape(Geom::Path(path, 4, 4, 62, 60), kBaked, kThingPaint); });
        // Filled at partial opacity, so the dough beneath still shows through the hole.
        catalog.Add(c + shape + "_hole.png", std::string("hole in the dough: ") + shape, 70, 70,
                    [path](Svg& svg) { svg.Flat(Geom::Path(path, 0, 0, 0, 0), Palette::Coffee, 0.55); });
    }
    catalog.Add(c + "dough.png", "rolled-out dough", 460, 200,
                [](Svg& svg) { svg.Shape(Geom::Rect(4, 4, 452, 192, 60), kDough, kThingPaint); });
    catalog.Add(c + "wish.png", "the bubble of wished cookie shapes", 300, 110, [](Svg& svg) {
        svg.Flat(Geom::Rect(8, 8, 286, 84, 30), Rgb{0, 0, 0}, 0.2);
        // The tail's top edge lies at y 88, the bubble's lower edge (4 + 84), and the bubble is
        // drawn afterwards over the joint. A bubble of another height needs the tail moved with
        // it.
        svg.Shape(Geom::Path("M40 88L30 108L64 88Z", 30, 88, 34, 20), Palette::White, Paint{2.5, 0, 0, 0});
        svg.Shape(Geom::Rect(4, 4, 286, 84, 30), Palette::White, kThingThin);
    });
    catalog.Add(c + "wrong.png", "cookies: the wrong-cutter mark", 64, 64, [](Svg& svg) { WrongMark(svg, 32, 26); });
    // The cut cookies stack down the middle of it (the layout puts it under the game's stack).
    catalog.Add(c + "plate.png", "cookies: the long serving plate the cut cookies go on", 130, 290, [](Svg& svg) {
        svg.Flat(Geom::Rect(12, 14, 114, 272, 48), Rgb{0, 0, 0}, 0.25);
        svg.Shape(Geom::Rect(4, 4, 114, 272, 48), Palette::White, kThingPaint);
        // The rim line runs 12 pixels inside the plate all round: 114 - 24 gives its width of 90
        // and 272 - 24 its height of 248.
        svg.Stroke(Geom::Rect(16, 16, 90, 248, 38), Palette::Sky.Darker(0.1), 2.5, 0.7);
    });
}

// The four kinds of tank fish, told apart by their outline first (the bag shows only the
// outline of the wanted one), by colour and markings second. Each in a 90 x 56 box, facing left.
struct FishKind {
    Rgb colour;
    std::vector<Geom> outline; // the parts of the silhouette, drawn as one shape
};

// A kind's place in this list is its number: it goes into the file names and selects the markings
// in TankFish, so reordering the list means reordering that switch. Every head must lie at the
// left, around (16, 24), where the shared eye is drawn. The fan tail's control point at y -2 lies
// off the canvas, but the curve itself rises no higher than y 3.
std::vector<FishKind> FishKinds() {
    return {
        // A slim fish with a forked tail.
        {Palette::Cherry, {Geom::Path("M4 28Q30 6 60 22L86 6L78 28L86 50L60 34Q30 50 4 28Z", 4, 6, 82, 44)}},
        // A round puffer with spikes and a stubby tail.
        {Palette::Gold,
         {Geom::Path("M58 28L76 16Q72 28 76 40Z", 58, 16, 18, 24), Geom::Circle(36, 28, 22),
          Geom::Path("M30 8L36 0L42 8ZM30 48L36 56L42 48ZM16 14L12 6L22 10ZM16 42L12 50L22 46ZM52 12L58 6L56 16Z"
                     "M52 44L58 50L56 40Z",
                     12, 0, 46, 56)}},
        // A tall angelfish with long fins above and below.
        {Palette::Sky.Darker(0.2),
         {Geom::Path("M6 28Q22 8 40 14L58 2L52 20Q58 28 52 36L58 54L40 42Q22 48 6 28Z", 6, 2, 52, 52),
          Geom::Path("M52 28L84 14V42Z", 52, 14, 32, 28)}},
        // A small fish with a big round fan of a tail.
        {Palette::Plum,
         {Geom::Ellipse(26, 28, 22, 14), Geom::Path("M42 28Q58 -2 88 4Q78 28 88 52Q58 58 42 28Z", 42, 2, 46, 52)}},
    };
}

// Paints the body parts in list order, then the kind's markings, then the eye, so that no marking
// covers the eye.
void TankFish(Svg& svg, const FishKind& kind, std::size_t index) {
    for (const Geom& part : kind.outline)
        svg.Shape(part, kind.colour, kThingPaint);
    const Rgb mark = kind.colour.Darker(0.3);
    switch (index) {
        case 0:
            svg.Line(40, 16, 40, 40, mark, 2.5);
            break;
        case 1:
            for (const auto& [x, y] : {std::pair{32, 20}, {44, 24}, {36, 36}, {48, 36}})
                svg.Flat(Geom::Circle(x, y, 3), mark);
            break;
        case 2:
            for (int x : {24, 34, 44})
                svg.Line(x, 16, x, 40, Palette::Ink.Lighter(0.2), 4);
            break;
        // Kind 3 lands here, and so would any kind added later without a case of its own.
        default:
            // Each arc bulges towards the tail's end. A quadratic curve goes half way to its
            // control point, so the arc at x 56, with its control at 64, reaches x 60.
            for (int x : {56, 64, 72})
                svg.Stroke(Geom::Path("M" + Num(x) + " 12Q" + Num(x + 8) + " 28 " + Num(x) + " 44", 0, 0, 0, 0), mark,
                           2);
            break;
    }
    svg.Flat(Geom::Circle(16, 24, 4.5), Palette::White);
    // The pupil sits one pixel left of the white's centre, so the fish looks the way it faces.
    svg.Flat(Geom::Circle(15, 24, 2.5), Palette::Ink);
}

// The bag's hint: the wanted fish's outline, filled in a dark shade of its colour, no markings.
void TankFishShadow(Svg& svg, const FishKind& kind) {
    // The opacity is put on the group, not on each part, because the parts can overlap: the last
    // kind's body reaches x 48 while its tail starts at x 42. Separate opacities would show a
    // darker patch there.
    svg.OpenOpacity(0.6);
    for (const Geom& part : kind.outline)
        svg.Flat(part, kind.colour.Darker(0.55));
    svg.Close();
}

void AddFishtank(Catalog& catalog) {
    const std::string f = "data/mini/fishtank/";
    const std::vector<FishKind> kinds = FishKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const FishKind& kind = kinds[i];
        // The kind is copied into the function because the list is a local of AddFishtank, unlike
        // the bento table, which can be held by reference.
        catalog.Add(f + "fish" + std::to_string(i) + ".png", "tank fish, kind " + std::to_string(i), 90, 56,
                    [kind, i](Svg& svg) { TankFish(svg, kind, i); });
        catalog.Add(f + "shadow" + std::to_string(i) + ".png", "the wanted fish's outline, kind " + std::to_string(i),
                    90, 56, [kind](Svg& svg) { TankFishShadow(svg, kind); });
    }
    catalog.Add(f + "water.png", "the tank's water", 480, 340, [](Svg& svg) {
        svg.Shape(Geom::Rect(4, 4, 472, 332, 16), Palette::Sky.Lighter(0.2), kThingPaint);
        // Six weeds, from x 40 to x 390, rooted at y 336, the lower edge of the water (4 + 332).
        for (int x = 40; x < 460; x += 70)
            svg.Shape(Geom::Path("M" + Num(x) + " 336Q" + Num(x - 10) + " 300 " + Num(x + 4) + " 270", 0, 0, 0, 0),
                      Palette::Leaf, kThingThin);
        for (const auto& [x, y] : {std::pair{80, 60}, {300, 120}, {420, 40}})
            svg.Stroke(Geom::Circle(x, y, 6), Palette::White, 2);
    });
    catalog.Add(f + "bag.png", "the customer's bag of water", 140, 160, [](Svg& svg) {
        svg.Shape(Geom::Path("M20 30Q4 150 70 156Q136 150 120 30Z", 4, 30, 132, 126), Palette::Sky.Lighter(0.4),
                  kThingThin);
        // The handle's ends meet the bag's top edge at y 30, within its span from x 20 to x 120.
        svg.Stroke(Geom::Path("M40 30Q70 4 100 30", 0, 0, 0, 0), Palette::Cherry, 5);
    });
}

} // namespace

// The one function here that other files can call. Each helper fills its own folder under
// data/mini, and the portrait frames, which lie directly in data/mini, are added here.
void AddMinigames(Catalog& catalog) {
    AddMoney(catalog);
    AddBento(catalog);
    AddBlender(catalog);
    AddCookies(catalog);
    AddFishtank(catalog);
    catalog.Add("data/mini/frame.png", "minigame portrait frame", 260, 300, [](Svg& svg) {
        svg.Shape(Geom::Rect(6, 6, 248, 288, 24), Palette::Cream, kThingPaint);
        // The window is inset 16 pixels from the frame on every side.
        svg.Shape(Geom::Rect(22, 22, 216, 256, 16), Palette::Sky.Lighter(0.35), kThingThin);
    });
    // The frame of the games whose portrait box is inset 55 px at the sides: as wide as a
    // portrait is, so the face fills the window instead of sitting small at its foot.
    // The fish tank's portrait box is inset only 10 px at the sides and 4 px at the top and
    // bottom of its sprite: a thin frame whose window is that box, so the guest stays inside.
    catalog.Add("data/mini/frame_tank.png", "minigame portrait frame, thin, for the fish tank", 260, 210, [](Svg& svg) {
        // The shadow ends exactly at the canvas's right and lower edges, 260 and 210, so it cannot
        // be moved further without being cut off.
        svg.Flat(Geom::Rect(6, 6, 254, 204, 22), Rgb{0, 0, 0}, 0.2);
        svg.Shape(Geom::Rect(1, 1, 256, 206, 22), Palette::Cream, Paint{2.5, 0.06, 0.1, 0});
        // The window spans x 10 to 250 and y 4 to 206, which are the portrait box's insets on this
        // canvas; change it only together with the layout.
        svg.Shape(Geom::Rect(10, 4, 240, 202, 16), Palette::Sky.Lighter(0.35), kThingThin);
    });
    catalog.Add("data/mini/frame_wide.png", "minigame portrait frame, wide", 280, 180, [](Svg& svg) {
        svg.Shape(Geom::Rect(6, 6, 268, 168, 24), Palette::Cream, kThingPaint);
        // The border is uneven: 14 pixels at the sides, 12 at the top and only 6 at the foot.
        svg.Shape(Geom::Rect(20, 18, 240, 150, 16), Palette::Sky.Lighter(0.35), kThingThin);
    });
}

} // namespace Artmaker
