/*
 * Builds an SVG document by appending strings. Geom turns coordinates into an element's name and
 * attributes plus a box, and the drawing calls add paint to that markup and append it to mBody.
 * Clip paths and gradients collect in mDefs under ids from one shared counter, and Finish joins
 * both strings inside the root element. Later calls paint over earlier ones, so call order is
 * stacking order. Each Open or OpenOpacity needs its own Close before Finish, since nothing tracks
 * open groups.
 */
#include "Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Artmaker {

namespace {

// Rounds first, then clamps, so a mix amount outside 0..1 saturates at 0 or 255 instead of
// wrapping round in the narrow type.
std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

std::string Escape(std::string_view text) {
    std::string out;
    // One pass over the input, so the ampersands added here are not escaped a second time; the
    // bytes of multi-byte UTF-8 characters fall through unchanged.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

} // namespace

Rgb Rgb::Darker(double amount) const {
    // The dark end is a warm brown, not black: an amount of 1 gives #301C10. White darkened by 0.1
    // drops to 234.3 in red, rounded to 234, and becomes #EAE8E7.
    return Mix(Rgb{0x30, 0x1C, 0x10}, amount);
}

Rgb Rgb::Lighter(double amount) const {
    return Mix(Palette::White, amount);
}

Rgb Rgb::Mix(const Rgb& other, double amount) const {
    return Rgb{Channel(r + (other.r - r) * amount), Channel(g + (other.g - g) * amount),
               Channel(b + (other.b - b) * amount)};
}

std::string Rgb::Hex() const {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    // The decimal point stops this loop, which keeps the zeros of whole numbers: 100.00 ends as
    // 100 and 0.50 as 0.5. A tiny negative such as -0.004 prints as -0.00 and comes out as 0.
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out == "-0" ? "0" : out;
}

// The markup has no angle brackets or closing slash, so one Geom can serve as clip shape, fill and
// stroke, with different attributes added each time.
Geom Geom::Ellipse(double cx, double cy, double rx, double ry) {
    return {"ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) + "\"",
            cx - rx, cy - ry, 2 * rx, 2 * ry};
}

Geom Geom::Circle(double cx, double cy, double r) {
    return Ellipse(cx, cy, r, r);
}

Geom Geom::Rect(double x, double y, double w, double h, double radius) {
    return {"rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\" rx=\"" +
                Num(radius) + "\"",
            x, y, w, h};
}

// Shape reads the box to size the shadow and place the highlight; Flat and Stroke use the markup
// alone, so zeros will do for them.
Geom Geom::Path(std::string d, double x, double y, double w, double h) {
    return {"path d=\"" + std::move(d) + "\"", x, y, w, h};
}

Svg::Svg(int width, int height) : mWidth(width), mHeight(height) {}

std::string Svg::NextId() {
    return "i" + std::to_string(mNextId++);
}

// Shading is two copies of the shape inside a clip: the darker one in place, then the plain fill
// moved up and left, which leaves a dark crescent at the lower right. A circle of radius 10 with
// shadowShift 0.16 moves by 20 * 0.16 = 3.2. Opacity goes on a surrounding group so that the
// overlapping layers fade as one picture and do not show through each other.
void Svg::Shape(const Geom& geom, const Rgb& fill, const Paint& paint) {
    const double side = std::min(geom.w, geom.h);
    const bool shaded = paint.shade > 0 || paint.highlight > 0;
    if (paint.opacity < 1.0)
        OpenOpacity(paint.opacity);
    if (shaded) {
        const std::string clip = NextId();
        mDefs += "<clipPath id=\"" + clip + "\"><" + geom.markup + "/></clipPath>";
        // The clip sits on a group because a clip on the translated copy would move along with it.
        mBody += "<g clip-path=\"url(#" + clip + ")\">";
        if (paint.shade > 0) {
            const double shift = side * paint.shadowShift;
            mBody += "<" + geom.markup + " fill=\"" + fill.Darker(paint.shade).Hex() + "\"/>";
            mBody += "<" + geom.markup + " fill=\"" + fill.Hex() + "\" transform=\"translate(" + Num(-shift) + " " +
                     Num(-shift) + ")\"/>";
        } else {
            mBody += "<" + geom.markup + " fill=\"" + fill.Hex() + "\"/>";
        }
        if (paint.highlight > 0) {
            // In a 100 x 100 box at the origin the highlight is centred on (32, 26) with radii 17
            // and 11.
            const double hx = geom.x + geom.w * 0.32;
            const double hy = geom.y + geom.h * 0.26;
            mBody += "<ellipse cx=\"" + Num(hx) + "\" cy=\"" + Num(hy) + "\" rx=\"" + Num(geom.w * 0.17) + "\" ry=\"" +
                     Num(geom.h * 0.11) + "\" transform=\"rotate(-30 " + Num(hx) + " " + Num(hy) +
                     ")\" fill=\"#FFFFFF\" fill-opacity=\"" + Num(paint.highlight) + "\"/>";
        }
        mBody += "</g>";
    } else {
        mBody += "<" + geom.markup + " fill=\"" + fill.Hex() + "\"/>";
    }
    // Drawn after the clipped group has ended, as the clip would cut off the outer half of the
    // stroke.
    if (paint.outline > 0)
        Stroke(geom, fill.Darker(0.45), paint.outline);
    if (paint.opacity < 1.0)
        Close();
}

void Svg::Flat(const Geom& geom, const Rgb& fill, double opacity) {
    mBody += "<" + geom.markup + " fill=\"" + fill.Hex() + "\"";
    if (opacity < 1.0)
        mBody += " fill-opacity=\"" + Num(opacity) + "\"";
    mBody += "/>";
}

void Svg::Stroke(const Geom& geom, const Rgb& colour, double width, double opacity) {
    mBody += "<" + geom.markup + " fill=\"none\" stroke=\"" + colour.Hex() + "\" stroke-width=\"" + Num(width) +
             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    if (opacity < 1.0)
        mBody += " stroke-opacity=\"" + Num(opacity) + "\"";
    mBody += "/>";
}

void Svg::Line(double x1, double y1, double x2, double y2, const Rgb& colour, double width, double opacity) {
    Stroke(Geom::Path("M" + Num(x1) + " " + Num(y1) + "L" + Num(x2) + " " + Num(y2), 0, 0, 0, 0), colour, width,
           opacity);
}

void Svg::FloorShadow(double cx, double cy, double rx, double ry) {
    Flat(Geom::Ellipse(cx, cy, rx, ry), Rgb{0, 0, 0}, 0.25);
}

void Svg::Text(double x, double y, std::string_view text, double size, const Rgb& fill, std::string_view family,
               std::string_view anchor, const Rgb* outline, double outlineWidth, std::string_view weight) {
    // The text itself is escaped, but family, anchor and weight go into their attributes as given,
    // so they must not contain quotes.
    std::string element = "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-family=\"" + std::string(family) +
                          "\" font-size=\"" + Num(size) + "\" font-weight=\"" + std::string(weight) +
                          "\" text-anchor=\"" + std::string(anchor) + "\" fill=\"" + fill.Hex() + "\"";
    // The paint order puts the stroke behind the fill, so a wide outline does not eat into the
    // letters.
    if (outline != nullptr)
        element += " stroke=\"" + outline->Hex() + "\" stroke-width=\"" + Num(outlineWidth) +
                   "\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
    mBody += element + ">" + Escape(text) + "</text>";
}

void Svg::Sparkle(double cx, double cy, double r, const Rgb& colour, double opacity) {
    const double w = r * 0.28;
    const std::string d = "M" + Num(cx) + " " + Num(cy - r) + "Q" + Num(cx + w) + " " + Num(cy - w) + " " +
                          Num(cx + r) + " " + Num(cy) + "Q" + Num(cx + w) + " " + Num(cy + w) + " " + Num(cx) + " " +
                          Num(cy + r) + "Q" + Num(cx - w) + " " + Num(cy + w) + " " + Num(cx - r) + " " + Num(cy) +
                          "Q" + Num(cx - w) + " " + Num(cy - w) + " " + Num(cx) + " " + Num(cy - r) + "Z";
    Flat(Geom::Path(d, cx - r, cy - r, 2 * r, 2 * r), colour, opacity);
}

void Svg::Heart(double cx, double cy, double size, const Rgb& colour, const Paint& paint) {
    const double s = size / 2;
    const std::string d = "M" + Num(cx) + " " + Num(cy + s * 0.9) + "C" + Num(cx - s * 1.3) + " " + Num(cy + s * 0.05) +
                          " " + Num(cx - s * 0.95) + " " + Num(cy - s * 1.05) + " " + Num(cx) + " " +
                          Num(cy - s * 0.45) + "C" + Num(cx + s * 0.95) + " " + Num(cy - s * 1.05) + " " +
                          Num(cx + s * 1.3) + " " + Num(cy + s * 0.05) + " " + Num(cx) + " " + Num(cy + s * 0.9) + "Z";
    Shape(Geom::Path(d, cx - s, cy - s, 2 * s, 2 * s), colour, paint);
}

void Svg::Star(double cx, double cy, double outer, double inner, const Rgb& colour, const Paint& paint) {
    std::string d;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting at -90 degrees, which is straight up because y
        // grows downwards.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = (i % 2 == 0) ? outer : inner;
        d += (i == 0 ? "M" : "L") + Num(cx + r * std::cos(angle)) + " " + Num(cy + r * std::sin(angle));
    }
    d += "Z";
    Shape(Geom::Path(d, cx - outer, cy - outer, 2 * outer, 2 * outer), colour, paint);
}

