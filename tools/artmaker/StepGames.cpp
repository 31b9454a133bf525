// The step-by-step figure games: the origami figures (a boat, a bird, a heart), the dumplings
// and the carved melon, each as a row of step pictures in one 320 x 320 frame, with the glowing
// points the player clicks and the wrong mark. The points' places are in the games' INI files.
#include "Catalog.h"
#include "Things.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Artmaker {

namespace {

// The painters below use fixed coordinates within this square, so a change here would not rescale
// them.
constexpr int kFrame = 320;

using StepPainter = std::function<void(Svg&)>;

// A sheet of paper shape with a fold line.
void Sheet(Svg& svg, const std::string& path, const Rgb& paper) {
    // The shadow is the same outline moved by a group. The group is closed before the paper is
    // drawn, otherwise the paper would move too.
    svg.Open("translate(6 8)");
    svg.Flat(Geom::Path(path, 0, 0, 0, 0), Rgb{0, 0, 0}, 0.25);
    svg.Close();
    // The box is fixed at 40 to 280 both ways, which holds every outline passed to Sheet in this
    // file. An outline outside it would need its own box.
    svg.Shape(Geom::Path(path, 40, 40, 240, 240), paper, kThingPaint);
}

// Call it after Sheet, or the paper would cover the line. The crease is a darker shade of the
// paper, so it suits any colour.
void Fold(Svg& svg, double x1, double y1, double x2, double y2, const Rgb& paper) {
    svg.Line(x1, y1, x2, y2, paper.Darker(0.3), 2.5, 0.8);
}

// The painters run after this function has returned, so the colour is captured by value; a
// reference would dangle. The other figures do the same.
std::vector<StepPainter> Boat() {
    const Rgb p = Palette::Sky;
    return {[p](Svg& s) {
                Sheet(s, "M60 60H260V260H60Z", p);
                Fold(s, 160, 60, 160, 260, p);
            },
            [p](Svg& s) {
                // The square's upper corners are now folded to the middle, and the next crease
                // lies along the foot of the slopes at y 140.
                Sheet(s, "M60 140L160 60L260 140V260H60Z", p);
                Fold(s, 60, 140, 260, 140, p);
            },
            [p](Svg& s) {
                Sheet(s, "M60 220L160 80L260 220Z", p);
                // The darker strip along the triangle's base stands for the turned-up brim.
                s.Shape(Geom::Rect(60, 220, 200, 30, 4), p.Darker(0.15), kThingThin);
            },
            [p](Svg& s) {
                s.FloorShadow(164, 262, 120, 14);
                s.Shape(Geom::Path("M160 50V180H246Z", 160, 50, 86, 130), Palette::Cream, kThingPaint);
                s.Shape(Geom::Path("M154 70V180H92Z", 92, 70, 62, 110), p.Lighter(0.3), kThingPaint);
                // The hull comes after both sails, so its top edge at y 180 lies over their lower
                // edges.
                s.Shape(Geom::Path("M40 180H280L236 246H84Z", 40, 180, 240, 66), p, kThingPaint);
                s.Sparkle(262, 70, 16, Palette::Gold);
            }};
}

// The second step is exactly the lower half of the first: the diamond is creased at y 160, and the
// triangle keeps that line as its top edge.
std::vector<StepPainter> Bird() {
    const Rgb p = Palette::Cherry;
    return {[p](Svg& s) {
                Sheet(s, "M160 40L280 160L160 280L40 160Z", p);
                Fold(s, 40, 160, 280, 160, p);
            },
            [p](Svg& s) {
                Sheet(s, "M40 160H280L160 280Z", p);
                Fold(s, 160, 160, 160, 280, p);
            },
            [p](Svg& s) {
                Sheet(s, "M160 60L220 170L160 280L100 170Z", p);
                Fold(s, 160, 60, 160, 280, p);
            },
            [p](Svg& s) {
                s.FloorShadow(160, 270, 110, 12);
                // The wide body goes first, and the tall pieces with lighter and darker shades of
                // the same red overlap it.
                s.Shape(Geom::Path("M60 200L160 150L260 200L160 240Z", 60, 150, 200, 90), p, kThingPaint);
                s.Shape(Geom::Path("M160 150L120 40L178 170Z", 120, 40, 58, 130), p.Lighter(0.2), kThingPaint);
                s.Shape(Geom::Path("M160 160L240 60L214 190Z", 160, 60, 80, 130), p.Darker(0.1), kThingPaint);
                s.Shape(Geom::Path("M60 200L28 150L84 188Z", 28, 150, 56, 50), p.Lighter(0.1), kThingThin);
                s.Sparkle(262, 52, 16, Palette::Gold);
            }};
}

// The square is creased from corner to corner, and the next step keeps the half above that
// diagonal. Its own crease runs from the right angle at (60, 60) to (160, 160), the middle of the
// long edge.
std::vector<StepPainter> Heart() {
    const Rgb p = Palette::Pink;
    return {[p](Svg& s) {
                Sheet(s, "M60 60H260V260H60Z", p);
                Fold(s, 260, 60, 60, 260, p);
            },
            [p](Svg& s) {
                Sheet(s, "M60 60H260L60 260Z", p);
                Fold(s, 60, 60, 160, 160, p);
            },
            [p](Svg& s) {
                Sheet(s, "M100 100H220V160L160 220L100 160Z", p);
                Fold(s, 160, 100, 160, 220, p);
            },
            [p](Svg& s) {
                s.FloorShadow(160, 270, 100, 12);
                s.Heart(160, 160, 220, p, kThingPaint);
                // The line down the centre keeps the paper's crease visible in the finished heart
                // and must follow the heart to stay on top.
                s.Line(160, 96, 160, 250, p.Darker(0.25), 2.5, 0.7);
                s.Sparkle(258, 64, 16, Palette::Gold);
            }};
}

// The first two steps share one round of dough, with the filling laid on in the second. The last
// uses the "pelmen" drawing from DrawThing instead of its own shapes.
std::vector<StepPainter> DumplingSteps() {
    const Rgb dough = Palette::Latte.Lighter(0.45);
    const Rgb meat = Palette::Coffee.Lighter(0.15);
    return {[dough](Svg& s) {
                s.FloorShadow(164, 262, 120, 14);
                s.Shape(Geom::Circle(160, 170, 110), dough, kThingPaint);
                s.Flat(Geom::Circle(130, 140, 6), Palette::Cream);
            },
            [dough, meat](Svg& s) {
                s.FloorShadow(164, 262, 120, 14);
                s.Shape(Geom::Circle(160, 170, 110), dough, kThingPaint);
                s.Shape(Geom::Circle(160, 176, 42), meat, kThingThin);
                s.Flat(Geom::Circle(146, 162, 8), Palette::Leaf, 0.8);
            },
            [dough](Svg& s) {
                s.FloorShadow(164, 222, 120, 12);
                // The half circle has the same radius as the flat dough, 110, so it is 220 wide
                // and its top is at 200 - 110 = 90. It reads as that round folded over.
                s.Shape(Geom::Path("M50 200A110 110 0 0 1 270 200Z", 50, 90, 220, 110), dough, kThingPaint);
            },
            [](Svg& s) { DrawThing(s, "pelmen", 160, 160, 300); }};
}

// From whole melon to cut melon to toothed edge; the last step is the "carver" drawing from
// DrawThing.
std::vector<StepPainter> Melon() {
    const Rgb rind = Palette::Leaf.Darker(0.1);
    const Rgb flesh = Palette::Cherry.Lighter(0.2);
    return {[rind](Svg& s) {
                s.FloorShadow(164, 266, 124, 14);
                s.Shape(Geom::Ellipse(160, 170, 120, 90), rind, kThingPaint);
                // Each stripe bows with the melon and stops short of its outline.
                for (int x = 80; x <= 240; x += 40) {
                    // u is the stripe's distance from the centre as a share of the half-width 120.
                    // It must stay within -1 and 1, or the square root below has no real value.
                    const double u = (x - 160) / 120.0;
                    // This is the ellipse's half-height at x, less 8. At x = 80 it is about 67 - 8
                    // = 59, and in the middle 90 - 8 = 82.
                    const double half = 90 * std::sqrt(1 - u * u) - 8;
                    // The control point is pushed a quarter further out: 80 bends towards 60 and
                    // 240 towards 260, while the middle stripe stays straight.
                    const double bow = x + (x - 160) * 0.25;
                    s.Stroke(Geom::Path("M" + Num(x) + " " + Num(170 - half) + "Q" + Num(bow) + " 170 " + Num(x) + " " +
                                            Num(170 + half),
                                        0, 0, 0, 0),
                             rind.Darker(0.3), 5, 0.7);
                }
            },
            [rind, flesh](Svg& s) {
                s.FloorShadow(164, 266, 124, 14);
                s.Shape(Geom::Ellipse(160, 180, 120, 80), rind, kThingPaint);
                s.Shape(Geom::Ellipse(160, 130, 110, 26), flesh, kThingThin);
            },
            [rind, flesh](Svg& s) {
                s.FloorShadow(164, 266, 124, 14);
                s.Shape(Geom::Ellipse(160, 180, 120, 80), rind, kThingPaint);
                // The flesh has its tips at about y 100 and its notches at 140, and it is drawn
                // over the rind so that the teeth cover its top.
                s.Shape(Geom::Path("M50 140L90 100L130 140L160 96L190 140L230 100L270 140V170H50Z", 50, 96, 220, 74),
                        flesh, kThingThin);
            },
            [](Svg& s) { DrawThing(s, "carver", 160, 160, 300); }};
}

// File names count from 0 and descriptions from 1, so step0.png is "step 1". folder is joined
// directly to the name and must end in a slash. An empty list adds nothing.
void AddFigure(Catalog& catalog, const std::string& folder, const std::string& what,
               const std::vector<StepPainter>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Adding 1 to i avoids size() - 1, which would wrap round for an empty list.
        const bool last = i + 1 == steps.size();
        catalog.Add(folder + "step" + std::to_string(i) + ".png",
                    what + (last ? ": the finished figure" : ": step " + std::to_string(i + 1)), kFrame, kFrame,
                    steps[i]);
    }
}

} // namespace

