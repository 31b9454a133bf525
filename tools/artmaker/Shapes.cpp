/*
 * Draws the small reusable pieces of the art, such as panels, buttons, icons, cups and coins, by
 * adding vector shapes to the Svg passed in. No function keeps state: each works out its geometry
 * from its arguments and emits it back to front, so the order of the calls is the order of the
 * layers. RoundButtonCel hands its icon to Glyph, which passes the tick on to TickMark. A group
 * opened for a rotation is closed in the same function, so the caller's coordinates hold
 * afterwards.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace Artmaker {

// The outline is 3 wide and centred on its path, so the 1.5 inset keeps it inside w by h. The
// shadow keeps the full size and is shifted by 4, so the canvas needs 4 spare units to the right
// and below.
void Panel(Svg& svg, double x, double y, double w, double h, const Rgb& fill) {
    svg.Flat(Geom::Rect(x + 4, y + 4, w, h, 16), Rgb{0, 0, 0}, 0.3);
    svg.Flat(Geom::Rect(x + 1.5, y + 1.5, w - 3, h - 3, 16), fill);
    // A latte band along the lower right edge shades the panel; a soft light on the upper left.
    svg.Stroke(Geom::Rect(x + 7, y + 7, w - 14, h - 14, 11), Palette::Latte, 2.5, 0.8);
    // The light is a gloss line along the upper left edge: a loose ellipse read as a smudge on the
    // large panels.
    const double down = std::min(h * 0.4, 120.0);
    // The caps stop the gloss growing on big panels: a width of 500 gives 150, while 1000 stays at
    // 200 instead of 300.
    const double across = std::min(w * 0.3, 200.0);
    // The line runs up the left side, round the corner from (x + 12, y + 28) to (x + 28, y + 12),
    // then right. It climbs only if down exceeds 28, which takes a panel more than 70 high.
    svg.Stroke(Geom::Path("M" + Num(x + 12) + " " + Num(y + down) + "V" + Num(y + 28) + "A16 16 0 0 1 " + Num(x + 28) +
                              " " + Num(y + 12) + "H" + Num(x + across),
                          x + 12, y + 12, across, down),
               Palette::White, 3, 0.75);
    // Drawn last so that the outline covers the edge of the fill.
    svg.Stroke(Geom::Rect(x + 1.5, y + 1.5, w - 3, h - 3, 16), Palette::Coffee, 3);
}

// One length, t, sets the inset of the front band, the drop of the tails and the depth of their
// notches. With h = 40 it is 14: the tails start 14 lower and their notches reach 14 inwards at y
// + 34. The band is w - 2t wide, so w must exceed 0.7 h.
void Ribbon(Svg& svg, double x, double y, double w, double h, const Rgb& colour) {
    const double t = h * 0.35;
    const std::string tails = "M" + Num(x) + " " + Num(y + t) + "H" + Num(x + w) + "L" + Num(x + w - t) + " " +
                              Num(y + h / 2 + t) + "L" + Num(x + w) + " " + Num(y + h + t * 0.4) + "H" + Num(x) + "L" +
                              Num(x + t) + " " + Num(y + h / 2 + t) + "Z";
    svg.Shape(Geom::Path(tails, x, y + t, w, h), colour.Darker(0.2), Paint{2.5, 0, 0, 0});
    svg.Shape(Geom::Rect(x + t, y, w - 2 * t, h, h * 0.3), colour, Paint{3, 0.15, 0.15, 0.3});
}

// Normal has no branch and keeps the starting values. The body is w - 10 by h - 12, so both sizes
// must be larger than that.
void ButtonCel(Svg& svg, int w, int h, ButtonState state, const Rgb& colour) {
    Rgb fill = colour;
    double drop = 0;
    double shadow = 3;
    if (state == ButtonState::Disabled)
        fill = colour.Mix(Palette::Grey, 0.75);
    if (state == ButtonState::Hover) {
        fill = colour.Lighter(0.3);
        // The hover halo fills nearly the whole cel and goes in before the body, which leaves just
        // a rim of it showing.
        svg.Flat(Geom::Rect(1, 1, w - 2, h - 2, h * 0.42), colour.Lighter(0.5), 0.55);
    }
    if (state == ButtonState::Pressed) {
        fill = colour.Darker(0.15);
        drop = 2;
        shadow = 1;
    }
    const double x = 5;
    const double y = 4 + drop;
    const double bw = w - 10;
    const double bh = h - 12;
    // The shadow stays still while the body sinks: its top is 4 + 0 + 3 + 1 = 8 normally and 4 + 2
    // + 1 + 1 = 8 when pressed.
    svg.Flat(Geom::Rect(x + 1, y + shadow + 1, bw, bh, bh * 0.45), Rgb{0, 0, 0}, 0.3);
    svg.Shape(Geom::Rect(x, y, bw, bh, bh * 0.45), fill,
              Paint{3, 0.14, 0.14, state == ButtonState::Pressed ? 0.15 : 0.45});
}

// Sizes are fractions of r, so an icon scales as a whole, stroke included. The switch has no
// default, so a new IconKind draws nothing until it gets a case.
void Glyph(Svg& svg, double cx, double cy, double r, IconKind icon, const Rgb& colour) {
    const double w = r * 0.32;
    // The path is a left-pointing chevron. SVG angles turn clockwise on screen, so 90 makes it
    // point up, 180 right and 270 down.
    const auto arrow = [&](double angle) {
        svg.Open("rotate(" + Num(angle) + " " + Num(cx) + " " + Num(cy) + ")");
        svg.Stroke(Geom::Path("M" + Num(cx + r * 0.35) + " " + Num(cy - r * 0.6) + "L" + Num(cx - r * 0.35) + " " +
                                  Num(cy) + "L" + Num(cx + r * 0.35) + " " + Num(cy + r * 0.6),
                              0, 0, 0, 0),
                   colour, w);
        svg.Close();
    };
    switch (icon) {
        case IconKind::Cross:
            svg.Line(cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.5, colour, w);
            svg.Line(cx + r * 0.5, cy - r * 0.5, cx - r * 0.5, cy + r * 0.5, colour, w);
            break;
        case IconKind::Left:
            arrow(0);
            break;
        case IconKind::Right:
            arrow(180);
            break;
        case IconKind::Up:
            arrow(90);
            break;
        case IconKind::Down:
            arrow(270);
            break;
        case IconKind::Bars:
            // i doubles as the row offset, giving bars at -0.4 r, 0 and +0.4 r around the centre.
            for (int i = -1; i <= 1; ++i)
                svg.Line(cx - r * 0.5, cy + i * r * 0.4, cx + r * 0.5, cy + i * r * 0.4, colour, w * 0.8);
            break;
        case IconKind::Pause:
            svg.Line(cx - r * 0.25, cy - r * 0.5, cx - r * 0.25, cy + r * 0.5, colour, w);
            svg.Line(cx + r * 0.25, cy - r * 0.5, cx + r * 0.25, cy + r * 0.5, colour, w);
            break;
        case IconKind::Tick:
            // TickMark strokes at 0.32 of its own radius, so 0.8 r gives 0.256 r, the same
            // thickness as the bars.
            TickMark(svg, cx, cy, r * 0.8, colour);
            break;
    }
}

// For size 64 the centre is 31 and the radius 26, so the body spans 5 to 57 and leaves room for
// the halo and the shadow.
void RoundButtonCel(Svg& svg, int size, ButtonState state, IconKind icon) {
    Rgb fill = Palette::Butter;
    double drop = 0;
    if (state == ButtonState::Disabled)
        fill = fill.Mix(Palette::Grey, 0.75);
    if (state == ButtonState::Hover) {
        // The halo must be drawn before fill is lightened, because it takes its own tint from the
        // base colour.
        svg.Flat(Geom::Circle(size / 2.0, size / 2.0, size / 2.0 - 1), fill.Lighter(0.5), 0.6);
        fill = fill.Lighter(0.3);
    }
    if (state == ButtonState::Pressed) {
        fill = fill.Darker(0.15);
        drop = 2;
    }
    const double r = size / 2.0 - 6;
    const double c = size / 2.0 - 1;
    svg.Flat(Geom::Circle(c + 2, c + 3, r), Rgb{0, 0, 0}, 0.3);
    svg.Shape(Geom::Circle(c, c + drop, r), fill, Paint{3, 0.14, 0.14, 0.45});
    // The icon uses the same drop as the body, so both sink together when pressed, while the
    // shadow stays put.
    Glyph(svg, c, c + drop, r * 0.8, icon, Palette::Coffee);
}

void TickMark(Svg& svg, double cx, double cy, double r, const Rgb& colour) {
    svg.Stroke(Geom::Path("M" + Num(cx - r * 0.7) + " " + Num(cy) + "L" + Num(cx - r * 0.2) + " " + Num(cy + r * 0.55) +
                              "L" + Num(cx + r * 0.75) + " " + Num(cy - r * 0.6),
                          0, 0, 0, 0),
               colour, r * 0.32);
}

// The bean is built upright and the group tilts it 30 degrees anticlockwise about its centre. The
// crease is an S because its two control points lie on opposite sides of the axis.
void CoffeeBean(Svg& svg, double cx, double cy, double r) {
    svg.Open("rotate(-30 " + Num(cx) + " " + Num(cy) + ")");
    svg.Shape(Geom::Ellipse(cx, cy, r * 0.75, r), Palette::Coffee, Paint{2, 0.2, 0.15, 0.35});
    svg.Stroke(Geom::Path("M" + Num(cx) + " " + Num(cy - r * 0.85) + "C" + Num(cx - r * 0.35) + " " +
                              Num(cy - r * 0.3) + " " + Num(cx + r * 0.35) + " " + Num(cy + r * 0.3) + " " + Num(cx) +
                              " " + Num(cy + r * 0.85),
                          0, 0, 0, 0),
               Palette::Coffee.Darker(0.5), r * 0.16);
    svg.Close();
}

// Offsets are written for a cup of size 100 and multiplied by s. The layers run from the saucer
// through handle, body, rim and coffee to the steam.
void Cup(Svg& svg, double cx, double cy, double size, const Rgb& colour, double steam, double phase) {
    const double s = size / 100.0;
    svg.FloorShadow(cx + 4 * s, cy + 38 * s, 46 * s, 10 * s);
    svg.Shape(Geom::Ellipse(cx, cy + 32 * s, 46 * s, 12 * s), Palette::White.Darker(0.05), Paint{2.5, 0.1, 0.2, 0.3});
    // Handle behind the body on the right.
    svg.Stroke(Geom::Ellipse(cx + 30 * s, cy + 2 * s, 13 * s, 12 * s), colour.Darker(0.45), 9 * s);
    // The same ellipse in a thinner stroke leaves 2 s of the darker colour on each side, which
    // serves as the handle's outline.
    svg.Stroke(Geom::Ellipse(cx + 30 * s, cy + 2 * s, 13 * s, 12 * s), colour, 5 * s);
    const std::string body = "M" + Num(cx - 32 * s) + " " + Num(cy - 18 * s) + "H" + Num(cx + 32 * s) + "C" +
                             Num(cx + 32 * s) + " " + Num(cy + 14 * s) + " " + Num(cx + 20 * s) + " " +
                             Num(cy + 30 * s) + " " + Num(cx) + " " + Num(cy + 30 * s) + "C" + Num(cx - 20 * s) + " " +
                             Num(cy + 30 * s) + " " + Num(cx - 32 * s) + " " + Num(cy + 14 * s) + " " +
                             Num(cx - 32 * s) + " " + Num(cy - 18 * s) + "Z";
    // The square root makes the line thin out more slowly than the cup: at size 25, s is 0.25 but
    // the line value is 1.5, not 0.75.
    svg.Shape(Geom::Path(body, cx - 32 * s, cy - 18 * s, 64 * s, 48 * s), colour,
              Paint{3 * std::sqrt(s), 0.16, 0.16, 0.4});
    // The rim is as wide as the body and centred on its flat top edge, which it hides.
    svg.Shape(Geom::Ellipse(cx, cy - 18 * s, 32 * s, 8 * s), colour.Lighter(0.3), Paint{2.5 * std::sqrt(s), 0, 0, 0});
    svg.Flat(Geom::Ellipse(cx, cy - 17 * s, 27 * s, 5.5 * s), Palette::Coffee);
    svg.Flat(Geom::Ellipse(cx - 8 * s, cy - 18 * s, 9 * s, 2 * s), Palette::Latte, 0.8);
    if (steam <= 0)
        return;
    for (int i = 0; i < 3; ++i) {
        const double x = cx + (i - 1) * 16 * s;
        // An offset of 2.1 is about a third of a full turn, so the three puffs sway out of step.
        // The motion repeats when phase grows by 2 pi.
        const double wave = 7 * s * std::sin(phase + i * 2.1);
        const double top = cy - 30 * s - 40 * s * steam;
        const std::string d = "M" + Num(x) + " " + Num(cy - 28 * s) + "C" + Num(x + 10 * s + wave) + " " +
                              Num(cy - 40 * s) + " " + Num(x - 10 * s + wave) + " " + Num(top + 12 * s) + " " +
                              Num(x + wave * 0.5) + " " + Num(top);
        svg.Stroke(Geom::Path(d, 0, 0, 0, 0), Palette::White, 7 * s, 0.75);
    }
}

// squash narrows the coin as if it turned. Its sign has no effect, and the 0.15 floor keeps an
// edge-on coin visible: r = 40 with squash 0.1 gives a half-width of 6. Below 0.45 the emblem is
// left out.
void Coin(Svg& svg, double cx, double cy, double r, double squash) {
    const double rx = std::max(0.15, std::fabs(squash)) * r;
    svg.Shape(Geom::Ellipse(cx + 1.5, cy + 1.5, rx, r), Palette::Gold.Darker(0.3), Paint{0, 0, 0, 0});
    svg.Shape(Geom::Ellipse(cx, cy, rx, r), Palette::Gold, Paint{std::max(1.5, r * 0.1), 0.12, 0.12, 0.5});
    if (std::fabs(squash) < 0.45)
        return;
    // The embossed cup.
    const double k = rx / r;
    // Horizontal emblem offsets carry k, so the emblem narrows with the coin; vertical ones depend
    // on r alone.
    const Rgb emboss = Palette::Gold.Darker(0.3);
    svg.Stroke(Geom::Ellipse(cx, cy, rx * 0.72, r * 0.72), emboss, r * 0.07, 0.7);
    svg.Flat(Geom::Path("M" + Num(cx - 0.33 * r * k) + " " + Num(cy - 0.2 * r) + "H" + Num(cx + 0.33 * r * k) + "L" +
                            Num(cx + 0.22 * r * k) + " " + Num(cy + 0.3 * r) + "H" + Num(cx - 0.22 * r * k) + "Z",
                        0, 0, 0, 0),
             emboss);
    svg.Stroke(Geom::Ellipse(cx + 0.38 * r * k, cy - 0.02 * r, 0.1 * r * k, 0.12 * r), emboss, r * 0.07);
}

} // namespace Artmaker
