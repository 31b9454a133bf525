#pragma once

#include "Svg.h"

namespace Artmaker {

// The animal figures: the nine customer kinds and the staff share one body plan (round head
// about 45 % of the height, pear body, big eyes) and differ by these parameters.
enum class Ears { Round, Pointed, Tall, Floppy, Long, None, Side, Mouse };
enum class Tail { Paddle, Ball, Long, Bushy, Short, Stub, Curl, Puff, None };
enum class Accessory { Scarf, BowTie, EarBow, Bandana, Collar, Cap, Flower, Beret, HairBow, ChefHat };
enum class Item { None, Menu, Cup, Fork, Phone, Notebook, Book, IceCream, Tray, Pan, Knife, Microphone };

struct Species {
    const char* name;
    Rgb fur;
    Rgb belly; // muzzle and belly patch
    Rgb dark;  // ears, patches, markings
    Rgb nose;
    Ears ears;
    Tail tail;
    Accessory accessory;
    Rgb accessoryColour;
    bool stripes = false;    // cat
    bool teeth = false;      // beaver
    bool eyePatches = false; // panda
    bool spot = false;       // dog
    bool shell = false;      // turtle
    bool wool = false;       // sheep
    bool whiskers = false;
    bool spikes = false;    // the waiter's silhouette
    bool darkFace = false;  // sheep
    bool apron = false;     // the staff
    bool darkLimbs = false; // panda, sheep
    double earSize = 1.0;
    double bodyWidth = 1.0;
};

// Mood of the face: 0 very bad, 1 bad, 2 normal, 3 good, 4 very good.
struct Pose {
    double view = 0;      // degrees: 0 front, 45 left front, 90 left, 135 left back, 180 back
    double bob = 0;       // body lift in px
    double stepPhase = 0; // radians of the walk cycle
    double stride = 0;    // 0 standing, 1 full walk
    double armNear = 0;   // degrees the near (screen-left) arm turns forward/up from hanging
    double armFar = 0;
    double headTilt = 0;
    double headLift = 0;
    double lean = 0; // degrees the whole upper body leans
    int mood = 2;
    bool eyesClosed = false;
    bool mouthOpen = false;
    bool seated = false;    // no legs: the legs are drawn by the foot clips
    Item item = Item::None; // held in the near hand
    double itemTurn = 0;
    bool blush = false;
    // What is drawn: the whole figure, the figure without its near arm, or only the near arm
    // (the waiter's hand is a layer of its own).
    enum class Layer { All, Body, NearArm } layer = Layer::All;
};

// The five drawn directions, as the clip names spell them; the other three are mirrored.
struct Facing {
    const char* name;
    double view;
};
inline constexpr Facing kFacings[] = {
    {"back", 180}, {"left_back", 135}, {"left", 90}, {"left_front", 45}, {"front", 0}};

// Draws a figure whose feet (or, seated, hips) stand at (x, y); scale 1 makes a standing
// figure about 112 px tall.
void DrawFigure(Svg& svg, const Species& species, const Pose& pose, double x, double y, double scale = 1.0);
// Seated legs seen from the side, hips at (x, y), feet towards the left; swing moves them.
void DrawSeatedLegs(Svg& svg, const Species& species, double x, double y, double swing, double scale = 1.0);
// A head-and-shoulders portrait in a box of the given size.
void DrawPortrait(Svg& svg, const Species& species, int mood, double width, double height);
void DrawItem(Svg& svg, Item item, double x, double y, double size, double turn = 0);

} // namespace Artmaker
