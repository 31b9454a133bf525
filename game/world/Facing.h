#pragma once

#include <cstdint>

namespace Orvel {

// The eight ways a character faces, counter-clockwise from its back (walking up the screen);
// the three on the right show the left ones' pictures mirrored.
enum Facing : std::int32_t {
    kFaceBack,
    kFaceBackLeft,
    kFaceLeft,
    kFaceFrontLeft,
    kFaceFront,
    kFaceFrontRight,
    kFaceRight,
    kFaceBackRight,
};

} // namespace Orvel
