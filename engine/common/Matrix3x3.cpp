/*
 * Implements the 3x3 products behind 2D transforms. Translate, Rotate and Scale each put their few
 * entries into an identity matrix and multiply it onto the current one, so call order matters:
 * Translate(5, 0) then Scale(2, 1) takes the origin to x = 10, the reverse order to x = 5.
 */
#include "engine/common/Matrix3x3.h"

#include <cmath>

namespace Orvel {

void Matrix3x3::SetIdentity() {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
}

Matrix3x3 Matrix3x3::Multiply(const Matrix3x3& other) const {
    Matrix3x3 result(false);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result.m[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c];
        }
    }
    return result;
}

std::array<float, 3> Matrix3x3::TransformVector(float x, float y, float z) const {
    return {m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
            m[2][0] * x + m[2][1] * y + m[2][2] * z};
}

void Matrix3x3::Translate(float tx, float ty) {
    Matrix3x3 t;
    t.m[0][2] = tx;
    t.m[1][2] = ty;
    *this = t.Multiply(*this);
}

void Matrix3x3::Rotate(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix3x3 r;
    r.m[0][0] = c;
    // With the positive sine in the top row, a quarter turn takes (1, 0) to (0, -1), up to
    // rounding.
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    *this = r.Multiply(*this);
}

void Matrix3x3::Scale(float sx, float sy) {
    Matrix3x3 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    *this = s.Multiply(*this);
}

} // namespace Orvel
