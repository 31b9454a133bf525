/*
 * Draws animal figures, their held items, seated legs and portraits as SVG shapes from a Species
 * and a Pose. DrawFigure puts the origin on the floor, or at the hips when seated, and paints from
 * back to front: legs, far arm, torso, head, near arm, so that later parts cover earlier ones.
 * Project turns the view angle into a position and a depth, and the depth decides whether a part
 * is drawn or how dark it is. View 0 faces the viewer and 90 faces left; y grows downwards, so
 * points above the origin are negative. Groups must be closed in the order they nest.
 */
#include "Figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Artmaker {

namespace {

constexpr double kLegHeight = 16;
constexpr double kHeadRadius = 25;
const Paint kFur{2.5, 0.16, 0.16, 0.3};
const Paint kFlat{2.2, 0.0, 0.0, 0.0};

double Radians(double degrees) {
    return degrees * kPi / 180;
}

// The screen x offset and the depth (towards the viewer > 0) of a point at azimuth phi on a
// round part of radius r, for a figure turned by view.
struct Projected {
    double x;
    double depth;
};
// phi 0 is the middle of the face, and 90 and -90 are the two sides. At view 90 the face is at x =
// -r, the left edge. depth is the plain cosine, from -1 to 1, and is not scaled by r, so a limit
// on it means the same for parts of different radius.
Projected Project(double view, double phi, double r) {
    const double a = Radians(view + phi);
    return {-r * std::sin(a), std::cos(a)};
}

std::string Capsule(double x1, double y1, double x2, double y2) {
    return "M" + Num(x1) + " " + Num(y1) + "L" + Num(x2) + " " + Num(y2);
}

// Two strokes of one path: the darker one is 5 wider and leaves an outline of 2.5 on both sides.
// The order matters, as the second stroke has to cover the middle of the first.
void Limb(Svg& svg, double x1, double y1, double x2, double y2, double width, const Rgb& colour) {
    const Geom path = Geom::Path(Capsule(x1, y1, x2, y2), 0, 0, 0, 0);
    svg.Stroke(path, colour.Darker(0.45), width + 5);
    svg.Stroke(path, colour, width);
}

void Ellipse(Svg& svg, double cx, double cy, double rx, double ry, const Rgb& colour, const Paint& paint = kFur) {
    svg.Shape(Geom::Ellipse(cx, cy, rx, ry), colour, paint);
}

// The pear-shaped body from the hips (x, y) up to the shoulders.
Geom PearBody(double x, double y, double width) {
    // Half the body's width. The outline starts at the shoulders 50 above the hips, is widest 10
    // above them and ends 3 below, which gives the box height of 53.
    const double w = 23 * width;
    const std::string path = "M" + Num(x) + " " + Num(y - 50) + "C" + Num(x + w * 0.62) + " " + Num(y - 50) + " " +
                             Num(x + w) + " " + Num(y - 22) + " " + Num(x + w) + " " + Num(y - 10) + "C" + Num(x + w) +
                             " " + Num(y + 1) + " " + Num(x + w * 0.5) + " " + Num(y + 3) + " " + Num(x) + " " +
                             Num(y + 3) + "C" + Num(x - w * 0.5) + " " + Num(y + 3) + " " + Num(x - w) + " " +
                             Num(y + 1) + " " + Num(x - w) + " " + Num(y - 10) + "C" + Num(x - w) + " " + Num(y - 22) +
                             " " + Num(x - w * 0.62) + " " + Num(y - 50) + " " + Num(x) + " " + Num(y - 50) + "Z";
    return Geom::Path(path, x - w, y - 50, 2 * w, 53);
}

// A closed ring of arcs between points on an ellipse. The loop includes i == bumps to come back to
// the first point, and bumps must not be 0. With 6 or 7 bumps the points lie further apart than an
// arc's diameter of 0.84 radii, and SVG then enlarges the arc until it reaches.
Geom WoolCloud(double cx, double cy, double rx, double ry, int bumps) {
    std::string path;
    for (int i = 0; i <= bumps; ++i) {
        const double a = 2 * kPi * i / bumps;
        const double px = cx + rx * std::cos(a);
        const double py = cy + ry * std::sin(a);
        if (i == 0)
            path = "M" + Num(px) + " " + Num(py);
        else
            path += "A" + Num(rx * 0.42) + " " + Num(ry * 0.42) + " 0 0 1 " + Num(px) + " " + Num(py);
    }
    return Geom::Path(path + "Z", cx - rx * 1.15, cy - ry * 1.15, rx * 2.3, ry * 2.3);
}

// Draws the tail rightwards from its root at (x, y), as the figure faces left, and turns it by wag
// degrees around that root. A new case has to leave the switch with break, because the group
// opened here is closed after it.
void DrawTail(Svg& svg, const Species& s, double x, double y, double wag) {
    svg.Open("rotate(" + Num(wag) + " " + Num(x) + " " + Num(y) + ")");
    switch (s.tail) {
        case Tail::Paddle:
            svg.Shape(Geom::Rect(x - 2, y - 6, 30, 14, 7), s.dark, kFur);
            for (int i = 0; i < 3; ++i)
                svg.Line(x + 8 + i * 6, y - 3, x + 6 + i * 6, y + 5, s.dark.Darker(0.3), 1.5);
            break;
        case Tail::Ball:
            Ellipse(svg, x + 6, y - 2, 7, 7, s.dark);
            break;
        case Tail::Long: {
            const std::string d = "M" + Num(x) + " " + Num(y) + "C" + Num(x + 20) + " " + Num(y + 4) + " " +
                                  Num(x + 26) + " " + Num(y - 20) + " " + Num(x + 20) + " " + Num(y - 30);
            svg.Stroke(Geom::Path(d, 0, 0, 0, 0), s.fur.Darker(0.45), 11);
            svg.Stroke(Geom::Path(d, 0, 0, 0, 0), s.stripes ? s.dark : s.fur, 6.5);
            // Stripes: the fur colour dashed over the dark one.
            if (s.stripes)
                svg.Raw("<path d=\"" + d + "\" fill=\"none\" stroke=\"" + s.fur.Hex() +
                        "\" stroke-width=\"6.5\" stroke-dasharray=\"5 4\" stroke-linecap=\"butt\"/>");
            break;
        }
        case Tail::Bushy: {
            const std::string d = "M" + Num(x - 2) + " " + Num(y) + "C" + Num(x + 14) + " " + Num(y - 16) + " " +
                                  Num(x + 34) + " " + Num(y - 10) + " " + Num(x + 38) + " " + Num(y - 26) + "C" +
                                  Num(x + 40) + " " + Num(y - 4) + " " + Num(x + 22) + " " + Num(y + 8) + " " +
                                  Num(x - 2) + " " + Num(y + 6) + "Z";
            svg.Shape(Geom::Path(d, x - 2, y - 26, 42, 34), s.fur, kFur);
            Ellipse(svg, x + 35, y - 20, 6, 7, s.belly, kFlat);
            break;
        }
        case Tail::Short: {
            const std::string d = "M" + Num(x) + " " + Num(y) + "Q" + Num(x + 12) + " " + Num(y - 4) + " " +
                                  Num(x + 14) + " " + Num(y - 16);
            svg.Stroke(Geom::Path(d, 0, 0, 0, 0), s.fur.Darker(0.45), 10);
            svg.Stroke(Geom::Path(d, 0, 0, 0, 0), s.fur, 5.5);
            break;
        }
        case Tail::Stub:
            Ellipse(svg, x + 4, y, 5, 4, s.fur);
            break;
        case Tail::Curl: {
            const std::string d = "M" + Num(x - 4) + " " + Num(y + 4) + "C" + Num(x + 30) + " " + Num(y + 6) + " " +
                                  Num(x + 36) + " " + Num(y - 40) + " " + Num(x + 14) + " " + Num(y - 52) + "C" +
                                  Num(x + 2) + " " + Num(y - 58) + " " + Num(x - 4) + " " + Num(y - 44) + " " +
                                  Num(x + 8) + " " + Num(y - 40) + "C" + Num(x + 18) + " " + Num(y - 30) + " " +
                                  Num(x + 12) + " " + Num(y - 8) + " " + Num(x - 4) + " " + Num(y - 6) + "Z";
            svg.Shape(Geom::Path(d, x - 4, y - 56, 40, 62), s.fur, kFur);
            svg.Stroke(Geom::Path("M" + Num(x + 6) + " " + Num(y - 4) + "C" + Num(x + 22) + " " + Num(y - 14) + " " +
                                      Num(x + 24) + " " + Num(y - 36) + " " + Num(x + 12) + " " + Num(y - 46),
                                  0, 0, 0, 0),
                       s.belly, 3, 0.8);
            break;
        }
        case Tail::Puff:
            svg.Shape(WoolCloud(x + 5, y - 2, 8, 7, 6), s.fur, kFur);
            break;
        case Tail::None:
            break;
    }
    svg.Close();
}

// x and y are the ear's base, around which it leans. side carries both direction and strength: -1
// gives -18 degrees, a lean to the left, and 0.3 gives only 5.4. A negative depth marks the ear on
// the far side, whose fur gets slightly darker.
void Ear(Svg& svg, const Species& s, double x, double y, double side, double depth) {
    const double k = s.earSize;
    const Rgb fur = depth < 0 ? s.fur.Darker(0.08) : s.fur;
    const double lean = side * 18;
    svg.Open("rotate(" + Num(lean) + " " + Num(x) + " " + Num(y) + ")");
    switch (s.ears) {
        case Ears::Round:
            Ellipse(svg, x, y - 4, 8 * k, 8 * k, s.dark);
            break;
        case Ears::Mouse:
            Ellipse(svg, x, y - 8, 13 * k, 13 * k, fur);
            Ellipse(svg, x, y - 8, 8 * k, 8 * k, s.nose.Lighter(0.3), kFlat);
            break;
        case Ears::Pointed:
        case Ears::Tall: {
            const double h = (s.ears == Ears::Tall ? 30 : 22) * k;
            const double w = 11 * k;
            const std::string d = "M" + Num(x - w) + " " + Num(y + 4) + "Q" + Num(x - w * 0.4) + " " + Num(y - h) +
                                  " " + Num(x) + " " + Num(y - h) + "Q" + Num(x + w * 0.4) + " " + Num(y - h) + " " +
                                  Num(x + w) + " " + Num(y + 4) + "Z";
            svg.Shape(Geom::Path(d, x - w, y - h, 2 * w, h + 4), fur, kFur);
            const std::string inner = "M" + Num(x - w * 0.5) + " " + Num(y) + "Q" + Num(x) + " " + Num(y - h * 0.8) +
                                      " " + Num(x + w * 0.5) + " " + Num(y) + "Z";
            svg.Flat(Geom::Path(inner, 0, 0, 0, 0), s.ears == Ears::Tall ? s.dark : s.nose.Lighter(0.35));
            break;
        }
        case Ears::Long:
            Ellipse(svg, x, y - 24 * k, 8 * k, 24 * k, fur);
            Ellipse(svg, x, y - 22 * k, 4 * k, 17 * k, s.nose.Lighter(0.25), kFlat);
            break;
        case Ears::Side:
            Ellipse(svg, x + side * 8, y + 10, 11, 5, s.dark);
            break;
        // Head draws floppy ears itself, after the head, since they hang over it.
        case Ears::Floppy:
        case Ears::None:
            break;
    }
    svg.Close();
}

// squash narrows the eye as the head turns, and look moves the pupil sideways by up to 2.2. A
// closed eye is a single curve: from mood 3 on its control point lies 4 higher, which arches it
// like a smiling eye, while lower moods leave it almost flat.
void Eye(Svg& svg, double x, double y, double squash, double look, bool closed, int mood) {
    const Rgb ink = Palette::Ink;
    if (closed) {
        const double bend = mood >= 3 ? -4 : 1;
        svg.Stroke(Geom::Path("M" + Num(x - 5 * squash) + " " + Num(y) + "Q" + Num(x) + " " + Num(y + bend) + " " +
                                  Num(x + 5 * squash) + " " + Num(y),
                              0, 0, 0, 0),
                   ink, 2.4);
        return;
    }
    svg.Shape(Geom::Ellipse(x, y, 6.2 * squash, 7.5), Palette::White, Paint{1.8, 0, 0, 0});
    svg.Flat(Geom::Ellipse(x + look * 2.2, y + 0.8, 3.6 * squash, 4.4), ink);
    svg.Flat(Geom::Circle(x + look * 2.2 - 1.3, y - 1.2, 1.3), Palette::White);
}

void Mouth(Svg& svg, double x, double y, int mood, bool open, double squash) {
    const Rgb ink = Palette::Ink;
    const double w = 6 * squash;
    // Mood 4 opens the mouth even when open is false, so the curve below only serves moods 0 to 3.
    if (mood >= 4 || open) {
        const std::string d = "M" + Num(x - w - 1) + " " + Num(y - 1) + "Q" + Num(x) + " " + Num(y + 2) + " " +
                              Num(x + w + 1) + " " + Num(y - 1) + "Q" + Num(x + w * 0.6) + " " + Num(y + 11) + " " +
                              Num(x) + " " + Num(y + 11) + "Q" + Num(x - w * 0.6) + " " + Num(y + 11) + " " +
                              Num(x - w - 1) + " " + Num(y - 1) + "Z";
        svg.Shape(Geom::Path(d, x - w, y - 1, 2 * w, 12), Palette::Cherry.Darker(0.35), Paint{2, 0, 0, 0});
        svg.Flat(Geom::Ellipse(x, y + 8, w * 0.5, 2.4), Palette::Pink);
        return;
    }
    // Offset of the control point; the curve's middle moves by half of it. Mood 3 gives 5, a smile
    // that dips 2.5, and mood 0 gives -5, a frown of the same size.
    const double bend = mood == 3 ? 5 : mood == 2 ? 2.5 : mood == 1 ? -2.5 : -5;
    svg.Stroke(Geom::Path("M" + Num(x - w) + " " + Num(y) + "Q" + Num(x) + " " + Num(y + bend) + " " + Num(x + w) +
                              " " + Num(y),
                          0, 0, 0, 0),
               ink, 2.4);
}

// Brows over the eyes at x1 and x2 (x2 < x1 when only one eye shows: its inner end faces left).
void Brows(Svg& svg, double x1, double x2, double y, int mood, double squash, int count) {
    if (mood == 2 || mood == 3)
        return;
    const Rgb ink = Palette::Ink;
    for (int i = 0; i < count; ++i) {
        const double x = i == 0 ? x1 : x2;
        const double inner = count == 1 ? -1 : (i == 0 ? 1 : -1); // +1: the brow's inner end is to the right
        const double w = 5 * squash;
        // A smaller y is higher. Mood 0 lowers the inner end by 3 and raises the outer end by 2,
        // mood 1 raises only the inner end, and mood 4 lifts the whole brow by 2.
        double innerY = y;
        double outerY = y;
        if (mood == 0)
            innerY += 3, outerY -= 2; // angry
        if (mood == 1)
            innerY -= 3; // worried
        if (mood == 4)
            innerY -= 2, outerY -= 2;
        svg.Line(x - inner * w, outerY, x + inner * w, innerY, ink, 2.4);
    }
}

// Handles the accessories worn at the neck; the others fall to default here and are left to
// HeadAccessory, which Head calls. c is 1 from the front and -1 from behind. Parts on the chest
// shift with the sine of view towards the side the figure faces and are dropped when c gets too
// small.
void NeckAccessory(Svg& svg, const Species& s, double x, double y, double view) {
    const double c = std::cos(Radians(view));
    const Rgb colour = s.accessoryColour;
    switch (s.accessory) {
        case Accessory::Scarf:
            svg.Shape(Geom::Rect(x - 19 * s.bodyWidth, y - 4, 38 * s.bodyWidth, 10, 5), colour, kFur);
            if (c > -0.2)
                svg.Shape(Geom::Rect(x + 6 - 10 * std::sin(Radians(view)), y + 2, 8, 18, 3), colour, kFur);
            break;
        case Accessory::BowTie:
            if (c > 0.1) {
                const double bx = x - 12 * std::sin(Radians(view));
                // Narrows with the turn but not below half, or the bow would shrink to a thin line
                // near the side view.
                const double w = 8 * std::max(0.5, c);
                svg.Shape(Geom::Path("M" + Num(bx) + " " + Num(y + 1) + "L" + Num(bx - w) + " " + Num(y - 5) + "V" +
                                         Num(y + 7) + "Z",
                                     bx - w, y - 5, w, 12),
                          colour, kFlat);
                svg.Shape(Geom::Path("M" + Num(bx) + " " + Num(y + 1) + "L" + Num(bx + w) + " " + Num(y - 5) + "V" +
                                         Num(y + 7) + "Z",
                                     bx, y - 5, w, 12),
                          colour, kFlat);
                svg.Shape(Geom::Circle(bx, y + 1, 2.6), colour.Darker(0.1), kFlat);
            }
            break;
        case Accessory::Bandana:
            if (c > -0.2) {
                const double bx = x - 10 * std::sin(Radians(view));
                svg.Shape(Geom::Path("M" + Num(bx - 14 * std::max(0.4, c)) + " " + Num(y - 3) + "H" +
                                         Num(bx + 14 * std::max(0.4, c)) + "L" + Num(bx) + " " + Num(y + 14) + "Z",
                                     bx - 14, y - 3, 28, 17),
                          colour, kFur);
            }
            break;
        case Accessory::Collar:
            svg.Shape(Geom::Rect(x - 17 * s.bodyWidth, y - 3, 34 * s.bodyWidth, 7, 3.5), colour, kFlat);
            if (c > 0.1)
                svg.Shape(Geom::Circle(x - 10 * std::sin(Radians(view)), y + 7, 4), Palette::Gold, kFlat);
            break;
        default:
            break;
    }
}

void HeadAccessory(Svg& svg, const Species& s, double hx, double hy, double view) {
    const double sn = std::sin(Radians(view));
    const Rgb colour = s.accessoryColour;
    switch (s.accessory) {
        case Accessory::EarBow:
        case Accessory::HairBow: {
            const double bx = s.accessory == Accessory::EarBow ? hx - 14 + 8 * sn : hx + 4 * sn;
            const double by = s.accessory == Accessory::EarBow ? hy - 20 : hy - 27;
            svg.Shape(Geom::Path("M" + Num(bx) + " " + Num(by) + "L" + Num(bx - 10) + " " + Num(by - 7) + "V" +
                                     Num(by + 7) + "Z",
                                 bx - 10, by - 7, 10, 14),
                      colour, kFlat);
            svg.Shape(Geom::Path("M" + Num(bx) + " " + Num(by) + "L" + Num(bx + 10) + " " + Num(by - 7) + "V" +
                                     Num(by + 7) + "Z",
                                 bx, by - 7, 10, 14),
                      colour, kFlat);
            svg.Shape(Geom::Circle(bx, by, 3), colour.Darker(0.1), kFlat);
            break;
        }
        case Accessory::Cap: {
            svg.Shape(Geom::Path("M" + Num(hx - 24) + " " + Num(hy - 8) + "A24 22 0 0 1 " + Num(hx + 24) + " " +
                                     Num(hy - 8) + "Z",
                                 hx - 24, hy - 30, 48, 22),
                      colour, kFur);
            // From about 17 degrees of turn on, the brim moves to the side the figure faces and
            // gets smaller: at view 55, sn is 0.82 and the brim shifts 21 to the left. Nearer the
            // front or the back it stays centred and wide.
            const double brim = std::fabs(sn) > 0.3 ? -sn : 0;
            svg.Shape(Geom::Ellipse(hx + brim * 26, hy - 8, brim != 0 ? 16 : 20, 4.5), colour.Darker(0.15), kFlat);
            svg.Shape(Geom::Circle(hx, hy - 31, 3), colour.Darker(0.2), kFlat);
            break;
        }
        case Accessory::Flower: {
            const double fx = hx + 12 - 6 * sn;
            const double fy = hy - 20;
            for (int i = 0; i < 5; ++i) {
                const double a = 2 * kPi * i / 5;
                svg.Shape(Geom::Circle(fx + 5 * std::cos(a), fy + 5 * std::sin(a), 4), colour, kFlat);
            }
            svg.Shape(Geom::Circle(fx, fy, 3.2), Palette::Butter, kFlat);
            break;
        }
        case Accessory::Beret:
            svg.Shape(Geom::Ellipse(hx + 4 * sn - 2, hy - 22, 22, 8), colour, kFur);
            svg.Shape(Geom::Circle(hx + 4 * sn - 2, hy - 31, 2.5), colour.Darker(0.2), kFlat);
            break;
        case Accessory::ChefHat:
            svg.Shape(Geom::Rect(hx - 17, hy - 36, 34, 18, 4), Palette::White, kFur);
            svg.Shape(WoolCloud(hx, hy - 46, 20, 13, 7), Palette::White, kFur);
            break;
        default:
            break;
    }
}

// Paints the face from the bottom layer up: markings, muzzle, eyes, brows, nose, mouth. Most parts
// have their own angle on the head, and the projected depth tells whether they can be seen. Head
// calls this a little past the side view too, where an eye may still show although muzzle, nose
// and mouth are hidden.
void Face(Svg& svg, const Species& s, const Pose& p, double hx, double hy) {
    const double view = p.view;
    const Projected muzzle = Project(view, 0, kHeadRadius * 0.62);
    const double sq = std::max(0.45, std::cos(Radians(view)));
    const double look = -std::sin(Radians(view));
    if (s.darkFace) {
        const Projected face = Project(view, 0, kHeadRadius * 0.25);
        svg.Shape(Geom::Ellipse(hx + face.x, hy + 4, 17 * std::max(0.7, sq), 20), s.dark, kFur);
    }
    if (s.eyePatches) {
        // The patches use the same angles and depth limit as the eyes, so a patch appears together
        // with its eye. They must come first, or they would cover the eyes.
        for (const double phi : {32.0, -32.0}) {
            const Projected e = Project(view, phi, kHeadRadius * 0.72);
            if (e.depth > 0.15)
                svg.Flat(Geom::Ellipse(hx + e.x, hy + 1, 8 * std::max(0.5, e.depth), 10), s.dark);
        }
    }
    if (s.stripes && muzzle.depth > -0.2) {
        for (int i = -1; i <= 1; ++i)
            svg.Line(hx + muzzle.x * 0.5 + i * 6, hy - 23, hx + muzzle.x * 0.5 + i * 5, hy - 15, s.dark, 3);
    }
    if (s.spot) {
        const Projected e = Project(view, 32, kHeadRadius * 0.7);
        if (e.depth > 0.1)
            svg.Flat(Geom::Ellipse(hx + e.x, hy - 4, 10 * std::max(0.5, e.depth), 11), s.dark, 0.9);
    }
    // Muzzle: a lighter snout that sticks out of the head's outline when seen from the side.
    if (muzzle.depth > -0.15 && !s.darkFace) {
        // In profile the centre is 15.5 * 1.15 = 17.8 from the middle and half the width is 12.1,
        // so the snout reaches 29.9, beyond the head radius of 25.
        const double mx = hx + muzzle.x * 1.15;
        svg.Shape(Geom::Ellipse(mx, hy + 9, 11 + 2 * (1 - sq), 8), s.belly, Paint{2, 0.08, 0.1, 0});
    }
    // Eyes.
    double browLeft = 0;
    double browRight = 0;
    int eyes = 0;
    for (const double phi : {32.0, -32.0}) {
        const Projected e = Project(view, phi, kHeadRadius * 0.72);
        // At view 55 the eye at 32 has depth cos 87 = 0.05 and is left out, while the one at -32
        // has cos 23 = 0.92 and is drawn.
        if (e.depth <= 0.15)
            continue;
        Eye(svg, hx + e.x, hy - 2, std::max(0.55, e.depth), look, p.eyesClosed, p.mood);
        (eyes++ == 0 ? browLeft : browRight) = hx + e.x;
    }
    // browLeft holds the first eye found. With a single eye browRight is still 0, which does no
    // harm, as Brows does not read x2 when count is 1.
    if (eyes > 0)
        Brows(svg, std::min(browLeft, eyes == 2 ? browRight : browLeft), std::max(browLeft, browRight), hy - 12, p.mood,
              sq, eyes);
    if (muzzle.depth <= -0.15)
        return;
    const double nx = hx + muzzle.x * 1.3;
    svg.Shape(Geom::Ellipse(nx, hy + 5, 4.5, 3.4), s.nose, Paint{1.5, 0, 0, 0.5});
    const double mouthX = hx + muzzle.x * 1.15;
    if (s.teeth) {
        svg.Shape(Geom::Rect(mouthX - 4, hy + 12, 8, 7, 1.5), Palette::White, Paint{1.5, 0, 0, 0});
        svg.Line(mouthX, hy + 12, mouthX, hy + 19, Palette::Grey, 1);
    }
    Mouth(svg, mouthX, hy + (s.teeth ? 10 : 12), p.mood, p.mouthOpen, sq);
    if (s.whiskers) {
        for (int i = -1; i <= 1; i += 2)
            for (int j = 0; j < 2; ++j)
                svg.Line(nx + i * 6, hy + 8 + j * 3, nx + i * 17, hy + 5 + j * 6, Palette::Ink, 1.2, 0.7);
    }
    if (p.blush || p.mood == 4) {
        for (const double phi : {50.0, -50.0}) {
            const Projected e = Project(view, phi, kHeadRadius * 0.78);
            if (e.depth > 0.2)
                svg.Flat(Geom::Ellipse(hx + e.x, hy + 9, 5, 3), Palette::Cherry, 0.35);
        }
    }
    if (p.mood == 0)
        svg.Flat(Geom::Ellipse(hx + muzzle.x * 0.5, hy - 22, 12, 5), Palette::Cherry, 0.3);
}

void Head(Svg& svg, const Species& s, const Pose& p, double hx, double hy) {
    const double view = p.view;
    // Everything on the head shares this group and tilts around a point 20 below its centre, near
    // the neck, so head and body stay joined.
    svg.Open("rotate(" + Num(p.headTilt) + " " + Num(hx) + " " + Num(hy + 20) + ")");
    const bool floppy = s.ears == Ears::Floppy;
    if (s.spikes) {
        const double back = 9 * std::sin(Radians(view));
        std::string d;
        const int points = 11;
        // Outer and inner points alternate at radius 35.5 and 25. There are 22 steps for 11
        // spikes, and the last one falls on the first point again.
        for (int i = 0; i <= points * 2; ++i) {
            const double a = kPi * 0.15 + 2 * kPi * i / (points * 2);
            const double r = (i % 2 == 0) ? kHeadRadius * 1.42 : kHeadRadius * 1.0;
            d += (i == 0 ? "M" : "L") + Num(hx + back + r * std::cos(a)) + " " + Num(hy - 2 + r * std::sin(a));
        }
        svg.Shape(Geom::Path(d + "Z", hx + back - 35, hy - 37, 70, 70), s.dark, kFur);
    }
    // Ears behind the head.
    if (!floppy) {
        for (const double side : {1.0, -1.0}) {
            const Projected e = Project(view, side * 90, kHeadRadius * 0.62);
            // The sign is turned round because, from the front, side 1 projects to the left half,
            // where the ear has to lean left. Close to profile the lean drops to 0.3 of its size.
            Ear(svg, s, hx + e.x, hy - kHeadRadius * 0.72, -side * (std::fabs(std::cos(Radians(view))) > 0.5 ? 1 : 0.3),
                e.depth);
        }
    }
    if (s.wool) {
        svg.Shape(WoolCloud(hx, hy - 2, kHeadRadius * 1.02, kHeadRadius * 0.98, 9), s.fur, kFur);
    } else {
        Ellipse(svg, hx, hy, kHeadRadius, kHeadRadius * 0.95, s.fur);
    }
    if (floppy) {
        for (const double side : {1.0, -1.0}) {
            const Projected e = Project(view, side * 90, kHeadRadius * 0.92);
            // The ear behind the head is skipped, as it would be painted over the fur: at view 55
            // the depths are -0.82 and 0.82, so one ear is left. From the front both depths are 0
            // and both ears are drawn.
            if (e.depth < -0.6)
                continue;
            svg.Open("rotate(" + Num(side * -12) + " " + Num(hx + e.x) + " " + Num(hy - 14) + ")");
            Ellipse(svg, hx + e.x, hy - 2, 8 * s.earSize, 17 * s.earSize, s.dark);
            svg.Close();
        }
    }
    if (std::cos(Radians(view)) > -0.45)
        Face(svg, s, p, hx, hy);
    if (s.wool)
        svg.Shape(WoolCloud(hx + 2 * std::sin(Radians(view)), hy - 20, 14, 8, 6), s.fur, kFur);
    HeadAccessory(svg, s, hx, hy, view);
    svg.Close();
}

// Shoulder position, and the arm's angle from hanging straight down: positive angles swing the
// hand to the left, 90 is level and 180 points up. Only the sign of depth matters; below 0 the arm
// is on the far side and drawn darker.
struct Arm {
    double x;
    double y;
    double angle;
    double depth;
};

// A tray seen from the side rides on a bent arm at the belly: at shoulder height the dish on it
// would hide the face.
void DrawTrayArmSideways(Svg& svg, const Species& s, const Arm& arm) {
    // The pose's arm angle is not used here: the elbow is fixed 17 below the shoulder, and the
    // forearm runs 20 to the left, almost level.
    const double elbowX = arm.x + 1;
    const double elbowY = arm.y + 17;
    const double handX = arm.x - 19;
    const double handY = arm.y + 19;
    const Rgb limb = s.darkLimbs ? s.dark : s.fur;
    const Geom path = Geom::Path("M" + Num(arm.x) + " " + Num(arm.y) + "L" + Num(elbowX) + " " + Num(elbowY) + "L" +
                                     Num(handX) + " " + Num(handY),
                                 0, 0, 0, 0);
    svg.Stroke(path, limb.Darker(0.45), 8.5 + 5);
    svg.Stroke(path, limb, 8.5);
    DrawItem(svg, Item::Tray, handX, handY - 4, 1.0, 0);
    const Rgb hand = s.darkLimbs || s.shell ? limb : s.belly.Mix(s.fur, 0.5);
    // The hand comes after the tray so that it appears to hold the rim.
    svg.Shape(Geom::Circle(handX + 4, handY - 2, 5.2), hand, Paint{2, 0, 0, 0});
}

// Draws a straight arm with the hand at its end. In the phone clip armNear is 160 and DrawFigure
// adds 8; at 168 degrees the hand is 4.2 left of the shoulder and 19.6 above it, beside the head.
void DrawArm(Svg& svg, const Species& s, const Arm& arm, Item item, double itemTurn) {
    const double length = 20;
    const double a = Radians(arm.angle);
    const double ex = arm.x - length * std::sin(a);
    const double ey = arm.y + length * std::cos(a);
    const Rgb limb = s.darkLimbs ? s.dark : s.fur;
    const Rgb colour = arm.depth < 0 ? limb.Darker(0.08) : limb;
    // Held things go behind the arm and hand, so the hand closes over their grip. The tray is left
    // for the end, because it rests on top of the hand.
    if (item != Item::None && item != Item::Tray)
        DrawItem(svg, item, ex, ey, 1.0, itemTurn);
    Limb(svg, arm.x, arm.y, ex, ey, 8.5, colour);
    const Rgb hand = s.darkLimbs || s.shell ? limb : s.belly.Mix(s.fur, 0.5);
    svg.Shape(Geom::Circle(ex, ey, 5.2), hand, Paint{2, 0, 0, 0});
    if (item == Item::Tray)
        DrawItem(svg, item, ex, ey - 4, 1.0, itemTurn);
}

void Shell(Svg& svg, const Species& s, double cx, double cy, double view) {
    const double back = 10 * std::sin(Radians(view));
    const Rgb shell = s.dark;
    svg.Shape(Geom::Ellipse(cx + back, cy, 27, 28), shell, kFur);
    for (int i = -1; i <= 1; ++i)
        svg.Shape(Geom::Ellipse(cx + back + i * 11, cy - 4 + std::abs(i) * 6, 6, 7), shell.Lighter(0.2),
                  Paint{1.8, 0, 0, 0});
}

void Apron(Svg& svg, double x, double y, double view) {
    const double c = std::cos(Radians(view));
    if (c < -0.2)
        return;
    const double sn = std::sin(Radians(view));
    const double w = 17 * std::max(0.45, c);
    const double ax = x - 8 * sn;
    svg.Shape(Geom::Path("M" + Num(ax - w * 0.6) + " " + Num(y - 40) + "H" + Num(ax + w * 0.6) + "V" + Num(y - 28) +
                             "H" + Num(ax + w) + "V" + Num(y - 2) + "Q" + Num(ax) + " " + Num(y + 4) + " " +
                             Num(ax - w) + " " + Num(y - 2) + "V" + Num(y - 28) + "H" + Num(ax - w * 0.6) + "Z",
                         ax - w, y - 40, 2 * w, 44),
              Palette::White, kFur);
    svg.Shape(Geom::Rect(ax - w * 0.45, y - 20, w * 0.9, 8, 2), Palette::Cream.Darker(0.05), kFlat);
}

// Must run before DrawFigure opens the lean group, so that the feet and the shadow stay on the
// floor while the upper body leans around the hips. bob reaches this method only through hipY, so
// it stretches the legs instead of lifting the feet.
void Legs(Svg& svg, const Species& s, const Pose& p, double hipY) {
    const double sn = std::sin(Radians(p.view));
    const double cs = std::cos(Radians(p.view));
    svg.FloorShadow(3, 1, 24 * s.bodyWidth, 5);
    for (const double side : {1.0, -1.0}) {
        const double phase = p.stepPhase + (side > 0 ? 0 : kPi);
        const Projected hip = Project(p.view, side * 90, 9 * s.bodyWidth);
        const double dx = -p.stride * 8 * std::sin(phase) * sn;
        // Lifts the foot during the half cycle in which the cosine is negative. With stride 1 and
        // phase kPi the lift is 4 from the front and 1.6 from the side.
        const double lift = p.stride * 4 * std::max(0.0, -std::cos(phase)) * (0.4 + 0.6 * std::fabs(cs));
        const Rgb limb = s.darkLimbs ? s.dark : s.fur;
        const Rgb colour = hip.depth < 0 ? limb.Darker(0.1) : limb;
        Limb(svg, hip.x, hipY - 4, hip.x + dx, -4 - lift, 9, colour);
        svg.Shape(Geom::Ellipse(hip.x + dx - 3 * sn, -3 - lift, 7, 4.5), colour.Darker(0.05), Paint{2, 0, 0, 0.2});
    }
}

void Torso(Svg& svg, const Species& s, const Pose& p, double hipY) {
    const double sn = std::sin(Radians(p.view));
    const double cs = std::cos(Radians(p.view));
    if (s.wool)
        svg.Shape(WoolCloud(0, hipY - 22, 25 * s.bodyWidth, 25, 10), s.fur, kFur);
    else
        svg.Shape(PearBody(0, hipY, s.bodyWidth), s.fur, kFur);
    // The belly patch is on the front, so it slides by 10 * sn, narrows with the cosine and is
    // gone in profile.
    if (cs > 0.05 && !s.wool)
        svg.Flat(Geom::Ellipse(-10 * sn, hipY - 17, 13 * std::max(0.35, cs) * s.bodyWidth, 15), s.belly, 0.95);
    if (s.stripes) {
        for (int i = 0; i < 3; ++i)
            svg.Line(-14 + 6 * sn, hipY - 34 + i * 9, -6 + 6 * sn, hipY - 32 + i * 9, s.dark, 2.5, 0.8);
    }
}

} // namespace

