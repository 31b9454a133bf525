/*
 * Holds the looks of the figures: nine customer kinds, the waiter and the cook. Make fills in the
 * colours and the parts, then the builders switch on extra traits field by field. Each public
 * function builds its data on the first call and afterwards returns the same constant objects, so
 * the references and the span stay valid until the program's static objects are destroyed.
 */
#include "Species.h"

#include <array>

namespace Artmaker {

namespace {

// Values go into Species by position, so their order here must follow it. Four neighbouring
// parameters are plain Rgb, and swapping two of them at a call would still compile.
Species Make(const char* name, Rgb fur, Rgb belly, Rgb dark, Rgb nose, Ears ears, Tail tail, Accessory accessory,
             Rgb accessoryColour) {
    Species s{name, fur, belly, dark, nose, ears, tail, accessory, accessoryColour};
    return s;
}

std::array<Species, 9> BuildKinds() {
    const Rgb ink = Palette::Ink;
    // The position in this list is the kind's index. The trait lines below and the callers of
    // CustomerKinds rely on it, so a new kind in the middle shifts both.
    std::array<Species, 9> kinds = {
        Make("beaver", Rgb{0x9A, 0x62, 0x3A}, Rgb{0xE0, 0xB8, 0x8C}, Rgb{0x6A, 0x40, 0x24}, ink, Ears::Round,
             Tail::Paddle, Accessory::Scarf, Palette::Cherry),
        Make("panda", Rgb{0xFA, 0xF7, 0xF2}, Palette::White, Rgb{0x3C, 0x38, 0x36}, ink, Ears::Round, Tail::Ball,
             Accessory::BowTie, Palette::Mint.Darker(0.1)),
        Make("cat", Rgb{0xF0, 0x9A, 0x48}, Rgb{0xFF, 0xE6, 0xC8}, Rgb{0xC0, 0x68, 0x28}, Palette::Pink.Darker(0.2),
             Ears::Pointed, Tail::Long, Accessory::EarBow, Palette::Sky.Darker(0.1)),
        Make("fox", Rgb{0xE8, 0x72, 0x2C}, Palette::White, Rgb{0x5A, 0x34, 0x22}, ink, Ears::Tall, Tail::Bushy,
             Accessory::Bandana, Palette::Sky.Darker(0.15)),
        Make("dog", Rgb{0xD8, 0xB0, 0x78}, Rgb{0xF6, 0xE4, 0xC4}, Rgb{0x8A, 0x5A, 0x36}, ink, Ears::Floppy, Tail::Short,
             Accessory::Collar, Palette::Cherry),
        Make("turtle", Rgb{0x8C, 0xC8, 0x6C}, Rgb{0xF0, 0xE0, 0x9C}, Rgb{0x4E, 0x8A, 0x4A}, Rgb{0x3E, 0x6A, 0x34},
             Ears::None, Tail::Stub, Accessory::Cap, Palette::Butter),
        Make("bunny", Rgb{0xFB, 0xF6, 0xF4}, Palette::White, Rgb{0xE8, 0xA8, 0xB8}, Palette::Pink.Darker(0.15),
             Ears::Long, Tail::Puff, Accessory::Flower, Palette::Plum.Lighter(0.1)),
        Make("squirrel", Rgb{0xC0, 0x5C, 0x30}, Rgb{0xF4, 0xD8, 0xB0}, Rgb{0x88, 0x3C, 0x1C}, ink, Ears::Pointed,
             Tail::Curl, Accessory::Beret, Palette::Plum),
        Make("sheep", Rgb{0xFF, 0xFB, 0xF2}, Rgb{0xFF, 0xFB, 0xF2}, Rgb{0x4A, 0x3C, 0x38}, Rgb{0x2A, 0x20, 0x1C},
             Ears::Side, Tail::Puff, Accessory::HairBow, Palette::Cherry.Lighter(0.1)),
    };
    // Traits are set by index: 0 is the beaver, 4 the dog, 8 the sheep. Those not named keep what
    // Make left, as bodyWidth does for the dog and the turtle.
    kinds[0].teeth = true;
    kinds[0].bodyWidth = 1.12;
    kinds[1].eyePatches = true;
    kinds[1].bodyWidth = 1.15;
    kinds[1].darkLimbs = true;
    kinds[2].stripes = true;
    kinds[2].whiskers = true;
    kinds[2].bodyWidth = 0.92;
    kinds[3].earSize = 1.05;
    kinds[3].bodyWidth = 0.92;
    kinds[4].spot = true;
    kinds[4].earSize = 1.1;
    kinds[5].shell = true;
    kinds[6].bodyWidth = 0.95;
    kinds[7].earSize = 0.9;
    kinds[7].bodyWidth = 0.9;
    // The sheep has the same colour for fur and belly, so its contrast comes from the dark face
    // and limbs.
    kinds[8].wool = true;
    kinds[8].darkFace = true;
    kinds[8].bodyWidth = 1.1;
    kinds[8].darkLimbs = true;
    return kinds;
}

} // namespace

std::span<const Species> CustomerKinds() {
    // Static storage is essential, since the span returned only points at the array.
    static const std::array<Species, 9> kinds = BuildKinds();
    return kinds;
}

const Species& Waiter() {
    // The lambda runs once, on the first call, so that the traits can be set before the object
    // becomes const.
    static const Species waiter = [] {
        Species s = Make("waiter", Rgb{0xF2, 0xD8, 0xB4}, Rgb{0xFF, 0xF0, 0xDC}, Rgb{0x6E, 0x50, 0x3A}, Palette::Ink,
                         Ears::Mouse, Tail::None, Accessory::BowTie, Palette::Cherry);
        s.spikes = true;
        s.apron = true;
        s.earSize = 0.6;
        return s;
    }();
    return waiter;
}

const Species& Cook() {
    // Built in the same way as the waiter. The cook shares the mouse ears but has no earSize
    // override.
    static const Species cook = [] {
        Species s = Make("cook", Rgb{0xB8, 0xB4, 0xB0}, Rgb{0xF2, 0xEE, 0xEA}, Rgb{0x6C, 0x66, 0x62},
                         Palette::Pink.Darker(0.2), Ears::Mouse, Tail::Long, Accessory::ChefHat, Palette::White);
        s.bodyWidth = 1.2;
        s.whiskers = true;
        s.apron = true;
        return s;
    }();
    return cook;
}

} // namespace Artmaker
