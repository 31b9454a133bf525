// The waiter (a body layer and a right-hand layer per direction, plus whole-body clips), the
// cook at the stove, and the waiter as the main menu's hero.
#include "Catalog.h"
#include "Figure.h"
#include "Species.h"

#include <cmath>
#include <numbers>

namespace Artmaker {

namespace {

// Waiter cels: 130 x 150, feet at (65, 142); a carried dish sits on the tray, see NEEDED.md.
constexpr int kCelW = 130;
constexpr int kCelH = 150;
// The body and hand strips both place the figure here, so one can be laid on the other without an
// offset. 65 is the middle of the cel.
constexpr double kFootX = 65;
constexpr double kFootY = 142;

// One full step cycle over 8 frames. At frame 2 the sine is 1, so the arms stand at 25 and -25 and
// the bob is 3; at frame 4 all are back near 0. The absolute value gives two bobs per cycle, one
// for each step.
Pose Walking(double view, int frame) {
    Pose p;
    p.view = view;
    // The 8 must match the frame count of the "move" mode. Frame 8 would equal frame 0, so the
    // strip loops without a doubled picture.
    p.stepPhase = 2 * kPi * frame / 8;
    p.stride = 1;
    p.bob = 3 * std::fabs(std::sin(p.stepPhase));
    p.armNear = 25 * std::sin(p.stepPhase);
    p.armFar = -25 * std::sin(p.stepPhase);
    p.mood = 3;
    return p;
}

// Over four frames the bob is 0, 1, 1, 0 and the eyes close on the last. Frame 0 is also the
// neutral pose from which most clips below start.
Pose Idle(double view, int frame) {
    Pose p;
    p.view = view;
    p.bob = frame == 1 || frame == 2 ? 1 : 0;
    p.eyesClosed = frame == 3;
    p.mood = 3;
    return p;
}

// Each mode and facing yields three strips: the body, the free hand and the hand with the tray.
// All take their pose from the same function and frame number, so the hand stays in step with the
// body.
void AddWaiterLayers(Catalog& catalog) {
    const Species& w = Waiter();
    const std::string base = "data/objects/waiter/waiter_";
    struct Mode {
        const char* name;
        int frames;
        Pose (*pose)(double, int);
    };
    for (const Mode mode : {Mode{"move", 8, Walking}, Mode{"idle0", 4, Idle}}) {
        for (const Facing& d : kFacings) {
            // The painter captures mode and d by reference, so it has to run before this turn of
            // the loop ends.
            catalog.AddStrip(base + mode.name + "_body_" + d.name + ".png",
                             std::string("waiter body without the right hand, ") + mode.name + ", facing " + d.name,
                             kCelW, kCelH, 1, mode.frames, [&](Svg& svg, int f) {
                                 Pose p = mode.pose(d.view, f);
                                 p.layer = Pose::Layer::Body;
                                 DrawFigure(svg, w, p, kFootX, kFootY);
                             });
            for (const bool busy : {false, true}) {
                catalog.AddStrip(base + mode.name + (busy ? "_busy" : "_free") + "_rhand_" + d.name + ".png",
                                 std::string("waiter right hand, ") + (busy ? "holding the tray" : "free") + ", " +
                                     mode.name + ", facing " + d.name,
                                 kCelW, kCelH, 1, mode.frames, [&](Svg& svg, int f) {
                                     Pose p = mode.pose(d.view, f);
                                     p.layer = Pose::Layer::NearArm;
                                     if (busy) {
                                         // A fixed angle replaces the walking swing, so the tray
                                         // stays level with the arm. The bob from the pose
                                         // remains, and the hand still rises and falls with the
                                         // body.
                                         p.armNear = 95;
                                         p.item = Item::Tray;
                                         p.itemTurn = 0;
                                     }
                                     DrawFigure(svg, w, p, kFootX, kFootY);
                                 });
            }
        }
    }
}

// pose receives the frame and the frame count, so a clip can spread its motion over its own
// length.
struct Extra {
    const char* name;
    int frames;
    Pose (*pose)(int, int);
};

// The lambdas capture nothing, which lets them convert to plain function pointers in a constexpr
// table. Clips ending in "_in" lead up to the loop of the same name.
constexpr Extra kExtras[] = {
    {"get", 6,
     [](int f, int n) {
         Pose p = Idle(20, 0);
         // Dividing by n - 1 makes the first and last frames both rest at 0. For six frames reach
         // is 0, 0.59, 0.95, 0.95, 0.59, 0, so the arm goes from 20 to about 87 and back. A clip
         // of one frame would divide by zero.
         const double reach = std::sin(kPi * f / (n - 1));
         p.armNear = 20 + 70 * reach;
         p.lean = -8 * reach;
         return p;
     }},
    {"put", 6,
     [](int f, int n) {
         Pose p = Idle(20, 0);
         // The same out-and-back curve, but the near arm starts raised at 60 and peaks near 98.
         const double reach = std::sin(kPi * f / (n - 1));
         p.armNear = 60 + 40 * reach;
         p.armFar = 20 * reach;
         p.lean = -10 * reach;
         p.headTilt = 6 * reach;
         return p;
     }},
    {"idle1_in", 3,
     [](int f, int) {
         Pose p = Idle(0, 0);
         // The arms go 0, 30, 60 and so end where idle1 begins.
         p.armNear = p.armFar = f * 30;
         return p;
     }},
    {"idle1", 4,
     [](int f, int) {
         Pose p = Idle(0, 0);
         p.armNear = p.armFar = 60 + (f % 2) * 10;
         p.eyesClosed = true;
         p.mood = 4;
         return p;
     }},
    {"idle2", 6,
     [](int f, int n) {
         Pose p = Idle(0, 0);
         // Dividing by n, not n - 1, leaves out the repeated end frame of a loop. The view runs 0,
         // 35, 35, 0, -35, -35, a look to each side.
         p.view = 40 * std::sin(2 * kPi * f / n);
         return p;
     }},
    {"idle3", 4,
     [](int f, int) {
         Pose p = Idle(10, 0);
         p.armNear = 150 + (f % 2) * 20;
         p.mouthOpen = f % 2 == 0;
         return p;
     }},
    {"idle4_in", 3,
     [](int f, int) {
         Pose p = Idle(0, 0);
         // The tilt goes 0, -4, -8, and idle4 carries on at -12.
         p.headTilt = -f * 4;
         return p;
     }},
    {"idle4", 4,
     [](int f, int) {
         Pose p = Idle(0, 0);
         p.headTilt = -12;
         // The eyes are open on frame 0 alone, and the mouth opens on frame 2 alone.
         p.eyesClosed = f != 0;
         p.mouthOpen = f == 2;
         p.armFar = 150;
         return p;
     }},
    {"idle5", 6,
     [](int f, int n) {
         Pose p = Idle(0, 0);
         // The bob peaks twice per loop while the lean swings once to each side, so every sway has
         // its own rise.
         p.bob = 4 * std::fabs(std::sin(2 * kPi * f / n));
         p.lean = 6 * std::sin(2 * kPi * f / n);
         p.mood = 4;
         return p;
     }},
};

// None of these poses sets a layer, so the figure is drawn with the default one, unlike the split
// strips above.
void AddWaiterExtras(Catalog& catalog) {
    for (const Extra& extra : kExtras) {
        catalog.AddStrip(
            std::string("data/objects/waiter/waiter_") + extra.name + ".png",
            std::string("waiter, whole body: ") + extra.name, kCelW, kCelH, 1, extra.frames,
            [&](Svg& svg, int f) { DrawFigure(svg, Waiter(), extra.pose(f, extra.frames), kFootX, kFootY); });
    }
}

// The cook stands behind a stove; cel 160 x 190, the stove's front foot line at y 186.
void Stove(Svg& svg, bool fire) {
    svg.FloorShadow(84, 164, 70, 7);
    svg.Shape(Geom::Rect(18, 110, 128, 54, 8), Palette::Grey.Lighter(0.25), Paint{2.5, 0.12, 0.1, 0.3});
    // The top plate overlaps the body by 6 and is drawn after it, hiding the joint.
    svg.Shape(Geom::Rect(12, 100, 140, 16, 6), Palette::Grey, Paint{2.5, 0.1, 0.1, 0.3});
    svg.Shape(Geom::Rect(40, 124, 84, 30, 5), Palette::Ink.Lighter(0.25), Paint{2.2, 0, 0, 0.3});
    for (int i = 0; i < 3; ++i)
        svg.Shape(Geom::Circle(50 + i * 32, 118, 3.5), Palette::Cherry, Paint{1.5, 0, 0, 0});
    // The flames stand on y 100, the upper edge of the plate, and to the right of the pot, which
    // ends at x 82.
    if (fire) {
        for (int i = 0; i < 3; ++i)
            svg.Shape(Geom::Path("M" + Num(98 + i * 9) + " 100Q" + Num(94 + i * 9) + " 90 " + Num(100 + i * 9) +
                                     " 82Q" + Num(106 + i * 9) + " 92 " + Num(102 + i * 9) + " 100Z",
                                 94 + i * 9, 82, 12, 18),
                      Palette::Butter, Paint{1.5, 0, 0, 0});
    }
}

// stir is expected between -1 and 1. The spoon's lower end then moves from x 48 to 68, inside the
// rim that spans 34 to 82. The steam does not depend on it.
void CookingPot(Svg& svg, double stir) {
    svg.Shape(Geom::Rect(34, 80, 48, 24, 6), Palette::Grey.Darker(0.1), Paint{2.5, 0.12, 0.15, 0.4});
    svg.Shape(Geom::Ellipse(58, 80, 24, 6), Palette::Butter.Darker(0.1), Paint{2, 0, 0, 0});
    svg.Line(58 + stir * 10, 82, 70 + stir * 14, 50, Palette::Coffee, 4);
    for (int i = 0; i < 2; ++i)
        svg.Stroke(Geom::Path("M" + Num(48 + i * 18) + " 74q-6 -10 0 -18q6 -8 0 -16", 0, 0, 0, 0), Palette::White, 4,
                   0.6);
}

void AddCook(Catalog& catalog) {
    const Species& c = Cook();
    struct Clip {
        const char* name;
        int frames;
        // A plain function pointer cannot carry captures, so the species is passed in as an
        // argument.
        void (*draw)(Svg&, const Species&, int, int);
    };
    static constexpr Clip kClips[] = {
        {"idle0", 4,
         [](Svg& svg, const Species& c, int f, int) {
             Pose p = Idle(0, f);
             p.armNear = p.armFar = 30;
             // The order matters: the pot covers the figure, and the stove covers the figure's
             // feet at y 130 and the lowest part of the pot, which reaches 4 below the plate's
             // top.
             DrawFigure(svg, c, p, 84, 130);
             CookingPot(svg, 0);
             Stove(svg, false);
         }},
        {"idle1_in", 3,
         [](Svg& svg, const Species& c, int f, int) {
             Pose p = Idle(0, 0);
             // Arms at 30, 70, 110, tilt at 0, 3, 6 and bob at 0, -3, -6 each lead by one more
             // equal step to the values in idle1.
             p.armNear = p.armFar = 30 + f * 40;
             p.headTilt = f * 3;
             p.bob = -f * 3;
             DrawFigure(svg, c, p, 84, 130);
             CookingPot(svg, 0);
             Stove(svg, false);
         }},
        {"idle1", 4,
         [](Svg& svg, const Species& c, int f, int) {
             Pose p = Idle(0, 0);
             p.armNear = p.armFar = 150;
             p.headTilt = 9;
             p.bob = -9 + (f % 2);
             p.eyesClosed = true;
             p.mood = 4;
             DrawFigure(svg, c, p, 84, 130);
             CookingPot(svg, 0);
             Stove(svg, false);
         }},
        {"action0", 6,
         [](Svg& svg, const Species& c, int f, int n) {
             Pose p = Idle(15, 0);
             // The arm and the spoon use the same stir value, so the hand and the spoon move
             // together.
             const double stir = std::sin(2 * kPi * f / n);
             p.armNear = 60 + 15 * stir;
             p.armFar = 20;
             p.mood = 3;
             DrawFigure(svg, c, p, 84, 130);
             CookingPot(svg, stir);
             Stove(svg, true);
         }},
        {"action1", 6,
         [](Svg& svg, const Species& c, int f, int n) {
             Pose p = Idle(-15, 0);
             // Half a sine wave over six frames gives 0, 0.5, 0.87, 1, 0.87, 0.5, one toss per
             // loop. The mouth is open on frames 2 to 4.
             const double toss = std::fabs(std::sin(kPi * f / n));
             p.armNear = 40;
             p.armFar = 70 + 40 * toss;
             p.mood = 4;
             p.mouthOpen = toss > 0.8;
             DrawFigure(svg, c, p, 84, 130);
             // The pan rises by 10 and the round piece by 30, so they part in the air: at the top
             // they are at y 82 and 40. This clip draws the pan instead of the pot.
             DrawItem(svg, Item::Pan, 126, 92 - 10 * toss, 1.4, -10 * toss);
             svg.Shape(Geom::Circle(108, 70 - 30 * toss, 7), Palette::Butter, Paint{2, 0.1, 0.2, 0.4});
             Stove(svg, true);
         }},
    };
    for (const Clip& clip : kClips) {
        catalog.AddStrip(std::string("data/objects/cook/cook_") + clip.name + ".png",
                         std::string("cook at the stove: ") + clip.name, 160, 190, 1, clip.frames,
                         [&](Svg& svg, int f) {
                             // The clips are drawn 20 units higher than they appear; this shift
                             // moves figure, pot and stove down together.
                             svg.Open("translate(0 20)");
                             clip.draw(svg, c, f, clip.frames);
                             svg.Close();
                         });
    }
}

void AddHero(Catalog& catalog) {
    catalog.AddStrip("data/images/menu/hero/hero_wave.png", "the waiter waving on the main menu, 8 frames", 220, 300, 1,
                     8, [](Svg& svg, int f) {
                         Pose p = Idle(12, 0);
                         // Frame 0 has the arm at 150, where hero_wave_in ends, so the loop
                         // follows on without a jump.
                         p.armNear = 150 + 25 * std::sin(2 * kPi * f / 8);
                         p.mood = 4;
                         p.mouthOpen = f % 4 < 2;
                         p.bob = std::fabs(std::sin(2 * kPi * f / 8));
                         DrawFigure(svg, Waiter(), p, 110, 284, 2.0);
                     });
    catalog.AddStrip("data/images/menu/hero/hero_wave_in.png", "the waiter raising a hand to wave, 4 frames", 220, 300,
                     1, 4, [](Svg& svg, int f) {
                         Pose p = Idle(12, 0);
                         // The arm rises 0, 50, 100, 150, and the mood changes to that of the wave
                         // on the last frame.
                         p.armNear = 150 * f / 3.0;
                         p.mood = f == 3 ? 4 : 3;
                         DrawFigure(svg, Waiter(), p, 110, 284, 2.0);
                     });
    catalog.AddStrip("data/images/menu/hero/hero_idle.png", "the waiter standing on the main menu, 4 frames", 220, 300,
                     1, 4, [](Svg& svg, int f) {
                         Pose p = Idle(12, f);
                         p.armFar = 10;
                         DrawFigure(svg, Waiter(), p, 110, 284, 2.0);
                     });
}

} // namespace

// The only function here visible to other files. The four groups share nothing but the catalog and
// the constant species.
void AddStaff(Catalog& catalog) {
    AddWaiterLayers(catalog);
    AddWaiterExtras(catalog);
    AddCook(catalog);
    AddHero(catalog);
}

} // namespace Artmaker