// (x, y) is where the hand grips, and the shapes below use local coordinates with the grip at (0,
// 0). The transforms act from right to left, so size and turn do not move the grip. A positive
// turn is clockwise, since y points down.
void DrawItem(Svg& svg, Item item, double x, double y, double size, double turn) {
    svg.Open("translate(" + Num(x) + " " + Num(y) + ") rotate(" + Num(turn) + ") scale(" + Num(size) + ")");
    switch (item) {
        case Item::Menu:
            svg.Shape(Geom::Rect(-20, -16, 20, 26, 2), Palette::Cherry, kFlat);
            svg.Shape(Geom::Rect(0, -16, 20, 26, 2), Palette::Cherry, kFlat);
            svg.Flat(Geom::Rect(-17, -13, 15, 20, 1), Palette::Cream);
            svg.Flat(Geom::Rect(2, -13, 15, 20, 1), Palette::Cream);
            for (int i = 0; i < 4; ++i) {
                svg.Line(-15, -9 + i * 4.5, -5, -9 + i * 4.5, Palette::Coffee, 1.2, 0.7);
                svg.Line(4, -9 + i * 4.5, 14, -9 + i * 4.5, Palette::Coffee, 1.2, 0.7);
            }
            break;
        case Item::Cup:
            // The handle goes first, so the cup's body covers the inner side of the ring.
            svg.Stroke(Geom::Ellipse(-9, -4, 5, 5), Palette::Cherry.Darker(0.45), 5);
            svg.Stroke(Geom::Ellipse(-9, -4, 5, 5), Palette::Cherry, 2.5);
            svg.Shape(Geom::Path("M-6 -12H10L8 4Q2 7 -4 4Z", -6, -12, 16, 19), Palette::Cherry, kFlat);
            svg.Flat(Geom::Ellipse(2, -12, 8, 2.4), Palette::Coffee);
            break;
        case Item::Fork:
            svg.Line(0, 6, -4, -16, Palette::Grey, 3);
            for (int i = -1; i <= 1; ++i)
                svg.Line(-4 + i * 2.5, -16, -5 + i * 3, -24, Palette::Grey, 1.6);
            svg.Shape(Geom::Path("M-14 -26L2 -22L-12 -14Z", -14, -26, 16, 12), Palette::Butter, kFlat);
            break;
        case Item::Phone:
            svg.Shape(Geom::Rect(-7, -20, 14, 24, 3), Palette::Ink.Lighter(0.15), kFlat);
            svg.Flat(Geom::Rect(-5, -17, 10, 16, 1.5), Palette::Sky.Lighter(0.2));
            break;
        case Item::Notebook:
            svg.Shape(Geom::Path("M-26 2H8L4 -4H-22Z", -26, -4, 34, 6), Palette::Grey, kFlat);
            svg.Shape(Geom::Path("M-22 -4L-26 -26H0L4 -4Z", -26, -26, 30, 22), Palette::Grey.Darker(0.15), kFlat);
            svg.Flat(Geom::Path("M-20 -7L-23 -23H-2L1 -7Z", 0, 0, 0, 0), Palette::Sky);
            break;
        case Item::Book:
            svg.Shape(Geom::Path("M0 -14Q-10 -18 -20 -14V6Q-10 2 0 6Z", -20, -18, 20, 24), Palette::Cream, kFlat);
            svg.Shape(Geom::Path("M0 -14Q10 -18 20 -14V6Q10 2 0 6Z", 0, -18, 20, 24), Palette::Cream, kFlat);
            svg.Stroke(Geom::Path("M-20 6Q-10 2 0 6Q10 2 20 6V9Q10 5 0 9Q-10 5 -20 9Z", 0, 0, 0, 0), Palette::Mint,
                       2.5);
            for (int i = 0; i < 3; ++i) {
                svg.Line(-16, -10 + i * 5, -4, -11 + i * 5, Palette::Coffee, 1, 0.6);
                svg.Line(4, -11 + i * 5, 16, -10 + i * 5, Palette::Coffee, 1, 0.6);
            }
            break;
        case Item::IceCream:
            svg.Shape(Geom::Path("M-7 -6H7L0 14Z", -7, -6, 14, 20), Palette::Latte.Darker(0.1), kFlat);
            svg.Shape(Geom::Circle(0, -11, 8), Palette::Pink, kFlat);
            svg.Shape(Geom::Circle(-1, -19, 3), Palette::Cherry, kFlat);
            break;
        case Item::Tray:
            svg.Shape(Geom::Ellipse(0, 0, 22, 6), Palette::Grey.Lighter(0.3), Paint{2.2, 0.12, 0.2, 0.5});
            break;
        case Item::Pan:
            svg.Line(0, 0, 18, -2, Palette::Ink.Lighter(0.3), 4);
            svg.Shape(Geom::Ellipse(-14, -2, 16, 6), Palette::Ink.Lighter(0.25), kFlat);
            svg.Shape(Geom::Ellipse(-14, -4, 7, 3), Palette::Butter, kFlat);
            break;
        case Item::Knife:
            svg.Shape(Geom::Rect(-3, -4, 6, 10, 2), Palette::Coffee, kFlat);
            svg.Shape(Geom::Path("M-3 -4L-2 -24Q3 -20 3 -4Z", -3, -24, 6, 20), Palette::Grey.Lighter(0.4), kFlat);
            break;
        case Item::Microphone:
            svg.Shape(Geom::Rect(-2.5, -8, 5, 16, 2), Palette::Ink.Lighter(0.2), kFlat);
            svg.Shape(Geom::Circle(0, -12, 6), Palette::Grey, kFlat);
            break;
        case Item::None:
            break;
    }
    svg.Close();
}