void AddStepGames(Catalog& catalog) {
    const std::string o = "data/mini/origami/";
    catalog.Add(o + "point.png", "figure games: a point to click, a soft glowing dot", 36, 36, [](Svg& svg) {
        svg.Flat(Geom::Circle(18, 18, 16), Palette::Butter, 0.45);
        svg.Shape(Geom::Circle(18, 18, 9), Palette::Butter, kThingThin);
        svg.Flat(Geom::Circle(15, 15, 3), Palette::White);
    });
    // The same size and centre as point.png, so the two can be swapped in place without a shift.
    catalog.Add(o + "select.png", "figure games: the point under the pointer, a bright ring", 36, 36, [](Svg& svg) {
        svg.Flat(Geom::Circle(18, 18, 17), Palette::White, 0.5);
        svg.Stroke(Geom::Circle(18, 18, 13), Palette::Gold, 4);
        svg.Shape(Geom::Circle(18, 18, 7), Palette::Butter.Lighter(0.4), kThingThin);
    });
    catalog.Add(o + "wrong.png", "figure games: the wrong mark", 64, 64, [](Svg& svg) {
        svg.Shape(Geom::Circle(32, 32, 26), Palette::Cherry, kThingPaint);
        // The two strokes run from 20 to 44, evenly about the centre at 32, and stay inside the
        // disc.
        svg.Line(20, 20, 44, 44, Palette::White, 6);
        svg.Line(44, 20, 20, 44, Palette::White, 6);
    });
    // The step lists are temporaries that live until the end of each call, so the catalog must use
    // or copy a painter before AddFigure returns.
    AddFigure(catalog, o + "boat/", "origami boat", Boat());
    AddFigure(catalog, o + "bird/", "origami bird", Bird());
    AddFigure(catalog, o + "heart/", "origami heart", Heart());
    AddFigure(catalog, "data/mini/pelmen/", "dumplings", DumplingSteps());
    AddFigure(catalog, "data/mini/carver/", "carved melon", Melon());
}

} // namespace Artmaker
