// The nine customer kinds: standing and walking in five directions, dancing, 25 seated actions
// with their legs, five mood portraits and an icon each.
#include "Catalog.h"
#include "Figure.h"
#include "Species.h"

#include <cmath>
#include <numbers>

namespace Artmaker {

namespace {

// Standing clips: cel 120 x 170, feet at (60, 162); tall ears need the room above the head.
constexpr int kGuestStandW = 120;
constexpr int kGuestStandH = 170;
// Seated clips: cel 110 x 150, hips at (58, 136); the figure faces left, towards its table.
constexpr int kSeatW = 110;
constexpr int kSeatH = 150;
// The sine of 55 degrees is 0.82, well over the 0.35 from which DrawFigure swings both arms to the
// left. Larger arm angles in the clips therefore lift the hands on the side of the table.
constexpr double kSeatView = 55;

using PoseOf = Pose (*)(int frame, int frames);

// One row of the table below. name ends up in the file name, and frames is both the number of cels
// and the second argument of pose, so a pose can spread its motion over the clip.
struct SeatedClip {
    const char* name;
    int frames;
    PoseOf pose;
};

// A sine that completes the given turns over the clip. The frame after the last would equal frame
// 0, so the clip loops without a jump: with 4 frames and one turn the values are 0, 1, 0, -1.
double Sway(int frame, int frames, double turns = 1) {
    return std::sin(2 * kPi * turns * frame / frames);
}

// The resting pose that the clips below start from and then change. mood runs from 0, very bad, to
// 4, very good, the same scale that Mouth and Brows read.
Pose Seated(int mood) {
    Pose p;
    p.view = kSeatView;
    p.seated = true;
    p.mood = mood;
    p.armNear = 35;
    p.armFar = 30;
    return p;
}

// The clips ending in _in lead into the clip that follows them, so their numbers belong together:
// in idle1_in the near arm goes 35, 75, 115 and idle1 holds it at 150, while the head tilts 0, -4,
// -8 and then about -10. The lambdas capture nothing, which is what lets them convert to PoseOf.
constexpr SeatedClip kSeated[] = {
    {"idle0", 4,
     [](int f, int n) {
         Pose p = Seated(2);
         p.headLift = 1 + Sway(f, n);
         p.eyesClosed = f == 3;
         return p;
     }},
    {"idle1_in", 3,
     [](int f, int) {
         Pose p = Seated(2);
         p.armNear = 35 + f * 40;
         p.headTilt = -f * 4;
         return p;
     }},
    {"idle1", 4,
     [](int f, int n) {
         Pose p = Seated(2);
         p.armNear = 150;
         p.headTilt = -10 + 3 * Sway(f, n);
         p.eyesClosed = f == 2;
         return p;
     }},
    {"idle2", 6,
     [](int f, int n) {
         Pose p = Seated(2);
         // Turns the whole figure through about 55, 25, 25, 55, 85 and 85 degrees, so it looks
         // towards the viewer and then almost into profile.
         p.view = kSeatView - 35 * Sway(f, n);
         return p;
     }},
    {"good_in", 2,
     [](int f, int) {
         Pose p = Seated(3);
         p.headLift = f * 2;
         return p;
     }},
    {"good", 4,
     [](int f, int n) {
         Pose p = Seated(3);
         p.headLift = 2 + 2 * Sway(f, n);
         p.armNear = 80 + 25 * Sway(f, n, 2);
         p.armFar = 80 - 25 * Sway(f, n, 2);
         p.blush = true;
         return p;
     }},
    {"evil_in", 2,
     [](int f, int) {
         Pose p = Seated(1);
         p.headTilt = f * 4;
         return p;
     }},
    {"evil", 4,
     [](int f, int n) {
         Pose p = Seated(1);
         p.headTilt = 8 + 4 * Sway(f, n);
         p.armNear = 20;
         return p;
     }},
    {"very_good_in", 2,
     [](int f, int) {
         Pose p = Seated(4);
         p.armNear = p.armFar = 60 + f * 50;
         return p;
     }},
    {"very_good", 6,
     [](int f, int n) {
         Pose p = Seated(4);
         p.armNear = p.armFar = 160 + 15 * Sway(f, n, 2);
         p.headLift = 4 + 4 * std::fabs(Sway(f, n));
         p.eyesClosed = f % 3 == 1;
         p.mouthOpen = true;
         return p;
     }},
    {"very_evil_in", 2,
     [](int f, int) {
         Pose p = Seated(0);
         p.armNear = 40 + f * 40;
         return p;
     }},
    {"very_evil", 6,
     [](int f, int n) {
         Pose p = Seated(0);
         p.armNear = 110 + 25 * Sway(f, n, 2);
         p.armFar = 100 - 20 * Sway(f, n, 2);
         p.headTilt = 5 * Sway(f, n, 2);
         p.mouthOpen = true;
         return p;
     }},
    {"eat", 6,
     [](int f, int n) {
         Pose p = Seated(3);
         // Goes from 0 to 1 and back in one loop: 0, 0.25, 0.75, 1, 0.75, 0.25. The mouth is
         // therefore open in frames 2 to 4, when the fork is highest.
         const double lift = 0.5 - 0.5 * std::cos(2 * kPi * f / n);
         p.armNear = 40 + 75 * lift;
         p.item = Item::Fork;
         p.itemTurn = -30 + 20 * lift;
         p.mouthOpen = lift > 0.7;
         return p;
     }},
    {"drink", 6,
     [](int f, int n) {
         Pose p = Seated(3);
         const double lift = 0.5 - 0.5 * std::cos(2 * kPi * f / n);
         p.armNear = 50 + 95 * lift;
         p.item = Item::Cup;
         p.itemTurn = 10 + 30 * lift;
         p.eyesClosed = lift > 0.7;
         p.headTilt = -6 * lift;
         return p;
     }},
    {"call", 4,
     [](int f, int n) {
         Pose p = Seated(2);
         p.armNear = 165 + 18 * Sway(f, n);
         p.mouthOpen = f % 2 == 0;
         return p;
     }},
    {"menu", 4,
     [](int f, int n) {
         Pose p = Seated(2);
         p.armNear = 75;
         p.armFar = 70;
         p.item = Item::Menu;
         p.itemTurn = -10;
         p.headTilt = 6 + 2 * Sway(f, n);
         p.eyesClosed = f == 3;
         return p;
     }},
    {"ice_creem_in", 2,
     [](int f, int) {
         Pose p = Seated(3);
         p.armNear = 60 + f * 40;
         p.item = Item::IceCream;
         return p;
     }},
    {"ice_creem", 4,
     [](int f, int n) {
         Pose p = Seated(4);
         p.armNear = 130 + 8 * Sway(f, n);
         p.item = Item::IceCream;
         p.itemTurn = 150;
         p.eyesClosed = true;
         return p;
     }},
    {"phone_in", 2,
     [](int f, int) {
         Pose p = Seated(2);
         p.armNear = 60 + f * 50;
         p.item = Item::Phone;
         return p;
     }},
    {"phone", 4,
     [](int f, int n) {
         Pose p = Seated(3);
         p.armNear = 160;
         p.item = Item::Phone;
         p.itemTurn = 180;
         p.mouthOpen = f % 2 == 1;
         p.headTilt = -5 + 2 * Sway(f, n);
         return p;
     }},
    {"notebook", 4,
     [](int f, int) {
         Pose p = Seated(2);
         p.armNear = 60 + (f % 2) * 10;
         // The arms alternate: near and far are at 60 and 70 in even frames, and at 70 and 60 in
         // odd ones.
         p.armFar = 60 + ((f + 1) % 2) * 10;
         p.item = Item::Notebook;
         p.headTilt = 8;
         return p;
     }},
    {"book", 4,
     [](int f, int n) {
         Pose p = Seated(3);
         p.armNear = 70;
         p.armFar = 65;
         p.item = Item::Book;
         p.itemTurn = -8;
         p.headTilt = 10 + Sway(f, n);
         p.eyesClosed = f == 2;
         return p;
     }},
};

// Start of the picture paths: folder and file both carry the species name, so renaming a species
// moves its files.
std::string PictureBase(const Species& s) {
    return std::string("data/objects/") + s.name + "/" + s.name;
}

// Adds one standing and one walking strip for each facing, then a single dance strip. The painters
// capture by reference, which holds because AddStrip calls them before it returns.
void AddStanding(Catalog& catalog, const Species& s) {
    for (const Facing& d : kFacings) {
        catalog.AddStrip(PictureBase(s) + "_stay_idle_" + d.name + ".png",
                         std::string(s.name) + " standing, facing " + d.name, kGuestStandW, kGuestStandH, 1, 4,
                         [&](Svg& svg, int f) {
                             Pose p;
                             p.view = d.view;
                             p.bob = f == 1 || f == 2 ? 1 : 0;
                             p.eyesClosed = f == 3;
                             DrawFigure(svg, s, p, 60, 162);
                         });
        catalog.AddStrip(PictureBase(s) + "_stay_move_" + d.name + ".png",
                         std::string(s.name) + " walking, facing " + d.name + ", 8 steps", kGuestStandW, kGuestStandH,
                         1, 8, [&](Svg& svg, int f) {
                             Pose p;
                             p.view = d.view;
                             // One full walking cycle over 8 frames, 45 degrees each; a ninth
                             // frame would be frame 0 again.
                             p.stepPhase = 2 * kPi * f / 8;
                             p.stride = 1;
                             p.bob = 3 * std::fabs(std::sin(p.stepPhase));
                             // The arms swing against each other. In left profile the near arm is
                             // forward while the near leg is back, because Legs shifts that leg by
                             // half a cycle.
                             p.armNear = 25 * std::sin(p.stepPhase);
                             p.armFar = -25 * std::sin(p.stepPhase);
                             p.mood = 3;
                             DrawFigure(svg, s, p, 60, 162);
                         });
    }
    catalog.AddStrip(PictureBase(s) + "_stay_dance_front.png", std::string(s.name) + " dancing, facing front",
                     kGuestStandW, kGuestStandH, 1, 8, [&](Svg& svg, int f) {
                         Pose p;
                         // The sine of 20 degrees is 0.34, just under the 0.35 from which
                         // DrawFigure swings both arms to the same side. A wider turn would make
                         // the arms jump in the middle of the dance.
                         p.view = 20 * std::sin(2 * kPi * f / 8);
                         // Steps and arms run two cycles while the turn and the lean run one.
                         p.stepPhase = 2 * kPi * f / 4;
                         p.stride = 0.6;
                         p.bob = 5 * std::fabs(std::sin(2 * kPi * f / 4));
                         p.armNear = 150 + 20 * std::sin(2 * kPi * f / 4);
                         p.armFar = 150 - 20 * std::sin(2 * kPi * f / 4);
                         p.lean = 8 * std::sin(2 * kPi * f / 8);
                         p.mood = 4;
                         p.eyesClosed = f % 4 == 2;
                         DrawFigure(svg, s, p, 60, 162);
                     });
}

void AddSeated(Catalog& catalog, const Species& s) {
    for (const SeatedClip& clip : kSeated) {
        catalog.AddStrip(PictureBase(s) + "_" + clip.name + ".png",
                         std::string(s.name) + " seated, facing left: " + clip.name, kSeatW, kSeatH, 1, clip.frames,
                         [&](Svg& svg, int f) { DrawFigure(svg, s, clip.pose(f, clip.frames), 58, 136); });
    }
    // The seated clips contain no legs, because DrawFigure leaves them out when seated is set.
    // They come from this strip, where the swing takes 0, 12, 0 and -12 degrees.
    catalog.AddStrip(PictureBase(s) + "_foot.png", std::string(s.name) + " legs under the table, swinging", 80, 60, 1,
                     4, [&](Svg& svg, int f) { DrawSeatedLegs(svg, s, 56, 12, 12 * std::sin(2 * kPi * f / 4)); });
}

// Portraits are drawn at twice the size of the level-start dialog's box: the game shrinks them to
// fit a box and never enlarges them, and the minigames' boxes are larger.
void AddFaces(Catalog& catalog, const Species& s) {
    // The order must follow the mood numbers 0 to 4, as the index is also passed to DrawPortrait.
    static constexpr const char* kMoods[] = {"very_bad", "bad", "normal", "good", "very_good"};
    for (int mood = 0; mood < 5; ++mood) {
        catalog.Add(PictureBase(s) + "_portrait_" + kMoods[mood] + ".png",
                    std::string(s.name) + " portrait, " + kMoods[mood], 240, 200, [&](Svg& svg) {
                        // The nested viewport cuts the figure at the picture's edge, since
                        // DrawPortrait places the hips below the box.
                        svg.Raw("<svg width=\"240\" height=\"200\">");
                        DrawPortrait(svg, s, mood, 240, 200);
                        svg.Raw("</svg>");
                    });
    }
    catalog.Add(PictureBase(s) + "_icon.png", std::string(s.name) + " icon", 48, 48, [&](Svg& svg) {
        svg.Raw("<svg width=\"48\" height=\"48\">");
        Pose p;
        p.view = 15;
        p.seated = true;
        p.mood = 3;
        // The hips lie at y 64, below the 48 pixel picture. At scale 0.55 the head's centre is at
        // 64 - 66 * 0.55 = 27.7, so the head fills the icon and only the top of the body shows.
        DrawFigure(svg, s, p, 24, 64, 0.55);
        svg.Raw("</svg>");
    });
}

} // namespace

void AddCustomers(Catalog& catalog) {
    for (const Species& s : CustomerKinds()) {
        AddStanding(catalog, s);
        AddSeated(catalog, s);
        AddFaces(catalog, s);
    }
}

} // namespace Artmaker
