// Pieces of the map, the level-start and shop screens, the tutorial and the menu minigame.
#include "Catalog.h"
#include "Figure.h"
#include "Shapes.h"
#include "Species.h"
#include "Things.h"

#include <cmath>
#include <numbers>

namespace Artmaker {

namespace {

const Paint kScreenPaint{2.5, 0.15, 0.15, 0.4};

void Bar(Svg& svg, double w, double h, const Rgb& fill) {
    svg.Shape(Geom::Rect(2, 2, w - 4, h - 4, (h - 4) / 2), Palette::Coffee.Lighter(0.3), Paint{2.5, 0, 0, 0});
    svg.Shape(Geom::Rect(6, 6, w - 12, h - 12, (h - 12) / 2), fill, Paint{0, 0.15, 0.2, 0.4});
}

// A little flag on a pole; stars < 0 marks a failed level with a cross.
void MapFlag(Svg& svg, const Rgb& colour, int stars) {
    svg.FloorShadow(18, 41, 10, 3.5);
    svg.Shape(Geom::Ellipse(16, 40, 7, 3), Palette::Coffee.Lighter(0.2), Paint{1.5, 0, 0, 0});
    svg.Line(10, 40, 10, 4, Palette::Coffee.Darker(0.2), 4);
    svg.Line(10, 40, 10, 4, Palette::Coffee.Lighter(0.25), 2);
    svg.Shape(Geom::Path("M11 5H29Q25 11 29 17Q25 23 29 28H11Z", 11, 5, 18, 23), colour, Paint{1.8, 0.12, 0.15, 0.3});
    svg.Shape(Geom::Circle(10, 4, 3), Palette::Gold, Paint{1.2, 0, 0, 0});
    if (stars < 0)
        Glyph(svg, 19, 16.5, 6, IconKind::Cross, Palette::White);
    for (int i = 0; i < stars; ++i) {
        const double y = stars == 1 ? 16.5 : 10 + i * (13.0 / (stars - 1));
        svg.Star(19 + (stars == 3 && i == 1 ? 3 : 0), y, stars == 1 ? 6.5 : 4.6, stars == 1 ? 2.8 : 2, Palette::Cream,
                 Paint{1, 0, 0, 0});
    }
}

// A level not played yet: a small pale pennant on a short peg in a stepping stone, so that the
// many levels still ahead read as a quiet trail and the played ones' flags stand out.
void MapMarker(Svg& svg) {
    svg.FloorShadow(17, 41, 8, 3);
    svg.Shape(Geom::Ellipse(16, 39, 7.5, 3.5), Palette::Latte, Paint{1.5, 0.1, 0.1, 0.3});
    svg.Line(13, 39, 13, 22, Palette::Coffee.Lighter(0.2), 2);
    svg.Shape(Geom::Path("M14 22H24Q22 25 24 28H14Z", 14, 22, 10, 6), Palette::Cream.Darker(0.06), Paint{1.2, 0, 0, 0});
}

void AddMap(Catalog& catalog) {
    const std::string m = "DATA/IMAGES/MAP/";
    catalog.Add(m + "flag_glow.tga", "glow behind the chosen level's flag", 40, 80, [](Svg& svg) {
        const std::string glow =
            svg.Define("radialGradient", "<stop offset=\"0\" stop-color=\"#F5D36B\"/><stop offset=\"1\" "
                                         "stop-color=\"#F5D36B\" stop-opacity=\"0\"/>");
        svg.Raw("<ellipse cx=\"20\" cy=\"40\" rx=\"20\" ry=\"40\" fill=\"url(#" + glow + ")\"/>");
    });
    catalog.Add(m + "flag_stock.tga", "flag pole", 12, 66, [](Svg& svg) {
        svg.Shape(Geom::Rect(3, 2, 6, 62, 3), Palette::Coffee, kThingThin);
        svg.Shape(Geom::Circle(6, 4, 4), Palette::Gold, kThingThin);
    });
    catalog.AddStrip(m + "flag_small.tga", "waving flag, 8 frames", 40, 28, 1, 8, [](Svg& svg, int f) {
        const double p = 2 * kPi * f / 8;
        std::string d = "M2 3";
        for (int i = 1; i <= 4; ++i)
            d += "L" + Num(2 + i * 9) + " " + Num(3 + 3 * std::sin(p + i));
        d += "L" + Num(38) + " " + Num(14 + 3 * std::sin(p + 4.5));
        for (int i = 4; i >= 0; --i)
            d += "L" + Num(2 + i * 9) + " " + Num(24 + 3 * std::sin(p + i) * (i / 4.0));
        svg.Shape(Geom::Path(d + "Z", 2, 0, 36, 28), Palette::Cherry, kThingThin);
    });
    // The map writes the best score in white from the top edge of this picture down (its top stands
    // 110 px over a level flag 40 px tall) and a tooltip's icon and line 12 to 44 px below the top:
    // a coffee plate holds the white text, its point shows the flag and ends clear of it. The
    // tooltips stand at x 950: 144 px keep the plate on the screen.
    catalog.Add(m + "money_cloud.tga", "coffee label for the level's best score, pointing down at its flag", 144, 64,
                [](Svg& svg) {
                    svg.Flat(Geom::Rect(6, 5, 136, 42, 14), Rgb{0, 0, 0}, 0.25);
                    svg.Shape(Geom::Path("M17 1H127A14 14 0 0 1 141 15V29A14 14 0 0 1 127 43H82L72 57L62 43H17A14 14 0 "
                                         "0 1 3 29V15A14 14 0 0 1 17 1Z",
                                         3, 1, 138, 56),
                              Palette::Coffee, Paint{2, 0.1, 0.1, 0.35});
                });
    // The map adds these up (draw mode 1) ten abreast in 45 px and forty high in 265 px: small and
    // dim, so that a few overlapping add up to gold instead of white.
    catalog.Add(m + "fill_money.tga", "coin of the money column (dim: drawn added up)", 12, 12, [](Svg& svg) {
        svg.Flat(Geom::Ellipse(6, 6, 5, 5), Palette::Gold.Darker(0.75));
        svg.Flat(Geom::Ellipse(5, 5, 2.5, 2.5), Palette::Gold.Darker(0.5));
    });
    catalog.Add(m + "bank_bar.tga", "money bar frame", 260, 36, [](Svg& svg) { Bar(svg, 260, 36, Palette::Cream); });
    // The map shows the top rows of this picture at the bottom of its place (x 951, y 151 on), as
    // many as the rank points ask: a bar standing up, round at its top.
    catalog.Add(m + "bar.tga", "rank points bar of the map, standing up", 40, 280, [](Svg& svg) {
        svg.Shape(Geom::Rect(4, 2, 32, 290, 16), Palette::Mint, Paint{2.5, 0.15, 0.2, 0.35});
    });
    catalog.Add(m + "arrow.tga", "arrow pointing to the next level", 48, 48, [](Svg& svg) {
        svg.Shape(Geom::Path("M16 4H32V24H44L24 44L4 24H16Z", 4, 4, 40, 40), Palette::Butter, kScreenPaint);
    });
    catalog.Add("data/images/map/total_symbol.tga", "total score symbol: a trophy cup", 32, 32, [](Svg& svg) {
        svg.Shape(Geom::Path("M6 4H26C26 16 22 22 16 22C10 22 6 16 6 4Z", 6, 4, 20, 18), Palette::Gold, kThingThin);
        svg.Shape(Geom::Rect(10, 24, 12, 5, 2), Palette::Coffee, kThingThin);
    });
    catalog.Add("data/images/map/local_symbol.tga", "level score symbol: a star", 32, 32,
                [](Svg& svg) { svg.Star(16, 17, 14, 6, Palette::Gold, kThingThin); });
    // The level flags on the map: the pole's foot at (16, 40), the flag's mark tells the result.
    struct Flag {
        const char* name;
        const char* what;
        Rgb colour;
        int stars;
    };
    catalog.Add("data/objects/misc/map_empty.tga", "level not played: a small pale pennant on a stepping stone", 32, 48,
                [](Svg& svg) { MapMarker(svg); });
    for (const Flag flag : {Flag{"map_fail", "level failed: red flag with a cross", Palette::Cherry, -1},
                            Flag{"map_normal", "level passed: green flag, one star", Palette::Mint, 1},
                            Flag{"map_master", "level mastered: blue flag, two stars", Palette::Sky, 2},
                            Flag{"map_expert", "expert: gold flag, three stars", Palette::Gold, 3}}) {
        catalog.Add(std::string("data/objects/misc/") + flag.name + ".tga", flag.what, 32, 48,
                    [&](Svg& svg) { MapFlag(svg, flag.colour, flag.stars); });
    }
}

void TwoRowStar(Svg& svg, int row, double size) {
    const double c = size / 2;
    if (row == 0)
        svg.Star(c, c + 1, c - 2, (c - 2) * 0.45, Palette::Gold, kScreenPaint);
    else
        svg.Star(c, c + 1, c - 2, (c - 2) * 0.45, Palette::Grey.Lighter(0.3), Paint{2, 0, 0, 0});
}

void AddMenu(Catalog& catalog) {
    const std::string m = "DATA/IMAGES/MENU/";
    for (const auto& [name, size] : {std::pair{"star1", 28}, std::pair{"star2", 40}, std::pair{"star3", 24}}) {
        catalog.AddStrip(m + name + ".tga", std::string(name) + ": star, row 0 lit, row 1 dim", size, size, 1, 2,
                         [size = size](Svg& svg, int row) { TwoRowStar(svg, row, size); });
    }
    catalog.Add(m + "star_plate.tga", "plate under the rating stars", 380, 80, [](Svg& svg) {
        svg.Flat(Geom::Rect(6, 8, 370, 68, 30), Rgb{0, 0, 0}, 0.3);
        svg.Shape(Geom::Rect(2, 4, 370, 68, 30), Palette::Coffee.Lighter(0.1), Paint{3, 0.12, 0.1, 0.3});
    });
    catalog.Add(m + "rating_star_empty.tga", "rating star, empty", 40, 40, [](Svg& svg) { TwoRowStar(svg, 1, 40); });
    catalog.Add(m + "rating_star_full.tga", "rating star, full", 40, 40, [](Svg& svg) { TwoRowStar(svg, 0, 40); });
    // The level-start dialog centres this on a food button, draws the food 30 px left of the
    // middle, its portion count 70 px right of it (20 px up) and the minus button below that:
    // a mint card with the plate on its left and a chalk spot for the count on its right.
    catalog.Add("data/images/menu/green_button_sm.tga",
                "food card of the level start: plate on the left, count on the right", 200, 100, [](Svg& svg) {
                    svg.Flat(Geom::Rect(8, 10, 188, 86, 22), Rgb{0, 0, 0}, 0.3);
                    svg.Shape(Geom::Rect(4, 6, 188, 86, 22), Palette::Mint, kScreenPaint);
                    svg.Shape(Geom::Circle(70, 50, 38), Palette::White, Paint{2.5, 0.1, 0.12, 0.4});
                    svg.Stroke(Geom::Circle(70, 50, 28), Palette::Mint.Lighter(0.2), 3);
                    svg.Shape(Geom::Rect(146, 10, 44, 30, 12), Palette::Mint.Darker(0.3), Paint{2, 0, 0, 0});
                });
    catalog.AddStrip(
        "data/images/menu/reset_button.tga", "minus button: disabled, normal, hover, pressed", 36, 36, 1, 4,
        [](Svg& svg, int cel) {
            Rgb fill = cel == 0 ? Palette::Grey : cel == 2 ? Palette::Cherry.Lighter(0.3) : Palette::Cherry;
            if (cel == 3)
                fill = Palette::Cherry.Darker(0.15);
            const double drop = cel == 3 ? 1.5 : 0;
            svg.Shape(Geom::Circle(18, 17 + drop, 14), fill, kScreenPaint);
            svg.Line(11, 17 + drop, 25, 17 + drop, Palette::White, 4);
        });
}

void AddShop(Catalog& catalog) {
    // The tip centres its lines on x 180 and writes down to y 155 in white: a wide, dark box.
    catalog.Add("DATA/IMAGES/SHOP/shop_sm.tga", "tip box of the shop", 360, 180,
                [](Svg& svg) { Panel(svg, 0, 0, 354, 174, Palette::Coffee); });
    catalog.Add("DATA/IMAGES/SHOP/rating_bar.tga", "rank points bar", 200, 24,
                [](Svg& svg) { Bar(svg, 200, 24, Palette::Butter); });
    // Upgrade icons; the upgrade lists name them icon0, icon1 ...
    static constexpr const char* kUpgrades[] = {"table",    "flowers",  "book",     "notebook", "phone",   "tea",
                                                "fishtank", "karaoke",  "magazine", "fruits",   "blender", "cookies",
                                                "icecreem", "cruasan",  "coconut",  "bento",    "pan",     "pelmen",
                                                "carver",   "shashlik", "origami",  "clean",    "charge",  "food"};
    for (int i = 0; i < 24; ++i) {
        const std::string thing = kUpgrades[i];
        catalog.Add("DATA/IMAGES/SHOP/ICON/icon" + std::to_string(i) + ".tga", "shop upgrade icon: " + thing, 96, 96,
                    [&](Svg& svg) {
                        svg.Shape(Geom::Rect(4, 4, 86, 86, 16), Palette::Cream, Paint{3, 0.08, 0.06, 0.3});
                        DrawThing(svg, thing, 47, 48, 72);
                    });
    }
}

void AddTutorial(Catalog& catalog) {
    const std::string t = "DATA/IMAGES/TUTORIAL/";
    struct Part {
        const char* name;
        const char* path;
    };
    // Frame parts of a coffee box with a 3 px latte edge, 24 px each: the tutorial writes in white.
    // The message draws its Next button over the frame, inside the box.
    const Part parts[] = {{"corner_up_left", "M24 1.5H22A20.5 20.5 0 0 0 1.5 22V24"},
                          {"corner_up_right", "M0 1.5H2A20.5 20.5 0 0 1 22.5 22V24"},
                          {"corner_down_right", "M0 22.5H2A20.5 20.5 0 0 0 22.5 2V0"},
                          {"corner_down_left", "M24 22.5H22A20.5 20.5 0 0 1 1.5 2V0"},
                          {"mid_up", "M0 1.5H24"},
                          {"mid_right", "M22.5 0V24"},
                          {"mid_down", "M0 22.5H24"},
                          {"mid_left", "M1.5 0V24"},
                          {"center", ""}};
    for (const Part& p : parts) {
        catalog.Add(t + p.name + ".tga", std::string("tutorial frame part: ") + p.name, 24, 24, [&](Svg& svg) {
            if (std::string(p.name).rfind("corner", 0) == 0)
                svg.Flat(Geom::Path(std::string(p.path) + (std::string(p.name) == "corner_up_left"      ? "H24Z"
                                                           : std::string(p.name) == "corner_up_right"   ? "H0Z"
                                                           : std::string(p.name) == "corner_down_right" ? "H0Z"
                                                                                                        : "H24Z"),
                                    0, 0, 24, 24),
                         Palette::Coffee);
            else
                svg.Flat(Geom::Rect(0, 0, 24, 24), Palette::Coffee);
            if (p.path[0] != 0)
                svg.Stroke(Geom::Path(p.path, 0, 0, 24, 24), Palette::Latte, 3);
        });
    }
    // Tall enough for the menu font's letters, which the message writes 6 px below the button's
    // middle: a shorter button lets the frame above it cut their tops.
    catalog.AddStrip(
        t + "button.tga", "tutorial Next button, one row each: normal, highlighted, pressed", 140, 60, 1, 3,
        [](Svg& svg, int cel) { ButtonCel(svg, 140, 60, static_cast<ButtonState>(cel + 1), Palette::Mint); });
    struct Arrow {
        const char* name;
        double angle;
    };
    for (const Arrow a : {Arrow{"arr_right", 0}, Arrow{"arr_down", 90}, Arrow{"arr_left", 180}, Arrow{"arr_up", 270}}) {
        catalog.Add(t + a.name + ".tga", std::string("tutorial arrow: ") + a.name, 56, 56, [&](Svg& svg) {
            svg.Open("rotate(" + Num(a.angle) + " 28 28)");
            svg.Shape(Geom::Path("M4 18H30V6L52 28L30 50V38H4Z", 4, 6, 48, 44), Palette::Cherry, kScreenPaint);
            svg.Close();
        });
    }
    // The game turns the plain arrow from its resting direction, pointing left.
    catalog.Add(t + "arrow.tga", "plain pointing arrow, pointing left", 64, 64, [](Svg& svg) {
        svg.Open("rotate(90 32 32)");
        svg.Shape(Geom::Path("M24 4H40V36H54L32 60L10 36H24Z", 10, 4, 44, 56), Palette::Butter, kScreenPaint);
        svg.Close();
    });
    // Small enough to sit beside what its arrow points at without hiding the screen around it.
    catalog.Add(t + "arr_base.tga", "tutorial text bubble", 200, 64, [](Svg& svg) {
        svg.Flat(Geom::Rect(7, 7, 190, 54, 24), Rgb{0, 0, 0}, 0.25);
        svg.Shape(Geom::Rect(3, 3, 190, 54, 24), Palette::Coffee, Paint{3, 0.06, 0.05, 0.3});
    });
    catalog.AddStrip(t + "skip_box.tga", "tips box: row 0 tips off, row 1 tips on", 40, 40, 1, 2,
                     [](Svg& svg, int row) {
                         svg.Shape(Geom::Rect(5, 5, 30, 30, 7), Palette::Cream, kThingThin);
                         if (row == 1)
                             TickMark(svg, 20, 20, 12, Palette::Mint.Darker(0.2));
                     });
}

void AddMiniMenu(Catalog& catalog) {
    // Row 0: the food was pre-ordered for the level (the cook smiles in colour); row 1: it was not.
    catalog.AddStrip(
        "DATA/MINI/MENU/cook.tga", "the cook beside a food of the menu minigame", 56, 56, 1, 2, [](Svg& svg, int row) {
            svg.Shape(Geom::Circle(28, 28, 25), row == 0 ? Palette::Butter.Lighter(0.3) : Palette::Grey, kThingThin);
            svg.Raw("<svg width=\"56\" height=\"56\"" + std::string(row == 0 ? "" : " opacity=\"0.45\"") + ">");
            DrawPortrait(svg, Cook(), 3, 56, 56);
            svg.Raw("</svg>");
        });
    for (const auto& [name, colour] : {std::pair{"menu_green", Palette::Mint}, std::pair{"menu_red", Palette::Cherry},
                                       std::pair{"menu_yellow", Palette::Butter}}) {
        catalog.Add(std::string("DATA/MINI/MENU/") + name + ".tga", std::string("order card: ") + name, 160, 200,
                    [colour = colour](Svg& svg) {
                        svg.Flat(Geom::Rect(8, 8, 148, 188, 14), Rgb{0, 0, 0}, 0.25);
                        svg.Shape(Geom::Rect(3, 3, 148, 188, 14), colour, Paint{3, 0.12, 0.06, 0.3});
                        svg.Shape(Geom::Rect(15, 40, 124, 140, 8), Palette::Cream, kThingThin);
                    });
    }
}

void SmallCup(Svg& svg, double cx, double cy, double size, const Rgb& colour) {
    const double k = size / 40;
    svg.Open("translate(" + Num(cx) + " " + Num(cy) + ") scale(" + Num(k) + ")");
    svg.Stroke(Geom::Path("M-20 -16Q-34 -14 -28 2Q-24 10 -12 8", 0, 0, 0, 0), colour.Darker(0.45), 9);
    svg.Stroke(Geom::Path("M-20 -16Q-34 -14 -28 2Q-24 10 -12 8", 0, 0, 0, 0), colour, 5);
    svg.Stroke(Geom::Path("M20 -16Q34 -14 28 2Q24 10 12 8", 0, 0, 0, 0), colour.Darker(0.45), 9);
    svg.Stroke(Geom::Path("M20 -16Q34 -14 28 2Q24 10 12 8", 0, 0, 0, 0), colour, 5);
    svg.Shape(Geom::Path("M-22 -22H22C22 4 12 14 0 14C-12 14 -22 4 -22 -22Z", -22, -22, 44, 36), colour, kScreenPaint);
    svg.Shape(Geom::Rect(-5, 12, 10, 10, 2), colour.Darker(0.1), kThingThin);
    svg.Shape(Geom::Rect(-14, 20, 28, 8, 3), Palette::Coffee, kThingThin);
    svg.Close();
}

void ResultRibbon(Svg& svg, const Rgb& colour, const char* text, const Rgb* cup) {
    Ribbon(svg, 4, 56, 152, 34, colour);
    svg.Text(80, 80, text, 15, Palette::Cream, kBodyFace, "middle", nullptr, 0, "bold");
    if (cup != nullptr)
        SmallCup(svg, 80, 28, 44, *cup);
    else
        TickMark(svg, 80, 30, 20, Palette::Mint.Darker(0.2));
}

// Pictures the layouts asked for (sampledata/art/NEEDED.md).
void AddRequests(Catalog& catalog) {
    // The display draws a cursor picture centred on the pointer: the arrow's tip is the
    // picture's centre, so the click lands where the tip shows.
    catalog.Add("data/images/ui/cursor.png", "mouse pointer: a cream arrow with a little cup, tip at the centre", 64,
                64, [](Svg& svg) {
                    svg.Shape(Geom::Path("M33 33L33 55L39 49L43 59L48 57L44 47H52Z", 33, 33, 19, 26), Palette::Cream,
                              Paint{2, 0.1, 0.15, 0.3});
                    svg.Shape(Geom::Path("M51 51H61Q61 60 56 60Q51 60 51 51Z", 51, 51, 10, 9), Palette::Cherry,
                              Paint{1.5, 0, 0, 0});
                });
    catalog.Add("data/images/map/border_dot.png", "dot of the dotted line between the map's regions", 14, 14,
                [](Svg& svg) {
                    svg.Shape(Geom::Circle(7, 7, 5), Palette::Cream, Paint{2, 0.1, 0.15, 0.3});
                });
    catalog.Add("data/images/map/medal.png", "rating medal: gold with a star", 48, 48, [](Svg& svg) {
        svg.Shape(Geom::Path("M14 2H24L28 20H20Z", 14, 2, 14, 18), Palette::Cherry, kThingThin);
        svg.Shape(Geom::Path("M34 2H24L20 20H28Z", 20, 2, 14, 18), Palette::Sky.Darker(0.1), kThingThin);
        svg.Shape(Geom::Circle(24, 30, 16), Palette::Gold, kScreenPaint);
        svg.Star(24, 31, 9, 4, Palette::Butter.Lighter(0.3), Paint{1.5, 0, 0, 0});
    });
    catalog.Add("data/images/map/star_gray.png", "grey star of an episode not open yet", 28, 28, [](Svg& svg) {
        svg.Star(14, 15, 12, 5.5, Palette::Grey.Lighter(0.2), Paint{2, 0.1, 0.1, 0.3});
    });
    // Shown on every finished day, won or lost: the door sign turned to "closed", not a verdict.
    catalog.Add("data/images/menu/result_stamp.png", "the cafe door's sign turned to 'closed' at the day's end", 160,
                160, [](Svg& svg) {
                    svg.Line(80, 14, 34, 62, Palette::Coffee.Darker(0.2), 3);
                    svg.Line(80, 14, 126, 62, Palette::Coffee.Darker(0.2), 3);
                    svg.Shape(Geom::Circle(80, 14, 7), Palette::Gold, kThingThin);
                    svg.Flat(Geom::Rect(18, 62, 132, 74, 14), Rgb{0, 0, 0}, 0.25);
                    svg.Shape(Geom::Rect(14, 58, 132, 74, 14), Palette::Cream, Paint{3, 0.12, 0.06, 0.3});
                    svg.Stroke(Geom::Rect(22, 66, 116, 58, 9), Palette::Latte.Darker(0.1), 2, 0.9);
                    svg.Text(80, 97, "closed", 30, Palette::Cherry.Darker(0.15), kTitleFace);
                    svg.Text(80, 116, "back tomorrow", 12, Palette::Coffee, kBodyFace);
                });
    const Rgb silver = Palette::Grey.Lighter(0.35);
    const Rgb gold = Palette::Gold;
    catalog.Add("data/images/menu/result_done.png", "ribbon: goal reached", 160, 100,
                [](Svg& svg) { ResultRibbon(svg, Palette::Mint.Darker(0.1), "goal reached", nullptr); });
    catalog.Add("data/images/menu/result_master.png", "ribbon with a silver cup: master goal", 160, 100,
                [silver](Svg& svg) { ResultRibbon(svg, Palette::Sky.Darker(0.2), "master", &silver); });
    catalog.Add("data/images/menu/result_expert.png", "ribbon with a gold cup: expert goal", 160, 100,
                [gold](Svg& svg) { ResultRibbon(svg, Palette::Cherry, "expert", &gold); });
    catalog.Add("data/images/ui/arrow_right.png", "fat arrow pointing right (old upgrade to new)", 80, 60,
                [](Svg& svg) {
                    svg.Shape(Geom::Path("M4 18H44V4L76 30L44 56V42H4Z", 4, 4, 72, 52), Palette::Butter, kScreenPaint);
                });
}

} // namespace

void AddScreens(Catalog& catalog) {
    AddRequests(catalog);
    AddMap(catalog);
    AddMenu(catalog);
    AddShop(catalog);
    AddTutorial(catalog);
    AddMiniMenu(catalog);
}

} // namespace Artmaker
