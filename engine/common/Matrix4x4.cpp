/*
 * Fills a 4x4 matrix with zeros, the identity or an orthographic projection.
 */
#include "engine/common/Matrix4x4.h"

void Matrix4x4::SetZero() {
    m.fill(0.0f);
}

void Matrix4x4::SetIdentity() {
    SetZero();
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix4x4::SetOrtho(float width, float height, float zNear, float zFar) {
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // Together with m[14] this maps depth zNear to 0 and zFar to 1.
    m[10] = 1.0f / (zFar - zNear);
    m[14] = zNear / (zNear - zFar);
    m[15] = 1.0f;
}
