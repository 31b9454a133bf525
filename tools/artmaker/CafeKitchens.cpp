// The kitchen of each episode's cafe, 520 x 340, placed with its middle on the kitchen's scene
// position (340, 250): counters along the back wall and two in front, with the gap in the
// middle left empty. The cook and the stove (the cook's own picture, x 192..332 and up to y 98
// here) are drawn there, and the waiter stands in the gap in front of them (x 220..300, feet at
// y 240) when picking up: the kitchen is drawn over both, so nothing of it may reach that gap.
// The near view of the first levels starts at x 108 here: left of it only the fridge and a
// chopping board, which the far view shows; the sink and the fruit sit right of it.
#include "Catalog.h"
#include "Shapes.h"
#include "Things.h"

#include <array>
#include <string>

namespace Artmaker {

namespace {

constexpr int kKitchenW = 520;
constexpr int kKitchenH = 250;
constexpr double kBackFoot = 112;
constexpr double kFrontFoot = 236;

struct KitchenStyle {
    const char* folder;
    const char* what;
    Rgb face;   // the cupboard fronts
    Rgb top;    // the worktops
    Rgb fridge; // the fridge and the coffee machine
};

const std::array<KitchenStyle, 4> kKitchens{{
    {"episode0", "seaside", Palette::Sky, Palette::White.Darker(0.04), Palette::Cream},
    {"episode1", "city", Palette::Mint.Darker(0.1), Palette::Grey.Lighter(0.45), Palette::Cherry.Lighter(0.1)},
    {"episode2", "garden", Palette::Leaf.Lighter(0.25), Palette::Butter.Lighter(0.15), Palette::Mint.Lighter(0.3)},
    {"episode3", "evening", Palette::Plum, Palette::Coffee.Lighter(0.35), Palette::Gold.Lighter(0.2)},
}};

// A counter seen from the front and a little above: a worktop, then the cupboard front down to
// its foot line, with doors and knobs.
void Counter(Svg& svg, const KitchenStyle& k, double x, double w, double foot, double height, int doors) {
    constexpr double worktop = 22;
    const double faceTop = foot - height;
    svg.FloorShadow(x + w / 2 + 6, foot, w / 2 + 6, 8);
    svg.Shape(Geom::Rect(x, faceTop, w, height, 5), k.face, kRoomPaint);
    const double doorW = (w - 12) / doors;
    for (int i = 0; i < doors; ++i) {
        const double dx = x + 6 + i * doorW;
        svg.Stroke(Geom::Rect(dx + 3, faceTop + 10, doorW - 6, height - 16, 4), k.face.Darker(0.18), 2, 0.8);
        svg.Shape(Geom::Circle(dx + (i % 2 == 0 ? doorW - 12 : 12), faceTop + 22, 3.2), Palette::Gold, kRoomThin);
    }
    svg.Shape(Geom::Rect(x - 6, faceTop - worktop, w + 12, worktop + 6, 6), k.top, kRoomPaint);
}

void Fridge(Svg& svg, const KitchenStyle& k) {
    svg.FloorShadow(52, kBackFoot, 36, 7);
    svg.Shape(Geom::Rect(16, 6, 66, kBackFoot - 6, 10), k.fridge, kRoomPaint);
    svg.Line(20, 44, 78, 44, k.fridge.Darker(0.25), 2.5);
    svg.Line(72, 16, 72, 36, Palette::Grey.Darker(0.1), 4);
    svg.Line(72, 54, 72, 80, Palette::Grey.Darker(0.1), 4);
    // Notes and a magnet on the door.
    svg.Shape(Geom::Rect(28, 56, 18, 20, 2), Palette::Butter.Lighter(0.3), Paint{1.5, 0, 0, 0});
    svg.Line(31, 63, 43, 63, Palette::Ink.Lighter(0.4), 1.2);
    svg.Line(31, 68, 40, 68, Palette::Ink.Lighter(0.4), 1.2);
    svg.Shape(Geom::Circle(37, 56, 3), Palette::Cherry, Paint{1.2, 0, 0, 0});
    svg.Heart(32, 24, 14, Palette::Pink, kRoomThin);
}

void Sink(Svg& svg, const KitchenStyle& k) {
    Counter(svg, k, 92, 92, kBackFoot, 42, 2);
    svg.Shape(Geom::Rect(118, 50, 48, 12, 5), Palette::Grey.Lighter(0.3), Paint{2, 0, 0, 0});
    svg.Flat(Geom::Rect(122, 53, 40, 6, 3), Palette::Sky.Lighter(0.3));
    svg.Stroke(Geom::Path("M158 50V36Q158 28 150 28H144", 0, 0, 0, 0), Palette::Grey.Darker(0.15), 4);
    // A drying rack with two plates.
    for (int i = 0; i < 2; ++i)
        svg.Shape(Geom::Ellipse(178 - i * 6, 40 + i * 2, 5, 13), Palette::White, kRoomThin);
}

void CoffeeMachine(Svg& svg, const KitchenStyle& k) {
    Counter(svg, k, 346, 160, kBackFoot, 42, 3);
    const Rgb body = k.fridge.Darker(0.08);
    svg.Shape(Geom::Rect(364, 4, 62, 52, 8), body, kRoomPaint);
    svg.Shape(Geom::Rect(370, 12, 50, 12, 4), Palette::Ink.Lighter(0.25), kRoomThin);
    svg.Flat(Geom::Circle(380, 18, 2.5), Palette::Mint.Lighter(0.3));
    svg.Flat(Geom::Circle(390, 18, 2.5), Palette::Cherry.Lighter(0.3));
    svg.Shape(Geom::Rect(384, 28, 22, 8, 2), Palette::Grey.Darker(0.2), kRoomThin);
    Cup(svg, 395, 48, 18, Palette::White);
    svg.Stroke(Geom::Path("M392 34q-3 -6 1 -10", 0, 0, 0, 0), Palette::White, 2, 0.7);
    // A glass dome over a cake, and a jar of cookies.
    svg.Shape(Geom::Ellipse(470, 56, 26, 5), Palette::White.Darker(0.05), kRoomThin);
    DrawThing(svg, "fruit_tart", 470, 40, 34);
    svg.Flat(Geom::Path("M446 55V36A24 26 0 0 1 494 36V55Z", 446, 10, 48, 45), Palette::Sky.Lighter(0.6), 0.35);
    svg.Stroke(Geom::Path("M446 55V36A24 26 0 0 1 494 36V55", 0, 0, 0, 0), Palette::Sky.Darker(0.2), 2, 0.8);
    svg.Flat(Geom::Path("M454 40Q456 22 470 16", 0, 0, 0, 0), Palette::White, 0.7);
    svg.Shape(Geom::Circle(470, 9, 3), Palette::Sky.Lighter(0.4), kRoomThin);
}

void PrepCounter(Svg& svg, const KitchenStyle& k) {
    Counter(svg, k, 14, 170, kFrontFoot, 62, 3);
    svg.Shape(Geom::Rect(26, 156, 70, 16, 5), Palette::Latte.Lighter(0.1), kRoomThin);
    DrawThing(svg, "croissant", 56, 156, 34);
    svg.Shape(Geom::Path("M126 170Q126 150 150 150Q174 150 174 170Z", 126, 150, 48, 20), Palette::Cream, kRoomThin);
    svg.Shape(Geom::Circle(142, 150, 8), Palette::Cherry, kRoomThin);
    svg.Shape(Geom::Circle(156, 148, 8), Palette::Butter, kRoomThin);
    svg.Shape(Geom::Circle(149, 140, 7), Palette::Leaf.Lighter(0.1), kRoomThin);
}

// The pass: plates wait here, and a bell calls the waiter.
void PassCounter(Svg& svg, const KitchenStyle& k) {
    Counter(svg, k, 346, 160, kFrontFoot, 62, 3);
    for (int i = 0; i < 4; ++i)
        svg.Shape(Geom::Ellipse(380, 168 - i * 5, 22, 6), Palette::White, kRoomThin);
    svg.Shape(Geom::Rect(424, 166, 28, 6, 2), Palette::Coffee.Lighter(0.2), kRoomThin);
    svg.Shape(Geom::Path("M426 166Q426 148 438 148Q450 148 450 166Z", 426, 148, 24, 18), Palette::Gold, kRoomPaint);
    svg.Shape(Geom::Circle(438, 146, 3), Palette::Gold.Darker(0.1), kRoomThin);
    svg.Sparkle(458, 140, 7, Palette::Butter);
    svg.Shape(Geom::Rect(470, 146, 26, 22, 4), Palette::Cream, kRoomThin);
    svg.Heart(483, 157, 12, Palette::Cherry, kRoomThin);
}

void Kitchen(Svg& svg, const KitchenStyle& k) {
    Fridge(svg, k);
    Sink(svg, k);
    CoffeeMachine(svg, k);
    PrepCounter(svg, k);
    PassCounter(svg, k);
}

} // namespace

void AddCafeKitchens(Catalog& catalog) {
    for (const KitchenStyle& k : kKitchens) {
        catalog.Add(std::string("data/images/cafe/") + k.folder + "/kitchen.png",
                    std::string(k.what) +
                        " cafe kitchen: a fridge, a sink and a coffee counter along the wall, a prep counter and the "
                        "pass in front, the middle left free for the cook's stove and the waiter",
                    kKitchenW, kKitchenH, [&k](Svg& svg) { Kitchen(svg, k); });
    }
}

} // namespace Artmaker
