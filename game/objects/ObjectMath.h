#pragma once

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/FloatQuad.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The object layer's own generator: seed := ((seed x 123455) >> 1) + 512344345 (32 bits,
// logical shift). Separate from the game's gRandomSeed and from the engine's generator.
extern std::atomic<std::uint32_t> gObjRandomSeed;

void SetRandomSeed(std::uint32_t seed);
// 0 .. n-1; RandomInt(0) is 0 and leaves the seed.
std::uint32_t RandomInt(std::uint32_t n);
// [a, b) in steps of 0.0001; a range below one step gives a and leaves the seed.
float RandomFloat(float a, float b);

// The eased weight of t: (1 - cos(t x pi)) / 2; CosineInterpolate blends with it.
float CosineWeight(float t);
float CosineInterpolate(float a, float b, float t);
Orvel::FloatPoint CosineInterpolatePoint(const Orvel::FloatPoint& a, const Orvel::FloatPoint& b, float t);
// t = 0 gives p1, t = 1 gives p2.
Orvel::FloatPoint CatmullRom(const Orvel::FloatPoint& p0, const Orvel::FloatPoint& p1, const Orvel::FloatPoint& p2,
                             const Orvel::FloatPoint& p3, float t);

// A key's colour value as a whole number: truncated; a NaN gives 0 and a value beyond the int
// range its nearer end (key colours are data).
inline std::int32_t ColourToInt(float value) {
    if (value > -2147483648.0f && value < 2147483520.0f)
        return static_cast<std::int32_t>(value);
    if (!(value == value))
        return 0;
    return value > 0.0f ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

// The four values of a pose's colour, each as ColourToInt gives it.
inline std::array<std::int32_t, 4> ColoursToIntsPlain(const std::array<float, 4>& colour) {
    return {ColourToInt(colour[0]), ColourToInt(colour[1]), ColourToInt(colour[2]), ColourToInt(colour[3])};
}

// The same, all four in one step where the processor has SSE2 and every value is in range.
inline std::array<std::int32_t, 4> ColoursToInts(const std::array<float, 4>& colour) {
#if defined(__SSE2__)
    const __m128 values = _mm_loadu_ps(colour.data());
    const __m128 inRange =
        _mm_and_ps(_mm_cmpgt_ps(values, _mm_set1_ps(-2147483648.0f)), _mm_cmplt_ps(values, _mm_set1_ps(2147483520.0f)));
    if (_mm_movemask_ps(inRange) == 0xf) [[likely]] {
        std::array<std::int32_t, 4> whole;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(whole.data()), _mm_cvttps_epi32(values));
        return whole;
    }
#endif
    return ColoursToIntsPlain(colour);
}

// The nearest int (ties to even), the value first held inside +-1e9 so that it fits.
std::int32_t NearestInt(float value);

// About 1 / sqrt(x); the lengths below use it instead of a true square root.
float FastInvSqrt(float x);
float FloatPointLength(const Orvel::FloatPoint& p);
float FloatPointDistance(const Orvel::FloatPoint& a, const Orvel::FloatPoint& b);
void FloatPointSetLength(Orvel::FloatPoint& p, float length);

// A colour channel of the data as a byte, clamped to 0..255.
std::uint8_t ColorByte(std::int32_t value);
// A coordinate truncated toward zero; data far beyond any screen (or not a number) clamps
// instead of overflowing the conversion.
std::int32_t TruncateCoordinate(float value);

// A node's centre: halfway between the middles of the top and the bottom edge. Inline: each
// playing node's pose asks for it every frame.
inline Orvel::FloatPoint QuadCentre(const Orvel::FloatQuad& quad) {
    const auto& c = quad.corners;
    const Orvel::FloatPoint top{(c[0].x + c[1].x) * 0.5f, (c[0].y + c[1].y) * 0.5f};
    const Orvel::FloatPoint bottom{(c[3].x + c[2].x) * 0.5f, (c[3].y + c[2].y) * 0.5f};
    return {(top.x + bottom.x) * 0.5f, (top.y + bottom.y) * 0.5f};
}

// True inside or on the border of a convex quad whose corners run clockwise on the screen
// (top-left, top-right, bottom-right, bottom-left with y growing downwards).
bool PointInQuad(const Orvel::FloatQuad& quad, float x, float y);

// Nine floats, three rows; (x, y) maps to (m0 x + m1 y + m6, m3 x + m4 y + m7).
struct AffineMatrix2D {
    float m[9] = {};

    void SetZero() {
        for (float& e : m)
            e = 0.0f;
    }
    void SetIdentity() {
        SetZero();
        m[0] = m[4] = m[8] = 1.0f;
    }
    // Sets only m0, m4 and m8.
    void SetScale(float sx, float sy) {
        m[0] = sx;
        m[4] = sy;
        m[8] = 1.0f;
    }
    // Sets only m0, m1, m3 and m4; a positive angle turns counter-clockwise on the screen.
    void SetRotation(float angle);
    Orvel::FloatPoint TransformPoint(const Orvel::FloatPoint& p) const {
        return {m[0] * p.x + m[1] * p.y + m[6], m[3] * p.x + m[4] * p.y + m[7]};
    }
    // In place, the last point first.
    void TransformPoints(std::span<Orvel::FloatPoint> points) const;
};
