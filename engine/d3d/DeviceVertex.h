#pragma once

#include <array>
#include <cstdint>

namespace Orvel {

// A vertex inside the software device: before projection a clip-space position (x, y, z, w),
// after it a screen position with w 1; the diffuse colour as four floats 0..255 so that
// clipping interpolates it without rounding; and two texture coordinate sets.
struct DeviceVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    float a = 255.0f;
    float r = 255.0f;
    float g = 255.0f;
    float b = 255.0f;
    std::array<float, 2> u{};
    std::array<float, 2> v{};
};

// The vertex at t along the way from `from` to `to`.
inline DeviceVertex LerpDeviceVertex(const DeviceVertex& from, const DeviceVertex& to, float t) {
    auto lerp = [t](float p, float q) { return p + (q - p) * t; };
    DeviceVertex out;
    out.x = lerp(from.x, to.x);
    out.y = lerp(from.y, to.y);
    out.z = lerp(from.z, to.z);
    out.w = lerp(from.w, to.w);
    out.a = lerp(from.a, to.a);
    out.r = lerp(from.r, to.r);
    out.g = lerp(from.g, to.g);
    out.b = lerp(from.b, to.b);
    for (std::size_t i = 0; i < 2; ++i) {
        out.u[i] = lerp(from.u[i], to.u[i]);
        out.v[i] = lerp(from.v[i], to.v[i]);
    }
    return out;
}

} // namespace Orvel
