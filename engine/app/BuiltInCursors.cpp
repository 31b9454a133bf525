/*
 * Turns two pictures written as text into colour cursors through the platform's cursor service and
 * keeps their ids for the object's lifetime. The constructor makes both, the accessors hand out an
 * id or the system hand in its place, and the destructor gives back what was made. An id of 0
 * marks a cursor that could not be made, and the accessors and destructor both depend on that.
 */
#include "engine/app/BuiltInCursors.h"

#include "platform/Cursors.h"
#include "platform/Diagnostics.h"

namespace Orvel {

// The hot spot is the finger's tip.
const BuiltInCursors::Art BuiltInCursors::kPointingHand = {
    {
        "................................", "................................", "................................",
        "................................", "..........###...................", ".........#ooo#..................",
        ".........#ooo#..................", ".........#ooo#..................", ".........#ooo#..................",
        ".........#ooo####...............", ".........#ooo#ooo####...........", ".........#ooo#ooo#ooo#..........",
        ".........#ooo#ooo#ooo###........", ".........#ooo#ooo#ooo#oo#.......", ".....##..#ooo#ooo#ooo#oo#.......",
        "....#oo#.#ooo#ooo#ooo#oo#.......", "....#ooo##ooo#ooo#ooo#oo#.......", ".....#oooooooooooooooooo#.......",
        "......#ooooooooooooooooo#.......", ".......#oooooooooooooooo#.......", ".......#oooooooooooooooo#.......",
        "........##oooooooooooooo#.......", ".........#oooooooooooooo#.......", ".........#oooooooooooooo#.......",
        ".........#oooooooooooooo#.......", ".........#oooooooooooooo#.......", "..........##ooooooooooo#........",
        "...........#ooooooooooo#........", "...........#ooooooooooo#........", "............###########.........",
        "................................", "................................",
    },
    11,
    4};

// Held where the middle finger meets the drag.
const BuiltInCursors::Art BuiltInCursors::kOpenHand = {
    {
        "................................", "................................", "................................",
        "..............###...............", ".............#ooo####...........", "..........####ooo#ooo#..........",
        ".........#ooo#ooo#ooo#..........", ".........#ooo#ooo#ooo###........", ".........#ooo#ooo#ooo#oo#.......",
        ".........#ooo#ooo#ooo#oo#.......", ".........#ooo#ooo#ooo#oo#.......", ".........#ooo#ooo#ooo#oo#.......",
        "....##...#ooo#ooo#ooo#oo#.......", "...#oo#..#ooo#ooo#ooo#oo#.......", "...#ooo#.#ooo#ooo#ooo#oo#.......",
        "....#ooo##ooo#ooo#ooo#oo#.......", ".....#ooooooo#ooo#ooo#oo#.......", "......#ooooooooooooooooo#.......",
        "......#ooooooooooooooooo#.......", ".......#oooooooooooooooo#.......", ".......#oooooooooooooooo#.......",
        "........##oooooooooooooo#.......", ".........#oooooooooooooo#.......", ".........#oooooooooooooo#.......",
        ".........#oooooooooooooo#.......", ".........#oooooooooooooo#.......", "..........##ooooooooooo#........",
        "...........#ooooooooooo#........", "...........#ooooooooooo#........", "............###########.........",
        "................................", "................................",
    },
    15,
    10};

// The service is kept by reference and used again in the destructor, so it must outlive this
// object.
BuiltInCursors::BuiltInCursors(Platform::Cursors& cursors) : mCursors(cursors) {
    mPointingHand = Make(kPointingHand);
    mOpenHand = Make(kOpenHand);
}

BuiltInCursors::~BuiltInCursors() {
    for (const std::uint32_t id : {mPointingHand, mOpenHand}) {
        // Reads the fields, not the accessors, so the system hand's id is never passed to
        // DestroyCursor.
        if (id != 0)
            mCursors.DestroyCursor(id);
    }
}

std::uint32_t BuiltInCursors::PointingHand() const {
    return mPointingHand != 0 ? mPointingHand : Platform::Cursors::IdOf(Platform::SystemCursor::Hand);
}

std::uint32_t BuiltInCursors::OpenHand() const {
    return mOpenHand != 0 ? mOpenHand : Platform::Cursors::IdOf(Platform::SystemCursor::Hand);
}

// Yields 32 x 32 = 1024 pixels. Each row of an Art must have exactly 32 characters: one short row
// would shift all pixels after it and leave the buffer too small for the size Make states.
std::vector<std::uint32_t> BuiltInCursors::Pixels(const Art& art) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(kSize) * kSize);
    for (const std::string_view row : art.rows) {
        // Opaque black for '#', opaque white for 'o'; any other character, not just '.', becomes
        // fully transparent.
        for (const char c : row)
            pixels.push_back(c == '#' ? 0xFF000000u : c == 'o' ? 0xFFFFFFFFu : 0x00000000u);
    }
    return pixels;
}

std::uint32_t BuiltInCursors::Make(const Art& art) {
    const std::vector<std::uint32_t> pixels = Pixels(art);
    // The hot spot counts columns and rows from 0 at the top left. For the pointing hand, 11 and 4
    // name the middle '#' of the three that form the fingertip.
    const std::uint32_t id = mCursors.CreateColorCursor({pixels, kSize, kSize, kSize}, art.hotX, art.hotY);
    // Failure is logged but not fatal: the 0 is returned and stored.
    if (id == 0)
        Platform::Diagnostics::Log("a built-in cursor could not be made: the system's hand stands in");
    return id;
}

} // namespace Orvel
