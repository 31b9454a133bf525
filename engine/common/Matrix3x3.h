#pragma once

#include <array>

namespace Orvel {

// Row-major 3x3 float matrix. A 2D point (x, y) is the column (x, y, 1).
// Translate, Rotate and Scale multiply from the left: each applies after what is
// already in the matrix.
class Matrix3x3 {
public:
    Matrix3x3() { SetIdentity(); }
    // Leaves the entries unset unless asked for the identity.
    explicit Matrix3x3(bool loadIdentity) {
        if (loadIdentity) {
            SetIdentity();
        }
    }

    void SetIdentity();
    Matrix3x3 Multiply(const Matrix3x3& other) const;

    // x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12; no division.
    template <class Point>
    Point TransformPoint(const Point& p) const {
        Point out = p;
        out.x = m[0][0] * p.x + m[0][1] * p.y + m[0][2];
        out.y = m[1][0] * p.x + m[1][1] * p.y + m[1][2];
        return out;
    }
    std::array<float, 3> TransformVector(float x, float y, float z) const;

    void Translate(float tx, float ty);
    void Rotate(float angle);
    void Scale(float sx, float sy);

    float m[3][3];
};

} // namespace Orvel