// (x, y) is the point on the floor between the feet, or the hips when seated. The pose's layer can
// limit the drawing to the body or to the near arm, so a caller can put something between the two;
// both calls then need the same pose, position and scale to fit together.
void DrawFigure(Svg& svg, const Species& s, const Pose& p, double x, double y, double scale) {
    svg.Open("translate(" + Num(x) + " " + Num(y) + ") scale(" + Num(scale) + ")");
    const double view = p.view;
    const double sn = std::sin(Radians(view));
    const double cs = std::cos(Radians(view));
    const double hipY = p.seated ? 0 : -kLegHeight - p.bob;
    const bool body = p.layer != Pose::Layer::NearArm;
    if (!p.seated && body)
        Legs(svg, s, p, hipY);
    svg.Open("rotate(" + Num(p.lean) + " 0 " + Num(hipY) + ")");
    // The shoulders are opposite points on the body, 17 from the middle at width 1. At view 55,
    // far is at x = -9.8 with depth -0.82 and near at x = 9.8 with depth 0.82.
    Arm far{Project(view, 90, 17 * s.bodyWidth).x, hipY - 40, 0, Project(view, 90, 1).depth};
    Arm near{Project(view, -90, 17 * s.bodyWidth).x, hipY - 40, 0, Project(view, -90, 1).depth};
    // Seen from the side both arms swing forward (to the left); from the front they open outward.
    const bool sideways = std::fabs(sn) > 0.35;
    // From the front with both arms at 25, far gets 35 and near gets -35, so the hands spread to
    // the left and right. The limit of 0.35 is reached at about 20.5 degrees of turn.
    far.angle = sideways ? p.armFar + 8 : p.armFar + 10;
    near.angle = sideways ? p.armNear + 8 : -(p.armNear + 10);
    // From straight behind, the shoulder at 90 degrees lands on the right while its angle still
    // swings to the left. Changing the x values over keeps the arms opening outward instead of
    // crossing the back.
    if (cs < -0.3)
        std::swap(far.x, near.x);
    if (body) {
        const double tailX = 0.8 * 20 * sn;
        // The tail grows from the back: seen from the front or side it goes under the other parts
        // of the body, and from behind it is painted after the torso.
        const bool tailBehind = cs > -0.3;
        const double wag = p.stride * 6 * std::sin(p.stepPhase * 2);
        if (tailBehind)
            DrawTail(svg, s, tailX, hipY - 8, wag);
        // Painted before the torso when the front shows, so that only the rim sticks out. For side
        // and back views the same shell comes after the torso and covers it.
        if (s.shell && cs > 0.3)
            Shell(svg, s, 0, hipY - 24, view);
        DrawArm(svg, s, far, Item::None, 0);
        Torso(svg, s, p, hipY);
        if (s.shell && cs <= 0.3)
            Shell(svg, s, 0, hipY - 24, view);
        if (s.apron)
            Apron(svg, 0, hipY, view);
        if (!tailBehind)
            DrawTail(svg, s, -tailX * 0.2, hipY - 8, wag);
        NeckAccessory(svg, s, 0, hipY - 46, view);
        // The head's centre is 66 above the hips and its lower edge at about 42, while a body
        // without wool reaches up to 50. headLift uses up this overlap of nearly 8, so larger
        // values would open a gap at the neck.
        Head(svg, s, p, -3 * sn, hipY - 66 - p.headLift);
    }
    if (p.layer != Pose::Layer::Body) {
        if (p.item == Item::Tray && sideways)
            DrawTrayArmSideways(svg, s, near);
        else
            DrawArm(svg, s, near, p.item, p.itemTurn);
    }
    svg.Close();
    svg.Close();
}

