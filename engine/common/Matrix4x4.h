#pragma once

#include <array>

// The object layer's 4x4 transform: sixteen floats, row-major, row-vector convention (a point
// is a row vector multiplied from the left; the translation sits in elements 12, 13, 14). It
// lives outside the engine's namespace because the game's object layer declares it there and
// the drawing API passes it through by pointer.
class Matrix4x4 {
public:
    std::array<float, 16> m{};

    void SetZero();
    void SetIdentity();
    // Left-handed orthographic projection of a w x h screen between the near and far planes;
    // the elements it does not name are left as they are.
    void SetOrtho(float width, float height, float zNear, float zFar);
};
