// Small marks of the level scene: the numbered queue markers over waiting guests, the turning
// rating star, and the money that jumps out of a paid table.
#include "Catalog.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Artmaker {

namespace {

constexpr int kMarkerCount = 6;
constexpr int kStarFrames = 8;
constexpr int kMoneyFrames = 6;
constexpr int kMoneyCel = 48;

// A round badge with the guest's place in the queue, a little point below aiming at the head.
void QueueMarker(Svg& svg, int number) {
    svg.Shape(Geom::Path("M11 24L16 31L21 24Z", 11, 24, 10, 7), Palette::Mint.Darker(0.1), Paint{1.5, 0, 0, 0});
    svg.Shape(Geom::Circle(16, 14, 12.5), Palette::Mint, Paint{2, 0.12, 0.16, 0.35});
    const Rgb outline = Palette::Mint.Darker(0.5);
    svg.Text(16, 20, std::to_string(number), 17, Palette::White, kNumberFace, "middle", &outline, 3, "bold");
}

// The star seen edge-on as it turns: its width follows the cosine of the angle, and its back
// is a shade darker.
void TurningStar(Svg& svg, int frame) {
    const double angle = 2 * kPi * frame / kStarFrames;
    const double width = std::max(0.12, std::abs(std::cos(angle)));
    const bool back = std::cos(angle) < 0;
    svg.Open("translate(16 16) scale(" + Num(width) + " 1) translate(-16 -16)");
    svg.Star(16, 16.5, 14, 6.2, back ? Palette::Gold.Darker(0.15) : Palette::Gold, Paint{2 / width, 0.12, 0.15, 0.4});
    svg.Close();
    if (frame == 0)
        svg.Sparkle(25, 6, 5, Palette::White);
}

// Three coins hop up from the table in arcs, spinning; the foot of the cel (24, 48) is where
// they start. The last frame is the one a finished clip rests on (the minigames' step markers
// show it): the three coins landed in a small pile, face on and whole.
void JumpingCoins(Svg& svg, int frame) {
    if (frame == kMoneyFrames - 1) {
        Coin(svg, 16, 36, 8.5);
        Coin(svg, 32, 36, 8.5);
        Coin(svg, 24, 24, 8.5);
        svg.Sparkle(38, 14, 5, Palette::White);
        return;
    }
    const double t = (frame + 0.5) / kMoneyFrames;
    for (int i = 0; i < 3; ++i) {
        const double delay = i * 0.12;
        const double u = std::clamp((t - delay) / (1 - delay), 0.0, 1.0);
        const double x = 24 + (i - 1) * 13 * u;
        const double y = 42 - 34 * std::sin(u * kPi * 0.6) - 4 * u;
        const double spin = std::abs(std::cos((frame + i) * kPi / 3));
        Coin(svg, x, y, 7.5, std::max(0.25, spin));
    }
    if (frame >= 2)
        svg.Sparkle(36 - frame * 2, 12, 4 + frame % 2 * 2, Palette::Butter);
}

void Banknote(Svg& svg) {
    svg.Shape(Geom::Rect(-15, -8, 30, 16, 2), Palette::Mint.Lighter(0.1), Paint{1.8, 0.1, 0.15, 0.3});
    svg.Stroke(Geom::Rect(-12, -5.5, 24, 11, 1.5), Palette::Mint.Darker(0.3), 1, 0.8);
    svg.Shape(Geom::Circle(0, 0, 4), Palette::Cream, Paint{1, 0, 0, 0});
    svg.Flat(Geom::Rect(-2, -1.5, 4, 3.5, 1), Palette::Mint.Darker(0.3));
}

// A banknote rising from the table, rocking from side to side.
void FlutteringNote(Svg& svg, int frame) {
    const double t = static_cast<double>(frame) / (kMoneyFrames - 1);
    const double x = 24 + 6 * std::sin(frame * kPi / 2);
    const double y = 38 - 26 * t;
    const double tilt = 22 * std::sin(frame * kPi / 2 + kPi / 4);
    const double squash = 0.75 + 0.25 * std::abs(std::cos(frame * kPi / 3));
    svg.OpenOpacity(frame == kMoneyFrames - 1 ? 0.55 : 1.0);
    svg.Open("translate(" + Num(x) + " " + Num(y) + ") rotate(" + Num(tilt) + ") scale(1 " + Num(squash) + ")");
    Banknote(svg);
    svg.Close();
    svg.Close();
}

// The big payout: a coin sack, coins spilling before it and a sparkle.
void MoneyBag(Svg& svg) {
    svg.FloorShadow(34, 58, 24, 5);
    const Rgb sack = Palette::Latte.Darker(0.05);
    svg.Shape(Geom::Path("M20 20Q8 32 10 44Q12 58 32 58Q52 58 54 44Q56 32 44 20Z", 10, 20, 46, 38), sack, kThingPaint);
    svg.Shape(Geom::Path("M22 20L16 8Q24 12 32 6Q40 12 48 8L42 20Z", 16, 6, 32, 14), sack.Lighter(0.05), kThingThin);
    svg.Shape(Geom::Rect(19, 16, 26, 6, 3), Palette::Cherry, kThingThin);
    Coin(svg, 32, 41, 10);
    Coin(svg, 14, 54, 8, 0.6);
    Coin(svg, 50, 53, 8);
    svg.Sparkle(54, 14, 7, Palette::Butter);
}

} // namespace

void AddLevelMarks(Catalog& catalog) {
    for (int i = 0; i < kMarkerCount; ++i)
        catalog.Add("data/objects/misc/marker" + std::to_string(i) + ".tga",
                    "queue marker: place " + std::to_string(i + 1) + " in the queue", 32, 32,
                    [i](Svg& svg) { QueueMarker(svg, i + 1); });
    catalog.AddStrip("data/objects/misc/rating_star.tga", "rating star turning once round, 8 frames, centre (16, 16)",
                     32, 32, 1, kStarFrames, TurningStar);
    catalog.AddStrip("data/fx/money0.tga", "three coins hopping up from the table, 6 frames, foot at (24, 48)",
                     kMoneyCel, kMoneyCel, 1, kMoneyFrames, JumpingCoins);
    catalog.AddStrip("data/fx/money1.tga", "a banknote fluttering up, 6 frames, foot at (24, 48)", kMoneyCel, kMoneyCel,
                     1, kMoneyFrames, FlutteringNote);
    catalog.Add("data/fx/money_big.tga", "big payout: a coin sack with spilled coins", 64, 64, MoneyBag);
}

} // namespace Artmaker
