/*
 * Moves a single coin under gravity, with y growing downwards, and works out its twinkle from its
 * age. Init sets the whole state, so a coin can be started anew by calling it again. Update counts
 * 10 ms a call, and Draw takes the alpha from that age.
 */
#include "game/app/sSparkle.h"

#include <cmath>
#include <numbers>

#include "engine/common/LazyTransform.h"
#include "engine/graphics/Graphics.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ParticleTemplates.h"

namespace Orvel {

namespace {

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr std::int32_t kBounces = 3;

} // namespace

void sSparkle::Init(FloatPoint start, float velocity, float fall, float floorY, Image* coin) {
    position = start;
    vy = velocity;
    gravity = fall;
    floor = floorY;
    image = coin;
    bounces = 0;
    age = 0;
    angle = RandomFloatBelow(kTurn);
    // A period of 500 to 1499 ms, so the divisor in Alpha is not zero.
    twinklePeriod = static_cast<std::uint32_t>(RandomBelow(1000)) + 500;
    twinklePhase = static_cast<std::int32_t>(std::lround(RandomFloatBelow(kTurn)));
}

void sSparkle::Update() {
    age += 10;
    vy += gravity;
    position.y += vy;
    if (position.y <= floor)
        return;
    // Puts an overshooting coin back on its floor, so the bounce starts from there.
    position.y = floor;
    // Each landing gives back a half, a third, then a sixth of the speed; then the coin rests.
    if (bounces < kBounces) {
        vy = -vy * 0.5f * static_cast<float>(kBounces - bounces) / static_cast<float>(kBounces);
        ++bounces;
    } else {
        // Gravity still pushes a resting coin down each tick; clearing the speed here keeps that
        // push from building up.
        vy = 0.0f;
    }
}

std::int32_t sSparkle::Alpha() const {
    // Maps the place within the period to 1024 table steps: with period 1000, phase 0 and age 250
    // the index is 256.
    const std::uint32_t index =
        ((static_cast<std::uint32_t>(twinklePhase) + age) % twinklePeriod) * 1024u / twinklePeriod & 1023u;
    const float v = gParticleSin[index];
    // A table value of -1 gives 155, 0 gives 205 and 1 gives 255.
    std::int32_t alpha = static_cast<std::int32_t>(std::lround((v * 0.5f + 0.5f) * 100.0f + 155.0f));
    if (age < 100)
        alpha = static_cast<std::int32_t>(age) * alpha / 100;
    return alpha;
}

void sSparkle::Draw(Graphics& g) const {
    if (image == nullptr)
        return;
    g.SetColor(Color(255, 255, 255, Alpha()));
    LazyTransform transform;
    transform.Rotate(angle);
    g.DrawImageTransform(image, transform, position.x, position.y);
}

} // namespace Orvel