void Svg::Open(std::string_view transform) {
    mBody += "<g transform=\"" + std::string(transform) + "\">";
}

void Svg::OpenOpacity(double opacity) {
    mBody += "<g opacity=\"" + Num(opacity) + "\">";
}

void Svg::Close() {
    mBody += "</g>";
}

void Svg::Raw(std::string_view markup) {
    mBody += markup;
}

std::string Svg::Define(std::string_view kind, std::string_view body, std::string_view attributes) {
    const std::string id = NextId();
    mDefs += "<" + std::string(kind) + " id=\"" + id + "\" " + std::string(attributes) + ">" + std::string(body) +
             "</" + std::string(kind) + ">";
    return id;
}

std::string Svg::RadialGradient(const Rgb& inner, const Rgb& outer, double cx, double cy, double r) {
    return Define("radialGradient",
                  "<stop offset=\"0\" stop-color=\"" + inner.Hex() + "\"/><stop offset=\"1\" stop-color=\"" +
                      outer.Hex() + "\"/>",
                  "cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\"");
}

std::string Svg::LinearGradient(const Rgb& top, const Rgb& bottom) {
    return Define("linearGradient",
                  "<stop offset=\"0\" stop-color=\"" + top.Hex() + "\"/><stop offset=\"1\" stop-color=\"" +
                      bottom.Hex() + "\"/>",
                  "x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"");
}

std::string Svg::Finish() const {
    // Leaves ids and content as they are, so drawing can go on afterwards and Finish can be called
    // again.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(mWidth) + "\" height=\"" +
           std::to_string(mHeight) + "\" viewBox=\"0 0 " + std::to_string(mWidth) + " " + std::to_string(mHeight) +
           "\"><defs>" + mDefs + "</defs>" + mBody + "</svg>\n";
}

} // namespace Artmaker
