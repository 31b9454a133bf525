/*
 * Supplies the arithmetic under the object layer: random picks, eased and spline blends,
 * approximate lengths, matrix and hit tests, and range-limited conversions. The random functions
 * share one atomic seed and advance it through NextObjSeed, so a fixed seed repeats its sequence
 * as long as a single thread draws. The other functions keep no shared state.
 */
#include "game/objects/ObjectMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

std::atomic<std::uint32_t> gObjRandomSeed{0};

namespace {

std::uint32_t StepObjSeed(std::uint32_t seed) {
    return ((seed * 123455u) >> 1) + 512344345u;
}

std::uint32_t NextObjSeed() {
    std::uint32_t seed = gObjRandomSeed.load(std::memory_order_relaxed);
    // A failed exchange reloads seed with the current value, so each caller moves the sequence on
    // by one step and returns the value it stored itself.
    while (!gObjRandomSeed.compare_exchange_weak(seed, StepObjSeed(seed), std::memory_order_relaxed)) {
    }
    return StepObjSeed(seed);
}

} // namespace

void SetRandomSeed(std::uint32_t seed) {
    gObjRandomSeed.store(seed, std::memory_order_relaxed);
}

std::uint32_t RandomInt(std::uint32_t n) {
    if (n == 0)
        return 0;
    // From seed 0 the next seed is 512344345, so RandomInt(10) gives 5.
    return (NextObjSeed() % n) & 0x7FFFFFFFu;
}

std::int32_t NearestInt(float value) {
    return static_cast<std::int32_t>(std::lrintf(std::clamp(value, -1.0e9f, 1.0e9f)));
}

float RandomFloat(float a, float b) {
    const float span = (b - a) * 10000.0f;
    // Out-of-range spans are outside the data; keep the conversion defined.
    if (!(span >= 1.0f && span < 2147483648.0f))
        return a;
    const auto steps = static_cast<std::uint32_t>(static_cast<std::int32_t>(span));
    // For a = 1 and b = 2 there are 10000 steps; a new seed of 512344345 picks 4345 and gives
    // about 1.4345.
    const std::uint32_t pick = (NextObjSeed() % steps) & 0x7FFFFFFFu;
    return a + static_cast<float>(pick) / 10000.0f;
}

float CosineWeight(float t) {
    return (1.0f - std::cos(t * std::numbers::pi_v<float>)) * 0.5f;
}

float CosineInterpolate(float a, float b, float t) {
    const float w = CosineWeight(t);
    return (1.0f - w) * a + w * b;
}

Orvel::FloatPoint CosineInterpolatePoint(const Orvel::FloatPoint& a, const Orvel::FloatPoint& b, float t) {
    return {CosineInterpolate(a.x, b.x, t), CosineInterpolate(a.y, b.y, t)};
}

namespace {

// The slope at p1 is (p2 - p0) / 2, so consecutive segments over the same run of points join
// without a kink. Values 0, 0, 10, 10 give 5 at t = 0.5.
float CatmullRomAxis(float p0, float p1, float p2, float p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + t * (p2 - p0) + t2 * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                   t3 * (3.0f * p1 - p0 - 3.0f * p2 + p3));
}

} // namespace

Orvel::FloatPoint CatmullRom(const Orvel::FloatPoint& p0, const Orvel::FloatPoint& p1, const Orvel::FloatPoint& p2,
                             const Orvel::FloatPoint& p3, float t) {
    return {CatmullRomAxis(p0.x, p1.x, p2.x, p3.x, t), CatmullRomAxis(p0.y, p1.y, p2.y, p3.y, t)};
}

float FastInvSqrt(float x) {
    const std::uint32_t i = std::bit_cast<std::uint32_t>(x);
    // The subtraction and shift negate and halve the exponent for a first guess, which the next
    // line refines once: x = 2 starts at 0.75 and ends near 0.706 (true value 0.707). x = 0 gives
    // a large finite number, so a zero vector's length comes out tiny instead of dividing by zero.
    const float y = std::bit_cast<float>((0xBE800000u - i) >> 1);
    return y * (1.47f - 0.47f * x * y * y);
}

float FloatPointLength(const Orvel::FloatPoint& p) {
    return 1.0f / FastInvSqrt(p.x * p.x + p.y * p.y);
}

float FloatPointDistance(const Orvel::FloatPoint& a, const Orvel::FloatPoint& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return 1.0f / FastInvSqrt(dx * dx + dy * dy);
}

void FloatPointSetLength(Orvel::FloatPoint& p, float length) {
    const float f = FastInvSqrt(p.x * p.x + p.y * p.y) * length;
    p.x *= f;
    p.y *= f;
}

// The angle is in radians. The offsets m6 and m7 stay as they were; at a quarter turn (1, 0) maps
// to about (0, -1) plus that offset.
void AffineMatrix2D::SetRotation(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c;
    m[1] = s;
    m[3] = -s;
    m[4] = c;
}

void AffineMatrix2D::TransformPoints(std::span<Orvel::FloatPoint> points) const {
    for (std::size_t i = points.size(); i-- > 0;)
        points[i] = TransformPoint(points[i]);
}

bool PointInQuad(const Orvel::FloatQuad& quad, float x, float y) {
    for (std::size_t i = 0; i < 4; ++i) {
        const Orvel::FloatPoint& a = quad.corners[i];
        const Orvel::FloatPoint& b = quad.corners[(i + 1) % 4];
        // The side test runs wider than float and is rounded once, so a point on an edge
        // comes out as exactly 0.
        const double side = (double{y} - a.y) * (double{b.x} - a.x) - (double{x} - a.x) * (double{b.y} - a.y);
        // The inside is the non-negative side of each edge: for a square from (0, 0) to (10, 10),
        // the top edge gives 50 for (5, 5) and -10 for (5, -1).
        if (static_cast<float>(side) < 0.0f)
            return false;
    }
    return true;
}

std::uint8_t ColorByte(std::int32_t value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

std::int32_t TruncateCoordinate(float value) {
    // std::clamp passes a NaN through, and converting one to an integer is undefined.
    if (!(value == value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(value, -1.0e9f, 1.0e9f));
}