// Draws thigh and lower leg for two legs that reach left from the hips at (x, y). The far leg, i =
// 0, comes first and is darker, and off sets the two slightly apart. They swing against each
// other: for swing 12 the far foot is 2.5 left of its knee and the near foot 2.5 right.
void DrawSeatedLegs(Svg& svg, const Species& s, double x, double y, double swing, double scale) {
    svg.Open("translate(" + Num(x) + " " + Num(y) + ") scale(" + Num(scale) + ")");
    for (int i = 0; i < 2; ++i) {
        const double off = i == 0 ? 6 : -2;
        const Rgb limb = s.darkLimbs ? s.dark : s.fur;
        const Rgb colour = i == 0 ? limb.Darker(0.1) : limb;
        const double knee = -18 + off * 0.3;
        const double a = Radians(swing * (i == 0 ? 1 : -1));
        const double fx = knee - 12 * std::sin(a);
        const double fy = 6 + 16 * std::cos(a);
        Limb(svg, off * 0.5, off * 0.4, knee, 6 + off * 0.4, 10, colour);
        Limb(svg, knee, 6 + off * 0.4, fx, fy + off * 0.4, 9, colour);
        svg.Shape(Geom::Ellipse(fx - 4, fy + off * 0.4 + 2, 7.5, 4.5), colour.Darker(0.05), Paint{2, 0, 0, 0.2});
    }
    svg.Close();
}

// Uses the seated figure, which has no legs, and places the hips below the box so that its lower
// edge cuts the body. For height 200 the scale is 2, the hips are at 236 and the untilted head's
// centre at 236 - 132 = 104, about the middle. The caller has to clip what leaves the box.
void DrawPortrait(Svg& svg, const Species& species, int mood, double width, double height) {
    Pose pose;
    pose.view = 22;
    pose.mood = mood;
    pose.seated = true;
    pose.mouthOpen = mood == 4;
    pose.eyesClosed = false;
    // Only moods 0 and 4 change the pose; moods 1 to 3 differ in the face alone.
    pose.headTilt = mood == 4 ? -6 : mood == 0 ? 4 : 0;
    pose.armNear = mood == 4 ? 95 : mood == 0 ? 30 : 0;
    pose.armFar = mood == 4 ? 95 : 0;
    // Head and chest fill the box: the ears' tips may leave it.
    const double scale = height / 100;
    DrawFigure(svg, species, pose, width / 2, height + 18 * scale, scale);
}

} // namespace Artmaker
